// Opens the page in Debian's Chromium, headless, through the DevTools protocol, and passes on what
// the game prints: console.log lines to stdout, errors and warnings to stderr. Exits with the
// game's exit code once the page says its run ended.
// Usage: node page_run.mjs URL [--timeout SECONDS] [--viewport WxH] [--scale N]
import { launchBrowser, openPage, waitForRunEnd } from "./page_driver.mjs";

const args = process.argv.slice(2);
const url = args[0];
let timeout = 600, viewport = "1280x720", scale = 1;
for (let i = 1; i < args.length; i += 2) {
  if (args[i] === "--timeout") timeout = Number(args[i + 1]);
  else if (args[i] === "--viewport") viewport = args[i + 1];
  else if (args[i] === "--scale") scale = Number(args[i + 1]);
  else throw new Error("unknown option " + args[i]);
}
if (!url) {
  console.error("usage: node page_run.mjs URL [--timeout SECONDS] [--viewport WxH] [--scale N]");
  process.exit(2);
}
const browser = await launchBrowser();
try {
  const [width, height] = viewport.split("x").map(Number);
  const page = await openPage(browser, { width, height, scale });
  page.on("console", (m) => (m.type() === "log" ? process.stdout : process.stderr).write(m.text() + "\n"));
  await page.goto(url);
  const code = await waitForRunEnd(page, timeout);
  process.exitCode = code;
} finally {
  await browser.close();
}

// Takes a picture of the page after a while: node page_shot.mjs URL OUT.png [--wait SECONDS] [--viewport WxH] [--scale N]
import { launchBrowser, openPage } from "./page_driver.mjs";

const [url, out, ...rest] = process.argv.slice(2);
let wait = 5, viewport = "1280x720", scale = 1;
for (let i = 0; i < rest.length; i += 2) {
  if (rest[i] === "--wait") wait = Number(rest[i + 1]);
  else if (rest[i] === "--viewport") viewport = rest[i + 1];
  else if (rest[i] === "--scale") scale = Number(rest[i + 1]);
}
const browser = await launchBrowser();
try {
  const [width, height] = viewport.split("x").map(Number);
  const page = await openPage(browser, { width, height, scale });
  page.on("console", (m) => process.stderr.write(m.text() + "\n"));
  page.on("pageerror", (e) => process.stderr.write("page error: " + e.message + "\n"));
  await page.goto(url);
  await page.waitForTimeout(wait * 1000);
  await page.screenshot({ path: out });
} finally {
  await browser.close();
}

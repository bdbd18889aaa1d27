// Debian's Chromium driven headless through the DevTools protocol (playwright-core, which
// downloads no browser of its own). WebGL 2 runs on SwiftShader, so no GPU is needed.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

function chromiumPath() {
  if (process.env.KESTROVA_CHROMIUM) return process.env.KESTROVA_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", 'command -v "$0"', name]).toString().trim();
    } catch {}
  }
  throw new Error("no Chromium found on PATH (install Debian's chromium, or set KESTROVA_CHROMIUM)");
}

// A page's load and a short run take seconds; a CI machine shared with other builds may take minutes.
const kLoadedMachineTimeoutMs = 180000;

const chromiumArguments = [
  "--headless=new",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-quic",
  // A hidden page keeps its timers at full speed, so the run is not slowed when it is not shown.
  "--disable-background-timer-throttling",
  "--disable-renderer-backgrounding",
];

// A browser that fails to start on a loaded machine is started again, a few times.
export async function launchBrowser() {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumArguments,
        timeout: 120000 });
    } catch (e) {
      if (attempt >= 3) throw e;
      console.log(`...  Chromium did not start (${e.message.split("\n")[0]}); starting it again`);
      await new Promise((done) => setTimeout(done, attempt * 5000));
    }
  }
}

// DevTools' installability errors for the page at `url` (none: the browser would offer to install it),
// asked in a persistent profile of its own, made and removed here.
export async function installabilityErrors(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kestrova-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: chromiumArguments, timeout: 120000 });
  try {
    context.setDefaultTimeout(kLoadedMachineTimeoutMs);
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.kestrova && window.kestrova.ended, null,
      { timeout: kLoadedMachineTimeoutMs });
    const cdp = await context.newCDPSession(page);
    return (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors;
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

export async function openPage(browser, { width = 1280, height = 720, scale = 1, touch = false } = {}) {
  const context = await browser.newContext({
    viewport: { width, height },
    deviceScaleFactor: scale,
    hasTouch: touch,
  });
  context.setDefaultTimeout(kLoadedMachineTimeoutMs);
  return context.newPage();
}

// Waits until the game's run has ended and returns its exit code.
export async function waitForRunEnd(page, timeoutSeconds) {
  await page.waitForFunction(() => window.kestrova && window.kestrova.ended, null, {
    timeout: timeoutSeconds * 1000,
    polling: 200,
  });
  return page.evaluate(() => window.kestrova.exitCode);
}

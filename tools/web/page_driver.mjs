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

// The game's state now (the summary's fields, the wallet, the tilt), or null before it started.
export async function gameState(page) {
  return page.evaluate(() => (window.kestrova && window.kestrova.state ? window.kestrova.state() : null));
}

// Waits until `test(state)` holds for the game's state; the error names `what` and the last state.
export async function waitForGame(page, test, what, timeoutSeconds = 300) {
  const until = Date.now() + timeoutSeconds * 1000;
  let state = null;
  for (;;) {
    state = await gameState(page);
    if (state && test(state)) return state;
    if (Date.now() > until) {
      const brief = state && { scene: state.scene, state: state.state, frame: state.frame, wallet: state.wallet };
      const e = new Error(`${what}: not within ${timeoutSeconds} s (last: ${JSON.stringify(brief)})`);
      e.name = "GameWaitError";
      throw e;
    }
    await new Promise((done) => setTimeout(done, 100));
  }
}

// A finger's tap at the centre of the shown button named `name`, once it is shown. A full-screen
// advert over the screen is closed first, as a player would, once it offers its close button.
// With `mouse` the mouse clicks instead (the page's mouse is a touch too).
export async function tapButton(page, name, timeoutSeconds = 300, { mouse = false } = {}) {
  const tap = (at) => (mouse ? page.mouse.click(at.x, at.y) : page.touchscreen.tap(at.x, at.y));
  const until = Date.now() + timeoutSeconds * 1000;
  const locate = (n) => page.evaluate((m) => (window.kestrova && window.kestrova.locate ? window.kestrova.locate(m) : null), n);
  for (;;) {
    const close = await locate("AdvertClose");
    const state = await gameState(page);
    if (close) {
      await tap(close);
      await new Promise((done) => setTimeout(done, 300));
      continue;
    }
    const at = state && !state.advert_up ? await locate(name) : null;
    if (at) {
      await tap(at);
      return at;
    }
    if (Date.now() > until) throw new Error(`no button named "${name}" was shown within ${timeoutSeconds} s`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

// The page hidden or shown as a phone's browser does it when another app comes to the front.
// Headless Chromium never hides a page itself, so the document says it is hidden and the browser's
// event goes out; the page's frames go on meanwhile, which a phone's would not.
export async function setPageHidden(page, hidden) {
  await page.evaluate((h) => {
    for (const [name, value] of [["hidden", h], ["visibilityState", h ? "hidden" : "visible"]])
      Object.defineProperty(document, name, { configurable: true, get: () => value });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// Taps `name` until `test(state)` holds: a tap the game did not take (the button was still coming
// in, or going with its screen) is made again while the button is there, as a player would.
export async function tapUntil(page, name, test, what, { tries = 4, settleSeconds = 20 } = {}) {
  for (let attempt = 1; ; ++attempt) {
    await tapButton(page, name);
    try {
      return await waitForGame(page, test, what, attempt < tries ? settleSeconds : 300);
    } catch (e) {
      if (attempt >= tries || e.name !== "GameWaitError") throw e;
    }
  }
}

// The browser cases of tools/web/test.sh, each against the served page in Debian's Chromium.
// Usage: node cases.mjs BASE_URL DESKTOP_SUMMARIES_DIR CASE...
// Cases: same-summary (the autoplayed journey of seeds 1 and 2 gives the desktop's summary),
// reload-keeps-wallet, storage-refused, installable, phone-journey (touch taps at phone screens
// through consent, menu, a purchase and a run), pictures (the menu, a run and a parking level as
// the desktop draws them), reload-mid-run, hidden-shown, tilt. Prints "N passed, N failed".
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import {
  gameState, installabilityErrors, launchBrowser, openPage, setPageHidden, tapButton, tapUntil, waitForGame,
  waitForRunEnd,
} from "./page_driver.mjs";
import { difference, readPng } from "./png_compare.mjs";

const [base, desktopDir, ...wanted] = process.argv.slice(2);
// Figures measured in each run (times, memory, the allocator's counts), not the game's behaviour.
const measured = (key) => /_us($|_)|_ms$|_mb$|^allocs_per_frame$/.test(key);
const journeyFrames = 20000;
// The phones the page is played on: a 2340x1080 screen at a pixel ratio of 3 (780x360 of the
// page's own pixels), and 1600x720 at 1.
const phones = [
  { name: "2340x1080", width: 780, height: 360, scale: 3 },
  { name: "1600x720", width: 1600, height: 720, scale: 1 },
];
// The states pictured on both: each from a fresh store, the same seed and fixed frames.
const pictures = [
  { name: "menu", scene: "MainMenu", frames: 60 },
  { name: "run", scene: "Game", frames: 150 },
  { name: "parking", scene: "QV_ParkingJam", frames: 90 },
];
// The desktop binary test.sh built (KESTROVA_DESKTOP).
const desktop = process.env.KESTROVA_DESKTOP;

// The desktop's picture of `picture` at `phone`'s screen, in a window on a virtual screen.
function desktopPicture(picture, phone, file) {
  const size = `${phone.width * phone.scale}x${phone.height * phone.scale}`;
  const run = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 2400x1200x24", desktop, "--seed", "1", "--fixed-step",
    "--window", size, "--scene", picture.scene, "--frames", String(picture.frames),
    "--prefs", `${file}.sqlite3`, "--screenshot", file], { env: { ...process.env, ALSOFT_DRIVERS: "null" } });
  if (run.status !== 0)
    throw new Error(`the desktop's ${picture.name} picture at ${size}: exit ${run.status}: ${String(run.stderr).slice(-400)}`);
}
// Two GL drivers draw edges and gradients a little apart: at most this share of pixels may differ
// by more than 48 in a channel, and the mean difference stays under this (0 to 255).
const pictureTolerance = { far: 0.02, mean: 3 };

async function openPhone(browser, phone, query, page = null) {
  page = page || (await openPage(browser, { width: phone.width, height: phone.height, scale: phone.scale, touch: true }));
  await page.goto(base + "?" + query);
  await waitForGame(page, (s) => s.scene, `${phone.name}: the game's start`);
  return page;
}

// From the menu through the hub and the shop into a run, by touch; `shop` runs in the shop first.
async function playToRun(page, phone, shop = async () => {}) {
  await waitForGame(page, (s) => s.scene === "MainMenu", `${phone.name}: the menu`);
  await tapUntil(page, "Play", (s) => s.scene === "ModeSelection", `${phone.name}: the hub after Play`);
  await tapUntil(page, "Runner", (s) => s.scene === "SelectionScene", `${phone.name}: the shop after Runner`);
  await shop();
  await tapUntil(page, "Start", (s) => s.scene === "Game" && s.state === "running", `${phone.name}: the run after Start`);
}

// Runs the page at `query` in `page` (a fresh one unless given) and returns its printed lines and exit code.
async function runPage(browser, query, { page = null, timeout = 300 } = {}) {
  page = page || (await openPage(browser));
  const lines = [], errors = [];
  const onConsole = (m) => (m.type() === "log" ? lines : errors).push(m.text());
  page.on("console", onConsole);
  await page.goto(base + "?" + query);
  const code = await waitForRunEnd(page, timeout);
  page.off("console", onConsole);
  const summaryLine = [...lines].reverse().find((l) => l.startsWith("{"));
  return { page, code, errors, summary: summaryLine ? JSON.parse(summaryLine) : null };
}

function differences(expected, got) {
  const keys = new Set([...Object.keys(expected), ...Object.keys(got)]);
  return [...keys].filter((k) => !measured(k) && JSON.stringify(expected[k]) !== JSON.stringify(got[k]));
}

const cases = {
  async "same-summary"(browser) {
    for (const seed of [1, 2]) {
      const desktop = JSON.parse(fs.readFileSync(`${desktopDir}/seed${seed}.json`, "utf8"));
      const run = await runPage(browser, `headless&autoplay&seed=${seed}&frames=${journeyFrames}`);
      if (!run.summary) throw new Error(`seed ${seed}: the page printed no summary (exit ${run.code})`);
      const diff = differences(desktop, run.summary);
      if (diff.length)
        throw new Error(`seed ${seed}: the page's summary differs from the desktop's in ${diff.join(", ")}: ` +
          diff.map((k) => `${k} ${JSON.stringify(desktop[k])} vs ${JSON.stringify(run.summary[k])}`).join("; "));
      if (run.code !== 0) throw new Error(`seed ${seed}: exit code ${run.code}`);
      await run.page.context().close();
    }
  },

  // What a finished session saved is there after a reload: the journey's wallet (it buys and earns).
  async "reload-keeps-wallet"(browser) {
    const first = await runPage(browser, "headless&autoplay&seed=3&frames=6000");
    if (first.code !== 0 || !first.summary) throw new Error(`first session ended with ${first.code}`);
    const again = await runPage(browser, "headless&scene=Game&frames=2", { page: first.page });
    if (again.summary.wallet !== first.summary.wallet)
      throw new Error(`wallet ${first.summary.wallet} before the reload, ${again.summary.wallet} after`);
    if (again.summary.player !== first.summary.player)
      throw new Error(`character ${first.summary.player} before the reload, ${again.summary.player} after`);
    await first.page.context().close();
  },

  // A browser that refuses IndexedDB: the game plays its frames, says so once, and the run's
  // end reports what went unsaved.
  async "storage-refused"(browser) {
    const page = await openPage(browser);
    await page.addInitScript(() => {
      const refuse = () => {
        throw new DOMException("The user denied permission to access the database.", "SecurityError");
      };
      Object.defineProperty(window, "indexedDB", { get: () => ({ open: refuse, deleteDatabase: refuse }) });
    });
    const run = await runPage(browser, "headless&autoplay&seed=1&frames=3000", { page });
    if (!run.summary || run.summary.frames !== 3000) throw new Error("the game did not play its frames");
    // The one line on stderr, as the desktop says a store it cannot write (beside the log's line).
    const said = run.errors.filter((l) => l.startsWith("kestrova: prefs:") && l.includes("the game plays on"));
    if (said.length !== 1) throw new Error(`the refusal was said ${said.length} times: ${said.join(" | ")}`);
    if (!String(run.summary.fault || "").includes("not saved"))
      throw new Error(`the run's end does not report the unsaved changes: fault ${run.summary.fault}`);
    await page.context().close();
  },

  // A player's fingers at phone screens: the canvas has the screen's own pixels, and taps go
  // through consent, the menu, the hub and the shop into a run; then, with the coins a played
  // journey brings, a purchase in the shop.
  async "phone-journey"(browser) {
    for (const phone of phones) {
      const page = await openPhone(browser, phone, "seed=1");
      const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      if (canvas[0] !== phone.width * phone.scale || canvas[1] !== phone.height * phone.scale)
        throw new Error(`${phone.name}: the canvas has ${canvas.join("x")} pixels`);
      await tapUntil(page, "ConsentButton", (s) => s.consent === "obtained", `${phone.name}: consent after its tap`);
      await tapButton(page, "AcceptButton");
      await playToRun(page, phone);

      // Enough for the cheapest upgrade (300), which the list's last row, the shield's, costs.
      const pilot = await runPage(browser, `headless&autoplay&seed=1&frames=${journeyFrames}`, { page });
      if (!pilot.summary || pilot.summary.wallet < 300)
        throw new Error(`${phone.name}: the played journey left ${pilot.summary && pilot.summary.wallet} coins`);
      // Consent was given: the launch goes on to the menu by itself.
      await openPhone(browser, phone, "seed=1", page);
      await playToRun(page, phone, async () => {
        const before = await gameState(page);
        await tapButton(page, "Upgrades");
        await page.waitForTimeout(1000);
        const levels = (s) => s.gadgets.jetpack + s.gadgets.magnet + s.gadgets.shield;
        const after = await tapUntil(page, "Upgrade", (s) => s.wallet < before.wallet, `${phone.name}: the purchase`);
        if (levels(after) !== levels(before) + 1)
          throw new Error(`${phone.name}: paid ${before.wallet - after.wallet} coins for gadgets ` +
            `${JSON.stringify(before.gadgets)} -> ${JSON.stringify(after.gadgets)}`);
        await tapButton(page, "Characters");
      });
      await page.context().close();
    }
  },

  // The menu, a run and a parking level at the phones' sizes, against the desktop's pictures of
  // the same states.
  async pictures(browser) {
    const far = [];
    for (const phone of phones) {
      for (const picture of pictures) {
        const desktopFile = `${desktopDir}/desktop-${picture.name}-${phone.name}.png`;
        desktopPicture(picture, phone, desktopFile);
        const page = await openPage(browser, { width: phone.width, height: phone.height, scale: phone.scale });
        await page.goto(`${base}?seed=1&fixed-step&scene=${picture.scene}&frames=${picture.frames}`);
        const code = await waitForRunEnd(page, 300);
        if (code !== 0) throw new Error(`${picture.name} at ${phone.name}: exit ${code}`);
        const file = `${desktopDir}/page-${picture.name}-${phone.name}.png`;
        await page.screenshot({ path: file });
        await page.context().close();
        const d = difference(readPng(file), readPng(desktopFile));
        const line = `${picture.name} at ${phone.name}: ${d.sizes || ""}${(d.far * 100).toFixed(2)}% of pixels ` +
          `apart, mean difference ${d.mean.toFixed(2)}`;
        console.log(`     ${line}`);
        if (d.sizes || d.far > pictureTolerance.far || d.mean > pictureTolerance.mean) far.push(line);
      }
    }
    if (far.length) throw new Error("pictures differ from the desktop's: " + far.join("; "));
  },

  // A page reloaded in the middle of a run keeps the wallet it had saved.
  async "reload-mid-run"(browser) {
    const phone = phones[1];
    const page = await openPage(browser, { width: phone.width, height: phone.height, touch: true });
    const pilot = await runPage(browser, "headless&autoplay&seed=3&frames=6000", { page });
    if (!pilot.summary || pilot.code !== 0) throw new Error(`the first session ended with ${pilot.code}`);
    await openPhone(browser, phone, "seed=2&scene=Game", page);
    const during = await waitForGame(page, (s) => s.state === "running" && s.frame > 90, "the run under way");
    await page.reload();
    // The run's coins go into the wallet as they are picked up, so the reloaded wallet holds what
    // the first session saved and no more than the run had brought by the reload (give or take
    // the coins of its last moments).
    const after = await waitForGame(page, (s) => s.scene === "Game", "the run after the reload");
    if (after.wallet < pilot.summary.wallet || after.wallet > during.wallet + 50)
      throw new Error(`wallet ${pilot.summary.wallet} saved before the run, ${during.wallet} in it, ` +
        `${after.wallet} after the reload`);
    await page.context().close();
  },

  // The page hidden in a run: the pause panel at once and the sound held; shown again, the run
  // waits on the panel until the player resumes it.
  async "hidden-shown"(browser) {
    const phone = phones[1];
    const page = await openPhone(browser, phone, "seed=1&scene=Game");
    await waitForGame(page, (s) => s.state === "running" && s.frame > 30, "the run under way");
    // A key's press is the gesture a browser wants before it plays sound.
    await page.keyboard.press("Shift");
    await page.waitForFunction(() => window.kestrova.audioStates().some((s) => s === "running"));
    await setPageHidden(page, true);
    await waitForGame(page, (s) => s.in_background && s.state === "paused", "paused once hidden", 10);
    const held = await page.evaluate(() => window.kestrova.audioStates());
    if (held.includes("running")) throw new Error(`sound plays on while hidden: ${held.join(", ")}`);
    await setPageHidden(page, false);
    await page.waitForFunction(() => window.kestrova.audioStates().some((s) => s === "running"));
    await page.waitForTimeout(1500);
    const back = await gameState(page);
    if (back.in_background || back.state !== "paused")
      throw new Error(`shown again, the run is ${back.state} (in the background: ${back.in_background})`);
    await tapUntil(page, "Resume", (s) => s.state === "running", "running after Resume", { settleSeconds: 60 });
    await page.context().close();
  },

  // The device's motion reaches the tilt the input layer reads (in g, along the screen's x axis);
  // a page with no readings says so once in the settings, and the swipe is still there to choose.
  async tilt(browser) {
    const phone = phones[1];
    const page = await openPhone(browser, phone, "seed=1&scene=Game");
    await waitForGame(page, (s) => s.state === "running", "the run under way");
    await page.evaluate(() => {
      window.tilting = setInterval(() => window.dispatchEvent(new DeviceMotionEvent("devicemotion", {
        accelerationIncludingGravity: { x: -4.903, y: 0, z: -8.49 }, interval: 16 })), 50);
    });
    await waitForGame(page, (s) => Math.abs(s.tilt_x - 0.5) < 0.01 && !s.tilt_sensor_missing,
      "a tilt of 0.5 g to the right from the motion events", 30);
    await page.context().close();

    // The mouse here, at a pixel ratio of 3: its clicks land where the buttons are drawn.
    const dense = phones[0];
    const still = await openPage(browser, { width: dense.width, height: dense.height, scale: dense.scale });
    const lines = [];
    still.on("console", (m) => lines.push(m.text()));
    await still.goto(base + "?seed=1&scene=Game");
    await waitForGame(still, (s) => s.state === "running" && s.tilt_sensor_missing, "no sensor found", 60);
    const click = (name) => tapButton(still, name, 120, { mouse: true });
    await click("PauseButton");
    await click("Settings");
    await click("Control Tilt");
    await click("Control Tilt");
    await click("Control Swipe");
    await still.waitForTimeout(500);
    const said = lines.filter((l) => l.includes("This device has no tilt sensor"));
    if (said.length !== 1) throw new Error(`no sensor was said ${said.length} times`);
    await still.context().close();
  },

  // What the browser needs to offer the page for a home screen: a manifest, an icon and no errors
  // in a profile of the player's own (an incognito window never installs).
  async installable() {
    const errors = await installabilityErrors(base + "?headless&frames=10");
    if (errors.length) throw new Error("not installable: " + errors.map((e) => e.errorId).join(", "));
  },
};

// A browser that crashed or a page that never answered is the machine's trouble, not the game's:
// such a case is run once more in a fresh browser. A wrong answer fails at once.
// A wait that ran out (a machine so loaded that the page fell far behind) is tried once more too:
// a game that truly hangs fails the second time as well.
const infrastructure = (e) =>
  e.name === "TimeoutError" || e.name === "GameWaitError" ||
  /Target .*closed|Browser has been closed|crash|Protocol error/i.test(e.message);

let passed = 0, failed = 0;
let browser = await launchBrowser();
try {
  for (const name of wanted.length ? wanted : Object.keys(cases)) {
    if (!cases[name]) {
      ++failed;
      console.log(`FAIL ${name}: no such case (cases: ${Object.keys(cases).join(", ")})`);
      continue;
    }
    const started = Date.now();
    for (let attempt = 1; ; ++attempt) {
      try {
        await cases[name](browser);
        ++passed;
        console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)` +
          (attempt > 1 ? " on its second try" : ""));
        break;
      } catch (e) {
        if (attempt === 1 && infrastructure(e)) {
          console.log(`...  ${name}: ${e.message.split("\n")[0]}; trying once more in a fresh browser`);
          await browser.close().catch(() => {});
          browser = await launchBrowser();
          continue;
        }
        ++failed;
        console.log(`FAIL ${name}: ${e.message}`);
        break;
      }
    }
  }
} finally {
  await browser.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed ? 1 : 0;

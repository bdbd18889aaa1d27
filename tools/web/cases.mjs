// The browser cases of tools/web/test.sh, each against the served page in Debian's Chromium.
// Usage: node cases.mjs BASE_URL DESKTOP_SUMMARIES_DIR CASE...
// Cases: same-summary (the autoplayed journey of seeds 1 and 2 gives the desktop's summary),
// reload-keeps-wallet, storage-refused, installable. Prints "N passed, N failed".
import fs from "node:fs";
import { installabilityErrors, launchBrowser, openPage, waitForRunEnd } from "./page_driver.mjs";

const [base, desktopDir, ...wanted] = process.argv.slice(2);
// Figures measured in each run (times, memory, the allocator's counts), not the game's behaviour.
const measured = (key) => /_us($|_)|_ms$|_mb$|^allocs_per_frame$/.test(key);
const journeyFrames = 20000;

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

  // What the browser needs to offer the page for a home screen: a manifest, an icon and no errors
  // in a profile of the player's own (an incognito window never installs).
  async installable() {
    const errors = await installabilityErrors(base + "?headless&frames=10");
    if (errors.length) throw new Error("not installable: " + errors.map((e) => e.errorId).join(", "));
  },
};

// A browser that crashed or a page that never answered is the machine's trouble, not the game's:
// such a case is run once more in a fresh browser. A wrong answer fails at once.
const infrastructure = (e) =>
  e.name === "TimeoutError" || /Target .*closed|Browser has been closed|crash|Protocol error/i.test(e.message);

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

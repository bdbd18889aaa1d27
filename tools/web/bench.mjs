// The browser build's figures, measured in one run (tools/web/bench.sh): start to first frame, the
// headless frame in the page, the windowed frame rate under SwiftShader. Prints one JSON line.
// Usage: node bench.mjs BASE_URL NATIVE_PER_FRAME_US
import { launchBrowser, openPage } from "./page_driver.mjs";

const [base] = process.argv.slice(2);
const browser = await launchBrowser();

async function timedRun(query, { viewport = [1280, 720] } = {}) {
  const page = await openPage(browser, { width: viewport[0], height: viewport[1] });
  const lines = [];
  page.on("console", (m) => m.type() === "log" && lines.push(m.text()));
  await page.goto(base + "?" + query);
  await page.waitForFunction(() => window.kestrova && window.kestrova.ended, null, { timeout: 600000, polling: 50 });
  const t = await page.evaluate(() => ({ started: window.kestrova.startedAt, ended: window.kestrova.endedAt }));
  const summary = JSON.parse([...lines].reverse().find((l) => l.startsWith("{")) || "null");
  await page.context().close();
  return { ...t, summary };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
try {
  // From the navigation to the end of the first drawn frame (the page's clock starts at navigation).
  const firstFrame = [];
  for (let i = 0; i < 3; ++i) firstFrame.push((await timedRun("frames=1")).ended);
  // The headless frame: the difference of two runs' times over the difference of their frames, so
  // the start and the end of a run are left out.
  const short = 2000, long = 12000;
  const headless = [];
  for (let i = 0; i < 3; ++i) {
    const a = await timedRun(`headless&autoplay&seed=1&frames=${short}`);
    const b = await timedRun(`headless&autoplay&seed=1&frames=${long}`);
    headless.push((((b.ended - b.started) - (a.ended - a.started)) * 1000) / (long - short));
  }
  const windowed = await timedRun("autoplay&seed=1&scene=Game&frames=900");
  console.log(JSON.stringify({
    first_frame_ms: median(firstFrame),
    page_headless_frame_us: median(headless),
    swiftshader_fps_1280x720: windowed.summary ? windowed.summary.fps_mean : null,
  }));
} finally {
  await browser.close();
}

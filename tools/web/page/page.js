// The page around the game: the address's options become the command line, the saved store is
// read back from IndexedDB before the game starts, and what the game prints goes to the console.
"use strict";
(function () {
  // "?autoplay&seed=1&frames=20000&headless" -> --autoplay --seed 1 --frames 20000 --headless
  // A page with a canvas draws with WebGL 2, which is OpenGL ES 3.0.
  function argumentsFromAddress(search) {
    const args = [];
    const params = new URLSearchParams(search);
    for (const [name, value] of params) {
      args.push("--" + name);
      if (value !== "") args.push(value);
    }
    if (!params.has("headless") && !params.has("gl")) args.push("--gl", "es3");
    return args;
  }

  // Where the desktop keeps the store, under the home folder the page's file system has.
  const storeFolder = "/home/web_user/.local/share/kestrova";
  // What the tests and the benchmark read: when the game began and ended (performance.now()).
  const page = { ended: false, exitCode: null, startedAt: null, endedAt: null };
  window.kestrova = page;

  // Every audio context the game's sound makes, so the page can hold them while it is hidden and
  // start them on the first gesture (browsers start none before one).
  const audioContexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Base = window[name];
    if (!Base) continue;
    window[name] = class extends Base {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
      }
    };
  }
  const resumeAudio = () => audioContexts.forEach((c) => c.state === "suspended" && c.resume());
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) audioContexts.forEach((c) => c.state === "running" && c.suspend());
    else if (page.gestured) resumeAudio();
  });

  // The first tap: sound may start, the page goes fullscreen in landscape where the browser
  // allows it, and the motion sensor is asked for where a browser asks the player first.
  page.gestured = false;
  const firstGesture = () => {
    if (page.gestured) return;
    page.gestured = true;
    resumeAudio();
    const root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement)
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});
    if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === "function")
      DeviceMotionEvent.requestPermission().catch(() => {});
  };
  for (const type of ["pointerdown", "touchend", "keydown"])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  for (const type of ["pointerup", "touchend", "keyup"])
    window.addEventListener(type, firstGesture, { capture: true, passive: true });

  // For the tests: the game's state now (the summary's fields), and where a shown button is, in
  // the page's own pixels (CSS), or null.
  // Both null until the game has started.
  page.state = () => (page.startedAt === null ? null : JSON.parse(Module.UTF8ToString(Module._kv_page_state())));
  page.locate = (name) => {
    if (page.startedAt === null) return null;
    const xy = Module._malloc(8);
    try {
      const length = Module.lengthBytesUTF8(name) + 1;
      const text = Module._malloc(length);
      Module.stringToUTF8(name, text, length);
      const found = Module._kv_page_locate(text, xy);
      Module._free(text);
      if (!found) return null;
      const canvas = Module.canvas;
      const perPoint = canvas.width / canvas.clientWidth;
      return { x: Module.getValue(xy, "float") / perPoint, y: Module.getValue(xy + 4, "float") / perPoint };
    } finally {
      Module._free(xy);
    }
  };

  page.audioStates = () => audioContexts.map((c) => c.state);

  window.Module = {
    canvas: document.getElementById("canvas"),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onRunEnded: (code) => {
      page.endedAt = performance.now();
      page.ended = true;
      page.exitCode = code;
      document.title = "Kestrova (ended " + code + ")";
    },
    onRuntimeInitialized: () => {
      const FS = Module.FS;
      FS.mkdirTree(storeFolder);
      FS.mount(Module.IDBFS, {}, storeFolder);
      // The saves are read back first; storage the browser refuses leaves an empty folder, and
      // the game's first save then says so.
      FS.syncfs(true, () => {
        // The game runs from the folder the desktop binary would: content/data beside it.
        FS.chdir("/kestrova");
        page.startedAt = performance.now();
        Module.callMain(argumentsFromAddress(location.search));
      });
    },
    thisProgram: "/kestrova/kestrova",
    // SDL's own browser backend draws on the canvas; the window layer asks for a driver by name
    // where there is no display server.
    preRun: [() => { Module.ENV.SDL_VIDEODRIVER = "emscripten"; }],
  };
})();

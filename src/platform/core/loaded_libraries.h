// Under the address sanitizer: keeps the libraries loaded at run time (the GL driver) in memory.
#pragma once

namespace kv {

// The leak checker names a block by the code that made it. A GL driver that GLX loads with the
// display and unloads with it would show as unknown code, past any suppression of system
// libraries; pinned, its blocks keep their library's name. Does nothing in other builds.
void pinLoadedLibrariesForLeakReports();

}  // namespace kv

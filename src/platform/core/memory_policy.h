// How the process's allocator hands freed memory back to the system.
#pragma once

namespace kv {

// Large blocks get mappings of their own and freed space at the top of an arena goes back to the
// system, whichever thread freed it. Without this, glibc raises both limits as the process frees
// large blocks, and then keeps tens of megabytes of freed build memory (street meshes made on worker
// threads, their CPU copies let go after upload) resident for the whole session. Call once, early
// in main.
void returnFreedMemoryToTheSystem();

}  // namespace kv

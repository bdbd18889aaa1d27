// Work that may go to other threads where the platform has them: a job shared by a few workers,
// and a result made ahead while the start goes on. Where there are no threads (the browser
// build) the same work runs on the calling thread, with the same results.
#pragma once

#include <future>
#include <utility>

namespace kv {

// How many threads a shared job may use, the caller's included: between 1 and `most`.
int parallelWorkers(int most);
// std::launch::async where threads exist, else std::launch::deferred (made when first asked for).
std::launch aheadPolicy();
// Whether work can go to a thread of its own at all.
inline bool threadsExist() {
    return aheadPolicy() == std::launch::async;
}

// Starts `job` on a thread of its own, or leaves it to the first get() where there are no threads.
template <class Job>
auto runAhead(Job&& job) {
    return std::async(aheadPolicy(), std::forward<Job>(job));
}

}  // namespace kv

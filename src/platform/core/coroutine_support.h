// The coroutine types under one name: the standard header where the C++ library has it, its
// experimental form where only that exists (the browser build's library).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace kv::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace kv::coro
#else
#include <experimental/coroutine>
namespace kv::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace kv::coro
#endif

// tests/support/wait.h
// Waiting in a test for what another thread does: the wait ends when the
// condition holds. The cap is only a hang guard, far beyond what any load
// makes a working wait take, so a busy machine slows a test but never
// fails it; it stays under CTest's timeout so a hung wait still reports.
#pragma once

#include <chrono>
#include <functional>

namespace TestSupport {

constexpr std::chrono::seconds kHangGuard{240};

// How long a test server holds back what a sound client must not wait for
// (a reply past the client's time-out, a transfer the client cancels): far
// beyond any working wait under load, and short enough that a client that
// does wait fails its test well within CTest's timeout. A hold that ran out
// is what the test checks, not how long anything took.
constexpr std::chrono::seconds kHoldBack{60};
constexpr int kHoldBackMs = 60000;

// A client's time-out (connect, send, receive) where the reply must come:
// load only delays it, so the time-out is there to end a hang, not to
// measure the server. Time-out tests set their own, shorter ones.
constexpr int kReplyWaitMs = 60000;

// Polls `condition` until it holds (true) or the hang guard runs out (false).
bool waitUntil(const std::function<bool()>& condition);

}  // namespace TestSupport

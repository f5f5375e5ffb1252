// tests/support/engine_reset.h
// Gives each test a fresh engine: deletes the per-frame managers and the
// messenger, and empties every pool, so no list, camera or entity of an
// earlier test leaks into the next. The script manager is left to the tests
// that create it (it needs their input and interface). Call on the test's
// own thread, with no frame running.
#pragma once

namespace TestSupport {

void resetEngine();

}  // namespace TestSupport

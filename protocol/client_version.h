// protocol/client_version.h
// The game's version: the one number every part of it names. The feedback
// and account-login requests carry its "%.2f" text, the experience-level
// request the float itself, the updater compares offers with it, the update
// check offers the next one, and the package's version is read from this
// line by the build (CMakeLists.txt).
#pragma once

namespace Korrin {

constexpr float kClientVersionNumber = 1.05f;

}  // namespace Korrin

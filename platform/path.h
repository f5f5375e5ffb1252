// platform/path.h
// File names reach us in the form the data and configuration were written in
// (".\resource\TUpdateRes.vxt"); every one is turned into a Linux path here,
// in one place, before anything opens it.
#pragma once

#include <string>

namespace Platform {

// Backslashes become slashes; nothing else changes (relative stays relative).
std::string toLocalPath(const std::string& backslashPath);

}  // namespace Platform

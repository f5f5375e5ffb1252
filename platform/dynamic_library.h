// platform/dynamic_library.h
// Shared libraries opened at run time (the behaviour-script plug-ins): the one
// place that speaks to the dynamic loader. Any thread; a handle is closed once,
// by whoever opened it.
#pragma once

#include <string>

namespace Platform {

// Opens the library with every symbol bound now and kept local to it. Null on
// failure, with the loader's reason in `error` when given.
void* openLibrary(const std::string& path, std::string* error);
// The named symbol of an open library, or null.
void* findSymbol(void* library, const char* name);
// Null is ignored.
void closeLibrary(void* library);

}  // namespace Platform

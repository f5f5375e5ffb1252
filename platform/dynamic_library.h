// platform/dynamic_library.h
// Shared libraries opened at run time (the behaviour-script plug-ins): the one
// place that speaks to the dynamic loader. Any thread; a handle is closed once,
// by whoever opened it.
#pragma once

#include <string>

namespace Platform {

// The real path of an existing file (absolute, every link and "." or ".."
// resolved); false when it does not resolve. A library is opened by this
// path, so that the loader never searches its folders for a bare name and
// opens the very file that was checked.
bool resolveLibraryPath(const std::string& path, std::string* resolved);
// Opens the library with every symbol bound now and kept local to it. Null on
// failure, with the loader's reason in `error` when given.
void* openLibrary(const std::string& path, std::string* error);
// The named symbol of an open library, or null.
void* findSymbol(void* library, const char* name);
// Null is ignored.
void closeLibrary(void* library);

}  // namespace Platform

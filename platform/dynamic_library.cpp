// platform/dynamic_library.cpp
#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <stdlib.h>

namespace Platform {

bool resolveLibraryPath(const std::string& path, std::string* resolved) {
    if (path.empty()) return false;
    // With a null buffer realpath allocates the result, which is why it is freed below. On failure
    // `resolved` keeps its old value.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return false;
    *resolved = real;
    ::free(real);
    return true;
}

void* openLibrary(const std::string& path, std::string* error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        // Reading dlerror also clears it, so it is called once and kept; it may be null, which a
        // std::string cannot be assigned from.
        const char* reason = dlerror();
        *error = reason ? reason : "unknown error";
    }
    return library;
}

void* findSymbol(void* library, const char* name) {
    return library && name ? dlsym(library, name) : nullptr;
}

void closeLibrary(void* library) {
    if (library) dlclose(library);
}

}  // namespace Platform

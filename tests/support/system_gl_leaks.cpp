// Leak-check defaults of a test program that opens a window on the system's
// GL: the system driver's own allocations are told from ours by the
// suppressions of system_gl_leaks.supp, which name the driver's module.
// Linked as an object into those programs alone: it slows every allocation.
#include <dlfcn.h>

#include <cstdio>

// Stacks are taken the slow way: the driver and the libraries it calls are
// built without frame pointers, where the fast unwinder stops, and a block a
// library allocates for the driver shows the driver's frames only past them.
extern "C" const char* __lsan_default_options() {
    return "fast_unwind_on_malloc=0:suppressions=" KORRIN_SYSTEM_GL_LEAKS;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
namespace {

// Mesa unloads its DRI driver when the display that loaded it closes. The
// leak check lists the loaded modules only when it reports, so an unloaded
// driver's frames name no module, and no suppression can match them; what
// could, the GLX library above them, is also on the stack of what it
// allocates for us (a visual from glXChooseVisual). Opened here first and
// never closed, the driver stays: Mesa's own dlopen of the file finds it
// loaded, and its dlclose leaves it, with its globals, which the leak check
// then scans.
__attribute__((constructor)) void keepSystemGlDriverLoaded() {
    if (!dlopen(KORRIN_SYSTEM_GL_DRIVER, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) {
        std::fprintf(stderr, "system_gl_leaks: cannot keep the GL driver loaded: %s\n", dlerror());
    }
}

}  // namespace
#endif
#endif

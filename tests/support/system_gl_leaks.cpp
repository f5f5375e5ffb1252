// Leak-check defaults of a test program that opens a window on the system's
// GL: the system driver's own allocations are told from ours by the
// suppressions of system_gl_leaks.supp. The driver is built without frame
// pointers, where the fast unwinder stops, so stacks are taken the slow way:
// only through the driver do they reach libGLX_mesa, which the file names.
// Linked as an object into those programs alone: it slows every allocation.
extern "C" const char* __lsan_default_options() {
    return "fast_unwind_on_malloc=0:suppressions=" KORRIN_SYSTEM_GL_LEAKS;
}

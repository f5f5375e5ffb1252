// Sanitizer defaults compiled into every test program, so a test run reports
// the same way from ctest, a debugger or the shell.
extern "C" {

// Stack frames are kept after return, so a callback writing into a finished
// test body's locals is reported instead of scribbling on a later frame.
// Freed memory is kept rather than handed back to the system: on a busy
// virtual machine each hand-back is slow, and a thread's end (the
// rasteriser's, at exit) handed back all it had freed, holding a program
// that had passed for minutes past its test's time limit.
const char* __asan_default_options() {
    return "detect_leaks=1:halt_on_error=1:detect_odr_violation=0:detect_stack_use_after_return=1:"
           "allocator_release_to_os_interval_ms=-1";
}

const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }

const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Mesa's software rasteriser and LLVM keep allocations for the process lifetime.
const char* __lsan_default_suppressions() {
    return "leak:libOSMesa\n"
           "leak:libLLVM\n"
           "leak:libglapi\n"
           "leak:libgallium\n";
}

}

// Under the address sanitizer, the software GL driver leaves allocations behind at exit (its
// shader compiler's JIT code among them, with no module to suppress by), which are none of
// ours: leak checking is off for the drawing tests (render, uidraw) only. Other sanitizer checks
// stay on.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

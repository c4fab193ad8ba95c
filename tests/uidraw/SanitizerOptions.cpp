// The software GL driver keeps allocations until the process ends (its shader compiler among
// them), which the leak checker would report as ours. Leak checks are off for the drawing tests
// only; every other sanitizer check stays on, and the other UI tests keep leak checks.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

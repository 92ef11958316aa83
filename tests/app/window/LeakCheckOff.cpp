// The GL driver, D-Bus and X libraries that a window loads keep allocations to the end of the
// process, some in modules unloaded before the leak check runs, where no suppression can name
// them. A sanitizer build of this executable therefore runs without the leak check; the address
// and undefined-behaviour checks stay on, and every other test executable keeps the leak check.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

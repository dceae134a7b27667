// Compiled into every program that links the windowed driver. Mesa's driver modules are unloaded
// at exit, after which LeakSanitizer cannot read their allocations and reports them as leaks: in
// address-sanitizer builds every module stays loaded, and D-Bus's own caches are not counted.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*) { return 0; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

// Under the sanitizer build: fontconfig keeps a few bytes of its
// configuration for the life of the process, which the leak checker
// reports at exit from any test that lays out text. One definition per
// test program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// Mesa keeps a few blocks of its own (draws from client-memory arrays, driver
// caches) until exit. The test contexts keep its driver module loaded
// (EGLTestContext), so the leak report can name it and these suppressions,
// which name only Mesa's driver, leave those blocks out; our own leaks are
// still reported. Linked into every test program that makes GL contexts.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n";
}

// Mesa keeps a few blocks of draws from client-memory arrays until exit. The
// test contexts keep its driver module loaded (EGLTestContext), so the leak
// report can name it and these suppressions leave those blocks out; our own
// leaks are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n";
}

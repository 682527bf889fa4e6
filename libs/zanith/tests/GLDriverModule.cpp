/*
 * Pins Mesa's driver module in memory, because the leak sanitizer can match a suppression by
 * module name only while the module is loaded.
 */
#include "GLDriverModule.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n";
}

namespace zanith {
namespace test {

void keepGLDriverModuleLoaded()
{
    // Call this after a context exists: the search runs once, whatever it finds.
    static bool done = false;
    if (done)
        return;
    done = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD); // one more reference, never closed
            return 0;
        },
        nullptr);
}

} // namespace test
} // namespace zanith

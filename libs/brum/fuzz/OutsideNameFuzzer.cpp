// Checks that a name from outside the program never resolves outside its folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brum/Fs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static brum::Fs fs;
    static const bool once = (fs.SetHomePath("/base/home"), true);
    (void)once;

    std::string name(reinterpret_cast<const char*>(data), size);
    name = name.c_str();  // a C name ends at its first zero
    char out[brum::Fs::kPathBufferSize];
    if (!fs.ResolveOutsidePath(name.c_str(), brum::ios::LOC_HOME, out, sizeof out))
        return 0;

    // Inside the folder, and still inside once normalised with either separator.
    std::string resolved = out;
    for (char& c : resolved) {
        if (c == '\\')
            c = '/';
    }
    std::vector<char> normal(brum::fs::NormalisePath(nullptr, 0, resolved.c_str()));
    brum::fs::NormalisePath(normal.data(), static_cast<std::uint32_t>(normal.size()), resolved.c_str());
    const std::string base = "/base/home";
    std::string canonical = normal.data();
    if (canonical.compare(0, base.size(), base) != 0 || (canonical.size() > base.size() && canonical[base.size()] != '/'))
        std::abort();
    return 0;
}

// File names that scripts give (a Loader's URL) are outside data: a base
// folder and a name from the input go through the resolver. Every accepted
// result must be the base followed by a name that neither starts at the
// root, nor names a drive, nor climbs above the base; every refused name is
// logged exactly once and leaves the result alone.
#include "MallocLimit.h"
#include "support/CapturingHost.h"

#include "vantle/core/String.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether name, taken relative to a folder, stays inside it: judged by
// walking its elements, separately from the resolver's own rule.
bool staysInside(const std::string& name)
{
    if (name.empty())
        return true;
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return false;
    int depth = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        std::string element = name.substr(start, end - start);
        if (element == "..")
            --depth;
        else if (!element.empty() && element != ".")
            ++depth;
        if (depth < 0 || element.find(':') != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    vantle_test::addMallocLimit(argc, argv);
    return 0;
}

// Input: one byte giving the base folder's length, the base, then the name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vantle_test::CapturingHost* host = [] {
        auto* made = new vantle_test::CapturingHost();
        vantle::PlayerInitParams params;
        params.hostInterface = made;
        vantle::init(&params);
        return made;
    }();
    if (size < 1)
        return 0;
    std::size_t baseLength = data[0] < size - 1 ? data[0] : size - 1;
    // C strings: each ends at its first zero byte.
    std::string base(reinterpret_cast<const char*>(data + 1), baseLength);
    std::string name(reinterpret_cast<const char*>(data + 1 + baseLength), size - 1 - baseLength);
    base = base.c_str();
    name = name.c_str();

    host->lines.clear();
    vantle::String out("untouched");
    const bool accepted = vantle::getFullUrl(base.c_str(), name.c_str(), &out);
    const std::string result(out.c_str(), std::size_t(out.length()));
    if (accepted) {
        if (!host->lines.empty() || result != base + name || !staysInside(name))
            std::abort();
    } else {
        // The log cuts a line to its 500-byte buffer.
        const std::string expected = ("error: refused file name '" + name + "'\n").substr(0, 499);
        if (host->lines.size() != 1 || host->lines[0].text != expected || result != "untouched")
            std::abort();
    }
    return 0;
}

// Reads arbitrary bytes as a performance profiles file, looking for the
// game's profile and for the unnamed one. No read may leave the input; a
// refused file leaves the profile untouched, and a found one carries the
// name asked for.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "records/PerformanceProfile.h"
#include "shell/Application.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    std::vector<std::uint8_t> bytes(data, data + size);
    for (const char* name : {"Generation1", static_cast<const char*>(nullptr)}) {
        Structs::PerformanceProfile profile;
        profile.SetInteger(3, 77);
        const bool found = Application::ReadPerformanceProfile(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                                               name, profile);
        if (!found && (profile.Integer(3) != 77 || profile.name != nullptr))
            std::abort();
        if (found && std::strcmp(profile.GetName(), name ? name : "") != 0)
            std::abort();
    }
    return 0;
}

// An answer body through the managers' JSON reader with each kind the front
// ends use, and as the cancellation text through the leading-digits reader.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "orrel/BaseServiceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    for (int kind : {0, 7, 8, 19, 20, 23}) {
        std::vector<orrel::BaseJSONServiceResponse> list;
        const int result = orrel::BaseServiceManager::ParseJsonResponse(text, size, list, kind);
        if (result != 0 && !list.empty())
            std::abort();
        for (const orrel::BaseJSONServiceResponse& entry : list)
            if (entry.GetMessageType() != kind)
                std::abort();
    }
    if (orrel::BaseServiceManager::ReadLeadingNumber(text, size) < 0)
        std::abort();
    return 0;
}

#include "zanith/core/toNarrow.h"

namespace zanith {
namespace core {

std::string toNarrow(const wchar_t* text)
{
    std::string result;
    if (!text)
        return result;
    for (const wchar_t* c = text; *c; ++c)
        result.push_back(static_cast<char>(static_cast<unsigned char>(static_cast<std::uint32_t>(*c) & 0xFFu)));
    return result;
}

} // namespace core
} // namespace zanith

#include "zanith/core/toNarrow.h"

namespace zanith {
namespace core {

std::string toNarrow(const wchar_t* text)
{
    std::string result;
    if (!text)
        return result;
    for (const wchar_t* c = text; *c; ++c)
        result.push_back(narrowUnit(*c));
    return result;
}

} // namespace core
} // namespace zanith

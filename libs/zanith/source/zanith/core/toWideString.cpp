#include "zanith/core/toWideString.h"

namespace zanith {
namespace core {

std::wstring toWideString(const char* text)
{
    std::wstring result;
    if (!text)
        return result;
    for (const char* p = text; *p; ++p)
        result.push_back(widenUnit(*p));
    return result;
}

} // namespace core
} // namespace zanith

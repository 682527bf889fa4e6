/*
 * Walks two wide texts in step, folding each character with foldLetterCase before comparing, so
 * the first unequal pair decides the result.
 */
#include "zanith/core/compareIgnoreCase.h"

namespace zanith {
namespace core {

int compareIgnoreCase(const wchar_t* a, const wchar_t* b)
{
    a = a ? a : L"";
    b = b ? b : L"";
    for (;; ++a, ++b) {
        const wchar_t x = foldLetterCase(*a), y = foldLetterCase(*b);
        if (x != y)
            return x < y ? -1 : 1;
        // x equals y here, so a zero means both texts ended together.
        if (x == 0)
            return 0;
    }
}

bool startsWithIgnoreCase(const wchar_t* text, const wchar_t* prefix)
{
    if (!prefix)
        return true;
    if (!text)
        return *prefix == 0;
    for (; *prefix; ++prefix, ++text) {
        if (*text == 0 || foldLetterCase(*text) != foldLetterCase(*prefix))
            return false;
    }
    return true;
}

} // namespace core
} // namespace zanith

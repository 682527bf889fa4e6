#pragma once

#include "vantle/core/String.h"
#include "vantle/core/hash_functions.h"

#include <cstring>

namespace vantle {

// A String used as a case-insensitive key: equal when the texts match with
// 'A' to 'Z' taken as 'a' to 'z' (the C locale, whatever the process locale).
class StringI : public String
{
public:
    StringI() = default;
    StringI(const char* text)
        : String(text)
    {
    }
    StringI(const String& text)
        : String(text)
    {
    }

    bool operator==(const StringI& other) const { return *this == static_cast<const String&>(other); }
    // The same comparison with any String: look-ups need not copy the name.
    bool operator==(const String& other) const
    {
        if (length() != other.length())
            return false;
        const char* a = c_str();
        const char* b = other.c_str();
        // Most look-ups name a key in its own case: one memcmp settles those,
        // and only bytes that differ are folded.
        if (std::memcmp(a, b, std::size_t(length())) == 0)
            return true;
        for (int i = 0; i < length(); ++i) {
            if (a[i] != b[i]
                && toLowerC(static_cast<unsigned char>(a[i])) != toLowerC(static_cast<unsigned char>(b[i])))
                return false;
        }
        return true;
    }
    bool operator!=(const StringI& other) const { return !(*this == other); }
};

} // namespace vantle

#pragma once

#include <string>

namespace zanith {
namespace core {

// Turns the ASCII capitals of the string into lower case in place; every other
// byte (UTF-8 sequences included) stays as it is.
template <class Allocator>
inline void makeLower(std::basic_string<char, std::char_traits<char>, Allocator>& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

} // namespace core
} // namespace zanith

#pragma once

#include <string>

namespace zanith {
namespace core {

// Turns the ASCII small letters of the string into capitals in place; every other
// byte stays as it is. Answers the end of the string's characters.
template <class Allocator>
inline char* makeUpper(std::basic_string<char, std::char_traits<char>, Allocator>& text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return &text[0] + text.size();
}

} // namespace core
} // namespace zanith

#pragma once

// Text conversions shared by the attribute kinds. Numbers are always written
// and read in the C locale.

#include <cstddef>
#include <string>

namespace zanith {
namespace io {

// Each byte sign-extended into one wide character.
std::wstring widenString(const std::string& text);
// Each wide character cut to its low 8 bits.
std::string narrowWideRange(const wchar_t* begin, const wchar_t* end);
inline std::string narrowWideRange(const std::wstring& text)
{
    return narrowWideRange(text.data(), text.data() + text.size());
}

// A float as "%g" writes it: six significant digits, e.g. 0.1, 100000, 1e+06.
std::string floatToText(float value);
std::string intToText(int value);

// The same texts written into out, which has room for NUMBER_TEXT_SIZE
// characters (the terminating zero included); answer their length.
constexpr std::size_t NUMBER_TEXT_SIZE = 32;
std::size_t floatToChars(float value, char* out);
std::size_t intToChars(int value, char* out);
// Each byte sign-extended into one wide character.
std::wstring widenChars(const char* text, std::size_t length);

// The C library's atoi, except that a number beyond the int range saturates.
int textToInt(const char* text);

// True when both texts are equal ignoring the case of ASCII letters.
bool equalsIgnoreAsciiCase(const char* a, const char* b);

// Two lowercase hexadecimal digits per byte, first byte first.
std::string bytesToHex(const void* data, int length);
// Zeroes maxLength bytes of target, then decodes digit pairs into it;
// characters other than '0'-'9' and 'a'-'f' count as 0.
void hexToBytes(const std::string& text, void* target, int maxLength);

// Copies text into target, cut to fit capacity bytes including the terminator.
void copyStringBounded(const std::string& text, char* target, std::size_t capacity);
void copyStringBounded(const std::wstring& text, wchar_t* target, std::size_t capacity);

} // namespace io
} // namespace zanith

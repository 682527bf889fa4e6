#pragma once

#include <cstdint>
#include <string>

// The framework's small string library over 8-bit zero-terminated text. Case
// mapping covers ASCII only, whatever the C library's locale.
namespace brum {

std::uint32_t Strlen(const char* text);
int ToUpper(int c);
int ToLower(int c);

// Bytes taken by the text with its terminator, capped at limit; 0 when limit is 0.
std::uint32_t StrSize(const char* text, std::uint32_t limit);

// Case-insensitive comparisons answering -1, 0 or 1; characters compare as
// signed 8-bit values after ToUpper (the wide form compares unsigned).
int Stricmp(const char* a, const char* b);
int Strnicmp(const char* a, const char* b, std::uint32_t count);
int Wcsicmp(const wchar_t* a, const wchar_t* b);

// Appends source to the text in destination without writing beyond size bytes,
// always terminated when size > 0. True when the result was cut short.
bool Strlcat(char* destination, std::uint32_t size, const char* source);

// First place of pattern in text ignoring case; text itself for an empty
// pattern; null when not found or when text is empty.
const char* Stristr(const char* text, const char* pattern);
char* Stristr(char* text, const char* pattern);

// Lower-cases the characters at indices first through last; a last of -1 or
// beyond the end means up to the last character.
void ToLowerRange(char* text, int first, int last);
void ToLowerRange(std::string& text, int first, int last);

// Copies source with its terminator into destination. Answers 0 when it fit;
// otherwise stores as much as fits, terminated, and answers -1. Nothing is
// written beyond size bytes.
int StrcpyS(char* destination, std::uint32_t size, const char* source);

// The C library's functions of the same names.
char* Strcpy(char* destination, const char* source);
int Strcmp(const char* a, const char* b);
int Strncmp(const char* a, const char* b, std::uint32_t count);
const char* Strstr(const char* text, const char* pattern);
char* Strstr(char* text, const char* pattern);
const char* Strchr(const char* text, int c);
char* Strchr(char* text, int c);
const char* Strrchr(const char* text, int c);
char* Strrchr(char* text, int c);

} // namespace brum

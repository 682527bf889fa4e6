#pragma once

#include <cstdint>
#include <string>

// Percent-encoding for URLs and numbers to and from decimal text. Every number
// is written and read in the C locale, whatever the process locale.
namespace webmoor {

// Each appends to output (never cleared) and answers true.
bool EncodeRfc3986(const std::string& input, std::string& output);
bool EncodeRfc1738(const std::string& input, std::string& output);
// "%" and two hexadecimal digits give one byte; a "%" not followed by two
// hexadecimal digits is copied unchanged. "+" stays "+".
bool DecodeRfc3986(const std::string& input, std::string& output);

// 64 distinct characters of rfc3986unreservedchar drawn with rand().
void MakeRandomAlphabet(char* output);

std::string ToString(bool value);
std::string ToString(std::int32_t value);
std::string ToString(std::uint32_t value);
std::string ToString(std::int64_t value);
std::string ToString(float value, std::int32_t precision);
std::string ToString(double value, std::int32_t precision);

// Leading white space is skipped and reading stops at the first character that
// does not fit; text that does not parse at all gives 0 (false).
std::int32_t StringToInt(const std::string& text);
std::uint32_t StringToUInt(const std::string& text);
// "true" or "false" only.
bool StringToBool(const std::string& text);
float StringToFloat(const std::string& text);
double StringToDouble(const std::string& text);

} // namespace webmoor

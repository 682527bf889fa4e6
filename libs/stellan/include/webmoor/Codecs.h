#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Base64 in three alphabets, hexadecimal digits and the TEA family of block
// ciphers, over caller buffers. Encoders append to their output and never clear
// it; decoders take the capacity of their output and write nothing past it.
namespace webmoor {

// Standard alphabet with "=" padding; line length 0 means no line breaks, else
// CR LF is inserted every lineLength characters of the whole output string.
bool Base64Encode(const void* bytes, std::size_t size, std::string& output, std::size_t lineLength = 0);
// A caller alphabet of 64 distinct 7-bit characters, standard bit order and padding.
bool Base64EncodeWithAlphabet(const void* bytes, std::size_t size, std::string& output, const char* alphabet);
// The URL alphabet, least significant bits first, no padding.
bool Base64EncodeUrl(const void* bytes, std::size_t size, std::string& output);

// Bytes written (at most capacity); 0 when the output is null. Without skip,
// characters outside the alphabet decode to some 6-bit value; with skip they are
// passed over wherever they stand.
std::size_t Base64Decode(const char* text, std::size_t length, void* output, std::size_t capacity,
                         bool skipInvalid = false);
std::size_t Base64Decode(const std::string& text, void* output, std::size_t capacity, bool skipInvalid = false);
// The number of bytes Base64Decode and Base64DecodeWithAlphabet write for text.
std::size_t Base64DecodedSize(const std::string& text, bool skipInvalid = false);
std::size_t Base64DecodeWithAlphabet(const char* text, std::size_t length, void* output, std::size_t capacity,
                                     const char* alphabet);
std::size_t Base64DecodeWithAlphabet(const std::string& text, void* output, std::size_t capacity,
                                     const char* alphabet);
std::size_t Base64DecodeUrl(const std::string& text, void* output, std::size_t capacity);

// Whole-text forms, sized with Base64DecodedSize.
inline std::vector<std::uint8_t> Base64Decode(const std::string& text, bool skipInvalid = false)
{
    std::vector<std::uint8_t> bytes(Base64DecodedSize(text, skipInvalid));
    bytes.resize(Base64Decode(text, bytes.data(), bytes.size(), skipInvalid));
    return bytes;
}
inline std::vector<std::uint8_t> Base64DecodeWithAlphabet(const std::string& text, const char* alphabet)
{
    std::vector<std::uint8_t> bytes(Base64DecodedSize(text));
    bytes.resize(Base64DecodeWithAlphabet(text, bytes.data(), bytes.size(), alphabet));
    return bytes;
}
inline std::vector<std::uint8_t> Base64DecodeUrl(const std::string& text)
{
    // Four characters never give more than three bytes.
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 2);
    bytes.resize(Base64DecodeUrl(text, bytes.data(), bytes.size()));
    return bytes;
}

// Two upper-case digits.
void ByteToHex(std::uint8_t byte, char& high, char& low);
// The byte two hexadecimal digits spell (either case); 0 when either is not a digit.
std::uint8_t HexToByte(const char* digits);

// Block ciphers over little-endian 32-bit words with a 16-byte key. Input and
// output may be the same buffer; false writes nothing.
bool XxteaEncrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key);
bool XxteaDecrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key);
bool XteaEncrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key);
bool XteaDecrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key);
bool TeaEncrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key);
bool TeaDecrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key);

inline std::uint32_t AlignUp4(std::uint32_t value) { return (value + 3u) & ~3u; }
inline std::uint32_t AlignUp8(std::uint32_t value) { return (value + 7u) & ~7u; }

} // namespace webmoor

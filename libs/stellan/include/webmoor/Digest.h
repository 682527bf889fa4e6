#pragma once

#include <cstddef>
#include <cstdint>

// SHA-256 (FIPS 180-4) and MD5 (RFC 1321).
namespace webmoor {

struct Sha256Context
{
    std::uint32_t state[8];
    std::uint64_t bitCount;
    std::uint8_t buffer[64];
};

int Sha256Init(Sha256Context* context);
int Sha256Update(Sha256Context* context, const void* bytes, std::size_t size);
// Writes the 32-byte digest (when output is not null) and zeroes the context.
int Sha256Final(std::uint8_t* output, Sha256Context* context);
// 64 lower-case digits and a terminating zero (65 bytes); zeroes the context.
void Sha256FinalHex(Sha256Context* context, char* output);
// 64 lower-case digits and a terminating zero.
void Sha256HexLower(const void* bytes, std::size_t size, char* output);
// 64 upper-case digits, no terminator; false for null bytes or output, or size 0.
bool Sha256HexUpper(const void* bytes, std::size_t size, char* output);
// 32 upper-case digits, no terminator; false for null bytes or output, or size 0.
bool Md5HexUpper(const void* bytes, std::size_t size, char* output);

} // namespace webmoor

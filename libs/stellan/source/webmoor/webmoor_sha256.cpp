/*
 * Computes SHA-256 and MD5 digests and writes them as hex text. A streamed SHA-256 runs
 * Sha256Init, then Sha256Update as often as needed, then Sha256Final or Sha256FinalHex, which zero
 * the context, so it must be initialised again before reuse. The one-call SHA-256 functions try
 * OneShotSha256 first and fall back to that same streamed sequence, while Md5HexUpper does its
 * whole calculation here. Both algorithms gather input in a 64-byte buffer whose fill level is not
 * stored but derived from the running bit count.
 */
#include "webmoor/Digest.h"

#include "webmoor/ExternalAlloc.h"

#include <openssl/evp.h>

#include <cstring>

namespace webmoor {

namespace {

// Compress adds entry i in round i, so both the values and their order are part of the digest.
const std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The count must lie between 1 and 31, because with 0 the left shift would be by 32, which is
// undefined for a 32-bit value. Callers here pass constants from 2 to 25.
inline std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Mixes one 64-byte block into the state. The additions rely on unsigned arithmetic wrapping at 32
// bits.
void Compress(std::uint32_t state[8], const std::uint8_t block[64])
{
    std::uint32_t w[64];
    // The block is read as big-endian words byte by byte, so the result depends neither on the
    // host's byte order nor on the block's alignment.
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
               std::uint32_t(block[4 * i + 2]) << 8 | block[4 * i + 3];
    // Each further word needs the ones 2, 7, 15 and 16 places back, so the schedule has to be
    // filled in ascending order.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The variables move down one place starting from h, so each takes its neighbour's old
        // value. t1 and t2 are computed beforehand because they need the values from before the
        // move.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The working variables are added to the old state instead of replacing it, which chains this
    // block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// Writes two digits per byte, high half first, so 0xA7 becomes a7 with the lower-case digits. No
// terminator is added; callers that want one write it themselves.
void ToHex(const std::uint8_t* bytes, std::size_t size, char* out, const char* digits)
{
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
}

const char kLower[] = "0123456789abcdef";
const char kUpper[] = "0123456789ABCDEF";

// MD5 of RFC 1321.
struct Md5Context
{
    // Message length in bits, low word first. Md5Update joins the two words to carry from one into
    // the other.
    std::uint32_t count[2];
    std::uint32_t state[4];
    std::uint8_t buffer[64];
};

inline std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Mixes one 64-byte block into the MD5 state. Unlike Compress, it reads the words in little-endian
// order.
void Md5Compress(std::uint32_t state[4], const std::uint8_t block[64])
{
    static const std::uint32_t kSine[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
    };
    // Rotation for each step; every group of 16 steps repeats its own four amounts.
    static const int kShift[64] = {
        7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
    };
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
               std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // Each group of 16 steps has its own mixing function and its own order of visiting the
        // message words. Step 17, for example, takes word (5 * 17 + 1) % 16 = 6, and step 49 takes
        // (7 * 49) % 16 = 7.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The old d is kept for a, which can only be overwritten last because the new b is still
        // computed from the old a.
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5Update(Md5Context& context, const std::uint8_t* bytes, std::size_t size)
{
    // The low count word is enough to find the fill level: bits divided by 8, modulo 64. It must
    // be read before the count is advanced.
    std::size_t used = (context.count[0] >> 3) & 63;
    const std::uint64_t bits = (std::uint64_t(context.count[1]) << 32 | context.count[0]) + std::uint64_t(size) * 8;
    context.count[0] = static_cast<std::uint32_t>(bits);
    context.count[1] = static_cast<std::uint32_t>(bits >> 32);
    while (size > 0) {
        // Takes what fits in the buffer. With 60 bytes held and 10 arriving, 4 complete the block,
        // it is compressed, and the other 6 start the next one.
        const std::size_t take = size < 64 - used ? size : 64 - used;
        std::memcpy(context.buffer + used, bytes, take);
        used += take;
        bytes += take;
        size -= take;
        if (used == 64) {
            Md5Compress(context.state, context.buffer);
            used = 0;
        }
    }
}

} // namespace

int Sha256Init(Sha256Context* context)
{
    static const std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(context->state, kInitial, sizeof kInitial);
    context->bitCount = 0;
    std::memset(context->buffer, 0, sizeof context->buffer);
    return 0;
}

int Sha256Update(Sha256Context* context, const void* bytes, std::size_t size)
{
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    // Read before bitCount grows, since it describes the bytes left over from earlier calls.
    std::size_t used = static_cast<std::size_t>((context->bitCount >> 3) & 63);
    context->bitCount += std::uint64_t(size) * 8;
    while (size > 0) {
        // Whole blocks are compressed straight from the input, but only while the buffer is empty,
        // as buffered bytes come first in the message. With 10 bytes held and 150 arriving, 54
        // fill the buffer, 64 go directly and 32 are kept.
        if (used == 0 && size >= 64) {
            Compress(context->state, in);
            in += 64;
            size -= 64;
            continue;
        }
        const std::size_t take = size < 64 - used ? size : 64 - used;
        std::memcpy(context->buffer + used, in, take);
        used += take;
        in += take;
        size -= take;
        if (used == 64) {
            Compress(context->state, context->buffer);
            used = 0;
        }
    }
    return 0;
}

// Pads the message, writes 32 digest bytes and zeroes the context. With a null output it only
// zeroes the context.
int Sha256Final(std::uint8_t* output, Sha256Context* context)
{
    if (output) {
        std::size_t used = static_cast<std::size_t>((context->bitCount >> 3) & 63);
        const std::uint64_t bits = context->bitCount;
        // There is room for this marker byte because Sha256Update never leaves a full buffer
        // behind.
        context->buffer[used++] = 0x80;
        // The last 8 bytes of the final block hold the length. A 55-byte message still fits with
        // its marker in one block; a 56-byte message reaches 57 and needs a second one.
        if (used > 56) {
            std::memset(context->buffer + used, 0, 64 - used);
            Compress(context->state, context->buffer);
            used = 0;
        }
        std::memset(context->buffer + used, 0, 56 - used);
        // The length is stored in bits, high byte first: a 3-byte message ends in seven zero bytes
        // and 0x18.
        for (int i = 0; i < 8; ++i)
            context->buffer[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
        Compress(context->state, context->buffer);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j)
                output[4 * i + j] = static_cast<std::uint8_t>(context->state[i] >> (24 - 8 * j));
    }
    std::memset(context, 0, sizeof *context);
    return 0;
}

// The output needs room for 65 characters, terminator included. A null output still gets the
// context zeroed.
void Sha256FinalHex(Sha256Context* context, char* output)
{
    if (!output) {
        Sha256Final(nullptr, context);
        return;
    }
    std::uint8_t digest[32];
    Sha256Final(digest, context);
    ToHex(digest, 32, output, kLower);
    output[64] = '\0';
}

namespace {

// Whole inputs go through libcrypto, whose digest uses the processor's SHA
// instructions where it has them; the portable code above serves streamed
// digests and the rare case where libcrypto cannot run.
bool OneShotSha256(const void* bytes, std::size_t size, std::uint8_t digest[32])
{
    unsigned int length = 0;
    return EVP_Digest(bytes, size, digest, &length, EVP_sha256(), nullptr) == 1 && length == 32;
}

} // namespace

// Writes 64 digits and a terminator. Unlike Sha256HexUpper, it accepts a size of zero and gives
// the digest of the empty message.
void Sha256HexLower(const void* bytes, std::size_t size, char* output)
{
    std::uint8_t digest[32];
    if (OneShotSha256(bytes, size, digest)) {
        ToHex(digest, 32, output, kLower);
        output[64] = '\0';
        return;
    }
    Sha256Context context;
    Sha256Init(&context);
    Sha256Update(&context, bytes, size);
    Sha256FinalHex(&context, output);
}

// Writes exactly 64 digits without a terminator. When it returns false, the output has not been
// touched.
bool Sha256HexUpper(const void* bytes, std::size_t size, char* output)
{
    if (!bytes || !output || size == 0)
        return false;
    std::uint8_t digest[32];
    if (!OneShotSha256(bytes, size, digest)) {
        auto* context = static_cast<Sha256Context*>(ExternalAlloc::Malloc(sizeof(Sha256Context)));
        if (!context)
            return false;
        Sha256Init(context);
        Sha256Update(context, bytes, size);
        Sha256Final(digest, context);
        ExternalAlloc::Free(context);
    }
    ToHex(digest, 32, output, kUpper);
    return true;
}

// Writes exactly 32 digits without a terminator; null pointers and empty input are refused before
// anything is written.
bool Md5HexUpper(const void* bytes, std::size_t size, char* output)
{
    if (!bytes || !output || size == 0)
        return false;
    Md5Context context = {{0, 0}, {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, {}};
    Md5Update(context, static_cast<const std::uint8_t*>(bytes), size);
    // The length is saved before padding, because Md5Update counts the padding bytes as well.
    const std::uint32_t low = context.count[0], high = context.count[1];
    std::uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<std::uint8_t>(low >> (8 * i));
        length[4 + i] = static_cast<std::uint8_t>(high >> (8 * i));
    }
    const std::size_t used = (low >> 3) & 63;
    static const std::uint8_t kPadding[64] = {0x80};
    // Padding brings the fill level to 56 so that the 8 length bytes complete a block. With 3
    // bytes held it adds 53; with 60 held it adds 60, running over into another block. The longest
    // run, 64 bytes at a level of 56, is just the size of kPadding.
    Md5Update(context, kPadding, used < 56 ? 56 - used : 120 - used);
    Md5Update(context, length, 8);
    std::uint8_t digest[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<std::uint8_t>(context.state[i] >> (8 * j));
    ToHex(digest, 16, output, kUpper);
    return true;
}

} // namespace webmoor

/*
 * Converts bytes to Base64 or hexadecimal text and back, and encrypts or decrypts buffers with
 * TEA, XTEA and XXTEA under a 16-byte key. The Base64 encoders append to the caller's string; the
 * decoders fill a caller's buffer, drop bytes past its capacity and return the number stored. TEA
 * and XTEA share Encrypt8 and Decrypt8, which check the arguments, move the input into the output
 * and transform it there in 8-byte blocks, while XXTEA treats the whole buffer as one block.
 * Encryption pads with zeros without recording the original size, so the caller must keep that
 * size to strip the padding after decryption.
 */
#include "webmoor/Codecs.h"

#include <cstring>

namespace webmoor {

namespace {

const char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Used with the opposite bit order to kStandard: the first character of a group holds the low six
// bits of the first byte. Text in this form must go through Base64DecodeUrl; the other decoders
// would give different bytes.
const char kUrl[] = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_-";

// Appends the padded encoding of size bytes, written in place into the grown
// string rather than a character at a time.
void EncodeGroups(const std::uint8_t* in, std::size_t size, std::string& out, const char* alphabet)
{
    const std::size_t start = out.size();
    // Each started group of three bytes takes four characters, so 4 bytes give (4 + 2) / 3 * 4 =
    // 8. The pointer is taken after the resize because growing the string may move its storage.
    out.resize(start + (size + 2) / 3 * 4);
    char* o = &out[start];
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3, o += 4) {
        const std::uint32_t group = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        o[0] = alphabet[group >> 18];
        o[1] = alphabet[(group >> 12) & 63];
        o[2] = alphabet[(group >> 6) & 63];
        o[3] = alphabet[group & 63];
    }
    // One byte left: its low two bits become the top of the second character. 0x4D gives values 19
    // and 16, hence "TQ==" in the standard alphabet.
    if (size - i == 1) {
        const std::uint32_t b0 = in[i];
        o[0] = alphabet[b0 >> 2];
        o[1] = alphabet[(b0 & 3) << 4];
        o[2] = '=';
        o[3] = '=';
    } else if (size - i == 2) {
        const std::uint32_t b0 = in[i], b1 = in[i + 1];
        o[0] = alphabet[b0 >> 2];
        o[1] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        o[2] = alphabet[(b1 & 15) << 2];
        o[3] = '=';
    }
}

// The length of text without its trailing "=" characters.
std::size_t Unpadded(const char* text, std::size_t length)
{
    while (length > 0 && text[length - 1] == '=')
        --length;
    return length;
}

bool IsStandard(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The standard alphabet's value of c; any other byte gives some 6-bit value.
std::uint32_t StandardValue(unsigned char c)
{
    std::uint32_t value;
    // The ranges are tested in ascending byte order, after the two symbols below '0' have been
    // taken out: '0' (48) gives 52, 'A' (65) gives 0 and 'a' (97) gives 26.
    if (c == '/')
        value = 63;
    else if (c == '+')
        value = 62;
    else if (c <= '9')
        value = c + 4u;
    else if (c <= 'Z')
        value = c - 65u;
    else
        value = c - 71u;
    // The mask matters for bytes outside the alphabet: '=' inside the text computes 61 - 65, which
    // wraps around, and is cut to 60. Without it, stray high bits would spill into neighbouring
    // values of the group.
    return value & 63;
}

// Writes the bytes of groups of 6-bit values, most significant bits first.
class GroupWriter
{
public:
    GroupWriter(std::uint8_t* out, std::size_t capacity) : m_out(out), m_capacity(capacity) {}

    void Add(std::uint32_t value)
    {
        // Flush runs as soon as the fourth value is stored and resets the count, so the index
        // stays within 0 to 3.
        m_group[m_count++] = value;
        if (m_count == 4)
            Flush();
    }
    // Writes the partial group: two values give one byte, three give two.
    void Flush()
    {
        // A single leftover value holds just six bits, too few for a byte, and is dropped. The
        // casts cut off the bits that already went into the previous byte.
        if (m_count >= 2)
            Put(static_cast<std::uint8_t>((m_group[0] << 2) | (m_group[1] >> 4)));
        if (m_count >= 3)
            Put(static_cast<std::uint8_t>((m_group[1] << 4) | (m_group[2] >> 2)));
        if (m_count >= 4)
            Put(static_cast<std::uint8_t>((m_group[2] << 6) | m_group[3]));
        m_count = 0;
    }
    std::size_t Written() const { return m_written; }

private:
    void Put(std::uint8_t byte)
    {
        // Bytes past the capacity are discarded without an error, so Written() never exceeds the
        // capacity and a truncated result shows no other sign.
        if (m_written < m_capacity)
            m_out[m_written++] = byte;
    }

    std::uint8_t* m_out;
    std::size_t m_capacity;
    std::size_t m_written = 0;
    std::uint32_t m_group[4] = {};
    int m_count = 0;
};

std::uint32_t Load(const std::uint8_t* p)
{
    // Assembled byte by byte as little-endian, so the buffers need no alignment and the result is
    // the same on any host.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void StoreLittleEndian(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

struct Key
{
    // Reads exactly 16 bytes as four little-endian words; no length is passed, so the caller must
    // supply at least that many.
    explicit Key(const void* bytes)
    {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        for (int i = 0; i < 4; ++i)
            k[i] = Load(p + 4 * i);
    }
    std::uint32_t k[4];
};

constexpr std::uint32_t kDelta = 0x9E3779B9;

// Copies the input into the output (they may overlap) and zeroes the padding.
void CopyPadded(const void* input, std::uint32_t size, void* output, std::uint32_t padded)
{
    // The move has to come before the zeroing: with overlapping buffers, the padding could
    // otherwise overwrite input bytes not yet copied.
    if (input != output)
        std::memmove(output, input, size);
    std::memset(static_cast<std::uint8_t*>(output) + size, 0, padded - size);
}

std::uint32_t Mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::uint32_t p, std::uint32_t e,
                 const Key& key)
{
    // Mixes the neighbouring words y (next) and z (previous) with the round sum. The key word is
    // chosen by position and round: p = 5 and e = 2 give (5 & 3) ^ 2 = 3.
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key.k[(p & 3) ^ e] ^ z));
}

using BlockFunction = void (*)(std::uint32_t& v0, std::uint32_t& v1, const Key& key);

void XteaEncipher(std::uint32_t& v0, std::uint32_t& v1, const Key& key)
{
    std::uint32_t sum = 0;
    for (int i = 0; i < 32; ++i) {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key.k[sum & 3]);
        // The sum advances between the two halves, so they use different sums and key words;
        // XteaDecipher must step it back at the same point.
        sum += kDelta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key.k[(sum >> 11) & 3]);
    }
}

void XteaDecipher(std::uint32_t& v0, std::uint32_t& v1, const Key& key)
{
    // 32 * kDelta modulo 2^32, the value the sum has after the 32 encryption rounds; changing the
    // round count means changing this too.
    std::uint32_t sum = 0xC6EF3720;
    for (int i = 0; i < 32; ++i) {
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key.k[(sum >> 11) & 3]);
        sum -= kDelta;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key.k[sum & 3]);
    }
}

void TeaEncipher(std::uint32_t& v0, std::uint32_t& v1, const Key& key)
{
    std::uint32_t sum = 0;
    for (int i = 0; i < 32; ++i) {
        // Unlike XTEA, the sum advances before both halves, which then share it. TeaDecipher
        // therefore subtracts kDelta after undoing both, v1 first.
        sum += kDelta;
        v0 += ((v1 << 4) + key.k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key.k[1]);
        v1 += ((v0 << 4) + key.k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key.k[3]);
    }
}

void TeaDecipher(std::uint32_t& v0, std::uint32_t& v1, const Key& key)
{
    std::uint32_t sum = 0xC6EF3720;
    for (int i = 0; i < 32; ++i) {
        v1 -= ((v0 << 4) + key.k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key.k[3]);
        v0 -= ((v1 << 4) + key.k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key.k[1]);
        sum -= kDelta;
    }
}

void Blocks(std::uint8_t* data, std::uint32_t size, const Key& key, BlockFunction function)
{
    for (std::uint32_t i = 0; i + 8 <= size; i += 8) {
        // Both words are loaded before the call and stored after it, so the block is transformed
        // in place; nothing is carried from one block to the next.
        std::uint32_t v0 = Load(data + i), v1 = Load(data + i + 4);
        function(v0, v1, key);
        StoreLittleEndian(data + i, v0);
        StoreLittleEndian(data + i + 4, v1);
    }
}

bool Encrypt8(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key,
              BlockFunction function)
{
    // The upper bound keeps rounding up to a multiple of 8 from wrapping around 32 bits.
    if (!input || !output || !key || size == 0 || size > UINT32_MAX - 7)
        return false;
    const std::uint32_t padded = AlignUp8(size);
    // The capacity must hold the padded size, also when encrypting in place: 13 input bytes need
    // room for 16.
    if (padded > capacity)
        return false;
    CopyPadded(input, size, output, padded);
    Blocks(static_cast<std::uint8_t*>(output), padded, Key(key), function);
    return true;
}

bool Decrypt8(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key,
              BlockFunction function)
{
    // Encrypted data is always whole blocks, so a size that is not a multiple of 8 is refused
    // before the output is touched.
    if (!input || !output || !key || size == 0 || size % 8 != 0 || size > capacity)
        return false;
    if (input != output)
        std::memmove(output, input, size);
    Blocks(static_cast<std::uint8_t*>(output), size, Key(key), function);
    return true;
}

} // namespace

bool Base64Encode(const void* bytes, std::size_t size, std::string& output, std::size_t lineLength)
{
    if (!bytes || size == 0)
        return false;
    EncodeGroups(static_cast<const std::uint8_t*>(bytes), size, output, kStandard);
    const std::size_t n = output.size();
    if (lineLength == 0 || n <= lineLength)
        return true;
    // Breaks at every multiple of the line length below the whole length, the
    // text held before this call included.
    std::string broken;
    broken.reserve(n + (n / lineLength) * 2);
    // Ten characters with a line length of 4 become pieces of 4, 4 and 2. A break goes before each
    // piece but the first, so the text never ends in one.
    for (std::size_t start = 0; start < n; start += lineLength) {
        if (start > 0)
            broken += "\r\n";
        broken.append(output, start, lineLength);
    }
    output.swap(broken);
    return true;
}

bool Base64EncodeWithAlphabet(const void* bytes, std::size_t size, std::string& output, const char* alphabet)
{
    // The alphabet must provide 64 characters, since values 0 to 63 index it directly; its length
    // is not checked.
    if (!bytes || size == 0 || !alphabet)
        return false;
    EncodeGroups(static_cast<const std::uint8_t*>(bytes), size, output, alphabet);
    return true;
}

bool Base64EncodeUrl(const void* bytes, std::size_t size, std::string& output)
{
    if (!bytes || size == 0)
        return false;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    output.reserve(output.size() + (size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        // Bits are packed from the low end, and no "=" is added. The single byte 77 splits into 77
        // & 63 = 13 and 77 >> 6 = 1, giving "nb".
        output += kUrl[b0 & 63];
        output += kUrl[((b1 & 15) << 2) | (b0 >> 6)];
        output += kUrl[((b2 & 3) << 4) | (b1 >> 4)];
        output += kUrl[b2 >> 2];
    }
    if (size - i == 1) {
        const std::uint32_t b0 = in[i];
        output += kUrl[b0 & 63];
        output += kUrl[b0 >> 6];
    } else if (size - i == 2) {
        const std::uint32_t b0 = in[i], b1 = in[i + 1];
        output += kUrl[b0 & 63];
        output += kUrl[((b1 & 15) << 2) | (b0 >> 6)];
        output += kUrl[b1 >> 4];
    }
    return true;
}

std::size_t Base64Decode(const char* text, std::size_t length, void* output, std::size_t capacity, bool skipInvalid)
{
    if (!output || !text)
        return 0;
    length = Unpadded(text, length);
    auto* out = static_cast<std::uint8_t*>(output);
    std::size_t i = 0, written = 0;
    // Without skipInvalid, every remaining character counts as a value, line breaks included, so
    // text broken into lines needs skipInvalid to decode correctly.
    if (!skipInvalid) {
        // Whole groups while they fit; the writer below takes the rest.
        static const auto table = [] {
            struct { std::uint8_t value[256]; } t;
            for (int c = 0; c < 256; ++c)
                t.value[c] = static_cast<std::uint8_t>(StandardValue(static_cast<unsigned char>(c)));
            return t;
        }();
        const auto* in = reinterpret_cast<const unsigned char*>(text);
        // Both bounds are checked per group, so three bytes can be stored without further tests.
        // Since i moves in steps of four, the writer afterwards starts on a group boundary and can
        // still fill one or two last bytes of room.
        for (; i + 4 <= length && written + 3 <= capacity; i += 4, written += 3) {
            const std::uint32_t v = std::uint32_t(table.value[in[i]]) << 18 | std::uint32_t(table.value[in[i + 1]]) << 12 |
                                    std::uint32_t(table.value[in[i + 2]]) << 6 | table.value[in[i + 3]];
            out[written] = static_cast<std::uint8_t>(v >> 16);
            out[written + 1] = static_cast<std::uint8_t>(v >> 8);
            out[written + 2] = static_cast<std::uint8_t>(v);
        }
    }
    GroupWriter writer(out + written, capacity - written);
    for (; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // This also passes over "=" that Unpadded left in place because something else, such as a
        // line break, followed it.
        if (skipInvalid && !IsStandard(c))
            continue;
        writer.Add(StandardValue(c));
    }
    writer.Flush();
    return written + writer.Written();
}

std::size_t Base64Decode(const std::string& text, void* output, std::size_t capacity, bool skipInvalid)
{
    return Base64Decode(text.data(), text.size(), output, capacity, skipInvalid);
}

std::size_t Base64DecodedSize(const std::string& text, bool skipInvalid)
{
    // Must count characters as Base64Decode does, so pass the same skipInvalid to both. "TWE="
    // followed by CR LF gives 2 when skipping, but 4 otherwise, as all six characters then count.
    const std::size_t length = Unpadded(text.data(), text.size());
    std::size_t count = length;
    if (skipInvalid) {
        count = 0;
        for (std::size_t i = 0; i < length; ++i)
            count += IsStandard(static_cast<unsigned char>(text[i])) ? 1 : 0;
    }
    const std::size_t rest = count % 4;
    return count / 4 * 3 + (rest == 2 ? 1 : rest == 3 ? 2 : 0);
}

std::size_t Base64DecodeWithAlphabet(const char* text, std::size_t length, void* output, std::size_t capacity,
                                     const char* alphabet)
{
    if (!output || !text || !alphabet)
        return 0;
    // Characters missing from the alphabet keep the entry 0 and so decode like its first
    // character; they are neither skipped nor reported.
    std::uint8_t reverse[128] = {};
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(alphabet[i]);
        if (c < 128)
            reverse[c] = static_cast<std::uint8_t>(i);
    }
    length = Unpadded(text, length);
    GroupWriter writer(static_cast<std::uint8_t*>(output), capacity);
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        writer.Add(c < 128 ? reverse[c] : 0);
    }
    writer.Flush();
    return writer.Written();
}

std::size_t Base64DecodeWithAlphabet(const std::string& text, void* output, std::size_t capacity,
                                     const char* alphabet)
{
    return Base64DecodeWithAlphabet(text.data(), text.size(), output, capacity, alphabet);
}

std::size_t Base64DecodeUrl(const std::string& text, void* output, std::size_t capacity)
{
    if (!output)
        return 0;
    std::uint8_t reverse[128] = {};
    for (int i = 0; i < 64; ++i)
        reverse[static_cast<unsigned char>(kUrl[i])] = static_cast<std::uint8_t>(i);
    const std::size_t length = Unpadded(text.data(), text.size());
    auto* out = static_cast<std::uint8_t*>(output);
    std::size_t written = 0;
    auto put = [&](std::uint32_t byte) {
        if (written < capacity)
            out[written++] = static_cast<std::uint8_t>(byte);
    };
    auto value = [&](std::size_t i) -> std::uint32_t {
        const auto c = static_cast<unsigned char>(text[i]);
        return c < 128 ? reverse[c] : 0;
    };
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        // The inverse of the packing in Base64EncodeUrl: the first character supplies the lowest
        // six bits, and the bytes come out lowest first. "nb" gives 13 | 1 << 6 = 77.
        const std::uint32_t v = value(i) | value(i + 1) << 6 | value(i + 2) << 12 | value(i + 3) << 18;
        put(v & 0xFF);
        put((v >> 8) & 0xFF);
        put(v >> 16);
    }
    const std::size_t rest = length - i;
    // Two characters left carry one byte and three carry two; a single one is ignored.
    if (rest >= 2) {
        std::uint32_t v = value(i) | value(i + 1) << 6;
        if (rest == 3)
            v |= value(i + 2) << 12;
        put(v & 0xFF);
        if (rest == 3)
            put((v >> 8) & 0xFF);
    }
    return written;
}

void ByteToHex(std::uint8_t byte, char& high, char& low)
{
    static const char kDigits[] = "0123456789ABCDEF";
    high = kDigits[byte >> 4];
    low = kDigits[byte & 15];
}

std::uint8_t HexToByte(const char* digits)
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (!digits)
        return 0;
    const int high = nibble(digits[0]);
    // The second digit is read only if the first is valid, so an empty string is not read past its
    // terminator. Invalid digits give 0, the same result as "00".
    const int low = high < 0 ? -1 : nibble(digits[1]);
    return high < 0 || low < 0 ? 0 : static_cast<std::uint8_t>(high << 4 | low);
}

bool XxteaEncrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key)
{
    // The cipher mixes each word with its neighbours and needs at least two words; inputs under 8
    // bytes are refused, even those that padding would bring to 8.
    if (!input || !output || !key || size < 8 || size > UINT32_MAX - 3)
        return false;
    const std::uint32_t padded = AlignUp4(size);
    if (padded > capacity)
        return false;
    CopyPadded(input, size, output, padded);
    auto* v = static_cast<std::uint8_t*>(output);
    const Key k(key);
    const std::uint32_t n = padded / 4;
    // Short buffers get more rounds: 12 bytes are 3 words and take 6 + 52 / 3 = 23, while more
    // than 52 words take 6. z starts as the last word, the neighbour before word 0.
    std::uint32_t rounds = 6 + 52 / n, sum = 0, z = Load(v + 4 * (n - 1)), y;
    do {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        std::uint32_t p = 0;
        for (; p < n - 1; ++p) {
            y = Load(v + 4 * (p + 1));
            // z becomes the word just written, so each word depends on the updated one before it
            // and on the next one, still unchanged in this round.
            z = Load(v + 4 * p) + Mx(sum, y, z, p, e, k);
            StoreLittleEndian(v + 4 * p, z);
        }
        // The last word wraps round to word 0, already updated in this round. p has left the loop
        // as n - 1, which the key choice in Mx relies on.
        y = Load(v);
        z = Load(v + 4 * (n - 1)) + Mx(sum, y, z, p, e, k);
        StoreLittleEndian(v + 4 * (n - 1), z);
    } while (--rounds);
    return true;
}

bool XxteaDecrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key)
{
    if (!input || !output || !key || size == 0 || size % 4 != 0 || size > capacity)
        return false;
    if (input != output)
        std::memmove(output, input, size);
    auto* v = static_cast<std::uint8_t*>(output);
    const Key k(key);
    const std::uint32_t n = size / 4;
    // The sum starts where encryption ended, rounds * kDelta modulo 2^32, and the round count
    // follows from the size; the full encrypted length must therefore be passed, as a shorter one
    // would change both.
    std::uint32_t rounds = 6 + 52 / n, sum = rounds * kDelta, y = Load(v), z;
    do {
        const std::uint32_t e = (sum >> 2) & 3;
        std::uint32_t p = n - 1;
        // Words are undone from last to first, the reverse of encryption: y is the word after,
        // already restored, and z the word before, not yet undone in this round.
        for (; p > 0; --p) {
            z = Load(v + 4 * (p - 1));
            y = Load(v + 4 * p) - Mx(sum, y, z, p, e, k);
            StoreLittleEndian(v + 4 * p, y);
        }
        // Word 0 comes last and pairs with the final word, which this round has already restored,
        // as encryption used that word's value from before the round.
        z = Load(v + 4 * (n - 1));
        y = Load(v) - Mx(sum, y, z, p, e, k);
        StoreLittleEndian(v, y);
        sum -= kDelta;
    } while (--rounds);
    return true;
}

bool XteaEncrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key)
{
    // Padded to whole blocks: 5 bytes become 8, and XteaDecrypt returns all 8 with three trailing
    // zeros.
    return Encrypt8(input, size, output, capacity, key, &XteaEncipher);
}

bool XteaDecrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key)
{
    return Decrypt8(input, size, output, capacity, key, &XteaDecipher);
}

bool TeaEncrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key)
{
    return Encrypt8(input, size, output, capacity, key, &TeaEncipher);
}

bool TeaDecrypt(const void* input, std::uint32_t size, void* output, std::uint32_t capacity, const void* key)
{
    // The block function must be the counterpart of the one in TeaEncrypt; a mismatched cipher or
    // key still returns true, with meaningless bytes, since nothing checks the content.
    return Decrypt8(input, size, output, capacity, key, &TeaDecipher);
}

} // namespace webmoor

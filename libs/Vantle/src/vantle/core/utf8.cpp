#include "vantle/core/utf8.h"

namespace vantle {

namespace {

// Smallest code that each sequence length (in continuation bytes) may carry;
// anything below it is an overlong form.
constexpr std::uint32_t kShortest[6] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

} // namespace

std::uint32_t decodeNextUtf8Char(const char** text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*text);
    unsigned lead = *p;
    if (lead == 0)
        return 0;
    ++p;
    *text = reinterpret_cast<const char*>(p);
    if (lead < 0x80)
        return lead;

    int continuations;
    std::uint32_t code;
    if ((lead & 0xE0) == 0xC0) {
        continuations = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuations = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuations = 3;
        code = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        continuations = 4;
        code = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        continuations = 5;
        code = lead & 0x01;
    } else {
        return kReplacementChar;
    }

    for (int i = 0; i < continuations; ++i) {
        unsigned byte = *p;
        if (byte == 0) {
            *text = reinterpret_cast<const char*>(p);
            return 0;
        }
        if ((byte & 0xC0) != 0x80) {
            *text = reinterpret_cast<const char*>(p);
            return kReplacementChar;
        }
        code = (code << 6) | (byte & 0x3F);
        ++p;
    }
    *text = reinterpret_cast<const char*>(p);

    if (code < kShortest[continuations])
        return kReplacementChar;
    if (continuations == 2 && ((code >= 0xD800 && code < 0xE000) || code == 0xFFFE || code == 0xFFFF))
        return kReplacementChar;
    return code;
}

void encodeUtf8Char(char* buffer, int& index, std::uint32_t code)
{
    int continuations;
    unsigned lead;
    if (code < 0x80) {
        buffer[index++] = char(code);
        return;
    } else if (code < 0x800) {
        continuations = 1;
        lead = 0xC0;
    } else if (code < 0x10000) {
        continuations = 2;
        lead = 0xE0;
    } else if (code < 0x200000) {
        continuations = 3;
        lead = 0xF0;
    } else if (code < 0x4000000) {
        continuations = 4;
        lead = 0xF8;
    } else if (code < 0x80000000u) {
        continuations = 5;
        lead = 0xFC;
    } else {
        return;
    }
    buffer[index++] = char(lead | (code >> (6 * continuations)));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6)
        buffer[index++] = char(0x80 | ((code >> shift) & 0x3F));
}

} // namespace vantle

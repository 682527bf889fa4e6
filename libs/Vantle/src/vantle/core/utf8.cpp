/*
 * Converts between UTF-8 text and character codes, one character a call, with both directions
 * driven by the same table of forms. The decoder picks the form from the lead byte, gathers six
 * bits from each continuation byte and then rejects codes that do not belong in that form; the
 * encoder picks the first form whose limit lies above the code. No state is kept between calls:
 * the caller's text pointer or index carries the position.
 */
#include "vantle/core/utf8.h"

namespace vantle {

namespace {

// The multi-byte forms by their number of continuation bytes (1 to 5): the
// bits that identify the lead byte, and the first code too large for the form.
struct Form
{
    unsigned leadMask;
    unsigned lead;
    std::uint32_t limit;
};
constexpr Form kForms[6] = {
    {0, 0, 0x80},
    {0xE0, 0xC0, 0x800},
    {0xF0, 0xE0, 0x10000},
    {0xF8, 0xF0, 0x200000},
    {0xFC, 0xF8, 0x4000000},
    {0xFE, 0xFC, 0x80000000u},
};
constexpr int kLongestForm = 5;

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

    int continuations = 1;
    while (continuations <= kLongestForm && (lead & kForms[continuations].leadMask) != kForms[continuations].lead)
        ++continuations;
    // A stray continuation byte, 0xFE or 0xFF fits no form; only that one byte is skipped.
    if (continuations > kLongestForm)
        return kReplacementChar;
    std::uint32_t code = lead & ~kForms[continuations].leadMask & 0xFF;

    // For E2 82 AC the lead leaves 0x2, the next byte makes it 0x82 and the last one 0x20AC.
    for (int i = 0; i < continuations; ++i) {
        unsigned byte = *p;
        if (byte == 0) {
            *text = reinterpret_cast<const char*>(p);
            return 0;
        }
        // The unexpected byte is not consumed, so C3 41 reads as U+FFFD and then as the letter A.
        if ((byte & 0xC0) != 0x80) {
            *text = reinterpret_cast<const char*>(p);
            return kReplacementChar;
        }
        code = (code << 6) | (byte & 0x3F);
        ++p;
    }
    *text = reinterpret_cast<const char*>(p);

    // Shorter than the form needs (overlong), a surrogate, or a non-character.
    if (code < kForms[continuations - 1].limit)
        return kReplacementChar;
    // Only the three-byte form needs this test: two bytes reach 0x7FF at most, and longer forms
    // start at 0x10000.
    if (continuations == 2 && ((code >= 0xD800 && code < 0xE000) || code == 0xFFFE || code == 0xFFFF))
        return kReplacementChar;
    return code;
}

void encodeUtf8Char(char* buffer, int& index, std::uint32_t code)
{
    int continuations = 0;
    while (continuations <= kLongestForm && code >= kForms[continuations].limit)
        ++continuations;
    if (continuations > kLongestForm)
        return;
    if (continuations == 0) {
        buffer[index++] = char(code);
        return;
    }
    buffer[index++] = char(kForms[continuations].lead | (code >> (6 * continuations)));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6)
        buffer[index++] = char(0x80 | ((code >> shift) & 0x3F));
}

} // namespace vantle

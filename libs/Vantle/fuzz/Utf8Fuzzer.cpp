// Movie text is outside data: arbitrary bytes (made zero-terminated) through
// the decoder, the character counts, substrings, and the round trip to 16- and
// 32-bit codes and back. The first two bytes choose the substring's ends.
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/utf8.h"
#include "vantle/vantle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        vantle::init(nullptr);
        return true;
    }();
    (void)started;
    if (size < 2)
        return 0;
    int start = int(std::int8_t(data[0]));
    int end = int(std::int8_t(data[1]));
    std::vector<char> text(data + 2, data + size);
    text.push_back('\0');
    int bytes = int(text.size()) - 1;

    const char* p = text.data();
    int decoded = 0;
    while (vantle::decodeNextUtf8Char(&p) != 0)
        ++decoded;
    if (p < text.data() || p > text.data() + bytes)
        std::abort();

    for (int count = -1; count <= bytes + 1; ++count) {
        int chars = vantle::String::utf8CharCount(text.data(), count);
        if (chars < 0 || chars > decoded)
            std::abort();
    }

    vantle::String s(text.data());
    vantle::String part = vantle::String::utf8Substring(s.c_str(), start, end);
    if (part.length() > s.length())
        std::abort();
    s.utf8CharAt(start);

    vantle::array<std::uint16_t> wide;
    s.toWideChars(wide);
    wide.push_back(0);
    vantle::String narrow;
    narrow.encodeUtf8(wide.data());

    std::vector<std::uint32_t> codes;
    p = s.c_str();
    while (std::uint32_t code = vantle::decodeNextUtf8Char(&p))
        codes.push_back(code);
    codes.push_back(0);
    vantle::String again;
    again.encodeUtf8(codes.data());
    // Decoding what was encoded gives the same codes back.
    p = again.c_str();
    for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
        if (vantle::decodeNextUtf8Char(&p) != codes[i])
            std::abort();
    }
    s.toLowerCase();
    s.toUpperCase();
    return 0;
}

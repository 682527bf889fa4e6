// Arbitrary localised texts used as formats with arbitrary typed values: the
// first byte gives the value count (0 to 3), then each value its kind (an
// integer word or a short text), and the rest, cut at its first zero, is the
// text. Whatever the text holds, the result is the text itself or a bounded
// substitution, and a text without "%" is always shown as it is.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/StringTable.h"
#include "support/FuzzBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    gametest::FuzzBytes in(data, size);
    const std::size_t count = in.Byte() % 4;
    // Reserved: the arguments point into the texts.
    std::vector<std::string> texts;
    texts.reserve(count);
    std::vector<StringTable::FormatArgument> arguments;
    std::size_t valueBytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (in.Byte() % 2 == 0) {
            arguments.emplace_back(in.Word());
            valueBytes += 11;
            continue;
        }
        std::string text;
        for (std::size_t n = in.Byte() % 33; n > 0; --n)
            text += static_cast<char>(in.Byte() | 1);
        texts.push_back(text);
        arguments.emplace_back(texts.back().c_str());
        valueBytes += text.size();
    }
    std::string format;
    while (in.More()) {
        const char c = static_cast<char>(in.Byte());
        if (c == 0)
            break;
        format += c;
    }
    const std::string shown = StringTable::FormatLocalised(7, format.c_str(), arguments.data(), arguments.size());
    if (format.find('%') == std::string::npos && shown != format)
        std::abort();
    // Each value takes at most its own length or the widest field.
    if (shown.size() > format.size() + valueBytes + count * 64)
        std::abort();
    return 0;
}

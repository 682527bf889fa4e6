/*
 * Checks the form of a Base64 text before the web library decodes it, so that the output is either
 * the whole result or empty.
 */
#include "menus/Base64Decode.h"

#include "resources/AKLogger.h"
#include "webmoor/Codecs.h"

namespace {

bool InAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool Base64DecodeRefuse(const char* why, std::size_t length, std::vector<std::uint8_t>& out)
{
    out.clear();
    AKLogger::Log(AKLP_MENU, 3, "Base64Decode: %s (text of %lu bytes)", why, length);
    return false;
}

} // namespace

bool Base64Decode(const char* text, std::size_t length, std::vector<std::uint8_t>& out)
{
    if (text == nullptr)
        return Base64DecodeRefuse("no text", 0, out);
    out.clear();
    if (length == 0)
        return true;
    if (length % 4 != 0)
        return Base64DecodeRefuse("a length that is not a multiple of four", length, out);
    std::size_t padding = 0;
    // The length is at least 4 here, so length - 2 is in range. Only two "=" count as padding; a
    // third, as in "A===", fails the alphabet test below.
    if (text[length - 1] == '=')
        padding = text[length - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < length - padding; ++i)
        if (!InAlphabet(text[i]))
            return Base64DecodeRefuse("a character outside the alphabet", length, out);
    // "TWE=" gives 4 / 4 * 3 - 1 = 2 bytes.
    out.resize(length / 4 * 3 - padding);
    const std::size_t written = webmoor::Base64Decode(text, length, out.data(), out.size());
    if (written != out.size())
        return Base64DecodeRefuse("a text the decoder did not take", length, out);
    return true;
}

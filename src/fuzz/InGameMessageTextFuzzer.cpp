// Message lines from arbitrary names, format texts and numbers: the first
// byte picks the message kind, then come two names and a format text (each
// a length byte and its bytes) and three numbers. Every line of every
// message class is written into its 256-byte buffer, terminated; a valid
// UTF-8 name gives valid UTF-8 lines; names never become markup; cut names
// keep whole characters.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "menus/InGameMessageChallengeCompleted.h"
#include "menus/InGameMessageGameEvent.h"
#include "menus/InGameMessageGenericwArg.h"
#include "menus/InGameMessageKill.h"
#include "menus/InGameMessagePlayerGeneric.h"
#include "menus/InGameMessageStringGeneric.h"
#include "menus/InGameMessageXP.h"
#include "resources/StringTable.h"
#include "support/FuzzBytes.h"

namespace {

std::string Field(gametest::FuzzBytes& in)
{
    std::string text;
    for (std::size_t n = in.Byte(); n > 0 && in.More(); --n)
        text += static_cast<char>(in.Byte());
    return text;
}

bool ValidUtf8(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4                ? 4
                                                                           : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0u) != 0x80u)
                return false;
        at += length;
    }
    return true;
}

// Every line of the message: terminated inside its buffer, whole
// characters when the names were whole.
void CheckLines(const InGameMessage& message, bool namesValid)
{
    for (std::int32_t line = -1; line < 4; ++line) {
        char buffer[InGameMessage::kLineBytes + 1];
        buffer[InGameMessage::kLineBytes] = '\x7F';
        message.GetText(buffer, line);
        if (buffer[InGameMessage::kLineBytes] != '\x7F' || std::memchr(buffer, 0, InGameMessage::kLineBytes) == nullptr)
            std::abort();
        if (namesValid && !ValidUtf8(buffer))
            std::abort();
    }
}

// A coloured name holds no markup of the name's own.
void CheckColoured(const std::string& name)
{
    const std::string line = InGameMessage::ColouredName("#FFF", name);
    const std::string open = "<font color='#FFF'>";
    const std::string inner = line.substr(open.size(), line.size() - open.size() - 7);
    if (inner.find_first_of("<>") != std::string::npos)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    gametest::FuzzBytes in(data, size);
    const std::uint8_t kind = in.Byte() % 7;
    const std::string first = Field(in);
    const std::string second = Field(in);
    const std::string format = Field(in);
    const std::int32_t a = in.Word();
    const std::int32_t b = in.Word();
    const std::int32_t c = in.Word();
    const bool valid = ValidUtf8(first) && ValidUtf8(second);

    std::unique_ptr<InGameMessage> message;
    switch (kind) {
    case 0: message = std::make_unique<InGameMessageKill>(first.c_str(), second.c_str(), "#F00", "#0F0", a, b); break;
    case 1: message = std::make_unique<InGameMessagePlayerGeneric>(a, first.c_str(), "#FFF", -1, -1); break;
    case 2: message = std::make_unique<InGameMessageGameEvent>(a, first.c_str(), "#FFF", b); break;
    case 3: message = std::make_unique<InGameMessageXP>(a, b, c, a ^ b, 0, 0); break;
    case 4: message = std::make_unique<InGameMessageChallengeCompleted>(a, b, c, a, b, c, 1, 4, -1); break;
    case 5: message = std::make_unique<InGameMessageStringGeneric>(a, b, 0, -1); break;
    default: message = std::make_unique<InGameMessageGenericwArg>(a, b, 0, -1); break;
    }
    CheckLines(*message, valid);

    // The kept names: at most 15 characters, whole, the same bytes.
    const std::string kept = InGameMessage::CutCharacters(first, InGameMessage::kNameCharacters);
    const std::string shortName = kept.substr(0, InGameMessage::CutBytes(kept, InGameMessage::kShortNameBytes));
    if (first.compare(0, kept.size(), kept) != 0 || shortName.size() > InGameMessage::kShortNameBytes)
        std::abort();
    if (valid && (!ValidUtf8(kept) || !ValidUtf8(shortName)))
        std::abort();
    CheckColoured(first);

    // A format text filled with a coloured name, as the player lines are.
    const std::string name = InGameMessage::ColouredName("#FFF", kept);
    char buffer[InGameMessage::kLineBytes];
    InGameMessage::WriteLine(buffer, StringTable::FormatLocalised(1, format.c_str(), {name.c_str()}));
    if (std::strlen(buffer) >= InGameMessage::kLineBytes)
        std::abort();
    if (valid && ValidUtf8(format) && !ValidUtf8(buffer))
        std::abort();
    return 0;
}

/*
 * Supplies what the message classes share: playing a message's sounds, and turning text ids and
 * typed names into a terminated line. A derived GetText looks its texts up with LocalisedText,
 * wraps names with ColouredName, which escapes them, and ends in WriteLine. Both cutting functions
 * step through CharacterLength, so they agree on where a character ends. Names have to be cut
 * before they are escaped, or a cut could split an entity.
 */
#include "menus/InGameMessage.h"

#include <cstring>

#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "sound/SoundManager.h"
#include "world/World.h"

namespace {

// Continuation bytes have the top bits 10: 0xA9 masked with 0xC0 gives 0x80, while the lead byte
// 0xC3 gives 0xC0.
bool IsContinuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

// The length of the UTF-8 sequence that starts with c; 1 for a byte that
// starts none.
std::size_t SequenceLength(unsigned char c)
{
    if (c >= 0xF0u && c <= 0xF4u)
        return 4;
    if (c >= 0xE0u && c <= 0xEFu)
        return 3;
    // 0xC0 and 0xC1 could start only overlong forms, and bytes from 0xF5 up would pass the end of
    // Unicode, so they all fall through to length 1.
    if (c >= 0xC2u && c <= 0xDFu)
        return 2;
    return 1;
}

// The length of the character at text[at]: its sequence when it is whole,
// else one byte.
std::size_t CharacterLength(const std::string& text, std::size_t at)
{
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    // Tested before the loop below, which would otherwise read past the end of a text that stops
    // in the middle of a sequence.
    if (at + length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[at + i])))
            return 1;
    return length;
}

} // namespace

InGameMessage::InGameMessage(std::int32_t kind, std::int32_t icon, std::int32_t sound, std::int32_t groupSound,
                             std::int32_t music)
    : m_kind(kind), m_icon(icon), m_sound(sound), m_groupSound(groupSound), m_music(music)
{
}

InGameMessage::~InGameMessage() = default;

void InGameMessage::PlaySounds() const
{
    SoundManager* sounds = SoundManager::s_instance;
    if (sounds && m_sound != -1)
        sounds->PlaySoundEx(m_sound, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, -1, -1.0f, -1.0f, nullptr, -1,
                            nullptr);
    if (sounds && m_groupSound != -1)
        sounds->PlayEvent(m_groupSound, nullptr, false);
    // The music goes through the world and not the sound manager, so it is tried even when there
    // is no manager.
    if (m_music != -1)
        if (Gameplay* gameplay = Gameplay::s_instance)
            if (World* world = gameplay->m_world)
                world->PlayEndMusic(m_music);
}

const char* InGameMessage::LocalisedText(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    return id != -1 && strings ? strings->GetString(id) : "";
}

std::size_t InGameMessage::CutBytes(const std::string& text, std::size_t maxBytes)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = CharacterLength(text, at);
        // Stops before a character that would not fit whole. For "aé" (three bytes) and maxBytes
        // 2, "a" moves at to 1, "é" would end at 3, and the result is 1.
        if (at + length > maxBytes)
            break;
        at += length;
    }
    return at;
}

std::string InGameMessage::CutCharacters(const std::string& text, std::size_t characters)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < text.size(); ++n)
        at += CharacterLength(text, at);
    return text.substr(0, at);
}

std::string InGameMessage::EscapeMarkup(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // Going byte by byte is enough for UTF-8: every byte of a multi-byte character is 0x80 or
    // above and so cannot equal one of the three ASCII signs.
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string InGameMessage::ColouredName(const char* colour, const std::string& name)
{
    // The colour goes in unescaped, inside single quotes, so it must be a plain colour text and
    // not something a player typed.
    return std::string("<font color='") + (colour ? colour : "") + "'>" + EscapeMarkup(name) + "</font>";
}

bool InGameMessage::CutsNamesShort()
{
    const StringTable* strings = StringTable::GetInstance();
    if (!strings)
        return false;
    switch (strings->GetLanguage()) {
    case StringTable::LANG_JP:
    case StringTable::LANG_KO:
    case StringTable::LANG_CN:
    case StringTable::LANG_RU: return true;
    default: return false;
    }
}

void InGameMessage::WriteLine(char* buffer, const std::string& text)
{
    // One byte is kept back for the terminator, so at most 255 bytes of text are copied.
    const std::size_t length = CutBytes(text, kLineBytes - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One message of the HUD's three message streams (kill feed, game events,
// rewards banner): what the movie is handed for it (its kind, its icon and
// up to three lines of HTML text) and what it plays when shown. The HUD
// builds it and the message state owns it until it has been shown.
//
// Lines come from string-pack texts used as formats: a text whose
// conversions do not match what the message supplies is shown as it is
// (StringTable::FormatLocalised logs it). Names typed on other devices are
// escaped before they go inside markup and are cut at UTF-8 character
// boundaries only. Main thread only.
class InGameMessage
{
public:
    // A line's buffer, terminator included; longer lines are cut.
    static constexpr std::size_t kLineBytes = 256;
    // A stored name keeps at most this many characters.
    static constexpr std::size_t kNameCharacters = 15;
    // In the languages whose names run wide, a name shown in the kill feed
    // or a game event is cut to this many bytes.
    static constexpr std::size_t kShortNameBytes = 10;

    // The kinds the rewards banner is handed.
    enum Kind : std::int32_t
    {
        KIND_PLAYER = -1,
        KIND_NOTICE = 0,
        KIND_CHALLENGE = 1,
        KIND_KILLSTREAK = 2,
        KIND_KILLSTREAK_REWARD = 3,
        KIND_KILL = 4,
        KIND_GAME_EVENT = 5,
    };

    InGameMessage(std::int32_t kind, std::int32_t icon, std::int32_t sound = -1, std::int32_t groupSound = -1,
                  std::int32_t music = -1);
    virtual ~InGameMessage();
    InGameMessage(const InGameMessage&) = delete;
    InGameMessage& operator=(const InGameMessage&) = delete;

    // Writes line `line` into buffer (kLineBytes bytes, always terminated;
    // empty when the message has no such line).
    virtual void GetText(char* buffer, std::int32_t line) const = 0;
    virtual std::int32_t GetIcon() const { return m_icon; }
    // The message's sound, group sound and end music, each unless -1.
    virtual void PlaySounds() const;

    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetSound() const { return m_sound; }
    std::int32_t GetGroupSound() const { return m_groupSound; }
    std::int32_t GetMusic() const { return m_music; }

    // ---- Text helpers shared by the message classes.
    // The localised text of an id; "" for -1 or without a string table.
    static const char* LocalisedText(std::int32_t id);
    // The longest prefix of text of at most maxBytes bytes that ends on a
    // character boundary (a broken sequence counts byte by byte).
    static std::size_t CutBytes(const std::string& text, std::size_t maxBytes);
    // text cut to at most `characters` UTF-8 characters.
    static std::string CutCharacters(const std::string& text, std::size_t characters);
    // '&', '<' and '>' as the entities the markup reader decodes, so that
    // no name becomes markup.
    static std::string EscapeMarkup(const std::string& text);
    // "<font color='colour'>name</font>" with the name escaped.
    static std::string ColouredName(const char* colour, const std::string& name);
    // Whether the current language cuts names to kShortNameBytes
    // (Japanese, Korean, Chinese, Russian).
    static bool CutsNamesShort();
    // text into the line buffer, cut to its last whole character.
    static void WriteLine(char* buffer, const std::string& text);

protected:
    std::int32_t m_kind;
    std::int32_t m_icon;
    std::int32_t m_sound;
    std::int32_t m_groupSound;
    std::int32_t m_music;
};

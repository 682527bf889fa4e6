#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/AKLogger.h"

// Stand-in for the multiplayer kill-signature tables: the text entries'
// string ids, the sound entries' sound ids and the picture and background
// counts are what tests set. A bad sound index logs an error and gives the
// default entry (no sound). The background, text, picture and sound entries'
// text fields, and each table's default entry, are what tests set too; a bad
// index gives the default entry with an error line.
class KillSignaturesMP
{
public:
    struct SoundDescription
    {
        std::int32_t soundId = -1;
        std::string text;
    };
    struct Entry
    {
        std::string text;
    };
    static inline std::vector<Entry> s_backgrounds;
    static inline std::vector<Entry> s_texts;
    static inline std::vector<Entry> s_pictures;
    static inline std::vector<std::string> s_soundTexts;
    static inline Entry s_defaultBackground;
    static inline Entry s_defaultText;
    static inline Entry s_defaultPicture;
    static inline std::string s_defaultSoundText;

    static const Entry& GetBackground(std::int32_t index) { return EntryOf(s_backgrounds, s_defaultBackground, index); }
    static const Entry& GetText(std::int32_t index) { return EntryOf(s_texts, s_defaultText, index); }
    static const Entry& GetPicture(std::int32_t index) { return EntryOf(s_pictures, s_defaultPicture, index); }

    static inline std::vector<std::int32_t> s_textIds;
    static inline std::vector<std::int32_t> s_soundIds;

    static inline std::int32_t s_pictureCount = 0;
    static inline std::int32_t s_backgroundCount = 0;

    static std::int32_t GetTextCount() { return static_cast<std::int32_t>(s_textIds.size()); }
    static std::int32_t GetSoundCount() { return static_cast<std::int32_t>(s_soundIds.size()); }
    static std::int32_t GetPictureCount() { return s_pictureCount; }
    static std::int32_t GetBackgroundCount() { return s_backgroundCount; }
    // -1 for an index outside the table.
    static std::int32_t GetTextStringId(std::int32_t index)
    {
        return index >= 0 && index < GetTextCount() ? s_textIds[static_cast<std::size_t>(index)] : -1;
    }
    static SoundDescription GetSoundDescription(std::int32_t index)
    {
        if (index < 0 || index >= static_cast<std::int32_t>(s_soundIds.size())) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "KillSignaturesMP::GetSoundDescription: invalid index (%d)\n", index);
            return {-1, s_defaultSoundText};
        }
        const std::size_t at = static_cast<std::size_t>(index);
        return {s_soundIds[at], at < s_soundTexts.size() ? s_soundTexts[at] : std::string()};
    }

private:
    static const Entry& EntryOf(const std::vector<Entry>& table, const Entry& fallback, std::int32_t index)
    {
        if (index < 0 || index >= static_cast<std::int32_t>(table.size())) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "KillSignaturesMP: invalid index (%d)\n", index);
            return fallback;
        }
        return table[static_cast<std::size_t>(index)];
    }
};

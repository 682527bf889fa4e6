#pragma once

#include <cstdint>
#include <vector>

#include "resources/AKLogger.h"

// Stand-in for the multiplayer kill-signature tables: the text entries'
// string ids, the sound entries' sound ids and the picture and background
// counts are what tests set. A bad sound index logs an error and gives the
// default entry (no sound).
class KillSignaturesMP
{
public:
    struct SoundDescription
    {
        std::int32_t soundId = -1;
    };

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
            return {};
        }
        return {s_soundIds[static_cast<std::size_t>(index)]};
    }
};

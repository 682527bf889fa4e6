#pragma once

#include <cstdint>

class MultiplayerMatchSettings;

// The 57-byte wire form of the match settings (messages 1, 14 and 22): the
// match id (s16, -1 none), the match-state sequence (u16), the world field
// (s24; on the wire the multiplayer map index), the room's rank value, the
// time limit (5 bits), score limit (9 bits), maximum player count (4 bits)
// and game mode (4 bits), and the custom-match bit. The bits the
// synchroniser does not read travel unchanged: the last record read or
// written is kept, and the named fields are written over it.
class MatchSettingsRecord
{
public:
    static constexpr std::int32_t kSize = 57;

    // The record of settings, with the map index in the world field.
    static void Write(const MultiplayerMatchSettings& settings, std::uint8_t* out);
    // Takes a record into settings; a map index that names no map leaves
    // the world as it was.
    static void Read(const std::uint8_t* in, MultiplayerMatchSettings& settings);
    // Forgets the kept bits (a new session).
    static void Clear();
    // The match's aim-assistance bit (bit 26 of the rules word, published to
    // the room as "AutoAim") of the last record read or written.
    static bool IsAutoAimOn();

private:
    static std::uint8_t s_kept[kSize];
};

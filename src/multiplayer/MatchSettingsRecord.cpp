/*
 * Packs match settings into a fixed-size record and unpacks them, carrying along the bits that
 * have no field in the settings. Write starts from the kept record, lays the named fields over it
 * and keeps the result; Read keeps the incoming record before taking its fields out. The kept copy
 * is static, so all callers share it, and the aim-assistance query answers from it rather than
 * from a settings object.
 */
#include "multiplayer/MatchSettingsRecord.h"

#include <cstring>

#include "multiplayer/WorldSynchronizer.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"

std::uint8_t MatchSettingsRecord::s_kept[kSize] = {};

namespace {

// The rules word's aim-assistance bit.
constexpr std::int32_t kAutoAimBit = 26;

std::uint32_t Get32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void Put32(std::uint8_t* at, std::uint32_t value)
{
    for (std::int32_t i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t MatchSettingsRecordField(std::uint32_t word, std::int32_t bit, std::int32_t width)
{
    return word >> bit & ((1u << width) - 1);
}

// Replaces the field's own bits only. A value too wide for the field loses its high bits instead
// of spilling into the next one: 40 in the 5-bit time limit is stored as 8.
std::uint32_t WithField(std::uint32_t word, std::int32_t bit, std::int32_t width, std::int32_t value)
{
    const std::uint32_t mask = ((1u << width) - 1) << bit;
    return (word & ~mask) | (static_cast<std::uint32_t>(value) << bit & mask);
}

} // namespace

void MatchSettingsRecord::Write(const MultiplayerMatchSettings& settings, std::uint8_t* out)
{
    std::memcpy(out, s_kept, kSize);
    const auto id = static_cast<std::uint16_t>(settings.leadingValue);
    out[0] = static_cast<std::uint8_t>(id);
    out[1] = static_cast<std::uint8_t>(id >> 8);
    out[2] = static_cast<std::uint8_t>(settings.secondValue);
    out[3] = static_cast<std::uint8_t>(settings.secondValue >> 8);
    // Only the record gets the map index; the settings object keeps its world id.
    const std::int32_t mapIndex = WorldSynchronizer::GetMapIndexFromWorldId(settings.worldId);
    if (mapIndex != settings.worldId)
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "GameSettings::SetWorldId - old world id %i - new world id %i",
                      settings.worldId, mapIndex);
    const auto world = static_cast<std::uint32_t>(mapIndex);
    out[4] = static_cast<std::uint8_t>(world);
    out[5] = static_cast<std::uint8_t>(world >> 8);
    out[6] = static_cast<std::uint8_t>(world >> 16);
    out[7] = static_cast<std::uint8_t>(settings.rank);
    std::uint32_t word = Get32(out + 8);
    // The four fields cover bits 0 to 17 and 22 to 25. Bits 18 to 21 and 26 to 31 stay as the kept
    // record had them, the aim-assistance bit among them.
    word = WithField(word, 0, 5, settings.timeLimit);
    word = WithField(word, 5, 9, settings.scoreLimit);
    word = WithField(word, 14, 4, settings.maxPlayers);
    word = WithField(word, 22, 4, settings.gameMode);
    Put32(out + 8, word);
    out[12] = static_cast<std::uint8_t>((out[12] & 0xFE) | (settings.customGame ? 1 : 0));
    std::memcpy(s_kept, out, kSize);
}

void MatchSettingsRecord::Read(const std::uint8_t* in, MultiplayerMatchSettings& settings)
{
    std::memcpy(s_kept, in, kSize);
    settings.leadingValue = static_cast<std::int16_t>(in[0] | in[1] << 8);
    settings.secondValue = static_cast<std::uint16_t>(in[2] | in[3] << 8);
    // The s24 map index, sign-extended.
    std::int32_t mapIndex = in[4] | in[5] << 8 | in[6] << 16;
    // Bytes FF FF FF read as 0xFFFFFF, and subtracting 0x1000000 gives -1, which skips the world
    // lookup below.
    if (mapIndex & 0x800000)
        mapIndex -= 0x1000000;
    if (mapIndex >= 0) {
        const std::int32_t world = WorldSynchronizer::GetMapWorldId(mapIndex);
        if (world >= 0) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "GameSettings::SetWorldId - old world id %i - new world id %i",
                          settings.worldId, world);
            settings.worldId = world;
        }
    }
    settings.rank = in[7];
    const std::uint32_t word = Get32(in + 8);
    settings.timeLimit = static_cast<std::int32_t>(MatchSettingsRecordField(word, 0, 5));
    settings.scoreLimit = static_cast<std::int32_t>(MatchSettingsRecordField(word, 5, 9));
    settings.maxPlayers = static_cast<std::int32_t>(MatchSettingsRecordField(word, 14, 4));
    settings.gameMode = static_cast<std::int32_t>(MatchSettingsRecordField(word, 22, 4));
    settings.customGame = (in[12] & 1) != 0;
}

void MatchSettingsRecord::Clear() { std::memset(s_kept, 0, kSize); }

// Bit 26 of the little-endian word at offset 8 is bit 2 of byte 11. Write only carries it over, so
// after Clear this stays false until Read takes in a record that has it set.
bool MatchSettingsRecord::IsAutoAimOn() { return MatchSettingsRecordField(Get32(s_kept + 8), kAutoAimBit, 1) != 0; }

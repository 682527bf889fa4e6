/*
 * Keeps the rules of a multiplayer match, checks numeric settings as they are stored, and converts
 * the settings to and from one '|'-separated string. The writer turns the world id into a map
 * index and the reader turns it back, so the string carries the index, not the id. The reader
 * parses and validates into locals first, then passes most values through the same setters used
 * elsewhere, which replace out-of-range numbers rather than failing. Defaults come either from
 * fixed values or from the current game mode's record, so the mode has to be set before the
 * record's defaults are loaded.
 */
#include "settings/MultiplayerMatchSettings.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/AKLogger.h"
#include "services/FrontServices.h"
#include "progression/MultiplayerManager.h"
#include "progression/MultiplayerMaps.h"

namespace {

constexpr int kMultiplayerMatchSettingsCategory = AKLP_MULTIPLAYER;
// Fourteen integers followed by the room name. The reader sizes its integer array as this minus
// one, so a field added to the writer's format must be counted here too.
constexpr std::int32_t kGameParamFields = 15;
constexpr int kPerformanceFlagRule7 = 41;

// One decimal integer ending at a '|': false for anything else or a value
// outside 32 bits.
bool MultiplayerMatchSettingsReadField(const char*& cursor, std::int32_t& out)
{
    const char* start = cursor;
    if (*start == '-')
        ++start;
    // strtol would accept leading blanks or a '+'. Demanding a digit right after the optional
    // minus refuses both, as well as an empty field.
    if (*start < '0' || *start > '9')
        return false;
    // strtol sets errno on overflow but never clears it, so a stale value would make a good field
    // fail.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(cursor, &end, 10);
    // Where long is 64 bits, 3000000000 parses without an error and only the INT32_MAX comparison
    // refuses it; where long is 32 bits, errno catches it.
    if (errno != 0 || *end != '|' || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<std::int32_t>(value);
    // Steps past the '|' so the next call starts on the next field. On failure neither cursor nor
    // out has been changed.
    cursor = end + 1;
    return true;
}

// value when low <= value < limit; otherwise the formatted message (level 3)
// and fallback.
[[gnu::format(printf, 5, 6)]] std::int32_t Checked(std::int32_t value, std::int32_t low, std::int32_t limit,
                                                    std::int32_t fallback, const char* format, ...)
{
    if (value >= low && value < limit)
        return value;
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // The finished text goes through "%s" so that a percent sign in it is not taken for a format.
    // Messages over 255 characters are cut by vsnprintf.
    AKLogger::Log(kMultiplayerMatchSettingsCategory, 3, "%s", line);
    return fallback;
}

// Compares plain characters instead of calling isspace, so the locale has no influence and
// negative char values are harmless.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

void MultiplayerMatchSettings::Reset()
{
    leadingValue = -1;
    secondValue = 0;
    // Set before the setter runs, because SetWorldId logs the old id and would otherwise read
    // whatever was there before.
    worldId = -1;
    SetWorldId(kDefaultWorldId);
    rank = 0;
    timeLimit = 5;
    scoreLimit = 10;
    maxPlayers = 12;
    playerCount = 0;
    gameMode = 0;
    ruleFlag3 = false;
    alwaysOn = true;
    ruleFlag6 = false;
    ruleFlag5 = true;
    ruleFlag7 = false;
    customGame = true;
    roomName[0] = '\0';
}

void MultiplayerMatchSettings::SetWorldId(std::int32_t id)
{
    AKLogger::Log(kMultiplayerMatchSettingsCategory, 1, "GameSettings::SetWorldId - old world id %i - new world id %i",
                  worldId, id);
    worldId = id;
}

void MultiplayerMatchSettings::SetRank(std::int32_t value)
{
    rank = Checked(value, 0, kMaxRankSize, 0,
                   "GameSettings/SetRank - Problem with inRank value : %i. It should be >= 0 and < kMaxRankSize (%i)",
                   value, kMaxRankSize);
}

void MultiplayerMatchSettings::SetTimeLimit(std::int32_t value)
{
    timeLimit = Checked(value, 1, kMaxTimeLimitSize, 1,
                        "GameSettings/SetTimeLimit - Problem with inTimeLimit value : %i. It should be > 0 and < "
                        "kMaxTimeLimitSize (%i)",
                        value, kMaxTimeLimitSize);
}

void MultiplayerMatchSettings::SetScoreLimit(std::int32_t value)
{
    scoreLimit = Checked(value, 1, kMaxScoreLimitSize, 1,
                         "GameSettings/SetScoreLimit - Problem with inScoreLimit value : %i. It should be > 0 and < "
                         "kMaxScoreLimitSize (%i)",
                         value, kMaxScoreLimitSize);
}

void MultiplayerMatchSettings::SetMaxPlayers(std::int32_t value)
{
    maxPlayers = Checked(value, 2, kMaxPlayerSize, 2,
                         "GameSettings/SetMaxPlayer - Problem with inMaxPlayer value : %i. It should be > 1 and < "
                         "kMaxPlayerSize (%i)",
                         value, kMaxPlayerSize);
}

void MultiplayerMatchSettings::SetPlayerCount(std::int32_t value)
{
    playerCount = Checked(value, 0, kMaxPlayerCountSize, 0,
                          "GameSettings/SetPlayerCount - Problem with inPlayerCount value : %i. It should be > 0 and < "
                          "kMaxPlayerCountSize (%i)",
                          value, kMaxPlayerCountSize);
}

// Unlike the numeric setters, an out-of-range mode is ignored silently and the previous one stays.
void MultiplayerMatchSettings::SetGameMode(std::int32_t mode)
{
    if (mode >= 0 && mode < kMaxGameModes)
        gameMode = mode;
}

void MultiplayerMatchSettings::SetRuleFlag7(bool on)
{
    // Cleared first, so the flag ends up true only when it is requested, the services exist and
    // the performance flag is set. A request for true can therefore leave it false.
    ruleFlag7 = false;
    const FrontServices* services = FrontServices::Get();
    if (on && services != nullptr && services->PerformanceFlag(kPerformanceFlagRule7))
        ruleFlag7 = true;
}

void MultiplayerMatchSettings::SetRoomName(const char* name)
{
    // Cuts the name to the array size less one for the terminator; null is stored as an empty
    // name.
    std::snprintf(roomName, sizeof roomName, "%s", name != nullptr ? name : "");
}

std::int32_t MultiplayerMatchSettings::WriteToGameParam(char* buffer, std::size_t capacity) const
{
    // The index is what the reader expects in field 0. A world with no map index cannot be
    // written, and the buffer is then left untouched.
    const std::int32_t mapIndex = MultiplayerMaps::GetIndexFromWorldId(worldId);
    if (mapIndex < 0 || buffer == nullptr || capacity == 0)
        return 0;
    // Rank 0 and no players without a match.
    std::int32_t matchRank = 0;
    std::int32_t players = 0;
    if (const FrontServices* services = FrontServices::Get())
        services->MatchStanding(matchRank, players);
    // Fields 4 and 8 come from the match standing, not from the rank and playerCount members.
    // Field 11 is worked out from the mode rather than from ruleFlag5, and fields 6 and 13 are
    // constantly 1. The order must match the indexes used in ReadFromGameParam.
    const int length =
        std::snprintf(buffer, capacity, "%d|%d|%d|%d|%d|%d|%d|%d|%d|%d|%d|%d|%d|%d|%s", mapIndex, gameMode,
                      scoreLimit, timeLimit, matchRank, ruleFlag3 ? 1 : 0, 1, ruleFlag6 ? 1 : 0, players, maxPlayers,
                      ruleFlag4 ? 1 : 0, gameMode != kFlagFiveOffMode ? 1 : 0, customGame ? 1 : 0, 1, roomName);
    // snprintf returns the full length even when it cut the text, so a length equal to capacity
    // already means the terminator had no room. The buffer is emptied so that no partial string
    // can be used.
    if (length < 0 || static_cast<std::size_t>(length) >= capacity) {
        buffer[0] = '\0';
        AKLogger::Log(kMultiplayerMatchSettingsCategory, 3, "WriteToGameParam : the string does not fit %lu bytes",
                      capacity);
        return 0;
    }
    AKLogger::Log(kMultiplayerMatchSettingsCategory, 1, "WriteToGameParam : %s", buffer);
    // Counts the terminator: "3|1|10|5|0|0|1|0|0|12|0|1|1|1|Room" has 34 characters and gives 35.
    // Zero is left to mean failure.
    return length + 1;
}

// All refusals come before the first member is assigned, so a false result leaves the settings as
// they were.
bool MultiplayerMatchSettings::ReadFromGameParam(const char* text)
{
    if (text == nullptr)
        return false;
    AKLogger::Log(kMultiplayerMatchSettingsCategory, 1, "ReadFromGameParam : %s", text);
    std::int32_t fields[kGameParamFields - 1] = {};
    const char* cursor = text;
    // Each pass consumes one integer and its '|', so after fourteen passes cursor stands at the
    // start of the room name.
    for (std::int32_t& field : fields) {
        if (!MultiplayerMatchSettingsReadField(cursor, field)) {
            AKLogger::Log(kMultiplayerMatchSettingsCategory, 3, "ReadFromGameParam : refused, not %d fields",
                          kGameParamFields);
            return false;
        }
    }
    const std::int32_t world = MultiplayerMaps::GetWorldId(fields[0]);
    if (world < 0) {
        AKLogger::Log(kMultiplayerMatchSettingsCategory, 3, "ReadFromGameParam : refused, no multiplayer map %d",
                      fields[0]);
        return false;
    }
    const std::int32_t mode = fields[1];
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    // The range and null tests must precede the lookup, which needs both a manager and a usable
    // mode.
    if (mode < 0 || mode >= kMaxGameModes || manager == nullptr || manager->GetGameMode(mode) == nullptr) {
        AKLogger::Log(kMultiplayerMatchSettingsCategory, 3, "ReadFromGameParam : refused, no game mode %d", mode);
        return false;
    }
    // The room name: the rest up to the first white space, cut to its room.
    std::size_t nameLength = 0;
    while (cursor[nameLength] != '\0' && !IsSpace(cursor[nameLength]))
        ++nameLength;
    char name[kMaxRoomName + 1] = {};
    // The array is zeroed and one longer than the most that is copied, so the name stays
    // terminated even when cut.
    std::memcpy(name, cursor, nameLength < kMaxRoomName ? nameLength : kMaxRoomName);

    SetWorldId(world);
    ruleFlag3 = fields[5] != 0;
    alwaysOn = fields[6] != 0;
    ruleFlag6 = fields[7] != 0;
    // Out-of-range numbers do not refuse the string here: a maximum of 1 is logged and becomes 2.
    SetMaxPlayers(fields[9]);
    SetPlayerCount(fields[8]);
    SetTimeLimit(fields[3]);
    SetScoreLimit(fields[2]);
    ruleFlag4 = fields[10] != 0;
    ruleFlag5 = fields[11] != 0;
    // The local performance flag still decides, so a 1 in the string may be stored as false.
    SetRuleFlag7(fields[13] != 0);
    SetRoomName(name);
    SetRank(fields[4]);
    SetGameMode(mode);
    customGame = fields[12] != 0;
    return true;
}

// Applies the defaults of the current gameMode. Without a record for it, nothing changes.
void MultiplayerMatchSettings::ResetValuesToDefault()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Structs::MPGameMode* record = manager != nullptr ? manager->GetGameMode(gameMode) : nullptr;
    if (record == nullptr) {
        AKLogger::Log(kMultiplayerMatchSettingsCategory, 3,
                      "MultiplayerMatchSettings::ResetValuesToDefault - no game mode %i", gameMode);
        return;
    }
    // The rules the mode's record defines.
    const std::int32_t rules = record->ruleDefaults.count;
    // The position in the list is the rule number, so the cases must follow the record's order. A
    // shorter list leaves the remaining rules as they are, while entries from 8 on are only
    // logged.
    for (std::int32_t r = 0; r < rules; ++r) {
        const std::int32_t value = record->ruleDefaults.At(r);
        switch (r) {
        case 0:
            SetTimeLimit(value);
            break;
        case 1:
            SetScoreLimit(value);
            break;
        case 2:
            SetMaxPlayers(value);
            break;
        case 3:
            ruleFlag3 = value != 0;
            break;
        case 4:
            ruleFlag4 = value != 0;
            break;
        case 5:
            ruleFlag5 = value != 0;
            break;
        case 6:
            ruleFlag6 = value != 0;
            break;
        case 7:
            SetRuleFlag7(value != 0);
            break;
        default:
            AKLogger::Log(kMultiplayerMatchSettingsCategory, 3,
                          "MultiplayerMatchSettings::ResetValuesToDefault - Unable to find the rule %i for game mode "
                          "%i. Check it in Multiplayer.xls",
                          r, gameMode);
            break;
        }
    }
}

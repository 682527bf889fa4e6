#pragma once

#include <atomic>
#include <cstdint>

// The categories of the game's log lines. 22 and 23 are reserved: they keep
// their switches but have no name.
enum AKLogCategory
{
    AKLP_GENERAL = 0,
    AKLP_AI = 1,
    AKLP_WEAPON = 2,
    AKLP_MENU = 3,
    AKLP_HUD = 4,
    AKLP_SHADER = 5,
    AKLP_PATHFINDING = 6,
    AKLP_IOS = 7,
    AKLP_TRACKING = 8,
    AKLP_MULTIPLAYER = 9,
    AKLP_MULTIPLAYER_COMM = 10,
    AKLP_ONLINE_LOBBY = 11,
    AKLP_ONLINE_PROFILE = 12,
    AKLP_ONLINE_MESSAGE = 13,
    AKLP_ONLINE_SOCKET = 14,
    AKLP_3D = 15,
    AKLP_PERFORMANCEBUDGET = 16,
    AKLP_CHARACTER = 17,
    AKLP_AUTOMAT = 18,
    AKLP_PHYSIC = 19,
    AKLP_ANIMATION = 20,
    AKLP_CHECKPOINT = 21,
    AKLP_LEADERBOARD = 24,
    AKLP_VOICE_CHAT = 25,
    ROOM_CONTROLLER = 26,
    AKLP_DEDICATEDSERVERSTAT = 27,
};

// The game's categorised logger. A line is printed through the framework
// console only when its category is on and its level is not below the
// minimum level; both are tested before anything is formatted. No prefix is
// added; a line whose text does not end with a line feed gets one, so every
// line stands on its own (an empty text prints nothing). Formatted lines are
// cut to 1022 characters before the line feed. Until the filters are loaded
// every category is off and the level is 0, so nothing is printed.
//
// Levels: 0 to 3, 3 for errors. A category outside 0 to 27 prints nothing.
// The switches and the level are written on the main thread and read by every
// logging thread.
class AKLogger
{
public:
    static constexpr int kCategoryCount = 28;

    static void Log(int category, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Level 0.
    static void LogCategory(int category, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Category 0 ("AKLP_GENERAL"), level 0.
    static void LogGeneral(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The text as it is, without formatting (a line feed added as above).
    static void LogText(const char* text, int level, int category);

    // Whether a line of this category and level would be printed.
    static bool IsLogged(int category, int level);

    // The index of a category name (exact comparison), -1 when none has it.
    static int GetCategoryIndex(const char* name);
    // The name of a category; "" for the reserved ones and outside 0 to 27.
    static const char* GetCategoryName(int category);

    static bool IsCategoryEnabled(int category);
    // Switches a category and saves the filters (through s_saveFilters).
    static void SetCategoryEnabled(int category, bool on);

    // The filter file "LogFilters.dat" in the framework's home folder, 36 bytes
    // little-endian: the version (7), one switch byte per category in index
    // order, the minimum level (signed 32-bit).
    static const char* const fileName;
    static constexpr std::uint32_t kFilterVersion = 7;
    static constexpr std::int32_t kFilterFileSize = 4 + kCategoryCount + 4;

    // Reads the filter file once at start-up and writes it back. Without a
    // file, categories 0, 3 and 9 are on; a file of another version (or a
    // cut one) keeps the level and switches 4 to 27 off. Categories 0, 1, 2,
    // 3 and 9 are always switched on after a file was read. From then on
    // every switch change is saved.
    static void LoadFilters();
    // The filters from the bytes of a filter file (null: there is none).
    static void ApplyFilters(const void* data, std::int32_t size);
    // Replaces the filter file with the current state (whole-file save);
    // on failure the state stays in memory and one line is logged.
    static void SaveFilters();

    // The minimum level a line needs to be printed.
    static std::atomic<std::int32_t> s_akLogLevel;
    // Writes the filters out; called after every change of a switch. The
    // filter file's writer sets it; null saves nothing.
    static void (*s_saveFilters)();

private:
    static std::atomic<std::uint8_t> s_categorySwitches[kCategoryCount];
};

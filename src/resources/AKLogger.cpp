/*
 * Filters log lines by category and level, prints those that pass, and keeps the filter settings
 * in a file. The logging calls share one test on atomic switches and a minimum level, so any
 * thread may log while the settings change. LoadFilters applies the stored or default settings and
 * then installs the save hook, through which later switch changes reach the file.
 */
#include "resources/AKLogger.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "brum/Console.h"
#include "brum/FileStream.h"
#include "brum/Formatter.h"
#include "brum/Fs.h"
#include "brum/ReplaceFile.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"

std::atomic<std::int32_t> AKLogger::s_akLogLevel{0};
void (*AKLogger::s_saveFilters)() = nullptr;
const char* const AKLogger::fileName = "LogFilters.dat";
std::atomic<std::uint8_t> AKLogger::s_categorySwitches[AKLogger::kCategoryCount] = {};

namespace {

// Indexed by category number, so the two nulls must stay: they hold places 22 and 23 and keep
// "AKLP_LEADERBOARD" at 24. Code that reads the table has to allow for null.
const char* const kCategoryNames[AKLogger::kCategoryCount] = {
    "AKLP_GENERAL",
    "AKLP_AI",
    "AKLP_WEAPON",
    "AKLP_MENU",
    "AKLP_HUD",
    "AKLP_SHADER",
    "AKLP_PATHFINDING",
    "AKLP_IOS",
    "AKLP_TRACKING",
    "AKLP_MULTIPLAYER",
    "AKLP_MULTIPLAYER_COMM",
    "AKLP_ONLINE_LOBBY",
    "AKLP_ONLINE_PROFILE",
    "AKLP_ONLINE_MESSAGE",
    "AKLP_ONLINE_SOCKET",
    "AKLP_3D",
    "AKLP_PERFORMANCEBUDGET",
    "AKLP_CHARACTER",
    "AKLP_AUTOMAT",
    "AKLP_PHYSIC",
    "AKLP_ANIMATION",
    "AKLP_CHECKPOINT",
    nullptr,
    nullptr,
    "AKLP_LEADERBOARD",
    "AKLP_VOICE_CHAT",
    "ROOM_CONTROLLER",
    "AKLP_DEDICATEDSERVERSTAT",
};

bool InRange(int category)
{
    return category >= 0 && category < AKLogger::kCategoryCount;
}

// The filter file's path in the home folder; false when there is no home
// folder or the path does not fit.
bool FilterFilePath(char* out, std::uint32_t size)
{
    const char* home = brum::fs::GetLocationPath(brum::ios::LOC_HOME);
    return home && *home && brum::fs::JoinPaths(out, size, 2, home, AKLogger::fileName);
}

// The console's line limit: 1022 characters of text and the line feed.
constexpr std::uint32_t kLineBufferSize = 1024;

// Prints one formatted line, ending it with a line feed when the text has
// none, so that the next line starts on a line of its own. An empty text
// prints nothing.
void PrintLine(const char* format, va_list arguments)
{
    char buffer[kLineBufferSize];
    // The limit leaves two bytes free: a full text of 1022 characters gets its line feed at index
    // 1022 and the terminator at 1023.
    const int length = brum::VsnprintfTruncate(buffer, kLineBufferSize, kLineBufferSize - 2, format, arguments);
    // Also guards the buffer[length - 1] below, which needs at least one character.
    if (length <= 0)
        return;
    if (buffer[length - 1] != '\n') {
        buffer[length] = '\n';
        buffer[length + 1] = 0;
    }
    brum::PrintMarkup(buffer);
}

} // namespace

bool AKLogger::IsLogged(int category, int level)
{
    // The range test must come before the array access. Relaxed loads are enough because each
    // value stands alone; another thread may just see a change slightly late.
    return level >= s_akLogLevel.load(std::memory_order_relaxed) && InRange(category) &&
           s_categorySwitches[category].load(std::memory_order_relaxed) != 0;
}

void AKLogger::Log(int category, int level, const char* format, ...)
{
    if (!format || !IsLogged(category, level))
        return;
    va_list arguments;
    va_start(arguments, format);
    PrintLine(format, arguments);
    va_end(arguments);
}

void AKLogger::LogCategory(int category, const char* format, ...)
{
    // Level 0 means these lines disappear as soon as the minimum level is raised to 1, even with
    // the category on.
    if (!format || !IsLogged(category, 0))
        return;
    va_list arguments;
    va_start(arguments, format);
    PrintLine(format, arguments);
    va_end(arguments);
}

void AKLogger::LogGeneral(const char* format, ...)
{
    if (!format || !IsLogged(AKLP_GENERAL, 0))
        return;
    va_list arguments;
    va_start(arguments, format);
    PrintLine(format, arguments);
    va_end(arguments);
}

void AKLogger::LogText(const char* text, int level, int category)
{
    if (!text || !*text || !IsLogged(category, level))
        return;
    const std::size_t length = std::strlen(text);
    // Text that already ends its line is printed without a copy. Neither path here has the
    // 1022-character limit of formatted lines.
    if (text[length - 1] == '\n') {
        brum::PrintMarkup(text);
        return;
    }
    std::string line;
    line.reserve(length + 1);
    line.append(text, length).push_back('\n');
    brum::PrintMarkup(line.c_str());
}

int AKLogger::GetCategoryIndex(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kCategoryCount; ++i) {
        // Reserved entries are null and must be skipped before strcmp.
        if (kCategoryNames[i] && std::strcmp(kCategoryNames[i], name) == 0)
            return i;
    }
    return -1;
}

const char* AKLogger::GetCategoryName(int category)
{
    if (!InRange(category) || !kCategoryNames[category])
        return "";
    return kCategoryNames[category];
}

bool AKLogger::IsCategoryEnabled(int category)
{
    return InRange(category) && s_categorySwitches[category].load(std::memory_order_relaxed) != 0;
}

void AKLogger::SetCategoryEnabled(int category, bool on)
{
    if (!InRange(category))
        return;
    // The switch is stored before the hook runs, so the saved file already contains the change.
    s_categorySwitches[category].store(on ? 1 : 0, std::memory_order_relaxed);
    if (s_saveFilters)
        s_saveFilters();
}

void AKLogger::SaveFilters()
{
    char path[brum::Fs::kPathBufferSize];
    if (!FilterFilePath(path, sizeof path))
        return;
    // The whole file is built in memory first: version in bytes 0 to 3, switches in 4 to 31, level
    // in 32 to 35. ApplyFilters reads in the same order, so a change of layout must be made in
    // both, with a new kFilterVersion.
    std::uint8_t bytes[kFilterFileSize] = {};
    BufferStream buffer(BufferStream::kWrite, sizeof bytes, bytes);
    DataStream out(&buffer, 0);
    out.WriteInt(static_cast<std::int32_t>(kFilterVersion));
    for (int i = 0; i < kCategoryCount; ++i)
        out.WriteU8(s_categorySwitches[i].load(std::memory_order_relaxed));
    out.WriteInt(s_akLogLevel.load(std::memory_order_relaxed));
    brum::ReplaceFileAtomically(path, bytes, sizeof bytes);
}

void AKLogger::ApplyFilters(const void* data, std::int32_t size)
{
    if (!data) {
        // Without data the result is fixed, whatever the switches were before; the minimum level
        // is left as it is.
        for (int i = 0; i < kCategoryCount; ++i)
            s_categorySwitches[i].store(0, std::memory_order_relaxed);
        for (int category : {AKLP_GENERAL, AKLP_MENU, AKLP_MULTIPLAYER})
            s_categorySwitches[category].store(1, std::memory_order_relaxed);
        return;
    }
    // BufferStream takes a non-const pointer, hence the cast; the stream is opened for reading. A
    // negative size is raised to 0.
    BufferStream buffer(BufferStream::kRead, std::max(size, 0), const_cast<void*>(data));
    DataStream in(&buffer, 0);
    // A cut file of the current version is as good as an outdated one.
    if (size >= kFilterFileSize && static_cast<std::uint32_t>(in.ReadInt()) == kFilterVersion) {
        // Reading continues right after the version, so the loop must take all 28 bytes for the
        // level to be read from the right place. Any nonzero byte counts as on.
        for (int i = 0; i < kCategoryCount; ++i)
            s_categorySwitches[i].store(in.ReadU8() != 0 ? 1 : 0, std::memory_order_relaxed);
        s_akLogLevel.store(in.ReadInt(), std::memory_order_relaxed);
    } else {
        // Switches 0 to 3 need no clearing, since the loop below turns them on anyway; 9 is
        // cleared here and turned on again there.
        for (int i = AKLP_HUD; i < kCategoryCount; ++i)
            s_categorySwitches[i].store(0, std::memory_order_relaxed);
    }
    // Runs for current and outdated files alike, so a stored 0 for one of these five does not last
    // past loading.
    for (int category : {AKLP_GENERAL, AKLP_AI, AKLP_WEAPON, AKLP_MENU, AKLP_MULTIPLAYER})
        s_categorySwitches[category].store(1, std::memory_order_relaxed);
}

void AKLogger::LoadFilters()
{
    // With the hook empty, a SetCategoryEnabled call during loading cannot overwrite the file
    // before it has been read.
    s_saveFilters = nullptr;
    char path[brum::Fs::kPathBufferSize];
    std::uint8_t bytes[kFilterFileSize] = {};
    // Stays -1 when there is no path or the file does not open, which selects the defaults. An
    // empty file gives 0 instead and is handled as an outdated one.
    std::int32_t size = -1;
    if (FilterFilePath(path, sizeof path)) {
        brum::FileStream file(path, brum::ios::READ);
        if (file.IsOpen())
            size = file.Read(bytes, sizeof bytes);
    }
    ApplyFilters(size >= 0 ? bytes : nullptr, size);
    s_saveFilters = &AKLogger::SaveFilters;
    // Writing back at once creates a missing file and brings an outdated one to the current
    // version.
    SaveFilters();
}

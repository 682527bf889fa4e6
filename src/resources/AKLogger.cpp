#include "resources/AKLogger.h"

#include <cstdarg>
#include <cstring>

#include "brum/Console.h"

std::atomic<std::int32_t> AKLogger::s_akLogLevel{0};
void (*AKLogger::s_saveFilters)() = nullptr;
std::atomic<std::uint8_t> AKLogger::s_categorySwitches[AKLogger::kCategoryCount] = {};

namespace {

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

} // namespace

bool AKLogger::IsLogged(int category, int level)
{
    return level >= s_akLogLevel.load(std::memory_order_relaxed) && InRange(category) &&
           s_categorySwitches[category].load(std::memory_order_relaxed) != 0;
}

void AKLogger::Log(int category, int level, const char* format, ...)
{
    if (!format || !IsLogged(category, level))
        return;
    va_list arguments;
    va_start(arguments, format);
    brum::VPrint(format, arguments);
    va_end(arguments);
}

void AKLogger::LogCategory(int category, const char* format, ...)
{
    if (!format || !IsLogged(category, 0))
        return;
    va_list arguments;
    va_start(arguments, format);
    brum::VPrint(format, arguments);
    va_end(arguments);
}

void AKLogger::LogGeneral(const char* format, ...)
{
    if (!format || !IsLogged(AKLP_GENERAL, 0))
        return;
    va_list arguments;
    va_start(arguments, format);
    brum::VPrint(format, arguments);
    va_end(arguments);
}

void AKLogger::LogText(const char* text, int level, int category)
{
    if (!text || !IsLogged(category, level))
        return;
    brum::PrintMarkup(text);
}

int AKLogger::GetCategoryIndex(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kCategoryCount; ++i) {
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
    s_categorySwitches[category].store(on ? 1 : 0, std::memory_order_relaxed);
    if (s_saveFilters)
        s_saveFilters();
}

#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/LanguageChoice.h"
#include "online/PlatformServices.h"

#include "profile/RanksMP.h"
#include "progression/MultiplayerManager.h"
#include "shell/Application.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <cstring>

// What the menus ask about the game build and the device they run on, and
// the language chosen from the component movies.

namespace {

// The limits of names and parties that the menus enforce.
constexpr std::int32_t kMaxPlayersPerParty = 6;
constexpr std::int32_t kMaxUserNameLength = 15;
constexpr std::int32_t kMinUserNameLength = 3;
// The game-pad state that means connected (for the Moga pad, its basic mode).
constexpr std::int32_t kPadConnected = 1;

// The language codes the menus send, in the order they are compared, with
// the string table's index of each.
struct LanguageCode
{
    const char* code;
    std::int32_t language;
};
constexpr LanguageCode kLanguageCodes[] = {
    {"en", 0}, {"fr", 1}, {"de", 2}, {"es", 4}, {"it", 3}, {"ja", 5}, {"ko", 6}, {"zh", 7}, {"br", 8}, {"ru", 9},
};

// The index of the code's first two characters; -1 when none matches.
std::int32_t LanguageOfCode(const char* code)
{
    if (code == nullptr)
        return -1;
    for (const LanguageCode& known : kLanguageCodes)
        if (std::strncmp(code, known.code, 2) == 0)
            return known.language;
    return -1;
}

std::int32_t RankCount()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr && manager->m_ranks != nullptr ? manager->m_ranks->GetRankCount() : 0;
}

} // namespace

void askForGameSettings(const vantle::ASNativeEventState& state)
{
    const Application* app = Application::s_instance;
    const std::int32_t moga = app != nullptr ? app->m_mogaState : 0;
    EventAnswer answer(state);
    answer.SetNumber("maxPlayersPerParty", kMaxPlayersPerParty);
    answer.SetNumber("maxUserNameLength", kMaxUserNameLength);
    answer.SetNumber("minUserNameLength", kMinUserNameLength);
    answer.SetNumber("maxRank", RankCount());
    answer.SetBool("isGyroEnabled", Application::IsGyroscopeSupported());
    answer.SetBool("isKindle", app != nullptr && app->m_kindleDevice);
    answer.SetBool("isAmazon", app != nullptr && app->m_amazonDevice);
    answer.SetBool("isSKT", false);
    answer.SetBool("ActiveCheats", true);
    answer.SetBool("isHTCDevice", false);
    answer.SetBool("isXperiaDevice", app != nullptr && app->m_xperiaDevice == kPadConnected);
    answer.SetBool("isMogaConnected", moga == kPadConnected);
    answer.SetNumber("isMogaProConnected", moga);
    answer.SetBool("isGameCircleActive", IsGameCircleActive());
    answer.Succeed("GAME_SETTINGS_READY");
}

void onAskForDeviceType(const vantle::ASNativeEventState& state)
{
    // The family of devices the menus' movies branch on, not the name of
    // the platform the game runs on.
    vantle::ASValue family;
    family.setString(vantle::String("ANDROID"));
    EventAnswer answer(state);
    answer.SetData(family);
    answer.Succeed("DEVICE_TYPE_READY");
}

void onLanguageSelected(const vantle::ASNativeEventState& state)
{
    // A code no language has keeps the language, and the texts are
    // refreshed all the same.
    ChooseLanguage(LanguageOfCode(EventRequest::Field(state, "id").toCStr()));
    // The settings page's controls rows in the language chosen, its mark
    // on it.
    PushKeyNames();
}

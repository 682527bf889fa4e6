#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "profile/PlayerProfileBase.h"
#include "progression/KillSignaturesMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "world/World.h"

#include <cstdint>

// The player's own kill signature (the choice shown and saved) and the
// death message shown after being killed.

namespace {

PlayerProfileBase* CurrentProfile()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetProfile() : nullptr;
}

// One part of a saved choice: a value from the movie, taken only when it
// indexes its table (a negative value leaves the part as it is; any other
// value outside the table is refused, as a byte would wrap it).
template <typename Setter>
void StorePart(MultiplayerGameSettings& choice, const char* part, std::int32_t value, std::int32_t count,
               Setter set)
{
    if (value < 0)
        return;
    if (value >= count) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/saveSignature: refused %s %d of %d", part, value, count);
        return;
    }
    (choice.*set)(value);
}

} // namespace

void askForUserSignature(const vantle::ASNativeEventState& state)
{
    PlayerProfileBase* profile = CurrentProfile();
    MultiplayerGameSettings* choice = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    if (choice == nullptr) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/askForUserSignature: no profile");
        return;
    }
    choice->Validate(profile);
    EventAnswer answer(state);
    answer.SetNumber("sound", choice->GetKillSignatureSound());
    answer.SetNumber("avatar", choice->GetKillSignaturePicture());
    answer.SetNumber("background", choice->GetKillSignatureBackground());
    answer.SetNumber("signature", choice->GetKillSignatureText());
    answer.Succeed("USER_SIGNATURE_READY");
}

void saveSignature(const vantle::ASNativeEventState& state)
{
    const std::int32_t avatar = EventRequest::Int(state, "avatar");
    const std::int32_t message = EventRequest::Int(state, "message");
    const std::int32_t background = EventRequest::Int(state, "background");
    const std::int32_t sound = EventRequest::Int(state, "sound");
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    MultiplayerGameSettings* choice = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    if (choice == nullptr) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/saveSignature: no profile");
        return;
    }
    const KillSignaturesMP& tables = MultiplayerManager::GetKillSignatures();
    StorePart(*choice, "picture", avatar, tables.GetPictureCount(), &MultiplayerGameSettings::SetKillSignaturePicture);
    StorePart(*choice, "text", message, tables.GetTextCount(), &MultiplayerGameSettings::SetKillSignatureText);
    StorePart(*choice, "background", background, tables.GetBackgroundCount(),
              &MultiplayerGameSettings::SetKillSignatureBackground);
    StorePart(*choice, "sound", sound, tables.GetSoundCount(), &MultiplayerGameSettings::SetKillSignatureSound);
    choice->Validate(profile);
    settings->Save(false);
    // Online, the choice travels with the current preset: it is marked for
    // the next save of the presets.
    MarkPresetChanged(choice->GetCurrentPreset());
}

void askForDeathMessage(const vantle::ASNativeEventState& state)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const World* world = gameplay != nullptr ? gameplay->m_world : nullptr;
    const std::int32_t id = world != nullptr ? world->GetDeathMessageId() : -1;
    EventAnswer answer(state);
    answer.SetData(menuanswer::Text(id >= 0 ? menuanswer::Localised(id) : ""));
    answer.Succeed("DEATH_MESSAGE_READY");
}

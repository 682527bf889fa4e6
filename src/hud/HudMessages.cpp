#include "hud/Hud.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/HudInputSupport.h"
#include "hud/HudRandomIconsSWF.h"
#include "level/CustomSceneManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "random/GameRandom.h"
#include "records/ObjectivePure.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/LocalStoreMP.h"
#include "progression/LotteryMP.h"
#include "menus/MenuDialog.h"
#include "menus/InGameMessageChallengeCompleted.h"
#include "menus/InGameMessageGameEvent.h"
#include "menus/InGameMessageKill.h"
#include "menus/InGameMessagePlayerGeneric.h"
#include "menus/InGameMessageStringGeneric.h"
#include "menus/InGameMessageXP.h"
#include "menus/MenuHUD.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuMultiMessage.h"
#include "menus/MenuTrophy.h"
#include "menus/MenuBase.h"
#include "progression/Experience.h"
#include "progression/GrenadeMP.h"
#include "progression/MultiplayerManager.h"
#include "profile/PerkMP.h"
#include "profile/WeaponMP.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/core/quaternion.h"
#include "zanith/scene/ICameraSceneNode.h"

namespace {

// The HUD's own lines go to category 9; the message builders' to 23.
constexpr int kHudLogCategory = AKLP_MULTIPLAYER;
constexpr int kMessageLogCategory = 23;

// The three channels of the message state.
constexpr std::int32_t kKillChannel = 0;
constexpr std::int32_t kEventChannel = 1;
constexpr std::int32_t kGeneralChannel = 2;
// The colour text of a message without a player.
constexpr std::int32_t kNoPlayerColour = 132270;
// The last damage kinds (weapon, grenade, killstreak, perk) and the weapon
// id whose kills show the fixed icon.
constexpr std::int32_t kDamageByWeapon = 0;
constexpr std::int32_t kDamageByGrenade = 1;
constexpr std::int32_t kDamageByKillstreak = 2;
constexpr std::int32_t kDamageByPerk = 3;
constexpr std::int32_t kFixedIconWeapon = 4;
constexpr std::int32_t kFixedWeaponIcon = 30;
// A killstreak names at most this many object types that deal its damage.
constexpr std::size_t kMaxKillstreakTypes = 2;
// The lottery record whose store item a spin costs; the count shown when the
// lottery's counters say less than none.
constexpr std::int32_t kHudMessagesSpinLottery = 3;
constexpr std::int64_t kNoLotteryCount = 90;
constexpr float kHudMessagesPi = 3.14159265358979f;

// The message state takes the message; without one (single player) the
// message is dropped here, so a stray call neither leaks nor reaches a null
// state.
void Post(MenuMultiMessage* state, std::unique_ptr<InGameMessage> message, std::int32_t channel,
          bool atFront = false)
{
    if (state)
        state->AddMessage(std::move(message), channel, atFront);
}

// Challenge messages: their title and amount format, icon and music; the
// experience amount's format; the killstreak messages' formats and music.
constexpr std::int32_t kChallengeTitle = 131834;
constexpr std::int32_t kXpFormat = 131818;
constexpr std::int32_t kChallengeIcon = 4;
constexpr std::int32_t kChallengeMusic = 8625;
constexpr std::int32_t kKillstreakRewardFormat = 131813;
constexpr std::int32_t kKillstreakRewardMusic = 8622;
constexpr std::int32_t kKillstreakEarnedMusic = 8626;
constexpr std::int32_t kShownAtOnceAction = 9;
constexpr std::int32_t kRankUpAction = 8;

WorldSynchronizer* HudMessagesSynchronizer() { return Gameplay::CurrentSynchronizer(); }

const char* HudMessagesPlayerName(const GameObject* player)
{
    WorldSynchronizer* sync = HudMessagesSynchronizer();
    return sync && player ? sync->GetPlayerName(player) : nullptr;
}

std::int32_t PlayerTeam(const GameObject* player)
{
    WorldSynchronizer* sync = HudMessagesSynchronizer();
    return sync && player ? sync->GetPlayerTeam(player) : -1;
}

// The icon kind of the campaign objective's marker.
constexpr std::int32_t kObjectiveMarkerKind = 0;
// The colour text of a team's names in the messages (HTML colours; a
// player of no known team shows white).
const char* TeamColour(std::int32_t team)
{
    static const char* const kColours[] = {"#4FA3FF", "#FF5A4F"};
    return team >= 0 && team < 2 ? kColours[team] : "#FFFFFF";
}

const char* HudMessagesLocalisedText(std::int32_t stringId)
{
    StringTable* strings = StringTable::GetInstance();
    return strings ? strings->GetString(stringId) : "";
}

// The icon of what killed the victim, by its last damage kind and id.
std::int32_t KillIcon(const Character& killer, const Character& victim)
{
    const std::int32_t id = victim.lastDamageType;
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    switch (victim.lastDamageKind) {
    case kDamageByWeapon: {
        if (id == kFixedIconWeapon)
            return kFixedWeaponIcon;
        // The weapon's multiplayer id finds its record.
        const Weapon* weapon = killer.GetCurrentWeapon();
        const WeaponMP* weapons = manager != nullptr ? manager->m_weapons : nullptr;
        if (weapon == nullptr || weapons == nullptr)
            return -1;
        const std::int32_t index = weapons->GetWeaponIndex(weapon->GetWeaponDescriptor().weaponId);
        const Structs::MPWeapon* record = index >= 0 ? weapons->GetWeapon(index) : nullptr;
        return record != nullptr ? record->killFeedIcon : -1;
    }
    case kDamageByGrenade: {
        const Structs::MPGrenade* grenade =
            manager != nullptr && manager->m_grenades != nullptr ? manager->m_grenades->GetGrenade(id) : nullptr;
        return grenade != nullptr ? grenade->killFeedIcon : -1;
    }
    case kDamageByKillstreak: {
        const Structs::MPKillStreak* streak = MultiplayerManager::GetKillStreaks().GetKillStreak(id);
        return streak ? streak->iconNumber : -1;
    }
    case kDamageByPerk: {
        const Structs::MPPerk* perk = MultiplayerManager::GetPerks().GetPerk(id);
        return perk ? perk->iconNumber : -1;
    }
    default: return -1;
    }
}

// Radians to degrees brought into [0, 360]; a value that is not finite
// counts as 0.
float ToCompassDegrees(float radians)
{
    float degrees = radians * 180.0f / kHudMessagesPi;
    if (!std::isfinite(degrees))
        return 0.0f;
    while (degrees < 0.0f)
        degrees += 360.0f;
    while (degrees > 360.0f)
        degrees -= 360.0f;
    return degrees;
}

zanith::scene::ICameraSceneNode* DestinationCamera(const Character* player)
{
    const World* world = player ? player->m_world : nullptr;
    const CustomSceneManager* scene = world ? world->m_sceneManager : nullptr;
    return scene ? scene->GetDestinationCamera().get() : nullptr;
}

// The pitch of a direction: atan2 of its height over its horizontal length.
float Pitch(const zanith::core::vector3df& d) { return std::atan2(d.Y, std::sqrt(d.X * d.X + d.Z * d.Z)); }

// The first living object of one of the killstreak's object types in the
// world's object list; null when none.
GameObject* KillstreakSource(World* world, const Structs::MPKillStreak& streak)
{
    std::size_t types = streak.metatypes.data != nullptr && streak.metatypes.count > 0
                            ? static_cast<std::size_t>(streak.metatypes.count)
                            : 0;
    if (types > kMaxKillstreakTypes) {
        // The counts go in as decimal texts: the text's conversions are %s.
        const std::string provided = std::to_string(types);
        const std::string maximum = std::to_string(kMaxKillstreakTypes);
        AKLogger::Log(kHudLogCategory, 2, "RefreshDamageDirection, too many metatypes (%s provided, but the max is %s)",
                      provided.c_str(), maximum.c_str());
        types = kMaxKillstreakTypes;
    }
    for (GameObject* object = world && world->m_objectManager ? world->m_objectManager->GetHead() : nullptr; object;
         object = object->m_next) {
        for (std::size_t t = 0; t < types; ++t)
            if (object->m_metatype == streak.metatypes.data[t] && object->IsAlive())
                return object;
    }
    return nullptr;
}

} // namespace

// ---- Multiplayer messages.

void Hud::ShowStringMessage(std::int32_t stringId)
{
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessageStringGeneric>(stringId, -1, InGameMessage::KIND_NOTICE, -1), kGeneralChannel);
}

// A lottery crate received: the format and the text it names.
void Hud::ShowStringMessageWithArg(std::int32_t stringId, std::int32_t arg)
{
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessageStringGeneric>(stringId, arg, InGameMessage::KIND_KILLSTREAK, -1),
         kGeneralChannel);
}

void Hud::ShowStringMessagePlain(std::int32_t stringId)
{
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessageStringGeneric>(stringId, -1, InGameMessage::KIND_PLAYER, -1), kGeneralChannel);
}

void Hud::ShowSyncNotice()
{
    Post(m_menuMultiMessage, std::make_unique<InGameMessageStringGeneric>(132399, -1, InGameMessage::KIND_NOTICE, 34),
         kGeneralChannel);
}

void Hud::ShowSyncNoticeAlt()
{
    Post(m_menuMultiMessage, std::make_unique<InGameMessageStringGeneric>(16, -1, InGameMessage::KIND_NOTICE, 34),
         kGeneralChannel);
}

// A killstreak reward: the reward's text (value) in the reward format.
void Hud::ShowRankMessage(std::int32_t value, std::int32_t icon)
{
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessageStringGeneric>(kKillstreakRewardFormat, value,
                                                      InGameMessage::KIND_KILLSTREAK_REWARD, icon,
                                                      kKillstreakRewardMusic),
         kGeneralChannel);
}

// The amount, the challenge and its level, and the multiplier.
void Hud::ShowChallengeCompleted(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessageChallengeCompleted>(kChallengeTitle, a, d, kXpFormat, b, c,
                                                           InGameMessage::KIND_CHALLENGE, kChallengeIcon,
                                                           kChallengeMusic),
         kGeneralChannel);
}

// The action's title, the amount, the action and the multiplier.
void Hud::ShowXpMessage(std::int32_t a, std::int32_t b, std::int32_t kind, std::int32_t d)
{
    // The action's HUD value from the experience table (0 without one).
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Structs::MPAction* action = manager != nullptr && manager->m_experience != nullptr
                                          ? manager->m_experience->GetExperience(kind)
                                          : nullptr;
    const std::int32_t hudValue = action != nullptr ? action->hudValue : 0;
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessageXP>(a, b, d, kXpFormat, InGameMessage::KIND_NOTICE, hudValue,
                                           kind == kRankUpAction ? 7498 : 8627),
         kGeneralChannel, kind == kShownAtOnceAction);
}

// A killstreak earned: its announcement (a format), icon and group sound.
void Hud::ShowKillstreakMessage(std::int32_t a, std::int32_t b, std::int32_t c)
{
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessagePlayerGeneric>(a, "", HudMessagesLocalisedText(kNoPlayerColour),
                                                      InGameMessage::KIND_KILLSTREAK, b, c, kKillstreakEarnedMusic),
         kGeneralChannel);
}

void Hud::ShowPlayerMessage(GameObject* player, std::int32_t stringId, std::int32_t colour, bool atFront,
                            std::int32_t sound)
{
    const char* name = "";
    const char* colourText = HudMessagesLocalisedText(kNoPlayerColour);
    if (player) {
        const char* known = HudMessagesPlayerName(player);
        name = known ? known : "";
        colourText = colour != 0 ? HudMessagesLocalisedText(colour) : TeamColour(PlayerTeam(player));
    } else if (colour != 0) {
        colourText = HudMessagesLocalisedText(colour);
    }
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessagePlayerGeneric>(stringId, name, colourText, InGameMessage::KIND_PLAYER, -1,
                                                      sound),
         atFront ? kEventChannel : kGeneralChannel);
}

void Hud::ShowSpawnMessage(GameObject* object)
{
    if (object && object == m_player)
        ShowStringMessage(18);
    else
        ShowPlayerMessage(object, 17, 0, false, -1);
}

void Hud::StartGameEventMessage(GameObject* player, std::int32_t stringId, std::int32_t sound)
{
    const char* name = HudMessagesPlayerName(player);
    if (!name || !*name) {
        AKLogger::Log(kMessageLogCategory, 3, "Hud::StartGameEventMessage - Player name null or empty");
        return;
    }
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessageGameEvent>(stringId, name, TeamColour(PlayerTeam(player)), sound),
         kEventChannel);
}

void Hud::ShowGameEventMessage(GameObject* character, std::int32_t messageId, std::int32_t points)
{
    const char* name = HudMessagesPlayerName(character);
    if (!name || !*name) {
        AKLogger::Log(kMessageLogCategory, 3, "Hud::ShowGameEventMessage - Player name null or empty");
        return;
    }
    QueueGameMessage(messageId, name, PlayerTeam(character), points, -1);
}

// A game event's format (kind) about a named player of a team; the two
// values are the event's and show in no line.
void Hud::QueueGameMessage(std::int32_t kind, const std::string& name, std::int32_t colour, std::int32_t,
                           std::int32_t)
{
    Post(m_menuMultiMessage, std::make_unique<InGameMessageGameEvent>(kind, name.c_str(), TeamColour(colour)),
         kEventChannel);
}

void Hud::ShowKillMessage(Character* killer, Character* victim)
{
    WorldSynchronizer* sync = HudMessagesSynchronizer();
    if (!killer || !victim || !sync || !sync->GetPlayerInfo(killer) || !sync->GetPlayerInfo(victim) ||
        killer->IsRemotePlayer() || victim->IsRemotePlayer())
        return;
    Post(m_menuMultiMessage,
         std::make_unique<InGameMessageKill>(sync->GetPlayerName(killer), sync->GetPlayerName(victim),
                                             TeamColour(sync->GetPlayerTeam(killer)),
                                             TeamColour(sync->GetPlayerTeam(victim)), victim->lastDamageKind,
                                             KillIcon(*killer, *victim)),
         kKillChannel);
}

void Hud::SetMessageAvailable(std::int32_t queue)
{
    if (m_menuMultiMessage)
        m_menuMultiMessage->OnMessageFinished(queue);
}

void Hud::SetMessageReadyState(std::int32_t queue)
{
    if (m_menuMultiMessage)
        m_menuMultiMessage->SetChannelReady(queue);
}

void Hud::ClearMessages()
{
    if (m_menuMultiMessage)
        m_menuMultiMessage->Clear();
}

// ---- Hints, dialogs, names and trophies.

// The hint state has one way to close a hint: each of these closes a shown
// one and leaves anything else.
void Hud::CloseHints()
{
    if (m_menuHud)
        m_menuHud->HideHint();
}

void Hud::ResetHintState()
{
    if (m_menuHud)
        m_menuHud->HideHint();
}

void Hud::HideHintImmediately()
{
    if (m_menuHud)
        m_menuHud->HideHint();
}

void Hud::SetHintText(const char* text)
{
    if (!m_menuHud)
        return;
    if (!text || !*text) {
        m_menuHud->HideHint();
        return;
    }
    m_menuHud->ShowHintText(text);
}

void Hud::ShowPurchaseRefusal(std::int32_t code)
{
    if (!m_menuHud)
        return;
    std::string text;
    switch (code) {
    case -5: {
        const LotteryMP* lotteries = LotteryMP::Get();
        const Structs::MPLottery* lottery = lotteries ? lotteries->GetLottery(kHudMessagesSpinLottery) : nullptr;
        const LocalStoreMP* store = LocalStoreMP::s_instance;
        const std::int32_t price = lottery && store ? store->GetDiscountedPrice(lottery->storeId, 0) : -1;
        text = StringTable::FormatWithValue(HudMessagesLocalisedText(158), formatTAmount<int>(price, false, true));
        break;
    }
    case -4: text = HudMessagesLocalisedText(160); break;
    case -3:
    case -1: text = HudMessagesLocalisedText(159); break;
    case -2: {
        // The spins still to wait for: the threshold less the spins the
        // counter holds (a counter that is not a finite count holds none).
        const PlayerProfileOnline* profile = hudinput::CurrentOnlineProfile();
        std::int64_t left = kNoLotteryCount;
        if (profile) {
            const double counter = profile->lotteryCounter;
            const std::int64_t held =
                std::isfinite(counter) && counter > 0.0 && counter < 4294967296.0 ? static_cast<std::int64_t>(counter)
                                                                                  : 0;
            left = static_cast<std::int64_t>(profile->lotteryThreshold) - held;
            if (left < 0)
                left = kNoLotteryCount;
        }
        text = StringTable::FormatWithValue(HudMessagesLocalisedText(157), std::to_string(left));
        break;
    }
    default: text = HudMessagesLocalisedText(132309); break;
    }
    // A notice of the HUD's own making shows as a hint.
    m_menuHud->ShowHintText(text.c_str());
}

void Hud::CloseDialog()
{
    if (m_menuDialog)
        m_menuDialog->Stop();
}

void Hud::ShowDialog(std::int32_t id)
{
    if (m_menuDialog && m_menuDialog->IsAttached())
        m_menuDialog->PlayLine(id, -1);
}

// The line a (a string id) in the open dialog, its time started at b ms.
void Hud::UpdateDialog(std::int32_t a, std::int32_t b)
{
    if (m_menuDialog && m_menuDialog->IsVisible())
        m_menuDialog->PlayLine(a, b);
}

void Hud::RefreshDisplayNamesFor(GameObject* object)
{
    if (m_menuDisplayName)
        m_menuDisplayName->Refresh(object ? object->m_world : nullptr);
}

void Hud::UpdateDisplayNameHealth(Character* character)
{
    if (m_menuDisplayName && character)
        m_menuDisplayName->UpdateHealthBar(character);
}

void Hud::RefreshObjectiveMarker()
{
    if (!m_menuDisplayName)
        return;
    ObjectiveEngine* objectives = Gameplay::s_instance ? Gameplay::s_instance->m_objectiveEngine : nullptr;
    Objective* current = objectives ? objectives->GetObjective(-1) : nullptr;
    const Structs::ObjectivePure* record = current ? current->GetRecord() : nullptr;
    if (current && current->m_target && m_showObjectiveMarker && record && record->textId >= 1)
    {
        m_menuDisplayName->SetTargetFromObjective(0, kObjectiveMarkerKind, HudMessagesLocalisedText(record->textId),
                                                  current);
        m_menuDisplayName->ShowTarget(0);
    } else {
        m_menuDisplayName->ClearTarget(0);
    }
}

void Hud::SetObjectiveMarkerWanted(bool wanted)
{
    m_showObjectiveMarker = wanted;
    if (!wanted || m_isMultiplayer) {
        if (m_menuDisplayName)
            m_menuDisplayName->ClearTarget(0);
        return;
    }
    RefreshObjectiveMarker();
}

void Hud::ShowTrophy(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (m_menuTrophy)
        m_menuTrophy->ShowTrophy(a, b, c);
}

void Hud::SetKillSignVisible(bool visible)
{
    if (vantle::RenderFX* movie = GetHudMovie())
        movie->find("killSign").setVisible(visible);
}

// ---- Target names and the hit marker.

void Hud::SetTargetNameString(std::int32_t stringId)
{
    if (m_ctlHealthBarIndicator)
        CallControlClip(m_ctlHealthBarIndicator, "setTargetName", vantle::ASValue(HudMessagesLocalisedText(stringId)));
}

void Hud::ClearTargetNameFlag() { m_targetNameShown = false; }

void Hud::ShowHitMarker()
{
    if (!m_ctlHitMarker)
        return;
    if (m_ctlReticleTargetter && m_ctlReticleTargetter->m_visible)
        m_ctlHitMarker->SetAbsolutePosition(m_ctlReticleTargetter->GetAbsolutePosition());
    else
        m_ctlHitMarker->ReturnHome();
    m_ctlHitMarker->SetVisible(true);
    m_ctlHitMarker->StartPulse(0, false);
}

void Hud::HideHitMarker()
{
    if (m_ctlHitMarker)
        m_ctlHitMarker->SetVisible(false);
}

// ---- Damage and flash overlays, damage direction.

void Hud::ClearDamageEffects()
{
    m_damageOverlayAlpha = 0.0f;
    if (m_ctlDamageOverlay1) {
        m_ctlDamageOverlay1->SetClipState(m_damageOverlayState, 0);
        m_ctlDamageOverlay1->SetVisible(false);
    }
    if (m_ctlDamageOverlay2)
        m_ctlDamageOverlay2->SetVisible(false);
    for (HUDControl* splatter : m_ctlDamageSplatter)
        if (splatter)
            splatter->SetVisible(false);
    if (m_ctlFlashOverlay)
        m_ctlFlashOverlay->SetVisible(false);
    for (DamageEvent& event : m_damageEvents)
        event = DamageEvent();
    for (DamageEvent& event : m_threatEvents)
        event = DamageEvent();
    m_healthEffect1 = 0.0f;
    m_healthEffect2 = 0.0f;
    if (m_alertState == 2) {
        m_alertState = 0;
        if (m_ctlAlertMessage) {
            CallControlClip(m_ctlAlertMessage, "setAnim", vantle::ASValue("hide"));
            m_ctlAlertMessage->SetVisible(false);
        }
    }
}

float Hud::GetDirectionAngle(const Vector3& point) const
{
    const zanith::scene::ICameraSceneNode* camera = DestinationCamera(m_player);
    if (!camera)
        return 0.0f;
    // The view's heading measured as the point's, from the way the camera
    // looks: read from the camera's rotation it would depend on which axis
    // the camera looks down, and this one looks down +z unturned.
    const Vector3 look = camera->getTarget() - camera->getAbsolutePosition();
    const float yaw = std::atan2(look.Z, look.X) - kHudMessagesPi * 0.5f;
    const Vector3& from = m_player->m_position;
    const float target = std::atan2(point.Z - from.Z, point.X - from.X) - kHudMessagesPi * 0.5f;
    return ToCompassDegrees(Application::GetAngleDelta(yaw, target));
}

float Hud::GetElevationAngle(const Vector3& point) const
{
    const zanith::scene::ICameraSceneNode* camera = DestinationCamera(m_player);
    if (!camera)
        return 0.0f;
    const Vector3 eye = camera->getAbsolutePosition();
    const float view = Pitch(camera->getTarget() - eye);
    return ToCompassDegrees(Application::GetAngleDelta(view, Pitch(point - eye)));
}

void Hud::AddDamageEvent(GameObject* source)
{
    DamageEvent* oldest = &m_damageEvents[0];
    for (DamageEvent& event : m_damageEvents)
        if (event.timeLeft < oldest->timeLeft)
            oldest = &event;
    oldest->timeLeft = 1000;
    oldest->source = source;
    ShowDamageSplatter(source);
}

void Hud::ShowDamageSplatter(GameObject* source)
{
    if (!source)
        return;
    HUDControl* splatter = m_ctlDamageSplatter[GetSplatterSector(GetDirectionAngle(source->m_position))];
    if (!splatter)
        return;
    if (splatter->GetAlpha() == 0) {
        // A layout record without stages keeps the state it shows.
        const auto* icons = dynamic_cast<const HudRandomIconsSWF*>(splatter);
        const std::int32_t stages = icons && icons->GetRecord() ? icons->GetRecord()->stageCount : 0;
        if (stages > 0)
            splatter->SetClipState(GameRandom::Next() % stages, 0);
    }
    splatter->SetAlpha(255);
}

void Hud::RefreshDamageDirection(std::int32_t elapsedMs)
{
    if (m_player) {
        for (std::int32_t i = 0; i < m_player->GetRecentAttackerCount(); ++i) {
            GameObject* source = m_player->GetRecentAttacker(i);
            if (m_player->lastDamageKind == kDamageByKillstreak) {
                const Structs::MPKillStreak* streak =
                    MultiplayerManager::GetKillStreaks().GetKillStreak(m_player->lastDamageType);
                if (streak && !streak->isExplosive)
                    if (GameObject* object = KillstreakSource(m_player->m_world, *streak))
                        source = object;
            }
            AddDamageEvent(source);
        }
    }
    // The indicators show time left from 1000 down to 0.
    for (DamageEvent& event : m_damageEvents)
        event.timeLeft = event.timeLeft > elapsedMs ? event.timeLeft - elapsedMs : 0;
}

bool Hud::PopDamageEvent()
{
    --m_damageEventCount;
    m_damageEventNext = (m_damageEventNext + 1) % 3;
    return true;
}

bool Hud::PopThreatEvent()
{
    --m_threatEventCount;
    m_threatEventNext = (m_threatEventNext + 1) % 3;
    return true;
}

void Hud::ClearThreatEvents()
{
    m_threatEventCount = 0;
    m_threatEventNext = 0;
    for (DamageEvent& event : m_threatEvents)
        event.timeLeft = 0;
}

void Hud::HideDamageOverlays()
{
    if (m_ctlDamageOverlay1)
        m_ctlDamageOverlay1->SetVisible(false);
    if (m_ctlDamageOverlay2)
        m_ctlDamageOverlay2->SetVisible(false);
}

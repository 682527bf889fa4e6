#include "hud/Hud.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "graphics/PostEffects.h"
#include "hud/ClickableObject.h"
#include "hud/DraggableSWF.h"
#include "hud/HUDControl.h"
#include "hud/HudInputSupport.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/AccelerometerBase.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/LocalStoreMP.h"
#include "progression/LotteryMP.h"
#include "menus/MenuManager.h"
#include "multiplayer/MultiplayerPlayerStats.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "weapons/Weapon.h"
#include "world/World.h"

// The HUD input flags turned into the player's requests, once per frame. The
// flags are the only way the touch controls act on the game: each control's
// automaton raises them, this decides what they mean.

namespace {


// HUD input flags read here.
enum : std::int32_t {
    kHudInputFlagFire = 0,
    kFlagCrouch = 3,
    kFlagContextAction0 = 4,
    kFlagContextAction1 = 5,
    kFlagHudAction0 = 6,
    kFlagHudAction1 = 7,
    kFlagHudAction2 = 8,
    kFlagMelee = 9,
    kFlagInputLatch = 11,
    kFlagReload = 14,
    kFlagCycleBySwipe = 16,
    kFlagCycleForward = 17,
    kFlagCycleBackward = 18,
    kFlagGrenadeSelected = 20,
    kFlagGrenadeType0 = 21,
    kFlagGrenadeType1 = 22,
    kFlagThrowback = 23,
    kFlagGrenadeStyle = 25,
    kHudInputFlagIronSight = 26,
    kFlagCancelGrenade = 27,
    kFlagSwallow = 28,
    kFlagSwallowBeforeMelee = 29,
    kFlagCloseHint = 33,
    kFlagScore = 34,
    kHudInputFlagUse = 35,
    kFlagKillstreakSlot0 = 36,
    kFlagPerk = 39,
    kFlagPostEffect = 40,
    kFlagMilitaryShop = 41,
    kFlagVisor = 42,
    kFlagLotteryKillchain = 43,
    kFlagLotteryPurchase = 44,
};

// Sound of a press of fire with nothing to shoot.
constexpr std::int32_t kSoundEmptyFire = 556;
// A press of fire that cuts a reload short keeps a pending iron sight.
constexpr std::int32_t kReloadCutHintMs = 150;
// The strip's drag direction that means "forward".
constexpr std::int32_t kSwipeForward = 6;
constexpr std::int32_t kWeaponClassNoSightDuringSwitch = 7;

// Killstreaks, perks and the lottery.
constexpr int kLogCategory = AKLP_MULTIPLAYER;
constexpr std::int32_t kKillstreakSlots = 3;
constexpr std::int32_t kRefusedNotice = 153;
constexpr std::int32_t kRefusedNoticeMs = 5000;
// The lottery button's frame while no lottery killchain is owned.
constexpr std::int32_t kHudInputNoLotteryKillchainFrame = 100;
// The lottery record whose store item a spin costs, and the lottery message
// a purchase sends.
constexpr std::int32_t kHudInputSpinLottery = 3;
constexpr std::int32_t kLotteryPurchaseMessage = 40;
// Purchase refusals: the price message, not enough credits, no spin yet.
constexpr std::int32_t kRefusalLotteryPrice = -5;
constexpr std::int32_t kRefusalCredits = -4;
constexpr std::int32_t kRefusalNotYet = -2;
// The perk whose record gives the frame of the arms' own perk item.
constexpr std::int32_t kArmsPerk = 19;
// Perk devices already out and the gameplay message the perk button sends
// each of them.
constexpr std::int32_t kDeviceTurret = 909;
constexpr std::int32_t kDeviceDrone = 1485;
constexpr std::int32_t kMessageTurretCommand = 33;
constexpr std::int32_t kMessageDroneCommand = 34;

bool IsGrenadeAutoAim()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings && settings->autoAimGrenade;
}

// A shake of the device: the sum of the three axes' changes since the last
// reading, over 0.3.
bool IsShaken()
{
    const Application* app = Application::s_instance;
    const AccelerometerBase* accelerometer = app ? app->m_accelerometer : nullptr;
    if (!accelerometer)
        return false;
    const AccelerometerBase::Sample& now = accelerometer->GetCurrent();
    const AccelerometerBase::Sample& before = accelerometer->GetPrevious();
    const float shake = std::fabs(now.x - before.x) + std::fabs(now.y - before.y) + std::fabs(now.z - before.z);
    return shake * 1000.0f > 300.0f;
}

// The lottery counter as a whole number of spins: one that cannot be
// represented (negative, not finite) counts as none.
std::uint32_t LotteryCount(double counter)
{
    if (!std::isfinite(counter) || counter <= 0.0)
        return 0;
    if (counter >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(counter);
}

// Whether the player may launch a killstreak now; a refusal is logged and
// shown, and ends the frame's input.
bool MayLaunchKillstreak(Hud& hud, Character& player)
{
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    const bool allowed = sync && sync->IsKillStreakTimingAllowed(player.GetTimeSinceActivation()) &&
                         sync->GetMatchTime() >= 0 && !sync->IsMatchOver() && !(player.health < 0.0f);
    if (!allowed) {
        AKLogger::Log(kLogCategory, 1,
                      "Hud, SA_HUD_Event,killchain - It is actually impossible to launch a killstreak (because of "
                      "cooldowns, respawn time, player dead, match not started or finished...)");
        hud.ShowNotification(true, kRefusedNotice, kRefusedNoticeMs);
    }
    return allowed;
}

void LogUnknownEventType(std::int32_t index)
{
    AKLogger::Log(kLogCategory, 3, "Hud, SA_HUD_Event, killstreak event type not found for killstreak index %i",
                  index);
}

// The launch request of a killstreak event: the server launches its own
// player's at once, a client asks the server.
void RequestKillStreakEvent(Character& player, std::int32_t eventType, bool fromLottery)
{
    if (WorldSynchronizer* sync = Gameplay::CurrentSynchronizer())
        sync->RequestKillStreakMessage(&player, eventType, fromLottery ? 1 : 0, true);
}

// The purchase request of a lottery spin; the HUD waits for the answer.
void RequestLotteryMessage(Character& player, std::int32_t event)
{
    if (WorldSynchronizer* sync = Gameplay::CurrentSynchronizer())
        sync->RequestLotteryMessage(&player, event, -1);
}

// The owned lottery killchain shown on the lottery button. False when the
// frame's input ends here.
bool UseLotteryKillchain(Hud& hud, Character& player)
{
    HUDControl* button = hud.m_ctlLottery;
    if (!button)
        return true;
    const std::int32_t frame = button->GetFrame();
    if (frame == kHudInputNoLotteryKillchainFrame) {
        hud.ShowPurchaseRefusal(kRefusalLotteryPrice);
        return true;
    }
    if (!MayLaunchKillstreak(hud, player))
        return false;
    PlayerProfileOnline* profile = hudinput::CurrentOnlineProfile();
    std::int32_t index = -1;
    for (std::int32_t k = 0; profile && k < MultiplayerManager::GetKillStreaks().GetKillStreakCount(); ++k) {
        const Structs::MPKillStreak* record = MultiplayerManager::GetKillStreaks().GetKillStreak(k);
        if (record && record->iconNumber == frame) {
            index = k;
            break;
        }
    }
    if (index < 0 || !profile->OwnsLotteryKillchain(index)) {
        AKLogger::Log(kLogCategory, 1, "Hud, SA_HUD_Event,UseLotteryKillchain - Invalid killchain Id");
        hud.ShowNotification(true, kRefusedNotice, kRefusedNoticeMs);
        return false;
    }
    const std::int32_t eventType = World::KillStreakIndexToKillStreakEventType(index);
    if (eventType == -1) {
        LogUnknownEventType(index);
        return false;
    }
    if (WorldSynchronizer::IsClient()) {
        profile->lotteryKillchains.erase(index);
        hud.RefreshLotteryButton();
    }
    RequestKillStreakEvent(player, eventType, true);
    button->Release();
    return true;
}

// A lottery spin bought from the lottery button while it owns nothing.
void BuyLotterySpin(Hud& hud, Character& player)
{
    if (!hud.m_ctlLottery || hud.m_ctlLottery->GetFrame() != kHudInputNoLotteryKillchainFrame)
        return;
    PlayerProfileBase* profile = hudinput::CurrentProfile();
    if (!profile)
        return;
    const PlayerProfileOnline* online = hudinput::CurrentOnlineProfile();
    if (online == nullptr || !online->IsOnline() || LotteryCount(online->lotteryCounter) < online->lotteryThreshold) {
        hud.ShowPurchaseRefusal(kRefusalNotYet);
        return;
    }
    // Without the spin's record or its price in the store nothing is sold.
    const LotteryMP* lotteries = LotteryMP::Get();
    const Structs::MPLottery* lottery = lotteries ? lotteries->GetLottery(kHudInputSpinLottery) : nullptr;
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    const std::int32_t price = lottery && store ? store->GetDiscountedPrice(lottery->storeId, 0) : -1;
    if (price < 0)
        return;
    if (price > profile->GetCredits()) {
        hud.ShowPurchaseRefusal(kRefusalCredits);
        return;
    }
    RequestLotteryMessage(player, kLotteryPurchaseMessage);
    hud.m_killstreakFlag = true;
}

// The perk button: during a match the first perk the player has uses left
// of; outside one the arms' own perk item.
void UsePerk(Hud& hud, Character& player)
{
    if (!hudinput::IsMultiplayerMatch()) {
        const Structs::MPPerk* armsPerk = MultiplayerManager::GetPerks().GetPerk(kArmsPerk);
        if (hud.m_ctlPerk && armsPerk && hud.m_ctlPerk->GetFrame() == armsPerk->iconNumber) {
            player.ResetWeaponAnimation(0, true);
            hud.HidePerkButton();
        }
        return;
    }
    // A perk device of the player's already out takes the press as its own
    // command.
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    for (GameObject* object = world && world->m_objectManager ? world->m_objectManager->GetHead() : nullptr; object;
         object = object->m_next) {
        if (object->IsInactive() || object->m_owner != &player)
            continue;
        const std::int32_t message = object->m_metatype == kDeviceTurret  ? kMessageTurretCommand
                                     : object->m_metatype == kDeviceDrone ? kMessageDroneCommand
                                                                          : -1;
        if (message != -1) {
            if (sync)
                sync->RequestGameplayMessage(&player, message, 1);
            return;
        }
    }
    const std::int32_t count = std::min(player.m_perksQuantityCount, MultiplayerManager::GetPerks().GetPerkCount());
    for (std::int32_t perk = 0; player.m_perksQuantity && perk < count; ++perk) {
        if (player.m_perksQuantity[perk] <= 0)
            continue;
        if (!player.IsPlayer()) {
            AKLogger::Log(kLogCategory, 3,
                          "player is not the main character when trying to use perk in hud:K(SA_HUD_Event,perk))");
        } else if (!hudinput::CurrentProfile()) {
            AKLogger::Log(kLogCategory, 3,
                          "player profile is null when trying to use perk in hud:K(SA_HUD_Event,perk))");
        } else {
            player.UsePerk(perk);
        }
        return;
    }
}

// One killstreak slot's button: the first owned killstreak of the slot the
// player still has uses of. False when the frame's input ends here.
bool LaunchKillstreakSlot(Hud& hud, Character& player, std::int32_t slot)
{
    if (!MayLaunchKillstreak(hud, player))
        return false;
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    MultiplayerPlayerStats* stats = sync && sync->m_stats ? sync->m_stats->GetPlayerStats(&player) : nullptr;
    std::int32_t index = -1;
    for (std::int32_t k = 0;
         stats && player.killStreaksEnabled && k < MultiplayerManager::GetKillStreaks().GetKillStreakCount(); ++k) {
        const Structs::MPKillStreak* record = MultiplayerManager::GetKillStreaks().GetKillStreak(k);
        if (record && record->category == slot && player.killStreaksEnabled[k] &&
            stats->GetCurrentMilitarySupportCount(k) > 0) {
            index = k;
            break;
        }
    }
    const std::int32_t eventType = index < 0 ? -1 : World::KillStreakIndexToKillStreakEventType(index);
    if (eventType == -1) {
        LogUnknownEventType(index);
        return false;
    }
    // The server spends the use when it launches; a client keeps its own
    // count.
    if (WorldSynchronizer::IsClient())
        stats->DecMilitarySupport(index);
    RequestKillStreakEvent(player, eventType, false);
    HUDControl* buttons[kKillstreakSlots] = {hud.m_ctlKillchain1, hud.m_ctlKillchain2, hud.m_ctlKillchain3};
    hud.HideHudControl(buttons[slot], false);
    return true;
}

bool IsReloading(const Character& player) { return player.IsPendingAction(Character::kActionReload); }

// Cutting a reload short drops the character's pending reload.
void CancelReload(Character& player)
{
    if (IsReloading(player))
        player.ClearPendingAction();
}


// 7. The first entry whose test succeeds acts; the flags of the later ones
// stay raised for the frames after. False when a refusal ends the frame's
// input.
bool HudInputDispatch(Hud& hud, Character& player)
{
    const std::int32_t pending = player.GetPendingAction();
    const bool none = pending == 0;
    if (hud.m_touchFlag) {
        player.PullTrigger();
        hud.m_inputFlagsPending = true;
        hud.StartAimTimer();
        const bool pressEdge = hud.m_touchFlag != hud.m_touchFlagPrevious;
        if (!IsReloading(player)) {
            if (pressEdge && !player.IsTriggerHeld())
                hudinput::PlayDefaultSound(kSoundEmptyFire);
        } else if (pressEdge) {
            const Weapon* weapon = player.GetCurrentWeapon();
            if (weapon && weapon->GetClipAmmo() > 0) {
                hud.m_hintTimer = kReloadCutHintMs;
                CancelReload(player);
            }
        }
        return true;
    }
    for (const std::int32_t flag : {kFlagGrenadeType0, kFlagGrenadeType1}) {
        if (hud.TestInputFlag(flag, true)) {
            hud.StartAimTimer();
            if (none && player.GetGrenadeCount(flag == kFlagGrenadeType0 ? 0 : 1) > 0)
                hud.ShowGrenadeThrow(-1);
            return true;
        }
    }
    if (hud.TestInputFlag(kFlagGrenadeSelected, true)) {
        // Only grenades in stock; the campaign's shop stock is the profile's
        // (not reachable from here yet), so an empty stock aims nothing.
        if (player.GetGrenadeCount(player.GetSelectedGrenadeType()) < 1)
            return true;
        CancelReload(player);
        if (player.HasPendingAction())
            return true;
        hud.StartAimTimer();
        hud.ShowGrenadeThrow(-1);
        return true;
    }
    if (pending == Character::kActionGrenadeReady && IsGrenadeAutoAim()) {
        player.StartGrenadeThrow(nullptr, -1);
        return true;
    }
    if (hud.TestInputFlag(kFlagSwallow, true))
        return true;
    if (hud.TestInputFlag(kFlagThrowback, true)) {
        hud.StartAimTimer();
        CancelReload(player);
        if (!player.HasPendingAction() && hud.m_throwbackCount > 0) {
            GameObject* grenade = hud.m_throwbackGrenades[hud.m_throwbackCount - 1];
            player.StartGrenadeThrow(grenade, -1);
            hud.RemoveThrowbackGrenade(grenade);
        }
        return true;
    }
    if (hud.TestInputFlag(kFlagGrenadeStyle, true)) {
        hud.StartAimTimer();
        player.SelectNormalisedGrenadeType(player.GetSelectedGrenadeType());
        return true;
    }
    const bool cycleBySwipe = hud.TestInputFlag(kFlagCycleBySwipe, true);
    if (cycleBySwipe || hud.TestInputFlag(kFlagCycleForward, false) || hud.TestInputFlag(kFlagCycleBackward, false)) {
        const bool forwardFlag = hud.TestInputFlag(kFlagCycleForward, true);
        const bool backwardFlag = hud.TestInputFlag(kFlagCycleBackward, true);
        bool forward = forwardFlag;
        if (!forwardFlag && !backwardFlag) {
            const auto* strip = dynamic_cast<const DraggableSWF*>(hud.m_ctlWeapons);
            forward = strip && strip->GetDragDirection() == kSwipeForward;
        }
        if (pending == Character::kActionGrenadeReady) {
            if (!IsGrenadeAutoAim())
                hud.HideGrenadeThrow();
            return true;
        }
        hud.StartAimTimer();
        if (pending >= Character::kActionNextWeapon && pending <= Character::kActionGrabWeapon)
            return true;
        CancelReload(player);
        if (player.itemMode)
            return true;
        player.StartWeaponCycle(forward);
        return true;
    }
    if (hud.TestInputFlag(kFlagReload, true)) {
        if (pending == Character::kActionGrenadeReady) {
            if (!IsGrenadeAutoAim())
                hud.HideGrenadeThrow();
            return true;
        }
        hud.StartAimTimer();
        Weapon* weapon = player.GetCurrentWeapon();
        if (!weapon || weapon->CannotReload())
            return true;
        const std::int32_t mode = weapon->GetWeaponDescriptor().reloadMode;
        if (mode == Character::kReloadModeNone || mode == Character::kReloadModeStep)
            return true;
        if (player.IsWeaponBusy())
            player.ResetWeaponAnimation(-1, true);
        player.StartReload();
        return true;
    }
    if (hud.TestInputFlag(kFlagHudAction0, true)) {
        player.RequestHudAction(0);
        hud.StartAimTimer();
        return true;
    }
    if (hud.TestInputFlag(kFlagPerk, true)) {
        UsePerk(hud, player);
        return true;
    }
    if (hud.TestInputFlag(kFlagPostEffect, true)) {
        if (PostEffects::s_instance)
            PostEffects::s_instance->ToggleCurrentEffect();
        return true;
    }
    if (hud.m_isMultiplayer && hud.TestInputFlag(kFlagLotteryKillchain, true))
        return UseLotteryKillchain(hud, player);
    if (hud.TestInputFlag(kFlagLotteryPurchase, true)) {
        BuyLotterySpin(hud, player);
        return true;
    }
    if (hud.TestInputFlag(kFlagMilitaryShop, true)) {
        hud.Pause(false, true, false);
        hud.Pause(true, true, false);
        if (hud.m_menuManager)
            hud.m_menuManager->PushMenu("menu_militaryShop", hud.m_hudMovieIndex);
        return true;
    }
    // The other HUD actions, then the context actions; the character
    // refuses them while another action is pending.
    for (const std::int32_t flag : {kFlagHudAction1, kFlagHudAction2, kFlagContextAction0, kFlagContextAction1}) {
        if (!hud.TestInputFlag(flag, true))
            continue;
        if (flag == kFlagHudAction1 || flag == kFlagHudAction2)
            player.RequestHudAction(flag - kFlagHudAction0);
        else
            player.RequestContextAction(flag - kFlagContextAction0);
        hud.StartAimTimer();
        return true;
    }
    if (hud.TestInputFlag(kFlagCancelGrenade, true)) {
        if (pending == Character::kActionGrenadeReady) {
            player.ClearPendingAction();
            hud.HideHudControl(hud.m_ctlGrenadeThrow, false);
            hud.ShowHudControl(hud.m_ctlMoveStick, true);
        }
        return true;
    }
    if (hud.TestInputFlag(kFlagSwallowBeforeMelee, true))
        return true;
    // Melee: at a target, or by the melee button or the fire button in its
    // melee look.
    if (hud.m_meleeTarget) {
        const bool shaken = IsShaken();
        hud.SetForcedTarget(hud.m_meleeTarget);
        if (hud.TestInputFlag(kHudInputFlagFire, true) || shaken) {
            hud.StartAimTimer();
            if (player.GetCurrentWeapon())
                CancelReload(player);
            if (!player.HasPendingAction())
                player.StartMelee();
        }
        return true;
    }
    if (!player.HasMeleeTarget())
        return true;
    hud.StartAimTimer();
    const bool fireAsMelee = hud.m_ctlFire && hud.m_ctlFire->m_active && hud.m_ctlFire->GetFrame() == 1;
    const bool shaken = IsShaken();
    if (hud.TestInputFlag(kFlagMelee, true) || (fireAsMelee && hud.TestInputFlag(kHudInputFlagFire, true)) || shaken) {
        CancelReload(player);
        player.StartMelee();
    }
    return true;
}

// The use input (or aim assistance, every frame): the quick-time event
// succeeds in a cutscene, else the clickable control's object is used.
void UseClickableObject(Hud& hud, Character& player, bool requested)
{
    const GameSettings* settings = GameSettings::GetInstance();
    // Aim assistance uses what the clickable control points at without a
    // press.
    if (!(requested || (settings && settings->IsAimAssistEnabled())))
        return;
    const bool inCutscene = hud.IsPlayerInCutscene();
    if (player.HasPendingAction() && !inCutscene)
        return;
    if (inCutscene) {
        const World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
        if (world && world->m_promptActive)
            hud.SucceedQte();
        return;
    }
    auto* clickable = dynamic_cast<ClickableObject*>(hud.m_ctlClickableObject);
    GameObject* object = clickable && clickable->m_active ? clickable->m_targetObject : nullptr;
    if (!object || !hud.IsObjectVisible(object, requested))
        return;
    // Not while the view still moves between cameras (into the sights, or
    // a scripted camera).
    const CustomSceneManager* scene = CustomSceneManager::s_instance;
    if (scene && (scene->GetTransitionProgress() < 1.0f || scene->GetTransitionBlend() < 1.0f))
        return;
    object->Trigger(&player, 0, nullptr);
}

} // namespace

void Hud::ProcessInput(std::int32_t dt)
{
    Character* player = m_player;
    // 1. The fire button: a shot only while the fire control shows its
    // shooting frame; otherwise flag 0 stays for the melee check.
    m_inputFlagsPending = false;
    m_touchFlagPrevious = m_touchFlag;
    m_touchFlag =
        m_ctlFire && m_ctlFire->m_active && m_ctlFire->GetFrame() == 0 && TestInputFlag(kHudInputFlagFire, true);
    if (!player)
        return;
    // 2. The trigger is held only while the dispatch below pulls it again.
    player->ReleaseTrigger();
    // 3, 4, 5.
    if (TestInputFlag(kFlagScore, true)) {
        hudinput::PlayDefaultSound(0);
        ToggleScore();
    }
    if (!hudinput::IsMultiplayerMatch() && TestInputFlag(kFlagCloseHint, true)) {
        if (m_menuHud)
            CloseHints();
    }
    if (TestInputFlag(kFlagCrouch, true) && player->crouchAllowed) {
        if (player->IsCrouched())
            player->StandUp();
        else
            player->Crouch(false);
        StartAimTimer();
    }

    // 6. Iron sight; when taken, the dispatch waits for the next frame.
    const std::int32_t pending = player->GetPendingAction();
    if ((TestInputFlag(kHudInputFlagIronSight, true) || m_inputFlag26Latch) && !player->itemMode &&
        pending != Character::kActionReload) {
        const Weapon* weapon = player->GetCurrentWeapon();
        if (pending == Character::kActionWeaponSwitch && weapon &&
            weapon->GetWeaponDescriptor().weaponClass == kWeaponClassNoSightDuringSwitch) {
            m_inputFlag26Latch = true;
        } else if (player->sprinting || player->m_sprintInputs[1] || player->sprintTime > player->sprintRampMs ||
                   player->sprintRecovery > 0 || (!player->IsWeaponBusy() && player->m_sprintInputs[0])) {
            // The request waits for the sprint to end, unless a script holds
            // the posture, which drops it.
            m_inputFlag26Latch = !player->postureLock;
        } else if (player->postureLock || player->sliding || (player->fpArms && player->fpArms->m_viewLock)) {
            m_inputFlag26Latch = false;
        } else if (m_hintTimer > 0) {
            m_inputFlag26Latch = true;
        } else {
            switch (pending) {
            case 2: case 5: case 6: case 7: case 8: case 12: case 13:
            case 15: case 16: case 17: case 18: case 19:
                break;
            default:
                if (weapon && !IsPlayerInCutscene())
                    ToggleIronSight(dt);
            }
        }
    } else if (!HudInputDispatch(*this, *player)) {
        return;
    }

    // 8. After the dispatch.
    if (TestInputFlag(kFlagInputLatch, true))
        player->inputLatch = 1;
    UseClickableObject(*this, *player, TestInputFlag(kHudInputFlagUse, true));
    if (TestInputFlag(kFlagVisor, true)) {
        m_visorState = 2;
        m_visorTimer = 0;
        if (m_ctlEnhancedVisor) {
            m_ctlEnhancedVisor->Release();
            m_ctlEnhancedVisor->SetAlpha(128);
        }
    }
    // Several killstreak slots raised in one frame all launch, in slot
    // order, until one is refused.
    if (m_isMultiplayer && MultiplayerMatchSettings::HasMilitarySupport(hudinput::MatchGameMode())) {
        for (std::int32_t slot = 0; slot < kKillstreakSlots; ++slot) {
            if (TestInputFlag(kFlagKillstreakSlot0 + slot, true) && !LaunchKillstreakSlot(*this, *player, slot))
                return;
        }
    }
}

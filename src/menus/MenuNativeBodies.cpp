#include "menus/MenuNativeBodies.h"

#include "menus/ArmoryDetailNatives.h"
#include "menus/ArmoryEquipNatives.h"
#include "menus/ArmoryListNatives.h"
#include "menus/CampaignMissionNatives.h"
#include "menus/ChallengeDetailNative.h"
#include "menus/DebugNatives.h"
#include "menus/HudMessageNatives.h"
#include "menus/InputNatives.h"
#include "menus/MainMenuEntryNatives.h"
#include "menus/MatchLobbyNatives.h"
#include "menus/MenuSounds.h"
#include "menus/NativesWithoutEffect.h"
#include "menus/PlayerReportNative.h"
#include "menus/ScoreBoardNative.h"
#include "menus/SinglePlayerShopNatives.h"
#include "menus/SoundNatives.h"
#include "menus/SystemNatives.h"
#include "menus/TextNatives.h"
#include "shell/ArmoryNatives.h"
#include "shell/VideoNatives.h"
#include "standin/MenuNatives.h"

#include <cstring>
#include <iterator>

namespace {

// The game's natives are global functions; the player has functions of some
// of the same names in its own namespace, hence the qualified names.
#define ARKWARDEN_BUILT_BODY(name) {#name, &::name, false},
#define ARKWARDEN_STANDIN_BODY(name) {#name, &::name, true},

const MenuNativeBodies::Body kBodies[] = {
    ARKWARDEN_MENU_NATIVES_WITHOUT_EFFECT(ARKWARDEN_BUILT_BODY)
    ARKWARDEN_BUILT_BODY(NativeMutePlayer)
    ARKWARDEN_BUILT_BODY(NativeSetMsgAvailable)
    ARKWARDEN_BUILT_BODY(NativeSetReadyState)
    ARKWARDEN_BUILT_BODY(NativeCloseHints)
    ARKWARDEN_BUILT_BODY(NativeWSOption)
    ARKWARDEN_BUILT_BODY(NativeShouldAutoLogin)
    ARKWARDEN_BUILT_BODY(NativeGetListMissions)
    ARKWARDEN_BUILT_BODY(NativeLoadLevel)
    ARKWARDEN_BUILT_BODY(NativeIsSPShopEnabled)
    ARKWARDEN_BUILT_BODY(NativeGetSPShopItems)
    ARKWARDEN_BUILT_BODY(NativeUseSPShopItem)
    ARKWARDEN_BUILT_BODY(NativeGetVideoPath)
    ARKWARDEN_BUILT_BODY(NativeGetVideoSubtitle)
    ARKWARDEN_BUILT_BODY(NativeCreateArmory3DScene)
    ARKWARDEN_BUILT_BODY(NativeClearArmory3DScene)
    ARKWARDEN_BUILT_BODY(NativeSetArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeEquipArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeRemoveArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeRotateArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeZoomArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeArmory3DAddAttachment)
    ARKWARDEN_BUILT_BODY(NativeArmory3DRemoveAttachment)
    ARKWARDEN_BUILT_BODY(NativeArmory3DZoomToAttachment)
    ARKWARDEN_BUILT_BODY(NativeArmory3DResetZoomToAttachment)
    ARKWARDEN_BUILT_BODY(NativeArmory3DEnableFreeMode)
    ARKWARDEN_BUILT_BODY(NativeArmory3DGetAttachmentPositions)
    ARKWARDEN_BUILT_BODY(NativeTestWiFi)
    {"NativeTestWifi", &::NativeTestWiFi, false},
    ARKWARDEN_BUILT_BODY(NativeGetString)
    {"getString", &::NativeGetString, false},
    ARKWARDEN_BUILT_BODY(NativePlaySound)
    {"playSound", &::NativePlaySound, false},
    ARKWARDEN_BUILT_BODY(NativeIsKorean)
    ARKWARDEN_BUILT_BODY(NativeIsLanguageSet)
    ARKWARDEN_BUILT_BODY(NativeIsFirstTimeInMainMenu)
    ARKWARDEN_BUILT_BODY(NativeIsSuperWidescreen)
    ARKWARDEN_BUILT_BODY(NativeIsFlashHD)
    ARKWARDEN_BUILT_BODY(NativeIsDebug)
    ARKWARDEN_BUILT_BODY(NativeIsAndroid)
    ARKWARDEN_BUILT_BODY(NativeIsMPEnable)
    ARKWARDEN_BUILT_BODY(NativeShouldShowAskReview)
    ARKWARDEN_BUILT_BODY(NativeSupportGyro)
    ARKWARDEN_BUILT_BODY(NativeGetVersionText)
    ARKWARDEN_BUILT_BODY(NativeGetGameConstants)
    ARKWARDEN_BUILT_BODY(NativeExitApp)
    ARKWARDEN_BUILT_BODY(NativeNoMoreAskingForReview)
    ARKWARDEN_BUILT_BODY(NativeIntroScreenIsFading)
    ARKWARDEN_BUILT_BODY(NativeReleaseUnusedTexture)
    ARKWARDEN_BUILT_BODY(NativeSetDebug)
    ARKWARDEN_BUILT_BODY(NativeIsActiveDebug)
    ARKWARDEN_BUILT_BODY(NativeStopSound)
    ARKWARDEN_BUILT_BODY(NativePlayOptionsSFX)
    ARKWARDEN_BUILT_BODY(NativePlayOptionsMusic)
    ARKWARDEN_BUILT_BODY(NativeSetDefaultMusic)
    ARKWARDEN_BUILT_BODY(NativeSetCreditMusic)
    ARKWARDEN_BUILT_BODY(NativePlaySong)
    ARKWARDEN_BUILT_BODY(NativePauseSong)
    ARKWARDEN_BUILT_BODY(NativeGoToNextPlayList)
    ARKWARDEN_BUILT_BODY(NativeGoToPreviousPlayList)
    ARKWARDEN_BUILT_BODY(NativeFlushText)
    ARKWARDEN_BUILT_BODY(NativeGetTouchValues)
    ARKWARDEN_BUILT_BODY(NativeGetViewPort)
    ARKWARDEN_BUILT_BODY(NativeGetGyro)
    ARKWARDEN_BUILT_BODY(NativeSetInfraEffectInverted)
    ARKWARDEN_BUILT_BODY(NativeGetAttachmentSlots)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryItemListAttachment)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryItemListAttachmentCurrent)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryItemListAttachmentCurrentByCategory)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryItemListGrenade)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryItemListWeapon)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryItemListPerk)
    ARKWARDEN_BUILT_BODY(NativeAvailableAttachmentsCountForWeapon)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryAttachmentDetail)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryGrenadeDetail)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryWeaponDetail)
    ARKWARDEN_BUILT_BODY(NativeGetArmoryPerkDetail)
    ARKWARDEN_BUILT_BODY(NativeGetUnlockEarned)
    ARKWARDEN_BUILT_BODY(NativeEquipPrimaryWeapon)
    ARKWARDEN_BUILT_BODY(NativeEquipSecondaryWeapon)
    ARKWARDEN_BUILT_BODY(NativeEquipGrenade)
    ARKWARDEN_BUILT_BODY(NativeEquipAttachment)
    ARKWARDEN_BUILT_BODY(NativeGetChallengeDetail)
    ARKWARDEN_BUILT_BODY(NativeGetMatchLobbyDetails)
    ARKWARDEN_BUILT_BODY(NativeGetMatchLobbyPlayers)
    ARKWARDEN_BUILT_BODY(NativeGetCountDownValue)
    ARKWARDEN_BUILT_BODY(NativeStartNow)
    ARKWARDEN_BUILT_BODY(NativeChangeTeam)
    ARKWARDEN_BUILT_BODY(NativePlayerHasVoted)
    ARKWARDEN_BUILT_BODY(NativeCanHostStartNewMatch)
    ARKWARDEN_BUILT_BODY(NativeGetGameMode)
    ARKWARDEN_BUILT_BODY(NativeGetAllGameModes)
    ARKWARDEN_BUILT_BODY(NativeGetPlayerReport)
    ARKWARDEN_BUILT_BODY(NativeGetScoreBoard)
    ARKWARDEN_STANDIN_MENU_NATIVES(ARKWARDEN_STANDIN_BODY)
    ARKWARDEN_STANDIN_COMPONENT_NATIVES(ARKWARDEN_STANDIN_BODY)
};

#undef ARKWARDEN_STANDIN_BODY
#undef ARKWARDEN_BUILT_BODY

} // namespace

const MenuNativeBodies::Body* MenuNativeBodies::begin()
{
    return std::begin(kBodies);
}

const MenuNativeBodies::Body* MenuNativeBodies::end()
{
    return std::end(kBodies);
}

std::size_t MenuNativeBodies::Count()
{
    return std::size(kBodies);
}

const MenuNativeBodies::Body* MenuNativeBodies::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const Body& body : kBodies)
        if (std::strcmp(body.name, name) == 0)
            return &body;
    return nullptr;
}

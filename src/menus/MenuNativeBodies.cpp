/*
 * Keeps one constant table that pairs script names with the C++ functions behind them, and offers
 * two ways into it: a walk from begin() to end(), and a search by name. Both hand out pointers
 * into the same table, so the row Find returns is the very row the walk passes, and it stays valid
 * for the whole run. There is no set-up call to make first, and the rows are const. To add a
 * native, include the header that declares it and write one row; the count and the end of the walk
 * follow by themselves.
 */
#include "menus/MenuNativeBodies.h"

#include "menus/ArmoryDetailNatives.h"
#include "menus/ArmoryEquipNatives.h"
#include "menus/ArmoryListNatives.h"
#include "menus/CampaignMissionNatives.h"
#include "menus/ChallengeDetailNative.h"
#include "menus/DebugNatives.h"
#include "menus/HudLayoutNatives.h"
#include "menus/HudMessageNatives.h"
#include "menus/InputNatives.h"
#include "menus/KillSignatureNatives.h"
#include "menus/LinkNatives.h"
#include "menus/MainMenuEntryNatives.h"
#include "menus/MatchHistoryNatives.h"
#include "menus/MatchLobbyNatives.h"
#include "menus/MenuNavigationNatives.h"
#include "menus/MenuSounds.h"
#include "menus/MultiplayerHubNatives.h"
#include "menus/MilitarySupportNatives.h"
#include "menus/NativesWithoutEffect.h"
#include "menus/OnlineStatusNatives.h"
#include "menus/PlayerReportNative.h"
#include "menus/PlayerStatisticsNatives.h"
#include "menus/PresetNatives.h"
#include "menus/PromotionNatives.h"
#include "menus/PurchaseNatives.h"
#include "menus/RoomBrowserNatives.h"
#include "menus/ScoreBoardNative.h"
#include "menus/SinglePlayerShopNatives.h"
#include "menus/SoundNatives.h"
#include "menus/SpecNatives.h"
#include "menus/SystemNatives.h"
#include "menus/TextNatives.h"
#include "menus/VeteranNatives.h"
#include "menus/Armory3DNatives.h"
#include "menus/ArmoryAttachmentNatives.h"
#include "menus/ArmoryWeaponNatives.h"
#include "shell/VideoNatives.h"

#include <cstring>
#include <iterator>

namespace {

// The game's natives are global functions; the player has functions of some
// of the same names in its own namespace, hence the qualified names.
#define ARKWARDEN_BUILT_BODY(name) {#name, &::name},

// The row macro makes both halves of a row from one identifier, so NativeIsHost gives the text
// "NativeIsHost" and the address of ::NativeIsHost. Renaming such a C++ function therefore also
// renames what scripts must call. The rows written out by hand give a second script name to a
// function that has a macro row too: getString and NativeGetString reach the same body. The first
// line hands the row macro to a list macro, which writes the rows of its own names; a name in that
// list must not get another row below.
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
    ARKWARDEN_BUILT_BODY(NativeArmory3DGetListAttachments)
    ARKWARDEN_BUILT_BODY(NativeArmory3DGetListAttachmentsForZone)
    ARKWARDEN_BUILT_BODY(NativeGetWeaponsPerSlot)
    ARKWARDEN_BUILT_BODY(NativeGetWeaponsForCategory)
    ARKWARDEN_BUILT_BODY(NativeListGetWeaponsCategory)
    ARKWARDEN_BUILT_BODY(NativeHideArmory)
    ARKWARDEN_BUILT_BODY(NativeTestWiFi)
    {"NativeTestWifi", &::NativeTestWiFi},
    ARKWARDEN_BUILT_BODY(NativeGetString)
    {"getString", &::NativeGetString},
    ARKWARDEN_BUILT_BODY(NativePlaySound)
    {"playSound", &::NativePlaySound},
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
    ARKWARDEN_BUILT_BODY(NativeGetPresetList)
    ARKWARDEN_BUILT_BODY(NativeGetPresetInfos)
    ARKWARDEN_BUILT_BODY(NativeGetPreset)
    ARKWARDEN_BUILT_BODY(NativeGetCurrentArmoryPreset)
    ARKWARDEN_BUILT_BODY(NativeSetPreset)
    ARKWARDEN_BUILT_BODY(NativeSetLoadout)
    ARKWARDEN_BUILT_BODY(NativeGetSpecClass)
    ARKWARDEN_BUILT_BODY(NativeGetSpecClassInfos)
    ARKWARDEN_BUILT_BODY(NativeGetSpecInfos)
    ARKWARDEN_BUILT_BODY(NativeEquipPerk)
    ARKWARDEN_BUILT_BODY(NativeGetMilitarySupportInfos)
    ARKWARDEN_BUILT_BODY(NativeIsMilitarySupportAllowed)
    ARKWARDEN_BUILT_BODY(NativeGetKillStreakPrices)
    ARKWARDEN_BUILT_BODY(NativeIsOnline)
    ARKWARDEN_BUILT_BODY(NativeIsHost)
    ARKWARDEN_BUILT_BODY(NativeIsMatchmaking)
    ARKWARDEN_BUILT_BODY(NativeGetNumPlayersOnline)
    ARKWARDEN_BUILT_BODY(NativeGetNumOnlinePlayers)
    ARKWARDEN_BUILT_BODY(NativeGetNumFriendsOnlinePlayers)
    ARKWARDEN_BUILT_BODY(NativeGetUserLoginInfos)
    ARKWARDEN_BUILT_BODY(NativeOpenTwitter)
    ARKWARDEN_BUILT_BODY(NativeOpenFacebook)
    ARKWARDEN_BUILT_BODY(NativeCommunitySite)
    ARKWARDEN_BUILT_BODY(NativeOpenLeaderboards)
    ARKWARDEN_BUILT_BODY(NativeOpenOrbnet)
    ARKWARDEN_BUILT_BODY(NativeStartXPR)
    ARKWARDEN_BUILT_BODY(NativeCustumerCare)
    ARKWARDEN_BUILT_BODY(NativeOpenURLFeed)
    ARKWARDEN_BUILT_BODY(NativeAppStoreUpdate)
    ARKWARDEN_BUILT_BODY(NativeUpdateAvailable)
    ARKWARDEN_BUILT_BODY(NativeMessageForUpdate)
    ARKWARDEN_BUILT_BODY(NativeEnterCustomizeHud)
    ARKWARDEN_BUILT_BODY(NativeExitCustomizeHud)
    ARKWARDEN_BUILT_BODY(NativeResetCustomizeHud)
    ARKWARDEN_BUILT_BODY(NativeGoToMainMenu)
    ARKWARDEN_BUILT_BODY(NativeGoBackToMM)
    ARKWARDEN_BUILT_BODY(NativeGoToMultiplayer)
    ARKWARDEN_BUILT_BODY(NativeResumeGame)
    ARKWARDEN_BUILT_BODY(NativeShowInGameScore)
    ARKWARDEN_BUILT_BODY(NativeArmoryIsHiding)
    ARKWARDEN_BUILT_BODY(NativeStartUpdatingLotteryTimer)
    ARKWARDEN_BUILT_BODY(NativeStopUpdatingLotteryTimer)
    ARKWARDEN_BUILT_BODY(NativeGetPlayerInfos)
    ARKWARDEN_BUILT_BODY(NativeGetPlayerStats)
    ARKWARDEN_BUILT_BODY(NativeFillPlayerInfo)
    ARKWARDEN_BUILT_BODY(NativeGetPlayerStatistics)
    ARKWARDEN_BUILT_BODY(NativeFillMatchHistoryHeaders)
    ARKWARDEN_BUILT_BODY(NativeGetMatchHistoryHeaders)
    ARKWARDEN_BUILT_BODY(NativeGetMatchHistoryDetails)
    ARKWARDEN_BUILT_BODY(NativeIsVeteranAvailable)
    ARKWARDEN_BUILT_BODY(NativeAcceptVeteran)
    ARKWARDEN_BUILT_BODY(NativeGetIsReward)
    ARKWARDEN_BUILT_BODY(NativeGetKillSignatureStrings)
    ARKWARDEN_BUILT_BODY(NativeGetKillSignatureBackgrounds)
    ARKWARDEN_BUILT_BODY(NativeGetKillSignaturePicture)
    ARKWARDEN_BUILT_BODY(NativeGetKillSignatureSounds)
    ARKWARDEN_BUILT_BODY(NativeSetKillSignatureString)
    ARKWARDEN_BUILT_BODY(NativeSetKillSignatureBackground)
    ARKWARDEN_BUILT_BODY(NativeSetKillSignaturePicture)
    ARKWARDEN_BUILT_BODY(NativeSetKillSignatureSound)
    ARKWARDEN_BUILT_BODY(NativeSetOverallKillSignature)
    ARKWARDEN_BUILT_BODY(NativeHasFundForItem)
    ARKWARDEN_BUILT_BODY(NativeConfirmPurchase)
    ARKWARDEN_BUILT_BODY(NativeBuyItem)
    ARKWARDEN_BUILT_BODY(NativeAddFunds)
    ARKWARDEN_BUILT_BODY(NativeGetLisPromos)
    ARKWARDEN_BUILT_BODY(NativeGetLotteryList)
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
    ARKWARDEN_BUILT_BODY(NativeGetRoomList)
    ARKWARDEN_BUILT_BODY(NativeGetMoreRooms)
    ARKWARDEN_BUILT_BODY(NativeGetRoomDetail)
    ARKWARDEN_BUILT_BODY(NativeJoinRoom)
    ARKWARDEN_BUILT_BODY(NativeFindGame)
    ARKWARDEN_BUILT_BODY(NativeSetMultiplayerHubInfos)
    ARKWARDEN_BUILT_BODY(NativeOpenUserFullProfile)
    ARKWARDEN_BUILT_BODY(DownloadAvatarsForFriends)
};

#undef ARKWARDEN_BUILT_BODY

} // namespace

// Starts the walk at the first row, in the order the table is written. That order is not sorted by
// name, so the range is no use for a binary search. A second script name is a row of its own, so
// one function can turn up more than once.
const MenuNativeBodies::Body* MenuNativeBodies::begin()
{
    // The std:: is needed: inside this class a bare begin would find this member, which takes no
    // argument.
    return std::begin(kBodies);
}

// Points one past the last row, so it only marks where to stop and must not be read. The table has
// no closing row with a null name, so a loop has to compare its pointer with this one.
const MenuNativeBodies::Body* MenuNativeBodies::end()
{
    // The length is part of the array's type and is worked out from the initialiser, so a new row
    // moves this pointer without another edit.
    return std::end(kBodies);
}

// Counts rows, that is script names, not different functions: NativePlaySound and playSound share
// one function yet add two. The result equals end() minus begin().
std::size_t MenuNativeBodies::Count()
{
    // The element count comes from the array type. If the table became a plain pointer, this line,
    // begin(), end() and the loop in Find would no longer compile.
    return std::size(kBodies);
}

// Searches from the top and stops at the first match, so the cost grows with the row's place, and
// a miss compares against every row. The compiler accepts two rows with the same name; the later
// one would then never be returned here, though the walk would still pass it, which is why a name
// must stand only once. The result points into the table and must not be freed.
const MenuNativeBodies::Body* MenuNativeBodies::Find(const char* name)
{
    // strcmp may not be given a null pointer, so a null name is answered here in the same way as
    // an unknown one.
    if (name == nullptr)
        return nullptr;
    // Whole names are compared, so names that begin alike do not get in each other's way:
    // NativeGetPreset passes over NativeGetPresetList and NativeGetPresetInfos, which stand
    // earlier, and matches its own row. NativeTestWifi likewise passes the row spelt
    // NativeTestWiFi, since f differs from F, and matches the next one. The loop variable is a
    // reference, so the address returned is that of the table row and not of a copy that ends with
    // the loop.
    for (const Body& body : kBodies)
        if (std::strcmp(body.name, name) == 0)
            return &body;
    // A name without a row is not logged here, so the caller has to test for null before it reads
    // the function.
    return nullptr;
}

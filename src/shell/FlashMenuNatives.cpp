// The three lists of menu natives the main menu and the level load install
// into the movie player's table of built-in functions, in registration order.

#include "shell/FlashMenu.h"

#include "menus/ArmoryDetailNatives.h"
#include "menus/ArmoryEquipNatives.h"
#include "menus/ArmoryListNatives.h"
#include "menus/CampaignMissionNatives.h"
#include "menus/ChallengeDetailNative.h"
#include "menus/DebugNatives.h"
#include "menus/HudMessageNatives.h"
#include "menus/InputNatives.h"
#include "menus/KillSignatureNatives.h"
#include "menus/MainMenuEntryNatives.h"
#include "menus/MatchHistoryNatives.h"
#include "menus/MatchLobbyNatives.h"
#include "menus/MultiplayerHubNatives.h"
#include "menus/MilitarySupportNatives.h"
#include "menus/NativesWithoutEffect.h"
#include "menus/PlayerReportNative.h"
#include "menus/PlayerStatisticsNatives.h"
#include "menus/PresetNatives.h"
#include "menus/PurchaseNatives.h"
#include "menus/RoomBrowserNatives.h"
#include "menus/ScoreBoardNative.h"
#include "menus/SoundNatives.h"
#include "menus/SpecNatives.h"
#include "menus/SystemNatives.h"
#include "menus/TextNatives.h"
#include "menus/VeteranNatives.h"
#include "menus/Armory3DNatives.h"
#include "menus/ArmoryAttachmentNatives.h"
#include "shell/VideoNatives.h"
#include "menus/HudLayoutNatives.h"
#include "menus/LinkNatives.h"
#include "menus/MenuNavigationNatives.h"
#include "menus/OnlineStatusNatives.h"
#include "vantle/script/BuiltinTables.h"

namespace {

// Each string is the name a movie calls by, so renaming a C++ function changes nothing for the
// movies, while changing a string leaves the old name without an entry here. The two names
// NativeArmory3DGetListAttachments and NativeArmory3DGetListAttachmentsForZone lead to the same
// function, so a change to it reaches the callers of both. The array holds nothing but literals
// and function addresses, so it is filled in before the constructors of global objects run and
// lasts as long as the program.
const FlashMenu::NativeEntry kSinglePlayerNatives[] = {
    {"NativeGetListMissions", NativeGetListMissions},
    {"NativeLoadLevel", NativeLoadLevel},
    {"NativeGoToMultiplayer", NativeGoToMultiplayer},
    {"NativeIsLanguageSet", NativeIsLanguageSet},
    {"NativeUpdateAvailable", NativeUpdateAvailable},
    {"NativeMessageForUpdate", NativeMessageForUpdate},
    {"NativeWSOption", NativeWSOption},
    {"NativeAppStoreUpdate", NativeAppStoreUpdate},
    {"NativeCustumerCare", NativeCustumerCare},
    {"NativeCommunitySite", NativeCommunitySite},
    {"NativeOpenFacebook", NativeOpenFacebook},
    {"NativeOpenTwitter", NativeOpenTwitter},
    {"NativeOpenGooglePlusMulti", NativeOpenGooglePlusMulti},
    {"NativeOpenGooglePlusLeaderboardMulti", NativeOpenGooglePlusLeaderboardMulti},
    {"NativeOpenLeaderboards", NativeOpenLeaderboards},
    {"NativeGetGyro", NativeGetGyro},
    {"NativeIsMPEnable", NativeIsMPEnable},
    {"NativeReleaseUnusedTexture", NativeReleaseUnusedTexture},
    {"NativeSetInfraEffectInverted", NativeSetInfraEffectInverted},
    {"NativeAddFunds", NativeAddFunds},
    {"NativeSetMultiplayerHubInfos", NativeSetMultiplayerHubInfos},
    {"NativePlayOptionsSFX", NativePlayOptionsSFX},
    {"NativeIsAndroid", NativeIsAndroid},
    {"NativeExitApp", NativeExitApp},
    {"NativeGetVersionText", NativeGetVersionText},
    {"NativeGetVideoPath", NativeGetVideoPath},
    {"NativeGetVideoSubtitle", NativeGetVideoSubtitle},
    {"NativeCreateArmory3DScene", NativeCreateArmory3DScene},
    {"NativeClearArmory3DScene", NativeClearArmory3DScene},
    {"NativeSetArmory3DWeapon", NativeSetArmory3DWeapon},
    {"NativeRemoveArmory3DWeapon", NativeRemoveArmory3DWeapon},
    {"NativeRotateArmory3DWeapon", NativeRotateArmory3DWeapon},
    {"NativeZoomArmory3DWeapon", NativeZoomArmory3DWeapon},
    {"NativeArmory3DGetListAttachments", NativeArmory3DGetListAttachments},
    {"NativeArmory3DGetListAttachmentsForZone", NativeArmory3DGetListAttachments},
    {"NativeArmory3DAddAttachment", NativeArmory3DAddAttachment},
    {"NativeArmory3DRemoveAttachment", NativeArmory3DRemoveAttachment},
    {"NativeArmory3DGetAttachmentPositions", NativeArmory3DGetAttachmentPositions},
    {"NativeArmory3DZoomToAttachment", NativeArmory3DZoomToAttachment},
    {"NativeArmory3DResetZoomToAttachment", NativeArmory3DResetZoomToAttachment},
    {"NativeArmory3DEnableFreeMode", NativeArmory3DEnableFreeMode},
    {"NativeGetTouchValues", NativeGetTouchValues},
};

// Four names stand in the single-player list too, with the same functions:
// NativeSetMultiplayerHubInfos, NativePlayOptionsSFX, NativeGetVideoPath and
// NativeGetVideoSubtitle. Installing one list after the other therefore binds them to what they
// had. Keep the pairs alike: if one list named another function for a shared name, the list
// installed last would decide which one runs, for the movies of both modes. NativePlayOptionsMusic
// is not among the shared ones, as the single-player list lacks it.
const FlashMenu::NativeEntry kMultiplayerNatives[] = {
    {"NativeGoToMainMenu", NativeGoToMainMenu},
    {"NativeSetMultiplayerHubInfos", NativeSetMultiplayerHubInfos},
    {"NativeGetKillSignatureStrings", NativeGetKillSignatureStrings},
    {"NativeSetKillSignatureString", NativeSetKillSignatureString},
    {"NativeGetFriendsList", NativeGetFriendsList},
    {"DownloadAvatarsForFriends", DownloadAvatarsForFriends},
    {"NativeGetFriendIsJoinable", NativeGetFriendIsJoinable},
    {"NativeGetFriendRank", NativeGetFriendRank},
    {"NativeGetKillSignatureSounds", NativeGetKillSignatureSounds},
    {"NativeSetKillSignatureSound", NativeSetKillSignatureSound},
    {"NativeGetKillSignatureBackgrounds", NativeGetKillSignatureBackgrounds},
    {"NativeSetKillSignatureBackground", NativeSetKillSignatureBackground},
    {"NativeGetKillSignaturePicture", NativeGetKillSignaturePicture},
    {"NativeSetKillSignaturePicture", NativeSetKillSignaturePicture},
    {"NativeSetOverallKillSignature", NativeSetOverallKillSignature},
    {"NativeGetChallenges", NativeGetChallenges},
    {"NativeFillChallenges", NativeFillChallenges},
    {"NativeGetChallengeDetail", NativeGetChallengeDetail},
    {"NativeSetMsgAvailable", NativeSetMsgAvailable},
    {"NativeSetReadyState", NativeSetReadyState},
    {"NativeGetPreset", NativeGetPreset},
    {"NativeSetPreset", NativeSetPreset},
    {"NativeGetPresetList", NativeGetPresetList},
    {"NativeGetAttachmentSlots", NativeGetAttachmentSlots},
    {"NativeGetArmoryItemListAttachment", NativeGetArmoryItemListAttachment},
    {"NativeGetArmoryItemListAttachmentCurrent", NativeGetArmoryItemListAttachmentCurrent},
    {"NativeGetArmoryItemListAttachmentCurrentByCategory", NativeGetArmoryItemListAttachmentCurrentByCategory},
    {"NativeGetArmoryItemListGrenade", NativeGetArmoryItemListGrenade},
    {"NativeGetArmoryItemListWeapon", NativeGetArmoryItemListWeapon},
    {"NativeGetArmoryItemListPerk", NativeGetArmoryItemListPerk},
    {"NativeAvailableAttachmentsCountForWeapon", NativeAvailableAttachmentsCountForWeapon},
    {"NativeGetArmoryAttachmentDetail", NativeGetArmoryAttachmentDetail},
    {"NativeGetArmoryGrenadeDetail", NativeGetArmoryGrenadeDetail},
    {"NativeGetArmoryWeaponDetail", NativeGetArmoryWeaponDetail},
    {"NativeGetArmoryPerkDetail", NativeGetArmoryPerkDetail},
    {"NativeEquipSecondaryWeapon", NativeEquipSecondaryWeapon},
    {"NativeEquipPrimaryWeapon", NativeEquipPrimaryWeapon},
    {"NativeEquipAttachment", NativeEquipAttachment},
    {"NativeEquipGrenade", NativeEquipGrenade},
    {"NativeEquipPerk", NativeEquipPerk},
    {"NativeHideArmory", NativeHideArmory},
    {"NativeArmoryIsHiding", NativeArmoryIsHiding},
    {"NativeGetCurrentArmoryPreset", NativeGetCurrentArmoryPreset},
    {"NativeGetPlayerReport", NativeGetPlayerReport},
    {"NativeGetCountDownValue", NativeGetCountDownValue},
    {"NativeGetUnlockEarned", NativeGetUnlockEarned},
    {"NativeAddFriend", NativeAddFriend},
    {"NativeInviteFriend", NativeInviteFriend},
    {"NativeGetPlayerInfo", NativeGetPlayerInfo},
    {"NativeGetMatchHistoryHeaders", NativeGetMatchHistoryHeaders},
    {"NativeGetMatchHistoryDetails", NativeGetMatchHistoryDetails},
    {"NativeCancelGetPlayerInfo", NativeCancelGetPlayerInfo},
    {"NativeCanHostStartNewMatch", NativeCanHostStartNewMatch},
    {"NativeShouldAutoLogin", NativeShouldAutoLogin},
    {"NativeIsVeteranAvailable", NativeIsVeteranAvailable},
    {"NativeAcceptVeteran", NativeAcceptVeteran},
    {"NativeGetScoreBoard", NativeGetScoreBoard},
    {"NativeGetKillStreakPrices", NativeGetKillStreakPrices},
    {"NativeBuyItem", NativeBuyItem},
    {"NativeConfirmPurchase", NativeConfirmPurchase},
    {"NativeFillMatchHistoryHeaders", NativeFillMatchHistoryHeaders},
    {"NativeGetMatchLobbyPlayers", NativeGetMatchLobbyPlayers},
    {"NativeGetMatchLobbyDetails", NativeGetMatchLobbyDetails},
    {"NativeChangeTeam", NativeChangeTeam},
    {"NativeStartNow", NativeStartNow},
    {"NativeGetPlayerStatistics", NativeGetPlayerStatistics},
    {"NativeGetRoomList", NativeGetRoomList},
    {"NativeJoinRoomByName", NativeJoinRoomByName},
    {"NativeStopRefreshingRoomOnline", NativeStopRefreshingRoomOnline},
    {"NativeGetRoomDetail", NativeGetRoomDetail},
    {"NativeGetMoreRooms", NativeGetMoreRooms},
    {"NativeJoinRoom", NativeJoinRoom},
    {"NativeFillPlayerInfo", NativeFillPlayerInfo},
    {"NativeFillLeaderboard", NativeFillLeaderboard},
    {"NativeRequestLeaderboard", NativeRequestLeaderboard},
    {"NativeIsMilitarySupportAllowed", NativeIsMilitarySupportAllowed},
    {"NativePlayOptionsSFX", NativePlayOptionsSFX},
    {"NativePlayOptionsMusic", NativePlayOptionsMusic},
    {"NativeJoinFriend", NativeJoinFriend},
    {"NativeGetVideoPath", NativeGetVideoPath},
    {"NativeGetVideoSubtitle", NativeGetVideoSubtitle},
    {"NativeShowInGameScore", NativeShowInGameScore},
};

// These five names are also in the multiplayer list with the same functions, so installing this
// list after that one alters no binding. After the single-player list alone it adds
// NativePlayOptionsMusic and binds the other four again. It has to be complete in itself for a
// level reached without the multiplayer list having been installed, so don't drop an entry because
// another list holds it.
const FlashMenu::NativeEntry kInGameNatives[] = {
    {"NativeSetMultiplayerHubInfos", NativeSetMultiplayerHubInfos},
    {"NativePlayOptionsSFX", NativePlayOptionsSFX},
    {"NativePlayOptionsMusic", NativePlayOptionsMusic},
    {"NativeGetVideoPath", NativeGetVideoPath},
    {"NativeGetVideoSubtitle", NativeGetVideoSubtitle},
};

// Taking the array by reference lets the compiler deduce N from its type, so an entry added to or
// removed from a table changes the count with no number to keep in step. For kInGameNatives N is
// 5. A plain pointer does not match the parameter, so a list of unknown length fails to compile
// instead of getting a wrong count.
template <std::size_t N>
FlashMenu::NativeList ListOf(const FlashMenu::NativeEntry (&entries)[N])
{
    // The array decays to a pointer to its first entry: the result is a view that owns and copies
    // nothing. It stays valid because the tables passed in are static; a local array would leave
    // it dangling.
    return {entries, N};
}

// Each of the three public installers ends here, so a step that has to apply to every list belongs
// in this function. It changes only the names in the list it is given: after the single-player and
// then the multiplayer list, names found only in the first, such as NativeLoadLevel, are still
// bound. Installing the same list twice ends with the same bindings as installing it once.
void Install(const FlashMenu::NativeList& list)
{
    // Entries go in from first to last, so if a list held a name twice, even in different case,
    // the later entry would win. The names passed are string literals, which outlive the table's
    // use of them whether it copies the text or keeps the pointer.
    for (std::size_t i = 0; i < list.count; ++i)
        vantle::registerNativeFunction(list.entries[i].name, list.entries[i].function);
}

} // namespace

// The getters hand out a list without registering anything, so a caller can look through the names
// and leave the movie player's table as it is. They exist as members because the tables themselves
// are visible in this source file alone.
FlashMenu::NativeList FlashMenu::GetSinglePlayerNatives() { return ListOf(kSinglePlayerNatives); }
FlashMenu::NativeList FlashMenu::GetMultiplayerNatives() { return ListOf(kMultiplayerNatives); }
FlashMenu::NativeList FlashMenu::GetInGameNatives() { return ListOf(kInGameNatives); }

// Going through the getter keeps what is installed and what a caller can inspect the same list. No
// member of a FlashMenu object is touched, so this works before one is made and after it is gone.
void FlashMenu::InstallSinglePlayerNatives() { Install(GetSinglePlayerNatives()); }
// Nothing here installs the single-player list first: a movie that needs names from both, say
// NativeGetGyro and NativeGetRoomList, depends on both installers having run, in either order.
void FlashMenu::InstallMultiplayerNatives() { Install(GetMultiplayerNatives()); }
// With five entries this is the shortest of the three, and it relies on no earlier install.
void FlashMenu::InstallInGameNatives() { Install(GetInGameNatives()); }

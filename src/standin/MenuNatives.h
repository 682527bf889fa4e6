#pragma once

namespace vantle {
struct FunctionCall;
}

// Stand-in for the menus' native functions until the menu natives are
// built: each body records its own name in the call log and answers
// nothing. The video natives and the armory viewer's are the game's own
// (shell/VideoNatives, shell/ArmoryNatives).
#define ARKWARDEN_STANDIN_MENU_NATIVES(X) \
    X(NativeGetListMissions) X(NativeLoadLevel) X(NativeGoToMultiplayer) X(NativeIsLanguageSet) \
    X(NativeUpdateAvailable) X(NativeMessageForUpdate) X(NativeWSOption) X(NativeAppStoreUpdate) \
    X(NativeCustumerCare) X(NativeCommunitySite) X(NativeOpenFacebook) X(NativeOpenTwitter) \
    X(NativeOpenGooglePlusMulti) X(NativeOpenGooglePlusLeaderboardMulti) X(NativeOpenLeaderboards) X(NativeGetGyro) \
    X(NativeIsMPEnable) X(NativeReleaseUnusedTexture) X(NativeSetInfraEffectInverted) X(NativeAddFunds) \
    X(NativeSetMultiplayerHubInfos) X(NativePlayOptionsSFX) X(NativeIsAndroid) X(NativeExitApp) \
    X(NativeGetVersionText) X(NativeArmory3DGetListAttachments) X(NativeGetTouchValues) X(NativeGoToMainMenu) X(NativeGetKillSignatureStrings) \
    X(NativeSetKillSignatureString) X(NativeGetFriendsList) X(DownloadAvatarsForFriends) X(NativeGetFriendIsJoinable) \
    X(NativeGetFriendRank) X(NativeGetKillSignatureSounds) X(NativeSetKillSignatureSound) \
    X(NativeGetKillSignatureBackgrounds) X(NativeSetKillSignatureBackground) X(NativeGetKillSignaturePicture) \
    X(NativeSetKillSignaturePicture) X(NativeSetOverallKillSignature) X(NativeGetChallenges) X(NativeFillChallenges) \
    X(NativeGetChallengeDetail) X(NativeSetMsgAvailable) X(NativeSetReadyState) X(NativeGetPreset) X(NativeSetPreset) \
    X(NativeGetPresetList) X(NativeGetAttachmentSlots) X(NativeGetArmoryItemListAttachment) \
    X(NativeGetArmoryItemListAttachmentCurrent) X(NativeGetArmoryItemListAttachmentCurrentByCategory) \
    X(NativeGetArmoryItemListGrenade) X(NativeGetArmoryItemListWeapon) X(NativeGetArmoryItemListPerk) \
    X(NativeAvailableAttachmentsCountForWeapon) X(NativeGetArmoryAttachmentDetail) X(NativeGetArmoryGrenadeDetail) \
    X(NativeGetArmoryWeaponDetail) X(NativeGetArmoryPerkDetail) X(NativeEquipSecondaryWeapon) \
    X(NativeEquipPrimaryWeapon) X(NativeEquipAttachment) X(NativeEquipGrenade) X(NativeEquipPerk) X(NativeHideArmory) \
    X(NativeArmoryIsHiding) X(NativeGetCurrentArmoryPreset) X(NativeGetPlayerReport) X(NativeGetCountDownValue) \
    X(NativeGetUnlockEarned) X(NativeAddFriend) X(NativeInviteFriend) X(NativeGetPlayerInfo) \
    X(NativeGetMatchHistoryHeaders) X(NativeGetMatchHistoryDetails) X(NativeCancelGetPlayerInfo) \
    X(NativeCanHostStartNewMatch) X(NativeShouldAutoLogin) X(NativeIsVeteranAvailable) X(NativeAcceptVeteran) \
    X(NativeGetScoreBoard) X(NativeGetKillStreakPrices) X(NativeBuyItem) X(NativeConfirmPurchase) \
    X(NativeFillMatchHistoryHeaders) X(NativeGetMatchLobbyPlayers) X(NativeGetMatchLobbyDetails) X(NativeChangeTeam) \
    X(NativeStartNow) X(NativeGetPlayerStatistics) X(NativeGetRoomList) X(NativeJoinRoomByName) \
    X(NativeStopRefreshingRoomOnline) X(NativeGetRoomDetail) X(NativeGetMoreRooms) X(NativeJoinRoom) \
    X(NativeFillPlayerInfo) X(NativeFillLeaderboard) X(NativeRequestLeaderboard) X(NativeIsMilitarySupportAllowed) \
    X(NativePlayOptionsMusic) X(NativeJoinFriend) X(NativeShowInGameScore)

#define ARKWARDEN_DECLARE_MENU_NATIVE(name) void name(const vantle::FunctionCall& fn);
ARKWARDEN_STANDIN_MENU_NATIVES(ARKWARDEN_DECLARE_MENU_NATIVE)
#undef ARKWARDEN_DECLARE_MENU_NATIVE

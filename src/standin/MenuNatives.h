#pragma once

namespace vantle {
struct FunctionCall;
}

// Stand-in for the menus' native functions until the menu natives are
// built: each body records its own name in the call log and answers
// nothing. The video natives and the armory viewer's are the game's own
// (shell/VideoNatives, shell/ArmoryNatives).
#define ARKWARDEN_STANDIN_MENU_NATIVES(X) \
    X(NativeGoToMultiplayer) \
    X(NativeUpdateAvailable) X(NativeMessageForUpdate) X(NativeAppStoreUpdate) \
    X(NativeCustumerCare) X(NativeCommunitySite) X(NativeOpenFacebook) X(NativeOpenTwitter) \
    X(NativeOpenLeaderboards) \
    X(NativeAddFunds) \
    X(NativeSetMultiplayerHubInfos) \
    X(NativeArmory3DGetListAttachments) X(NativeGoToMainMenu) X(NativeGetKillSignatureStrings) \
    X(NativeSetKillSignatureString) X(DownloadAvatarsForFriends) \
    X(NativeGetKillSignatureSounds) X(NativeSetKillSignatureSound) \
    X(NativeGetKillSignatureBackgrounds) X(NativeSetKillSignatureBackground) X(NativeGetKillSignaturePicture) \
    X(NativeSetKillSignaturePicture) X(NativeSetOverallKillSignature) \
    X(NativeGetPreset) X(NativeSetPreset) \
    X(NativeGetPresetList) \
    X(NativeEquipPerk) X(NativeHideArmory) \
    X(NativeArmoryIsHiding) X(NativeGetCurrentArmoryPreset) \
    X(NativeGetMatchHistoryHeaders) X(NativeGetMatchHistoryDetails) \
    X(NativeIsVeteranAvailable) X(NativeAcceptVeteran) \
    X(NativeGetKillStreakPrices) X(NativeBuyItem) X(NativeConfirmPurchase) \
    X(NativeFillMatchHistoryHeaders) \
    X(NativeGetPlayerStatistics) X(NativeGetRoomList) \
    X(NativeGetRoomDetail) X(NativeGetMoreRooms) X(NativeJoinRoom) \
    X(NativeFillPlayerInfo) X(NativeIsMilitarySupportAllowed) \
    X(NativeShowInGameScore)

#define ARKWARDEN_DECLARE_MENU_NATIVE(name) void name(const vantle::FunctionCall& fn);
ARKWARDEN_STANDIN_MENU_NATIVES(ARKWARDEN_DECLARE_MENU_NATIVE)

// Stand-in for the natives the component movies' classes "Natives" and
// "NativesMultiplayer" take: each body records its own name and answers
// nothing, until the menu natives are built.
#define ARKWARDEN_STANDIN_COMPONENT_NATIVES(X) \
    X(NativeArmory3DGetListAttachmentsForZone) X(NativeEnterCustomizeHud) X(NativeExitCustomizeHud) \
    X(NativeFindGame) \
    X(NativeGetIsReward) X(NativeGetLisPromos) X(NativeGetLotteryList) \
    X(NativeGetMilitarySupportInfos) X(NativeGetNumFriendsOnlinePlayers) X(NativeGetNumOnlinePlayers) X(NativeGetNumPlayersOnline) \
    X(NativeGetPlayerInfos) X(NativeGetPlayerStats) X(NativeGetPresetInfos) \
    X(NativeGetSpecClass) X(NativeGetSpecClassInfos) X(NativeGetSpecInfos) \
    X(NativeGetUserLoginInfos) X(NativeGetWeaponsForCategory) X(NativeGetWeaponsPerSlot) \
    X(NativeGoBackToMM) X(NativeHasFundForItem) \
    X(NativeIsHost) \
    X(NativeIsMatchmaking) X(NativeIsOnline) \
    X(NativeListGetWeaponsCategory) \
    X(NativeOpenOrbnet) X(NativeOpenURLFeed) X(NativeOpenUserFullProfile) \
    X(NativeResetCustomizeHud) X(NativeResumeGame) \
    X(NativeSetLoadout) X(NativeStartUpdatingLotteryTimer) \
    X(NativeStartXPR) X(NativeStopUpdatingLotteryTimer)

ARKWARDEN_STANDIN_COMPONENT_NATIVES(ARKWARDEN_DECLARE_MENU_NATIVE)

#undef ARKWARDEN_DECLARE_MENU_NATIVE

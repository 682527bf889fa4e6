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
    X(NativeUpdateAvailable) X(NativeMessageForUpdate) X(NativeAppStoreUpdate) \
    X(NativeCustumerCare) X(NativeCommunitySite) X(NativeOpenFacebook) X(NativeOpenTwitter) \
    X(NativeOpenLeaderboards) X(NativeGetGyro) \
    X(NativeIsMPEnable) X(NativeReleaseUnusedTexture) X(NativeSetInfraEffectInverted) X(NativeAddFunds) \
    X(NativeSetMultiplayerHubInfos) X(NativePlayOptionsSFX) X(NativeIsAndroid) X(NativeExitApp) \
    X(NativeGetVersionText) X(NativeArmory3DGetListAttachments) X(NativeGetTouchValues) X(NativeGoToMainMenu) X(NativeGetKillSignatureStrings) \
    X(NativeSetKillSignatureString) X(DownloadAvatarsForFriends) \
    X(NativeGetKillSignatureSounds) X(NativeSetKillSignatureSound) \
    X(NativeGetKillSignatureBackgrounds) X(NativeSetKillSignatureBackground) X(NativeGetKillSignaturePicture) \
    X(NativeSetKillSignaturePicture) X(NativeSetOverallKillSignature) \
    X(NativeGetChallengeDetail) X(NativeGetPreset) X(NativeSetPreset) \
    X(NativeGetPresetList) X(NativeGetAttachmentSlots) X(NativeGetArmoryItemListAttachment) \
    X(NativeGetArmoryItemListAttachmentCurrent) X(NativeGetArmoryItemListAttachmentCurrentByCategory) \
    X(NativeGetArmoryItemListGrenade) X(NativeGetArmoryItemListWeapon) X(NativeGetArmoryItemListPerk) \
    X(NativeAvailableAttachmentsCountForWeapon) X(NativeGetArmoryAttachmentDetail) X(NativeGetArmoryGrenadeDetail) \
    X(NativeGetArmoryWeaponDetail) X(NativeGetArmoryPerkDetail) X(NativeEquipSecondaryWeapon) \
    X(NativeEquipPrimaryWeapon) X(NativeEquipAttachment) X(NativeEquipGrenade) X(NativeEquipPerk) X(NativeHideArmory) \
    X(NativeArmoryIsHiding) X(NativeGetCurrentArmoryPreset) X(NativeGetPlayerReport) X(NativeGetCountDownValue) \
    X(NativeGetUnlockEarned) \
    X(NativeGetMatchHistoryHeaders) X(NativeGetMatchHistoryDetails) \
    X(NativeCanHostStartNewMatch) X(NativeIsVeteranAvailable) X(NativeAcceptVeteran) \
    X(NativeGetScoreBoard) X(NativeGetKillStreakPrices) X(NativeBuyItem) X(NativeConfirmPurchase) \
    X(NativeFillMatchHistoryHeaders) X(NativeGetMatchLobbyPlayers) X(NativeGetMatchLobbyDetails) X(NativeChangeTeam) \
    X(NativeStartNow) X(NativeGetPlayerStatistics) X(NativeGetRoomList) \
    X(NativeGetRoomDetail) X(NativeGetMoreRooms) X(NativeJoinRoom) \
    X(NativeFillPlayerInfo) X(NativeIsMilitarySupportAllowed) \
    X(NativePlayOptionsMusic) X(NativeShowInGameScore)

#define ARKWARDEN_DECLARE_MENU_NATIVE(name) void name(const vantle::FunctionCall& fn);
ARKWARDEN_STANDIN_MENU_NATIVES(ARKWARDEN_DECLARE_MENU_NATIVE)

// Stand-in for the natives the component movies' classes "Natives" and
// "NativesMultiplayer" take: each body records its own name and answers
// nothing, until the menu natives are built.
#define ARKWARDEN_STANDIN_COMPONENT_NATIVES(X) \
    X(NativeArmory3DGetListAttachmentsForZone) X(NativeEnterCustomizeHud) X(NativeExitCustomizeHud) \
    X(NativeFindGame) X(NativeFlushText) X(NativeGetAllGameModes) X(NativeGetGameConstants) \
    X(NativeGetGameMode) X(NativeGetIsReward) X(NativeGetLisPromos) X(NativeGetLotteryList) \
    X(NativeGetMilitarySupportInfos) X(NativeGetNumFriendsOnlinePlayers) X(NativeGetNumOnlinePlayers) X(NativeGetNumPlayersOnline) \
    X(NativeGetPlayerInfos) X(NativeGetPlayerStats) X(NativeGetPresetInfos) \
    X(NativeGetSPShopItems) X(NativeGetSpecClass) X(NativeGetSpecClassInfos) X(NativeGetSpecInfos) \
    X(NativeGetUserLoginInfos) X(NativeGetWeaponsForCategory) X(NativeGetWeaponsPerSlot) \
    X(NativeGoBackToMM) X(NativeHasFundForItem) X(NativeIsDebug) \
    X(NativeIsFirstTimeInMainMenu) X(NativeIsFlashHD) X(NativeIsHost) \
    X(NativeIsMatchmaking) X(NativeIsOnline) X(NativeIsSPShopEnabled) X(NativeIsSuperWidescreen) \
    X(NativeListGetWeaponsCategory) \
    X(NativeOpenOrbnet) X(NativeOpenURLFeed) X(NativeOpenUserFullProfile) \
    X(NativePlayerHasVoted) X(NativeResetCustomizeHud) X(NativeResumeGame) X(NativeSetCreditMusic) \
    X(NativeSetDefaultMusic) X(NativeSetLoadout) X(NativeStartUpdatingLotteryTimer) \
    X(NativeStartXPR) X(NativeStopUpdatingLotteryTimer) X(NativeSupportGyro) X(NativeUseSPShopItem)

ARKWARDEN_STANDIN_COMPONENT_NATIVES(ARKWARDEN_DECLARE_MENU_NATIVE)

// Stand-ins that do what their callers rely on: the network's availability
// as a boolean (the optional argument is not read); a string id's localised
// text, made ready for a movie's text field (the empty text for an unknown
// id); a sound id played once with gain and pitch 1 (-1 plays nothing).
void NativeTestWiFi(const vantle::FunctionCall& fn);
void NativeGetString(const vantle::FunctionCall& fn);
void NativePlaySound(const vantle::FunctionCall& fn);
#undef ARKWARDEN_DECLARE_MENU_NATIVE

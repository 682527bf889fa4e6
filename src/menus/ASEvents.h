#pragma once

#include "vantle/script/ASNativeEventState.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kolvane {
class Room;
namespace leaderboard {
struct EntryPage;
}
} // namespace kolvane

namespace vantle {
class RenderFX;
}
class PlayerProfileBase;

// The game's handlers of the named events the component menu movies raise
// on their stages ("ASK_FOR_...", "ON_..." and the like), and the one table
// that maps each event name to its handler. A handler runs at once, on the
// main thread, inside the movie's dispatch; it reads its request as the
// member "data" of the event object (a missing field reads as 0, false or
// the empty text) and answers, when it answers, with an event of its own on
// the stage of the movie that asked (EventAnswer).

// A handler: the listener's view of one event (its type, target, event
// object, the movie that raised it; user data always null here).
using EventHandler = void (*)(const vantle::ASNativeEventState& state);

// The table in the order it is filled: event name, handler.
#define ARKWARDEN_EVENT_TABLE(X) \
    X("PLAY_SOUND", OnPlaySound) \
    X("REGISTER_EVENT", OnRegisterEvent) \
    X("UNREGISTER_EVENT", OnUnRegisterEvent) \
    X("CLEAR_ALL_LISTENERS", OnClearAllListeners) \
    X("ASK_FOR_CAMPAIGN_MAPS", onAskForCampaignMaps) \
    X("ON_START_SPECIFIC_MAP", onStartSpecificMap) \
    X("ASK_FOR_LANGUAGES", onGetLanguages) \
    X("ON_LANGUAGE_SELECTED", onLanguageSelected) \
    X("ASK_IF_SAVE_EXISTS", onAskForSave) \
    X("ON_START_NEW_CAMPAIGN", onStartNewCampaign) \
    X("ON_CONTINUE_CAMPAIGN", onContinueCampaign) \
    X("ASK_FOR_CONTROLS_PRESETS", askForControlsPresets) \
    X("ASK_FOR_GYRO_PRESETS", askForGyroPresets) \
    X("ASK_FOR_CALIBRATION", askForCalibration) \
    X("ASK_FOR_SOUND_PRESETS", askForSoundPresets) \
    X("ASK_FOR_SOUND_MASTER", askForSoundMaster) \
    X("ASK_FOR_ADVANCED_PRESETS", askForAdvanced) \
    X("ASK_FOR_CHEATS_PRESETS", askForCheats) \
    X("SAVE_OPTION", saveOption) \
    X("ON_RESTORE_CLOUD_SAVE", onRestoreCloudSave) \
    X("ON_MM_SHOWN", onMainMenuGotFocus) \
    X("ON_ENTER_ONLINE", enterMPMode) \
    X("ON_ENTER_WIFI", enterWifi) \
    X("ON_ENTERING_MULTIPLAYER", onEnteringMultiplayer) \
    X("ON_ENTERING_CAMPAIGN", onEnteringCampaign) \
    X("ON_ENTERING_OPTIONS", onEnteringOptions) \
    X("ON_ENTERING_INFO_SECTION", onEnteringInfoSection) \
    X("GO_BACK_TO_MM", backToMM) \
    X("USER_LOGIN_ATTEMPT", onLoginAttempt) \
    X("ON_LOGIN_TO_FACEBOOK", onLoginToFacebook) \
    X("ON_LOGIN_TO_GOOGLEPLUS", onLoginToGooglePlus) \
    X("ON_LOGIN_TO_WEIBO", onLoginToWeibo) \
    X("GET_IS_LOGGED_TO_ORBNET", getIsLoggedToOrbnet) \
    X("LOGIN_TO_ORBNET", loginToOrbnet) \
    X("ASK_FOR_SOCIALMEDIA_FRIENDS", askForSocialMediaFriends) \
    X("ON_IMPORT_FRIENDS", onImportFriends) \
    X("ADD_FRIENDS_VIA_FACEBOOK", addFriendsViaFacebook) \
    X("ADD_FRIEND", addFriend) \
    X("ACCEPT_FRIEND_RESPONSE", acceptFriendResponse) \
    X("USER_STARTS_MATCHMAKING_GAME", onStartMatchmaking) \
    X("ASK_FOR_USER_LOGIN_INFOS", onAskForUserLoginInfos) \
    X("ASK_FOR_PLAYER_INFOS", onAskForPlayerInfos) \
    X("ASK_FOR_DEVICE_TYPE", onAskForDeviceType) \
    X("ASK_FOR_NUM_PLAYERS_ONLINE", onAskForNumPlayersOnline) \
    X("ASK_FOR_USER_STATS", onAskForPlayerStats) \
    X("ASK_FOR_GAME_SETTINGS", askForGameSettings) \
    X("ASK_FOR_LOADING_DATA", onAskForLoadingData) \
    X("ASK_FOR_ALL_GAME_MODES", askForAllGameModes) \
    X("ASK_FOR_CHALLENGE_INFOS_BY_TYPE", askForChallengeInfosByType) \
    X("ASK_FOR_CHALLENGE_NAMES", askForChallengeNames) \
    X("ASK_FOR_ALL_MPMAPS", onAskForMPMaps) \
    X("CREATE_CUSTOM_GAME", onCreateCustomGame) \
    X("SPEC_DETAILS_CHANGE", onSetSpecInfos) \
    X("ON_BUY_ITEM", onBuyItem) \
    X("ARMORY_ON_SAVE_WEAPON_SETTINGS", onSaveArmoryWeaponSettings) \
    X("ARMORY_ON_SAVE_LOADOUT", onSaveLoadout) \
    X("RETURN_TO_MM_FROM_INGAME", onReturnToMM) \
    X("EXIT_GAME", onExitGame) \
    X("RESTART_MISSION", onRestartMission) \
    X("LOAD_LAST_CHECKPOINT", onLoadLastCheckpoint) \
    X("ASK_FOR_CUSTOM_GAMES", onAskForCustomGames) \
    X("JOIN_CUSTOM_GAME", onJoinCustomGame) \
    X("ON_START_GAME", onStartGame) \
    X("ASK_FOR_FRIENDS_LIST", onAskForFriendsList) \
    X("ASK_FOR_STRANGER_STATS", onAskForStrangerStats) \
    X("ASK_FOR_SCOREBOARD_DATA", askForScoreboardData) \
    X("ASK_FOR_USER_WEEKLY_CHALLENGE_INFOS", onAskForWeeklyChallengeInfos) \
    X("ASK_FOR_CUSTOMMATCH_PRESETS", onAskCustomMatchPreset) \
    X("CUSTOMMATCH_PRESETS_SAVE_OPTION", customMatchPresetsSaveOption) \
    X("ON_USER_LOGOUT", onUserLogout) \
    X("SAVE_MILITARY_SUPPORT_INFO", onSetMilitarySupport) \
    X("ASK_FOR_MATCH_LOBBY", onAskForMatchLobby) \
    X("ASK_FOR_END_MATCH_RESULTS", onAskForEndMatchResults) \
    X("ASK_FOR_END_MATCH_AWARDS", onAskForEndMatchAwards) \
    X("ON_EXIT_ARMORY_IGM", onExitArmoryIGM) \
    X("CONFIRM_QUIT_END_MATCH", onConfirmQuitEndMatch) \
    X("ON_PLAYERNAME_CHANGE", onPlayerNameChange) \
    X("ASK_FOR_MISSION_DEBRIEF_INFOS", onAskForMissionDebrief) \
    X("ON_NEXT_MISSION", onNextMission) \
    X("ON_RUN_LOTTERY", onRunLottery) \
    X("ENTER_TEST_RANGE", enterTestRange) \
    X("ON_POST_TO_SOCIAL_MEDIA", onPostToSocialMedia) \
    X("INVITE_FRIEND_TO_PARTY", onInviteFriend) \
    X("ON_CHANGE_MAP_OR_TYPE", onChangeMapOrType) \
    X("GET_SHOW_VETERAN", getShowVeteran) \
    X("VETERAN_PLAYER_RESPONSE", veteranPlayerResponse) \
    X("ASK_FOR_PARTY_INFOS", askForPartyInfos) \
    X("ON_XPR_TAP", onXPRTap) \
    X("ON_UPDATE_PROMPT_RESPONSE", onUpdatePromptResponse) \
    X("ON_TWITTER_BTN_TAP", onTwitterBtnTap) \
    X("ON_GOOGLEPLUS_BTN_TAP", onGooglePlusBtnTap) \
    X("ON_FRIEND_INVITE_RESPONSE", onFriendInviteResponse) \
    X("ASK_FOR_SP_DIFF_UNLOCKS", onAskForSPDiffUnlocks) \
    X("ASK_FOR_MATCH_HISTORY_BY_ID", askForMatchHistoryByID) \
    X("ASK_FOR_SHOP_GUNS", askForShopWeapon) \
    X("ASK_FOR_SHOP_ATTACHMENTS", askForShopAttachments) \
    X("ASK_FOR_SHOP_SIGNATURE", askForShopSignature) \
    X("ASK_FOR_SIGNATURE_AVATARS", askForSignatureAvatars) \
    X("ASK_FOR_SIGNATURE_BACKGROUNDS", askForSignatureBackgrounds) \
    X("ASK_FOR_SIGNATURE_MESSAGES", askForSignatureMessages) \
    X("ASK_FOR_SIGNATURE_SOUNDS", askForSignatureSounds) \
    X("SAVE_SIGNATURE", saveSignature) \
    X("ASK_FOR_USER_SIGNATURE", askForUserSignature) \
    X("ASK_FOR_DEATH_MESSAGE", askForDeathMessage) \
    X("ASK_FOR_VANTOREL_FEED", askForVantorelFeed) \
    X("ASK_FOR_SPEC_INFOS", onAskForSpecInfos) \
    X("ON_CANCEL_LOGIN", onCancelLogin) \
    X("ON_CANCEL_JOIN", onCancelJoin) \
    X("ON_CANCEL_CREATE", onCancelCreate) \
    X("ON_CANCEL_MATCHMAKING", onCancelMatchmaking) \
    X("ON_CANCEL_IMPORT_FRIENDS", onCancelImportFriends) \
    X("ON_CANCEL_LIST_FACEBOOK_FRIENDS", onCancelListFacebookFriends) \
    X("USER_MUTES_HIMSELF", userMuteSelf) \
    X("ASK_FOR_MEDALS", onAskForMedals) \
    X("GET_SHOW_RATEGAME", onAskForRateGamePopup) \
    X("RATEGAME_USER_RESPONSE", rategameUserResponse) \
    X("ASK_FOR_USER_TOP_FRIENDS", askForUserTopFriends) \
    X("REPORT_PLAYER", reportPlayer) \
    X("ON_CHANGE_TEAM", onChangeTeam) \
    X("ON_DISCLAIMER_RESPONSE", onDisclaimerResponse) \
    X("ORBNET_CREATE_ACCOUNT", orbnetCreateAccount) \
    X("ORBNET_FORGOT_PASSWORD", orbnetForgotPassword) \
    X("ASK_FOR_GUN_ATTACHMENTS", askForGunAttachmentPosition) \
    X("ASK_FOR_TOP_CHALLENGES", askForTopChallenges) \
    X("ON_CREATE_NEW_GAME", onCreateNewGame) \
    X("SET_FULLSCREEN", setFullscreen) \
    X("REBIND_KEY", rebindKey) \
    X("ASK_FOR_KEY_NAMES", askForKeyNames)

#define ARKWARDEN_DECLARE_EVENT_HANDLER(name, handler) void handler(const vantle::ASNativeEventState& state);
ARKWARDEN_EVENT_TABLE(ARKWARDEN_DECLARE_EVENT_HANDLER)
#undef ARKWARDEN_DECLARE_EVENT_HANDLER

namespace ASEvents {

struct Entry
{
    const char* name;
    EventHandler handler;
};

// The table: a constant array, initialised before any code runs and never
// written, so no file's static initialiser can see it half built.
constexpr std::size_t kTableSize = 128;
extern const Entry kTable[kTableSize];

// The handler of an event name, compared exactly (case counts); null for a
// name not in the table (or null).
EventHandler Find(const char* name);

// Every entry of the table added as a listener on the movie's stage (null
// user data, capture off, priority 0), after one more of the menus' own,
// "PlaySound", also handled by OnPlaySound. The stage's dispatcher replaces
// an earlier listener of the same name and handler, so calling it again
// leaves one listener per name. Nothing when the movie has no stage.
void AddStageListeners(vantle::RenderFX& movie);

} // namespace ASEvents

// The statistics page of a profile on the stage of the current movie, as
// "data" with "success" true: "USER_STATS_READY" for the player's own
// (credential empty), "STRANGER_STATS_READY" for another player's, named
// as the friends list names that credential. Nothing without a profile or
// a current movie.
void sendPlayerStats(PlayerProfileBase* profile, const std::string& credential);

// Online, the preset of that index marked changed, so that it is sent to
// the server; offline, or for an index the changed-presets mask has no bit
// for (outside 0 to 31), nothing.
void MarkPresetChanged(std::int32_t preset);
// The hosting session ends: the join code kept for it is dropped (wiped),
// and the next entry into the multiplayer pages makes a new one.
void DropHostedSecret();

// Pushes to the main-menu movie (FlashMenu's movie), with no arguments;
// nothing without a main-menu state, or when its movie is not loaded.
void PushLobby();
// "KEY_NAMES_READY" to the current movie, as askForKeyNames answers it:
// sent once a rebinding took its key, so that the settings page shows the
// new key at once.
void PushKeyNames();
// Whether the window is full screen, as the platform keeps the choice
// (however it was made); the settings page marks it.
bool WindowFullScreen();
// A key of the bindings as the player reads it: the menu strings'
// "key_<word>" ("Left mouse button", "Space"), else its word, a letter's
// or a digit's as its cap ("R"); empty for a key without a name.
std::string ReadableKeyName(std::int32_t key);
void PushPartyForceRefresh();
// "ON_REFRESH_FREEMIUM_BAR", then "VETERAN_RANK_ACCEPTED".
void PushVeteranRankAccepted();
// "CUSTOM_GAMES_READY" to the current movie: the online custom rooms of the
// lobby's last listing, or the local network's rooms when not online.
void sendCustomGamesReady();

// A friend's invitation that arrived, told with "ON_FRIEND_INVITE" to the
// main menu's component movie, else the current one (nothing when neither
// is loaded): "id" the invite id, or without one "sender|type:name" with the
// player's own login type and name; "friendName" the sender's name in the
// friends list, else the sender's credential. Texts are copied as given
// (null reads as empty).
void PushFriendInvite(const char* fromCredential, const char* inviteId);

// "PARTY_INFOS_READY" on the movie's stage, after the two button pushes:
// the members of a team room in member order ("playerID" the credential,
// the owner leader; the member whose credential is the local one, letter
// case aside, shown with the local name, rank and picture), or, outside a
// team room, the local player alone ("playerID" 0, leader).
void sendPartyInfos(vantle::RenderFX* movie, const kolvane::Room& room, const std::string& localCredential);
// "USER_TOP_FRIENDS_READY" on the current menu movie: the first ten
// entries of the page ("id", "friendName", "score", "rank", "rankIcon"
// from "VeteranRank"), "success" true also for none; nothing without a
// movie.
void sendUserTopFriendsReady(const kolvane::leaderboard::EntryPage& page);

// The listener of the HUD menu stack's "stack_changed": the in-game state's
// four open-menu flags (armory, match lobby, pause, report) set from the
// stack's "MenusStack.getMenuIndexInStack" of "menu_armory",
// "menu_matchLobby", "menu_report" and "menu_pause"; true only in a
// multiplayer match for a menu on the stack. Its argument is not read;
// nothing without an in-game state or a loaded HUD movie.
void onMenuStackChanged(const vantle::ASNativeEventState& state);

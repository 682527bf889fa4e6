#pragma once

namespace vantle {
struct FunctionCall;
}

// The natives the menu movies call for services this platform lacks, or
// that the movies are served through events instead (friends, leaderboards,
// challenges, parties, rooms; other firms' social services): they exist
// under their script names so that the movies' calls succeed, change
// nothing and set no result (the script reads undefined).
#define ARKWARDEN_MENU_NATIVES_WITHOUT_EFFECT(X) \
    X(NativeGoToNextSong) X(NativeGoToPreviousSong) X(NativeStartGameCircle) X(NativeOpenGooglePlus) \
    X(NativeOpenGooglePlusMulti) X(NativeOpenGooglePlusLeaderboard) X(NativeOpenGooglePlusLeaderboardMulti) \
    X(NativeGooglePlus_Pressed) X(NativeNotEnoughFunds) X(NativeGetPartyInfos) X(NativeGetWeeklyChallenges) \
    X(NativeMuteSelf) X(NativeGetChallenges) X(NativeFillChallenges) \
    X(NativeJoinRoomByName) X(NativeStopRefreshingRoomOnline) X(NativeGetPlayerInfo) \
    X(NativeCancelGetPlayerInfo) X(NativeJoinFriend) X(NativeGetFriendsList) X(NativeAddFriend) \
    X(NativeInviteFriend) X(NativeGetFriendIsJoinable) X(NativeGetFriendRank) X(NativeRequestLeaderboard) \
    X(NativeFillLeaderboard)

#define ARKWARDEN_DECLARE_NATIVE_WITHOUT_EFFECT(name) void name(const vantle::FunctionCall& fn);
ARKWARDEN_MENU_NATIVES_WITHOUT_EFFECT(ARKWARDEN_DECLARE_NATIVE_WITHOUT_EFFECT)
#undef ARKWARDEN_DECLARE_NATIVE_WITHOUT_EFFECT

// Online, reads a flag and a player slot (0 to 12) and changes nothing: there
// is no voice chat to mute.
void NativeMutePlayer(const vantle::FunctionCall& fn);

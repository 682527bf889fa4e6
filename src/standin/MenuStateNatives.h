#pragma once

namespace vantle {
struct FunctionCall;
}

// Stand-in for the older menu movies' natives until the menu natives are
// built: each body records its own name in the call log. Those whose
// answer is fixed give it: no review prompt and the language's Korean flag.
// The natives the component movies take too (sound, strings, the network,
// music, the shop and funds) are declared with theirs.
#define ARKWARDEN_STANDIN_MENU_STATE_NATIVES(X) \
    X(NativeStopSound) X(NativePlaySong) X(NativePauseSong) X(NativeGoToNextPlayList) \
    X(NativeGoToPreviousPlayList) \
    X(NativeSetDebug) X(NativeIsActiveDebug) X(NativeGetViewPort) \
    X(NativeShouldShowAskReview) X(NativeNoMoreAskingForReview) \
    X(NativeIntroScreenIsFading) X(NativeIsKorean)

#define ARKWARDEN_DECLARE_MENU_STATE_NATIVE(name) void name(const vantle::FunctionCall& fn);
ARKWARDEN_STANDIN_MENU_STATE_NATIVES(ARKWARDEN_DECLARE_MENU_STATE_NATIVE)
#undef ARKWARDEN_DECLARE_MENU_STATE_NATIVE

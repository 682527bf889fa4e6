#pragma once

namespace vantle {
struct FunctionCall;
}

// Stand-in for the older menu movies' natives until the menu natives are
// built: each body records its own name in the call log. Those whose
// answer is fixed give it: no review prompt, the language's Korean flag,
// and a string id's localised text made ready for the movie.
#define ARKWARDEN_STANDIN_MENU_STATE_NATIVES(X) \
    X(NativePlaySound) X(NativeStopSound) X(NativePlaySong) X(NativePauseSong) X(NativeGoToNextPlayList) \
    X(NativeGoToPreviousPlayList) X(NativeGoToNextSong) X(NativeGoToPreviousSong) X(NativeGetString) \
    X(NativeSetDebug) X(NativeIsActiveDebug) X(NativeGetViewPort) X(NativeCloseHints) X(NativeTestWiFi) \
    X(NativeShouldShowAskReview) X(NativeNoMoreAskingForReview) X(NativeUseSPShopItem) \
    X(NativeIntroScreenIsFading) X(NativeSetCreditMusic) X(NativeSetDefaultMusic) X(NativeIsKorean) \
    X(NativeNotEnoughFunds)

#define ARKWARDEN_DECLARE_MENU_STATE_NATIVE(name) void name(const vantle::FunctionCall& fn);
ARKWARDEN_STANDIN_MENU_STATE_NATIVES(ARKWARDEN_DECLARE_MENU_STATE_NATIVE)
#undef ARKWARDEN_DECLARE_MENU_STATE_NATIVE

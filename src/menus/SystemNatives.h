#pragma once

#include <string>

namespace vantle {
struct FunctionCall;
}

// What the menu movies ask about the device and the game to adapt their
// pages: the language, the screen's shape, the high-definition menus, the
// network, the version text and the fixed limits of player names and
// parties; and the few requests that act on the device: leave the game,
// drop unused video resources, mark the intro screen as fading and stop
// asking for a review. Each answers at once from the application, the
// settings and the string table, and answers nothing (or false) while the
// object it reads does not exist. Main thread only.
void NativeIsKorean(const vantle::FunctionCall& fn);
void NativeIsLanguageSet(const vantle::FunctionCall& fn);
void NativeIsFirstTimeInMainMenu(const vantle::FunctionCall& fn);
void NativeIsSuperWidescreen(const vantle::FunctionCall& fn);
void NativeIsFlashHD(const vantle::FunctionCall& fn);
void NativeIsDebug(const vantle::FunctionCall& fn);
void NativeIsAndroid(const vantle::FunctionCall& fn);
void NativeIsMPEnable(const vantle::FunctionCall& fn);
void NativeShouldShowAskReview(const vantle::FunctionCall& fn);
void NativeSupportGyro(const vantle::FunctionCall& fn);
// The optional argument is not read: the answer is the network's alone.
void NativeTestWiFi(const vantle::FunctionCall& fn);
void NativeGetVersionText(const vantle::FunctionCall& fn);
void NativeGetGameConstants(const vantle::FunctionCall& fn);
// Ends the frame loop: the application then goes down in order and the
// program ends with status 0, as any other user's exit.
void NativeExitApp(const vantle::FunctionCall& fn);
void NativeNoMoreAskingForReview(const vantle::FunctionCall& fn);
// The mission-start card (the intro screen) counts as leaving from then on.
void NativeIntroScreenIsFading(const vantle::FunctionCall& fn);
void NativeReleaseUnusedTexture(const vantle::FunctionCall& fn);

namespace system_natives {

// The build number the about page shows.
constexpr int kBuildNumber = 56362;

// Whether a screen is at least 16:10 (false without a height).
bool IsSuperWidescreen(unsigned width, unsigned height);

// The about and credits text of a localised template: its first "%v"
// becomes the version with its letter; then, when the text holds "%r", its
// first "%r" becomes the build number and the client identifier follows the
// whole text after two line feeds, in parentheses (clientId is asked only
// then). The template is text, never a format: every other '%' stays as it
// is, and nothing is cut.
std::string ComposeVersionText(const char* text, const char* version, const char* (*clientId)());

} // namespace system_natives

/*
 * Answers the menus' questions about language, screen, device and build, and carries out a few
 * requests such as leaving the game or freeing video resources. Most natives read one shared
 * object, test it for null and return a single value. NativeGetGameConstants instead fills an
 * object supplied by the movie. The screen-shape test and the version text are plain functions in
 * system_natives that take all their input as arguments, so they can be called without a running
 * application.
 */
#include "menus/SystemNatives.h"

#include "menus/NativeCall.h"
#include "profile/RanksMP.h"
#include "progression/MultiplayerManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "resources/AKLogger.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "zanith/video/IVideoDriver.h"

#include <string>

namespace {

GameSettings* Settings()
{
    return GameSettings::GetInstance();
}

void SetNumber(vantle::ASObject& object, const char* name, double value)
{
    object.setMember(vantle::String(name), vantle::ASValue(value));
}

// Replaces the first placeholder of the text, when there is one.
bool ReplaceFirst(std::string& text, const char* placeholder, const std::string& by)
{
    const std::size_t at = text.find(placeholder);
    if (at == std::string::npos)
        return false;
    // The length 2 is that of "%v" and "%r", the placeholders passed in; a longer one would leave
    // its tail in the text.
    text.replace(at, 2, by);
    return true;
}

} // namespace

namespace system_natives {

bool IsSuperWidescreen(unsigned width, unsigned height)
{
    // A zero height would otherwise be a division by zero.
    if (height == 0)
        return false;
    // The bound is inclusive: 1280 by 800 is exactly 1.6 and counts, 1920 by 1080 counts at about
    // 1.78, and 1024 by 768 does not at about 1.33.
    return static_cast<float>(width) / static_cast<float>(height) >= 1.6f;
}

std::string ComposeVersionText(const char* text, const char* version, const char* (*clientId)())
{
    std::string composed = text != nullptr ? text : "";
    ReplaceFirst(composed, "%v", version != nullptr ? version : "");
    // The template "%v build %r" with version "1.2a" and identifier "abc" becomes "1.2a build
    // 56362", then two line feeds and "(abc)". Without "%r" the text ends after the version step
    // and no identifier is added.
    if (ReplaceFirst(composed, "%r", std::to_string(kBuildNumber))) {
        const char* id = clientId != nullptr ? clientId() : nullptr;
        composed += "\n\n(";
        // A null identifier leaves empty parentheses.
        composed += id != nullptr ? id : "";
        composed += ")";
    }
    return composed;
}

} // namespace system_natives

void NativeIsKorean(const vantle::FunctionCall& fn)
{
    const StringTable* strings = StringTable::GetInstance();
    // A missing string table answers false, the same as any other language.
    NativeCall(fn).ReturnBool(strings != nullptr && strings->GetLanguage() == StringTable::LANG_KO);
}

void NativeIsLanguageSet(const vantle::FunctionCall& fn)
{
    const GameSettings* settings = Settings();
    // Without settings the answer is false, as if no language had been chosen yet.
    NativeCall(fn).ReturnBool(settings != nullptr &&
                              settings->language != static_cast<std::uint32_t>(GameSettings::kLanguageNotChosen));
}

void NativeIsFirstTimeInMainMenu(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnBool(FlashMenu::s_instance != nullptr && FlashMenu::s_instance->m_firstVisit);
}

void NativeIsSuperWidescreen(const vantle::FunctionCall& fn)
{
    const Application* app = Application::s_instance;
    const zanith::video::IVideoDriver* driver = app != nullptr ? app->GetVideoDriver() : nullptr;
    // The ratio comes from the driver's current screen size at each call, so nothing here needs
    // updating when the size changes.
    NativeCall(fn).ReturnBool(driver != nullptr &&
                              system_natives::IsSuperWidescreen(driver->getScreenWidth(), driver->getScreenHeight()));
}

void NativeIsFlashHD(const vantle::FunctionCall& fn)
{
    // Read from a static member, so this answers even before an application object exists.
    NativeCall(fn).ReturnBool(Application::s_flashHD);
}

// This build is neither a debug build nor an Android one.
void NativeIsDebug(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnBool(false);
}

void NativeIsAndroid(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnBool(false);
}

void NativeIsMPEnable(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnBool(true);
}

// The game never prompts for a review on its own.
void NativeShouldShowAskReview(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnBool(false);
}

void NativeSupportGyro(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnBool(Application::IsGyroscopeSupported());
}

void NativeTestWiFi(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnBool(Application::IsNetworkAvailable());
}

void NativeGetVersionText(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    StringTable* strings = StringTable::GetInstance();
    // The movie passes the id of the template text. Without a string table the template is empty,
    // holds no placeholder, and the answer is an empty text.
    const char* text = strings != nullptr ? strings->GetString(call.Int(0)) : "";
    // The composed string is a temporary that lives until the end of this statement, so its
    // characters are valid only during the ReturnText call.
    call.ReturnText(
        system_natives::ComposeVersionText(text, Application::GetFullVersionText(), &Application::GetClientId).c_str());
}

void NativeGetGameConstants(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* object = call.Object(0);
    if (object == nullptr)
        return;
    const MultiplayerManager* multiplayer = MultiplayerManager::s_instance;
    // Either the manager or its rank table may be absent; maxRank is then 0 while the other limits
    // are still written.
    const RanksMP* ranks = multiplayer != nullptr ? multiplayer->m_ranks : nullptr;
    SetNumber(*object, "maxPlayersPerParty", 12);
    SetNumber(*object, "maxUserNameLength", static_cast<double>(GameSettings::kMaxPlayerName));
    SetNumber(*object, "minUserNameLength", 3);
    SetNumber(*object, "maxRank", ranks != nullptr ? ranks->GetRankCount() : 0);
}

void NativeExitApp(const vantle::FunctionCall&)
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    // Logged before the stop, so the log shows that the exit was requested from the menus.
    AKLogger::Log(AKLP_GENERAL, 1, "NativeExitApp: the player leaves the game from the menus\n");
    app->Stop();
}

void NativeNoMoreAskingForReview(const vantle::FunctionCall&)
{
    GameSettings* settings = Settings();
    if (settings == nullptr)
        return;
    // The flag is changed first and then saved; without the save it would change only in memory.
    settings->ratePrompt = false;
    settings->Save();
}

void NativeIntroScreenIsFading(const vantle::FunctionCall&)
{
    // Only sets the flag; nothing here clears it again.
    if (Gameplay::s_instance != nullptr)
        Gameplay::s_instance->m_cardLeaving = true;
}

void NativeReleaseUnusedTexture(const vantle::FunctionCall&)
{
    const Application* app = Application::s_instance;
    // Needs both the application and its video driver; if either is missing the request is
    // dropped.
    if (app != nullptr && app->GetVideoDriver() != nullptr)
        app->GetVideoDriver()->releaseUnusedResources();
}

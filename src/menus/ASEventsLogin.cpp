// The login screens' requests: a login to the maker's network with a name
// and a password, the login form's prefill, a logout, the cancel of a login
// under way, and the network's pages to create an account or recover a
// password. The login itself and its result belong to the online services.
// A typed password goes to the online services only: it is never sent back
// to a movie, logged or kept here (the form's password field always starts
// empty).

#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/HandlerRunState.h"
#include "menus/MenuManager.h"
#include "online/LinkAccountCredentials.h"
#include "online/OnlineServicesManager.h"
#include "online/UrlOpener.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kAccountCreationPath = "/orbnetweb/account/creation";
constexpr const char* kPasswordRecoveryPath = "/orbnetweb/login/recover-password";

void OpenNetworkPage(const char* path)
{
    UrlOpener::Open(std::string(Application::s_orbnetHost) + path);
}

} // namespace

void onLoginAttempt(const vantle::ASNativeEventState& state)
{
    const std::string name = EventRequest::Text(state, "name");
    std::string password = EventRequest::Text(state, "pass");
    // "rememberMe" is read by the form only: a login from the menus never
    // stores its password.
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->SetRememberLogin(false);
    HandlerRunState::s_passwordTyped = !password.empty();
    HandlerRunState::s_forceShowLoginInfos = false;
    if (Application* app = Application::s_instance)
        app->m_onlineServices.Login(name.c_str(), password.c_str(), "orbnet");
    LinkAccountCredentials::Wipe(password);
}

void onAskForUserLoginInfos(const vantle::ASNativeEventState& state)
{
    if (HandlerRunState::s_forceShowLoginInfos)
        return;
    const GameSettings* settings = GameSettings::GetInstance();
    const char* type = settings != nullptr ? settings->GetLoginType() : "";
    const char* name = settings != nullptr ? settings->GetUserName() : "";
    EventAnswer answer(state);
    answer.SetText("name", "");
    answer.SetText("pass", "");
    if (std::strcmp(type, "facebook") != 0) {
        if (name[0] == '\0') {
            answer.SetBool("rememberMe", false);
        } else {
            answer.SetText("name", name);
            answer.SetBool("rememberMe", HandlerRunState::s_passwordTyped);
        }
    }
    answer.Succeed("USER_LOGIN_INFOS_READY");
}

void onUserLogout(const vantle::ASNativeEventState&)
{
    if (Application* app = Application::s_instance) {
        app->m_onlineServices.Logout();
        app->Logout();
    }
    HandlerRunState::s_forceShowLoginInfos = true;
}

void onCancelLogin(const vantle::ASNativeEventState&)
{
    if (Application* app = Application::s_instance)
        app->m_onlineServices.Logout();
    // The current movie reacts as if the player had released its back
    // button.
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus != nullptr ? menus->GetMovie(-1) : nullptr;
    vantle::RenderFX* fx = movie != nullptr && movie->componentMovie != nullptr ? movie->Player() : nullptr;
    if (fx == nullptr)
        return;
    vantle::CharacterHandle back = fx->find("back_btn");
    if (back.isValid())
        back.dispatchEvent(vantle::String("release"), nullptr, 0);
}

void orbnetCreateAccount(const vantle::ASNativeEventState&)
{
    OpenNetworkPage(kAccountCreationPath);
}

void orbnetForgotPassword(const vantle::ASNativeEventState&)
{
    OpenNetworkPage(kPasswordRecoveryPath);
}

// Logins through other firms' networks do not exist on this platform.
void onLoginToFacebook(const vantle::ASNativeEventState&) {}
void onLoginToGooglePlus(const vantle::ASNativeEventState&) {}
void onLoginToWeibo(const vantle::ASNativeEventState&) {}

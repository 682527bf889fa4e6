// The friends screens' requests: the friends list, a friend request sent or
// answered, the import of another account's friends (entered, or the
// current login's) and its cancel, and the friends' ranking. Each queues an
// operation of the friend manager or the leaderboard, which answers later.

#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "online/FriendManager.h"
#include "online/LinkAccountCredentials.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"

#include <cstring>
#include <string>

namespace {

// Null while there is no application; the handlers that go through here then drop their request
// without telling the movie.
FriendManager* Friends()
{
    Application* app = Application::s_instance;
    return app != nullptr ? &app->m_onlineServices.GetFriendManager() : nullptr;
}

} // namespace

void onAskForFriendsList(const vantle::ASNativeEventState&)
{
    if (FriendManager* friends = Friends())
        friends->AddRequest(FriendManager::kRefresh, nullptr, nullptr, false);
}

void addFriend(const vantle::ASNativeEventState& state)
{
    // The login type goes before the name, so an ID of "sam" is queued as "orbnet:sam".
    const std::string credential = "orbnet:" + EventRequest::Text(state, "ID");
    if (FriendManager* friends = Friends())
        friends->AddRequest(FriendManager::kAddFriend, credential.c_str(), nullptr, false);
}

void acceptFriendResponse(const vantle::ASNativeEventState& state)
{
    // Unlike in addFriend, the id is passed on as the movie gave it, with no "orbnet:" put before
    // it; the player's yes or no travels in the request's last argument.
    const std::string id = EventRequest::Text(state, "id");
    if (FriendManager* friends = Friends())
        friends->AddRequest(FriendManager::kAnswerRequest, id.c_str(), nullptr, EventRequest::Bool(state, "response"));
}

void loginToOrbnet(const vantle::ASNativeEventState& state)
{
    const std::string credential = "orbnet:" + EventRequest::Text(state, "name");
    // Not const, because the text is overwritten at the end of the handler.
    std::string password = EventRequest::Text(state, "pass");
    if (FriendManager* friends = Friends())
        friends->AddRequest(FriendManager::kImport, credential.c_str(), password.c_str(), false);
    // The wipe comes after AddRequest, which is handed a pointer into this string, and it runs
    // even when there was no manager to ask.
    LinkAccountCredentials::Wipe(password);
}

// Answers whether the player is logged in and, when so, also queues an import of friends with the
// current login's own credentials.
void getIsLoggedToOrbnet(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    Application* app = Application::s_instance;
    const GameSettings* settings = GameSettings::GetInstance();
    const char* type = settings != nullptr ? settings->GetLoginType() : nullptr;
    // Missing settings, a null type and an empty type all count as no login; testing this first
    // keeps a null away from strcmp below.
    const bool none = type == nullptr || type[0] == '\0';
    bool importLogin = false;
    if (none) {
        answer.SetBool("isLogged", false);
    } else if (std::strcmp(type, "orbnet") == 0) {
        // For this type the kept login type alone decides; the online services are not asked.
        answer.SetBool("isLogged", true);
        importLogin = true;
    } else if (std::strcmp(type, "google") == 0) {
        // A kept "google" type is not enough: the online services must also be logged in, and the
        // same result decides both the answer and the import.
        importLogin = app != nullptr && app->m_onlineServices.IsLoggedIn();
        answer.SetBool("isLogged", importLogin);
    }
    // The "orbnet" case sets importLogin without looking at app, so app is tested here before it
    // is used.
    if (importLogin && app != nullptr) {
        std::string credential;
        std::string password;
        app->m_onlineServices.GetCredentials(credential, password);
        app->m_onlineServices.GetFriendManager().AddRequest(FriendManager::kImport, credential.c_str(),
                                                            password.c_str(), false);
        LinkAccountCredentials::Wipe(password);
    }
    // Sent for a false isLogged too: the event means that the question is answered, not that a
    // login exists or that the import is done.
    answer.Succeed("IS_LOGGED_TO_ORBNET_RESPONSE");
}

void onCancelImportFriends(const vantle::ASNativeEventState&)
{
    // The cancel is a flag set directly on the manager, not another request added behind the
    // import.
    if (FriendManager* friends = Friends())
        friends->SetCancelImport(true);
}

// The screens of other firms' networks ask for what this platform lacks:
// nothing is done.
void askForSocialMediaFriends(const vantle::ASNativeEventState&) {}
void onImportFriends(const vantle::ASNativeEventState&) {}
void addFriendsViaFacebook(const vantle::ASNativeEventState&) {}
void onCancelListFacebookFriends(const vantle::ASNativeEventState&) {}

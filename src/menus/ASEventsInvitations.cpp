// Invitations between friends: one sent to a friend from the party screen,
// the player's answer to one received (an accepted one joins the friend's
// room from the main menu), and the menus told of one that arrives. Texts
// from other players (sender credentials, invite ids, names) are copied byte
// for byte, never used as formats or paths.

#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/MenuManager.h"
#include "online/FriendInfo.h"
#include "online/FriendManager.h"
#include "online/OnlineServicesManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"

#include <string>

namespace {

// The player's answer that accepts an invitation.
constexpr std::int32_t kAccepted = 0;

// The movie an invitation is shown on: the main menu's component movie,
// else the current component movie; null when neither is loaded.
vantle::RenderFX* InvitationMovie()
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr)
        return nullptr;
    MenuManager::Movie* movie =
        FlashMenu::s_instance != nullptr ? menus->GetMovie(FlashMenu::s_instance->GetMainMovie()) : nullptr;
    if (movie == nullptr || movie->componentMovie == nullptr)
        movie = menus->GetMovie(-1);
    if (movie == nullptr || movie->componentMovie == nullptr)
        return nullptr;
    return movie->Player();
}

} // namespace

void onInviteFriend(const vantle::ASNativeEventState& state)
{
    const std::string id = EventRequest::Text(state, "id");
    if (Application* app = Application::s_instance)
        app->m_onlineServices.InviteFriend(id.c_str(), EventRequest::Bool(state, "isOnline"));
}

void onFriendInviteResponse(const vantle::ASNativeEventState& state)
{
    if (EventRequest::Int(state, "response") != kAccepted)
        return;
    // The id names the room to join; during a match the game first returns
    // to the main menu, where the join starts.
    const std::string room = EventRequest::Text(state, "id");
    if (Application* app = Application::s_instance)
        app->AutoStartGame(false, room.c_str());
}

void PushFriendInvite(const char* fromCredential, const char* inviteId)
{
    vantle::RenderFX* movie = InvitationMovie();
    if (movie == nullptr)
        return;
    const std::string sender = fromCredential != nullptr ? fromCredential : "";
    std::string id = inviteId != nullptr ? inviteId : "";
    if (id.empty()) {
        // Without a room id the invitation is named by its sender and the
        // player's own login (empty texts before any login).
        const GameSettings* settings = GameSettings::GetInstance();
        const std::string type = settings != nullptr ? settings->GetLoginType() : "";
        const std::string name = settings != nullptr ? settings->GetUserName() : "";
        id = sender + "|" + type + ":" + name;
    }
    std::string friendName = sender;
    if (Application* app = Application::s_instance) {
        if (const FriendInfo* entry = app->m_onlineServices.GetFriendManager().FindFriend(sender.c_str()))
            friendName = entry->name;
    }
    EventAnswer answer(movie);
    answer.SetText("id", id);
    answer.SetText("friendName", friendName);
    answer.Succeed("ON_FRIEND_INVITE");
}

/*
 * Answers a movie's request for the party list and sends the play and custom-game button states
 * along with it. A request enters through askForPartyInfos, which takes the room and the player's
 * credential from the online services and passes them to sendPartyInfos. That function builds one
 * row per member through AddMember, or a single row outside a team room. Local reads the player's
 * own name, rank and picture, which replace the published ones on the player's row. Both button
 * states go out before the list's answer does.
 */
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/MultiplayerMenuPushes.h"

#include "kolvane/Lobby.h"
#include "kolvane/Room.h"
#include "kolvane/User.h"
#include "online/FriendManager.h"
#include "profile/PlayerProfileBase.h"
#include "progression/MultiplayerGameSettings.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "vantle/core/String.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "webmoor/CustomAttributeList.h"
#include "webmoor/TextEncoding.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The player's party: the members of the team room the lobby connection is
// in, or the player alone as its leader, with the menu's play and
// custom-game button states.

namespace {


// Picture 7 gives "signature_7.tga". The longest 32-bit number takes 11 characters, so the name
// needs at most 26 bytes with its terminator and fits the buffer.
std::string Signature(std::int32_t picture)
{
    char name[32];
    std::snprintf(name, sizeof name, "signature_%i.tga", static_cast<int>(picture));
    return name;
}

// The defaults are what the row shows when the settings or the profile cannot be read.
struct LocalPlayer
{
    std::string name;
    std::int32_t rank = 0;
    std::int32_t picture = 0;
};

// Filled in stages, so an early return keeps what was already read: without a profile the name is
// still set, while rank and picture stay 0.
LocalPlayer Local()
{
    LocalPlayer local;
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return local;
    const char* name = settings->GetPlayerName();
    local.name = name != nullptr ? name : "";
    PlayerProfileBase* profile = settings->GetProfile();
    if (profile == nullptr)
        return local;
    local.rank = profile->GetRank();
    if (const MultiplayerGameSettings* game = profile->GetMultiplayerGameSettings())
        local.picture = game->GetKillSignaturePicture();
    return local;
}

// Appends one row. The id comes as a script value because its type differs: the number 0 for a
// player alone, the credential's text in a team room. If the row's object cannot be made, the row
// is left out and the list goes on without it.
void AddMember(EventAnswer& answer, vantle::ASArray& party, const std::string& name, const std::string& avatar,
               std::int32_t rank, const vantle::ASValue& playerId, bool leader)
{
    vantle::ASObject* member = answer.NewObject();
    if (member == nullptr)
        return;
    const vantle::ASValue value = menuanswer::Object(member);
    member->setMember(vantle::String("playerName"), menuanswer::Text(name));
    member->setMember(vantle::String("avatar"), menuanswer::Text(avatar));
    member->setMember(vantle::String("rank"), menuanswer::Number(rank));
    member->setMember(vantle::String("isMuted"), menuanswer::Flag(false));
    member->setMember(vantle::String("playerID"), playerId);
    member->setMember(vantle::String("state"), menuanswer::Text("inparty"));
    member->setMember(vantle::String("isLeader"), menuanswer::Flag(leader));
    party.pushBack(value);
}


// The text stays empty when the user gives no credential, which the code below takes as unknown.
std::string CredentialOf(const kolvane::User& user)
{
    std::string credential;
    user.GetCredential(credential);
    return credential;
}

} // namespace

void sendPartyInfos(vantle::RenderFX* movie, const kolvane::Room& room, const std::string& localCredential)
{
    EventAnswer answer(movie);
    vantle::ASArray* party = answer.List();
    const LocalPlayer local = Local();
    const bool teamRoom = room.IsTeamRoom();
    bool playButton = true;
    if (party != nullptr && !teamRoom) {
        AddMember(answer, *party, local.name, Signature(local.picture), local.rank, menuanswer::Number(0), true);
    } else if (party != nullptr) {
        const std::string owner = CredentialOf(room.GetOwner());
        for (const kolvane::User& user : room.GetMembers()) {
            const std::string credential = CredentialOf(user);
            // A member's published values are another player's: numbers
            // that do not read as numbers count as 0.
            webmoor::CustomAttributeList attributes;
            user.GetAttributes(attributes);
            std::string name;
            user.GetName(name);
            std::int32_t rank = webmoor::StringToInt(attributes["rank"].GetText());
            std::int32_t picture = webmoor::StringToInt(attributes["avatar"].GetText());
            // The player's own row shows the local values, not the published ones. Without the
            // empty test, a member with no credential would match an unknown local one and take
            // the player's name.
            if (!localCredential.empty() && FriendManager::SameIgnoringCase(credential, localCredential)) {
                name = local.name;
                rank = local.rank;
                picture = local.picture;
            }
            // With the owner unknown no row is marked as leader, not even one whose own credential
            // is empty.
            const bool leader = !owner.empty() && credential == owner;
            AddMember(answer, *party, name, Signature(picture), rank, menuanswer::Text(credential), leader);
        }
        // Only the leader starts a match; when nobody can tell who owns the
        // room, the button stays.
        bool owns = true;
        // Whatever a failed call left in the flag is overwritten, so the button stays on.
        if (!owner.empty() && room.IsLocalUserOwner(owns) != kolvane::kSuccess)
            owns = true;
        playButton = owns;
    }
    sendMPPlayButtonState(playButton);
    // Depends on the room alone: inside a team room the state is false for the leader too.
    sendMPCustomButtonState(!teamRoom);
    answer.Succeed("PARTY_INFOS_READY");
}

void askForPartyInfos(const vantle::ASNativeEventState& state)
{
    const Application* app = Application::s_instance;
    if (app == nullptr) {
        // Without the application a default room stands in, and the empty credential matches no
        // member.
        sendPartyInfos(state.fx, kolvane::Room(), std::string());
        return;
    }
    sendPartyInfos(state.fx, app->m_onlineServices.GetLobby().GetRoom(), app->m_onlineServices.GetCredential());
}

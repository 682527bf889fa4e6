// The party answer on a menu stage of its own: outside a team room the
// player alone as leader, in a team room of the online client's room
// records the members in order with the owner as leader and the local
// player shown with the local values, each after the two button pushes.

#include "kolvane/Room.h"
#include "kolvane/User.h"
#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "profile/PlayerProfileLocal.h"
#include "progression/MultiplayerGameSettings.h"
#include "records/StructsFlashMenu.h"
#include "settings/GameSettings.h"
#include "shell/FlashMenu.h"
#include "support/FakeRoomLobby.h"
#include "support/GameplayFixture.h"
#include "support/MenuStage.h"
#include "support/VersionUpdaterAccess.h"
#include "webmoor/Json.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace party_test {

struct Party : testing::Test
{
    Party()
    {
        kit.Start();
        GameSettings& settings = *GameSettings::GetInstance();
        settings.SetPlayerName("Me");
        PlayerProfileLocal& profile = *settings.GetLocalProfile();
        profile.ValidateProfile();
        profile.GetMultiplayerGameSettings()->SetKillSignaturePicture(6);
        rank = profile.GetRank();
        // The stage's movie after the kit's files.
        stage = std::make_unique<gametest::MenuStage>(order);
        // The buttons' states go to the main menu's movie: the stage's here.
        record.movieIds[0] = gametest::MenuStage::kMovie;
        mainMenu = std::make_unique<FlashMenu>(nullptr, &record);
    }
    // The answers' types, in order.
    std::vector<std::string> Types() const
    {
        std::vector<std::string> types;
        for (const auto& answer : stage->Answers())
            types.push_back(answer.type);
        return types;
    }
    const webmoor::Json::Value& Data(std::size_t i) const { return stage->Answers()[i].data; }

    gametest::GameplayKit kit;
    const std::vector<std::string> order = {"SET_MP_PLAY_BUTTON", "SET_MP_CUSTOM_BUTTON", "PARTY_INFOS_READY"};
    gametest::VersionUpdaterScope updater;
    std::unique_ptr<gametest::MenuStage> stage;
    Structs::FlashMenu record;
    std::unique_ptr<FlashMenu> mainMenu;
    std::int32_t rank = 0;
};

TEST_F(Party, OutsideATeamRoomThePlayerAloneLeadsAfterTheButtons)
{
    ASSERT_TRUE(stage->IsReady());
    sendPartyInfos(EventAnswer::CurrentMovie(), kolvane::Room(), "orbnet:me");
    ASSERT_EQ(order, Types());
    EXPECT_TRUE(Data(0).asBool());
    EXPECT_TRUE(Data(1).asBool()) << "custom games outside a team room";
    EXPECT_TRUE(stage->Answers()[2].success.asBool());
    const webmoor::Json::Value& party = Data(2);
    ASSERT_EQ(1u, party.size());
    EXPECT_TRUE(party[0]["playerID"].isNumeric());
    EXPECT_EQ(0, party[0]["playerID"].asInt());
    EXPECT_TRUE(party[0]["isLeader"].asBool());
    EXPECT_FALSE(party[0]["isMuted"].asBool());
    EXPECT_EQ("inparty", party[0]["state"].asString());
    EXPECT_EQ("Me", party[0]["playerName"].asString());
    EXPECT_EQ("signature_6.tga", party[0]["avatar"].asString());
    EXPECT_EQ(rank, party[0]["rank"].asInt());

    // No movie asked: the answer goes nowhere, the pushes still go out.
    stage->Clear();
    sendPartyInfos(nullptr, kolvane::Room(), "");
    EXPECT_EQ((std::vector<std::string>{"SET_MP_PLAY_BUTTON", "SET_MP_CUSTOM_BUTTON"}), Types());
}

TEST_F(Party, ATeamRoomListsItsMembersWithTheOwnerLeading)
{
    struct Case
    {
        const char* owner;
        const char* local;
        bool play;
    };
    const Case cases[] = {
        {"x:boss", "orbnet:me", false},
        {"orbnet:me", "orbnet:me", true},
        {"", "orbnet:me", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        kolvanetest::FakeRoomLobby lobby;
        lobby.LogIn(c.local);
        kolvane::RoomCore* core = lobby.rooms.CreateRoom(&lobby);
        ASSERT_NE(nullptr, core);
        const std::string owner = *c.owner != '\0' ? R"("owner":{"credential":")" + std::string(c.owner) + R"("},)" : "";
        ASSERT_EQ(kolvane::kSuccess,
                  core->UpdateFromJson(webmoor::ParseJson(
                      R"({"room_id":"r1","is_team_room":"true",)" + owner +
                      R"("members":[{"credential":"x:boss","name":"Boss","rank":"12","avatar":"3"},)"
                      R"({"credential":"ORBNET:Me","name":"Published","rank":"99","avatar":"9"},)"
                      R"({"credential":"y:odd","name":"Odd","rank":"lots","avatar":"[1]"}]})")));
        bool changed = false;
        ASSERT_EQ(kolvane::kSuccess, core->CommitChanges(changed));
        stage->Clear();
        sendPartyInfos(EventAnswer::CurrentMovie(), lobby.rooms.GetRoom(core), c.local);
        ASSERT_EQ(order, Types());
        EXPECT_EQ(c.play, Data(0).asBool());
        EXPECT_FALSE(Data(1).asBool()) << "no custom games in a team room";
        const webmoor::Json::Value& party = Data(2);
        ASSERT_EQ(3u, party.size());
        // In the room's member order, each member once.
        std::vector<std::string> members;
        for (const kolvane::User& user : lobby.rooms.GetRoom(core).GetMembers()) {
            std::string credential;
            user.GetCredential(credential);
            members.push_back(credential);
        }
        std::vector<std::string> listed;
        for (const webmoor::Json::Value& member : party)
            listed.push_back(member["playerID"].asString());
        EXPECT_EQ(members, listed);
        const auto member = [&](const char* credential) -> const webmoor::Json::Value& {
            for (const webmoor::Json::Value& one : party)
                if (one["playerID"].asString() == credential)
                    return one;
            return party[0];
        };
        const webmoor::Json::Value& boss = member("x:boss");
        EXPECT_EQ("Boss", boss["playerName"].asString());
        EXPECT_EQ("signature_3.tga", boss["avatar"].asString());
        EXPECT_EQ(12, boss["rank"].asInt());
        EXPECT_EQ(std::string(c.owner) == "x:boss", boss["isLeader"].asBool());
        // The local player, its credential in other letter case: the local
        // values, but not the leader of a room it owns by exact credential.
        const webmoor::Json::Value& me = member("ORBNET:Me");
        EXPECT_EQ("Me", me["playerName"].asString());
        EXPECT_EQ("signature_6.tga", me["avatar"].asString());
        EXPECT_EQ(rank, me["rank"].asInt());
        EXPECT_FALSE(me["isLeader"].asBool());
        // Another player's values that are no numbers read 0.
        const webmoor::Json::Value& odd = member("y:odd");
        EXPECT_EQ("Odd", odd["playerName"].asString());
        EXPECT_EQ(0, odd["rank"].asInt());
        EXPECT_EQ("signature_0.tga", odd["avatar"].asString());
        EXPECT_FALSE(odd["isLeader"].asBool());
        for (const webmoor::Json::Value& one : party)
            EXPECT_EQ("inparty", one["state"].asString());
    }
}

} // namespace party_test

// The party answer outside a team room, on a menu stage of its own: the
// player alone as leader, after the two button pushes.

#include "kolvane/Room.h"
#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "support/MenuStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace party_test {

TEST(PartyInfos, OutsideATeamRoomThePlayerAloneLeadsAfterTheButtons)
{
    gametest::MenuStage stage({"SET_MP_PLAY_BUTTON", "SET_MP_CUSTOM_BUTTON", "PARTY_INFOS_READY"});
    ASSERT_TRUE(stage.IsReady());
    sendPartyInfos(EventAnswer::CurrentMovie(), kolvane::Room(), "orbnet:me");
    const auto& answers = stage.Answers();
    ASSERT_EQ(3u, answers.size());
    EXPECT_EQ("SET_MP_PLAY_BUTTON", answers[0].type);
    EXPECT_TRUE(answers[0].data.asBool());
    EXPECT_EQ("SET_MP_CUSTOM_BUTTON", answers[1].type);
    EXPECT_TRUE(answers[1].data.asBool()) << "custom games outside a team room";
    EXPECT_EQ("PARTY_INFOS_READY", answers[2].type);
    EXPECT_TRUE(answers[2].success.asBool());
    const webmoor::Json::Value& party = answers[2].data;
    ASSERT_EQ(1u, party.size()) << party.toStyledString();
    EXPECT_TRUE(party[0]["playerID"].isNumeric());
    EXPECT_EQ(0, party[0]["playerID"].asInt());
    EXPECT_TRUE(party[0]["isLeader"].asBool());
    EXPECT_FALSE(party[0]["isMuted"].asBool());
    EXPECT_EQ("inparty", party[0]["state"].asString());
    EXPECT_EQ(0u, party[0]["avatar"].asString().rfind("signature_", 0));

    // No movie: the answer goes nowhere, and nothing breaks.
    stage.Clear();
    sendPartyInfos(nullptr, kolvane::Room(), "");
    ASSERT_EQ(2u, stage.Answers().size()) << "the pushes still reach the current movie";
}

} // namespace party_test

#include <gtest/gtest.h>

#include <string>

#include "support/FakeRoomLobby.h"
#include "kolvane/User.h"
#include "kolvane/UserCore.h"
#include "kolvane/UserData.h"
#include "webmoor/Json.h"

using namespace kolvane;
using namespace kolvanetest;

namespace {

std::string Attribute(const webmoor::CustomAttributeList& list, const std::string& name)
{
    return list.Contains(name) ? list[name].GetText() : "<absent>";
}

} // namespace

TEST(UserData, ReadJsonConvertsValuesAndKeepsAbsentMembers)
{
    UserData data;
    data.ReadJson(webmoor::ParseJson(R"({"credential":"c1","name":"Ann","client_id":"k","success":true,
        "action":"login","flag":true,"off":false,"level":7,"nothing":null,"list":[1],"team":"red"})"));
    EXPECT_EQ("c1", data.credential);
    EXPECT_EQ("Ann", data.name);
    EXPECT_EQ("k", data.client_id);
    EXPECT_FALSE(data.attributes.Contains("success"));
    EXPECT_FALSE(data.attributes.Contains("action"));
    EXPECT_EQ("true", Attribute(data.attributes, "flag"));
    EXPECT_EQ("false", Attribute(data.attributes, "off"));
    EXPECT_EQ("", Attribute(data.attributes, "level"));
    EXPECT_EQ("", Attribute(data.attributes, "nothing"));
    EXPECT_EQ("", Attribute(data.attributes, "list"));
    EXPECT_TRUE(data.attributes["team"].IsString());

    // Absent members keep their values; a member sent again replaces its
    // attribute, so a later description is never hidden by an older one.
    data.ReadJson(webmoor::ParseJson(R"({"name":true,"team":"blue"})"));
    EXPECT_EQ("c1", data.credential);
    EXPECT_EQ("true", data.name);
    EXPECT_EQ("k", data.client_id);
    EXPECT_EQ("blue", Attribute(data.attributes, "team"));
    EXPECT_EQ("true", Attribute(data.attributes, "flag"));

    // Anything but an object is read as nothing.
    const UserData before = data;
    data.ReadJson(webmoor::ParseJson(R"(["credential","x"])"));
    data.ReadJson(webmoor::ParseJson("12"));
    EXPECT_EQ(before, data);
}

TEST(UserData, EqualityComparesTextsNotKinds)
{
    UserData a;
    UserData b;
    a.attributes.Add("level", webmoor::CustomArgument("7", webmoor::CustomArgument::kString));
    b.attributes.Add("level", webmoor::CustomArgument(std::int32_t{7}));
    EXPECT_EQ(a, b);
    b.name = "x";
    EXPECT_NE(a, b);
    b.Reset();
    EXPECT_TRUE(b.name.empty() && b.attributes.Size() == 0);
}

TEST(User, ChangeDetectionAndLiveReset)
{
    FakeRoomLobby lobby;
    UserCore* core = lobby.users.CreateUser(webmoor::ParseJson(R"({"credential":"c1","name":"Ann"})"));
    ASSERT_NE(nullptr, core);
    User user = lobby.users.GetUser(core);
    ASSERT_TRUE(user.IsValid());

    std::string text = "unchanged";
    ASSERT_EQ(kSuccess, user.GetName(text));
    EXPECT_EQ("", text) << "the snapshot waits for a commit";
    bool changed = false;
    ASSERT_EQ(kSuccess, user.HasChanged(changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(kSuccess, user.HasChanged(changed));
    EXPECT_FALSE(changed);
    user.GetName(text);
    EXPECT_EQ("Ann", text);

    // The same description again changes nothing; a new value changes once.
    core->UpdateFromJson(webmoor::ParseJson(R"({"name":"Ann"})"));
    user.HasChanged(changed);
    EXPECT_FALSE(changed);
    core->UpdateFromJson(webmoor::ParseJson(R"({"client_id":"k9","rank":"gold"})"));
    user.HasChanged(changed);
    EXPECT_TRUE(changed);
    user.HasChanged(changed);
    EXPECT_FALSE(changed);
    webmoor::CustomAttributeList attributes;
    ASSERT_EQ(kSuccess, user.GetAttributes(attributes));
    EXPECT_EQ("gold", Attribute(attributes, "rank"));

    // A live reset shows in the live readers at once, in the snapshot only
    // after the next commit.
    core->ResetLiveData();
    core->GetLiveCredential(text);
    EXPECT_EQ("", text);
    user.GetCredential(text);
    EXPECT_EQ("c1", text);
    ASSERT_EQ(kSuccess, user.Refresh());
    user.GetCredential(text);
    EXPECT_EQ("", text);
    EXPECT_FALSE(core->HasCredential());
}

TEST(User, HandleOnAClearedManagerAnswersInvalidHandle)
{
    User user;
    {
        FakeRoomLobby lobby;
        EXPECT_EQ(1u, lobby.users.Count());
        user = lobby.users.GetUser(lobby.localUser);
        EXPECT_TRUE(user.IsValid());
        EXPECT_FALSE(lobby.users.GetUser(nullptr).IsValid());
    }
    std::string text = "kept";
    bool changed = true;
    webmoor::CustomAttributeList attributes;
    EXPECT_FALSE(user.IsValid());
    EXPECT_EQ(kErrorInvalidHandle, user.GetCredential(text));
    EXPECT_EQ(kErrorInvalidHandle, user.GetName(text));
    EXPECT_EQ(kErrorInvalidHandle, user.GetClientId(text));
    EXPECT_EQ(kErrorInvalidHandle, user.GetAttributes(attributes));
    EXPECT_EQ(kErrorInvalidHandle, user.HasChanged(changed));
    EXPECT_EQ(kErrorInvalidHandle, user.Refresh());
    EXPECT_EQ(kErrorInvalidHandle, user.GetLastError());
    EXPECT_EQ("kept", text);
    EXPECT_TRUE(changed);

    UserManager uninitialised;
    EXPECT_EQ(nullptr, uninitialised.CreateUser());
}

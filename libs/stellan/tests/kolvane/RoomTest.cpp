/*
 * Exercises the room record, the live room with its member slots and owner, and the handles
 * through which a game reads them. JSON enters through UpdateFromJson, which takes the owner
 * first, then the members, then the room's own record, and changes live data at once.
 * CommitChanges, or HasChanged on a handle, publishes that data to the snapshot behind readers
 * such as GetName, so a test commits before it expects new values there. Users come from the lobby
 * and are reused between updates. The tests also pin what a failed update leaves behind and what
 * handles answer once the room manager is cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "kolvane/Room.h"
#include "kolvane/RoomCore.h"
#include "kolvane/RoomData.h"
#include "support/FakeRoomLobby.h"
#include "webmoor/Json.h"

using namespace kolvane;
using namespace kolvanetest;

namespace {

// A room object listing members by credential; other members go in `extra`
// (text to put after the opening brace, with its trailing comma).
std::string RoomText(const std::vector<std::string>& credentials, const std::string& extra = "")
{
    // The name is the credential with an "n" in front, so "d" is named "nd". Credentials are not
    // escaped and must hold no quotes or backslashes. The owner "boss" is part of the text, so
    // rooms built from it have an owner.
    std::string text = "{" + extra + R"("room_id":"r1","owner":{"credential":"boss"},"members":[)";
    for (std::size_t k = 0; k < credentials.size(); ++k)
        text += (k ? "," : "") + std::string(R"({"credential":")") + credentials[k] + R"(","name":"n)" +
                credentials[k] + R"("})";
    return text + "]}";
}

// Gives each test a room made by the lobby's own manager, a handle to it, and shortcuts to update,
// publish and inspect it.
class RoomFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        room = lobby.rooms.CreateRoom(&lobby);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the room and
        // the handle without checking them again.
        ASSERT_NE(nullptr, room);
        handle = lobby.rooms.GetRoom(room);
        ASSERT_TRUE(handle.IsValid());
    }

    Result Apply(const std::string& text) { return room->UpdateFromJson(webmoor::ParseJson(text)); }
    // Answers whether publishing changed the snapshot; a second commit with no update in between
    // answers false.
    bool Commit()
    {
        bool changed = false;
        EXPECT_EQ(kSuccess, room->CommitChanges(changed));
        return changed;
    }
    // The live credential of every slot, in slot order.
    std::vector<std::string> LiveSlots() const
    {
        // A free slot appears as an empty string, so the result has the length of the slot list,
        // not the number of members.
        std::vector<std::string> slots;
        for (const UserCore* member : room->GetMemberSlots())
            slots.push_back(member->GetLiveData().credential);
        return slots;
    }
    std::uint32_t MemberCount() const
    {
        // A count no test expects, so a call that succeeds without writing would be noticed.
        std::uint32_t count = 99;
        EXPECT_EQ(kSuccess, handle.GetMemberCount(count));
        return count;
    }

    // Members are destroyed in reverse order, so the handle goes before the lobby whose manager
    // made the room.
    FakeRoomLobby lobby;
    RoomCore* room = nullptr;
    Room handle;
};

} // namespace

TEST(RoomData, ReadJsonConversions)
{
    struct Case
    {
        const char* json;
        std::function<bool(const RoomData&)> check;
    };
    // Conversion differs by field. Bools go by whether the value is empty or zero, so the string
    // "false" reads as true, and so does [0]. The port accepts strings and reals, 7002.9 giving
    // 7002, but the capacity turns the string "8" into 0. A number leaves the room id empty, while
    // a bool gives the name "true".
    const Case cases[] = {
        {R"({"game_started":"false"})", [](const RoomData& d) { return d.game_started; }},
        {R"({"full":0,"IsReady":[0]})", [](const RoomData& d) { return !d.full && d.IsReady; }},
        {R"({"lobby_port":"7001"})", [](const RoomData& d) { return d.lobby_port == 7001; }},
        {R"({"lobby_port":7002.9})", [](const RoomData& d) { return d.lobby_port == 7002; }},
        {R"({"lobby_port":true})", [](const RoomData& d) { return d.lobby_port == 1; }},
        {R"({"lobby_port":{}})", [](const RoomData& d) { return d.lobby_port == 0; }},
        {R"({"capacity":"8"})", [](const RoomData& d) { return d.capacity == 0; }},
        {R"({"capacity":8,"available_slots":true})",
         [](const RoomData& d) { return d.capacity == 8 && d.available_slots == 1; }},
        {R"({"room_id":42})", [](const RoomData& d) { return d.room_id.empty(); }},
        {R"({"name":true})", [](const RoomData& d) { return d.name == "true"; }},
        // JsonCpp walks members in name order: "room_id" comes after "id".
        {R"({"room_id":"a","id":"b"})", [](const RoomData& d) { return d.room_id == "a"; }},
        {R"({"id":"b"})", [](const RoomData& d) { return d.room_id == "b"; }},
        {R"({"lobby_host":"h:1","client_id":"c","created":"t"})",
         [](const RoomData& d) { return d.lobby_host == "h:1" && d.client_id == "c" && d.created == "t"; }},
        {R"({"success":true,"action":"x","members":[],"owner":{},"map":"dock","size":3})",
         [](const RoomData& d) {
             // "success", "action", "members" and "owner" do not become attributes; "map" and
             // "size" do, though the number is kept with an empty text.
             return d.attributes.Size() == 2 && d.attributes["map"].GetText() == "dock" &&
                    d.attributes["size"].GetText().empty() && d.attributes["map"].IsString();
         }},
        {R"([1,2])", [](const RoomData& d) { return d == RoomData(); }},
    };
    for (const Case& c : cases) {
        // A new record per row is needed, because reading leaves alone what the JSON does not
        // mention.
        RoomData data;
        data.ReadJson(webmoor::ParseJson(c.json));
        EXPECT_TRUE(c.check(data)) << c.json;
    }
}

TEST(RoomData, LaterValuesReplaceAndAbsentOnesStay)
{
    RoomData data;
    data.ReadJson(webmoor::ParseJson(R"({"name":"one","capacity":4,"map":"dock","mode":"ctf"})"));
    // The merge reaches single attributes: "map" is replaced, and "mode" stays although this
    // object does not name it.
    data.ReadJson(webmoor::ParseJson(R"({"map":"yard"})"));
    EXPECT_EQ("one", data.name);
    EXPECT_EQ(4, data.capacity);
    EXPECT_EQ("yard", data.attributes["map"].GetText());
    EXPECT_EQ("ctf", data.attributes["mode"].GetText());

    RoomData other = data;
    other.attributes.Remove("mode");
    other.attributes.Add("mode", webmoor::CustomArgument("ctf", webmoor::CustomArgument::kJson));
    EXPECT_EQ(data, other) << "kinds do not count";
    other.available_slots = 3;
    EXPECT_NE(data, other) << "fields without a reader still count";
    data.Reset();
    EXPECT_EQ(RoomData(), data);
    // An empty record's port is -1, distinct from the 0 that an unusable value such as {} reads
    // as.
    EXPECT_EQ(-1, data.lobby_port);
}

TEST_F(RoomFixture, TeamFlagFollowsTheStringTrueOnly)
{
    // Only the JSON string "true" sets the flag; the JSON bool true clears it, unlike the bools of
    // the room record. The rows share one room, so their order counts: the third sets the flag
    // again to let the empty object be seen clearing it.
    const std::pair<const char*, bool> cases[] = {
        {R"({"is_team_room":"true"})", true},
        {R"({"is_team_room":true})", false},
        {R"({"is_team_room":"true"})", true},
        {R"({})", false},
        {R"({"is_team_room":"yes"})", false},
    };
    for (const auto& [json, team] : cases) {
        EXPECT_EQ(kSuccess, Apply(json));
        EXPECT_EQ(team, handle.IsTeamRoom()) << json;
    }
}

TEST_F(RoomFixture, MemberSlotsKeepTheirPlaces)
{
    // Three slots are made and filled from the top: "a" takes slot 2, "b" slot 1 and "c" slot 0.
    ASSERT_EQ(kSuccess, Apply(RoomText({"a", "b", "c"})));
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), LiveSlots()) << "newcomers fill the highest free slot first";
    EXPECT_TRUE(Commit());
    EXPECT_EQ(3u, MemberCount());

    // "b" leaves and "d" arrives: the others keep their slots, "d" takes the
    // freed one and the list does not grow.
    ASSERT_EQ(kSuccess, Apply(RoomText({"d", "c", "a"})));
    // "d" is listed first but does not push anyone aside: "c" and "a" are matched to slots 0 and
    // 2, and slot 1, freed by "b", is what remains.
    EXPECT_EQ((std::vector<std::string>{"c", "d", "a"}), LiveSlots());
    EXPECT_EQ("nd", room->GetMemberSlots()[1]->GetLiveData().name);

    // A shorter list frees slots without removing them; a longer one grows.
    ASSERT_EQ(kSuccess, Apply(RoomText({"a"})));
    EXPECT_EQ((std::vector<std::string>{"", "", "a"}), LiveSlots());
    ASSERT_EQ(kSuccess, Apply(RoomText({"e", "a", "f", "g"})));
    EXPECT_EQ(4u, LiveSlots().size());
    EXPECT_EQ("a", LiveSlots()[2]);
    // Four entries need a fourth slot, number 3. "a" stays in slot 2, then the newcomers go from
    // the top in list order: "e" to 3, "f" to 1, "g" to 0.
    EXPECT_EQ((std::vector<std::string>{"g", "f", "a", "e"}), LiveSlots());

    // A room object without "members" empties every slot but keeps them.
    EXPECT_TRUE(Commit());
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1"})"));
    EXPECT_EQ((std::vector<std::string>{"", "", "", ""}), LiveSlots());
    EXPECT_EQ(4u, MemberCount()) << "the snapshot waits for the commit";
    EXPECT_TRUE(Commit());
    EXPECT_EQ(0u, MemberCount());
    std::uint32_t slots = 0;
    // Counts free slots too, hence 4 here while the member count is 0.
    ASSERT_EQ(kSuccess, room->GetMemberSlotCount(slots));
    EXPECT_EQ(4u, slots);
    EXPECT_FALSE(Commit());
}

TEST_F(RoomFixture, NewcomerStartsFromAnEmptyRecordAndRepeatsArePlacedOnce)
{
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","members":[{"credential":"a","name":"Ann","rank":"gold"}]})"));
    // The array still has one entry, so "b" moves into the very slot "a" has left, where the old
    // name and rank could linger.
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","members":[{"credential":"b"}]})"));
    const UserData& slot = room->GetMemberSlots()[0]->GetLiveData();
    EXPECT_EQ("b", slot.credential);
    EXPECT_EQ("", slot.name) << "nothing of the member who left";
    EXPECT_EQ(0u, slot.attributes.Size());

    // One member listed twice takes one slot, from its last entry.
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","members":[{"credential":"c","name":"first"},
        {"credential":"b"},{"credential":"c","name":"last"}]})"));
    // The list grows to the array's length, 3, though only two members differ. "b" keeps slot 0,
    // "c" takes the highest free slot, 2, and slot 1 stays empty.
    EXPECT_EQ((std::vector<std::string>{"b", "", "c"}), LiveSlots());
    EXPECT_EQ("last", room->GetMemberSlots()[2]->GetLiveData().name);
}

TEST_F(RoomFixture, TwoSlotsWithOneCredentialMatchOnlyTheLater)
{
    ASSERT_EQ(kSuccess, Apply(RoomText({"a", "b", "c"}, R"("name":"before",)")));
    // The first slot is made to carry "b" as well: the later "b" slot is the
    // one matched, the earlier is neither updated nor freed.
    room->GetMemberSlots()[0]->UpdateFromJson(webmoor::ParseJson(R"({"credential":"b","name":"stale"})"));
    ASSERT_EQ((std::vector<std::string>{"b", "b", "a"}), LiveSlots());
    // Slot 0 is not freed although no entry was matched to it, because the credential it carries
    // is in the list.
    ASSERT_EQ(kSuccess, Apply(R"({"members":[{"credential":"b","name":"B1"},{"credential":"a","name":"A1"}]})"));
    EXPECT_EQ((std::vector<std::string>{"b", "b", "a"}), LiveSlots());
    EXPECT_EQ("stale", room->GetMemberSlots()[0]->GetLiveData().name);
    EXPECT_EQ("B1", room->GetMemberSlots()[1]->GetLiveData().name);

    // A newcomer then finds no free slot: the update ends after the earlier
    // members, before the room record.
    EXPECT_EQ(kErrorFailed, Apply(R"({"name":"after","members":[{"credential":"b","name":"B2"},
        {"credential":"a","name":"A2"},{"credential":"x"}]})"));
    EXPECT_EQ((std::vector<std::string>{"b", "b", "a"}), LiveSlots());
    EXPECT_EQ("B2", room->GetMemberSlots()[1]->GetLiveData().name);
    EXPECT_EQ("A2", room->GetMemberSlots()[2]->GetLiveData().name);
    EXPECT_EQ("stale", room->GetMemberSlots()[0]->GetLiveData().name);
    EXPECT_EQ("before", room->GetLiveData().name) << "the record is not read after a failure";
}

TEST_F(RoomFixture, MatchingMemberAlsoUpdatesTheLocalUser)
{
    // Without a login the local credential is empty and matches nobody.
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","members":[{"name":"nameless","rank":"x"}]})"));
    EXPECT_EQ("", lobby.localUser->GetLiveData().name);

    lobby.LogIn("me");
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","members":[{"credential":"you","name":"You"},
        {"credential":"me","name":"Me","team":"red"}]})"));
    EXPECT_EQ("Me", lobby.localUser->GetLiveData().name);
    EXPECT_EQ("red", lobby.localUser->GetLiveData().attributes["team"].GetText());
    EXPECT_EQ(2u, LiveSlots().size());
    for (const UserCore* member : room->GetMemberSlots())
        EXPECT_NE(lobby.localUser, member) << "the room keeps its own user for the local player";
    // This time "me" already has a slot, so the local user is shown to follow an update of a known
    // member as well as a newcomer.
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","members":[{"credential":"me","team":"blue"}]})"));
    EXPECT_EQ("blue", lobby.localUser->GetLiveData().attributes["team"].GetText());
}

TEST_F(RoomFixture, ReadersNeedTheirRecord)
{
    std::string text = "kept";
    std::uint32_t number = 77;
    bool flag = true;
    std::int32_t port = 5;
    // With no live room id even the slot count is refused, rather than answered as 0.
    EXPECT_EQ(kErrorNotAvailable, room->GetMemberSlotCount(number));
    EXPECT_EQ(kErrorNotAvailable, room->GetLiveRoomId(text));

    // No owner is given on purpose: the live readers work without one, and the handle readers are
    // seen to refuse until one arrives.
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","name":"Den","lobby_host":"h","lobby_port":7001,"capacity":8,
        "client_id":"k","full":true,"game_started":1,"IsReady":"y","members":[{"credential":"a"}]})"));
    // Live readers need only the live id.
    ASSERT_EQ(kSuccess, room->GetLiveRoomId(text));
    EXPECT_EQ("r1", text);
    ASSERT_EQ(kSuccess, room->GetLiveLobbyPort(port));
    EXPECT_EQ(7001, port);
    ASSERT_EQ(kSuccess, room->GetLiveLobbyHost(text));
    EXPECT_EQ("h", text);
    ASSERT_EQ(kSuccess, room->IsLiveReady(flag));
    EXPECT_TRUE(flag);
    ASSERT_EQ(kSuccess, room->GetMemberSlotCount(number));
    EXPECT_EQ(1u, number);

    // The snapshot readers need a commit and an owner.
    text = "kept";
    number = 77;
    flag = false;
    EXPECT_EQ(kErrorNotAvailable, handle.GetName(text));
    EXPECT_EQ(kErrorNotAvailable, handle.GetCapacity(number));
    Commit();
    // Still refused after the commit, since the published room has no owner.
    EXPECT_EQ(kErrorNotAvailable, handle.GetName(text));
    EXPECT_EQ(kErrorNotAvailable, handle.IsFull(flag));
    EXPECT_FALSE(handle.GetOwner().IsValid());
    bool valid = true;
    // The question itself succeeds; the answer false comes through the argument.
    ASSERT_EQ(kSuccess, handle.IsValid(valid));
    EXPECT_FALSE(valid);
    EXPECT_EQ("kept", text);
    EXPECT_EQ(77u, number);
    EXPECT_FALSE(flag);
    EXPECT_EQ(1u, MemberCount()) << "the count needs no valid room";

    // Names neither the id nor the other fields: they stay from the first update, as the reads
    // below show.
    ASSERT_EQ(kSuccess, Apply(R"({"owner":{"credential":"boss"},"members":[{"credential":"a"}]})"));
    Commit();
    handle.IsValid(valid);
    EXPECT_TRUE(valid);
    // The value is taken by reference: the order in which a call's arguments
    // are evaluated is unspecified, and a copy could be taken before the reader
    // wrote it (GCC evaluates them from the right).
    const auto read = [](Result result, const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        // The variables are reused from read to read. Giving an empty value on failure keeps a
        // leftover from passing as a result: if GetLobbyHost failed, text would still hold "Den".
        return result == kSuccess ? value : Value{};
    };
    EXPECT_EQ("r1", read(handle.GetRoomId(text), text));
    EXPECT_EQ("Den", read(handle.GetName(text), text));
    EXPECT_EQ("h", read(handle.GetLobbyHost(text), text));
    EXPECT_EQ("k", read(handle.GetClientId(text), text));
    EXPECT_EQ(7001u, read(handle.GetLobbyPort(number), number));
    EXPECT_EQ(8u, read(handle.GetCapacity(number), number));
    EXPECT_TRUE(read(handle.IsFull(flag), flag));
    EXPECT_TRUE(read(handle.IsGameStarted(flag), flag));
    EXPECT_TRUE(read(handle.IsReady(flag), flag));

    // Leaving: the live record empties at once, the snapshot after a commit.
    room->ResetLiveData();
    EXPECT_EQ(kErrorNotAvailable, room->GetLiveRoomId(text));
    EXPECT_EQ("r1", read(handle.GetRoomId(text), text));
    EXPECT_TRUE(handle.GetMembers().empty()) << "no live id, no members";
    Commit();
    EXPECT_EQ(kErrorNotAvailable, handle.GetRoomId(text));
}

TEST_F(RoomFixture, OwnerIsMadeOnceAndCompared)
{
    bool isOwner = true;
    EXPECT_EQ(kErrorNotAvailable, handle.IsLocalUserOwner(isOwner));
    // Compared as a difference, so users the lobby already has do not matter.
    const std::size_t usersBefore = lobby.users.Count();
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","owner":{"credential":"boss","name":"B"}})"));
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","owner":{"credential":"me"}})"));
    // An update without an owner keeps the one the room has, unlike one without members, which
    // empties the slots.
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1"})"));
    EXPECT_EQ(usersBefore + 1, lobby.users.Count()) << "one owner, reused";
    Commit();

    User owner = handle.GetOwner();
    std::string text;
    ASSERT_EQ(kSuccess, owner.GetCredential(text));
    EXPECT_EQ("me", text);
    owner.GetName(text);
    // The name came with "boss" in the first update. The owner's record is merged under the new
    // credential, not started afresh as a member slot is for a newcomer.
    EXPECT_EQ("B", text);

    // The owner watch compares the owner's published and live credentials.
    UserCore* core = nullptr;
    ASSERT_EQ(kSuccess, room->GetOwner(core));
    EXPECT_EQ(owner.GetCore(), core);
    // Not committed, so the snapshot still says "me" while the live record says "other".
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","owner":{"credential":"other"}})"));
    EXPECT_NE(core->GetSnapshot().credential, core->GetLiveData().credential);

    // Compared on live credentials; an empty credential owns nothing.
    ASSERT_EQ(kSuccess, handle.IsLocalUserOwner(isOwner));
    EXPECT_FALSE(isOwner);
    // Nobody has logged in yet, so both credentials are empty here; being equal must not make the
    // local user the owner.
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","owner":{"credential":""}})"));
    handle.IsLocalUserOwner(isOwner);
    EXPECT_FALSE(isOwner);
    lobby.LogIn("me");
    ASSERT_EQ(kSuccess, Apply(R"({"room_id":"r1","owner":{"credential":"me"}})"));
    // Asked without a commit in between: the new owner counts as soon as it is live.
    handle.IsLocalUserOwner(isOwner);
    EXPECT_TRUE(isOwner);

    // Reset empties both records and the owner's live one, and clears the team flag.
    room->SetTeamRoom(true);
    room->Reset();
    EXPECT_FALSE(room->IsTeamRoom());
    EXPECT_FALSE(core->HasLiveCredential());
    EXPECT_FALSE(room->IsValid());
}

TEST_F(RoomFixture, HandlesReadMembersAndAttributes)
{
    ASSERT_EQ(kSuccess, Apply(RoomText({"a", "b"}, R"("map":"dock","mode":"ctf",)")));
    ASSERT_EQ(kSuccess, Apply(RoomText({"b"}, R"("map":"yard",)")));
    bool changed = false;
    // Asking also publishes, which is why the second call answers false and why the reads below
    // see the second update without a separate commit.
    ASSERT_EQ(kSuccess, handle.HasChanged(changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(kSuccess, handle.HasChanged(changed));
    EXPECT_FALSE(changed);

    // Slot 0 is free and slot 1 holds "b": the occupied slot counts wherever it is.
    const std::vector<User> members = handle.GetMembers();
    ASSERT_EQ(1u, members.size());
    std::string text;
    members[0].GetCredential(text);
    EXPECT_EQ("b", text);
    bool found = false;
    ASSERT_EQ(kSuccess, handle.HasMember("b", found));
    EXPECT_TRUE(found);
    handle.HasMember("a", found);
    EXPECT_FALSE(found);
    // The slot "a" left still exists with an empty credential, so the empty string has to be
    // turned away rather than found there.
    handle.HasMember("", found);
    EXPECT_FALSE(found);

    webmoor::CustomAttributeList attributes;
    ASSERT_EQ(kSuccess, handle.GetAttributes(attributes));
    EXPECT_EQ("yard", attributes["map"].GetText());
    // Comes from the first update; the second did not mention it.
    EXPECT_EQ("ctf", attributes["mode"].GetText());

    // SetLiveRoomId keeps the record for the same id and resets it for another.
    room->SetLiveRoomId("r1");
    EXPECT_EQ("yard", room->GetLiveData().attributes["map"].GetText());
    room->SetLiveRoomId("r2");
    EXPECT_EQ(0u, room->GetLiveData().attributes.Size());
    // The new id is in place after the reset, in a record that otherwise starts empty.
    EXPECT_EQ("r2", room->GetLiveData().room_id);
}

TEST_F(RoomFixture, OversizedMemberArraysAreRefused)
{
    std::vector<std::string> many;
    for (int k = 0; k < 5000; ++k)
        many.push_back("m" + std::to_string(k));
    const std::size_t usersBefore = lobby.users.Count();
    // This text states no capacity, so a limit that does not depend on one refuses the 5000
    // entries. The owner has been made by then, but no slot is created and the room record is not
    // read, which the next checks show.
    EXPECT_EQ(kErrorFailed, Apply(RoomText(many)));
    EXPECT_EQ(usersBefore + 1, lobby.users.Count()) << "only the owner; no member slot";
    EXPECT_TRUE(room->GetMemberSlots().empty());
    EXPECT_TRUE(room->GetLiveData().room_id.empty());

    // A stated capacity bounds the array at capacity plus one.
    const std::vector<std::string> five{"a", "b", "c", "d", "e"};
    // The bound is 3 + 1 = 4: five entries are refused and the four below are accepted. The
    // capacity counts although it arrives in the same object as the members.
    EXPECT_EQ(kErrorFailed, Apply(RoomText(five, R"("capacity":3,)")));
    EXPECT_EQ(kSuccess, Apply(RoomText({"a", "b", "c", "d"}, R"("capacity":3,)")));
    // States no capacity, so the 3 stored by the update before applies and five entries are again
    // over 4.
    EXPECT_EQ(kErrorFailed, Apply(RoomText(five))) << "the stored capacity still counts";
    // The string "8" reads as 0, and this stated value takes the place of the stored 3.
    EXPECT_EQ(kSuccess, Apply(RoomText(five, R"("capacity":"8",)"))) << "a capacity read as 0 sets no bound";
    EXPECT_EQ(5u, room->GetMemberSlots().size());
    EXPECT_EQ(kErrorInvalidArgument, Apply("[]"));
}

TEST_F(RoomFixture, UsersThatCannotBeMadeEndTheUpdate)
{
    lobby.withUsers = false;
    EXPECT_EQ(kErrorNotAvailable, Apply(R"({"room_id":"r1","owner":{"credential":"boss"}})"));
    // No owner in this text, so the failure comes from making the member's user.
    EXPECT_EQ(kErrorNotAvailable, Apply(R"({"room_id":"r1","members":[{"credential":"a"}]})"));
    // An empty list needs no user, so the update gets through to the room record.
    EXPECT_EQ(kSuccess, Apply(R"({"room_id":"r1","members":[]})"));
    EXPECT_EQ("r1", room->GetLiveData().room_id);
}

TEST(RoomLifetime, ManagerBindsRoomsAndTerminateGivesEverythingBack)
{
    FakeRoomLobby lobby;
    // Never initialised, so it refuses even a usable lobby; the initialised manager refuses a null
    // one. Neither attempt may leave a reference on the lobby.
    RoomManager uninitialised;
    EXPECT_EQ(nullptr, uninitialised.CreateRoom(&lobby));
    EXPECT_EQ(nullptr, lobby.rooms.CreateRoom(nullptr));
    EXPECT_FALSE(lobby.rooms.GetRoom(nullptr).IsValid());
    EXPECT_EQ(0, lobby.references);

    RoomCore* room = lobby.rooms.CreateRoom(&lobby);
    ASSERT_NE(nullptr, room);
    EXPECT_EQ(1, lobby.references);
    // CreateRoom has already initialised the room, so a second call is refused.
    EXPECT_EQ(kErrorAlreadyExists, room->Initialize(&lobby));
    ASSERT_EQ(kSuccess, room->UpdateFromJson(webmoor::ParseJson(RoomText({"a", "b"}))));
    Room handle = lobby.rooms.GetRoom(room);
    EXPECT_TRUE(handle.IsInitialized());
    // Declared outside the block so that it still holds the owner after the room is gone.
    User owner;
    {
        bool changed = false;
        // Called for its side effect: it publishes the update, so the owner is asked of a
        // committed room.
        handle.HasChanged(changed);
        owner = handle.GetOwner();
        ASSERT_TRUE(owner.IsValid());
    }

    // Clearing the room manager terminates the room: its users and the lobby
    // lose its references, and its handles answer 0x80000001.
    lobby.rooms.Clear();
    EXPECT_EQ(0, lobby.references);
    // Marks for the calls below; a handle to a terminated room must leave its output arguments
    // untouched.
    std::uint32_t count = 9;
    bool flag = false;
    std::string text = "kept";
    webmoor::CustomAttributeList attributes;
    EXPECT_EQ(kErrorInvalidHandle, handle.GetMemberCount(count));
    EXPECT_EQ(kErrorInvalidHandle, handle.GetName(text));
    EXPECT_EQ(kErrorInvalidHandle, handle.IsValid(flag));
    EXPECT_EQ(kErrorInvalidHandle, handle.HasMember("a", flag));
    EXPECT_EQ(kErrorInvalidHandle, handle.HasChanged(flag));
    EXPECT_EQ(kErrorInvalidHandle, handle.Refresh());
    EXPECT_EQ(kErrorInvalidHandle, handle.IsLocalUserOwner(flag));
    EXPECT_EQ(kErrorInvalidHandle, handle.GetAttributes(attributes));
    EXPECT_EQ(kErrorInvalidHandle, handle.GetLastError());
    // These return no result code, so the lost room shows as false, an invalid user or an empty
    // list.
    EXPECT_FALSE(handle.IsTeamRoom());
    EXPECT_FALSE(handle.IsInitialized());
    EXPECT_FALSE(handle.GetOwner().IsValid());
    EXPECT_TRUE(handle.GetMembers().empty());
    EXPECT_EQ(9u, count);
    EXPECT_FALSE(flag);
    EXPECT_EQ("kept", text);

    // The owner is still alive for its own handle, and its records are empty.
    ASSERT_TRUE(owner.IsValid());
    // Publishes the emptied live record. As text still holds "kept", finding it empty afterwards
    // shows that the credential was really read.
    owner.Refresh();
    owner.GetCredential(text);
    EXPECT_EQ("", text);
    // Only the lobby's local user and the owner still held by its handle stay.
    lobby.users.UpdateAll();
    // The room had made an owner and two members; after UpdateAll the users for "a" and "b" no
    // longer count.
    EXPECT_EQ(2u, lobby.users.Count());
}

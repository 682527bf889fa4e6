/*
 * Builds small level models and checks what the scene makes of them: sorted rooms, portal pairs
 * and bypasses, portal masks and the room map from a room file, per-room user properties, and the
 * room the camera counts as being in. The kit's level serves most tests, through KitLevel or
 * AddKitLevel, and results are compared as lists of names. Index-based checks rest on the sorted
 * room order, which for the kit is room_a, room_b, room_c_a, multi_x. Where a test reads a file,
 * its resources are set and mounted before the load. Damaged input is judged twice: by the log
 * lines printed and by the state left in the rooms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/CustomSceneManager.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "level/SceneRoomMap.h"
#include "records/RoomDescriptor.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitRoomFile.h"
#include "support/LevelKitRoomMap.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"

namespace roomsetuptest {

using zanith::core::aabbox3df;
using zanith::core::vector3df;
using Bytes = std::vector<std::uint8_t>;

// The two file ids reappear as digits in the expected log lines, "room file 7" and "room user
// properties 8", so a new value here means new texts there.
constexpr std::int32_t kRoomFile = 7;
constexpr std::int32_t kProperties = 8;

// Keeps the order of GetRooms, so a comparison with a literal list checks the sorting as well as
// the set of rooms.
std::vector<std::string> Names(const CustomSceneManager& scene)
{
    std::vector<std::string> names;
    for (const SceneRoom* room : scene.GetRooms())
        names.push_back(room->GetName());
    return names;
}

// "far room name" for each portal of the room, "*" marking a bypass.
std::vector<std::string> PortalsOf(const SceneRoom* room)
{
    std::vector<std::string> portals;
    // Each portal's far room is dereferenced for its name, so a portal in the list must already be
    // joined to a room.
    for (std::int32_t i = 0; i < room->GetPortalCount(); ++i) {
        const ScenePortal* portal = room->GetPortals()[i];
        portals.push_back(std::string(portal->IsBypass() ? "*" : "") + portal->m_farRoom->GetName());
    }
    return portals;
}

// Everything printed while the action runs, every category on.
template <typename Action> std::string Printed(Action action)
{
    // Locals are destroyed in reverse, so the filter scope outlives the capture, and the text is
    // taken before either of them ends.
    gametest::LogFilterScope filters(true, 0);
    gametest::ConsoleCapture console;
    action();
    return console.Take();
}

// The underscore belongs to the prefix and case counts: "roomX" and "Room_a" fail, while the bare
// "multi_" passes with nothing after it. A multi-room name also answers true to IsRoomNode, so
// that test alone does not separate the two kinds.
TEST(RoomSetupTest, NodeNamesArePrefixTests)
{
    struct Case
    {
        const char* name;
        bool room, multi, portal;
    };
    const Case cases[] = {
        {"room_a", true, false, false},   {"multi_a_b", true, true, false}, {"portal_a_b", false, false, true},
        {"roomX", false, false, false},   {"portal", false, false, false},  {"Room_a", false, false, false},
        {"multi_", true, true, false},    {"portal_", false, false, true},  {"xroom_a", false, false, false},
    };
    for (const Case& c : cases) {
        gametest::BoxNode node(c.name, {0, 0, 0, 1, 1, 1});
        EXPECT_EQ(IsRoomNode(&node), c.room) << c.name;
        EXPECT_EQ(IsMultiRoomNode(&node), c.multi) << c.name;
        EXPECT_EQ(IsPortalNode(&node), c.portal) << c.name;
    }
    // A null node is a valid question and is simply not a room.
    EXPECT_FALSE(IsRoomNode(nullptr));
}

// Kind decides first, then the name by character code, then the unique id. Upper case comes before
// lower case, which is why "room_B" leads "room_a", and multi_a ends up last although 'm' precedes
// 'r'.
TEST(RoomSetupTest, RoomsSortByKindNameAndUniqueId)
{
    gametest::RoomModel level;
    for (const char* name : {"multi_a", "room_b", "room_q", "room_a", "room_q", "room_B"})
        level.Add(name, {0, 0, 0, 1, 1, 1});
    gametest::LevelRooms rooms;
    CustomSceneManager& scene = rooms.scene;
    // Both nodes called room_q are counted, so equal names do not merge: six nodes give 6.
    EXPECT_EQ(scene.CreateRooms(level.model.GetRootNode(), nullptr), 6);
    scene.CollectRooms(level.model.GetRootNode());
    EXPECT_EQ(Names(scene), (std::vector<std::string>{"room_B", "room_a", "room_b", "room_q", "room_q", "multi_a"}));
    // The id in the node's user data breaks the tie between the two room_q entries. Just the order
    // of the ids is checked, not their values.
    const auto id = [](const SceneRoom* room) { return SceneObject::UserData::Of(room->GetNode())->m_id; };
    EXPECT_LT(id(scene.GetRooms()[3]), id(scene.GetRooms()[4]));
    EXPECT_TRUE(scene.GetRooms()[5]->IsMultiRoom());
    // A strict weak order: irreflexive and asymmetric over every pair, a
    // room without node counting as "unnamed".
    std::vector<SceneRoom*> all = scene.GetRooms();
    // The list above is a copy, so this room on the stack joins the comparisons without entering
    // the scene's own array.
    SceneRoom unnamed(nullptr, nullptr);
    all.push_back(&unnamed);
    for (const SceneRoom* a : all) {
        EXPECT_FALSE(CustomSceneManager::CompareRooms(a, a));
        for (const SceneRoom* b : all)
            EXPECT_FALSE(CustomSceneManager::CompareRooms(a, b) && CustomSceneManager::CompareRooms(b, a));
    }
    // Taken as "unnamed", the room without a node follows "room_q" because 'r' comes before 'u'.
    // It still precedes multi_a, whose name is the smaller text, since kind is compared before
    // name.
    EXPECT_TRUE(CustomSceneManager::CompareRooms(scene.GetRooms()[3], &unnamed));
    EXPECT_TRUE(CustomSceneManager::CompareRooms(&unnamed, scene.GetRooms()[5]));
}

// The kit's level loaded into a scene from the room file given (none: -1).
struct KitLevel
{
    explicit KitLevel(std::int32_t roomFile = -1)
    {
        // The nodes have to be in the model before LoadRooms runs, because loading moves the room
        // and portal nodes from there to the scene root.
        gametest::AddKitLevel(level);
        rooms.scene.LoadRooms(&level.model, roomFile);
    }
    gametest::RoomModel level;
    gametest::LevelRooms rooms;
    // Refers to the member above it, so it must stay declared after rooms.
    CustomSceneManager& scene = rooms.scene;
};

TEST(RoomSetupTest, TheLevelModelGivesRoomsPortalPairsAndBypasses)
{
    KitLevel kit;
    const CustomSceneManager& scene = kit.scene;
    ASSERT_EQ(Names(scene), (std::vector<std::string>{"room_a", "room_b", "room_c_a", "multi_x"}));
    const std::vector<SceneRoom*>& room = scene.GetRooms();
    // Ordinary portals in node order, then bypasses in room-array order.
    EXPECT_EQ(PortalsOf(room[0]), (std::vector<std::string>{"room_b", "*room_c_a"}));
    EXPECT_EQ(PortalsOf(room[1]), (std::vector<std::string>{"room_a", "room_c_a"}));
    // A bypass runs one way: room_a lists room_c_a, whose name carries the token "a", but room_c_a
    // has no bypass back. multi_x lists nothing and no room lists it.
    EXPECT_EQ(PortalsOf(room[2]), (std::vector<std::string>{"room_b"}));
    EXPECT_EQ(PortalsOf(room[3]), (std::vector<std::string>{}));
    // Pairs are twins that share their node and point into their far rooms.
    const ScenePortal* ab = room[0]->GetPortals()[0];
    EXPECT_EQ(ab->m_twin, room[1]->GetPortals()[0]);
    EXPECT_EQ(ab->m_twin->m_twin, ab);
    EXPECT_EQ(ab->GetNode(), ab->m_twin->GetNode());
    EXPECT_STREQ(ab->GetNode()->getName(), "portal_a_b");
    EXPECT_EQ(ab->m_normal, vector3df(1, 0, 0));
    EXPECT_EQ(ab->m_twin->m_normal, vector3df(-1, 0, 0));
    // portal_c names one room only, yet it still yields a full pair, with room_b on the other
    // side. Seen from room_c_a the way to room_b leads towards smaller x, hence the normal of -1.
    const ScenePortal* cb = room[2]->GetPortals()[0];
    EXPECT_STREQ(cb->GetNode()->getName(), "portal_c");
    EXPECT_EQ(cb->m_twin, room[1]->GetPortals()[1]);
    EXPECT_EQ(cb->m_normal, vector3df(-1, 0, 0));
    // Without a room file every mask lets everything through.
    EXPECT_EQ(gametest::PortalMasks(scene), (std::vector<std::uint32_t>(4, 0xFFFFFFFFu)));
    // The four masks above belong to the two portal pairs; the bypass in room_a, the fifth portal
    // listed, contributes none.
    EXPECT_EQ(scene.m_roomMap, nullptr);
    // Every room and portal node once under the scene root, refreshed; the
    // rest stays with the model.
    std::vector<std::string> underRoot;
    for (const zanith::scene::ISceneNode& node : scene.GetRootSceneNode()->getChildren())
        underRoot.push_back(node.getName());
    // A count of exactly 1 catches both a node that was not moved and one attached twice, as could
    // happen to a portal node shared by two twins.
    for (const char* name : {"room_a", "room_b", "room_c_a", "multi_x", "portal_a_b", "portal_c"})
        EXPECT_EQ(std::count(underRoot.begin(), underRoot.end(), name), 1) << name;
    std::vector<std::string> left;
    for (const zanith::scene::ISceneNode& node : kit.level.model.GetRootNode()->getChildren())
        left.push_back(node.getName());
    // Neither name has the underscore of the prefix, so these nodes are not taken for a room or a
    // portal.
    EXPECT_EQ(left, (std::vector<std::string>{"portalX", "roomX"}));
    EXPECT_EQ(room[0]->GetNode()->getChildren().size(), 2u);
    // The level's bounding box is the union of the rooms' boxes.
    EXPECT_EQ(scene.GetRoomsBoundingBox(), aabbox3df(0, 0, 0, 3000, 500, 1000));
}

TEST(RoomSetupTest, PortalNodesResolveByNameElseByTouchingBoxes)
{
    gametest::RoomModel level;
    level.Add("room_a", {0, 0, 0, 1000, 300, 1000});
    level.Add("room_b", {1000, 0, 0, 2000, 300, 1000});
    // Sorts ahead of room_a, but begins at x = 3000, where no portal box here reaches it. It
    // therefore does not get in the way of the "first touching room" rules.
    level.Add("room_12", {3000, 0, 0, 4000, 300, 1000});
    // Only A named: the first touching room, A itself here.
    level.Add("portal_a", {400, 0, 400, 420, 200, 600});
    // No names: the first two touching rooms (inclusive bounds).
    level.Add("portal_x_y", {1000, 0, 400, 1000, 200, 600});
    // An unknown second name falls back to the boxes: room_a comes first.
    level.Add("portal_b_zz", {990, 0, 100, 1010, 200, 300});
    // Nothing to join: skipped with a line; "room_1" is not "room_12".
    level.Add("portal_1", {5000, 0, 0, 5010, 10, 10});
    // A multi-room object seen from the rooms its tokens name.
    level.Add("multi_b_12_q", {0, 400, 0, 4000, 500, 1000});
    gametest::LevelRooms rooms;
    std::string log;
    log = Printed([&] { rooms.scene.LoadRooms(&level.model, -1); });
    EXPECT_EQ(log, "WARNING: portal_1 joins no two rooms: no portal is made\n");
    const std::vector<SceneRoom*>& room = rooms.scene.GetRooms();
    ASSERT_EQ(Names(rooms.scene), (std::vector<std::string>{"room_12", "room_a", "room_b", "multi_b_12_q"}));
    // Four entries from three nodes: portal_a puts both of its twins in room_a, then portal_x_y
    // and portal_b_zz each add one portal to room_b.
    EXPECT_EQ(PortalsOf(room[1]), (std::vector<std::string>{"room_a", "room_a", "room_b", "room_b"}));
    EXPECT_EQ(PortalsOf(room[2]), (std::vector<std::string>{"room_a", "room_a", "*multi_b_12_q"}));
    // The multi-room object's tokens "b" and "12" match room_b and room_12, which each get a
    // bypass; "q" matches no room and is passed over without a line in the log.
    EXPECT_EQ(PortalsOf(room[0]), (std::vector<std::string>{"*multi_b_12_q"}));
    EXPECT_EQ(PortalsOf(room[3]), (std::vector<std::string>{}));
    // The pair inside room_a leads from room_a into room_a.
    EXPECT_EQ(room[1]->GetPortals()[0]->m_twin, room[1]->GetPortals()[1]);
}

// A text finds a room when it ends where one of the name's tokens ends. "room_a" thus reaches
// "room_a_b", while "room_1" reaches neither "room_12" nor "room_1x". A bare prefix, an empty text
// and null find nothing.
TEST(RoomSetupTest, RoomNamesMatchWholeTokens)
{
    gametest::RoomModel level;
    for (const char* name : {"room_12", "room_a_b", "room_1x"})
        level.Add(name, {0, 0, 0, 1, 1, 1});
    gametest::LevelRooms rooms;
    rooms.scene.CollectRooms(level.model.GetRootNode());
    const auto found = [&rooms](const char* text) {
        const SceneRoom* room = rooms.scene.FindRoomByName(text);
        // A dash stands for "no room", since a std::string must not be built from a null pointer.
        return std::string(room ? room->GetName() : "-");
    };
    EXPECT_EQ(found("room_1"), "-");
    EXPECT_EQ(found("room_12"), "room_12");
    EXPECT_EQ(found("room_a"), "room_a_b");
    EXPECT_EQ(found("room_a_b"), "room_a_b");
    EXPECT_EQ(found("room_"), "-");
    EXPECT_EQ(found(""), "-");
    EXPECT_EQ(found(nullptr), "-");
}

TEST(RoomSetupTest, TheRoomFileGivesTheMapAndTheMasksInRoomAndPortalOrder)
{
    const Bytes file = gametest::KitRoomFileBytes();
    Bytes longer = file;
    // Five extra bytes after the last mask must change nothing: same masks, same map, no line in
    // the log.
    longer.insert(longer.end(), {9, 9, 9, 9, 9});
    for (const Bytes& bytes : {file, longer}) {
        gametest::LevelResources resources;
        resources.Set(kRoomFile, bytes);
        resources.Mount();
        KitLevel kit;
        std::string log = Printed([&] {
            // The KitLevel constructor has already loaded the level without a file and moved its
            // nodes out of the model. The scene is emptied and the kit added again, so that this
            // second load with the file starts from a complete model.
            kit.scene.clear();
            gametest::AddKitLevel(kit.level);
            kit.scene.LoadRooms(&kit.level.model, kRoomFile);
        });
        EXPECT_EQ(log, "");
        // Read in room order and, within a room, in portal order: 1 for room_a, 2 and 3 for
        // room_b, 4 for room_c_a.
        EXPECT_EQ(gametest::PortalMasks(kit.scene), (std::vector<std::uint32_t>{1, 2, 3, 4})) << bytes.size();
        ASSERT_NE(kit.scene.m_roomMap, nullptr);
        EXPECT_EQ(kit.scene.GetRoomAt({2500, 100, 500}), kit.scene.GetRooms()[2]);
        // Written back, the file is the same.
        EXPECT_EQ(gametest::RoomFileBytes(gametest::KitLevelMap(), kit.scene.GetRooms()), file);
    }
}

// Two different rules apply when data is missing. The room map is given up as a whole, even if it
// was read completely, while masks are kept for each room whose own set arrived in full.
TEST(RoomSetupTest, ARoomFileThatRunsShortLeavesNoMapAndNoPartialMasks)
{
    const Bytes file = gametest::KitRoomFileBytes();
    // Measured by writing the same map alone, so the cuts below are placed relative to where the
    // masks begin.
    const std::size_t mapSize = gametest::RoomMapBytes(gametest::KitLevelMap()).size();
    struct Case
    {
        const char* what;
        std::size_t size;
        const char* line;
        std::vector<std::uint32_t> masks;
    };
    // After the map come four masks of four bytes: one for room_a, two for room_b, one for
    // room_c_a. Six bytes cover room_a's mask and end inside room_b's eight; twelve bytes serve
    // both rooms and leave nothing for room_c_a.
    const Case cases[] = {
        {"inside the map", mapSize / 2, "ERROR: the room map is refused: ", {~0u, ~0u, ~0u, ~0u}},
        {"no masks", mapSize, "ERROR: room file 7 ends inside the portal data of room_a: its room map is dropped\n",
         {~0u, ~0u, ~0u, ~0u}},
        // room_a's mask arrived, room_b's second did not: room_b keeps none.
        {"inside room_b", mapSize + 6,
         "ERROR: room file 7 ends inside the portal data of room_b: its room map is dropped\n", {1, ~0u, ~0u, ~0u}},
        {"before room_c_a", mapSize + 12,
         "ERROR: room file 7 ends inside the portal data of room_c_a: its room map is dropped\n", {1, 2, 3, ~0u}},
    };
    for (const Case& c : cases) {
        gametest::LevelResources resources;
        resources.Set(kRoomFile, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(c.size)));
        resources.Mount();
        gametest::RoomModel level;
        gametest::AddKitLevel(level);
        gametest::LevelRooms rooms;
        const std::string log = Printed([&] { rooms.scene.LoadRooms(&level.model, kRoomFile); });
        // Matches the start of the log only, because the first case gives just the beginning of
        // its message. The newline count below then makes sure that a single line was printed.
        EXPECT_EQ(log.rfind(c.line, 0), 0u) << c.what << ": " << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
        EXPECT_EQ(rooms.scene.m_roomMap, nullptr) << c.what;
        EXPECT_EQ(gametest::PortalMasks(rooms.scene), c.masks) << c.what;
        // The rooms are there all the same, found by their boxes.
        EXPECT_EQ(rooms.scene.GetRoomAt({2500, 100, 500}), rooms.scene.GetRooms()[2]) << c.what;
    }
}

TEST(RoomSetupTest, UserPropertiesGoToTheirRoomsAndTheRestReferToTheDefaults)
{
    using Record = gametest::RoomPropertiesRecord;
    // The array counts from 0 and GetField from 1, so fields[4] is field 5, the texture, and
    // fields[0] is field 1. Everything else in this record is left unset.
    Record first = Record::Filled("room_a", SceneRoom::k_unsetField);
    first.fields[4] = 55;
    first.fields[0] = 1;
    Record second = Record::Filled("room_a", 2);
    second.fields[4] = -1;
    // Two records name room_a and two name no room at all, so a single pass meets a replacement,
    // both kinds of unknown name and, with "room_c", a name shorter than its room's.
    const std::vector<Record> records = {first, Record::Filled("room_zz", 3), Record::Filled("", 4), second,
                                         Record::Filled("room_c", 6)};
    gametest::LevelResources resources;
    resources.Set(kProperties, gametest::RoomPropertiesBytes(records));
    resources.Set(55, {0}); // the texture of the first record
    resources.Mount();
    KitLevel kit;
    Structs::RoomDescriptor defaults;
    // Field n holds 100 + n, which no record uses as a value, so a result of 105 can only be the
    // default of field 5.
    for (std::int32_t n = 1; n <= 30; ++n)
        defaults.fields[n - 1] = 100 + n;
    const std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] {
        kit.scene.ApplyRoomUserProperties(kProperties, &defaults);
    });
    EXPECT_EQ(log, "ERROR: User properties were defined on non-room object room_zz\n"
                   "ERROR: User properties were defined on non-room object \n"
                   "ERROR: User properties were defined on 2 room with name room_a\n");
    const std::vector<SceneRoom*>& room = kit.scene.GetRooms();
    // The later record replaced the earlier; field 5 = -1 took the default.
    const Structs::RoomDescriptor* a = room[0]->GetUserProperties();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(room[0]->m_ownsUserProperties);
    EXPECT_EQ(a->GetField(1), 2);
    EXPECT_EQ(a->GetField(5), 105);
    // The record's name serves to find the room and is not kept in the descriptor.
    EXPECT_EQ(a->name, nullptr);
    // The first record's texture was loaded into the cache.
    EXPECT_EQ(kit.scene.m_textureCache.count(55), 1u);
    // "room_c" names room_c_a.
    EXPECT_EQ(room[2]->GetUserProperties()->GetField(1), 6);
    // Rooms without a record point at the caller's defaults object itself and do not own it,
    // unlike room_a, which holds a descriptor of its own.
    for (SceneRoom* r : {room[1], room[3]}) {
        EXPECT_EQ(r->GetUserProperties(), &defaults) << r->GetName();
        EXPECT_FALSE(r->m_ownsUserProperties);
    }
}

TEST(RoomSetupTest, AUserPropertiesFileThatRunsShortStopsWithOneLine)
{
    using Record = gametest::RoomPropertiesRecord;
    const Bytes two = gametest::RoomPropertiesBytes({Record::Filled("room_a", 1), Record::Filled("room_b", 2)});
    Bytes badName = two;
    // The second record's name length (after the count, a record of 30
    // words + 4 + 6 bytes, and 30 words) made negative.
    const std::size_t secondName = 4 + 124 + 6 + 120;
    // The length is stored low byte first, so 0x80 in its fourth byte sets the sign bit.
    badName[secondName + 3] = 0x80;
    Bytes longName = two;
    // Adds 0x100000 to the length of 6, which gives 1048582, far more than the bytes that remain.
    longName[secondName + 2] = 0x10;
    struct Case
    {
        const char* what;
        Bytes bytes;
        // How many records take effect before the reading stops. A header claiming 1000000 records
        // still lets the two real ones through.
        std::int32_t count;
    };
    const Case cases[] = {
        {"count beyond the records", gametest::RoomPropertiesBytes({Record::Filled("room_a", 1),
                                                                     Record::Filled("room_b", 2)}, 1000000),
         2},
        {"cut inside the second record", Bytes(two.begin(), two.end() - 3), 1},
        {"negative name length", badName, 1},
        {"name longer than the file", longName, 1},
    };
    for (const Case& c : cases) {
        gametest::LevelResources resources;
        resources.Set(kProperties, c.bytes);
        resources.Mount();
        KitLevel kit;
        Structs::RoomDescriptor defaults;
        const std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] {
            kit.scene.ApplyRoomUserProperties(kProperties, &defaults);
        });
        EXPECT_EQ(log.rfind("ERROR: room user properties 8 end inside record ", 0), 0u) << c.what << ": " << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what;
        const std::vector<SceneRoom*>& room = kit.scene.GetRooms();
        // Records read before the break stay applied; rooms beyond it fall back to the defaults.
        EXPECT_EQ(room[0]->GetUserProperties()->GetField(1), 1) << c.what;
        EXPECT_EQ(room[1]->GetUserProperties() != &defaults, c.count == 2) << c.what;
        EXPECT_EQ(room[2]->GetUserProperties(), &defaults) << c.what;
    }
    // A file without its count, or with a negative one, holds no record.
    for (const Bytes& bytes : {Bytes{1, 0}, Bytes{0, 0, 0, 0x80}}) {
        gametest::LevelResources resources;
        resources.Set(kProperties, bytes);
        resources.Mount();
        KitLevel kit;
        Structs::RoomDescriptor defaults;
        const std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] {
            kit.scene.ApplyRoomUserProperties(kProperties, &defaults);
        });
        // Two bytes are too few for the four-byte count, and 0, 0, 0, 0x80 reads as the lowest
        // 32-bit integer. Both end in the same message, and the defaults are still handed out.
        EXPECT_EQ(log, "ERROR: room user properties 8 have no record count\n");
        EXPECT_EQ(kit.scene.GetRooms()[0]->GetUserProperties(), &defaults);
    }
    // No file: every room refers to the defaults.
    KitLevel kit;
    Structs::RoomDescriptor defaults;
    kit.scene.ApplyRoomUserProperties(-1, &defaults);
    for (const SceneRoom* room : kit.scene.GetRooms())
        EXPECT_EQ(room->GetUserProperties(), &defaults);
}

// FindCameraRoom takes the old position, the new one and the current room. With a current room,
// the path between the positions decides: the doorway is passed at z = 500, whereas at z = 100 the
// same step ends inside room_b and room_a is still the answer.
TEST(RoomSetupTest, TheCameraChangesRoomOnlyThroughAnOrdinaryPortal)
{
    KitLevel kit;
    const CustomSceneManager& scene = kit.scene;
    SceneRoom* a = scene.GetRooms()[0];
    SceneRoom* b = scene.GetRooms()[1];
    SceneRoom* c = scene.GetRooms()[2];
    // Without a current room: where the camera is (or nothing).
    EXPECT_EQ(scene.FindCameraRoom({0, 0, 0}, {500, 100, 500}, nullptr), a);
    EXPECT_EQ(scene.FindCameraRoom({0, 0, 0}, {500, 9000, 500}, nullptr), nullptr);
    // Through the doorway at x = 1000 into room_b, and back.
    EXPECT_EQ(scene.FindCameraRoom({990, 100, 500}, {1010, 100, 500}, a), b);
    EXPECT_EQ(scene.FindCameraRoom({1010, 100, 500}, {990, 100, 500}, b), a);
    // Moving into room_b through a wall keeps room_a; so does moving within.
    EXPECT_EQ(scene.FindCameraRoom({990, 100, 100}, {1010, 100, 100}, a), a);
    EXPECT_EQ(scene.FindCameraRoom({100, 100, 100}, {200, 100, 100}, a), a);
    // room_a sees room_c_a through a bypass, which is never crossed.
    EXPECT_EQ(scene.FindCameraRoom({2500, 100, 500}, {2600, 100, 500}, a), a);
    EXPECT_EQ(scene.FindCameraRoom({2010, 100, 500}, {1990, 100, 500}, c), b);
    // No room contains this point, so the fallback passed in comes back.
    EXPECT_EQ(scene.GetRoomAtOr({500, 9000, 500}, c), c);
}

TEST(RoomSetupTest, RoomsBoundingBoxCountsEveryExtent)
{
    gametest::LevelRooms rooms;
    // Without rooms the box is the unit default from -1 to 1, not an empty one. The origin lies
    // inside it, and still no room is found there.
    EXPECT_EQ(rooms.scene.GetRoomsBoundingBox(), aabbox3df(-1, -1, -1, 1, 1, 1));
    EXPECT_EQ(rooms.scene.GetRoomAt({0, 0, 0}), nullptr);
    rooms.AddRoom({0, 0, 0}, {10, 10, 10});
    // An inverted box counts by its extent.
    rooms.AddRoom({50, 20, -5}, {40, -30, -10});
    // x runs from 0 to 50, y from -30 to 20, z from -10 to 10. The lowest x is 0 rather than -1,
    // so the default box is replaced by the rooms' boxes and not merged with them.
    EXPECT_EQ(rooms.scene.GetRoomsBoundingBox(), aabbox3df(0, -30, -10, 50, 20, 10));
}

} // namespace roomsetuptest

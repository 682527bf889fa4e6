#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/MultiRoomObject.h"
#include "level/ScenePortal.h"
#include "level/ScenePortalBypass.h"
#include "level/SceneRoom.h"
#include "records/RoomDescriptor.h"
#include "resources/AKLogger.h"
#include "support/LevelKit.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitRoomMap.h"
#include "support/LevelKitRooms.h"

namespace roomtest {

using zanith::core::aabbox3df;
using zanith::core::vector3df;
using NodePtr = zanith::scene::ISceneNode::Ptr;

NodePtr Boxed(const std::string& name, const aabbox3df& box)
{
    return NodePtr(new gametest::BoxNode(name, box));
}

// A record whose field n is base + n.
std::unique_ptr<Structs::RoomDescriptor> Record(std::int32_t base)
{
    auto record = std::make_unique<Structs::RoomDescriptor>();
    for (std::int32_t n = 1; n <= Structs::RoomDescriptor::kFieldCount; ++n)
        record->fields[n - 1] = base + n;
    return record;
}

TEST(SceneRoomTest, BoxedNodesTakeTheNodesTransformedBoxOrTheUnitDefaults)
{
    NodePtr parent(new zanith::scene::CEmptySceneNode(-1));
    NodePtr node = Boxed("room_a", {-10, 0, -20, 10, 5, 20});
    parent->addChild(node);
    node->setPosition({100, 0, 50});
    node->refreshAbsolutePosition(false);
    SceneRoom room(node, nullptr);
    EXPECT_EQ(room.m_position, vector3df(100, 0, 50));
    EXPECT_EQ(room.m_box, aabbox3df(90, 0, 30, 110, 5, 70));
    EXPECT_STREQ(room.GetName(), "room_a");
    EXPECT_EQ(room.m_lastVisit, -1);
    EXPECT_EQ(room.m_visibleIndex, -1);
    EXPECT_EQ(room.GetPortalCount(), 0);
    EXPECT_EQ(room.GetFirstObject(), nullptr);
    EXPECT_FALSE(room.IsMultiRoom());

    MultiRoomObject multi(nullptr, nullptr);
    EXPECT_TRUE(multi.IsMultiRoom());
    EXPECT_STREQ(multi.GetName(), "unnamed");
    EXPECT_EQ(multi.m_position, vector3df(0, 0, 0));
    EXPECT_EQ(multi.m_box, aabbox3df(-1, -1, -1, 1, 1, 1));

    // Leaving: the node goes from its parent.
    room.Release();
    EXPECT_EQ(room.GetNode(), nullptr);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST(SceneRoomTest, PortalRectangleFollowsTheWiderSideOfTheBox)
{
    struct Case
    {
        aabbox3df box;
        vector3df corners[4];
        vector3df normal;
    };
    const Case cases[] = {
        // 4 wide in x, 1 in z: the plane z = centre z.
        {{0, 0, 0, 4, 2, 1}, {{0, 0, 0.5f}, {0, 2, 0.5f}, {4, 2, 0.5f}, {4, 0, 0.5f}}, {0, 0, 1}},
        // Square, and wider in z: the plane x = centre x.
        {{0, 0, 0, 2, 2, 2}, {{1, 0, 0}, {1, 2, 0}, {1, 2, 2}, {1, 0, 2}}, {1, 0, 0}},
        {{10, 0, 0, 12, 3, 40}, {{11, 0, 0}, {11, 3, 0}, {11, 3, 40}, {11, 0, 40}}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        ScenePortal portal(Boxed("portal_a_b", c.box), nullptr, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(portal.m_corners[i], c.corners[i]) << i;
        EXPECT_EQ(portal.m_normal, c.normal);
        EXPECT_EQ(portal.GetCenter(), c.box.getCenter());
        EXPECT_EQ(portal.m_visibleMask, 0xFFFFFFFFu);
        EXPECT_TRUE(portal.m_open);
        EXPECT_FALSE(portal.IsBypass());
        EXPECT_EQ(portal.m_twin, nullptr);
    }
    SceneRoom far(nullptr, nullptr);
    ScenePortalBypass bypass(&far, nullptr);
    EXPECT_TRUE(bypass.IsBypass());
    EXPECT_EQ(bypass.GetNode(), nullptr);
    EXPECT_EQ(bypass.m_farRoom, &far);
    zanith::scene::SViewFrustum frustum;
    EXPECT_EQ(bypass.ClipFrustum(&frustum, 1), &frustum);
}

TEST(SceneRoomTest, RoomReleasesItsPortalsNodesAndDeletesThePortals)
{
    NodePtr root(new zanith::scene::CEmptySceneNode(-1));
    NodePtr roomNode = Boxed("room_a", {0, 0, 0, 10, 10, 10});
    NodePtr portalNode = Boxed("portal_a", {9, 0, 0, 11, 5, 10});
    root->addChild(roomNode);
    root->addChild(portalNode);
    {
        SceneRoom room(roomNode, nullptr);
        room.AddPortal(new ScenePortal(portalNode, nullptr, nullptr));
        room.AddPortal(new ScenePortalBypass(&room, nullptr));
        room.Release();
        EXPECT_TRUE(root->getChildren().empty());
        EXPECT_EQ(room.GetPortals()[0]->GetNode(), nullptr);
    }
    // The destructor of a room that was not released takes its node out too
    // (the portals are deleted with it: the leak check sees to that).
    root->addChild(roomNode);
    { SceneRoom room(roomNode, nullptr); }
    EXPECT_TRUE(root->getChildren().empty());
}

TEST(SceneRoomTest, PortalLimitsAreLoggedAndThe65thPortalIsRefused)
{
    SceneRoom named(Boxed("room_full", {0, 0, 0, 1, 1, 1}), nullptr);
    SceneRoom unnamed(nullptr, nullptr);
    std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] {
        for (std::int32_t i = 0; i < 32; ++i)
            EXPECT_TRUE(named.AddPortal(new ScenePortal(nullptr, nullptr, nullptr)));
    });
    EXPECT_EQ(log, "");
    // Bypass portals may use the indexes 32 to 63 without a word.
    log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] {
        EXPECT_TRUE(named.AddPortal(new ScenePortalBypass(&named, nullptr)));
    });
    EXPECT_EQ(log, "");
    log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] {
        EXPECT_TRUE(named.AddPortal(new ScenePortal(nullptr, nullptr, nullptr)));
    });
    EXPECT_EQ(log, "ERROR: room_full exceeds the limit of 32 pure portals\n");
    for (std::int32_t i = named.GetPortalCount(); i < SceneRoom::k_maxPortals; ++i)
        named.AddPortal(new ScenePortalBypass(&named, nullptr));
    ASSERT_EQ(named.GetPortalCount(), 64);
    auto extra = std::make_unique<ScenePortalBypass>(&named, nullptr);
    log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] { EXPECT_FALSE(named.AddPortal(extra.get())); });
    EXPECT_EQ(log, "ERROR: room_full exceeds the limit of 64 portals\n");
    EXPECT_EQ(named.GetPortalCount(), 64);

    for (std::int32_t i = 0; i < 64; ++i)
        unnamed.AddPortal(new ScenePortalBypass(&unnamed, nullptr));
    auto another = std::make_unique<ScenePortal>(nullptr, nullptr, nullptr);
    log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] { EXPECT_FALSE(unnamed.AddPortal(another.get())); });
    EXPECT_EQ(log, "ERROR: unnamed exceeds the limit of 64 portals\n");
    // The general category only.
    EXPECT_EQ(gametest::CaptureLog(AKLP_3D, 0, [&] { unnamed.AddPortal(another.get()); }), "");
}

TEST(SceneRoomTest, OpenAndCloseFollowTwinLinks)
{
    ScenePortal a(nullptr, nullptr, nullptr);
    ScenePortal b(nullptr, nullptr, nullptr);
    ScenePortal lone(nullptr, nullptr, nullptr);
    a.m_twin = &b;
    b.m_twin = &a;
    a.Close();
    EXPECT_FALSE(a.m_open || b.m_open);
    b.Open();
    EXPECT_TRUE(a.m_open && b.m_open);
    // A chain a -> b -> c stops at the first portal already in the state.
    ScenePortal c(nullptr, nullptr, nullptr);
    b.m_twin = &c;
    c.m_open = false;
    a.Close();
    EXPECT_FALSE(a.m_open || b.m_open);
    EXPECT_FALSE(c.m_open);
    // The portal itself is always set, even when it already was.
    b.m_open = c.m_open = true;
    a.Close();
    EXPECT_FALSE(a.m_open || b.m_open || c.m_open);
    lone.Close();
    EXPECT_FALSE(lone.m_open);
}

struct RoomObjects : ::testing::Test
{
    RoomObjects()
    {
        for (int i = 0; i < 3; ++i)
            room.push_back(fixture.rooms.AddRowRoom(i));
    }
    std::vector<std::string> ListOrder() const
    {
        std::vector<std::string> names;
        for (GameObject* o = fixture.world.m_objectManager->GetHead(); o; o = o->m_next)
            names.push_back(o->GetName());
        return names;
    }
    gametest::RoomsWorld fixture;
    std::vector<SceneRoom*> room;
};

TEST_F(RoomObjects, RoomsKeepTheirObjectsAsRunsOfTheWorldList)
{
    GameObject* a = fixture.Add("A");
    GameObject* b = fixture.Add("B");
    GameObject* c = fixture.Add("C");
    GameObject* d = fixture.Add("D");
    // The first object keeps its place; later ones go right after it.
    room[0]->AddObject(b);
    room[0]->AddObject(d);
    room[0]->AddObject(a);
    EXPECT_EQ(ListOrder(), (std::vector<std::string>{"B", "A", "D", "C"}));
    EXPECT_EQ(gametest::RoomsWorld::Run(room[0]), (std::vector<std::string>{"B", "A", "D"}));
    // Added again where it already is (not alone): right after the first.
    room[0]->AddObject(d);
    EXPECT_EQ(gametest::RoomsWorld::Run(room[0]), (std::vector<std::string>{"B", "D", "A"}));
    // Moving to another room leaves the first one (to the list's end).
    room[1]->AddObject(d);
    EXPECT_EQ(d->m_room, room[1]);
    EXPECT_EQ(ListOrder(), (std::vector<std::string>{"B", "A", "C", "D"}));
    EXPECT_EQ(gametest::RoomsWorld::Run(room[0]), (std::vector<std::string>{"B", "A"}));
    // Removing the first object hands the run to the next one in the room...
    room[0]->RemoveObject(b);
    EXPECT_EQ(b->m_room, nullptr);
    EXPECT_EQ(room[0]->GetFirstObject(), a);
    EXPECT_EQ(ListOrder(), (std::vector<std::string>{"B", "A", "C", "D"}));
    // ...and empties the room when the next is elsewhere.
    room[0]->RemoveObject(a);
    EXPECT_EQ(room[0]->GetFirstObject(), nullptr);
    // An object of another room is left alone.
    room[0]->RemoveObject(c);
    room[2]->AddObject(c);
    room[0]->RemoveObject(c);
    EXPECT_EQ(c->m_room, room[2]);
}

TEST_F(RoomObjects, PortalZonesHold32ObjectsAndMoveTheLastIntoAGap)
{
    ScenePortal* portal = fixture.rooms.Connect(room[0], room[1], aabbox3df(95, -50, -50, 105, 50, 50));
    ScenePortal* other = portal->m_twin;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 33; ++i)
        objects.push_back(fixture.Add("O" + std::to_string(i)));
    for (int i = 0; i < 32; ++i)
        portal->AddObject(objects[static_cast<std::size_t>(i)]);
    EXPECT_EQ(portal->GetObjectCount(), 32);
    // The 33rd leaves its old zone and is refused with a line.
    other->AddObject(objects[32]);
    const std::string log =
        gametest::CaptureLog(AKLP_GENERAL, 0, [&] { portal->AddObject(objects[32]); });
    EXPECT_EQ(log, "ERROR: unnamed exceeds the limit of 32 portal objects\n");
    EXPECT_EQ(objects[32]->m_portal, nullptr);
    EXPECT_EQ(other->GetObjectCount(), 0);
    EXPECT_EQ(portal->GetObjectCount(), 32);
    // Removal moves the last slot into the gap.
    portal->RemoveObject(objects[3]);
    EXPECT_EQ(objects[3]->m_portal, nullptr);
    EXPECT_EQ(portal->GetObjectCount(), 31);
    EXPECT_EQ(portal->GetObjects()[3], objects[31]);
    // An object moves between zones; one that is not there is ignored.
    other->AddObject(objects[0]);
    EXPECT_EQ(objects[0]->m_portal, other);
    EXPECT_EQ(portal->GetObjectCount(), 30);
    portal->RemoveObject(objects[0]);
    EXPECT_EQ(objects[0]->m_portal, other);
    EXPECT_EQ(other->GetObjectCount(), 1);
}

TEST(SceneRoomTest, PortalDataIsOneMaskPerOrdinaryPortalInPortalOrder)
{
    SceneRoom room(nullptr, nullptr);
    std::vector<ScenePortal*> ordinary;
    for (int i = 0; i < 3; ++i) {
        ordinary.push_back(new ScenePortal(nullptr, nullptr, nullptr));
        room.AddPortal(ordinary.back());
        if (i == 0)
            room.AddPortal(new ScenePortalBypass(&room, nullptr));
    }
    const auto bytes = gametest::WrittenBytes([](DataStream& out) {
        for (std::int32_t mask : {0, 5, -1, 77})
            out.WriteInt(mask);
    });
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()),
                        const_cast<std::uint8_t*>(bytes.data()));
    DataStream in(&buffer, 0);
    ASSERT_TRUE(room.ReadPortalData(in));
    EXPECT_EQ(in.Tell(), 12);
    EXPECT_EQ(ordinary[0]->m_visibleMask, 0u);
    EXPECT_EQ(ordinary[1]->m_visibleMask, 5u);
    EXPECT_EQ(ordinary[2]->m_visibleMask, 0xFFFFFFFFu);
    EXPECT_EQ(room.GetPortals()[1]->m_visibleMask, 0xFFFFFFFFu);
    // The writer gives the same values back.
    const auto written = gametest::WrittenBytes([&room](DataStream& out) { room.WritePortalData(out); });
    EXPECT_EQ(written, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12));
    // A stream that runs short leaves the masks it cannot read.
    ordinary[2]->m_visibleMask = 9;
    BufferStream shortBuffer(BufferStream::kRead, 10, const_cast<std::uint8_t*>(bytes.data()));
    DataStream shortIn(&shortBuffer, 0);
    EXPECT_FALSE(room.ReadPortalData(shortIn));
    EXPECT_EQ(ordinary[2]->m_visibleMask, 9u);
}

TEST(SceneRoomTest, OwnedUserPropertiesTakeTheDefaultsForUnsetFields)
{
    gametest::LevelRooms rooms;
    SceneRoom room(nullptr, &rooms.scene);
    const auto defaults = Record(1000);
    // Unset everywhere: the defaults, but field 23 as stored and field 5 a
    // texture id of its own.
    auto record = std::make_unique<Structs::RoomDescriptor>();
    for (std::int32_t& field : record->fields)
        field = SceneRoom::k_unsetField;
    record->fields[4] = 77;
    record->fields[9] = 12;
    room.SetOwnedUserProperties(record.get(), defaults.get());
    Structs::RoomDescriptor* kept = record.release();
    EXPECT_EQ(room.GetUserProperties(), kept);
    EXPECT_TRUE(room.m_ownsUserProperties);
    for (std::int32_t n = 1; n <= 30; ++n) {
        std::int32_t expected = 1000 + n;
        if (n == 5)
            expected = 77;
        else if (n == 10)
            expected = 12;
        else if (n == 23)
            expected = SceneRoom::k_unsetField;
        EXPECT_EQ(kept->GetField(n), expected) << n;
    }
    // The texture id was loaded into the texture cache (once).
    EXPECT_EQ(rooms.scene.m_textureCache.count(77), 1u);
    // Field 5 at -1 takes the default and loads nothing.
    auto second = std::make_unique<Structs::RoomDescriptor>();
    second->fields[4] = -1;
    room.SetOwnedUserProperties(second.get(), defaults.get());
    EXPECT_EQ(second.release()->GetField(5), 1005);
    EXPECT_EQ(rooms.scene.m_textureCache.count(1005), 0u);
    // Referring to a record does not own it (the owned one is deleted).
    room.SetUserProperties(const_cast<Structs::RoomDescriptor*>(defaults.get()));
    EXPECT_FALSE(room.m_ownsUserProperties);
    EXPECT_EQ(room.GetUserProperties(), defaults.get());
}

TEST(SceneRoomTest, BlendEasesTheBlendedFieldsAndPicksTheNearerTexture)
{
    const auto a = Record(0);
    auto b = Record(100);
    b->fields[0] = 3; // field 1 below a's
    b->fields[2] = -100; // field 3 falls
    struct Case
    {
        float t;
        std::int32_t field2, field1, field3, texture;
    };
    // w = s²(3 - 2s) with s = 1 - t; values truncate toward zero.
    const Case cases[] = {
        {0.5f, 52, 2, -48, 105},  // the midpoint; field 5 from b at t = s
        {1.0f, 2, 1, 3, 5},       // a
        {0.0f, 102, 3, -100, 105}, // b
        {0.75f, 17, 1, -13, 5},   // w = 0.15625: 2 + 15.625, 1 + 0.3125, 3 - 16.09
    };
    for (const Case& c : cases) {
        auto out = Record(5000);
        SceneRoom::BlendUserProperties(out.get(), a.get(), b.get(), c.t);
        EXPECT_EQ(out->GetField(2), c.field2) << c.t;
        EXPECT_EQ(out->GetField(1), c.field1) << c.t;
        EXPECT_EQ(out->GetField(3), c.field3) << c.t;
        EXPECT_EQ(out->GetField(5), c.texture) << c.t;
        // Fields outside the blend are untouched.
        for (std::int32_t n : {6, 7, 13, 23})
            EXPECT_EQ(out->GetField(n), 5000 + n) << c.t << " " << n;
    }
    // Spans beyond 32 bits neither overflow nor leave the range.
    auto low = Record(0);
    auto high = Record(0);
    low->fields[1] = -2147483647 - 1;
    high->fields[1] = 2147483647;
    auto out = Record(0);
    SceneRoom::BlendUserProperties(out.get(), low.get(), high.get(), 0.0f);
    EXPECT_EQ(out->GetField(2), 2147483647);
}

} // namespace roomtest

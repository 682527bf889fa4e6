#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KeyedAnimationBuilders.h"
#include "level/CustomAbsoluteTimelineController.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "resources/AKLogger.h"
#include "support/LevelKit.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitRoomFile.h"
#include "support/LevelKitRooms.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/IEventsManager.h"

namespace dynamicmaptest {

using zanith::scene::ISceneNode;

constexpr std::int32_t kDynamicMap = 3;

// Gives 0 for a node without user data as well, so an expected 0 doesn't prove that the node
// carries any.
std::uint32_t Flags(const ISceneNode* node)
{
    const SceneObject::UserData* data = SceneObject::UserData::Of(node);
    return data ? data->m_flags : 0;
}

// Searches only the direct children of the model's root and returns the first match, or null when
// no child has the name.
const ISceneNode* Child(const SceneObject& model, const std::string& name)
{
    for (const ISceneNode& child : model.GetRootNode()->getChildren())
        if (name == child.getName())
            return &child;
    return nullptr;
}

// Rooms "room_kitchen", "room_wind" and "room_cellar_2" of a level, and a
// dynamic map served as a resource whose top nodes the test names.
class DynamicMap : public ::testing::Test
{
protected:
    // Prepares everything up to the call under test but doesn't make it, so a test can still
    // change the factory or start capturing the log first.
    void Load(const std::vector<std::string>& names, bool animated)
    {
        for (const char* room : {"room_kitchen", "room_wind", "room_cellar_2"})
            m_level.Add(room, {0, 0, 0, 1, 1, 1});
        // Rooms are collected from the level's node tree, so all of them must have been added
        // before this.
        m_rooms.scene.CollectRooms(m_level.model.GetRootNode());
        std::vector<gametest::ModelNode> nodes;
        for (const std::string& name : names)
            nodes.emplace_back(name);
        m_models.Add(kDynamicMap, "dynamic_map_bsdb", gametest::ModelFile(nodes, animated));
        // The model has to be mounted before the SceneObject below is made, since that finds it by
        // the id kDynamicMap.
        m_models.Mount();
        m_map = std::make_unique<SceneObject>(kDynamicMap, SceneObject::kNoOwnAnimation);
    }
    SceneRoom* Room(const char* name) { return m_rooms.scene.FindRoomByName(name); }
    // The room must exist, as the lookup's result is used without a null check. The names come in
    // the order in which the room holds its nodes.
    std::vector<std::string> DynamicNames(const char* room)
    {
        std::vector<std::string> names;
        for (const ISceneNode* node : Room(room)->m_dynamicNodes)
            names.emplace_back(node->getName());
        return names;
    }

    // Members are destroyed in reverse order: the map goes first, then the rooms, the level and
    // last the mounted models. Keep the order when adding a member that refers to another one.
    gametest::ModelScope m_models;
    gametest::RoomModel m_level;
    gametest::LevelRooms m_rooms;
    std::unique_ptr<SceneObject> m_map;
};

TEST_F(DynamicMap, NodesJoinTheirRoomsByNameWithTheMarkersInOrder)
{
    // After "dynamic_" the markers HD_, wind_ and flare_ may follow, and the next part up to an
    // underscore names the room. The first name has all three markers and then "kitchen", so it
    // belongs to room_kitchen and "fan1" plays no part in the choice.
    Load({"dynamic_HD_wind_flare_kitchen_fan1", "dynamic_wind_", "dynamic_flare_wind_a", "prop_x",
          "dynamic_attic_lamp", "dynamic_cellar"},
         false);
    const std::string log = gametest::CaptureLog(AKLP_3D, 3, [&] { m_rooms.scene.AddDynamicObjects(m_map.get()); });
    EXPECT_EQ(m_rooms.scene.m_dynamicMapRoot.get(), m_map->GetRootNode());
    EXPECT_EQ(DynamicNames("room_kitchen"), std::vector<std::string>{"dynamic_HD_wind_flare_kitchen_fan1"});
    // flare_ before wind_ is no marker order: "wind" is the room.
    EXPECT_EQ(DynamicNames("room_wind"), std::vector<std::string>{"dynamic_flare_wind_a"});
    // The level's node is called "room_cellar_2", yet the room is found as "room_cellar": the part
    // after the second underscore doesn't count.
    EXPECT_EQ(DynamicNames("room_cellar"), std::vector<std::string>{"dynamic_cellar"});

    EXPECT_EQ(Flags(Child(*m_map, "dynamic_HD_wind_flare_kitchen_fan1")) & SceneObject::kGameDataWind,
              SceneObject::kGameDataWind);
    // The wind flag comes from the marker alone, so this node has it even though it joins no room.
    EXPECT_EQ(Flags(Child(*m_map, "dynamic_wind_")) & SceneObject::kGameDataWind, SceneObject::kGameDataWind);
    EXPECT_EQ(Flags(Child(*m_map, "dynamic_flare_wind_a")) & SceneObject::kGameDataWind, 0u);

    // "dynamic_wind_" has nothing after its markers: no room, no message.
    const std::string root = m_map->GetRootNode()->getName() ? m_map->GetRootNode()->getName() : "";
    // The whole log is compared, so this also proves that the other four nodes cause no message.
    // The two errors follow the order of the nodes in the map.
    EXPECT_EQ(log, "ERROR: Non-dynamic object prop_x in dynamic map (" + root + ")\n" +
                       "ERROR: dynamic_attic_lamp could not find attic (" + root + ")\n");
    // Without animation the rooms get no animator.
    EXPECT_EQ(m_rooms.scene.m_dynamicMapAnimation, nullptr);
    EXPECT_EQ(Room("room_kitchen")->m_animator, nullptr);
}

TEST_F(DynamicMap, TheAnimationGetsAnAbsoluteTimelineAndGoesToEveryRoom)
{
    Load({"dynamic_kitchen_fan"}, true);
    // Set before AddDynamicObjects, which drops an animation of zero length.
    m_models.factory.animationLength = 500.0f;
    m_rooms.scene.AddDynamicObjects(m_map.get());
    const auto& animation = m_rooms.scene.m_dynamicMapAnimation;
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(dynamic_cast<CustomAbsoluteTimelineController*>(animation->getTimelineController().get()), nullptr);
    EXPECT_TRUE(m_models.factory.lastAnimator->attached);
    // The comparison is by pointer: the rooms share a single animator, including those that no
    // dynamic node has joined.
    for (const SceneRoom* room : m_rooms.scene.GetRooms())
        EXPECT_EQ(room->m_animator, animation) << room->GetName();
}

TEST_F(DynamicMap, AnAnimationWithoutLengthIsDropped)
{
    Load({"dynamic_kitchen_fan"}, true);
    // The model does hold an animation here, so the missing animator below is due to the length
    // and not to an unanimated file.
    m_models.factory.animationLength = 0.0f;
    m_rooms.scene.AddDynamicObjects(m_map.get());
    EXPECT_EQ(m_rooms.scene.m_dynamicMapAnimation, nullptr);
    EXPECT_EQ(Room("room_wind")->m_animator, nullptr);
    // The nodes still joined their rooms.
    EXPECT_EQ(DynamicNames("room_kitchen").size(), 1u);
}

// Records what the controller tells it.
class EventsRecorder : public zanith::scene::IEventsManager
{
public:
    void fireEvents(float, float) override {}
    // Keeps the four times in the order previous, current, start, end and leaves out the last
    // argument.
    void update(float previous, float current, float start, float end, bool) override
    {
        calls.push_back({previous, current, start, end});
    }
    int getEventTime(const char*) override { return -1; }
    std::vector<std::vector<float>> calls;
};

TEST(CustomAbsoluteTimelineControllerTest, ClipTimeFollowsTheAbsoluteTime)
{
    struct Case
    {
        float start, end, speed, time, expected;
    };
    // The expected time is start + (time * speed) mod (end - start). In the second case 2.5 is
    // already less than the length 3, so it stays 2.5 and the start makes it 4.5. A range whose
    // end isn't above its start has no usable length and gives the start.
    const Case cases[] = {
        {2, 5, 1, 10, 3},    // 10 mod 3 = 1, plus 2
        {2, 5, 1, 2.5f, 4.5f},
        {2, 5, 2, 10, 4},    // 20 mod 3 = 2, plus 2
        {0, 100, 1, 250, 50},
        {4, 4, 1, 10, 4},    // empty range: always the start
        {6, 4, 1, 10, 6},
    };
    for (const Case& c : cases) {
        // A new controller for each case keeps the clip time of one case from reaching the next.
        boost::intrusive_ptr<CustomAbsoluteTimelineController> controller(new CustomAbsoluteTimelineController());
        controller->setRange(c.start, c.end, true);
        controller->setSpeed(c.speed);
        controller->update(c.time);
        EXPECT_FLOAT_EQ(controller->getCurrentTime(), c.expected) << c.start << " " << c.end << " " << c.time;
        // The same absolute time gives the same clip time again.
        controller->update(c.time);
        EXPECT_FLOAT_EQ(controller->getCurrentTime(), c.expected);
    }

    boost::intrusive_ptr<CustomAbsoluteTimelineController> controller(new CustomAbsoluteTimelineController());
    boost::intrusive_ptr<EventsRecorder> events(new EventsRecorder());
    controller->setRange(2, 5, true);
    controller->setEventsManager(events);
    controller->update(10);
    controller->update(11);
    // The first update starts from the range's start, 2, and reaches 10 mod 3 + 2 = 3. The second
    // continues from that 3 to 11 mod 3 + 2 = 4, so each previous time is the clip time of the
    // update before.
    EXPECT_EQ(events->calls, (std::vector<std::vector<float>>{{2, 3, 2, 5}, {3, 4, 2, 5}}));
}

// A node of a chosen engine type.
class TypedNode : public zanith::scene::CEmptySceneNode
{
public:
    explicit TypedNode(std::uint32_t type) : CEmptySceneNode(-1), m_type(type) {}
    // Overriding the type is enough to pass for a mesh, with no mesh data behind the node.
    std::uint32_t getType() const override { return m_type; }

private:
    std::uint32_t m_type;
};

TEST(HasOnlySkinnedMeshesTest, SkinnedMeshesWithoutPlainMeshes)
{
    using zanith::collada::ESNT_DAE_MESH;
    using zanith::collada::ESNT_DAE_SKINNED_MESH;
    // Puts the typed nodes two levels below the root, so a search of the root's direct children
    // alone would miss them.
    const auto tree = [](std::vector<std::uint32_t> types) {
        ISceneNode::Ptr root(new zanith::scene::CEmptySceneNode(-1));
        ISceneNode::Ptr group(new zanith::scene::CEmptySceneNode(-1));
        root->addChild(group);
        for (std::uint32_t type : types)
            group->addChild(ISceneNode::Ptr(new TypedNode(type)));
        return root;
    };
    // The temporary pointer owns the tree until the full expression ends, so the raw pointer stays
    // valid during the call.
    EXPECT_TRUE(HasOnlySkinnedMeshes(tree({ESNT_DAE_SKINNED_MESH}).get()));
    EXPECT_TRUE(HasOnlySkinnedMeshes(tree({ESNT_DAE_SKINNED_MESH, ESNT_DAE_SKINNED_MESH}).get()));
    EXPECT_FALSE(HasOnlySkinnedMeshes(tree({ESNT_DAE_SKINNED_MESH, ESNT_DAE_MESH}).get()));
    // A tree without any mesh fails too: at least one skinned mesh is required, not just the
    // absence of plain ones.
    EXPECT_FALSE(HasOnlySkinnedMeshes(tree({}).get()));
    EXPECT_FALSE(HasOnlySkinnedMeshes(nullptr));
}

// An animator over a set whose tracks drive the named targets: it plays
// nothing but notes which tracks the filter in force lets through.
class FilterProbe : public zanith::collada::ISceneNodeAnimator
{
public:
    explicit FilterProbe(const boost::intrusive_ptr<zanith::collada::CAnimationSet>& set)
        : m_set(set)
    {
        // The cookie made here carries the filter, and the last check of the room test reads it
        // back through getTargets().
        setTargets(boost::intrusive_ptr<zanith::collada::CAnimationTreeCookie>(
            new zanith::collada::CAnimationTreeCookie(set)));
    }
    const boost::intrusive_ptr<zanith::collada::CAnimationSet>& getAnimationSet() const override { return m_set; }
    void computeAnimation(float dt, const boost::intrusive_ptr<zanith::collada::CAnimationTreeCookie>& targets) override
    {
        // Emptying the list also removes a marker placed by the caller, which shows that this
        // method has run.
        played.clear();
        lastTime = dt;
        const auto& filter = targets->Filter;
        // The mask has one bit per track, 32 to a word: track 35 is bit 3 of word 1. Without a
        // filter every track counts as played.
        for (std::uint32_t track = 0; track < targets->getTrackCount(); ++track)
            if (!filter || (filter->getMask()[track / 32] >> (track % 32) & 1u))
                played.emplace_back(m_set->getTrackTarget(track).string(0));
    }
    std::vector<std::string> played;
    float lastTime = -1;

private:
    boost::intrusive_ptr<zanith::collada::CAnimationSet> m_set;
};

TEST(SceneRoomAnimationTest, ARoomPlaysOnlyTheTracksOfItsOwnName)
{
    // The animation's tracks name nodes of rooms "1" and "12".
    zanith::test::SceneDatabaseBuilder b;
    zanith::test::SKeyedAnimationSpec spec;
    spec.times = {0, 100};
    spec.resident = true;
    // The names are chosen so that "1" is a prefix of "12", which a plain prefix comparison would
    // confuse. Each track has two keys of three values, one key for each entry of spec.times.
    for (const char* target : {"dynamic_1_door", "dynamic_12_fan", "dynamic_HD_1", "dynamic_12"})
        spec.tracks.push_back({target, 1, 3, {0, 0, 0, 1, 1, 1}, spec.times});
    zanith::test::writeKeyedAnimation(b, spec, "");
    gametest::ModelScope models;
    models.Add(1, "anim_bsdb", b.build());
    models.Mount();
    const auto file = SceneObject::LoadModel(1);
    ASSERT_NE(file, nullptr);
    boost::intrusive_ptr<zanith::collada::CAnimationSet> set(new zanith::collada::CAnimationSet());
    ASSERT_EQ(set->addAnimationLibrary(zanith::collada::CColladaDatabase(file)), 0);
    // The tracks are compiled before they are counted and before the probe builds its cookie over
    // the set.
    set->compile();
    ASSERT_EQ(set->TrackCount, 4u);
    boost::intrusive_ptr<FilterProbe> probe(new FilterProbe(set));

    gametest::RoomModel level;
    for (const char* name : {"room_1", "room_12_hall", "room_3"})
        level.Add(name, {0, 0, 0, 1, 1, 1});
    gametest::LevelRooms rooms;
    rooms.scene.CollectRooms(level.model.GetRootNode());
    SceneRoom* one = rooms.scene.FindRoomByName("room_1");
    SceneRoom* twelve = rooms.scene.FindRoomByName("room_12");
    SceneRoom* three = rooms.scene.FindRoomByName("room_3");
    ASSERT_TRUE(one && twelve && three);
    // All three rooms get the same probe, so what differs between their results can only come from
    // each room's own filter.
    for (SceneRoom* room : {one, twelve, three})
        room->SetAnimation(probe);

    const auto played = [&](SceneRoom* room) {
        // The marker tells a room that never reaches computeAnimation from one whose filter lets
        // nothing through, which would leave an empty list.
        probe->played = {"(not played)"};
        room->Animate(level.model.GetRootNode(), 250);
        // The set orders its tracks its own way.
        std::sort(probe->played.begin(), probe->played.end());
        return probe->played;
    };
    // The HD_ marker is skipped when the room name is compared, and both tracks of room 12 stay
    // out.
    EXPECT_EQ(played(one), (std::vector<std::string>{"dynamic_1_door", "dynamic_HD_1"}));
    // The time reaches the animator unchanged, although the tracks' last key is at 100.
    EXPECT_EQ(probe->lastTime, 250.0f);
    EXPECT_EQ(played(twelve), (std::vector<std::string>{"dynamic_12", "dynamic_12_fan"}));
    // No track of room 3: no filter, and the room animates nothing.
    EXPECT_EQ(three->m_animationFilter, nullptr);
    EXPECT_EQ(played(three), std::vector<std::string>{"(not played)"});
    // The filter is in force only during the room's call.
    EXPECT_EQ(probe->getTargets()->Filter, nullptr);
}

} // namespace dynamicmaptest

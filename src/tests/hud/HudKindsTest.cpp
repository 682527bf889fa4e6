/*
 * Drives three kinds of movie-bound HUD control, draggable, clickable and random icons, with
 * fingers, frames, condition queries and targets. Each test builds a HudControlSpec under a root,
 * loads it with LoadKinds and finds the live control by name, then sets its state or moves a
 * finger and reads the fields back, after a Frame where the value changes per frame. What reaches
 * the clip is compared as recorded text from TakeClipCalls, which also empties the record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/ClickableObject.h"
#include "hud/DraggableSWF.h"
#include "hud/HudMovieFixture.h"
#include "hud/HudRandomIconsSWF.h"
#include "objects/GameObject.h"
#include "resources/StringTable.h"
#include "weapons/WeaponRack.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelSceneFixture.h"

namespace {

using namespace gametest;
using Calls = std::vector<std::string>;
using Vector = HUDControl::Vector;

class HudKindsTest : public HudMovieFixture
{
protected:
    // A draggable's kind words: swipe threshold, slide range, direction mask.
    DraggableSWF* LoadDraggable(std::int32_t slideRange, std::int32_t mask)
    {
        HudControlSpec drag = Clip("drag", 11);
        // The threshold is 10 for every draggable here; the swipe test relies on it with its drags
        // of 10 and 11.
        drag.kindWords = {10, slideRange, mask};
        HudControlSpec layout = Named("root");
        layout.children = {drag};
        LoadKinds(layout);
        return Find<DraggableSWF>("drag");
    }
    // The finger of a drag begun at the origin, moved to (x, y), one frame each.
    void Drag(DraggableSWF* control, float x, float y)
    {
        // A finger already down is not pressed again, so a second Drag goes on with the same
        // gesture. Its x and y still count from the origin: Drag to 50 and then to 100 is a
        // distance of 100, not 150.
        if (!control->m_pressed) {
            Press(control, 1, 0, 0);
            Frame();
        }
        Move(1, x, y);
        Frame();
    }
};

TEST_F(HudKindsTest, DraggingSetsTheValueWithinTheSlideRange)
{
    struct Case
    {
        float distance;
        std::int32_t value; // from 75 after a drag of 50
    };
    // Inside the range the value is the middle plus half the distance: 50 + 50 / 2 = 75, and 50 -
    // 50 / 2 = 25. At exactly 100 or -100 the earlier 75 stays, and one unit further the value
    // goes to the end, 100 or 0.
    for (const Case& c : std::vector<Case>{{50, 75}, {100, 75}, {101, 100}, {-100, 75}, {-101, 0}, {-50, 25}}) {
        SCOPED_TRACE(c.distance);
        DraggableSWF* drag = LoadDraggable(100, DraggableSWF::kLeft | DraggableSWF::kRight);
        ASSERT_NE(drag, nullptr);
        Drag(drag, 50, 0);
        ASSERT_EQ(drag->m_value, 75);
        Drag(drag, c.distance, 0);
        EXPECT_EQ(drag->m_value, c.value);
        EXPECT_EQ(drag->m_mode, 3);
        EXPECT_EQ(drag->GetFrame(), c.value);
    }
    // Without a range the value stays.
    DraggableSWF* drag = LoadDraggable(0, DraggableSWF::kRight);
    Drag(drag, 50, 0);
    EXPECT_EQ(drag->m_value, 50);
}

TEST_F(HudKindsTest, ReleasedValuesMoveByTheirMode)
{
    struct Case
    {
        std::int32_t mode;
        std::int32_t start;
        std::vector<std::int32_t> frames;
    };
    // Mode 0 moves 5 a frame toward the middle, mode 1 toward 0, mode 2 toward 100, and mode 3
    // holds. The last step is cut short at the goal: 52 gives 50, not 47, and 98 gives 100, not
    // 103.
    for (const Case& c : std::vector<Case>{{0, 75, {70, 65, 60, 55, 50, 50}},
                                           {0, 52, {50}},
                                           {0, 20, {25}},
                                           {1, 7, {2, 0, 0}},
                                           {2, 93, {98, 100}},
                                           {3, 33, {33}}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.start));
        DraggableSWF* drag = LoadDraggable(100, DraggableSWF::kRight);
        ASSERT_NE(drag, nullptr);
        drag->m_mode = c.mode;
        drag->m_value = c.start;
        for (std::int32_t expected : c.frames) {
            Frame();
            EXPECT_EQ(drag->m_value, expected);
        }
    }
}

TEST_F(HudKindsTest, WrappingShiftsByHalfTheRange)
{
    DraggableSWF* drag = LoadDraggable(100, DraggableSWF::kRight);
    ASSERT_NE(drag, nullptr);
    // Each result is the start plus 50, less 100 once it reaches 100: 49 becomes 99, 50 becomes 0,
    // and 100 becomes 50 just as 0 does.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 50}, {100, 50}, {20, 70}, {49, 99}, {50, 0}}) {
        drag->m_value = from;
        drag->m_mode = 2;
        // No expected frame is -1, so the setFrame call below has to be a change. The next line
        // throws away calls recorded before WrapValue.
        drag->m_frame = -1;
        TakeClipCalls();
        drag->WrapValue();
        EXPECT_EQ(drag->m_value, to) << from;
        EXPECT_EQ(drag->m_mode, 0);
        EXPECT_EQ(TakeClipCalls(), Calls{"drag setFrame " + std::to_string(to)});
    }
}

TEST_F(HudKindsTest, DragDistanceAndSwipeDirectionFollowTheMask)
{
    struct Case
    {
        std::int32_t mask;
        Vector to;
        float distance;
        std::int32_t direction;
    };
    // The mask is a bit set over directions 0 to 7: 68 is 4 + 64, directions 2 and 6. Direction 8
    // means none, which mask 64 reports even for the move it measures as 30. On a diagonal both
    // axes must agree: mask 34 takes the larger of X and -Y, so (20, -30) gives 30 and (20, 30)
    // gives 0; mask 136 takes the smaller of X and Y.
    for (const Case& c : std::vector<Case>{{64, {-30, 0}, 30, 8},
                                           {64, {30, 0}, 0, 8},
                                           {68, {30, 5}, 30, 2},
                                           {68, {-30, 5}, -30, 6},
                                           {17, {0, 20}, 20, 4},
                                           {17, {0, -20}, -20, 0},
                                           {34, {20, -30}, 30, 1},
                                           {34, {-20, 30}, -20, 5},
                                           {34, {20, 30}, 0, 8},
                                           {136, {20, 30}, 20, 3},
                                           {136, {-20, -30}, -30, 7},
                                           {136, {20, -30}, 0, 8}}) {
        SCOPED_TRACE(std::to_string(c.mask) + " " + std::to_string(c.to.X) + "," + std::to_string(c.to.Y));
        DraggableSWF* drag = LoadDraggable(100, c.mask);
        ASSERT_NE(drag, nullptr);
        Drag(drag, c.to.X, c.to.Y);
        EXPECT_FLOAT_EQ(drag->GetDragDistance(), c.distance);
        EXPECT_EQ(drag->GetDragDirection(), c.direction);
    }
}

TEST_F(HudKindsTest, SwipeConditionsAskTheThresholdAndTheMask)
{
    DraggableSWF* drag = LoadDraggable(100, DraggableSWF::kRight);
    // Reaching the threshold is not enough: 10 answers 0, and the same drag extended to 11 answers
    // 1.
    Drag(drag, 10, 0);
    EXPECT_EQ(drag->GetConditionValue(nullptr, 416), 0);
    Drag(drag, 11, 0);
    EXPECT_EQ(drag->GetConditionValue(nullptr, 416), 1);
    // Condition 417 goes by the mask: 0 while a direction is set, 1 for a draggable with an empty
    // mask.
    EXPECT_EQ(drag->GetConditionValue(nullptr, 417), 0);
    EXPECT_EQ(LoadDraggable(100, 0)->GetConditionValue(nullptr, 417), 1);
}

TEST_F(HudKindsTest, ClickableObjectsAreEasyToTapAndNameTheirObject)
{
    ServeNamed(90, "text_en_lang",
               BuildLanguageFile({{"Menu", {{"Clickable_25", "Crate"}}}}));
    HudControlSpec click = Clip("click", 9);
    click.width = 80;
    click.height = 40;
    HudControlSpec layout = Named("root");
    layout.children = {click};
    LoadKinds(layout);
    StringTable strings;
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    auto* control = Find<ClickableObject>("click");
    ASSERT_NE(control, nullptr);
    Frame();
    // Both sides come out as 110 from a spec of 80 by 40; a fixed margin that turned 80 into 110
    // would give 70 for the height.
    EXPECT_EQ(control->m_hitSize, Vector(110, 110));
    EXPECT_EQ(control->GetConditionValue(nullptr, 417), 1);
    EXPECT_TRUE(control->HoldCountsAsPress());

    struct Case
    {
        std::int32_t metatype;
        std::int32_t type;
        Calls calls;
    };
    // The framed metatype sets a frame and a name, a weapon rack shows the weapon id of its slot,
    // 5, as the frame, and a plain object leaves the clip alone but still makes the control
    // visible.
    for (const Case& c : std::vector<Case>{{ClickableObject::kFramedMetatype, 0,
                                            {"click setFrame 24", "click setTargetName Crate"}},
                                           {0, GameObject::kTypeWeaponRack, {"click setFrame 5"}},
                                           {0, 0, {}}}) {
        SCOPED_TRACE(c.metatype);
        std::unique_ptr<GameObject> object;
        if (c.type == GameObject::kTypeWeaponRack) {
            auto rack = MakePlainKind<WeaponRack>("Rack", 0, nullptr, nullptr, c.type);
            rack->m_slotWeaponIds = {5};
            object = std::move(rack);
        } else {
            object = MakePooledObject("Object", c.metatype);
        }
        control->m_frame = -1;
        TakeClipCalls();
        control->SetTargetObject(object.get());
        EXPECT_EQ(TakeClipCalls(), c.calls);
        EXPECT_TRUE(control->m_visible);
        // The control was given a raw pointer and the object dies at the end of this round, so the
        // target is cleared first.
        control->SetTargetObject(nullptr);
        EXPECT_FALSE(control->m_visible);
        EXPECT_FALSE(control->m_active);
    }
    // A point to tap: shown there, pulsing.
    control->ShowAt(Vector(300, 200));
    EXPECT_TRUE(control->m_active);
    EXPECT_TRUE(control->IsPulsing());
    Frame();
    EXPECT_EQ(control->GetAbsolutePosition(), Vector(300, 200));
}

TEST_F(HudKindsTest, AClickableFollowsItsNodeOnTheScreenAndFreezesWhereItWas)
{
    ProjectingSceneManager scene;
    CustomSceneManager::s_instance = &scene;
    scene.m_projectedPoint[0] = 200;
    scene.m_projectedPoint[1] = 100;
    App().m_displayFactor = Vector(1.5f, 1.5f);
    hud->m_hudScaleX = hud->m_hudScaleY = 2.0f;
    HudControlSpec click = Clip("click", 9);
    HudControlSpec layout = Named("root");
    layout.children = {click};
    LoadKinds(layout);
    auto* control = Find<ClickableObject>("click");
    ASSERT_NE(control, nullptr);
    zanith::scene::ISceneNode* node = scene.getRootSceneNode();
    control->SetTargetNode(node);
    EXPECT_TRUE(control->m_visible);
    EXPECT_TRUE(control->IsPulsing());
    // Set, the clip goes to the projected point; each frame to that point
    // times the display factor and the HUD scale.
    EXPECT_EQ(control->m_position, Vector(200, 100));
    Frame();
    // 200 * 1.5 * 2 = 600 and 100 * 1.5 * 2 = 300.
    EXPECT_EQ(control->GetAbsolutePosition(), Vector(600, 300));
    // 376 freezes it at the node's point and drops the node.
    control->ExecuteAction(376, 0, nullptr);
    EXPECT_EQ(control->m_targetNode, nullptr);
    EXPECT_TRUE(control->m_frozen);
    // The point is kept as projected, before the display factor and HUD scale are applied.
    EXPECT_EQ(control->m_frozenPosition, Vector(200, 100));
    // Behind the camera a node projects to (-1, -1).
    scene.m_projectable = false;
    // Action 376 dropped the node, so it has to be set again. The position changes at once,
    // without a Frame.
    control->SetTargetNode(node);
    EXPECT_EQ(control->m_position, Vector(-1, -1));
    control->SetTargetNode(nullptr);
    EXPECT_FALSE(control->m_active);
    EXPECT_FALSE(control->IsPulsing());
    // The scene is a local of this test, so the global pointer must not outlast it.
    CustomSceneManager::s_instance = nullptr;
}

TEST_F(HudKindsTest, ADraggableFollowsItsNodeAtTheHudScale)
{
    ProjectingSceneManager scene;
    CustomSceneManager::s_instance = &scene;
    scene.m_projectedPoint[0] = 100;
    scene.m_projectedPoint[1] = 50;
    hud->m_hudScaleX = 2.0f;
    hud->m_hudScaleY = 3.0f;
    DraggableSWF* drag = LoadDraggable(100, DraggableSWF::kRight);
    ASSERT_NE(drag, nullptr);
    drag->m_followNode = scene.getRootSceneNode();
    Frame();
    // The unequal scales would show up swapped axes: 100 * 2 = 200 and 50 * 3 = 150.
    EXPECT_EQ(drag->GetAbsolutePosition(), Vector(200, 150));
    CustomSceneManager::s_instance = nullptr;
}

TEST_F(HudKindsTest, RandomIconsPlayNumberedStages)
{
    HudControlSpec icons = Clip("icons", 2);
    // The second word is the stage count.
    icons.kindWords = {0, 4};
    HudControlSpec layout = Named("root");
    layout.children = {icons};
    LoadKinds(layout);
    auto* control = Find<HudRandomIconsSWF>("icons");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetRecord()->stageCount, 4);
    control->m_frame = -1;
    TakeClipCalls();
    // Clip states count from 0 and stage names from 1, so state 0 plays stage1. State -1 is stored
    // but plays nothing.
    control->SetClipState(0, 0);
    EXPECT_EQ(TakeClipCalls(), Calls{"icons setAnim stage1"});
    control->SetClipState(-1, 0);
    EXPECT_EQ(TakeClipCalls(), Calls{});
    EXPECT_EQ(control->m_clipState, -1);
}

} // namespace

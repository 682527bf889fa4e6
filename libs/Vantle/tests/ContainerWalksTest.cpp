/*
 * Exercises the walks a container makes over its children: drawing with filters, masks, 3D
 * transforms and depth sorting, pointer hit tests, 3D bounds, and the collector's mark and clear
 * passes. The fixture builds small trees of Clip containers with Probe leaves. Drawing is checked
 * through one log that the characters and the recording render handler both append to, so its
 * order is the order of the calls. A test therefore creates the handler before it calls display,
 * because each Probe reads the mask and the 3D stack from the global handler.
 */
#include "support/DisplayFixtures.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/Box3.h"
#include "vantle/display/Effect.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/RenderState.h"
#include "vantle/display/Transform3D.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Point.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/StandardMembers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using vantle::Character;
using vantle::FilterRecord;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::CallLog;
using vantle_test::RecordingRenderHandler;
using vantle_test::TestClip;
using vantle_test::boolValue;
using vantle_test::numberValue;
using vantle_test::objectValue;

namespace {

using Log = std::vector<std::string>;

// A leaf with a box of its own: hit inside the box, and on each draw it logs
// the mask and the 3D container the renderer is drawing under.
class Probe : public Character
{
public:
    Probe(vantle::Player* player, CallLog* log, const char* name, float xMin, float yMin, float xMax, float yMax)
        : Character(player, nullptr, 0)
        , m_log(log)
    {
        setName(String(name));
        box.xMin = xMin;
        box.yMin = yMin;
        box.xMax = xMax;
        box.yMax = yMax;
        setNeedsAdvance(false);
    }
    void display() override
    {
        // The line grows by what is in force at the moment of the draw: "draw b", then " mask m2"
        // if a mask is set, then " under inner" for the innermost 3D container. The tests compare
        // these strings whole.
        std::string line = std::string("draw ") + getName().c_str();
        vantle::RenderHandler* handler = vantle::s_render_handler;
        if (handler && handler->currentMask)
            line += std::string(" mask ") + handler->currentMask->getName().c_str();
        if (handler && handler->get3DStack().size() > 0) {
            const vantle::Transform3D& top = handler->get3DStack().back();
            line += std::string(" under ") + top.owner->getName().c_str();
            // Kept as a copy, because the entry is popped from the stack before the test can look
            // at it.
            seen3D = top.matrix;
        }
        m_log->push_back(line);
    }
    void getLocalBounds(vantle::Rect* out) override
    {
        *out = box;
        // The box is stored in the probe's own space, while callers expect it in the parent's
        // space.
        getMatrix().transform(out);
    }
    void clearRefs(std::int32_t generation) override
    {
        // Counted before the base class runs, so a repeated call for the same generation shows up
        // even if the base does nothing with it.
        ++clearPasses;
        Character::clearRefs(generation);
    }
    Character* findShapeHit(float x, float y) override
    {
        vantle::Point p;
        p.x = x;
        p.y = y;
        // The point arrives in the parent's space and is taken back into the probe's own space,
        // where the box is defined. The edges belong to the box, so x = 10 still hits a box from 0
        // to 10.
        getMatrix().transformByInverse(&p);
        return p.x >= box.xMin && p.x <= box.xMax && p.y >= box.yMin && p.y <= box.yMax ? this : nullptr;
    }
    bool wantsMouseEvents() override { return takesMouse; }

    vantle::Rect box;
    bool takesMouse = false;
    vantle::Matrix4 seen3D;
    int clearPasses = 0;

private:
    CallLog* m_log;
};

class Clip : public TestClip
{
public:
    using TestClip::TestClip;
    bool wantsMouseEvents() override { return takesMouse; }
    bool takesMouse = false;
};

struct VantleContainerWalks : ::testing::Test
{
    SmartPtr<Clip> clip(const char* name, Clip* parent = nullptr)
    {
        // Each clip logs into the fixture's log. Without a parent it is the top of a tree, and the
        // returned SmartPtr is how the test holds on to it.
        SmartPtr<Clip> c(new Clip(session.player, nullptr, &log, name));
        c->setName(String(name));
        if (parent)
            parent->addChildObject(c);
        return c;
    }

    SmartPtr<Probe> probe(const char* name, Clip* parent, float xMin, float yMin, float xMax, float yMax)
    {
        // Children are added in call order and a later one lies above an earlier one, which the
        // hit tests depend on. Probes made without a parent serve as masks.
        SmartPtr<Probe> p(new Probe(session.player, &log, name, xMin, yMin, xMax, yMax));
        if (parent)
            parent->addChildObject(p);
        return p;
    }

    static void set(Character* c, int member, double value) { c->setStandardMember(member, numberValue(value)); }

    // The lines of the log that start with prefix.
    Log linesOf(const char* prefix) const
    {
        Log lines;
        for (const std::string& line : log)
            if (line.compare(0, std::strlen(prefix), prefix) == 0)
                lines.push_back(line);
        return lines;
    }

    // A miss becomes the text "null", so the tables of expected results can name a miss and a
    // character in the same way.
    static std::string nameOf(Character* c) { return c ? c->getName().c_str() : "null"; }

    static Log order(Clip* c)
    {
        Log names;
        for (int i = 0; i < c->getDisplayList().size(); ++i)
            names.push_back(c->getDisplayList().getCharacter(i)->getName().c_str());
        return names;
    }

    vantle_test::ScriptSession session;
    CallLog log;
};

// The two numbers mean blur widths for BLUR and scales for DISPLACEMENT_MAP. For other types they
// are ignored and the record carries just its type.
FilterRecord filter(std::uint32_t type, float first = 0.0f, float second = 0.0f)
{
    FilterRecord record;
    record.type = type;
    if (type == FilterRecord::BLUR) {
        record.setFloat(FilterRecord::BLUR_X, first);
        record.setFloat(FilterRecord::BLUR_Y, second);
    } else if (type == FilterRecord::DISPLACEMENT_MAP) {
        record.setFloat(FilterRecord::DISPLACEMENT_SCALE_X, first);
        record.setFloat(FilterRecord::DISPLACEMENT_SCALE_Y, second);
    }
    return record;
}

} // namespace

TEST_F(VantleContainerWalks, FilterPassOnlyForFiltersThatChangeThePicture)
{
    // A blur counts once either axis is wider than one pixel, and a displacement once either scale
    // is not zero, whatever its sign. A colour matrix counts whatever it holds. One filter that
    // counts is enough for a pass, and the layer then gets the whole list, as the last case shows
    // with 2 filters.
    const struct
    {
        const char* what;
        std::vector<FilterRecord> filters;
        bool pass;
    } cases[] = {
        {"no filters", {}, false},
        {"one-pixel blur", {filter(FilterRecord::BLUR, 1.0f, 1.0f)}, false},
        {"wider blur in x", {filter(FilterRecord::BLUR, 1.5f, 1.0f)}, true},
        {"wider blur in y", {filter(FilterRecord::BLUR, 0.0f, 2.0f)}, true},
        {"colour matrix", {filter(FilterRecord::COLOR_MATRIX)}, true},
        {"displacement that moves nothing", {filter(FilterRecord::DISPLACEMENT_MAP, 0.0f, 0.0f)}, false},
        {"displacement in y", {filter(FilterRecord::DISPLACEMENT_MAP, 0.0f, -2.0f)}, true},
        {"drop shadow, then a colour matrix", {filter(0), filter(FilterRecord::COLOR_MATRIX)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        SmartPtr<Clip> top = clip("top");
        top->setMatrix(vantle_test::translation(5.0f, 7.0f));
        // The box 0..10 by 0..20 moved by (5, 7) covers x 5..15 and y 7..27, which the log gives
        // as "5 15 7 27".
        probe("a", top, 0.0f, 0.0f, 10.0f, 20.0f);
        vantle::Effect effect;
        for (const FilterRecord& record : c.filters)
            effect.filters.push_back(record);
        top->setEffect(effect);

        RecordingRenderHandler handler(log);
        top->display();
        // The filters get the stage box of what was drawn.
        Log expected = c.pass ? Log{"beginLayer", "draw a", "endLayer " + std::to_string(c.filters.size()) + " 5 15 7 27"}
                              : Log{"draw a"};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(VantleContainerWalks, MaskAppliesOnlyWhenNoOuterMaskIsInForce)
{
    SmartPtr<Clip> outer = clip("outer");
    SmartPtr<Probe> m1 = probe("m1", nullptr, 0, 0, 1, 1);
    SmartPtr<Probe> m2 = probe("m2", nullptr, 0, 0, 1, 1);
    probe("a", outer, 0, 0, 1, 1);
    SmartPtr<Clip> inner = clip("inner", outer);
    probe("b", inner, 0, 0, 1, 1);
    // The mask is set as a member and m2 stays out of every display list, so it is no ordinary
    // child of inner.
    inner->setStandardMember(vantle::M_MASK, objectValue(m2));

    RecordingRenderHandler handler(log);
    inner->display();
    EXPECT_EQ(linesOf("draw"), (Log{"draw b mask m2"}));

    // Under the outer mask the inner one is not combined in; the outer one
    // is cleared once its children are drawn.
    log.clear();
    outer->setStandardMember(vantle::M_MASK, objectValue(m1));
    outer->display();
    // m1 is in force from outer, so b is drawn under m1 and not m2. The shape of m2 is still drawn
    // just before inner's children, which did not happen when inner was displayed on its own.
    EXPECT_EQ(linesOf("draw"), (Log{"draw a mask m1", "draw m2 mask m1", "draw b mask m1"}));
    EXPECT_EQ(handler.currentMask, nullptr);
    EXPECT_EQ(session.player->getMaskStack().size(), 0);

    // A filter pass draws without the mask.
    log.clear();
    vantle::Effect effect;
    effect.filters.push_back(filter(FilterRecord::COLOR_MATRIX));
    outer->setEffect(effect);
    outer->display();
    // With the filter pass m1 is not in force although outer still has it as its mask. No outer
    // mask then stands in the way of inner's own, so b is drawn under m2 again.
    EXPECT_EQ(linesOf("draw"), (Log{"draw a", "draw m2", "draw b mask m2"}));
}

TEST_F(VantleContainerWalks, ThreeDContainersPushTheirTransformAroundTheirChildren)
{
    SmartPtr<Clip> top = clip("top");
    top->setMatrix(vantle_test::translation(10.0f, 0.0f));
    set(top, vantle::M_Z, 5.0);
    SmartPtr<Probe> a = probe("a", top, 0, 0, 1, 1);
    SmartPtr<Clip> inner = clip("inner", top);
    inner->setMatrix(vantle_test::translation(3.0f, 0.0f));
    set(inner, vantle::M_Z, 2.0);
    SmartPtr<Probe> b = probe("b", inner, 0, 0, 1, 1);

    // The host's hook runs once the container's drawing is complete.
    top->setRenderCallback(
        [](const vantle::RenderState&, void* user) { static_cast<CallLog*>(user)->push_back("hook"); }, &log);

    RecordingRenderHandler handler(log);
    top->display();
    // The pushes and pops nest like the containers, so b sees inner on top of the stack while a
    // sees top. The callback gets the log as its user pointer, which places "hook" after the last
    // pop and between "flush" and "restore".
    EXPECT_EQ(log, (Log{"push3D top", "draw a under top", "push3D inner", "draw b under inner", "pop3D", "pop3D",
                       "flush", "hook", "restore"}));
    EXPECT_EQ(handler.get3DStack().size(), 0);
    // The pushed transform leaves out the 2D world matrix the children draw
    // with: only the depth remains, the inner one on top of the outer one.
    const float expectedA[3] = {0.0f, 0.0f, 5.0f};
    // The depths add up, 5 + 2 = 7. The x entries stay 0 and not 10 or 13, because the 2D
    // translations are already in the world matrix. Index i * 4 + 3 is the translation column of
    // row i.
    const float expectedB[3] = {0.0f, 0.0f, 7.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(a->seen3D.m[i * 4 + 3], expectedA[i]) << i;
        EXPECT_FLOAT_EQ(b->seen3D.m[i * 4 + 3], expectedB[i]) << i;
    }
}

TEST_F(VantleContainerWalks, DepthSortOrdersMovieClipsDeepestFirstWithNaNKeysLast)
{
    // Setting z makes the container a 3D one even at 0, which is why the draws below report "under
    // top".
    SmartPtr<Clip> top = clip("top");
    set(top, vantle::M_Z, 0.0);
    top->setStandardMember(vantle::M_CAMERA_DISTANCE_SORT, boolValue(true));
    // Plain children keep the key they have; a NaN one must not upset the
    // sort.
    SmartPtr<Probe> lost = probe("lost", top, 0, 0, 1, 1);
    // NaN compares false with everything, so a bare less-than on the keys would not give the sort
    // a consistent order.
    lost->getExtras()->depthKey = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        double z;
    } sprites[] = {{"near", 1.0}, {"far", 3.0}, {"mid", 2.0}};
    for (const auto& s : sprites) {
        SmartPtr<Clip> c = clip(s.name, top);
        // The three clips get their keys from their z, while lost and kept are plain probes and
        // use the keys written by hand. Deepest first, the keys run 3, 2.5, 2, 1 and then NaN.
        c->isSprite = true;
        set(c, vantle::M_Z, s.z);
        probe((std::string(s.name) + "P").c_str(), c, 0, 0, 1, 1);
    }
    SmartPtr<Probe> kept = probe("kept", top, 0, 0, 1, 1);
    kept->getExtras()->depthKey = 2.5f;

    RecordingRenderHandler handler(log);
    top->display();
    EXPECT_EQ(linesOf("draw"), (Log{"draw farP under far", "draw kept under top", "draw midP under mid",
                                   "draw nearP under near", "draw lost under top"}));
    // The sort moves the children in the display list itself, so the new order outlasts the draw.
    EXPECT_EQ(order(top), (Log{"far", "kept", "mid", "near", "lost"}));
    EXPECT_FLOAT_EQ(top->getDisplayList().getCharacter(0)->findExtras()->depthKey, 3.0f);
}

// Keys are only worked out for clips: a plain child placed without an extras
// record sorts at key 0 and is given no record by the sort.
TEST_F(VantleContainerWalks, DepthSortMakesNoRecordForPlainChildren)
{
    SmartPtr<Clip> top = clip("top");
    set(top, vantle::M_Z, 0.0);
    top->setStandardMember(vantle::M_CAMERA_DISTANCE_SORT, boolValue(true));
    SmartPtr<Character> plain(new Character(session.player, nullptr, 0));
    // Placed directly in the display list, so that no extras record comes into being; the check
    // before the first draw makes sure of it.
    top->getDisplayList().addDisplayObject(plain, 1, false, nullptr, nullptr, nullptr, 0.0f, 0);
    SmartPtr<Clip> far = clip("far", top);
    far->isSprite = true;
    set(far, vantle::M_Z, 3.0);
    probe("farP", far, 0, 0, 1, 1);
    ASSERT_EQ(plain->findExtras(), nullptr);

    RecordingRenderHandler handler(log);
    // The second frame sorts a list that is already in order, and must change neither the order
    // nor the missing record. The empty name is the plain child, whose key 0 puts it after far at
    // 3.
    for (int frame = 0; frame < 2; ++frame) {
        top->display();
        EXPECT_EQ(order(top), (Log{"far", ""})) << frame;
        EXPECT_EQ(plain->findExtras(), nullptr) << frame;
        // Looking a child up by name must still work after the sort has moved it.
        EXPECT_EQ(top->getDisplayList().getCharacterByName(String("far")), far.get()) << frame;
    }
}

TEST_F(VantleContainerWalks, PointerHitTestPicksTheTargetItsFlagsAsk)
{
    // Here x is relative to the container. The lower probe covers 0..10 and the upper 5..15, so 2
    // meets only the lower, 7 both, 12 only the upper and 20 neither.
    const struct
    {
        const char* what;
        float x;
        const char* upperName;
        bool upperVisible;
        bool upperTakes;
        bool lowerTakes;
        bool containerTakes;
        bool as3;
        bool mouseChildren;
        const char* expected;
    } cases[] = {
        {"lower alone", 2, "up", true, false, false, false, false, true, "low"},
        {"a visible hitzone hides what lies below", 2, "hitzone", true, false, false, false, false, true, "null"},
        {"an invisible hitzone does not", 2, "hitzone", false, false, false, false, false, true, "low"},
        {"both hit, neither takes the mouse: the upper", 7, "up", true, false, false, false, false, true, "up"},
        {"the lower one takes the mouse", 7, "up", true, false, true, false, false, true, "low"},
        {"the upper one takes the mouse", 7, "up", true, true, true, false, false, true, "up"},
        {"upper hit, lower missed afterwards: the upper is kept", 12, "up", true, false, false, false, false, true,
            "up"},
        {"the container takes the mouse itself", 2, "up", true, false, true, true, false, true, "top"},
        {"nothing under the pointer", 20, "up", true, false, false, true, false, true, "null"},
        {"version 3 without mouseChildren", 2, "up", true, false, true, false, true, false, "top"},
        {"version 3 with mouseChildren", 7, "up", true, true, false, true, true, true, "up"},
    };
    // The upper child is tried first and remembered if hit, but a lower one that takes the mouse
    // wins over an upper one that does not. At x = 2 the pointer is outside the hitzone's box, and
    // a visible hitzone then rules out low as well. A container that takes the mouse answers for
    // its children, except in version 3 with mouseChildren on, where the child is the target.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.player->setAS3(c.as3);
        SmartPtr<Clip> top = clip("top");
        top->setMatrix(vantle_test::translation(100.0f, 0.0f));
        top->takesMouse = c.containerTakes;
        top->setStandardMember(vantle::M_MOUSE_CHILDREN, boolValue(c.mouseChildren));
        SmartPtr<Probe> low = probe("low", top, 0, 0, 10, 10);
        SmartPtr<Probe> up = probe(c.upperName, top, 5, 0, 15, 10);
        up->setVisible(c.upperVisible);
        up->takesMouse = c.upperTakes;
        low->takesMouse = c.lowerTakes;
        EXPECT_EQ(nameOf(top->findMouseTarget(100.0f + c.x, 5.0f, nullptr)), c.expected);
        // An invisible container yields no target, whatever the same point gave a moment before.
        top->setVisible(false);
        EXPECT_EQ(top->findMouseTarget(100.0f + c.x, 5.0f, nullptr), nullptr);
    }
}

TEST_F(VantleContainerWalks, PointerRayMeetsThePlaneOfA3DContainer)
{
    // The walk keeps its 3D entries on the root's hit test stack, so the player needs a root here.
    // The stack must be empty again after the last query.
    SmartPtr<vantle::Root> root(new vantle::Root(session.player, nullptr));
    session.player->setRoot(root);
    // With dz = 200 the ray runs from z = -100 to 100, straight through the depth of the
    // containers. With dx = 200 and dz = 0 it stays at z = -100, parallel to a plane that is not
    // turned.
    auto along = [](float x, float y, float dx, float dz) {
        vantle::PointerRay ray;
        ray.p0 = {x, y, -100.0f};
        ray.p1 = {x + dx, y, -100.0f + dz};
        return ray;
    };

    // Turned 60 degrees about y, the plane stretches stage x twice over.
    SmartPtr<Clip> turned = clip("turned");
    set(turned, vantle::M_YROTATION, 60.0);
    probe("a", turned, 15, -5, 25, 5);
    // The cosine of 60 degrees is 0.5, so stage x = 10 meets the plane at 20, inside the box
    // 15..25, and x = 5 at 10, outside it. The flat coordinates 0, 0 would miss the box, so the
    // hit can only come from the ray.
    EXPECT_EQ(nameOf(turned->findMouseTarget(0, 0, along(10, 0, 0, 200))), "a");
    EXPECT_EQ(nameOf(turned->findMouseTarget(0, 0, along(5, 0, 0, 200))), "null");

    // A nested 3D container builds on the entry above it instead of adding
    // its parent's world matrix again; a ray along the plane hits nothing.
    SmartPtr<Clip> top = clip("top");
    top->setMatrix(vantle_test::translation(100.0f, 0.0f));
    set(top, vantle::M_Z, 5.0);
    SmartPtr<Clip> inner = clip("inner", top);
    inner->setMatrix(vantle_test::translation(10.0f, 0.0f));
    set(inner, vantle::M_Z, 0.0);
    probe("b", inner, 0, 0, 10, 10);
    // The inner clip starts at 100 + 10 = 110, so its box covers 110..120: 115 hits and 125
    // misses. Adding the parent's 100 twice would move the box to 210 and lose the hit.
    EXPECT_EQ(nameOf(top->findMouseTarget(0, 0, along(115, 5, 0, 200))), "b");
    EXPECT_EQ(nameOf(top->findMouseTarget(0, 0, along(125, 5, 0, 200))), "null");
    EXPECT_EQ(nameOf(top->findMouseTarget(0, 0, along(115, 5, 200, 0))), "null");
    EXPECT_EQ(root->getHitTestStack().size(), 0);
    session.player->setRoot(nullptr);
}

TEST_F(VantleContainerWalks, ThreeDBoundsWalkTheVisibleChildrenUnderTheContainersTransform)
{
    SmartPtr<Clip> top = clip("top");
    top->setMatrix(vantle_test::translation(100.0f, 0.0f));
    set(top, vantle::M_Z, 10.0);
    probe("a", top, 0, 0, 10, 20);
    // Far larger than its sibling, so counting this invisible child would spoil each of the limits
    // below.
    SmartPtr<Probe> hidden = probe("hidden", top, -1000, -1000, 1000, 1000);
    hidden->setVisible(false);

    vantle::Matrix4 doubled;
    doubled.m[0] = 2.0f;
    vantle::Box3 box;
    // The container's own transform comes first and the given matrix after it: x 0..10 becomes
    // 100..110 and then 200..220. The box is flat, so both z limits are the container's depth of
    // 10.
    top->getBounds3D(doubled, &box);
    EXPECT_FLOAT_EQ(box.min.x, 200.0f);
    EXPECT_FLOAT_EQ(box.max.x, 220.0f);
    EXPECT_FLOAT_EQ(box.min.y, 0.0f);
    EXPECT_FLOAT_EQ(box.max.y, 20.0f);
    EXPECT_FLOAT_EQ(box.min.z, 10.0f);
    EXPECT_FLOAT_EQ(box.max.z, 10.0f);

    // The container's box in its parent's space goes the same way.
    vantle::Rect r = vantle::Rect::empty();
    top->getBounds(&r);
    EXPECT_FLOAT_EQ(r.xMin, 100.0f);
    EXPECT_FLOAT_EQ(r.xMax, 110.0f);
    EXPECT_FLOAT_EQ(r.yMax, 20.0f);
}

TEST_F(VantleContainerWalks, CollectorPassesReachAndClearTheWholeTree)
{
    SmartPtr<Clip> top = clip("top");
    SmartPtr<Clip> middle = clip("middle", top);
    SmartPtr<Probe> leaf = probe("leaf", middle, 0, 0, 1, 1);
    SmartPtr<Probe> mask = probe("mask", nullptr, 0, 0, 1, 1);
    // The mask hangs on leaf alone and is in no display list, so the mark reaches it only through
    // this reference.
    leaf->setStandardMember(vantle::M_MASK, objectValue(mask));

    // A reached container reaches everything below it.
    session.player->startCollect();
    std::int32_t generation = session.player->getGeneration();
    top->thisAlive();
    EXPECT_EQ(middle->getMark(), generation);
    EXPECT_EQ(leaf->getMark(), generation);
    EXPECT_EQ(mask->getMark(), generation);
    // The mask carries this generation, so the pass leaves the reference in place.
    top->clearRefs(generation);
    EXPECT_EQ(leaf->getMask(), mask.get());

    // Unreached in a later generation, the references below it go.
    top->clearRefs(generation + 1);
    EXPECT_EQ(leaf->getMask(), nullptr);
    // Clearing drops references such as the mask, but the display lists keep their children.
    EXPECT_EQ(middle->getDisplayList().size(), 1);
}

TEST_F(VantleContainerWalks, CollectorPassReachesEachChildOncePerGeneration)
{
    // The collector visits every object it lists and each container passes the
    // generation down: a deep chain must not pass it to a leaf once per ancestor.
    std::vector<SmartPtr<Clip>> chain{clip("c0")};
    for (int i = 1; i < 64; ++i)
        chain.push_back(clip("c", chain.back()));
    SmartPtr<Probe> leaf = probe("leaf", chain.back(), 0, 0, 1, 1);

    session.player->startCollect();
    const std::int32_t generation = session.player->getGeneration();
    // Each of the 64 clips is an ancestor of the leaf, so passing the generation on without a
    // check would give the leaf 64 passes instead of one.
    for (const SmartPtr<Clip>& c : chain)
        c->clearRefs(generation);
    EXPECT_EQ(leaf->clearPasses, 1);

    // The next generation is passed down again.
    for (const SmartPtr<Clip>& c : chain)
        c->clearRefs(generation + 1);
    EXPECT_EQ(leaf->clearPasses, 2);
}

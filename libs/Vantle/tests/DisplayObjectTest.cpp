/*
 * Exercises character definitions and the characters made from them by building small parent and
 * child trees and comparing exact matrices, flags, pointers and call logs. A test starts from its
 * own ScriptSession, whose player owns the script objects, and then acts through direct setters,
 * script member ids or display list calls. Much of it turns on lazily computed state: a setter
 * raises dirty flags on the character and its ancestors, and a later read recomputes what is
 * stale. Tests that watch for a flag therefore clear it first, and tests about dying objects must
 * drop the player's reference as well as their own.
 */
#include "support/DisplayFixtures.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/Box3.h"
#include "vantle/display/GenericCharacter.h"
#include "vantle/render/RenderState.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Point.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/ASEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using vantle::ASObject;
using vantle::ASValue;
using vantle::Character;
using vantle::CxForm;
using vantle::Matrix;
using vantle::Player;
using vantle::Rect;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::CallLog;
using vantle_test::ScriptSession;
using vantle_test::TestClip;
using vantle_test::TestDefinition;
using vantle_test::boolValue;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

namespace {

// Builds a uniform scale on the diagonal with the translation in the third column, so a point maps
// to scale * x + tx. With (2, 100, 50) the local point (10, 10) lands on (120, 70).
Matrix scaleAndMove(float scale, float x, float y)
{
    Matrix m = vantle_test::translation(x, y);
    m.m[0][0] = scale;
    m.m[1][1] = scale;
    return m;
}

// Reads a member by id and converts it to a number. The check is an EXPECT because gtest's ASSERT
// macros need a void function; on failure the id is printed and the conversion of the unfilled
// value is returned.
double readNumber(Character* c, int member)
{
    ASValue out;
    EXPECT_TRUE(c->getStandardMember(member, &out)) << member;
    return out.toNumber();
}

// The text is copied into a std::string before the local value goes out of scope, so the result
// can be compared freely afterwards.
std::string readText(Character* c, int member)
{
    ASValue out;
    EXPECT_TRUE(c->getStandardMember(member, &out)) << member;
    return out.toCStr();
}

// Drops the last references to an object: the player's list and the test's.
template <class T> void release(Player* player, SmartPtr<T>& object)
{
    // The player needs the raw pointer to find the object, so this has to come before the test's
    // own reference is cleared.
    player->unregisterObject(object.get());
    object = nullptr;
}

// Counts its world-matrix updates.
class CountingCharacter : public Character
{
public:
    using Character::Character;
    // Counts the call and then hands over to the base, so the matrix is still computed as usual
    // and the count has no effect on the result.
    void updateWorldMatrix() override
    {
        ++updates;
        Character::updateWorldMatrix();
    }
    int updates = 0;
};

// The same counter on top of TestClip, for places where the counted object must also be a parent
// with a display list.
class CountingClip : public TestClip
{
public:
    using TestClip::TestClip;
    void updateWorldMatrix() override
    {
        ++updates;
        TestClip::updateWorldMatrix();
    }
    int updates = 0;
};

} // namespace

// ---------------------------------------------------------- definitions

TEST(VantleCharacterDef, ForgetsAPlayerThatIsGone)
{
    ScriptSession session;
    // A second player, apart from the session's, so that the test can destroy it while the session
    // stays usable.
    SmartPtr<Player> player(new Player());
    SmartPtr<TestDefinition> def(new TestDefinition(player));
    EXPECT_EQ(def->getPlayer(), player.get());
    player = nullptr;
    // The definition did not keep the player alive: with the test's reference gone it reports
    // null, and asking it for an instance then gives null instead of a character without a player.
    EXPECT_EQ(def->getPlayer(), nullptr);
    EXPECT_EQ(def->createCharacterInstance(nullptr, 1), nullptr);
}

TEST(VantleCharacterDef, DefaultsAndTheGenericInstance)
{
    ScriptSession session;
    SmartPtr<vantle::CharacterDef> base(new vantle::CharacterDef(session.player));
    EXPECT_TRUE(base->is(vantle::CLASS_CHARACTER_DEF));
    EXPECT_FALSE(base->is(vantle::CLASS_CHARACTER));
    EXPECT_FALSE(base->pointTestLocal(0, 0, true));
    Rect untouched;
    // The 7 is a marker. The base getBound() writes nothing, so a caller has to initialise the
    // rectangle itself; a version that stored an empty box would wipe the 7.
    untouched.xMax = 7;
    base->getBound(&untouched);
    EXPECT_EQ(untouched.xMax, 7);
    EXPECT_EQ(base->findSymbolClassDef("a.B"), nullptr);

    SmartPtr<TestDefinition> def(new TestDefinition(session.player));
    def->setBounds(1, 2, 30, 40);
    SmartPtr<Character> instance(def->createCharacterInstance(nullptr, 9));
    ASSERT_NE(instance, nullptr);
    // The same numbers without 3 are checked on a plain Character further down, so 3 is what the
    // generic instance adds.
    for (int kind : {0, 1, 3, 57})
        EXPECT_TRUE(instance->is(kind)) << kind;
    EXPECT_FALSE(instance->is(vantle::CLASS_SPRITE_INSTANCE));
    auto* generic = static_cast<vantle::GenericCharacter*>(instance.get());
    EXPECT_EQ(generic->getCharacterDef(), def.get());
    EXPECT_EQ(generic->getDefinitionBounds().xMax, 30);
    // One query covers both the creation of the instance and the read of its bounds above.
    EXPECT_EQ(def->boundQueries, 1);
    EXPECT_FALSE(instance->getNeedsAdvance());
    EXPECT_EQ(instance->getId(), 9);
}

TEST(VantleCharacterDef, GenericHitTestGoesThroughTheInverseLocalMatrix)
{
    ScriptSession session;
    SmartPtr<TestDefinition> def(new TestDefinition(session.player));
    def->setBounds(0, 0, 10, 10);
    SmartPtr<Character> shape(def->createCharacterInstance(nullptr, 1));
    // A point is taken back to local space as ((x - 100) / 2, (y - 50) / 2) before it is compared
    // with the 10 by 10 box.
    shape->setMatrix(scaleAndMove(2, 100, 50));
    struct Case
    {
        // In local space the cases are (5, 5) inside, (10, 10) on the far corner and still a hit,
        // (10.5, 5) just right of the box, (2.5, -0.5) just above it, and (-45, -20). The last
        // would be a hit if the matrix were skipped.
        float x, y;
        bool hit;
    } cases[] = {{110, 60, true}, {120, 70, true}, {121, 60, false}, {105, 49, false}, {10, 10, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(shape->findShapeHit(c.x, c.y), c.hit ? shape.get() : nullptr) << c.x << "," << c.y;
        EXPECT_EQ(shape->hitTestPoint(c.x, c.y, true), c.hit);
    }
}

// Render callback whose second argument is the pointer given to setRenderCallback(), so it must be
// a CallLog. The entry holds the name and the x translation cut to an integer, for example
// "callback s 5".
void logCallback(const vantle::RenderState& state, void* log)
{
    // The world translation the character was drawn with.
    static_cast<CallLog*>(log)->push_back("callback " + std::string(state.character->getName().c_str()) + " " +
        std::to_string(int(state.matrix.m[0][2])));
}

TEST(VantleCharacterDef, GenericDisplayRefreshesDrawsAndRunsTheCallback)
{
    ScriptSession session;
    CallLog log;
    vantle_test::RecordingRenderHandler handler(log);
    SmartPtr<TestClip> parent(new TestClip(session.player));
    parent->setMatrix(vantle_test::translation(5, 6));
    // Brings the parent up to date beforehand, which leaves the shape's own matrix as the one
    // display() has to refresh.
    parent->getWorldMatrix();
    SmartPtr<TestDefinition> def(new TestDefinition(session.player, &log));
    SmartPtr<Character> shape(def->createCharacterInstance(parent, 1));
    shape->setName(String("s"));
    shape->setRenderCallback(logCallback, &log);

    // A hidden character returns before any work is done: nothing reaches the handler or the
    // callback, and the world matrix stays dirty for a later display.
    shape->setVisible(false);
    shape->display();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(shape->isWorldMatrixDirty());

    shape->setVisible(true);
    shape->display();
    EXPECT_FALSE(shape->isWorldMatrixDirty());
    EXPECT_EQ(shape->getWorldMatrix().m[0][2], 5);
    // The order is part of the contract. What was drawn is flushed before the callback runs, and
    // the state is restored after it. The 5 is the parent's x translation, since the shape itself
    // has an identity matrix.
    EXPECT_EQ(log, (CallLog{"draw s", "flush", "callback s 5", "restore"}));
}

TEST(VantleCharacterDef, RegisteredClasses)
{
    ScriptSession session;
    vantle_test::NativeRecorder recorder;
    SmartPtr<TestDefinition> def(new TestDefinition(session.player));
    SmartPtr<Character> instance(new Character(session.player));

    // With no class registered there is nothing to apply, which is reported as false and not as an
    // error.
    EXPECT_FALSE(def->applyRegisteredClass(instance));
    ASValue klass = vantle_test::nativeValue(session.player, vantle_test::NativeRecorder::record);
    def->setRegisteredClass(klass);
    EXPECT_EQ(def->getRegisteredClass(), klass.toFunction());
    // Registering a value that is not a function clears the earlier registration instead of
    // leaving it in place.
    def->setRegisteredClass(numberValue(3));
    EXPECT_EQ(def->getRegisteredClass(), nullptr);

    // A class that was collected: false, and the registration is gone.
    {
        // The definition does not keep its class alive. After the unregister call the local value
        // holds the remaining reference, and the end of the block drops it, so the class is dead
        // by the time it is applied.
        ASValue gone = vantle_test::nativeValue(session.player, vantle_test::NativeRecorder::record);
        def->setRegisteredClass(gone);
        session.player->unregisterObject(gone.toObject());
    }
    EXPECT_FALSE(def->applyRegisteredClass(instance));
    EXPECT_EQ(def->getRegisteredClass(), nullptr);
    // None of the failed attempts above may have run a constructor.
    EXPECT_TRUE(recorder.calls.empty());

    // A live class: the instance's prototype comes from "prototype" and the
    // constructor runs on it.
    SmartPtr<ASObject> prototype(new ASObject(session.player));
    prototype->setMember(String("greeting"), numberValue(42));
    // The prototype is looked up on the class when it is applied, so it has to be in place before
    // applyRegisteredClass() is called.
    klass.toObject()->setMember(String("prototype"), objectValue(prototype.get()));
    def->setRegisteredClass(klass);
    EXPECT_TRUE(def->applyRegisteredClass(instance));
    // This must stop the test on failure, because the next lines index the first call.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].name, "<constructor>");
    EXPECT_EQ(recorder.calls[0].thisPtr, instance.get());
    ASValue greeting;
    // The member was set on the prototype alone, so finding it through the instance proves that
    // the two were linked.
    EXPECT_TRUE(instance->getMember(String("greeting"), &greeting));
    EXPECT_EQ(greeting.toNumber(), 42);
}

// Follows one drag through its stages: ignored for others, grabbed, moved, locked to the centre,
// clamped, and given a bad coordinate. The stages share one drag record and build on each other,
// so their order matters.
TEST(VantleCharacterDef, DraggingFollowsTheMouse)
{
    ScriptSession session;
    SmartPtr<TestClip> parent(new TestClip(session.player));
    parent->setMatrix(vantle_test::translation(100, 0));
    SmartPtr<TestClip> clip(new TestClip(session.player, parent));
    clip->setMatrix(vantle_test::translation(10, 10));
    // The drag record and the mouse position both live on the parent, which is the root of this
    // small tree. The mouse is in global coordinates; with the parent at x = 100, a mouse at (150,
    // 30) is (50, 30) in the parent's space.
    parent->drag.character = clip.get();
    parent->mouseX = 150;
    parent->mouseY = 30;

    // Not the dragged character: nothing moves.
    SmartPtr<Character> other(new Character(session.player, parent, 2));
    // New characters start with this flag set, so it is cleared first to make a change by
    // updateDrag() visible.
    other->setNeedsAdvance(false);
    other->updateDrag();
    EXPECT_FALSE(other->getNeedsAdvance());

    // First frame: the grab offset is kept, no jump.
    clip->setNeedsAdvance(false);
    clip->updateDrag();
    EXPECT_TRUE(clip->getNeedsAdvance());
    EXPECT_EQ(clip->getMatrix().m[0][2], 10);
    EXPECT_EQ(clip->getMatrix().m[1][2], 10);
    EXPECT_TRUE(parent->drag.offsetKnown);
    parent->mouseX = 160;
    parent->mouseY = 45;
    // The mouse went from (150, 30) to (160, 45), a step of (10, 15), so the clip goes from (10,
    // 10) to (20, 25).
    clip->updateDrag();
    EXPECT_EQ(clip->getMatrix().m[0][2], 20);
    EXPECT_EQ(clip->getMatrix().m[1][2], 25);

    // Lock centre: the translation is the point in the parent's space.
    parent->drag.lockCenter = true;
    clip->updateDrag();
    // The grab offset no longer counts: the global point (160, 45) is (60, 45) in the parent's
    // space, and that becomes the translation as it is.
    EXPECT_EQ(clip->getMatrix().m[0][2], 60);
    EXPECT_EQ(clip->getMatrix().m[1][2], 45);

    // Bounds (0, 0)-(100, 50): a far point gives the nearest corner.
    parent->drag.hasBounds = true;
    parent->drag.xMin = 0;
    parent->drag.yMin = 0;
    parent->drag.xMax = 100;
    parent->drag.yMax = 50;
    struct Case
    {
        // Clamping happens in the parent's space, after the shift by 100, and on the two axes
        // separately. (150, 20) becomes (50, 20) and is kept, while (100000, -5) is limited to 100
        // in x and raised to 0 in y.
        int mx, my;
        float x, y;
    } cases[] = {{100000, 100000, 100, 50}, {-100000, -100000, 0, 0}, {150, 20, 50, 20}, {100000, -5, 100, 0}};
    for (const Case& c : cases) {
        parent->mouseX = c.mx;
        parent->mouseY = c.my;
        clip->updateDrag();
        EXPECT_EQ(clip->getMatrix().m[0][2], c.x) << c.mx;
        EXPECT_EQ(clip->getMatrix().m[1][2], c.y) << c.my;
    }

    // A non-finite coordinate becomes 0.
    parent->drag = vantle::DragState();
    parent->drag.character = clip.get();
    // Marked as known by hand, so that the infinite offset below is used as it is and not replaced
    // by one measured on the first frame. Replacing the record above also removed the bounds and
    // the centre lock.
    parent->drag.offsetKnown = true;
    parent->drag.offsetX = -std::numeric_limits<float>::infinity();
    parent->mouseX = 100;
    parent->mouseY = 7;
    clip->updateDrag();
    EXPECT_EQ(clip->getMatrix().m[0][2], 0);
    // The axes are checked separately: a bad x does not disturb y, which still follows the mouse.
    EXPECT_EQ(clip->getMatrix().m[1][2], 7);
}

// --------------------------------------------------------- display objects

TEST(VantleCharacter, StartsWithTheSharedRecordsAndDirtyFlags)
{
    ScriptSession session;
    SmartPtr<TestClip> parent(new TestClip(session.player));
    SmartPtr<Character> c(new Character(session.player, parent, 12));
    EXPECT_EQ(c->getId(), 12);
    EXPECT_EQ(c->getParent(), parent.get());
    EXPECT_EQ(c->getName().length(), 0);
    // The empty name is a shared permanent string, so a fresh character needs no storage of its
    // own for it.
    EXPECT_TRUE(c->getName().isPermanent());
    // These compare addresses, not contents. A new character points at the static identity records
    // and has no extras until a setter needs somewhere to store its own value.
    EXPECT_EQ(c->getCxFormPointer(), &CxForm::identity);
    EXPECT_EQ(c->getMatrixPointer(), &Matrix::identity);
    EXPECT_EQ(c->getEffectPointer(), &vantle::Effect::identity);
    EXPECT_EQ(c->findExtras(), nullptr);
    EXPECT_EQ(c->getRatio(), 0);
    EXPECT_EQ(c->getDepth(), 0);
    EXPECT_EQ(c->getClipDepth(), 0);
    // The dirty flags start raised, so the first read computes the values. Tests that look for a
    // later change must clear or refresh them first.
    EXPECT_TRUE(c->isWorldMatrixDirty());
    EXPECT_TRUE(c->isWorldCxFormDirty());
    EXPECT_TRUE(c->isBoundsDirty());
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(c->isMouseEnabled());
    EXPECT_TRUE(c->getNeedsAdvance());
    EXPECT_FALSE(c->getIsMask());
    EXPECT_FALSE(c->getCacheAsBitmap());
    EXPECT_TRUE(c->isBitmapCacheDirty());
    for (int kind : {0, 1, 57})
        EXPECT_TRUE(c->is(kind));
    EXPECT_FALSE(c->is(vantle::CLASS_SPRITE_INSTANCE));
    // Defaults of the operations that subclasses fill.
    EXPECT_EQ(c->getCurrentFrame(), -1);
    EXPECT_EQ(c->getPlayState(), 1);
    EXPECT_EQ(c->getPixelScale(), 1.0f);
    EXPECT_TRUE(c->acceptsTimelineMove(3));
    EXPECT_TRUE(c->isEnabled());
    EXPECT_STREQ(c->getVariable("a").c_str(), "");
    // The parent has no parent of its own, so it is the root for its child.
    EXPECT_EQ(c->getMovieRoot(), parent.get());
}

TEST(VantleCharacter, WorldMatrixRecomputesFromTheHighestDirtyAncestor)
{
    ScriptSession session;
    SmartPtr<CountingClip> root(new CountingClip(session.player));
    root->setMatrix(scaleAndMove(2, 10, 20));
    SmartPtr<CountingCharacter> a(new CountingCharacter(session.player, root, 1));
    SmartPtr<CountingCharacter> b(new CountingCharacter(session.player, root, 2));
    // The characters already know their parent, but root must also list them: b is refreshed below
    // without being read, which takes a path from root down to its children.
    root->getDisplayList().addDisplayObject(a, 1, false, nullptr, nullptr, nullptr, 0, 0);
    root->getDisplayList().addDisplayObject(b, 2, false, nullptr, nullptr, nullptr, 0, 0);
    a->setMatrix(vantle_test::translation(3, 4));

    // Nothing set a flag explicitly: the first read is parent x local.
    const Matrix& world = a->getWorldMatrix();
    EXPECT_EQ(world.m[0][0], 2);
    // Parent times local: x is 10 + 2 * 3 = 16 and y is 20 + 2 * 4 = 28.
    EXPECT_EQ(world.m[0][2], 16);
    EXPECT_EQ(world.m[1][2], 28);
    // Reading a found root dirty, so the update began there and went down through its list. That
    // is why b was updated once too, although nobody asked for its matrix.
    EXPECT_EQ(root->updates, 1);
    EXPECT_EQ(b->updates, 1);

    a->setMatrix(vantle_test::translation(5, 0));
    // 10 + 2 * 5 = 20. Only a was stale this time, so root and b keep their counts and a goes from
    // 1 to 2.
    EXPECT_EQ(a->getWorldMatrix().m[0][2], 20);
    EXPECT_EQ(root->updates, 1);
    EXPECT_EQ(a->updates, 2);
    b->getWorldMatrix();
    // The earlier pass from root already left b current, so this read costs no update.
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(root->updates, 1);

    // Colour transforms concatenate the same way.
    CxForm half;
    // The multiplier of the alpha channel; the member test for alpha below writes the same cell.
    half.m[3][0] = 0.5f;
    root->setCxForm(half);
    a->setCxForm(half);
    // 0.5 from root times 0.5 of its own gives 0.25, while b has no transform of its own and shows
    // root's 0.5.
    EXPECT_EQ(a->getWorldCxForm().m[3][0], 0.25f);
    EXPECT_EQ(b->getWorldCxForm().m[3][0], 0.5f);
}

TEST(VantleCharacter, InvalidationMarksTheAncestors)
{
    ScriptSession session;
    SmartPtr<TestClip> top(new TestClip(session.player));
    SmartPtr<TestClip> mid(new TestClip(session.player, top));
    SmartPtr<Character> leaf(new Character(session.player, mid, 1));
    // Characters are created dirty, so without these calls the checks below would pass even if
    // nothing was marked.
    top->clearBoundsDirty();
    mid->clearBoundsDirty();
    leaf->clearBoundsDirty();

    // Marks the ancestors alone and leaves the character's own flag as it was. setMatrix() below
    // marks the character as well, since its own bounds have changed.
    leaf->invalidateParentChain();
    EXPECT_TRUE(top->isBoundsDirty());
    EXPECT_TRUE(mid->isBoundsDirty());
    EXPECT_FALSE(leaf->isBoundsDirty());

    top->clearBoundsDirty();
    mid->clearBoundsDirty();
    leaf->setMatrix(vantle_test::translation(1, 1));
    // The first matrix write creates the extras, and the character then points at its own copy
    // instead of the shared identity. The assertion guards the dereference that follows.
    ASSERT_NE(leaf->findExtras(), nullptr);
    EXPECT_EQ(leaf->getMatrixPointer(), &leaf->findExtras()->matrix);
    EXPECT_TRUE(leaf->isBoundsDirty());
    EXPECT_TRUE(leaf->isWorldMatrixDirty());
    EXPECT_TRUE(mid->isBoundsDirty());
    EXPECT_TRUE(top->isBoundsDirty());

    // A dead parent ends the walk and is dropped.
    release(session.player, mid);
    leaf->invalidate();
    // The link to the parent does not keep it alive. The walk up finds it dead and clears the
    // link, so later calls see a character without a parent.
    EXPECT_EQ(leaf->getParent(), nullptr);
}

TEST(VantleCharacter, BoundsComeFromTheDefinitionThroughTheLocalMatrix)
{
    ScriptSession session;
    SmartPtr<TestDefinition> def(new TestDefinition(session.player));
    def->setBounds(0, 0, 10, 20);
    SmartPtr<Character> shape(def->createCharacterInstance(nullptr, 1));
    shape->setMatrix(scaleAndMove(2, 5, 5));
    Rect bounds;
    shape->getBounds(&bounds);
    // The 10 by 20 box scaled by 2 and moved by 5 spans 5 to 25 in x and 5 to 45 in y. Width and
    // height are the sizes of that transformed box, 20 and 40, not those of the definition.
    EXPECT_EQ(bounds.xMin, 5);
    EXPECT_EQ(bounds.xMax, 25);
    EXPECT_EQ(bounds.yMin, 5);
    EXPECT_EQ(bounds.yMax, 45);
    EXPECT_EQ(shape->getWidth(), 20);
    EXPECT_EQ(shape->getHeight(), 40);

    // Without a definition the box is empty and the sizes are 0.
    SmartPtr<Character> bare(new Character(session.player));
    EXPECT_EQ(bare->getWidth(), 0);
    EXPECT_EQ(readNumber(bare, vantle::M_WIDTH), 0);

    // 3D boxes: four corners through the 4x4 matrix; an invisible character
    // adds nothing.
    vantle::Matrix4 lift;
    lift.translate(0, 0, 7);
    vantle::Box3 box;
    shape->getBounds3D(lift, &box);
    // The local 2D matrix is applied first, giving 5 and 45 as above, and the lift then moves the
    // flat corners from z = 0 to 7.
    EXPECT_EQ(box.min.x, 5);
    EXPECT_EQ(box.max.y, 45);
    EXPECT_EQ(box.min.z, 7);
    CxForm invisible;
    // Alpha is a multiplier and an added amount, so both must be 0 for the character to count as
    // invisible.
    invisible.m[3][0] = 0;
    invisible.m[3][1] = 0;
    shape->setCxForm(invisible);
    vantle::Box3 none;
    shape->getBounds3D(lift, &none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(VantleCharacter, TargetPaths)
{
    ScriptSession session;
    SmartPtr<TestClip> top(new TestClip(session.player));
    SmartPtr<TestClip> a(new TestClip(session.player, top));
    a->setName(String("a"));
    // Left without a name on purpose: it still takes up a segment in the path, written "noname",
    // so the path keeps one segment for each level below the top. The top itself adds just the
    // slash.
    SmartPtr<Character> unnamed(new Character(session.player, a, 1));
    SmartPtr<Character> b(new Character(session.player, unnamed, 2));
    b->setName(String("b"));
    EXPECT_EQ(readText(top, vantle::M_TARGET), "/");
    EXPECT_EQ(readText(a, vantle::M_TARGET), "/a");
    EXPECT_EQ(readText(unnamed, vantle::M_TARGET), "/a/noname");
    EXPECT_EQ(readText(b, vantle::M_TARGET), "/a/noname/b");
}

TEST(VantleCharacter, TransformMembersInBothScriptVersions)
{
    ScriptSession session;
    SmartPtr<Character> c(new Character(session.player));
    Matrix start;
    start.setScaleRotation(2.0f, 3.0f, 0.0f);
    // A nonzero start shows that the NaN write below really stores 0, and later that a rotation
    // keeps the translation.
    start.m[0][2] = 4;
    c->setMatrix(start);

    c->setStandardMember(vantle::M_X, numberValue(std::nan("")));
    EXPECT_EQ(c->getMatrix().m[0][2], 0);
    c->setStandardMember(vantle::M_Y, numberValue(12.5));
    EXPECT_EQ(readNumber(c, vantle::M_Y), 12.5);

    // One value means different things in the two script versions: 50 is a percentage, giving 0.5,
    // with AS3 off and a plain factor of 50 with it on. Reading converts back the same way, so it
    // returns what was written, and the y scale of 3 is not touched.
    struct Case
    {
        bool as3;
        double value;
        float xScale;
    } cases[] = {{false, 50, 0.5f}, {true, 50, 50.0f}};
    for (const Case& k : cases) {
        session.player->setAS3(k.as3);
        c->setMatrix(start);
        c->setStandardMember(vantle::M_XSCALE, numberValue(k.value));
        EXPECT_FLOAT_EQ(c->getMatrix().m[0][0], k.xScale);
        EXPECT_FLOAT_EQ(c->getMatrix().m[1][1], 3.0f);
        EXPECT_FLOAT_EQ(float(readNumber(c, vantle::M_XSCALE)), float(k.value));
    }
    session.player->setAS3(false);

    c->setMatrix(start);
    c->setStandardMember(vantle::M_ROTATION, numberValue(90));
    // Members use degrees and the matrix radians; the factor is pi / 180.
    EXPECT_FLOAT_EQ(c->getMatrix().getRotation(), 90 * 0.017453294f);
    EXPECT_NEAR(readNumber(c, vantle::M_ROTATION), 90.0, 1e-4);
    // Scale survives the rotation: 2 * sin(90 degrees) = 2 in this cell.
    EXPECT_NEAR(c->getMatrix().m[1][0], 2.0f, 1e-5);
    EXPECT_EQ(c->getMatrix().m[0][2], 4);

    // Alpha is a percentage here, AS3 being off again: 25 is stored as a multiplier of 0.25 and
    // read back as 25.
    c->setStandardMember(vantle::M_ALPHA, numberValue(25));
    EXPECT_EQ(c->getCxForm().m[3][0], 0.25f);
    EXPECT_EQ(readNumber(c, vantle::M_ALPHA), 25);
}

TEST(VantleCharacter, SizeMembersDivideOnlyByARealSize)
{
    ScriptSession session;
    SmartPtr<TestDefinition> def(new TestDefinition(session.player));
    def->setBounds(0, 0, 10, 20);
    SmartPtr<Character> shape(def->createCharacterInstance(nullptr, 1));
    EXPECT_EQ(readNumber(shape, vantle::M_WIDTH), 10);
    // A width is written by changing the scale: 35 wanted over 10 in the definition gives 3.5. The
    // matrix is the only thing that changes, so the definition can be shared.
    EXPECT_TRUE(shape->setStandardMember(vantle::M_WIDTH, numberValue(35)));
    EXPECT_FLOAT_EQ(shape->getMatrix().m[0][0], 3.5f);
    EXPECT_EQ(readNumber(shape, vantle::M_WIDTH), 35);
    for (double ignored : {0.0, -3.0, std::nan("")}) {
        // The return value says that the member was recognised, not that the write took effect.
        // Zero, negative and NaN sizes are accepted and dropped, leaving the scale at 1 and the
        // height at 20.
        EXPECT_TRUE(shape->setStandardMember(vantle::M_HEIGHT, numberValue(ignored)));
        EXPECT_EQ(shape->getMatrix().m[1][1], 1.0f);
    }
    // An empty box ignores the write rather than divide by 0.
    SmartPtr<Character> bare(new Character(session.player));
    EXPECT_TRUE(bare->setStandardMember(vantle::M_WIDTH, numberValue(10)));
    EXPECT_EQ(bare->getMatrix().m[0][0], 1.0f);
    EXPECT_EQ(readNumber(shape, vantle::M_HEIGHT), 20);
}

TEST(VantleCharacter, FixedAndLinkMembers)
{
    ScriptSession session;
    SmartPtr<TestClip> parent(new TestClip(session.player));
    SmartPtr<Character> c(new Character(session.player, parent, 1));
    EXPECT_EQ(readText(c, vantle::M_DROPTARGET), "/_root");
    EXPECT_EQ(readText(c, vantle::M_URL), "vantle");
    ASValue out;
    // Accepted but without effect: the read below still gives true after a 0 was written.
    EXPECT_TRUE(c->setStandardMember(vantle::M_HIGHQUALITY, numberValue(0)));
    ASSERT_TRUE(c->getStandardMember(vantle::M_HIGHQUALITY, &out));
    EXPECT_TRUE(out.isBool() && out.toBool());
    EXPECT_FALSE(c->setStandardMember(vantle::M_TARGET, ASValue("x")));
    EXPECT_FALSE(c->getStandardMember(vantle::M_Z, &out));
    ASSERT_TRUE(c->getStandardMember(vantle::M_UNDERSCORE_THIS, &out));
    EXPECT_EQ(out.toObject(), c.get());
    ASSERT_TRUE(c->getStandardMember(vantle::M_ROOT, &out));
    EXPECT_EQ(out.toObject(), parent.get());
    ASSERT_TRUE(c->getStandardMember(vantle::M_GLOBAL, &out));
    EXPECT_EQ(out.toObject(), session.player->getGlobal());

    ASSERT_TRUE(c->getStandardMember(vantle::M_PARENT, &out));
    EXPECT_EQ(out.toObject(), parent.get());
    // The value still refers to the parent and would keep it alive through the release, so it is
    // emptied first.
    out.setUndefined();
    release(session.player, parent);
    // The member still exists once the parent is dead; it reads as no object, and the character's
    // link is cleared as well.
    ASSERT_TRUE(c->getStandardMember(vantle::M_PARENT, &out));
    EXPECT_EQ(out.toObject(), nullptr);
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST(VantleCharacter, VisibilityNamesMasksAndCaching)
{
    ScriptSession session;
    SmartPtr<TestClip> parent(new TestClip(session.player));
    SmartPtr<Character> c(new Character(session.player, parent, 1));

    parent->clearBoundsDirty();
    // The character is visible already, so writing the same state must not invalidate the parents.
    // The numeric 0 below is converted to false and is a real change.
    c->setStandardMember(vantle::M_VISIBLE, boolValue(true));
    EXPECT_FALSE(parent->isBoundsDirty());
    c->setStandardMember(vantle::M_VISIBLE, numberValue(0));
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(parent->isBoundsDirty());

    // A permanent name is shared; any other is copied into the extras.
    const String* permanent = session.player->getPermanentString(String("fixed"));
    c->setStandardMember(vantle::M_NAME, stringValue(*permanent));
    // Compares addresses: the character points at the player's string, so no extras are needed for
    // the name.
    EXPECT_EQ(&c->getName(), permanent);
    EXPECT_EQ(c->findExtras(), nullptr);
    ASValue copied;
    copied.setString(String("Copied"));
    c->setStandardMember(vantle::M_NAME, copied);
    ASSERT_NE(c->findExtras(), nullptr);
    EXPECT_EQ(&c->getName(), &c->findExtras()->name);
    EXPECT_EQ(readText(c, vantle::M_NAME), "Copied");
    // A value that is not a string clears the name; it is not converted to "5".
    c->setStandardMember(vantle::M_NAME, numberValue(5));
    EXPECT_EQ(readText(c, vantle::M_NAME), "");

    SmartPtr<Character> mask(new Character(session.player, parent, 2));
    // The link has two sides: the character remembers its mask, and the mask is flagged as one.
    // Both must change together, so the write of a string below clears the pointer and the flag.
    c->setStandardMember(vantle::M_MASK, objectValue(mask.get()));
    EXPECT_TRUE(mask->getIsMask());
    ASValue out;
    ASSERT_TRUE(c->getStandardMember(vantle::M_MASK, &out));
    EXPECT_EQ(out.toObject(), mask.get());
    c->setStandardMember(vantle::M_MASK, ASValue("not a clip"));
    EXPECT_FALSE(mask->getIsMask());
    EXPECT_EQ(c->getMask(), nullptr);

    // A mask whose masked character dies is drawn by itself again.
    {
        // The block limits the test's own reference. After the unregister call its end destroys
        // the character, and that must lower the flag on the mask, which lives on.
        SmartPtr<Character> masked(new Character(session.player, parent, 3));
        masked->setStandardMember(vantle::M_MASK, objectValue(mask.get()));
        EXPECT_TRUE(mask->getIsMask());
        session.player->unregisterObject(masked.get());
    }
    EXPECT_FALSE(mask->getIsMask());

    // The steps above may have marked the parent, so it is cleared to show that the caching switch
    // invalidates by itself.
    parent->clearBoundsDirty();
    c->setStandardMember(vantle::M_CACHE_AS_BITMAP, boolValue(true));
    EXPECT_TRUE(c->getCacheAsBitmap());
    EXPECT_TRUE(parent->isBoundsDirty());
    c->setStandardMember(vantle::M_MOUSE_ENABLED, boolValue(true));
    EXPECT_TRUE(c->isMouseEnabled());
}

TEST(VantleCharacter, GlobalToLocalAndHitTests)
{
    ScriptSession session;
    SmartPtr<TestClip> parent(new TestClip(session.player));
    parent->setMatrix(scaleAndMove(2, 100, 100));
    SmartPtr<Character> c(new Character(session.player, parent, 1));
    c->setMatrix(vantle_test::translation(10, 0));
    vantle::Point p;
    p.x = 140;
    p.y = 120;
    // The parent's step comes first: ((140 - 100) / 2, (120 - 100) / 2) = (20, 10). The
    // character's own translation of 10 then leaves (10, 10).
    c->globalToLocal(&p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
    parent->mouseX = 140;
    parent->mouseY = 120;
    // The mouse is kept on the root in global coordinates and converted on reading, with the same
    // result as above.
    EXPECT_EQ(readNumber(c, vantle::M_XMOUSE), 10);

    // In 3D the pointer ray meets the character's plane: a flat placement
    // gives the flat answer, and a plane the ray runs along (z scale 0)
    // leaves the point as it was.
    SmartPtr<vantle::Root> root(new vantle::Root(session.player, nullptr));
    // The movie size and field of view define the view that the pointer ray is cast from, so the
    // root is set up and handed to the player before the 3D conversion.
    root->setMovieSize(800, 600);
    root->setFieldOfView(55);
    session.player->setRoot(root);
    // Writing z is what takes the parent into 3D, even with 0. The result is compared as a float
    // because it now passes through the projection.
    parent->setStandardMember(vantle::M_Z, numberValue(0));
    p.x = 140;
    p.y = 120;
    c->globalToLocal(&p);
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 10);
    parent->setStandardMember(vantle::M_ZSCALE, numberValue(0));
    // The centre of the 800 by 600 movie.
    p.x = 400;
    p.y = 300;
    c->globalToLocal(&p);
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 300);
    // The hit tests below use the same parent, so its plane has to be a usable one again.
    parent->setStandardMember(vantle::M_ZSCALE, numberValue(1));
    ASValue z;
    ASSERT_TRUE(parent->getStandardMember(vantle::M_ZSCALE, &z));
    EXPECT_EQ(z.toNumber(), 1);

    SmartPtr<TestDefinition> def(new TestDefinition(session.player));
    def->setBounds(0, 0, 10, 10);
    SmartPtr<Character> left(def->createCharacterInstance(parent, 2));
    SmartPtr<Character> right(def->createCharacterInstance(parent, 3));
    right->setMatrix(vantle_test::translation(10, 0));
    // Touching counts as a hit: the boxes span 0 to 10 and 10 to 20 and share the edge at 10. At
    // 10.5 there is a gap of half a unit and no hit.
    EXPECT_TRUE(left->hitTestCharacter(right));
    right->setMatrix(vantle_test::translation(10.5f, 0));
    EXPECT_FALSE(left->hitTestCharacter(right));
}

// One call of the listener. The pointer is kept for comparing identities and owns nothing.
struct Delivery
{
    ASObject* target;
    int phase;
};
// Global because the native listener is a plain function with no context argument. A user must
// empty it before dispatching.
std::vector<Delivery> s_deliveries;

// Copies the target and phase at the moment of the call, because the current target changes as the
// event moves up. The cast is unchecked, so this function may be attached only where the first
// argument is an event.
void recordDelivery(const vantle::FunctionCall& fn)
{
    auto* event = static_cast<vantle::ASEvent*>(fn.arg(0).toObject());
    s_deliveries.push_back({event->m_currentTarget.get(), event->m_phase});
}

TEST(VantleCharacter, BubblingEventsReachEveryLivingAncestor)
{
    ScriptSession session;
    SmartPtr<TestClip> top(new TestClip(session.player));
    SmartPtr<TestClip> mid(new TestClip(session.player, top));
    SmartPtr<Character> leaf(new Character(session.player, mid, 1));
    ASValue listener = vantle_test::nativeValue(session.player, recordDelivery);
    // The same listener sits on all three levels; the casts give the list one common pointer type.
    for (Character* c : {static_cast<Character*>(top.get()), static_cast<Character*>(mid.get()), leaf.get()})
        c->addListener(String("ping"), listener.toFunction(), false, 0, false);

    // Phase 2 with bubbling reaches leaf, mid and top, and the phase stays 2 on the way up. Phase
    // 0 delivers nothing even with bubbling set, and without bubbling the leaf alone is called.
    struct Case
    {
        int phase;
        bool bubbles;
        std::vector<int> phases;
    } cases[] = {{2, true, {2, 2, 2}}, {0, true, {}}, {2, false, {2}}};
    for (const Case& k : cases) {
        s_deliveries.clear();
        SmartPtr<vantle::ASEvent> event(new vantle::ASEvent(session.player, "ping"));
        event->m_phase = k.phase;
        event->m_bubbles = k.bubbles;
        leaf->dispatchEvent(event);
        std::vector<int> phases;
        for (const Delivery& d : s_deliveries)
            phases.push_back(d.phase);
        EXPECT_EQ(phases, k.phases) << k.phase << k.bubbles;
        // Delivery starts at the leaf and ends at the top.
        if (k.phases.size() == 3) {
            EXPECT_EQ(s_deliveries[0].target, leaf.get());
            EXPECT_EQ(s_deliveries[2].target, top.get());
        }
    }
}

// A call goes through when the character or its parent is a sprite. Otherwise it is refused with
// the boolean false and the method does not run.
TEST(VantleCharacter, CallMethodNeedsASpriteTarget)
{
    ScriptSession session;
    vantle_test::NativeRecorder recorder;
    ASValue method = vantle_test::nativeValue(session.player, vantle_test::NativeRecorder::record);

    SmartPtr<TestClip> sprite(new TestClip(session.player));
    sprite->isSprite = true;
    SmartPtr<Character> child(new Character(session.player, sprite, 1));
    SmartPtr<TestClip> plainParent(new TestClip(session.player));
    SmartPtr<Character> orphan(new Character(session.player, plainParent, 2));

    recorder.result = numberValue(7);
    EXPECT_EQ(sprite->callMethod(method, 0, 0).toNumber(), 7);
    EXPECT_EQ(child->callMethod(method, 0, 0).toNumber(), 7);
    ASSERT_EQ(recorder.calls.size(), 2u);
    // The sprite parent merely permits the call: "this" is the child itself.
    EXPECT_EQ(recorder.calls[1].thisPtr, child.get());

    ASValue refused = orphan->callMethod(method, 0, 0);
    // The type is checked too, because an undefined result would also convert to false.
    EXPECT_TRUE(refused.isBool());
    EXPECT_FALSE(refused.toBool());
    EXPECT_EQ(recorder.calls.size(), 2u);
}

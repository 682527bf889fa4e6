// The script environment's names and paths: variable reads and writes in
// their order, locals, set-target and the collector's hooks.

#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/WithStackEntry.h"

#include <gtest/gtest.h>

#include <string>

using vantle::array;
using vantle::ASEnvironment;
using vantle::ASObject;
using vantle::ASValue;
using vantle::Root;
using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle::WithStackEntry;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::ScriptSession;

namespace {

// A clip without a timeline, named, placed in parent at depth.
SmartPtr<SpriteInstance> makeClip(vantle::Player* player, SpriteInstance* parent, const char* name, int depth)
{
    SmartPtr<SpriteInstance> clip(new SpriteInstance(player, nullptr, nullptr, parent, depth));
    clip->setName(String(name));
    if (parent)
        parent->getDisplayList().addDisplayObject(clip, depth, true, nullptr, nullptr, nullptr, 0, 0);
    return clip;
}

// A target clip "t" with a child clip "child" and a member "plain" holding a
// plain object, and an environment on the target.
struct ClipScene
{
    // The initialisers depend on each other from top to bottom: the player comes from the session,
    // and child takes the already made target as its parent. The body then gives the target its
    // plain member, a reachable object that is no character.
    ClipScene()
        : target(makeClip(session.player, nullptr, "t", 1))
        , child(makeClip(session.player, target, "child", 2))
        , plain(new ASObject(session.player))
        , env(session.player)
    {
        target->setMember(String("plain"), objectValue(plain));
        env.setTarget(target);
    }

    ScriptSession session;
    SmartPtr<SpriteInstance> target;
    SmartPtr<SpriteInstance> child;
    SmartPtr<ASObject> plain;
    ASEnvironment env;
};

double number(const ASValue& value)
{
    return value.toNumber();
}

// A colon decides the split before a dot does, which is why "a:b.c" gives "a" and "b.c" while
// "a.b.c" splits at its last dot.
TEST(EnvironmentTest, ParsePathSplitsTargetAndVariable)
{
    ScriptSession session;
    struct Case
    {
        const char* path;
        bool split;
        const char* target;
        const char* variable;
    };
    // A slash just before the colon is dropped, as "/a/b/:c" gives "/a/b", unless it is the whole
    // target, as in "/:x". An empty target still counts as a split; a path with no separator does
    // not.
    const Case cases[] = {
        {"a.b.c", true, "a.b", "c"},
        {"/a/b:c", true, "/a/b", "c"},
        {"/a/b/:c", true, "/a/b", "c"},
        {"/:x", true, "/", "x"},
        {"a:b.c", true, "a", "b.c"},
        {":x", true, "", "x"},
        {"c", false, "keep", "keep"},
        {"", false, "keep", "keep"},
    };
    for (const Case& c : cases) {
        // Both outputs start with a marker text, so the cases that do not split also prove that
        // parsePath leaves them untouched.
        String target("keep");
        String variable("keep");
        EXPECT_EQ(ASEnvironment::parsePath(String(c.path), &target, &variable), c.split) << c.path;
        EXPECT_STREQ(target.c_str(), c.target) << c.path;
        EXPECT_STREQ(variable.c_str(), c.variable) << c.path;
    }
}

// Puts the same name in four places with the values 1 to 4, then removes whichever place answered
// last. Each read thus shows the next source in the order.
TEST(EnvironmentTest, ReadsFindWithObjectsLocalsTargetThenGlobals)
{
    ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<SpriteInstance> target = makeClip(player, nullptr, "t", 1);
    ASEnvironment env(player);
    env.setTarget(target);
    SmartPtr<ASObject> scope(new ASObject(player));
    array<WithStackEntry> with;
    // Only the middle entry will hold the name. The first object lacks it and the last entry has
    // no object at all, so the search has to get past both kinds.
    with.push_back(WithStackEntry{SmartPtr<ASObject>(new ASObject(player)), 0});
    with.push_back(WithStackEntry{scope, 0});
    with.push_back(WithStackEntry{SmartPtr<ASObject>(), 0});

    const String x("val");
    scope->setMember(x, numberValue(1));
    env.addLocal(x, numberValue(2));
    target->setMember(x, numberValue(3));
    player->getGlobal()->setMember(x, numberValue(4));

    // Receives the position of the with entry that answered, here 1 for scope. It is set back to
    // -1 before the second read, where a local answers and -1 remains.
    std::int32_t index = -1;
    EXPECT_EQ(number(env.getVariableRaw(x, with, &index)), 1);
    EXPECT_EQ(index, 1);
    scope->deleteMember(x);
    index = -1;
    EXPECT_EQ(number(env.getVariableRaw(x, with, &index)), 2);
    EXPECT_EQ(index, -1);
    // With the local frames gone the target answers with 3. Deleting its member leaves the global
    // object's 4, and after that the name reads as undefined.
    env.localFrames().clear();
    EXPECT_EQ(number(env.getVariable(x, with)), 3);
    target->deleteMember(x);
    EXPECT_EQ(number(env.getVariable(x, with)), 4);
    player->getGlobal()->deleteMember(x);
    EXPECT_TRUE(env.getVariable(x, with).isUndefined());

    // The standard names, where nothing answered them before.
    ASEnvironment loose(player);
    EXPECT_EQ(loose.getVariableRaw(String("_global"), with).toObject(), player->getGlobal());
    EXPECT_EQ(loose.getVariableRaw(String("stage"), with).toObject(), player->getStageObject());
    // Without a target, "this" is still a value of object type but holds null, so isObject alone
    // does not promise an object to work with.
    EXPECT_TRUE(loose.getVariableRaw(String("this"), with).isObject());
    EXPECT_EQ(loose.getVariableRaw(String("this"), with).toObject(), nullptr);
    // "_root" and "_level0" of a player without a root, or of a dead player.
    ASValue root = loose.getVariableRaw(String("_root"), with);
    EXPECT_TRUE(root.isObject());
    EXPECT_EQ(root.toObject(), nullptr);
    {
        // The name follows the life of the root: it answers with the root movie while made exists
        // and is null again once the block has released it.
        SmartPtr<Root> made(new Root(player, nullptr));
        made->setRootMovie(target);
        EXPECT_EQ(loose.getVariableRaw(String("_level0"), with).toObject(), target.get());
    }
    EXPECT_EQ(loose.getVariableRaw(String("_level0"), with).toObject(), nullptr);
    ASEnvironment orphan(nullptr);
    EXPECT_EQ(orphan.getVariableRaw(String("_root"), with).toObject(), nullptr);
}

TEST(EnvironmentTest, WritesGoToWithObjectsLocalsTargetOrANewLocal)
{
    ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<SpriteInstance> target = makeClip(player, nullptr, "t", 1);
    SmartPtr<ASObject> scope(new ASObject(player));
    scope->setMember(String("w"), numberValue(0));
    array<WithStackEntry> with;
    with.push_back(WithStackEntry{scope, 0});
    ASValue out;

    ASEnvironment env(player);
    env.setTarget(target);
    env.setVariable(String("w"), numberValue(1), with);
    ASSERT_TRUE(scope->getMember(String("w"), &out));
    EXPECT_EQ(number(out), 1);
    env.addLocal(String("l"), numberValue(0));
    env.setVariable(String("l"), numberValue(2), with);
    EXPECT_EQ(number(env.localFrames()[0].value), 2);
    // No with object or local knows "m", so the write falls through to the target and makes a new
    // member there.
    env.setVariable(String("m"), numberValue(3), with);
    ASSERT_TRUE(target->getMember(String("m"), &out));
    EXPECT_EQ(number(out), 3);
    // Standard members go through their own path.
    env.setVariable(String("_x"), numberValue(7), with);
    EXPECT_FLOAT_EQ(target->getMatrix().m[0][2], 7.0f);

    // Without a target there is no object to take an unknown name, so the write creates a local.
    // It is the first entry, hence slot 0.
    ASEnvironment untargeted(player);
    untargeted.setVariable(String("n"), numberValue(4), with);
    ASSERT_EQ(untargeted.findLocal(String("n"), false), 0);
    EXPECT_EQ(number(untargeted.localFrames()[0].value), 4);
}

TEST(EnvironmentTest, PathsReadAnythingAndWriteOnlyCharacters)
{
    ClipScene scene;
    ASEnvironment& env = scene.env;
    SmartPtr<ASObject> shared(new ASObject(scene.session.player));
    shared->setMember(String("v"), numberValue(9));
    scene.session.player->getGlobal()->setMember(String("shared"), objectValue(shared));
    array<WithStackEntry> with;

    env.setVariable(String("child.a"), numberValue(1), with);
    env.setVariable(String("child:b"), numberValue(2), with);
    // The target does hold plain, so the path resolves, but to an object that is no character, and
    // the write is dropped. The same happens to "nowhere.d", whose path leads to nothing.
    env.setVariable(String("plain.c"), numberValue(3), with);
    env.setVariable(String("nowhere.d"), numberValue(4), with);
    ASValue out;
    EXPECT_TRUE(scene.child->getMember(String("a"), &out));
    EXPECT_TRUE(scene.child->getMember(String("b"), &out));
    EXPECT_FALSE(scene.plain->getMember(String("c"), &out));
    EXPECT_EQ(number(env.getVariable(String("child.a"), with)), 1);
    EXPECT_EQ(number(env.getVariable(String("CHILD:b"), with)), 2);
    // A target path the target cannot resolve is tried from the global object.
    EXPECT_EQ(number(env.getVariable(String("shared.v"), with)), 9);
    EXPECT_TRUE(env.getVariable(String("nowhere.d"), with).isUndefined());
    EXPECT_TRUE(env.getVariable(String("child.missing"), with).isUndefined());
}

TEST(EnvironmentTest, LocalsAndSetTarget)
{
    ClipScene scene;
    ASEnvironment& env = scene.env;
    SpriteInstance* target = scene.target.get();
    SpriteInstance* child = scene.child.get();

    env.declareLocal(String("v"));
    env.declareLocal(String("v"));
    EXPECT_EQ(env.localFrames().size(), 1);
    env.addFrameBarrier();
    // Declaring "v" twice in one frame added a single entry, but beyond the barrier the name
    // counts as new: slot 0 holds the outer "v", slot 1 the barrier and slot 2 the inner one.
    env.declareLocal(String("v"));
    EXPECT_EQ(env.localFrames().size(), 3);
    EXPECT_EQ(env.findLocal(String("v"), false), 2);

    ASValue path;
    path.setString("child");
    env.setTargetFromValue(path, target);
    EXPECT_EQ(env.getTarget(), child);
    // A path that does not end at a clip, like the number after it, leaves the current target in
    // place.
    path.setString("_parent.plain");
    env.setTargetFromValue(path, target);
    EXPECT_EQ(env.getTarget(), child);
    env.setTargetFromValue(numberValue(3), target);
    EXPECT_EQ(env.getTarget(), child);
    // An empty path selects the clip passed as the second argument, which undoes the earlier move
    // to child.
    path.setString("");
    env.setTargetFromValue(path, target);
    EXPECT_EQ(env.getTarget(), target);
    env.setTargetFromValue(objectValue(child), target);
    EXPECT_EQ(env.getTarget(), child);
}

// A search of every frame finds the innermost local of the name, through
// frames of barriers alone, and nothing of a frame that has closed, even
// once new frames take its place.
TEST(EnvironmentTest, LocalsOfAllFramesAcrossFramesThatOpenAndClose)
{
    ClipScene scene;
    ASEnvironment& env = scene.env;
    // Slots so far: the barrier takes 0, "a" takes 1 and the three barriers of the loop take 2 to
    // 4.
    env.addFrameBarrier();
    env.addLocal(String("a"), numberValue(1));
    for (int i = 0; i < 3; ++i)
        env.addFrameBarrier();
    EXPECT_EQ(env.findLocal(String("a"), true), 1);
    // With false the search stops at the nearest barrier, which here has no locals above it.
    EXPECT_EQ(env.findLocal(String("a"), false), -1);

    env.addLocal(String("b"), numberValue(2));
    env.addLocal(String("a"), numberValue(3));
    EXPECT_EQ(env.findLocal(String("a"), true), 6);
    EXPECT_EQ(env.findLocal(String("b"), true), 5);

    // The frames above the first close; barriers take their slots.
    env.localFrames().resize(2);
    EXPECT_EQ(env.findLocal(String("b"), true), -1);
    // Five barriers fill slots 2 to 6, covering slots 5 and 6 where the closed "b" and the inner
    // "a" were. A remembered position that was not dropped would now point at a barrier.
    for (int i = 0; i < 5; ++i)
        env.addFrameBarrier();
    EXPECT_EQ(env.findLocal(String("b"), true), -1);
    EXPECT_EQ(env.findLocal(String("a"), true), 1);
    env.addLocal(String("b"), numberValue(4));
    EXPECT_EQ(env.findLocal(String("b"), true), 7);

    // Closing everything, barrier included, must also forget the outer "a"; a new one then starts
    // again at slot 0.
    env.localFrames().resize(0);
    EXPECT_EQ(env.findLocal(String("a"), true), -1);
    env.addLocal(String("a"), numberValue(5));
    EXPECT_EQ(env.findLocal(String("a"), true), 0);
}

TEST(EnvironmentTest, CollectorMarksAndClearsWhatTheEnvironmentHolds)
{
    ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<SpriteInstance> target = makeClip(player, nullptr, "t", 1);
    // One object for each kind of place the environment holds, besides its target; elsewhere is
    // put in none of them and serves as the control.
    SmartPtr<ASObject> onStack(new ASObject(player));
    SmartPtr<ASObject> inRegister(new ASObject(player));
    SmartPtr<ASObject> inLocalRegister(new ASObject(player));
    SmartPtr<ASObject> inLocal(new ASObject(player));
    SmartPtr<ASObject> elsewhere(new ASObject(player));
    ASEnvironment env(player);
    env.setTarget(target);
    env.push(objectValue(onStack));
    env.globalRegister(2) = objectValue(inRegister);
    env.localRegisters().push_back(objectValue(inLocalRegister));
    env.addLocal(String("l"), objectValue(inLocal));

    player->startCollect();
    const std::int32_t generation = player->getGeneration();
    env.markAlive();
    for (ASObject* held : {static_cast<ASObject*>(target.get()), onStack.get(), inRegister.get(),
             inLocalRegister.get(), inLocal.get()})
        EXPECT_EQ(held->getMark(), generation);
    EXPECT_LT(elsewhere->getMark(), generation);

    // Unmarked objects are let go; the values become undefined.
    onStack->setMark(generation - 1);
    inLocal->setMark(generation - 1);
    target->setMark(generation - 1);
    // Marks of generation - 1 make three of the objects look unreached. The two in registers keep
    // the current mark and must survive the same call.
    env.clearDeadRefs(generation);
    EXPECT_TRUE(env.top(0).isUndefined());
    EXPECT_TRUE(env.localFrames()[0].value.isUndefined());
    EXPECT_EQ(env.getTargetObject(), nullptr);
    EXPECT_EQ(env.globalRegister(2).toObject(), inRegister.get());
    EXPECT_EQ(env.localRegisters()[0].toObject(), inLocalRegister.get());
    player->collectAll();
}

} // namespace

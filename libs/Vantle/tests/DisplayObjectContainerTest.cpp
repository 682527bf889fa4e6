/*
 * Tests the display container natives, 3D mode and the coordinate, bounds and hit-test natives of
 * display objects. A shared fixture starts a version-3 script session, builds named clips and
 * leaves, and invokes natives directly through a hand-made FunctionCall, with no script running.
 * The tests then compare a textual picture of the child list, the recorded events, the session's
 * error log or the returned value with exact expectations. One alias and one derived fixture reuse
 * that setup: the derived one adds a small scaled and moved tree whose stage coordinates can be
 * worked out by hand.
 */
#include "support/AbcFixtures.h"
#include "support/DisplayFixtures.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/limits.h"
#include "vantle/display/ASDisplayObject.h"
#include "vantle/display/Effect.h"
#include "vantle/display/display3D.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASPoint.h"
#include "vantle/script/ASRectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using vantle::ASDisplayObjectContainer;
using vantle::ASObject;
using vantle::ASValue;
using vantle::Character;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::CallLog;
using vantle_test::LoggingCharacter;
using vantle_test::ScriptSession;
using vantle_test::TestDefinition;
using vantle_test::TestClip;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

namespace {

using Native = void (*)(const vantle::FunctionCall&);

// Filled by recordContainerEvent, which is a plain function pointer and so has no object to write
// to. It outlives a single test, so a test must clear it before it relies on the contents.
std::vector<std::string> s_events;

// Writes one "type target at currentTarget" line per event. Both casts are unchecked, so it may be
// registered only for events whose target and current target are Characters.
void recordContainerEvent(const vantle::FunctionCall& fn)
{
    auto* event = static_cast<vantle::ASEvent*>(fn.arg(0).toObject());
    auto* target = static_cast<Character*>(event->m_target.get());
    auto* at = static_cast<Character*>(event->m_currentTarget.get());
    s_events.push_back(
        std::string(event->m_type.c_str()) + " " + target->getName().c_str() + " at " + at->getName().c_str());
}

// A version-3 session with a top container "top" and a way to call the
// container natives directly.
struct VantleDisplayObjectContainer : ::testing::Test
{
    // The initializer reads session.player, so session has to stay declared before env in the
    // member list.
    VantleDisplayObjectContainer()
        : env(session.player.get())
    {
        session.player->setAS3(true);
        top = clip("top");
    }

    // With no parent given the clip starts detached, and a test attaches it through the natives it
    // wants to check. The clip is handed the address of the fixture's log.
    SmartPtr<TestClip> clip(const char* name, Character* parent = nullptr)
    {
        SmartPtr<TestClip> c(new TestClip(session.player, parent, &log, name));
        c->setName(String(name));
        return c;
    }

    SmartPtr<LoggingCharacter> leaf(const char* name)
    {
        SmartPtr<LoggingCharacter> c(new LoggingCharacter(session.player, nullptr, &log, name));
        c->setName(String(name));
        return c;
    }

    // Calls a native the way the engine would: arguments on the environment's stack, result and
    // receiver in a FunctionCall. The receiver is a bare ASObject, so tests can also pass one of
    // the wrong kind.
    ASValue call(Native native, ASObject* self, std::vector<ASValue> args)
    {
        // Pushing from the last argument to the first leaves argument 0 on top, at the index
        // stored in firstArgBottomIndex below. The test-then-decrement form keeps the unsigned
        // counter from wrapping and runs zero times for an empty list.
        for (std::size_t i = args.size(); i-- > 0;)
            env.push(args[i]);
        ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.thisPtr = self;
        fn.env = &env;
        fn.nargs = std::int32_t(args.size());
        fn.firstArgBottomIndex = env.getTopIndex();
        native(fn);
        // Takes the arguments off again, so the stack is level between calls and a test can make
        // any number of them.
        env.drop(fn.nargs);
        return result;
    }

    // Lists the children in list order as "name@depth". Position and depth are shown together
    // because the natives move entries without renumbering them, so the depths need not ascend.
    std::vector<std::string> order(TestClip* c) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < c->getDisplayList().size(); ++i) {
            Character* child = c->getDisplayList().getCharacter(i);
            names.push_back(std::string(child->getName().c_str()) + "@" + std::to_string(child->getDepth()));
        }
        return names;
    }

    // Declaration order counts here: env is built from the session's player, and top, which was
    // given the address of log, is released before log and session are destroyed.
    ScriptSession session;
    vantle::ASEnvironment env;
    CallLog log;
    SmartPtr<TestClip> top;
};

using Order = std::vector<std::string>;

} // namespace

TEST_F(VantleDisplayObjectContainer, AddChildStacksOnTopAndKeepsTheChildsTransforms)
{
    // The listeners sit on top, not on the children, so a recorded line also proves that the event
    // travelled from the child to its container.
    ASValue listener = vantle_test::nativeValue(session.player, recordContainerEvent);
    top->addListener(String("added"), listener.toFunction(), false, 0, false);
    top->addListener(String("removed"), listener.toFunction(), false, 0, false);
    s_events.clear();

    // Timeline children below the script range do not lower the next depth.
    SmartPtr<LoggingCharacter> placed = leaf("placed");
    // Goes straight to the display list at depth 5, the way a timeline would place a child. This
    // path does not set the parent, hence the separate setParent call, and it leaves no "added"
    // line in the expectations below.
    top->getDisplayList().addDisplayObject(placed, 5, false, nullptr, nullptr, nullptr, 0, 0);
    placed->setParent(top);

    SmartPtr<TestClip> other = clip("other");
    SmartPtr<LoggingCharacter> a = leaf("a");
    a->setParent(other);
    other->getDisplayList().addDisplayObject(a, 3, false, nullptr, nullptr, nullptr, 0, 0);
    // Gives the child a scale of 2, a move of 7, a colour change and one filter while it still
    // belongs to other. Any of them reset during the move to top would show in the checks below.
    vantle::Matrix m;
    m.m[0][0] = 2;
    m.m[0][2] = 7;
    a->setMatrix(m);
    vantle::CxForm cx;
    cx.m[3][0] = 0.5f;
    a->setCxForm(cx);
    vantle::Effect effect;
    effect.filters.push_back(vantle::FilterRecord());
    a->setEffect(effect);

    EXPECT_TRUE(call(ASDisplayObjectContainer::addChild, top, {objectValue(a)}).isUndefined());
    // Adding to a new container takes the child out of its old one; the test never removes it from
    // other itself.
    EXPECT_EQ(other->getDisplayList().size(), 0);
    EXPECT_EQ(a->getParent(), top.get());
    EXPECT_EQ(a->getMatrix().m[0][0], 2);
    EXPECT_EQ(a->getMatrix().m[0][2], 7);
    EXPECT_EQ(a->getCxForm().m[3][0], 0.5f);
    EXPECT_EQ(a->getEffect().filters.size(), 1);
    // The child's world matrix and the container's box both depend on the new parent link, so both
    // must be marked for recomputation.
    EXPECT_TRUE(a->isWorldMatrixDirty());
    EXPECT_TRUE(top->isBoundsDirty());

    SmartPtr<LoggingCharacter> b = leaf("b");
    call(ASDisplayObjectContainer::addChild, top, {objectValue(b)});
    // Adding a child that is already there changes nothing.
    call(ASDisplayObjectContainer::addChild, top, {objectValue(a)});
    // The first scripted child gets depth 16384 although the highest depth in use is 5; the next
    // gets 16385. The repeated add of a neither moves it above b nor gives it a new depth.
    EXPECT_EQ(order(top), (Order{"placed@5", "a@16384", "b@16385"}));
    // Two lines for three addChild calls: the repeated add sends no event.
    EXPECT_EQ(s_events, (std::vector<std::string>{"added a at top", "added b at top"}));

    ASValue n;
    // The count covers timeline children too: placed, a and b make 3.
    EXPECT_TRUE(top->getStandardMember(vantle::M_NUM_CHILDREN, &n));
    EXPECT_EQ(n.toNumber(), 3);

    // "removed" reaches the child, which loses its parent and depth.
    s_events.clear();
    call(ASDisplayObjectContainer::removeChild, top, {objectValue(a)});
    // The event still reaches top although the child ends up without a parent.
    EXPECT_EQ(s_events, (std::vector<std::string>{"removed a at top"}));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getDepth(), 0);
    // With a gone, index 0 is the timeline child, so scripted removal is not limited to scripted
    // children. One entry is left, which makes 1 the first index out of range in the loop below.
    call(ASDisplayObjectContainer::removeChildAt, top, {numberValue(0)});
    EXPECT_EQ(order(top), (Order{"b@16385"}));
    // Out of range and non-children remove nothing.
    for (double index : {-1.0, 1.0})
        call(ASDisplayObjectContainer::removeChildAt, top, {numberValue(index)});
    call(ASDisplayObjectContainer::removeChild, top, {objectValue(a)});
    call(ASDisplayObjectContainer::removeChild, top, {numberValue(1)});
    EXPECT_EQ(order(top), (Order{"b@16385"}));
}

// The index decides the position in the list, while the depth comes from the order of adding. Code
// that looks a child up by depth must therefore not assume the list is sorted by it.
TEST_F(VantleDisplayObjectContainer, AddChildAtMovesTheEntryButNotTheDepth)
{
    SmartPtr<LoggingCharacter> a = leaf("a");
    SmartPtr<LoggingCharacter> b = leaf("b");
    SmartPtr<LoggingCharacter> c = leaf("c");
    call(ASDisplayObjectContainer::addChild, top, {objectValue(a)});
    call(ASDisplayObjectContainer::addChild, top, {objectValue(b)});
    call(ASDisplayObjectContainer::addChildAt, top, {objectValue(c), numberValue(0)});
    // c was added third, so it holds the highest depth, 16386, while standing first in the list.
    EXPECT_EQ(order(top), (Order{"c@16386", "a@16384", "b@16385"}));

    // Outside 0..n nothing is added; n itself is the end.
    SmartPtr<LoggingCharacter> d = leaf("d");
    // The list holds three entries, so a new child may go to 0..3, and 4 is the first index past
    // that.
    for (double index : {-1.0, 4.0})
        call(ASDisplayObjectContainer::addChildAt, top, {objectValue(d), numberValue(index)});
    EXPECT_EQ(d->getParent(), nullptr);
    call(ASDisplayObjectContainer::addChildAt, top, {objectValue(d), numberValue(3)});
    // d gets 16387, one above the highest depth present (c's 16386), not one above the last
    // entry's 16385. The two refused attempts used up no depth.
    EXPECT_EQ(order(top), (Order{"c@16386", "a@16384", "b@16385", "d@16387"}));

    // A child already present moves within 0..n-1.
    call(ASDisplayObjectContainer::addChildAt, top, {objectValue(d), numberValue(4)});
    call(ASDisplayObjectContainer::addChildAt, top, {objectValue(d), numberValue(1)});
    // Moving d from index 3 to 1 pushes a and b one place back, and d keeps 16387. With d already
    // among the four entries, the last position it can take is 3.
    EXPECT_EQ(order(top), (Order{"c@16386", "d@16387", "a@16384", "b@16385"}));
}

TEST_F(VantleDisplayObjectContainer, QueriesAnswerOnlyForDirectChildren)
{
    // The tree is top > child > grandchild, with a second leaf beside child. The grandchild is
    // there so that any lookup that descended would find it and fail its row in the table.
    SmartPtr<TestClip> child = clip("child");
    SmartPtr<LoggingCharacter> grandchild = leaf("grand");
    SmartPtr<LoggingCharacter> unnamed = leaf("");
    call(ASDisplayObjectContainer::addChild, top, {objectValue(child)});
    call(ASDisplayObjectContainer::addChild, child, {objectValue(grandchild)});
    call(ASDisplayObjectContainer::addChild, top, {objectValue(unnamed)});

    struct Case
    {
        Native native;
        std::vector<ASValue> args;
        ASValue expected;
    };
    // An object value that holds null is the answer of a failed lookup. It differs from undefined
    // in type, which is why the loop below compares types as well as contents.
    ASValue null;
    null.setObject(nullptr);
    // top has two children, so index 2 is the first one past the end. Rows with an empty argument
    // list check that a missing argument yields the native's normal "not found" answer.
    // contains(top) is false: a container does not count as its own child.
    const Case cases[] = {
        {ASDisplayObjectContainer::getChildAt, {numberValue(0)}, objectValue(child)},
        {ASDisplayObjectContainer::getChildAt, {numberValue(-1)}, null},
        {ASDisplayObjectContainer::getChildAt, {numberValue(2)}, null},
        {ASDisplayObjectContainer::getChildAt, {}, null},
        {ASDisplayObjectContainer::getChildIndex, {objectValue(unnamed)}, numberValue(1)},
        {ASDisplayObjectContainer::getChildIndex, {objectValue(grandchild)}, numberValue(-1)},
        {ASDisplayObjectContainer::getChildIndex, {}, numberValue(-1)},
        {ASDisplayObjectContainer::contains, {objectValue(child)}, vantle_test::boolValue(true)},
        {ASDisplayObjectContainer::contains, {objectValue(grandchild)}, vantle_test::boolValue(false)},
        {ASDisplayObjectContainer::contains, {objectValue(top)}, vantle_test::boolValue(false)},
        {ASDisplayObjectContainer::contains, {}, vantle_test::boolValue(false)},
        {ASDisplayObjectContainer::getChildByName, {stringValue(String("child"))}, objectValue(child)},
        {ASDisplayObjectContainer::getChildByName, {stringValue(String("CHILD"))}, null},
        {ASDisplayObjectContainer::getChildByName, {stringValue(String("grand"))}, null},
        // Only strings are names: a number searches the empty name.
        {ASDisplayObjectContainer::getChildByName, {numberValue(5)}, objectValue(unnamed)},
        {ASDisplayObjectContainer::getChildByName, {}, null},
    };
    for (const Case& c : cases) {
        ASValue result = call(c.native, top, c.args);
        EXPECT_EQ(result.getType(), c.expected.getType());
        EXPECT_EQ(result.toObject(), c.expected.toObject());
        // Objects are already compared by pointer above; the numeric comparison is added for
        // numbers and booleans, whose pointers are both null and would prove nothing.
        if (c.expected.isNumber() || c.expected.isBool()) {
            EXPECT_EQ(result.toNumber(), c.expected.toNumber());
        }
    }

    // A receiver that is not a container: undefined, null, -1 or false.
    SmartPtr<LoggingCharacter> notContainer = leaf("x");
    // Each native keeps its own result type on a wrong receiver, so a caller that expects a number
    // or boolean still gets one. addChild and removeChildAt have no result and leave it undefined.
    const struct
    {
        Native native;
        ASValue::Type type;
    } wrong[] = {
        {ASDisplayObjectContainer::getChildAt, ASValue::OBJECT},
        {ASDisplayObjectContainer::getChildByName, ASValue::OBJECT},
        {ASDisplayObjectContainer::getChildIndex, ASValue::NUMBER},
        {ASDisplayObjectContainer::contains, ASValue::BOOLEAN},
        {ASDisplayObjectContainer::addChild, ASValue::UNDEFINED},
        {ASDisplayObjectContainer::removeChildAt, ASValue::UNDEFINED},
    };
    for (const auto& w : wrong) {
        ASValue result = call(w.native, notContainer, {objectValue(child)});
        EXPECT_EQ(result.getType(), w.type);
        EXPECT_EQ(result.toObject(), nullptr);
        if (w.type == ASValue::NUMBER)
            EXPECT_EQ(result.toNumber(), -1);
        else
            EXPECT_FALSE(result.toBool());
    }
    // child was passed to addChild on the wrong receiver as well, so this confirms that the
    // refused call did not first detach it from top.
    EXPECT_EQ(child->getParent(), top.get());
}

// A version-3 container whose class declares a slot named like a child sees
// the child there while it is listed; taking it out clears the slot.
TEST_F(VantleDisplayObjectContainer, TheParentsSlotNamedLikeTheChildFollowsTheList)
{
    // Assembles a class game.Holder in memory with empty-handed needs: an instance and a class
    // initializer, plus one instance slot named "a", the name the child will carry.
    vantle_test::AbcBuilder b;
    vantle_test::AbcClass holder;
    holder.name = b.qname("game", "Holder");
    holder.iinit = b.method();
    holder.cinit = b.method();
    holder.instanceTraits = {vantle_test::AbcTrait::slot(b.qname("", "a"), 0, 0)};
    b.addClass(holder);
    vantle_test::AbcDefinition definition(session.player);
    ASSERT_NE(vantle_test::loadAbc(definition, b), nullptr);
    vantle::ASClass* cls = session.player->getAS3Engine().findClass(String("game"), String("Holder"), true);
    ASSERT_NE(cls, nullptr);
    // Applies the class to the clip that already exists, so top owns the slot before any child is
    // added. The assertion above matters because cls is dereferenced here.
    cls->initInstance(top.get());
    const std::int32_t slot = top->findSlot(String("a"));
    ASSERT_GE(slot, 0);
    // Reads the slot afresh on each call, so the same helper shows its contents before and after
    // the removal.
    auto slotValue = [&] {
        ASValue value;
        top->getMember(slot, String("a"), &value);
        return value;
    };

    SmartPtr<LoggingCharacter> a = leaf("a");
    call(ASDisplayObjectContainer::addChild, top, {objectValue(a)});
    EXPECT_EQ(slotValue().toObject(), a.get());
    // Removal goes by index here, not by object, so the slot has to be cleared from the child
    // found at that position.
    call(ASDisplayObjectContainer::removeChildAt, top, {numberValue(0)});
    EXPECT_TRUE(slotValue().isUndefined());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getDepth(), 0);
}

// A swap exchanges two positions in the list, and each child takes its depth along. List order and
// depth order can therefore disagree completely, as after the first swap below.
TEST_F(VantleDisplayObjectContainer, SwapsExchangeEntriesAndKeepDepths)
{
    SmartPtr<LoggingCharacter> a = leaf("a");
    SmartPtr<LoggingCharacter> b = leaf("b");
    SmartPtr<LoggingCharacter> c = leaf("c");
    SmartPtr<LoggingCharacter> stranger = leaf("s");
    for (Character* child : {a.get(), b.get(), c.get()})
        call(ASDisplayObjectContainer::addChild, top, {objectValue(child)});
    call(ASDisplayObjectContainer::swapChildren, top, {objectValue(a), objectValue(c)});
    // a (16384) and c (16386) trade the first and last places while b stays in the middle, so the
    // depths now run downwards.
    EXPECT_EQ(order(top), (Order{"c@16386", "b@16385", "a@16384"}));
    // A stranger, a non-object or one argument: nothing.
    call(ASDisplayObjectContainer::swapChildren, top, {objectValue(a), objectValue(stranger)});
    call(ASDisplayObjectContainer::swapChildren, top, {objectValue(a), numberValue(0)});
    call(ASDisplayObjectContainer::swapChildren, top, {objectValue(a)});
    EXPECT_EQ(order(top), (Order{"c@16386", "b@16385", "a@16384"}));

    call(ASDisplayObjectContainer::swapChildrenAt, top, {numberValue(0), numberValue(1)});
    EXPECT_EQ(order(top), (Order{"b@16385", "c@16386", "a@16384"}));
    // With three entries, 3 is the first index past the end. The valid first argument, 0, shows
    // that one bad index is enough to cancel the swap.
    for (double index : {-1.0, 3.0})
        call(ASDisplayObjectContainer::swapChildrenAt, top, {numberValue(0), numberValue(index)});
    EXPECT_EQ(order(top), (Order{"b@16385", "c@16386", "a@16384"}));
}

TEST_F(VantleDisplayObjectContainer, CyclesAndTooDeepTreesAreRefused)
{
    SmartPtr<TestClip> child = clip("child");
    SmartPtr<TestClip> grandchild = clip("grand");
    call(ASDisplayObjectContainer::addChild, top, {objectValue(child)});
    call(ASDisplayObjectContainer::addChild, child, {objectValue(grandchild)});

    // Covers both forms of a cycle: top added to itself, and top added to its own grandchild.
    for (ASDisplayObjectContainer* into : {static_cast<ASDisplayObjectContainer*>(top.get()),
             static_cast<ASDisplayObjectContainer*>(grandchild.get())})
        call(ASDisplayObjectContainer::addChild, into, {objectValue(top)});
    call(ASDisplayObjectContainer::addChildAt, grandchild, {objectValue(child), numberValue(0)});
    // Compares the whole error list, so the two legal adds at the start must have logged nothing.
    // The three refusals are top into top, top into grandchild and, through addChildAt, child into
    // grandchild, which logs the same addChild text.
    EXPECT_EQ(session.errors(),
        (std::vector<std::string>(3, "error: addChild refused: the child contains its new parent\n")));
    EXPECT_EQ(top->getParent(), nullptr);
    // A refused child keeps its old parent: the check has to come before the child is detached, or
    // child would be lost from top here.
    EXPECT_EQ(child->getParent(), top.get());
    EXPECT_EQ(grandchild->getDisplayList().size(), 0);

    // A chain at the depth cap takes no further level.
    std::vector<SmartPtr<TestClip>> chain{clip("c0")};
    // Builds c0 plus kDisplayDepth levels below it, and the last of these is still accepted, as
    // the check after the loop shows. One more level is what trips the cap.
    for (int i = 1; i <= vantle::limits::kDisplayDepth; ++i) {
        chain.push_back(clip("c"));
        call(ASDisplayObjectContainer::addChild, chain[i - 1], {objectValue(chain[i])});
    }
    EXPECT_EQ(chain.back()->getParent(), chain[chain.size() - 2].get());
    SmartPtr<TestClip> extra = clip("extra");
    call(ASDisplayObjectContainer::addChild, chain.back(), {objectValue(extra)});
    EXPECT_EQ(extra->getParent(), nullptr);
    // Looks at the last message only, because the three cycle refusals from above are still in the
    // list.
    EXPECT_EQ(session.errors().back(), "error: addChild refused: display tree deeper than 256\n");
}

// ---------------------------------------------------------------- 3D mode

namespace {

using VantleDisplayObject3D = VantleDisplayObjectContainer;

// Tests the object's own flag, after making sure that extras exist at all. vantle::isIn3D is
// wider: it also holds for an object whose ancestor is in 3D, as the chain test shows.
bool in3DMode(Character* c)
{
    return c->findExtras() && c->findExtras()->has3D;
}

// The 3x3 rotation part and the translation column, rounded to 1e-5.
std::vector<float> rounded(const vantle::Matrix4& m)
{
    std::vector<float> out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            out.push_back(std::round(m.m[row * 4 + col] * 1e5f) / 1e5f + 0.0f);
    return out;
}

} // namespace

// Reading is enough to switch an object into 3D, so even a harmless-looking getter changes state
// here. A fresh clip is used for the read and another for the write, since one switched by the
// read could not show the effect of the write.
TEST_F(VantleDisplayObject3D, ReadingOrWritingA3DMemberSwitchesInto3D)
{
    for (int member : {vantle::M_Z, vantle::M_ZSCALE, vantle::M_XROTATION, vantle::M_YROTATION}) {
        SmartPtr<TestClip> c = clip("c");
        ASValue value;
        EXPECT_TRUE(c->getStandardMember(member, &value));
        // The neutral values are 1 for the scale and 0 for the position and the two rotations.
        EXPECT_EQ(value.toNumber(), member == vantle::M_ZSCALE ? 1 : 0) << member;
        EXPECT_TRUE(in3DMode(c)) << member;

        SmartPtr<TestClip> w = clip("w");
        // Clears the dirty flag first; otherwise the check after the write could pass on a flag
        // left over from construction.
        w->refreshWorldTransforms();
        EXPECT_FALSE(w->isWorldMatrixDirty());
        EXPECT_TRUE(w->setStandardMember(member, numberValue(2)));
        EXPECT_TRUE(in3DMode(w)) << member;
        EXPECT_TRUE(w->isWorldMatrixDirty()) << member;
    }
    // The counterpart: reading an ordinary member leaves the clip in 2D.
    SmartPtr<TestClip> c = clip("c");
    ASValue value;
    EXPECT_TRUE(c->getStandardMember(vantle::M_NUM_CHILDREN, &value));
    EXPECT_FALSE(in3DMode(c));
    EXPECT_FALSE(vantle::isIn3D(c));
}

TEST_F(VantleDisplayObject3D, TheChainBetweenTwo3DObjectsIsFilledIn)
{
    // Top in 3D first, then a grandchild: the child between joins.
    SmartPtr<TestClip> child = clip("child");
    SmartPtr<TestClip> grand = clip("grand");
    call(ASDisplayObjectContainer::addChild, top, {objectValue(child)});
    call(ASDisplayObjectContainer::addChild, child, {objectValue(grand)});
    // Switching top on does not flag its 2D descendants. grand already counts as being in 3D
    // through its ancestor, but child joins only once grand itself is switched.
    top->setStandardMember(vantle::M_Z, numberValue(1));
    EXPECT_FALSE(in3DMode(child));
    EXPECT_TRUE(vantle::isIn3D(grand));
    grand->setStandardMember(vantle::M_XROTATION, numberValue(30));
    EXPECT_TRUE(in3DMode(child));

    // The grandchild first, then the top: switching the top on refreshes its
    // 3D descendants, which fill the chain up to it.
    SmartPtr<TestClip> top2 = clip("top2");
    SmartPtr<TestClip> child2 = clip("child2");
    SmartPtr<TestClip> grand2 = clip("grand2");
    call(ASDisplayObjectContainer::addChild, top2, {objectValue(child2)});
    call(ASDisplayObjectContainer::addChild, child2, {objectValue(grand2)});
    grand2->setStandardMember(vantle::M_Z, numberValue(1));
    EXPECT_FALSE(in3DMode(child2));
    // While grand2 alone is in 3D, its ancestors merely know that a 3D descendant exists. That
    // knowledge is what lets the later switch of top2 find grand2 and fill in child2.
    EXPECT_TRUE(child2->hasDescendantIn3D());
    EXPECT_TRUE(top2->hasDescendantIn3D());
    top2->setStandardMember(vantle::M_Z, numberValue(1));
    EXPECT_TRUE(in3DMode(child2));
    EXPECT_TRUE(in3DMode(grand2));

    // A long chain of 3D containers refreshes in one pass per level (a
    // second walk of each subtree would double at every level and hang).
    std::vector<SmartPtr<TestClip>> chain{clip("c0")};
    for (int i = 1; i < 120; ++i) {
        chain.push_back(clip("c"));
        call(ASDisplayObjectContainer::addChild, chain[i - 1], {objectValue(chain[i])});
    }
    // Switches from the bottom up, so each clip finds a complete 3D subtree beneath it to refresh.
    // With 120 levels, two walks per level would mean about 2 to the power of 119 visits at the
    // top. The length stays under the display tree's depth cap.
    for (int i = 119; i >= 1; --i)
        chain[i]->setStandardMember(vantle::M_Z, numberValue(1));
    chain[0]->setStandardMember(vantle::M_Z, numberValue(1));
    for (const SmartPtr<TestClip>& c : chain)
        EXPECT_TRUE(in3DMode(c));
}

TEST_F(VantleDisplayObject3D, LocalAndWorldMatrices)
{
    SmartPtr<TestClip> c = clip("c");
    vantle::Matrix m;
    m.m[0][2] = 3;
    m.m[1][2] = 4;
    c->setMatrix(m);
    c->setStandardMember(vantle::M_ZSCALE, numberValue(2));
    c->setStandardMember(vantle::M_Z, numberValue(5));
    vantle::Matrix4 local;
    // The 2D move (3, 4) and z = 5 form the fourth column, and the z scale of 2 lands on the
    // diagonal of the third row.
    vantle::getLocal3DMatrix(c, &local);
    EXPECT_EQ(rounded(local), (std::vector<float>{1, 0, 0, 3, 0, 1, 0, 4, 0, 0, 2, 5}));

    // Turned about y first, then about x: Ry(90) x Rx(90).
    c->setStandardMember(vantle::M_ZSCALE, numberValue(1));
    c->setStandardMember(vantle::M_YROTATION, numberValue(90));
    c->setStandardMember(vantle::M_XROTATION, numberValue(90));
    vantle::getLocal3DMatrix(c, &local);
    // Ry(90) has the rows (0,0,1), (0,1,0), (-1,0,0) and Rx(90) has (1,0,0), (0,0,-1), (0,1,0),
    // whose product gives the turn expected here. Multiplied the other way round, the first row
    // would be (0,0,1). The move 3, 4, 5 is unchanged, so it applies after the turn.
    EXPECT_EQ(rounded(local), (std::vector<float>{0, 1, 0, 3, 0, 0, -1, 4, -1, 0, 0, 5}));

    // The world matrix takes the top-most ancestor first: the parent's 2D
    // move applies after the child's turn.
    SmartPtr<TestClip> parent = clip("parent");
    vantle::Matrix move;
    move.m[0][2] = 10;
    parent->setMatrix(move);
    SmartPtr<TestClip> child = clip("child");
    call(ASDisplayObjectContainer::addChild, parent, {objectValue(child)});
    child->setStandardMember(vantle::M_YROTATION, numberValue(90));
    child->setStandardMember(vantle::M_Z, numberValue(5));
    vantle::Matrix4 world;
    vantle::getWorld3DMatrix(child, &world);
    // parent is moved by 10 in 2D and none of its 3D members is touched, yet its matrix takes
    // part. In the opposite order the turn would carry that move into z, giving x = 0 and z = 5 -
    // 10 = -5.
    EXPECT_EQ(rounded(world), (std::vector<float>{0, 0, 1, 10, 0, 1, 0, 0, -1, 0, 0, 5}));
}

// ------------------------------------------------- coordinates and hit tests

namespace {

using vantle::ASDisplayObject;

// Maps x to scale * x + move, so the move itself is not scaled. All the stage positions worked out
// in the tests below rest on this.
vantle::Matrix moveAndScale(float scale, float x, float y)
{
    vantle::Matrix m;
    m.m[0][0] = m.m[1][1] = scale;
    m.m[0][2] = x;
    m.m[1][2] = y;
    return m;
}

// top > child (scaled 2, moved 100 right) > box (0..10 by 0..20, moved 5, 5);
// top > other (moved 50 right).
struct VantleDisplayObjectNatives : VantleDisplayObjectContainer
{
    // The base constructor has already made top. The box starts without a parent and joins the
    // tree through addChild like the clips, so the tests run on links made by the native under
    // test.
    VantleDisplayObjectNatives()
        : def(new TestDefinition(session.player))
    {
        def->setBounds(0, 0, 10, 20);
        child = clip("child");
        other = clip("other");
        box = def->createCharacterInstance(nullptr, 7);
        call(ASDisplayObjectContainer::addChild, top, {objectValue(child)});
        call(ASDisplayObjectContainer::addChild, top, {objectValue(other)});
        call(ASDisplayObjectContainer::addChild, child, {objectValue(box)});
        child->setMatrix(moveAndScale(2, 100, 0));
        other->setMatrix(moveAndScale(1, 50, 0));
        box->setMatrix(moveAndScale(1, 5, 5));
    }

    // The box of a Rectangle result as "xMin xMax yMin yMax", or the kind.
    std::string bounds(ASObject* self, std::vector<ASValue> args)
    {
        ASValue result = call(ASDisplayObject::getBounds, self, std::move(args));
        ASObject* object = result.toObject();
        if (!object || !object->is(vantle::CLASS_RECTANGLE))
            return result.typeOf();
        const auto* r = static_cast<vantle::ASRectangle*>(object);
        return vantle_test::RecordingRenderHandler::number(r->m_xMin) + " "
            + vantle_test::RecordingRenderHandler::number(r->m_xMax) + " "
            + vantle_test::RecordingRenderHandler::number(r->m_yMin) + " "
            + vantle_test::RecordingRenderHandler::number(r->m_yMax);
    }

    // Serves both conversion natives and returns "x,y", or the kind of the value when no Point
    // came back.
    std::string point(Native native, ASObject* self, std::vector<ASValue> args)
    {
        ASValue result = call(native, self, std::move(args));
        ASObject* object = result.toObject();
        if (!object || !object->is(vantle::CLASS_POINT))
            return result.typeOf();
        auto* p = static_cast<vantle::ASPoint*>(object);
        return vantle_test::RecordingRenderHandler::number(p->m_x) + ","
            + vantle_test::RecordingRenderHandler::number(p->m_y);
    }

    SmartPtr<TestDefinition> def;
    SmartPtr<TestClip> child;
    SmartPtr<TestClip> other;
    SmartPtr<Character> box;
};

} // namespace

// In child the box spans 5..15 by 5..25. Scaling by 2 and moving 100 right gives 110..130 by
// 10..50 in top. other is moved 50 right, so in its space the same box lies 50 further left, at
// 60..80. A target that is no display object is an error with an undefined result, unlike a
// missing one, which means the object's own space.
TEST_F(VantleDisplayObjectNatives, GetBoundsInEachTargetSpace)
{
    SmartPtr<TestClip> empty = clip("empty");
    SmartPtr<ASObject> plain(new ASObject(session.player));
    const struct
    {
        ASObject* self;
        std::vector<ASValue> args;
        const char* expected;
    } cases[] = {
        {box, {}, "0 10 0 20"},
        {box, {objectValue(box)}, "0 10 0 20"},
        // Two arguments count as none.
        {box, {objectValue(child), objectValue(top)}, "0 10 0 20"},
        {box, {objectValue(child)}, "5 15 5 25"},
        {box, {objectValue(top)}, "110 130 10 50"},
        // Not an ancestor: through the stage.
        {box, {objectValue(other)}, "60 80 10 50"},
        {empty, {}, "0 0 0 0"},
        {box, {objectValue(plain)}, "undefined"},
        {box, {numberValue(1)}, "undefined"},
        {plain, {}, "undefined"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bounds(c.self, c.args), c.expected);
}

TEST_F(VantleDisplayObjectNatives, PointConversionsNeedExactlyOnePoint)
{
    SmartPtr<vantle::ASPoint> local(new vantle::ASPoint(session.player, 1, 1));
    SmartPtr<vantle::ASPoint> global(new vantle::ASPoint(session.player, 112, 12));
    // (1, 1) moves by 5 to (6, 6) in child, then doubles and moves by 100 to (112, 12). The way
    // back undoes this, and stopping at child gives (112 - 100) / 2 = 6 and 12 / 2 = 6.
    EXPECT_EQ(point(ASDisplayObject::localToGlobal, box, {objectValue(local)}), "112,12");
    EXPECT_EQ(point(ASDisplayObject::globalToLocal, box, {objectValue(global)}), "1,1");
    EXPECT_EQ(point(ASDisplayObject::globalToLocal, child, {objectValue(global)}), "6,6");
    // The argument is left as it was.
    EXPECT_EQ(local->m_x, 1);
    EXPECT_EQ(global->m_x, 112);

    // The refused calls are no argument, two arguments, an object that is no Point, a number, and
    // a receiver that is no display object.
    for (Native native : {ASDisplayObject::localToGlobal, ASDisplayObject::globalToLocal}) {
        EXPECT_EQ(point(native, box, {}), "undefined");
        EXPECT_EQ(point(native, box, {objectValue(local), objectValue(local)}), "undefined");
        EXPECT_EQ(point(native, box, {objectValue(box)}), "undefined");
        EXPECT_EQ(point(native, box, {numberValue(3)}), "undefined");
        EXPECT_EQ(point(native, local, {objectValue(local)}), "undefined");
    }
}

// A 3D container unprojects the stage point onto its plane: the ray from the
// eye at the focal distance through the point, measured from the middle of
// the movie by whole-pixel halves of its size (801 x 601 halves to 400, 300).
TEST_F(VantleDisplayObjectNatives, GlobalToLocalIn3DMeetsThePlaneSeenFromTheEye)
{
    SmartPtr<vantle::Root> root(new vantle::Root(session.player, nullptr));
    root->setMovieSize(801, 601);
    root->setFieldOfView(55);
    session.player->setRoot(root);
    // The distance follows from the field of view and the movie size, so it is read back and not
    // written out as a number. It must be positive because the expected values divide by it.
    const float d = root->getPerspectiveDistance();
    ASSERT_GT(d, 0.0f);

    SmartPtr<TestClip> plane = clip("plane");
    plane->setStandardMember(vantle::M_Z, numberValue(100));
    // The offset from the middle grows in proportion to the distance from the eye. With d = 400,
    // say, the factor is 500 / 400 = 1.25, so stage x = 0, which is 400 left of the middle, meets
    // the plane at 400 - 500 = -100.
    const struct
    {
        float x, y;
        float localX, localY;
    } cases[] = {
        // The middle of the movie looks straight along the axis.
        {400, 300, 400, 300},
        // Farther away by 100, a point off the middle spreads by (d + 100) / d.
        {0, 0, 400 - 400 * (d + 100) / d, 300 - 300 * (d + 100) / d},
        {800, 600, 400 + 400 * (d + 100) / d, 300 + 300 * (d + 100) / d},
    };
    for (const auto& c : cases) {
        SmartPtr<vantle::ASPoint> global(new vantle::ASPoint(session.player, c.x, c.y));
        ASValue result = call(ASDisplayObject::globalToLocal, plane, {objectValue(global)});
        ASObject* object = result.toObject();
        ASSERT_TRUE(object && object->is(vantle::CLASS_POINT));
        auto* p = static_cast<vantle::ASPoint*>(object);
        // Floats near 500 are about 3e-5 apart, so a tolerance of 1e-3 leaves room for a few
        // roundings in the projection but not for a middle that is off by half a pixel.
        EXPECT_NEAR(p->m_x, c.localX, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(p->m_y, c.localY, 1e-3f) << c.x << "," << c.y;
    }

    // A plane the ray runs along (no depth scale) is never met: the point
    // comes back as it was.
    plane->setStandardMember(vantle::M_ZSCALE, numberValue(0));
    SmartPtr<vantle::ASPoint> global(new vantle::ASPoint(session.player, 10, 20));
    EXPECT_EQ(point(ASDisplayObject::globalToLocal, plane, {objectValue(global)}), "10,20");
    // Undoes the setRoot above, so the player does not keep this test's root while the fixture is
    // torn down.
    session.player->setRoot(nullptr);
}

TEST_F(VantleDisplayObjectNatives, HitTests)
{
    // Boxes that share only an edge touch.
    SmartPtr<Character> right = def->createCharacterInstance(nullptr, 8);
    call(ASDisplayObjectContainer::addChild, child, {objectValue(right)});
    right->setMatrix(moveAndScale(1, 15, 5));
    SmartPtr<Character> apart = def->createCharacterInstance(nullptr, 9);
    call(ASDisplayObjectContainer::addChild, child, {objectValue(apart)});
    apart->setMatrix(moveAndScale(1, 15.5f, 5));
    // The two point rows fix the space used for the box: in its parent it spans 5..15 by 5..25,
    // which holds (6, 6) but not (1, 1). In its own space (1, 1) would be inside, and on the stage
    // (6, 6) would be outside. A single coordinate counts as no hit.
    const struct
    {
        Native native;
        ASObject* self;
        std::vector<ASValue> args;
        bool expected;
    } cases[] = {
        {ASDisplayObject::hitTestObject, box, {objectValue(right)}, true},
        {ASDisplayObject::hitTestObject, box, {objectValue(apart)}, false},
        {ASDisplayObject::hitTestObject, box, {}, false},
        {ASDisplayObject::hitTestObject, box, {numberValue(1)}, false},
        {ASDisplayObject::hitTestPoint, box, {numberValue(6), numberValue(6)}, true},
        {ASDisplayObject::hitTestPoint, box, {numberValue(1), numberValue(1)}, false},
        {ASDisplayObject::hitTestPoint, box, {numberValue(6)}, false},
        {ASDisplayObject::hitTestPoint, top.get(), {}, false},
    };
    for (const auto& c : cases) {
        ASValue result = call(c.native, c.self, c.args);
        EXPECT_TRUE(result.isBool());
        EXPECT_EQ(result.toBool(), c.expected);
    }
    SmartPtr<ASObject> plain(new ASObject(session.player));
    // Even a receiver that is no display object gets a boolean false, never undefined.
    for (Native native : {ASDisplayObject::hitTestObject, ASDisplayObject::hitTestPoint}) {
        ASValue result = call(native, plain, {numberValue(6), numberValue(6)});
        EXPECT_TRUE(result.isBool());
        EXPECT_FALSE(result.toBool());
    }
}

TEST_F(VantleDisplayObjectNatives, ContainerHitTestPointWithAndWithoutTheShape)
{
    struct Case
    {
        float x, y;
        bool shape;
        bool expected;
    };
    // The receiver is fixed to child, so the boxes checked are those of a container and come
    // entirely from the children inside it.
    auto check = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            ASValue result = call(ASDisplayObject::hitTestPoint, child,
                {numberValue(c.x), numberValue(c.y), vantle_test::boolValue(c.shape)});
            EXPECT_EQ(result.toBool(), c.expected) << c.x << "," << c.y << " shape " << c.shape;
        }
    };
    // The box lies at 110..130 by 10..50 on the stage.
    check({{110, 10, false, true}, {130, 50, false, true}, {131, 10, false, false}, {120, 20, true, true},
        {101, 1, true, false}});
    // Hiding the container matters only to the shape test; the plain box test still hits at the
    // same point. The last check hides the box instead, inside a visible container, and the shape
    // test misses again.
    child->setVisible(false);
    check({{120, 20, false, true}, {120, 20, true, false}});
    child->setVisible(true);
    box->setVisible(false);
    check({{120, 20, true, false}});
}

TEST_F(VantleDisplayObjectNatives, ContainerBoundsSkipChildrenWithoutArea)
{
    SmartPtr<TestDefinition> line(new TestDefinition(session.player));
    // The sides are given as xMin, yMin, xMax, yMax, so this shape is 150 high but has no width.
    // If it counted, child's box in top would grow to 0..130 by -100..200, as -50 * 2 + 100 = 0.
    line->setBounds(-50, -50, -50, 100);
    SmartPtr<Character> vertical = line->createCharacterInstance(nullptr, 11);
    call(ASDisplayObjectContainer::addChild, child, {objectValue(vertical)});
    EXPECT_EQ(bounds(child, {objectValue(top)}), "110 130 10 50");

    // An empty container gives the empty box and keeps its flag.
    SmartPtr<TestClip> empty = clip("empty");
    // The 7 is a marker: with no children, getBounds leaves the caller's rectangle untouched. A
    // caller that needs a defined result has to initialize it first, as the next test does with
    // Rect::empty().
    vantle::Rect r;
    r.xMin = 7;
    empty->getBounds(&r);
    EXPECT_EQ(r.xMin, 7);
    EXPECT_TRUE(empty->isBoundsDirty());
}

// Under a turn each child's box goes to the parent's space on its own: two
// unit boxes at opposite corners of a container turned by 45 degrees span
// one box's width, not the width of their turned union. The box follows a
// later change of the container's matrix.
TEST_F(VantleDisplayObjectNatives, ContainerBoundsMapEachChildOnItsOwn)
{
    SmartPtr<TestDefinition> unit(new TestDefinition(session.player));
    unit->setBounds(0, 0, 1, 1);
    SmartPtr<TestClip> turned = clip("turned");
    SmartPtr<Character> near = unit->createCharacterInstance(nullptr, 12);
    SmartPtr<Character> far = unit->createCharacterInstance(nullptr, 13);
    call(ASDisplayObjectContainer::addChild, turned, {objectValue(near)});
    call(ASDisplayObjectContainer::addChild, turned, {objectValue(far)});
    far->setMatrix(moveAndScale(1, 9, 9));
    // With c = sqrt(0.5), about 0.707, the turn maps (x, y) to (c * (x - y), c * (x + y)). The
    // near box then spans -c..c by 0..2c and the far one -c..c by 18c..20c. Turning their 10 by 10
    // union instead would give a width of 20c, about 14.1, in place of 1.41.
    const float c = std::sqrt(0.5f);
    vantle::Matrix turn;
    turn.m[0][0] = c;
    turn.m[0][1] = -c;
    turn.m[1][0] = c;
    turn.m[1][1] = c;
    turned->setMatrix(turn);
    vantle::Rect r = vantle::Rect::empty();
    turned->getBounds(&r);
    EXPECT_NEAR(r.xMin, -c, 1e-4f);
    EXPECT_NEAR(r.xMax, c, 1e-4f);
    EXPECT_NEAR(r.yMin, 0, 1e-4f);
    EXPECT_NEAR(r.yMax, 20 * c, 1e-4f);

    // Without a turn the two boxes join to 0..10 both ways, which becomes 5..25 by 0..20. A box
    // remembered from the first matrix would fail here. r is emptied again so that nothing of the
    // earlier result remains in it.
    turned->setMatrix(moveAndScale(2, 5, 0));
    r = vantle::Rect::empty();
    turned->getBounds(&r);
    EXPECT_EQ(r.xMin, 5);
    EXPECT_EQ(r.xMax, 25);
    EXPECT_EQ(r.yMin, 0);
    EXPECT_EQ(r.yMax, 20);
}

// A bare display object or container cannot be made by a script; calling the
// constructor of either, or of Stage, runs a native that does nothing and
// logs nothing.
TEST_F(VantleDisplayObjectContainer, BareDisplayClassesMakeNothingAndConstructQuietly)
{
    vantle::AS3Engine& engine = session.player->getAS3Engine();
    for (const char* name : {"DisplayObject", "DisplayObjectContainer", "Stage"}) {
        SmartPtr<ASObject> made(engine.createObject(String("flash.display"), String(name)));
        // Of the three classes, Stage alone yields an object. A refused creation returns null, and
        // the final check shows that it logs nothing either.
        EXPECT_EQ(made != nullptr, std::string(name) == "Stage") << name;
        vantle::ASClass* cls = engine.findClass(String("flash.display"), String(name), true);
        ASSERT_NE(cls, nullptr) << name;
        ASValue result;
        // Built by hand because the fixture's call helper takes a native function, while here the
        // constructor is reached through the class object. Where no instance could be made, top
        // stands in as the receiver.
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.thisPtr = made ? made.get() : top.get();
        fn.env = &env;
        fn.nargs = 0;
        fn.firstArgBottomIndex = env.getTopIndex();
        cls->call(fn);
        EXPECT_TRUE(result.isUndefined()) << name;
    }
    EXPECT_EQ(session.errors(), std::vector<std::string>{});
}

TEST_F(VantleDisplayObjectContainer, AdvanceRaisesButNeverLowersTheContainersFlag)
{
    SmartPtr<LoggingCharacter> a = leaf("a");
    SmartPtr<LoggingCharacter> b = leaf("b");
    call(ASDisplayObjectContainer::addChild, top, {objectValue(a)});
    call(ASDisplayObjectContainer::addChild, top, {objectValue(b)});
    b->keepAdvancing = true;
    // Lowers the flag after the children are added, so that a raised flag below can come from
    // advance alone. The direct call also shows that advance visits the children although top's
    // own flag is down.
    top->setNeedsAdvance(false);
    top->advance(0.0f);
    EXPECT_EQ(log, (CallLog{"advance a", "advance b"}));
    EXPECT_TRUE(top->getNeedsAdvance());

    // Nothing below needs it any more: the flag stays as it was.
    b->keepAdvancing = false;
    log.clear();
    top->advance(0.0f);
    top->advance(0.0f);
    // The first of the two calls still visits b, which needed advancing after the previous pass.
    // That visit lets b drop out, so the second call finds nothing to do. a had already dropped
    // out after its first advance.
    EXPECT_EQ(log, (CallLog{"advance b"}));
    // Nobody below needs advancing now, yet the flag stays raised: lowering it is left to code
    // outside advance, such as the setNeedsAdvance call above.
    EXPECT_TRUE(top->getNeedsAdvance());
}

/*
 * Exercises a container's display list: depth order, adding, moving, replacing and removing
 * children, name lookups, and the advance and display walks. Most tests build a ListFixture on a
 * ScriptSession, place logging children through it, then compare the order of names, the shared
 * call log and the errors gathered by the session. The hook characters change the list from inside
 * a callback, to show that removals and walks survive it. Tests for script version 3 switch the
 * player over before they build the fixture. Log expectations are exact, so an extra or reordered
 * callback fails them.
 */
#include "support/CountingAllocator.h"
#include "support/DisplayFixtures.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/DisplayList.h"
#include "vantle/display/Effect.h"
#include "vantle/player/Player.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/ASEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vantle::ASValue;
using vantle::Character;
using vantle::CxForm;
using vantle::DisplayList;
using vantle::Effect;
using vantle::Matrix;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::CallLog;
using vantle_test::LoggingCharacter;
using vantle_test::ScriptSession;
using vantle_test::TestClip;

namespace {

// A container with a log, and children made for it.
struct ListFixture
{
    // The list is a reference into the clip, so the fixture's calls act on the clip's own
    // children.
    explicit ListFixture(ScriptSession& session)
        : player(session.player)
        , clip(new TestClip(session.player, nullptr, &log, "clip"))
        , list(clip->getDisplayList())
    {
    }

    // Returns a plain pointer while the local smart pointer goes away, so from then on the list's
    // hold keeps the child alive. A test that looks at a child after its removal must take its own
    // SmartPtr first.
    LoggingCharacter* child(const char* label, int depth, int id = 0, bool replace = false)
    {
        SmartPtr<LoggingCharacter> c(new LoggingCharacter(player, clip, &log, label, id));
        c->setName(String(label));
        list.addDisplayObject(c, depth, replace, nullptr, nullptr, nullptr, 0, 0);
        return c.get();
    }

    // Names come in index order, which shows where children with equal depths ended up.
    std::vector<std::string> order() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.size(); ++i)
            names.push_back(list.getCharacter(i)->getName().c_str());
        return names;
    }

    // Members are built in this order and destroyed in reverse: the clip needs the player and the
    // log's address, the list needs the clip, and the log outlives the clip that writes to it.
    vantle::Player* player;
    CallLog log;
    SmartPtr<TestClip> clip;
    DisplayList& list;
};

// Errors pile up over the whole session, so later checks in a test compare the count or the last
// message.
std::vector<std::string> errorsOf(const ScriptSession& session)
{
    return session.errors();
}

// A child that runs a hook when it is advanced.
class HookCharacter : public LoggingCharacter
{
public:
    using LoggingCharacter::LoggingCharacter;
    // The base call goes first, so "advance" is logged before anything the hook causes. An empty
    // hook is skipped because calling an empty std::function throws.
    void advance(float delta) override
    {
        LoggingCharacter::advance(delta);
        if (hook)
            hook();
    }
    std::function<void()> hook;
};

// A child that runs a hook when it is unloaded.
class UnloadHookCharacter : public LoggingCharacter
{
public:
    using LoggingCharacter::LoggingCharacter;
    // The hook runs after the unload is logged but still inside the removal, which is the moment
    // when the list can change under its caller.
    bool onEvent(const vantle::EventId& id) override
    {
        bool result = LoggingCharacter::onEvent(id);
        if (id.id == vantle::EventId::UNLOAD && hook)
            hook();
        return result;
    }
    std::function<void()> hook;
};

} // namespace

// A handler that removes or adds children while a child is being removed
// moves the child's entry: the removal still takes that child's entry and no
// other.
TEST(VantleDisplayList, RemovalFindsTheEntryAHandlerMoved)
{
    ScriptSession session;
    for (bool removeBefore : {true, false}) {
        ListFixture f(session);
        f.child("a", 1);
        SmartPtr<UnloadHookCharacter> c(new UnloadHookCharacter(session.player, f.clip, &f.log, "c"));
        c->setName(String("c"));
        f.list.addDisplayObject(c, 5, false, nullptr, nullptr, nullptr, 0, 0);
        f.child("z", 9);
        // The child c starts at index 1. Removing "a" shifts it to 0, and adding "b" at depth 2
        // shifts it to 2. A removal that trusted the index it found at first would take "z" in one
        // case and "b" in the other.
        c->hook = [&f, removeBefore] {
            if (removeBefore)
                f.list.removeDisplayObject(1, -1);
            else
                f.child("b", 2);
        };
        f.list.removeCharacter(c);
        EXPECT_EQ(f.order(), removeBefore ? (std::vector<std::string>{"z"}) : (std::vector<std::string>{"a", "b", "z"}));
        EXPECT_EQ(c->getParent(), nullptr);
        // The hook refers to the fixture of this round, so it is dropped before the round ends.
        c->hook = nullptr;
    }
}

TEST(VantleDisplayList, DepthQueries)
{
    ScriptSession session;
    ListFixture f(session);
    // The next depth is one past the highest child but at least 16384: children at 3 and 7 leave
    // it there, while one at 20000 gives 20001.
    EXPECT_EQ(f.list.getNextHighestDepth(), 16384);
    f.child("a", 3);
    f.child("b", 3);
    f.child("c", 7);
    struct Case
    {
        int depth;
        int lowerBound;
        // The depths are 3, 3 and 7. lowerBound gives the first index whose depth is not below the
        // one asked for, so 4 gives 2 and 8 gives 3, the size. getIndexAtDepth needs an exact
        // match, or it gives -1.
        int indexAtDepth;
    } cases[] = {{0, 0, -1}, {3, 0, 0}, {4, 2, -1}, {7, 2, 2}, {8, 3, -1}};
    for (const Case& k : cases) {
        EXPECT_EQ(f.list.lowerBound(k.depth), k.lowerBound) << k.depth;
        EXPECT_EQ(f.list.getIndexAtDepth(k.depth), k.indexAtDepth) << k.depth;
    }
    EXPECT_EQ(f.list.getCharacterAtDepth(7)->getName(), String("c"));
    EXPECT_EQ(f.list.getCharacterAtDepth(5), nullptr);
    EXPECT_EQ(f.list.getNextHighestDepth(), 16384);
    f.child("high", 20000);
    EXPECT_EQ(f.list.getNextHighestDepth(), 20001);
}

TEST(VantleDisplayList, AddingAtAnOccupiedDepth)
{
    ScriptSession session;
    ListFixture f(session);
    f.child("a", 5);
    LoggingCharacter* b = f.child("b", 5);
    // Without replace, the newcomer goes in front of the child already at that depth, and nothing
    // is unloaded.
    EXPECT_EQ(f.order(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(f.log.empty());

    // Keeps b alive after the list lets go of it, so its reset depth and parent can be read.
    SmartPtr<Character> kept(b);
    f.child("c", 5, 0, true);
    // Replacing takes the first entry at the depth, which is b; a stays behind it.
    EXPECT_EQ(f.order(), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(f.log, (CallLog{"b killfocus", "b unload"}));
    EXPECT_EQ(b->getDepth(), 0);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(f.list.getCharacter(0)->getDepth(), 5);
}

TEST(VantleDisplayList, VersionTwoRemovalRemovesTheChildrenFirst)
{
    ScriptSession session;
    ListFixture f(session);
    SmartPtr<TestClip> inner(new TestClip(session.player, f.clip, &f.log, "inner"));
    f.list.addDisplayObject(inner, 1, false, nullptr, nullptr, nullptr, 0, 0);
    SmartPtr<LoggingCharacter> leaf(new LoggingCharacter(session.player, inner, &f.log, "leaf"));
    inner->getDisplayList().addDisplayObject(leaf, 1, false, nullptr, nullptr, nullptr, 0, 0);

    f.list.removeCharacter(inner);
    // The leaf gets both of its events before its container gets one, so its unload still runs
    // under a loaded parent.
    EXPECT_EQ(f.log, (CallLog{"leaf killfocus", "leaf unload", "inner killfocus", "inner unload"}));
    EXPECT_EQ(f.list.size(), 0);
    EXPECT_EQ(inner->getDisplayList().size(), 0);
}

TEST(VantleDisplayList, RemovingByDepthAndId)
{
    ScriptSession session;
    ListFixture f(session);
    f.child("one", 4, 1);
    f.child("two", 4, 2);
    f.child("other", 6, 3);

    // Nothing lies at depth 8, past the last child, and the call passes silently. Depth 4 has
    // children but none with id 9, which is reported and removes nothing.
    f.list.removeDisplayObject(8, 1);
    EXPECT_TRUE(errorsOf(session).empty());
    f.list.removeDisplayObject(4, 9);
    EXPECT_EQ(errorsOf(session), (std::vector<std::string>{"removeDisplayObject: no character at depth 4 with id 9\n"}));
    EXPECT_EQ(f.list.size(), 3);

    // An id of -1 matches whatever comes first at the depth: "two", as it was added later and
    // stands in front of "one".
    f.list.removeDisplayObject(4, -1);
    EXPECT_EQ(f.order(), (std::vector<std::string>{"one", "other"}));
    f.list.removeDisplayObject(4, 1);
    f.list.removeDisplayObject(6, 3);
    EXPECT_EQ(f.list.size(), 0);
    EXPECT_EQ(errorsOf(session).size(), 1u);
}

TEST(VantleDisplayList, MovingAtADepth)
{
    ScriptSession session;
    ListFixture f(session);
    Matrix moved;
    moved.m[0][2] = 9;
    f.list.moveDisplayObject(5, nullptr, &moved, nullptr, 0);
    EXPECT_EQ(errorsOf(session), (std::vector<std::string>{"error: moveDisplayObject() -- no objects on display list\n"}));

    LoggingCharacter* c = f.child("c", 5);
    // Depth 20 lies past the last child and is ignored without an error, but depth 3 lies before
    // the child at 5 and is reported.
    f.list.moveDisplayObject(20, nullptr, &moved, nullptr, 0);
    EXPECT_EQ(errorsOf(session).size(), 1u);
    f.list.moveDisplayObject(3, nullptr, &moved, nullptr, 0);
    EXPECT_EQ(errorsOf(session).back(), "error: moveDisplayObject() -- no object at depth 3\n");

    // Null transforms: only the ratio changes.
    f.clip->clearBoundsDirty();
    // Reading the world matrix brings it up to date and clears its dirty flag, so the checks below
    // see only what the move itself sets.
    c->getWorldMatrix();
    f.list.moveDisplayObject(5, nullptr, nullptr, nullptr, 0.25f);
    EXPECT_EQ(c->getRatio(), 0.25f);
    EXPECT_EQ(c->getMatrixPointer(), &Matrix::identity);
    EXPECT_FALSE(c->isWorldMatrixDirty());
    EXPECT_FALSE(f.clip->isBoundsDirty());

    CxForm tint;
    f.list.moveDisplayObject(5, &tint, &moved, nullptr, 0.5f);
    // The list hands over the given addresses rather than copies, so a later change to moved or
    // tint would show in the character.
    EXPECT_EQ(c->getMatrixPointer(), &moved);
    EXPECT_EQ(c->getCxFormPointer(), &tint);
    EXPECT_TRUE(c->isWorldMatrixDirty());
    EXPECT_TRUE(c->isWorldCxFormDirty());
    EXPECT_TRUE(f.clip->isBoundsDirty());
    EXPECT_EQ(errorsOf(session).size(), 2u);
}

TEST(VantleDisplayList, ReplacingCarriesTheOldTransformsOver)
{
    ScriptSession session;
    ListFixture f(session);
    const CxForm tagCxForm;
    Effect glow;
    glow.filters.push_back(vantle::FilterRecord());
    glow.filters[0].type = 2;
    glow.filters[0].bytes[0] = 7;

    LoggingCharacter* old = f.child("old", 5);
    Matrix own;
    own.m[0][2] = 33;
    old->setMatrix(own);
    old->setEffect(glow);
    // Gives the old child a shared colour record by pointer, while its matrix and effect were set
    // on the child itself. The null matrix leaves its own matrix in place.
    f.list.moveDisplayObject(5, &tagCxForm, nullptr, nullptr, 0);

    SmartPtr<LoggingCharacter> next(new LoggingCharacter(session.player, f.clip, &f.log, "next"));
    f.list.replaceDisplayObject(next, 5, nullptr, nullptr, nullptr, 0.5f, 0);
    EXPECT_EQ(f.log, (CallLog{"old killfocus", "old unload"}));
    ASSERT_EQ(f.list.getCharacterAtDepth(5), next.get());
    // Values out of the old extras, the shared record by pointer.
    ASSERT_NE(next->findExtras(), nullptr);
    // The matrix and effect lived inside the old child, so the new one needs copies in its own
    // extras; pointers into the old extras would dangle once that child is gone.
    EXPECT_EQ(next->getMatrixPointer(), &next->findExtras()->matrix);
    EXPECT_EQ(next->getMatrix().m[0][2], 33);
    EXPECT_EQ(next->getCxFormPointer(), &tagCxForm);
    EXPECT_EQ(next->getEffectPointer(), &next->findExtras()->effect);
    ASSERT_EQ(next->getEffect().filters.size(), 1);
    EXPECT_EQ(next->getEffect().filters[0].bytes[0], 7);
    EXPECT_EQ(next->getRatio(), 0.5f);

    // Given transforms win; a free depth simply adds.
    Matrix given;
    SmartPtr<LoggingCharacter> third(new LoggingCharacter(session.player, f.clip, &f.log, "third"));
    f.list.replaceDisplayObject(third, 5, nullptr, &given, nullptr, 0, 0);
    EXPECT_EQ(third->getMatrixPointer(), &given);
    SmartPtr<LoggingCharacter> free(new LoggingCharacter(session.player, f.clip, &f.log, "free"));
    f.list.replaceDisplayObject(free, 9, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(f.list.getCharacterAtDepth(9), free.get());
    // With no predecessor to inherit from, the child uses the shared identity matrix and no extras
    // are created for it.
    EXPECT_EQ(free->getMatrixPointer(), &Matrix::identity);
    EXPECT_EQ(free->findExtras(), nullptr);
}

TEST(VantleDisplayList, DepthChangesSwapsAndKeepLists)
{
    ScriptSession session;
    ListFixture f(session);
    LoggingCharacter* a = f.child("a", 1);
    LoggingCharacter* b = f.child("b", 2);
    f.child("c", 3);
    // A new depth also moves the entry, so the list stays sorted: 2, 3, 10.
    f.list.changeDepth(a, 10);
    EXPECT_EQ(f.order(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(a->getDepth(), 10);

    // Only the places in the list are exchanged: a goes to the front and still reports depth 10.
    f.list.swapPositions(a, b);
    EXPECT_EQ(f.order(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(a->getDepth(), 10);
    f.list.swapPositions(a, a);
    EXPECT_EQ(f.order(), (std::vector<std::string>{"a", "c", "b"}));

    // The list to keep holds depths, not ids: the children here all have id 0, and 3 is the depth
    // of "c".
    vantle::array<std::int32_t> keep;
    keep.push_back(3);
    f.list.removeAllExcept(keep);
    EXPECT_EQ(f.order(), (std::vector<std::string>{"c"}));
    f.list.clear();
    EXPECT_EQ(f.list.size(), 0);
}

TEST(VantleDisplayList, NameLookups)
{
    ScriptSession session;
    ListFixture f(session);
    // Gives 100 children named "x" and 200 without a name, all below the two heroes.
    for (int i = 0; i < 300; ++i)
        f.child(i % 3 ? "" : "x", i);
    LoggingCharacter* first = f.child("Hero", 1000);
    f.child("hero", 1001);

    // This lookup ignores case and returns the earlier of two matches, while the exact one tells
    // "Hero" from "hero".
    EXPECT_EQ(f.list.getCharacterByName(String("HERO")), first);
    EXPECT_EQ(f.list.getCharacterByExactName(String("hero"))->getDepth(), 1001);
    EXPECT_EQ(f.list.getCharacterByExactName(String("HERO")), nullptr);
    EXPECT_EQ(f.list.getCharacterByName(String("nobody")), nullptr);
    {
        // Unnamed and repeated names do not make every lookup rebuild.
        vantle_test::CountingAllocator counter;
        // Lookups have already run above, so whatever a first one has to set up falls outside the
        // count.
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(f.list.getCharacterByName(String("hero")), first);
        EXPECT_EQ(counter.allocations(), 0);
    }
    // A rename must show in the next lookup: the old name now leads to the other hero at depth
    // 1001.
    first->setName(String("villain"));
    EXPECT_EQ(f.list.getCharacterByName(String("Villain")), first);
    EXPECT_EQ(f.list.getCharacterByName(String("hero"))->getDepth(), 1001);
    f.list.removeCharacter(first);
    EXPECT_EQ(f.list.getCharacterByName(String("villain")), nullptr);
}

TEST(VantleDisplayList, WalksVisitASnapshot)
{
    ScriptSession session;
    ListFixture f(session);
    SmartPtr<HookCharacter> a(new HookCharacter(session.player, f.clip, &f.log, "a"));
    f.list.addDisplayObject(a, 1, false, nullptr, nullptr, nullptr, 0, 0);
    LoggingCharacter* b = f.child("b", 2);
    b->keepAdvancing = true;
    // Changes the list while it is being walked: "late" joins it, and b, which comes after a,
    // leaves it before its turn.
    a->hook = [&] {
        f.child("late", 3);
        f.list.removeCharacter(b);
    };
    EXPECT_TRUE(f.list.advanceAll(0.1f));
    // b still gets its advance although it was removed, and "late" has to wait for the next walk.
    // The walk holds the children it visits, since the list was all that kept b alive, and lets go
    // of them at the end.
    EXPECT_EQ(f.log, (CallLog{"advance a", "b killfocus", "b unload", "advance b"}));
    EXPECT_EQ(session.player->getHeldObjects().size(), 0);

    // The container keeps advancing while a child needs it.
    f.log.clear();
    // The hook uses a plain pointer to b, which the list no longer holds, so it must not run
    // again.
    a->hook = nullptr;
    f.clip->advance(0.1f);
    // The first child had its advance and did not ask for more, so only the newcomer runs.
    EXPECT_EQ(f.log, (CallLog{"advance late"}));
    // Nothing below needs it now, but a container never lowers its own flag.
    EXPECT_TRUE(f.clip->getNeedsAdvance());
}

struct Seen
{
    std::string type;
    vantle::ASObject* at;
};
// The listener is a plain function with nowhere to keep results, so they go here, and the test
// clears them before it starts.
std::vector<Seen> s_seen;

// Expects an event object as its first argument and does not check for it, so it suits only event
// listeners. The target is kept as a bare address, for comparison alone.
void recordEvent(const vantle::FunctionCall& fn)
{
    auto* event = static_cast<vantle::ASEvent*>(fn.arg(0).toObject());
    s_seen.push_back({event->m_type.c_str(), event->m_currentTarget.get()});
}

// Counts the frame-0 runs that placing it starts.
class FrameCounter : public Character
{
public:
    using Character::Character;
    // The base is not called, so no real frame runs; only a call for frame 0 in mode 0 counts.
    void executeFrameTags(std::int32_t frame, std::int32_t mode) override
    {
        if (frame == 0 && mode == 0)
            ++firstFrames;
    }
    int firstFrames = 0;
};

TEST(VantleDisplayList, VersionTwoPlacementShowsTheFirstFrameAtOnce)
{
    ScriptSession session;
    for (bool as3 : {false, true}) {
        session.player->setAS3(as3);
        ListFixture f(session);
        SmartPtr<FrameCounter> c(new FrameCounter(session.player, f.clip, 1));
        f.list.addDisplayObject(c, 1, false, nullptr, nullptr, nullptr, 0, 0);
        // Before version 3, adding the child runs its first frame within the call itself; in
        // version 3 the add leaves it alone.
        EXPECT_EQ(c->firstFrames, as3 ? 0 : 1);
    }
}

TEST(VantleDisplayList, VersionThreeSendsAddedAndRemoved)
{
    ScriptSession session;
    session.player->setAS3(true);
    ListFixture f(session);
    ASValue listener = vantle_test::nativeValue(session.player, recordEvent);
    // The listeners sit on the container, not on the child, so they hear of the child only because
    // its events reach the parent.
    f.clip->addListener(String("added"), listener.toFunction(), false, 0, false);
    f.clip->addListener(String("removed"), listener.toFunction(), false, 0, false);
    s_seen.clear();
    LoggingCharacter* c = f.child("c", 1);
    SmartPtr<Character> held(c);
    f.list.removeCharacter(c);
    ASSERT_EQ(s_seen.size(), 2u);
    EXPECT_EQ(s_seen[0].type, "added");
    EXPECT_EQ(s_seen[0].at, f.clip.get());
    EXPECT_EQ(s_seen[1].type, "removed");
    EXPECT_EQ(f.log, (CallLog{"c killfocus", "c unload"}));
}

TEST(VantleDisplayList, DisplayWalkWithMasks)
{
    ScriptSession session;
    ListFixture f(session);
    CallLog& log = f.log;
    LoggingCharacter* hidden = f.child("hidden", 1);
    hidden->setVisible(false);
    // With m[3][0] at zero the child is left out of the drawing, just as the hidden one is.
    CxForm clear;
    clear.m[3][0] = 0;
    f.child("clear", 2)->setCxForm(clear);
    f.child("c", 3);
    SmartPtr<LoggingCharacter> clip(new LoggingCharacter(session.player, f.clip, &log, "m"));
    // The last argument makes "m" a mask for the depths above its own up to and including 10, so
    // it covers d at 6 and e at 10 but not f at 12.
    f.list.addDisplayObject(clip, 5, false, nullptr, nullptr, nullptr, 0, 10);
    f.child("d", 6);
    f.child("e", 10);
    f.child("f", 12);
    LoggingCharacter* g = f.child("g", 13);
    LoggingCharacter* gMask = f.child("gm", 14);
    // Here the mask belongs to one character: "gm" is never drawn as a picture of its own, only as
    // the mask just before g.
    g->setStandardMember(vantle::M_MASK, vantle_test::objectValue(gMask));
    log.clear();

    // Without a renderer every shown child just draws.
    f.clip->display();
    EXPECT_EQ(log, (CallLog{"draw c", "draw m", "draw d", "draw e", "draw f", "draw g"}));

    log.clear();
    int entry = 0;
    session.player->getDisplayStack().push_back(&entry);
    vantle_test::RecordingRenderHandler handler(log);
    handler.displayStackEntry = nullptr;
    // Clears the hidden child's dirty flag, so that finding it set after the display shows the
    // container's new matrix was passed down.
    hidden->getWorldMatrix();
    f.clip->setMatrix(Matrix());
    f.clip->display();
    // Each mask step flushes the queued draws first.
    EXPECT_EQ(log, (CallLog{"draw c", "flush", "beginMask", "draw m", "flush", "endMask", "draw d", "draw e", "flush",
                       "disableMask", "draw f", "flush", "beginMask", "draw gm", "flush", "endMask", "draw g", "flush",
                       "disableMask"}));
    EXPECT_EQ(handler.displayStackEntry, &entry);
    // The change flags reach every child, shown or not.
    EXPECT_TRUE(hidden->isWorldMatrixDirty());
    // The stack holds the address of a local variable, so it is emptied before that variable goes
    // away.
    session.player->getDisplayStack().resize(0);
}

TEST(VantleDisplayList, DumpListsTheNames)
{
    ScriptSession session;
    ListFixture f(session);
    f.child("a", 1);
    f.child("", 2);
    String indent(">");
    testing::internal::CaptureStdout();
    f.list.dump(indent);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ">  *** displaylist ***\n>  a\n>  <noname>\n");
    // The caller's indent must come back as it was passed in, whatever the dump adds while it
    // prints.
    EXPECT_EQ(indent, String(">"));
}

/*
 * Builds small SWF movies in memory, steps their sprites by hand and compares what the frames
 * placed, ran and reported. Most tests go through one fixture that takes a callback writing the
 * tags, loads the result, makes a top-level sprite without a root and executes frame 0's tags.
 * Executing tags changes the display list at once but only queues the actions, which run during
 * the next advance(). The test actions append to a text variable "log" on the sprite, so its
 * content shows which of them ran and in what order. Placements are read back as depths, and
 * errors as the lines the host captured.
 */
#include "support/ActionAssembler.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/RecordingSoundHandler.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Root.h"
#include "vantle/player/executeActionList.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"
#include "vantle/script/ExecuteTag.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/do_action.h"
#include "vantle/text/EditTextCharacterDef.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::ActionAssembler;
using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::CapturingHost;
using vantle_test::MovieSession;
using vantle_test::PushItem;
using Lines = std::vector<CapturingHost::Line>;
using Op = ActionAssembler::Code;

namespace {

// A DoAction that appends text to the timeline's variable "log".
void writeLogAction(BitWriter& out, const std::string& text, const ActionAssembler& more = ActionAssembler())
{
    // The name is pushed twice: GetVariable uses up the upper copy and the lower one waits for
    // SetVariable. With "0," in the variable and "1," as the text, the stack goes from log, "0,"
    // to log, "0,1," and the sum is stored. The extra actions come after that, so a goto passed in
    // them cannot keep the text from being logged.
    ActionAssembler actions;
    actions.push({PushItem::string("log")})
        .push({PushItem::string("log")})
        .op(Op::GetVariable)
        .push({PushItem::string(text)})
        .op(Op::Add2)
        .op(Op::SetVariable)
        .raw(more.bytes())
        .end();
    vantle_test::writeTag(out, 12, actions.bytes());
}

// A one-frame sprite definition of that id.
void writeClip(BitWriter& out, std::uint16_t id)
{
    // A sprite definition carries a timeline of its own, which needs its own ShowFrame and End
    // tags apart from those of the movie around it.
    BitWriter nested;
    vantle_test::writeShowFrame(nested);
    vantle_test::writeTag(nested, 0, {});
    vantle_test::writeDefineSprite(out, id, 1, nested.bytes());
}

void place(BitWriter& out, std::uint16_t id, std::uint16_t depth)
{
    // The record takes the depth before the id, the reverse of this helper's parameters. Both are
    // sixteen-bit numbers, so a swap would compile without complaint.
    vantle_test::writePlaceObject2(out, {26, false, depth, id});
}

// A metadata tag of that many bytes (none for 0): a movie larger by as much.
void writeMetadata(BitWriter& out, std::size_t bytes)
{
    if (bytes > 0)
        vantle_test::writeTag(out, 77, Bytes(bytes, ' '));
}

// A movie's top-level sprite, set up as the root would: frame 0 executed,
// "log" empty.
class Timeline
{
public:
    // The frame count goes into the header as given, so it has to agree with what the callback
    // writes. The End tag is added here and must not be written by the callback.
    Timeline(std::uint16_t frameCount, const std::function<void(BitWriter&)>& write)
    {
        BitWriter out;
        vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, frameCount);
        write(out);
        vantle_test::writeTag(out, 0, {});
        movie = session.load(vantle_test::movieFile(out.bytes(), false, 8));
        sprite = static_cast<SpriteInstance*>(session.player->createSpriteInstance(movie, nullptr, nullptr, -1));
        vantle::ASValue empty;
        empty.setString(String(""));
        // The actions read "log" before they add to it, so it has to exist as empty text before
        // the first step runs them.
        sprite->setMember(String("log"), empty);
        // Places frame 0's characters and queues its actions without running them, so each test
        // starts with a filled display list and an empty log.
        sprite->executeFrameTags(0, false);
    }
    ~Timeline()
    {
        // The children are released in the destructor's body, while the session and its player are
        // still there.
        if (sprite)
            sprite->clearDisplayList();
    }

    std::string log()
    {
        vantle::ASValue value;
        String buffer;
        if (!sprite->getMember(String("log"), &value))
            return "<none>";
        return value.convertToString(buffer).c_str();
    }
    std::vector<int> depths()
    {
        // Depths are listed in the order of the display list, so a comparison checks the sorting
        // as well as the contents.
        std::vector<int> out;
        for (std::int32_t i = 0; i < sprite->getDisplayList().size(); ++i)
            out.push_back(sprite->getDisplayList().getCharacter(i)->getDepth());
        return out;
    }

    // Declared first and so destroyed last: the sprite is released while the player still exists.
    // The movie pointer is only borrowed from the session.
    MovieSession session;
    vantle::MovieDefImpl* movie = nullptr;
    SmartPtr<SpriteInstance> sprite;
};

// Frame f logs "f,"; frame 0 places clip 1 at depth 1, frame 1 clip 2 at
// depth 2.
Timeline threeFrames()
{
    // Returning the temporary directly lets C++17 build it in the caller's variable. There is no
    // copy whose destructor would clear the same sprite's display list.
    return Timeline(3, [](BitWriter& out) {
        writeClip(out, 1);
        writeClip(out, 2);
        place(out, 1, 1);
        writeLogAction(out, "0,");
        vantle_test::writeShowFrame(out);
        place(out, 2, 2);
        writeLogAction(out, "1,");
        vantle_test::writeShowFrame(out);
        writeLogAction(out, "2,");
        vantle_test::writeShowFrame(out);
    });
}

TEST(SpriteTimelineTest, AdvanceRunsFramesAndWrapsToFrameZero)
{
    Timeline t = threeFrames();
    ASSERT_NE(t.sprite, nullptr);
    EXPECT_EQ(t.sprite->getCurrentFrame(), 0);
    // State 0 is playing and 1 is stopped, which is the state a goto leaves behind.
    EXPECT_EQ(t.sprite->getPlayState(), 0);
    EXPECT_EQ(t.log(), "");
    // The first step runs frame 0's actions without moving.
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.sprite->getCurrentFrame(), 0);
    EXPECT_EQ(t.log(), "0,");
    // Remembered so that the wrap can be checked to keep this very instance instead of placing a
    // new one at the same depth.
    vantle::Character* first = t.sprite->getDisplayList().getCharacterAtDepth(1);
    ASSERT_NE(first, nullptr);
    t.sprite->advance(0.0f);
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.log(), "0,1,2,");
    EXPECT_EQ(t.depths(), (std::vector<int>{1, 2}));
    // Wrapping keeps what frame 0 places and drops the rest.
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.sprite->getCurrentFrame(), 0);
    EXPECT_EQ(t.log(), "0,1,2,0,");
    EXPECT_EQ(t.depths(), (std::vector<int>{1}));
    // Depth 2 was filled by frame 1 and is gone after the wrap, while depth 1 still holds the
    // object seen at the start.
    EXPECT_EQ(t.sprite->getDisplayList().getCharacterAtDepth(1), first);

    // Invisible sprites stand still.
    t.sprite->setVisible(false);
    // A visible sprite would move on to frame 1 here and log "1,".
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.sprite->getCurrentFrame(), 0);
    EXPECT_EQ(t.log(), "0,1,2,0,");
    // The streamed message is evaluated only when the check fails, so the first line is not
    // touched while the list is empty.
    EXPECT_TRUE(t.session.lines().empty()) << t.session.lines()[0].text;
}

TEST(SpriteTimelineTest, OneFrameSpriteNeverRunsFrameZeroAgain)
{
    Timeline t(1, [](BitWriter& out) { writeLogAction(out, "0,"); });
    // With a single frame there is nothing to wrap to: the first step runs the queued actions, and
    // the other two must not queue them again.
    for (int i = 0; i < 3; ++i)
        t.sprite->advance(0.0f);
    EXPECT_EQ(t.log(), "0,");
}

TEST(SpriteTimelineTest, GotoMovesTheDisplayListAndDefersTheTargetsActions)
{
    Timeline t = threeFrames();
    t.sprite->advance(0.0f);
    // Forwards: frame 1's placement happens, its actions do not run.
    EXPECT_TRUE(t.sprite->gotoFrame(2));
    EXPECT_EQ(t.sprite->getPlayState(), 1);
    // Depth 2 can only come from frame 1, so the goto did pass through that frame even though its
    // "1," is missing from the log.
    EXPECT_EQ(t.depths(), (std::vector<int>{1, 2}));
    EXPECT_EQ(t.log(), "0,");
    // The sprite is stopped, yet the step still runs the actions that the goto queued. It then
    // stays on frame 2.
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.log(), "0,2,");
    EXPECT_EQ(t.sprite->getCurrentFrame(), 2);

    // Backwards: frame 1's placement is undone.
    EXPECT_TRUE(t.sprite->gotoFrame(0));
    EXPECT_EQ(t.depths(), (std::vector<int>{1}));
    // Two gotos before the next step: only the last target's actions run.
    EXPECT_TRUE(t.sprite->gotoFrame(1));
    EXPECT_TRUE(t.sprite->gotoFrame(2));
    t.sprite->advance(0.0f);
    // The goto to frame 0 also came after the last step, so three targets were named and only the
    // last one logs. Neither "0," nor "1," appears, and the second "2," shows that returning to a
    // frame runs its actions again.
    EXPECT_EQ(t.log(), "0,2,2,");

    // The current frame only stops; outside the frames nothing moves.
    t.sprite->setPlayState(0);
    EXPECT_TRUE(t.sprite->gotoFrame(2));
    // The goto reports success and stops the sprite, but queues nothing, as the frame is already
    // the current one.
    EXPECT_EQ(t.sprite->getPlayState(), 1);
    t.sprite->setPlayState(0);
    EXPECT_FALSE(t.sprite->gotoFrame(3));
    EXPECT_FALSE(t.sprite->gotoFrame(-1));
    // The sprite was set to play before the two refused gotos, so this shows that even a goto
    // outside frames 0 to 2 stops it.
    EXPECT_EQ(t.sprite->getPlayState(), 1);
    EXPECT_EQ(t.sprite->getCurrentFrame(), 2);
    EXPECT_FALSE(t.sprite->gotoLabeledFrame("nowhere"));
    // Script gotos take text: a number is 1-based.
    EXPECT_TRUE(t.sprite->gotoFrameByString(String("2")));
    // The text "2" counts from one and so means index 1, whereas gotoFrame() takes the index
    // itself.
    EXPECT_EQ(t.sprite->getCurrentFrame(), 1);
}

TEST(SpriteTimelineTest, EndlessGotoChainsStopAfterTwelvePassesPerStep)
{
    // Frame 1 goes to frame 2 and frame 2 back to frame 1.
    Timeline t(3, [](BitWriter& out) {
        vantle_test::writeShowFrame(out);
        // The frame numbers in these actions are indexes, so frame 1 sends the sprite to the third
        // frame and that one sends it back to the second.
        writeLogAction(out, "1,", ActionAssembler().gotoFrame(2));
        vantle_test::writeShowFrame(out);
        writeLogAction(out, "2,", ActionAssembler().gotoFrame(1));
        vantle_test::writeShowFrame(out);
    });
    t.sprite->advance(0.0f);
    // The first step only used up frame 0, which has no actions. This goto queues frame 1's
    // actions and so starts the chain for the next step.
    t.sprite->gotoFrame(1);
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.session.lines(), (Lines{{0, "stop recursive loop gotoAndPlay/gotoAndStop (more than 10)"}}));
    // Twelve entries, one for each pass: frames 1 and 2 take turns six times before the step gives
    // up with a single message.
    EXPECT_EQ(t.log(), "1,2,1,2,1,2,1,2,1,2,1,2,");
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.session.lines().size(), 2u);
    // The last pass ended with a goto to frame 1, which is still pending. The next step picks the
    // chain up there and logs the same twelve entries once more.
    EXPECT_EQ(t.log().size(), 2 * std::string("1,2,1,2,1,2,1,2,1,2,1,2,").size());
}

TEST(SpriteTimelineTest, CallFrameActionsByLabelIndexOrNumber)
{
    Timeline t(4, [](BitWriter& out) {
        for (int frame = 0; frame < 4; ++frame) {
            // The label is written before the frame's ShowFrame, so it belongs to the frame whose
            // action logs "1,".
            if (frame == 1)
                vantle_test::writeFrameLabel(out, "one");
            writeLogAction(out, std::to_string(frame) + ",");
            vantle_test::writeShowFrame(out);
        }
    });
    t.sprite->advance(0.0f);
    struct Case
    {
        vantle::ASValue value;
        std::string log;
    };
    auto text = [](const char* s) {
        vantle::ASValue v;
        v.setString(String(s));
        return v;
    };
    vantle::ASValue three;
    three.setNumber(3);
    // Text that is no label is a 0-based index; numbers are 1-based.
    const Case cases[] = {{text("3"), "0,3,"}, {three, "0,3,2,"}, {text("ONE"), "0,3,2,1,"}, {text("9"), "0,3,2,1,"}};
    // The expected log grows from row to row, since the calls share one sprite. Text "3" runs
    // index 3, the number 3 runs index 2, "ONE" finds the label without regard to case, and "9" is
    // neither a label nor a frame, so it adds nothing but the error.
    for (const Case& c : cases) {
        t.sprite->callFrameActions(c.value);
        EXPECT_EQ(t.log(), c.log);
    }
    EXPECT_EQ(t.session.lines(), (Lines{{1, "error: call_frame('9') -- unknown frame\n"}}));
    // The called frame's actions ran on the spot. They neither wait in the queue for a step nor
    // move the sprite.
    EXPECT_EQ(t.sprite->getQueuedActionCount(), 0);
    EXPECT_EQ(t.sprite->getCurrentFrame(), 0);
}

TEST(SpriteTimelineTest, PlacementFindsTagsMovesSameCharactersAndRefusesUnknownIds)
{
    Timeline t(2, [](BitWriter& out) {
        writeClip(out, 1);
        place(out, 1, 3);
        vantle_test::writeShowFrame(out);
        // Character 9 is never defined, so executing frame 1 has to report it and leave depth 4
        // empty.
        place(out, 9, 4);
        vantle_test::writeShowFrame(out);
    });
    vantle::ExecuteTag* tag = t.sprite->findPlaceTag(1, 3, -1);
    ASSERT_NE(tag, nullptr);
    // The value is depth 3 in the upper half and 0xFFFF, the low half of -1, below it. A tag that
    // adds a character is thus known by depth and -1 rather than by its character id, which is why
    // the search above passes -1 and the one below with id 1 finds nothing.
    EXPECT_EQ(tag->getDepthIdOfReplaceOrAddTag(), 0x3FFFF);
    // The tag is in frame 0, and the search looks at frames before the given one. Asked with frame
    // 0 it has none to look at.
    EXPECT_EQ(t.sprite->findPlaceTag(0, 3, -1), nullptr);
    EXPECT_EQ(t.sprite->findPlaceTag(1, 3, 1), nullptr);

    vantle::Character* placed = t.sprite->getDisplayList().getCharacterAtDepth(3);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->is(vantle::CLASS_SPRITE_INSTANCE));
    // The same id and name at the depth is a move: no new instance.
    EXPECT_EQ(t.sprite->addDisplayObject(1, nullptr, &placed->getName(), nullptr, 3, true, nullptr, nullptr, nullptr,
                                         0.0f, 0, 0),
              nullptr);
    EXPECT_EQ(t.sprite->getDisplayList().getCharacterAtDepth(3), placed);

    // The first step runs frame 0 without moving; the second enters frame 1 and meets the unknown
    // id.
    t.sprite->advance(0.0f);
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.sprite->getCurrentFrame(), 1);
    EXPECT_EQ(t.session.lines(), (Lines{{1, "sprite::addDisplayObject(): unknown cid = 9\n"}}));
    EXPECT_EQ(t.depths(), (std::vector<int>{3}));
}

TEST(SpriteTimelineTest, SelfPlacingSpriteStopsAtTheDisplayDepthCap)
{
    Timeline t(1, [](BitWriter& out) {
        // Sprite 1 places itself in its only frame; the metadata makes the
        // movie large enough for the placements of the whole chain.
        writeMetadata(out, 1024);
        // The definition refers to its own id, so each placed instance places another one as soon
        // as its first frame is executed.
        BitWriter nested;
        place(nested, 1, 1);
        vantle_test::writeShowFrame(nested);
        vantle_test::writeTag(nested, 0, {});
        vantle_test::writeDefineSprite(out, 1, 1, nested.bytes());
        place(out, 1, 1);
    });
    // The whole chain was built while the fixture executed frame 0, so the message is there
    // without a single step.
    ASSERT_EQ(t.session.lines().size(), 1u);
    EXPECT_EQ(t.session.lines()[0].text, "display tree deeper than 256; character 1 is not placed\n");
    int depth = 0;
    // Each sprite holds at most one child, so following entry 0 visits the whole chain. The walk
    // ends at the first empty display list.
    for (SpriteInstance* c = t.sprite.get(); c;) {
        ++depth;
        c = c->getDisplayList().size() ? static_cast<SpriteInstance*>(c->getDisplayList().getCharacter(0)) : nullptr;
    }
    // The top-level sprite counts as well: one plus 256 nested levels.
    EXPECT_EQ(depth, 257);
}

// Sprites that place themselves twice at each level (2^256 sprites without a
// budget) stop at the placement budget, which follows the size of the movie:
// a few bytes place a few thousand levels' worth, a large movie up to the cap.
TEST(SpriteTimelineTest, SpritesThatPlaceThemselvesTwiceStopAtABudgetOfTheMoviesSize)
{
    const std::string depthLine = "display tree deeper than 256; character 1 is not placed\n";
    const std::string budgetLine = "too many characters placed at once; character 1 and later ones are not placed\n";
    // Without padding the movie is so small that its budget runs out before the chain gets deep
    // enough for the depth message. With 4096 bytes more both caps are met, the depth first.
    const struct
    {
        std::size_t metadata;
        std::vector<std::string> lines; // each cap is reported once for the run
    } cases[] = {{0, {budgetLine}}, {4096, {depthLine, budgetLine}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metadata);
        Timeline t(1, [&](BitWriter& out) {
            writeMetadata(out, c.metadata);
            BitWriter nested;
            place(nested, 1, 1);
            place(nested, 1, 2);
            vantle_test::writeShowFrame(nested);
            vantle_test::writeTag(nested, 0, {});
            vantle_test::writeDefineSprite(out, 1, 1, nested.bytes());
            place(out, 1, 1);
        });
        std::vector<std::string> lines;
        for (const CapturingHost::Line& line : t.session.lines())
            lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines);
        const std::int32_t budget = vantle::limits::placementWork(t.movie->getLoadedBytes());
        // The padding must be enough to reach the upper limit of the budget, and the bare movie
        // must stay below it; otherwise the two rows would test the same thing.
        EXPECT_EQ(budget == vantle::limits::kPlacementWorkPerRun, c.metadata > 0);
        // Each placement spent its depth plus one of the budget.
        std::int32_t work = 0;
        // Walks the placed tree with a list of open sprites instead of recursion. A child of the
        // top-level sprite costs 1, its children 2 each, and so on down.
        std::vector<std::pair<SpriteInstance*, std::int32_t>> open{{t.sprite.get(), 0}};
        while (!open.empty()) {
            // The pair is copied out before it is removed, since the pushes below may move the
            // vector's storage.
            auto [sprite, depth] = open.back();
            open.pop_back();
            for (std::int32_t i = 0; i < sprite->getDisplayList().size(); ++i) {
                work += depth + 1;
                open.push_back({static_cast<SpriteInstance*>(sprite->getDisplayList().getCharacter(i)), depth + 1});
            }
        }
        // One placement costs at most the depth cap. If that much or more were left over, the
        // refused character would still have fitted, so the unspent rest must be smaller.
        EXPECT_GT(work, budget - vantle::limits::kDisplayDepth);
        EXPECT_LE(work, budget);
    }
}

// A movie loaded into a small one places within its own budget: the small
// movie's few bytes do not starve it.
TEST(SpriteTimelineTest, AMovieLoadedIntoASmallOnePlacesWithinItsOwnBudget)
{
    Timeline t(2, [](BitWriter& out) {
        vantle_test::writeShowFrame(out);
        vantle_test::writeShowFrame(out);
    });
    constexpr std::uint16_t kClips = 1500;
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 2);
    writeClip(out, 1);
    // The first frame is left empty so that the placements happen during a later step, not while
    // the movie is being attached.
    vantle_test::writeShowFrame(out);
    for (std::uint16_t depth = 1; depth <= kClips; ++depth)
        place(out, 1, depth);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    vantle::MovieDefImpl* other = t.session.load(vantle_test::movieFile(out.bytes(), false, 8), "other.swf");
    ASSERT_NE(other, nullptr);
    // Each clip costs two, more than the small movie's budget holds for all.
    ASSERT_LT(vantle::limits::placementWork(t.movie->getLoadedBytes()), 2 * kClips);
    ASSERT_EQ(vantle::limits::placementWork(other->getLoadedBytes()), vantle::limits::kPlacementWorkPerRun);

    SpriteInstance* slot = t.sprite->createEmptyMovieClip(String("slot"), 3);
    ASSERT_NE(slot, nullptr);
    vantle::Character* loaded = slot->attachDefinition(other);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->is(vantle::CLASS_SPRITE_INSTANCE));
    SpriteInstance* clips = static_cast<SpriteInstance*>(loaded);
    // Steps the outer timeline until the clips appear, at most four times. Stopping at once
    // matters, because the two-frame movie would wrap to its empty first frame and drop them
    // again.
    for (int i = 0; i < 4 && clips->getDisplayList().size() == 0; ++i)
        t.sprite->advance(0.0f);
    EXPECT_EQ(clips->getDisplayList().size(), kClips);
    EXPECT_EQ(t.session.lines(), Lines{});
}

TEST(SpriteTimelineTest, ScriptMadeClipsNamesDepthsAndKeyHandlers)
{
    Timeline t(1, [](BitWriter& out) {
        BitWriter nested;
        ActionAssembler ran;
        // The clip leaves a variable behind when its first frame runs, which is how the test can
        // tell that attachMovie() has already advanced it.
        ran.push({PushItem::string("ran"), PushItem::integer(1)}).op(Op::SetVariable).end();
        vantle_test::writeTag(nested, 12, ran.bytes());
        vantle_test::writeShowFrame(nested);
        vantle_test::writeTag(nested, 0, {});
        vantle_test::writeDefineSprite(out, 4, 1, nested.bytes());
        vantle_test::writeExportAssets(out, {{4, "Panel"}});
    });
    SpriteInstance* top = t.sprite.get();
    // With nothing placed the answer is 16384 and not 0. Later a clip at 20000 lifts it to 20001,
    // one above the highest depth in use.
    EXPECT_EQ(top->getNextHighestDepth(), 16384);
    EXPECT_EQ(top->attachMovie(String("Missing"), String("x"), 1), nullptr);

    // Attached clips have run their first frame when the call returns.
    SpriteInstance* panel = top->attachMovie(String("panel"), String("p"), 1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getId(), -1);
    EXPECT_TRUE(panel->hasAdvancedOnce());
    vantle::ASValue ran;
    EXPECT_TRUE(panel->getMember(String("ran"), &ran));

    // Empty clips are not advanced.
    SpriteInstance* empty = top->createEmptyMovieClip(String("Holder"), 20000);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getId(), 0);
    EXPECT_EQ(empty->getFrameCount(), 1);
    EXPECT_FALSE(empty->hasAdvancedOnce());
    EXPECT_EQ(top->getNextHighestDepth(), 20001);

    // Removal by name compares case exactly, so "holder" leaves the clip called "Holder" in place.
    top->removeDisplayObjectByName(String("holder"));
    EXPECT_EQ(t.depths(), (std::vector<int>{1, 20000}));
    top->removeDisplayObjectByName(String("Holder"));
    EXPECT_EQ(t.depths(), (std::vector<int>{1}));
    // Here -1 is the id of the attached clip, while on the next line it means that the depth is
    // empty. The id alone does not tell whether a depth is taken.
    EXPECT_EQ(top->getIdAtDepth(1), -1);
    EXPECT_EQ(top->getIdAtDepth(2), -1);
    SpriteInstance* other = top->createEmptyMovieClip(String("other"), 2);
    EXPECT_EQ(top->getIdAtDepth(2), 0);
    top->removeDisplayObjectAt(panel);
    EXPECT_EQ(t.depths(), (std::vector<int>{2}));
    EXPECT_EQ(top->getDisplayList().getCharacterAtDepth(2), other);

    EXPECT_FALSE(top->hasKeyPressHandler());
    vantle::ASValue notAFunction;
    notAFunction.setNumber(5);
    top->setMember(String("onKeyPress"), notAFunction);
    // The value is a number, not a function: setting a member of this name is enough to count as a
    // handler.
    EXPECT_TRUE(top->hasKeyPressHandler());
}

TEST(SpriteTimelineTest, ClipEventsBecomeHandlersThatRunAtConstructionAndLoad)
{
    auto setFlag = [](const char* name) {
        ActionAssembler actions;
        actions.push({PushItem::string(name), PushItem::integer(1)}).op(Op::SetVariable).end();
        return actions.bytes();
    };
    Timeline t(1, [&](BitWriter& out) {
        writeClip(out, 1);
        BitWriter clip;
        // onConstruct (bit 18) and onLoad (bit 0).
        vantle_test::writeClipActions(clip, 8, {{1u << 18, 0, setFlag("built")}, {1u, 0, setFlag("loaded")}});
        // The record keeps only a pointer to these bytes, so they need a variable that lives until
        // the tag is written.
        const Bytes clipActions = clip.bytes();
        vantle_test::PlaceRecord child{26, false, 1, 1, nullptr, "child"};
        child.clipActions = &clipActions;
        vantle_test::writePlaceObject2(out, child);
    });
    vantle::Character* child = t.sprite->getDisplayList().getCharacterAtDepth(1);
    ASSERT_NE(child, nullptr);
    vantle::ASValue value;
    EXPECT_TRUE(child->getMember(String("onLoad"), &value) && value.isFunction());
    // The construct event ran during placement, before any step. The load event waits for the
    // first one, so its variable must still be missing on the next line.
    EXPECT_TRUE(child->getMember(String("built"), &value));
    EXPECT_FALSE(child->getMember(String("loaded"), &value));
    t.sprite->advance(0.0f);
    EXPECT_TRUE(child->getMember(String("loaded"), &value));
    EXPECT_TRUE(t.session.lines().empty()) << t.session.lines()[0].text;
}

TEST(SpriteTimelineTest, PointerClipEventsTakeMouseInput)
{
    // Clip-event bit, its member name, and whether the clip then takes
    // mouse input.
    struct Case
    {
        int bit;
        const char* member;
        bool mouse;
    };
    const Case cases[] = {
        {10, "onPress", true}, {11, "onRelease", true}, {12, "onRelease_Outside", true},
        {13, "onRoll_Over", true}, {14, "onRoll_Out", true}, {15, "onDrag_Over", true},
        {16, "onDrag_Out", true}, {17, "onKeyPress", true}, {3, "onMouseMove", false}, {0, "onLoad", false},
    };
    // One count drives both the writing and the checking, so a new row in the table needs no other
    // change.
    const int count = int(sizeof cases / sizeof cases[0]);
    Timeline t(1, [&](BitWriter& out) {
        writeClip(out, 1);
        for (int i = 0; i < count; ++i) {
            BitWriter clip;
            // The events are written without any actions, and each still has to become a function
            // member of the clip.
            vantle_test::writeClipActions(clip, 8, {{1u << cases[i].bit}});
            const Bytes clipActions = clip.bytes();
            // Each event gets a clip of its own, row i at depth i + 1, so that one pointer event
            // cannot turn the mouse on for another row.
            vantle_test::PlaceRecord child{26, false, std::uint16_t(i + 1), 1};
            child.clipActions = &clipActions;
            vantle_test::writePlaceObject2(out, child);
        }
    });
    for (int i = 0; i < count; ++i) {
        vantle::Character* child = t.sprite->getDisplayList().getCharacterAtDepth(i + 1);
        ASSERT_NE(child, nullptr) << cases[i].member;
        vantle::ASValue handler;
        EXPECT_TRUE(child->getMember(String(cases[i].member), &handler) && handler.isFunction()) << cases[i].member;
        EXPECT_EQ(child->isMouseEnabled(), cases[i].mouse) << cases[i].member;
    }
    EXPECT_TRUE(t.session.lines().empty()) << t.session.lines()[0].text;
}

TEST(SpriteTimelineTest, DuplicatesAndReplacementsTakeTheSpritesPlace)
{
    Timeline t(1, [](BitWriter& out) {
        writeClip(out, 1);
        writeClip(out, 2);
        vantle_test::writePlaceObject2(out, {26, false, 1, 1, nullptr, "a"});
    });
    SpriteInstance* top = t.sprite.get();
    // A top-level sprite has no parent whose display list could take a copy or a replacement, so
    // both calls return null and report an error.
    EXPECT_EQ(top->cloneDisplayObject(String("copy"), 2), nullptr);
    EXPECT_EQ(top->replaceWith(t.movie->getCharacterDef(2)), nullptr);
    EXPECT_EQ(t.session.lines(), (Lines{{1, "can't clone _root\n"}, {1, "character can't replace _root\n"}}));

    vantle::Character* a = top->getDisplayList().getCharacterAtDepth(1);
    ASSERT_NE(a, nullptr);
    vantle::ASValue score;
    // A script member and a moved matrix are set first, so the clone can be shown to carry over
    // state that did not come from the definition.
    score.setNumber(7);
    a->setMember(String("score"), score);
    vantle::Matrix moved;
    moved.m[0][2] = 30.0f;
    a->setMatrix(moved);

    // The clone takes its name and depth from the call, and its position and members from the
    // original, which stays at depth 1.
    vantle::Character* copy = a->cloneDisplayObject(String("b"), 5);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getId(), 0);
    EXPECT_STREQ(copy->getName().c_str(), "b");
    EXPECT_EQ(top->getDisplayList().getCharacterAtDepth(5), copy);
    EXPECT_EQ(copy->getMatrix().m[0][2], 30.0f);
    vantle::ASValue copied;
    ASSERT_TRUE(copy->getMember(String("score"), &copied));
    EXPECT_EQ(copied.toInt(), 7);

    // Unlike a clone, the replacement takes over both the depth and the name, though it comes from
    // another definition. From here on the list holds it in place of the old clip.
    vantle::Character* replacement = a->replaceWith(t.movie->getCharacterDef(2));
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(top->getDisplayList().getCharacterAtDepth(1), replacement);
    EXPECT_EQ(replacement->getId(), 0);
    EXPECT_STREQ(replacement->getName().c_str(), "a");
}

// A frame script: appends "s," to its sprite's "log".
void logFrameScript(const vantle::FunctionCall& fn)
{
    // Reads the text, appends to a copy and writes it back, which is safe while the value and the
    // buffer are being reused. The sprite arrives as the call's "this", so one function serves
    // several sprites.
    vantle::ASValue log;
    String buffer;
    fn.thisPtr->getMember(String("log"), &log);
    std::string text = std::string(log.convertToString(buffer).c_str()) + "s,";
    log.setString(String(text.c_str()));
    fn.thisPtr->setMember(String("log"), log);
}

TEST(SpriteTimelineTest, EventHandlersByName)
{
    Timeline t(1, [](BitWriter& out) {
        writeClip(out, 1);
        BitWriter clip;
        ActionAssembler tick;
        // One push with both strings leaves the same stack as the two pushes in writeLogAction().
        // The handler belongs to the placed clip, so the variable is the child's own "log" and not
        // the one on the timeline.
        tick.push({PushItem::string("log"), PushItem::string("log")})
            .op(Op::GetVariable)
            .push({PushItem::string("e,")})
            .op(Op::Add2)
            .op(Op::SetVariable)
            .end();
        vantle_test::writeClipActions(clip, 8, {{1u << 1, 0, tick.bytes()}});
        const Bytes clipActions = clip.bytes();
        vantle_test::PlaceRecord child{26, false, 1, 1};
        child.clipActions = &clipActions;
        vantle_test::writePlaceObject2(out, child);
    });
    auto* child = static_cast<SpriteInstance*>(t.sprite->getDisplayList().getCharacterAtDepth(1));
    ASSERT_NE(child, nullptr);
    vantle::ASValue empty;
    empty.setString(String(""));
    child->setMember(String("log"), empty);
    // The clip event became the member "onEnterFrame", which registered it.
    EXPECT_TRUE(child->hasEnterFrameHandler());
    // The first step fires no enter-frame event.
    t.sprite->advance(0.0f);
    t.sprite->advance(0.0f);
    t.sprite->advance(0.0f);
    vantle::ASValue log;
    String buffer;
    ASSERT_TRUE(child->getMember(String("log"), &log));
    // Three steps give two entries, because the first one does not fire the event.
    EXPECT_STREQ(log.convertToString(buffer).c_str(), "e,e,");

    // Names are matched with exact case: "onRollover" turns the mouse on and "onRollOver" does
    // not. The mouse-move handler is known but does not make the sprite a mouse target.
    const std::pair<const char*, bool> names[] = {{"onRollout", true}, {"onRollover", true}, {"onRollOver", false},
                                                  {"onPress", true}, {"onMouseMove", false}};
    for (const auto& name : names) {
        // Each name gets new sprites, since one that has been switched on would hide the result of
        // the next name.
        SmartPtr<SpriteInstance> told(static_cast<SpriteInstance*>(
            t.session.player->createSpriteInstance(t.movie, nullptr, nullptr, -1)));
        told->registerEventHandler(String(name.first));
        EXPECT_EQ(told->isMouseEnabled(), name.second) << name.first;
        // A script setting the member has the same effect.
        SmartPtr<SpriteInstance> assigned(static_cast<SpriteInstance*>(
            t.session.player->createSpriteInstance(t.movie, nullptr, nullptr, -1)));
        vantle::ASValue handler;
        handler.setObject(new vantle::ASCppFunction(t.session.player.get(), logFrameScript));
        assigned->setMember(String(name.first), handler);
        EXPECT_EQ(assigned->isMouseEnabled(), name.second) << name.first;
    }
    // An enter-frame handler set by script fires from the next step on.
    vantle::ASValue handler;
    handler.setObject(new vantle::ASCppFunction(t.session.player.get(), logFrameScript));
    empty.setString(String(""));
    t.sprite->setMember(String("log"), empty);
    // The child has had such a handler since it was placed, but that does not count for its
    // parent.
    EXPECT_FALSE(t.sprite->hasEnterFrameHandler());
    t.sprite->setMember(String("onEnterFrame"), handler);
    EXPECT_TRUE(t.sprite->hasEnterFrameHandler());
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.log(), "s,");
}

TEST(SpriteTimelineTest, FrameScriptsRunAfterTheFramesActions)
{
    Timeline t = threeFrames();
    // Held here because the same function object is added for three frames and used in several
    // steps.
    SmartPtr<vantle::ASCppFunction> script(new vantle::ASCppFunction(t.session.player.get(), logFrameScript));
    // Added for the current frame: it runs at the end of this step.
    t.sprite->addFrameScript(0, script.get());
    t.sprite->addFrameScript(1, script.get());
    // The movie has three frames, so this one is never reached. Adding it must neither fail nor
    // show up in the log.
    t.sprite->addFrameScript(7, script.get());
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.log(), "0,s,");
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.log(), "0,s,1,s,");
    t.sprite->advance(0.0f);
    // Frame 2 has no script, so only its action logs.
    EXPECT_EQ(t.log(), "0,s,1,s,2,");
    // A goto carries the target's script to the next step, after its actions.
    t.sprite->gotoFrame(1);
    EXPECT_EQ(t.log(), "0,s,1,s,2,");
    t.sprite->advance(0.0f);
    // The script again follows the action of its frame, just as it does when the frame is reached
    // by playing.
    EXPECT_EQ(t.log(), "0,s,1,s,2,1,s,");
}

TEST(SpriteTimelineTest, InitActionsWaitForTheEntryScriptAndRunOnce)
{
    Timeline t(2, [](BitWriter& out) {
        ActionAssembler init;
        init.push({PushItem::string("init"), PushItem::integer(1)}).op(Op::SetVariable).end();
        BitWriter body;
        // The body of an init action tag starts with a sixteen-bit character id, and the actions
        // follow it.
        body.writeU16(1);
        body.writeBytes(init.bytes());
        vantle_test::writeTag(out, 59, body.bytes());
        writeLogAction(out, "0,");
        vantle_test::writeShowFrame(out);
        vantle_test::writeShowFrame(out);
    });
    vantle::ASValue value;
    // Executing frame 0's tags has not run the init actions. They need the entry script, which is
    // called next.
    EXPECT_FALSE(t.sprite->getMember(String("init"), &value));
    t.sprite->runEntryScript();
    EXPECT_TRUE(t.sprite->getMember(String("init"), &value));
    // Frame 0's own actions stay for the step.
    EXPECT_EQ(t.log(), "");
    // Had the entry script run or discarded the queued frame actions, the log would already be
    // filled before this step or stay empty after it.
    t.sprite->advance(0.0f);
    EXPECT_EQ(t.log(), "0,");
    EXPECT_EQ(t.sprite->getBytesTotal(), int(t.movie->getFileBytes()));
    // The file was loaded whole, so the loaded count has reached the total.
    EXPECT_EQ(t.sprite->getBytesLoaded(), t.sprite->getBytesTotal());

    // A definition without a timeline is never attached.
    SmartPtr<SpriteInstance> placed(
        static_cast<SpriteInstance*>(t.session.player->createSpriteInstance(t.movie, nullptr, t.sprite.get(), 3)));
    EXPECT_EQ(placed->attachDefinition(nullptr), nullptr);
}

TEST(SpriteTimelineTest, LoadedMoviesTakeTheClipsPlaceOrBecomeTheRoot)
{
    Timeline t = threeFrames();
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 2);
    vantle_test::writeShowFrame(out);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    vantle::MovieDefImpl* other = t.session.load(vantle_test::movieFile(out.bytes(), false, 8), "other.swf");
    ASSERT_NE(other, nullptr);

    SpriteInstance* slot = t.sprite->createEmptyMovieClip(String("slot"), 3);
    ASSERT_NE(slot, nullptr);
    // The parent's list now holds the returned sprite at depth 3 instead of the empty clip, so the
    // test goes on with the result and no longer uses the old pointer.
    vantle::Character* loaded = slot->attachDefinition(other);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(t.sprite->getDisplayList().getCharacterAtDepth(3), loaded);
    EXPECT_STREQ(loaded->getName().c_str(), "slot");
    // A sprite made from a whole movie has the id -1, while the empty clip it replaced had 0.
    EXPECT_EQ(loaded->getId(), -1);
    EXPECT_EQ(loaded->getMovieDefinition(), other);
    EXPECT_EQ(loaded->getFrameCount(), 2);

    // A top-level clip gives way to a new root, which the player runs.
    vantle::Character* movie = t.sprite->attachDefinition(other);
    ASSERT_NE(movie, nullptr);
    // Attaching to a sprite without a parent cannot fill a slot in a display list. The movie gets
    // a root of its own, which is found through the player and has the new sprite on top.
    SmartPtr<vantle::Root> root(t.session.player->getRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getRootMovie(), movie);
    EXPECT_EQ(movie->getMovieDefinition(), other);
    EXPECT_EQ(movie->getParent(), nullptr);
    // The reference the root was made with is the runner's.
    root->dropRef();
}

TEST(SpriteTimelineTest, TextFieldsTakeTheirDepthNameAndPosition)
{
    Timeline t = threeFrames();
    // After the name and depth come x, y, width and height. The negative y shows that a position
    // to the upper side of the parent is kept as it is.
    vantle::Character* field = t.sprite->createTextField(String("label"), 1, 12, -7, 100, 30);
    ASSERT_NE(field, nullptr);
    // It replaced the clip placed at depth 1.
    EXPECT_EQ(t.sprite->getDisplayList().getCharacterAtDepth(1), field);
    EXPECT_EQ(t.depths(), (std::vector<int>{1}));
    EXPECT_STREQ(field->getName().c_str(), "label");
    EXPECT_EQ(field->getId(), 0);
    EXPECT_EQ(field->getParent(), t.sprite.get());
    // Position goes only into the translation and the scale stays at 1. The size is found in the
    // definition's rectangle instead.
    const vantle::Matrix& matrix = field->getMatrix();
    EXPECT_EQ(matrix.m[0][0], 1.0f);
    EXPECT_EQ(matrix.m[1][1], 1.0f);
    EXPECT_EQ(matrix.m[0][2], 12.0f);
    EXPECT_EQ(matrix.m[1][2], -7.0f);
    auto* definition = static_cast<vantle::EditTextCharacterDef*>(field->getCharacterDef());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->m_rect.xMax, 100.0f);
    EXPECT_EQ(definition->m_rect.yMax, 30.0f);
}

TEST(SpriteTimelineTest, ManyQueuedActionBuffersAllRunInOrder)
{
    // More buffers than a step copies without the heap.
    Timeline t(1, [](BitWriter& out) {
        for (int i = 0; i < 40; ++i)
            writeLogAction(out, std::to_string(i) + ",");
        vantle_test::writeShowFrame(out);
    });
    // All forty were queued when the fixture executed frame 0, and a single step has to run every
    // one of them.
    EXPECT_EQ(t.sprite->getQueuedActionCount(), 40);
    t.sprite->advance(0.0f);
    std::string expected;
    for (int i = 0; i < 40; ++i)
        expected += std::to_string(i) + ",";
    EXPECT_EQ(t.log(), expected);
    EXPECT_EQ(t.sprite->getQueuedActionCount(), 0);
}

TEST(SpriteTimelineTest, StreamSoundPausesWithThePlayStateAndStartsOverAtItsFrame)
{
    Timeline t = threeFrames();
    vantle_test::RecordingSoundHandler sound;
    // Without a stream sound the handler hears nothing.
    t.sprite->setPlayState(1);
    t.sprite->setPlayState(0);
    // The handler is never passed to anything, so creating it is what makes it hear the sound
    // calls. At this point the movie has no stream, and changes of play state must not reach it.
    EXPECT_TRUE(sound.calls.empty());

    t.movie->setSoundStream(7, 2);
    t.movie->setSoundStreamStartFrame(1);
    // A play or stop that keeps the state never turns the sound against it.
    t.sprite->setPlayState(0);
    t.sprite->setPlayState(1);
    t.sprite->setPlayState(1);
    t.sprite->setPlayState(0);
    // Each call passes its state on, 1 for paused and 0 for running, even when the state is the
    // same as before. The second stop therefore repeats "pause 7 1" instead of switching the sound
    // back on.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"pause 7 0", "pause 7 1", "pause 7 1", "pause 7 0"}));
    sound.calls.clear();
    t.sprite->advance(0.0f);
    // This step runs frame 0, and the stream starts at frame 1.
    EXPECT_TRUE(sound.calls.empty());
    t.sprite->advance(0.0f);
    ASSERT_EQ(t.sprite->getCurrentFrame(), 1);
    // Entering the start frame stops the sound before playing it, so that a second pass over the
    // frame does not leave two copies running.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"stop 7", "play 7 0"}));
    sound.calls.clear();
    // Only playing the frame starts it over, not seeking through it.
    t.sprite->executeFrameTags(1, true);
    EXPECT_TRUE(sound.calls.empty());
    // Locals are destroyed in reverse order, so the handler goes before the timeline. The stream
    // is taken off the movie first, and the sprite's end has no sound to report.
    t.movie->setSoundStream(-1, 0);
}

// The native function is a plain pointer and cannot capture anything, so the count is global. The
// test sets it to zero before it relies on it.
int g_constructorCalls = 0;

void countConstructor(const vantle::FunctionCall& fn)
{
    // Only calls whose "this" is a sprite are counted, so a constructor run on some other object
    // would not pass for the placed clip's.
    if (fn.thisPtr && fn.thisPtr->is(vantle::CLASS_SPRITE_INSTANCE))
        ++g_constructorCalls;
}

TEST(SpriteTimelineTest, VersionThreeSpritesTakeTheirClassAndAnswerNoEvents)
{
    MovieSession session;
    vantle::Player* player = session.player.get();
    player->setAS3(true);
    vantle::ASValue constructor;
    constructor.setObject(new vantle::ASCppFunction(player, countConstructor));
    auto* hero = new vantle::ASClass(player, String("Hero"), nullptr, constructor, false);
    // The class goes into the unnamed package before the movie is loaded and its symbol is placed,
    // so that the name "Hero" can be found by then.
    player->getAS3Engine().findPackage(String(""), true)->addClass(hero);
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    vantle_test::writeFileAttributes(out, 0x08);
    writeClip(out, 1);
    vantle_test::writeSymbolClass(out, {{1, "Hero"}});
    place(out, 1, 1);
    vantle_test::writeTag(out, 0, {});
    vantle::MovieDefImpl* movie = session.load(vantle_test::movieFile(out.bytes(), false, 10));
    ASSERT_NE(movie, nullptr);
    SmartPtr<SpriteInstance> top(
        static_cast<SpriteInstance*>(player->createSpriteInstance(movie, nullptr, nullptr, -1)));
    EXPECT_STREQ(top->typeOf(), "movieclip");
    vantle::ASClass* movieClip =
        player->getAS3Engine().findClass(String("flash.display"), String("MovieClip"), false);
    EXPECT_EQ(top->getClass(), movieClip);

    g_constructorCalls = 0;
    // Placing the child gives it its class and runs the constructor right away, exactly once and
    // without a step.
    top->executeFrameTags(0, 0);
    vantle::Character* child = top->getDisplayList().getCharacterAtDepth(1);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getClass(), hero);
    EXPECT_EQ(g_constructorCalls, 1);

    vantle::EventId enterFrame;
    enterFrame.id = vantle::EventId::ENTER_FRAME;
    EXPECT_FALSE(top->onEvent(enterFrame));

    // Handlers are listeners here: a member named like one is none.
    vantle::ASValue number;
    number.setNumber(1);
    // In the older script model setting a handler member switches the mouse or the frame event on.
    // Here plain members do neither, and only the listeners added below do.
    top->setMember(String("mouseCount"), number);
    top->setMember(String("enterFrame"), number);
    EXPECT_FALSE(top->isMouseEnabled());
    EXPECT_FALSE(top->hasEnterFrameHandler());
    SmartPtr<vantle::ASCppFunction> listener(new vantle::ASCppFunction(player, countConstructor));
    top->addListener(String("mouseDown"), listener.get(), false, 0, false);
    EXPECT_TRUE(top->isMouseEnabled());
    top->addListener(String("enterFrame"), listener.get(), false, 0, false);
    EXPECT_TRUE(top->hasEnterFrameHandler());
    // This test does not use the fixture, so it has to clear the children itself while the player
    // still exists.
    top->clearDisplayList();
}

TEST(SpriteTimelineTest, ActionListsRunInOrderOnOneEnvironment)
{
    Timeline t(1, [](BitWriter& out) {
        writeLogAction(out, "a,");
        writeLogAction(out, "b,");
    });
    vantle::array<vantle::ActionBuffer*> buffers;
    // The cast holds because this movie's frame 0 has nothing but action tags; a placement among
    // them would make it invalid. The buffers belong to the tags, and the array only borrows them.
    for (vantle::ExecuteTag* tag : *t.movie->getPlaylist(0))
        buffers.push_back(const_cast<vantle::ActionBuffer*>(&static_cast<vantle::do_action*>(tag)->getBuffer()));
    // The fixture has queued the same two actions, but no step is taken, so the log shows what
    // this direct call ran and nothing else.
    vantle::executeActionList(buffers, t.sprite->getEnvironment());
    EXPECT_EQ(t.log(), "a,b,");
}

TEST(SpriteTimelineTest, MovieInstancesAreRootsOfATopLevelSprite)
{
    Timeline t(2, [](BitWriter& out) { vantle_test::writeShowFrame(out); });
    for (bool cached : {false, true}) {
        // The setting is global and outlasts the test, which is why it is put back to false after
        // the loop.
        vantle::s_use_cached_movie_instance = cached;
        SmartPtr<vantle::Root> root(t.movie->createInstance());
        ASSERT_NE(root, nullptr);
        // A new instance comes with a reference that belongs to the caller, and the smart pointer
        // has added its own, so the first is given up here. With the cached instance that
        // reference is not the caller's to drop.
        if (!cached)
            root->dropRef();
        vantle::Character* movie = root->getRootMovie();
        ASSERT_NE(movie, nullptr);
        EXPECT_TRUE(movie->is(vantle::CLASS_SPRITE_INSTANCE));
        EXPECT_EQ(movie->getId(), -1);
        // A sprite on top of a root is its own movie root, so the upward search ends at itself.
        EXPECT_EQ(movie->getMovieRoot(), movie);
        EXPECT_EQ(movie->getFrameCount(), 2);
        vantle::ASValue version;
        String buffer;
        ASSERT_TRUE(movie->getMember(String("$version"), &version));
        EXPECT_STREQ(version.convertToString(buffer).c_str(), "UNKNOWN");
        vantle::Root* again = t.movie->createInstance();
        // The second call gives the same root only while caching is on. Otherwise it makes another
        // one, whose reference has to be dropped below.
        EXPECT_EQ(again == root.get(), cached);
        if (!cached)
            again->dropRef();
    }
    vantle::s_use_cached_movie_instance = false;
}

} // namespace

/*
 * Checks how ActionBuffer cuts an action list out of a tag and how the code around it passes the
 * buffer on. Several tests use two tags in a row, so that a bad read of the first shows when the
 * second is opened. From there the buffer is followed into do_action tags, the two loaders, a
 * clip's queue and script functions, with checks that holders share one record. Recording classes
 * take the place of clip, definition and interpreter and keep what they were handed. The session
 * is made first, since it supplies the player and collects the errors.
 */
#include "support/ActionAssembler.h"
#include "support/BytesStream.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/RecordingCharacter.h"
#include "support/RecordingActionRunner.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/BlockAllocator.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASScriptFunction.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/call_method.h"
#include "vantle/script/do_action.h"
#include "vantle/display/Character.h"
#include "vantle/script/do_action_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle::ActionBuffer;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::BytesStream;

namespace {

// A DoAction tag (type 12) holding body, then a second tag, inside a movie
// body of the builder's.
Bytes twoTags(const Bytes& body)
{
    BitWriter out;
    vantle_test::writeTag(out, 12, body);
    // A known 07 00 right behind the first tag: reading past the end of the first would run into
    // it.
    BitWriter next;
    vantle_test::writeAction(next, 0x07);
    vantle_test::writeAction(next, 0x00);
    vantle_test::writeTag(out, 12, next.bytes());
    return out.bytes();
}

// Codes from 0x80 up carry a 16-bit little-endian length before their payload, so 0x96 with {1, 2,
// 3} becomes 96 03 00 01 02 03. Lower codes are a single byte.
Bytes actions(std::initializer_list<std::pair<std::uint8_t, Bytes>> records)
{
    BitWriter out;
    for (const auto& record : records)
        vantle_test::writeAction(out, record.first, record.second);
    return out.bytes();
}

std::vector<std::uint8_t> bytesOf(const ActionBuffer& buffer)
{
    return std::vector<std::uint8_t>(buffer.getBytes(), buffer.getBytes() + buffer.getLength());
}

TEST(ActionBufferTest, ReadsRecordsUpToTheEndActionWithinTheTag)
{
    struct Case
    {
        const char* name;
        Bytes body;
        // Records that fit are kept, a partial one is dropped whole, and a missing end action is
        // supplied. For example, 07 96 05 00 01 02 promises five payload bytes, has two, and
        // yields 07 00.
        std::vector<std::uint8_t> expected;
        // What read() returns: true when an end action was found inside the tag.
        bool whole;
    } cases[] = {
        {"records and end", actions({{0x07, {}}, {0x96, {1, 2, 3}}, {0x00, {}}, {0x06, {}}}),
            {0x07, 0x96, 3, 0, 1, 2, 3, 0x00}, true},
        {"end first", {0x00, 0x07}, {0x00}, true},
        {"no end action", actions({{0x07, {}}, {0x06, {}}}), {0x07, 0x06, 0x00}, false},
        {"payload cut", {0x07, 0x96, 5, 0, 1, 2}, {0x07, 0x00}, false},
        {"length cut", {0x07, 0x96, 5}, {0x07, 0x00}, false},
        {"empty tag", {}, {0x00}, false},
    };
    for (const Case& c : cases) {
        vantle_test::ScriptSession session;
        BytesStream in(twoTags(c.body));
        ASSERT_EQ(in.stream.openTag(), 12) << c.name;
        int start = in.stream.getPosition();
        ActionBuffer buffer;
        EXPECT_EQ(buffer.read(&in.stream), c.whole) << c.name;
        EXPECT_EQ(bytesOf(buffer), c.expected) << c.name;
        EXPECT_EQ(buffer.getSourcePosition(), start) << c.name;
        EXPECT_FALSE(in.stream.isOverrun()) << c.name;
        std::vector<std::string> expectedErrors;
        if (!c.whole)
            expectedErrors.push_back("error: actions at " + std::to_string(start) + " run past their tag end at "
                + std::to_string(start + int(c.body.size())) + "\n");
        EXPECT_EQ(session.errors(), expectedErrors) << c.name;
        // The next tag is read whole afterwards.
        in.stream.closeTag();
        // closeTag() has to skip whatever read() left behind: in "end first" the 07 after the end
        // action is still unread.
        ASSERT_EQ(in.stream.openTag(), 12) << c.name;
        ActionBuffer next;
        EXPECT_TRUE(next.read(&in.stream)) << c.name;
        EXPECT_EQ(bytesOf(next), (std::vector<std::uint8_t>{0x07, 0x00})) << c.name;
    }
}

TEST(ActionBufferTest, CompressedMoviesCountTheFileHeaderAndCopiesShareTheRecord)
{
    vantle_test::ScriptSession session;
    BytesStream in(twoTags(actions({{0x07, {}}, {0x00, {}}})), true);
    ASSERT_EQ(in.stream.openTag(), 12);
    int start = in.stream.getPosition();
    ActionBuffer fresh;
    EXPECT_EQ(fresh.getLength(), 0);
    EXPECT_EQ(fresh.getSourcePosition(), 0);
    EXPECT_EQ(fresh.getDeclDictProcessedAt(), -1);
    ActionBuffer buffer;
    buffer.read(&in.stream);
    // The eight header bytes of a movie file are not part of its compressed stream, so 8 is added
    // to the stream position to give an offset in the uncompressed file.
    EXPECT_EQ(buffer.getSourcePosition(), start + 8);

    ActionBuffer copy(buffer);
    EXPECT_TRUE(copy.sharesDataWith(buffer));
    EXPECT_EQ(copy.getBytes(), buffer.getBytes());
    EXPECT_EQ(copy.getSourcePosition(), start + 8);
    fresh = copy;
    // Self-assignment through a reference must not release the shared record.
    const ActionBuffer& same = fresh;
    fresh = same;
    EXPECT_TRUE(fresh.sharesDataWith(buffer));
    // buffer lets go of the record here; copy and fresh still hold it, so the bytes stay valid.
    buffer = ActionBuffer();
    EXPECT_EQ(bytesOf(fresh), (std::vector<std::uint8_t>{0x07, 0x00}));
}

using vantle_test::RecordingCharacter;

// Overrides just executeState(), so the other answers checked below are the defaults of
// ExecuteTag.
class StateTag : public vantle::ExecuteTag
{
public:
    void executeState(vantle::Character*) override { ++states; }
    int states = 0;
};

TEST(ActionBufferTest, FrameTagsLiveInBlockMemoryAndActionTagsQueueTheirBuffer)
{
    vantle_test::ScriptSession session;
    vantle::BlockAllocator& blocks = session.player->getBlockAllocator();
    std::size_t before = blocks.totalAllocated();
    StateTag* base = new (blocks) StateTag;
    EXPECT_GT(blocks.totalAllocated(), before);
    EXPECT_FALSE(base->isRemoveTag());
    EXPECT_FALSE(base->isActionTag());
    EXPECT_FALSE(base->isPlaceTag());
    EXPECT_EQ(base->getDepthIdOfReplaceOrAddTag(), -1);
    EXPECT_EQ(base->getDepth(), -1);
    EXPECT_EQ(base->getSourcePosition(), -1);
    // The default for running in reverse calls executeState(), hence the one state counted below.
    base->executeStateReverse(nullptr, 3);
    EXPECT_EQ(base->states, 1);
    delete base;

    BytesStream in(twoTags(actions({{0x07, {}}, {0x00, {}}})));
    in.stream.openTag();
    int start = in.stream.getPosition();
    vantle::do_action* tag = new (blocks) vantle::do_action;
    tag->read(&in.stream);
    EXPECT_TRUE(tag->isActionTag());
    EXPECT_EQ(tag->getSourcePosition(), start);
    SmartPtr<RecordingCharacter> clip(new RecordingCharacter(session.player));
    // For an action tag this leaves the queue empty; execute() is the call that queues the buffer.
    tag->executeState(clip);
    EXPECT_TRUE(clip->queued.empty());
    tag->execute(clip);
    ASSERT_EQ(clip->queued.size(), 1u);
    EXPECT_TRUE(clip->queued[0].sharesDataWith(tag->getBuffer()));
    tag->execute(nullptr);
    // The queued buffer has its own hold on the record, so it outlasts the tag.
    delete tag;
    EXPECT_EQ(bytesOf(clip->queued[0]), (std::vector<std::uint8_t>{0x07, 0x00}));
}

TEST(ActionBufferTest, LoadersHandTheirTagsToTheDefinition)
{
    vantle_test::ScriptSession session;
    Bytes actions = vantle_test::ActionAssembler().op(0x07).push({vantle_test::PushItem::integer(1)}).end().bytes();
    for (bool compressed : {false, true}) {
        BitWriter out;
        vantle_test::writeTag(out, 12, actions);
        vantle_test::writeTag(out, 59, vantle_test::doInitActionBody(0x1234, actions), true);
        BytesStream in(out.bytes(), compressed);
        SmartPtr<vantle_test::RecordingMovieDefinition> definition(
            new vantle_test::RecordingMovieDefinition(session.player));

        ASSERT_EQ(in.stream.openTag(), 12);
        int doActionAt = in.stream.getPosition();
        vantle::do_action_loader(&in.stream, 12, definition);
        in.stream.closeTag();
        ASSERT_EQ(in.stream.openTag(), 59);
        // The tag body opens with a 16-bit sprite id, so the actions begin two bytes further on.
        int initAt = in.stream.getPosition() + 2;
        vantle::do_init_action_loader(&in.stream, 59, definition);
        in.stream.closeTag();

        int bias = compressed ? 8 : 0;
        ASSERT_EQ(definition->tags.size(), 1u);
        EXPECT_TRUE(definition->tags[0]->isActionTag());
        EXPECT_EQ(definition->tags[0]->getSourcePosition(), doActionAt + bias);
        ASSERT_EQ(definition->initActions.size(), 1u);
        EXPECT_EQ(definition->initActions[0].spriteId, 0x1234);
        auto* init = static_cast<vantle::do_action*>(definition->initActions[0].tag);
        EXPECT_EQ(init->getSourcePosition(), initAt + bias);
        EXPECT_EQ(bytesOf(init->getBuffer()), actions);
        EXPECT_TRUE(session.errors().empty());
    }

    // Without its player, a definition gets nothing.
    SmartPtr<vantle_test::RecordingMovieDefinition> orphan(new vantle_test::RecordingMovieDefinition(nullptr));
    BitWriter out;
    vantle_test::writeTag(out, 12, actions);
    BytesStream in(out.bytes());
    in.stream.openTag();
    vantle::do_action_loader(&in.stream, 12, orphan);
    EXPECT_TRUE(orphan->tags.empty());
}

TEST(ActionBufferTest, ScriptFunctionsRunTheirPartOfTheBuffer)
{
    vantle_test::ScriptSession session;
    // Records the runs in place of interpreting the actions and hands its result, 42, back to the
    // caller. It has to be in place before the function is called.
    vantle_test::RecordingActionRunner runner;
    runner.result.setNumber(42);
    BytesStream in(twoTags(actions({{0x07, {}}, {0x06, {}}, {0x00, {}}})));
    in.stream.openTag();
    ActionBuffer buffer;
    buffer.read(&in.stream);

    SmartPtr<vantle::ASObject> scope(new vantle::ASObject(session.player));
    vantle::array<vantle::WithStackEntry> withStack;
    withStack.push_back(vantle::WithStackEntry{scope, 100});
    // Start 1 passes over the 07, and the length of 2 set next covers 06 00.
    SmartPtr<vantle::ASScriptFunction> function(new vantle::ASScriptFunction(session.player, buffer, 1, withStack));
    function->setLength(2);
    EXPECT_TRUE(function->is(vantle::CLASS_SCRIPT_FUNCTION));
    EXPECT_TRUE(function->is(vantle::CLASS_FUNCTION));
    ASValue callMember;
    EXPECT_TRUE(function->getMember(String("CALL"), &callMember));

    vantle::ASEnvironment env(session.player);
    ASValue method;
    method.setObject(function.get());
    // Nothing is pushed for the call, so it has 0 arguments and their index is simply the current
    // top.
    ASValue result = vantle::call_method(method, &env, ASValue(), 0, env.getTopIndex(), "f");
    EXPECT_EQ(result.toNumber(), 42);
    ASSERT_EQ(runner.runs.size(), 1u);
    // Comparing pointers and not contents shows that the function runs on the very record read
    // from the tag.
    EXPECT_EQ(runner.runs[0].bytes, buffer.getBytes());
    EXPECT_EQ(runner.runs[0].env, &env);
    EXPECT_EQ(runner.runs[0].start, 1);
    EXPECT_EQ(runner.runs[0].length, 2);
    EXPECT_EQ(runner.runs[0].withDepth, 1);
    EXPECT_FALSE(runner.runs[0].isFunction2);

    // A whole buffer runs from 0 over its length, with no result slot.
    buffer.execute(&env);
    ASSERT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(runner.runs[1].start, 0);
    EXPECT_EQ(runner.runs[1].length, 3);
    EXPECT_FALSE(runner.runs[1].hadResult);
    EXPECT_EQ(runner.runs[1].withDepth, 0);

    // The function keeps its scopes alive.
    session.player->startCollect();
    function->thisAlive();
    EXPECT_EQ(scope->getMark(), session.player->getGeneration());
    session.player->collectAll();
}

} // namespace

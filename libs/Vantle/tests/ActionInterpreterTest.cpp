/*
 * Assembles small action programs in memory, wraps them in a tag, reads them into an ActionBuffer
 * and executes them, then compares the stack, the members of the target, the recorded calls and
 * the logged lines with literal expectations. Programs pass from ActionAssembler through load()
 * into a buffer, and execute() works on the fixture's environment, whose target is a character
 * that records what it is told. Stack, registers and log live as long as the fixture, so tables of
 * cases reset them between rows. Run limits, the sound handler and the growth record are shared
 * beyond one fixture, so a test that sets one puts it back. Several tests run one buffer both
 * decoded and inside a with block, and expect the same outcome from both ways.
 */
#include "support/ActionAssembler.h"
#include "support/BytesStream.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/RecordingCharacter.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/random.h"
#include "vantle/core/unit_heap/heap.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/RunBudget.h"
#include "vantle/script/WithStackEntry.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/ASScriptFunction.h"
#include "vantle/script/call_method.h"
#include "vantle/player/Root.h"
#include "vantle/sound/SoundHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using vantle::ActionBuffer;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::ActionAssembler;
using vantle_test::Bytes;
using vantle_test::PushItem;
using vantle_test::RecordingCharacter;
using Op = vantle_test::ActionAssembler::Code;

namespace {

// The kind and full text of a value, as the tables below write them.
std::string describe(const ASValue& value)
{
    // convertToString() may put the text in this buffer, so the text is copied into the returned
    // std::string before the buffer goes out of scope.
    String buffer;
    // Undefined and null return a bare word without a kind in front, so they cannot be mixed up
    // with the strings "undefined" and "null", which read "string undefined" and "string null".
    if (value.isUndefined())
        return "undefined";
    // Null is an object value without an object behind it. The test has to come before typeOf(),
    // which would give a kind and then a text for it.
    if (value.isObject() && !value.toObject())
        return "null";
    // The kind comes first and one space follows it, even when the text is empty: an empty string
    // gives "string " with a trailing space, which is how the tables write it.
    const char* kind = value.isString() ? "string" : value.typeOf();
    return std::string(kind) + " " + value.convertToString(buffer).c_str();
}

// A program of a table, the stack it leaves and the errors it logs.
struct ProgramCase
{
    // Shown with a failed expectation, and used as a key by the branch test, which checks the
    // returned value just for the case named "return".
    const char* name;
    // Holds no End action. The loops over these cases append it to a copy of the program, since
    // the table is const.
    ActionAssembler code;
    // From the bottom of the stack to its top, in the form that describe() gives.
    std::vector<std::string> stack;
    // Exact texts in the order they were logged, line ends included.
    std::vector<std::string> errors;
};

// Stores the object as the holder's member.
void putObject(vantle::ASObject* holder, const char* name, vantle::ASObject* object)
{
    // One caller passes an object straight from new, so this value is the first thing to take hold
    // of it. The member set below then carries it on after the value goes out of scope.
    ASValue value;
    value.setObject(object);
    holder->setMember(String(name), value);
}

// Keeps the commands that scripts send to the host. Command and argument are joined with a bar, so
// "quit" with "now" becomes "quit|now" and one comparison covers both texts.
struct FSCommandRecorder : vantle::RenderFX::EventListener
{
    void onFSCommand(const char* command, const char* args) override
    {
        // Both texts are copied at once, so the record does not depend on how long the caller's
        // pointers stay valid.
        commands.push_back(std::string(command) + "|" + args);
    }
    std::vector<std::string> commands;
};

// Counts the requests to silence everything. A test installs it with setSoundHandler() and has to
// take it out again before the recorder goes out of scope, because the handler is set for the
// process and not for one player.
struct SoundRecorder : vantle::SoundHandler
{
    void stopAllSounds() override { ++stops; }
    int stops = 0;
};

// A player, a sprite that the environment targets, and buffers read from
// DoAction tags.
class ActionInterpreterTest : public ::testing::Test
{
protected:
    // With the clip as target, a plain variable name in a script reads and writes a member of the
    // clip, which is where the tests look for results.
    ActionInterpreterTest() { env.setTarget(clip.get()); }

    // The records, read from a DoAction tag as a movie holds them.
    ActionBuffer load(const ActionAssembler& code)
    {
        // Writes a whole tag of type 12, header included, so that the bytes take the same way into
        // the buffer as those of a movie.
        vantle_test::BitWriter out;
        vantle_test::writeTag(out, 12, code.bytes());
        vantle_test::BytesStream in(out.bytes());
        // The tag has to be open before the read, since its header tells how far the actions
        // reach.
        in.stream.openTag();
        ActionBuffer buffer;
        buffer.read(&in.stream);
        // The writer and the stream die here. The returned buffer has its own hold on the bytes,
        // and offset 0 of it is the first action, not the tag header.
        return buffer;
    }
    // Runs the records as a frame's actions.
    void run(const ActionAssembler& code)
    {
        // A local buffer, gone when this returns. Functions that the program defined outlive it:
        // some tests fetch one from the clip afterwards and call it.
        ActionBuffer buffer = load(code);
        buffer.execute(&env);
    }
    // Runs the whole buffer on the decoded records, or inside a with block
    // around all of it, where the byte reader runs each record.
    void executeWhole(const ActionBuffer& buffer, bool inWith)
    {
        // An empty with stack leaves the run to the decoded records; one entry is enough to switch
        // it to the byte reader.
        vantle::array<vantle::WithStackEntry> withStack;
        // The scope object has no members of its own, so names resolve as they do without the
        // block. Its end is the buffer's length, so the entry does not expire before the last
        // record and the byte reader stays in charge throughout.
        if (inWith)
            withStack.push_back(vantle::WithStackEntry{SmartPtr<vantle::ASObject>(new vantle::ASObject(session.player)),
                buffer.getLength()});
        // The last argument says whether register numbers mean the local file of a version-2
        // function. With false they mean the global registers, which the tests can set and read
        // through globalRegister().
        buffer.execute(&env, 0, buffer.getLength(), nullptr, withStack, false);
    }
    // Lists the stack from the bottom up, so the value pushed first comes first in the
    // expectations.
    std::vector<std::string> stack()
    {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < env.getStackSize(); ++i)
            out.push_back(describe(env.bottom(i)));
        return out;
    }
    // Collected from the host's lines since they were last cleared. A loop that wants the errors
    // of one case clears session.host.lines first. Trace output is kept among the same lines but
    // does not count as an error here.
    std::vector<std::string> errors() const { return session.errors(); }

    // Declared first because the clip and the environment are both built from its player, and
    // destroyed last for the same reason.
    vantle_test::ScriptSession session;
    // Stands in for a sprite: it notes the movie-control calls it receives in its calls list and
    // keeps members that scripts set.
    SmartPtr<RecordingCharacter> clip{new RecordingCharacter(session.player)};
    // The stack and the global registers in here survive from one run() to the next within a test,
    // which is why the tables set the stack size to 0 between rows.
    vantle::ASEnvironment env{session.player};
};

// The stack goes from "r", 3, 4 to "r", 7 by Add2, and SetVariable takes both the value and the
// name beneath it, so nothing is left over.
TEST_F(ActionInterpreterTest, AProgramSetsAVariableOfTheTarget)
{
    run(ActionAssembler()
            .push({PushItem::string("r")})
            .push({PushItem::integer(3)})
            .push({PushItem::integer(4)})
            .op(Op::Add2)
            .op(Op::SetVariable)
            .end());
    ASValue r;
    // Asserted rather than expected: if the member were not there, r would hold nothing worth
    // describing.
    ASSERT_TRUE(clip->getMember(String("r"), &r));
    EXPECT_EQ(describe(r), "number 7");
    EXPECT_EQ(env.getStackSize(), 0);
    EXPECT_TRUE(errors().empty());
}

// Pushes the operands of a row, runs one operator and expects one value and no log line. The value
// shows how the operator converts: 5 and "5" give the text 55 with Add2 but the number 10 with
// Add.
TEST_F(ActionInterpreterTest, OperatorsConvertTheirOperandsAsTheTablesSay)
{
    // The text rows count in two ways. StringLength counts characters, so the three bytes C3 A9 61
    // have length 2, while StringExtract counts bytes from 1: start 2 and count 2 on the same text
    // give A9 61. A start of 0 acts as 1, a count past the end is cut ("hello" from 4 for 9 gives
    // "lo"), and a start past the end or a negative count gives an empty text. CharToAscii reads
    // the first byte, 195 for C3.
    struct Case
    {
        // Pushed in this order, so the last one is on top and is the right operand: 8 then 3 with
        // Subtract gives 5.
        std::vector<PushItem> operands;
        // A plain byte instead of the enumeration's type, so that it can also go into the failure
        // label as a number.
        std::uint8_t code;
        // One value, since each operator of the table leaves exactly one.
        std::string expected;
    };
    using P = PushItem;
    // The number rows pin the limits. ToInteger rounds down (-1.5 gives -2) and values past the
    // 32-bit range stop at its edge (3e10 gives 2147483647). A shift count uses its low byte: 256
    // acts as 0, while 32 shifts everything out. BitURShift takes its operand as unsigned, so -1
    // becomes 0 and 4294967295 shifted by 28 leaves 15; its result is read as signed, which turns
    // 4294967295 into -1. AsciiToChar also takes the low byte: 321 - 256 = 65, "A". The
    // RandomNumber rows use bounds that leave 0 as the one possible result.
    const Case cases[] = {
        {{P::integer(5), P::string("5")}, Op::Add2, "string 55"},
        {{P::integer(5), P::string("5")}, Op::Add, "number 10"},
        {{P::integer(1), P::boolean(true)}, Op::Add2, "number 2"},
        {{P::integer(8), P::integer(3)}, Op::Subtract, "number 5"},
        {{P::integer(8), P::integer(3)}, Op::Multiply, "number 24"},
        {{P::integer(3), P::integer(2)}, Op::Divide, "number 1.5"},
        {{P::integer(7), P::integer(0)}, Op::Modulo, "undefined"},
        {{P::integer(-7), P::integer(3)}, Op::Modulo, "number -1"},
        {{P::integer(1), P::integer(2)}, Op::Less, "boolean true"},
        {{P::string("x"), P::integer(2)}, Op::Less, "boolean false"},
        {{P::string("b"), P::integer(1)}, Op::Less2, "boolean false"},
        {{P::string("b"), P::integer(1)}, Op::Greater, "boolean true"},
        {{P::string("a"), P::string("b")}, Op::Less2, "boolean true"},
        {{P::integer(10), P::string("9")}, Op::Less2, "boolean false"},
        {{P::integer(3), P::integer(2)}, Op::Greater, "boolean true"},
        {{P::string("a"), P::string("a")}, Op::StringEquals, "boolean true"},
        {{P::string("a"), P::string("A")}, Op::StringEquals, "boolean false"},
        {{P::string("a"), P::string("b")}, Op::StringLess, "boolean true"},
        {{P::string("b"), P::string("a")}, Op::StringGreater, "boolean true"},
        {{P::string("ab"), P::string("cd")}, Op::StringAdd, "string abcd"},
        {{P::integer(1), P::integer(2)}, Op::StringAdd, "string "},
        {{P::integer(1), P::string("1")}, Op::Equals2, "boolean true"},
        {{P::integer(1), P::string("1")}, Op::StrictEquals, "boolean true"},
        {{P::boolean(false), P::boolean(true)}, Op::And, "boolean false"},
        {{P::boolean(true), P::integer(2)}, Op::And, "boolean true"},
        {{P::boolean(false), P::integer(0)}, Op::Or, "boolean false"},
        {{P::integer(0)}, Op::Not, "boolean true"},
        {{P::integer(4)}, Op::Increment, "number 5"},
        {{P::integer(4)}, Op::Decrement, "number 3"},
        {{P::string("\xC3\xA9" "a")}, Op::StringLength, "number 2"},
        {{P::string("hello"), P::integer(2), P::integer(3)}, Op::StringExtract, "string ell"},
        {{P::string("hello"), P::integer(0), P::integer(2)}, Op::StringExtract, "string he"},
        {{P::string("hello"), P::integer(4), P::integer(9)}, Op::StringExtract, "string lo"},
        {{P::string("hello"), P::integer(9), P::integer(2)}, Op::StringExtract, "string "},
        {{P::string("hello"), P::integer(2), P::integer(-1)}, Op::StringExtract, "string "},
        {{P::string("\xC3\xA9" "a"), P::integer(2), P::integer(2)}, Op::StringExtract, "string \xA9" "a"},
        {{P::string("\xC3\xA9")}, Op::CharToAscii, "number 195"},
        {{P::string("")}, Op::CharToAscii, "number 0"},
        {{P::integer(65)}, Op::AsciiToChar, "string A"},
        {{P::integer(321)}, Op::AsciiToChar, "string A"},
        {{P::integer(0)}, Op::AsciiToChar, "string "},
        {{P::number(-1.5)}, Op::ToInteger, "number -2"},
        {{P::number(3e10)}, Op::ToInteger, "number 2147483647"},
        {{P::string("12")}, Op::ToNumber, "number 12"},
        {{P::integer(12)}, Op::ToString, "string 12"},
        {{P::integer(6), P::integer(3)}, Op::BitAnd, "number 2"},
        {{P::integer(6), P::integer(3)}, Op::BitOr, "number 7"},
        {{P::integer(6), P::integer(3)}, Op::BitXor, "number 5"},
        {{P::integer(1), P::integer(32)}, Op::BitLShift, "number 0"},
        {{P::integer(1), P::integer(256)}, Op::BitLShift, "number 1"},
        {{P::number(1e12), P::integer(0)}, Op::BitLShift, "number 2147483647"},
        {{P::integer(-8), P::integer(40)}, Op::BitRShift, "number -1"},
        {{P::integer(-8), P::integer(1)}, Op::BitRShift, "number -4"},
        {{P::integer(-1), P::integer(0)}, Op::BitURShift, "number 0"},
        {{P::number(4294967295.0), P::integer(0)}, Op::BitURShift, "number -1"},
        {{P::number(4294967295.0), P::integer(28)}, Op::BitURShift, "number 15"},
        {{P::integer(0)}, Op::RandomNumber, "number 0"},
        {{P::integer(-5)}, Op::RandomNumber, "number 0"},
        {{P::integer(1)}, Op::RandomNumber, "number 0"},
    };
    for (const Case& c : cases) {
        // The result of the row before is still on the stack and would show up as an extra entry
        // in stack().
        env.setStackSize(0);
        run(ActionAssembler().push(c.operands).op(c.code).end());
        // Operator code and expected text identify the row, as the table gives it no name.
        std::string label = std::to_string(c.code) + " -> " + c.expected;
        // Comparing the whole stack with a one-entry list also proves that the operator took its
        // operands off.
        EXPECT_EQ(stack(), std::vector<std::string>{c.expected}) << label;
        EXPECT_TRUE(errors().empty()) << label;
    }
}

// Runs operators on a stack that is too short. They must neither read below the bottom nor leave
// the stack at a negative size; an operand that is not there counts as undefined, and the number
// of results stays what it is with a full stack.
TEST_F(ActionInterpreterTest, MissingOperandsAreUndefinedAndStackActionsKeepTheirShape)
{
    struct Case
    {
        // No End action in these programs, so the run reaches the end of the buffer instead.
        ActionAssembler code;
        std::vector<std::string> expected;
    };
    // Add on an empty stack adds undefined to undefined and leaves one NaN. StackSwap with a
    // single 1 treats the stack as undefined, 1 and leaves 1, undefined, so it makes the stack one
    // entry deeper. StartDrag finds none of its operands and still leaves the stack at size 0.
    const Case cases[] = {
        {ActionAssembler().op(Op::Pop), {}},
        {ActionAssembler().op(Op::Add), {"number NaN"}},
        {ActionAssembler().push({PushItem::string("s")}).op(Op::StringExtract), {"string "}},
        {ActionAssembler().op(Op::StartDrag), {}},
        {ActionAssembler().push({PushItem::integer(1)}).op(Op::PushDuplicate), {"number 1", "number 1"}},
        {ActionAssembler().push({PushItem::integer(1), PushItem::integer(2)}).op(Op::StackSwap),
            {"number 2", "number 1"}},
        {ActionAssembler().push({PushItem::integer(1)}).op(Op::StackSwap), {"number 1", "undefined"}},
    };
    for (const Case& c : cases) {
        env.setStackSize(0);
        run(c.code);
        EXPECT_EQ(stack(), c.expected);
    }
}

// One push record may mix item types, and the reader has to step over each by its own length; a
// wrong step would garble the items behind it.
TEST_F(ActionInterpreterTest, PushItemsOfEveryType)
{
    // The register item below pushes the value that the register holds at that moment, so it must
    // be filled before the run.
    env.globalRegister(2).setNumber(42);
    // Types 12 and 255 have no meaning to the reader and carry no payload here. They are skipped
    // one byte each without a log line, and the 9 behind them proves that the reading position is
    // still right.
    run(ActionAssembler()
            .push({PushItem::floating(1.5f), PushItem::number(2.25), PushItem::integer(-3), PushItem::boolean(true),
                PushItem::boolean(false), PushItem::null(), PushItem::undefined(), PushItem::registerNumber(2),
                PushItem::raw(12), PushItem::raw(0xFF), PushItem::integer(9)})
            .end());
    // Eleven items give nine values, because the two unknown types push nothing.
    EXPECT_EQ(stack(),
        (std::vector<std::string>{"number 1.5", "number 2.25", "number -3", "boolean true", "boolean false", "null",
            "undefined", "number 42", "number 9"}));
    EXPECT_TRUE(errors().empty());

    // Out of range: a global register past 3 and dictionary indices past
    // its end.
    env.setStackSize(0);
    // No constant pool has run in this buffer, so its dictionary is empty and even index 0 is out
    // of range.
    run(ActionAssembler()
            .push({PushItem::registerNumber(4), PushItem::dictionary8(0), PushItem::dictionary16(300)})
            .end());
    // A refused item still pushes something, so operators behind it find the stack depth they
    // expect: undefined for a register, the number 0 for a dictionary index.
    EXPECT_EQ(stack(), (std::vector<std::string>{"undefined", "number 0", "number 0"}));
    EXPECT_EQ(errors(),
        (std::vector<std::string>{"push register[4] -- register out of bounds!\n",
            "error: dict_lookup(0) is out of bounds!\n", "error: dict_lookup(300) is out of bounds!\n"}));
}

// Covers the same two actions on both register files: first the four global registers 0 to 3, then
// a local file of three, chosen by the last argument of execute().
TEST_F(ActionInterpreterTest, RegistersOfFunctionsAndOfTheGlobalFile)
{
    // StoreRegister copies without popping; past global register 3 it logs
    // without a line end and stores nothing.
    run(ActionAssembler().push({PushItem::integer(5)}).storeRegister(3).storeRegister(4).end());
    // The store to register 4 failed without touching register 3 or the stack, where the 5 still
    // lies.
    EXPECT_EQ(describe(env.globalRegister(3)), "number 5");
    EXPECT_EQ(stack(), std::vector<std::string>{"number 5"});
    EXPECT_EQ(errors(), std::vector<std::string>{"store_register[4] -- register out of bounds!"});

    // A version-2 function's register r is element size - 1 - r of the
    // local file; registers past the file are refused with the same texts.
    session.host.lines.clear();
    // The 5 from the first part is still on the stack and would come first in the list below.
    env.setStackSize(0);
    // Sizes the local file by hand, a job that a call of a version-2 function does for its body
    // otherwise.
    env.localRegisters().resize(3);
    // Register 0 is written and read back; 3 is the first number past a file of three, and 9 lies
    // well past it. Both are tried so that the store and the push are each refused once.
    ActionBuffer body = load(ActionAssembler()
                                 .push({PushItem::integer(7)})
                                 .storeRegister(0)
                                 .storeRegister(3)
                                 .push({PushItem::registerNumber(0), PushItem::registerNumber(9)})
                                 .end());
    vantle::array<vantle::WithStackEntry> none;
    // The true at the end makes registers 0, 3 and 9 mean the local file. With false, register 3
    // would be a valid global one.
    body.execute(&env, 0, body.getLength(), nullptr, none, true);
    // Register 0 of a file of three is element 3 - 1 - 0 = 2, the last one: register numbers count
    // down from the end of the file.
    EXPECT_EQ(describe(env.localRegisters()[2]), "number 7");
    // The first 7 is the pushed value, which the stores left in place; the second comes from
    // register 0, and the undefined from register 9.
    EXPECT_EQ(stack(), (std::vector<std::string>{"number 7", "number 7", "undefined"}));
    // The store's line has no line end while the push's line has one, and the comparison is exact.
    EXPECT_EQ(errors(),
        (std::vector<std::string>{
            "store_register[3] -- register out of bounds!", "push register[9] -- register out of bounds!\n"}));
}

// Looks at the buffer's bytes after a run. The first push of a literal string puts the text in the
// player's store of permanent strings, names it in the dictionary, and overwrites the item with a
// type-10 item of the same length that holds the index.
TEST_F(ActionInterpreterTest, StringPushesAreInternedOnceAndRewrittenInPlace)
{
    // The pool takes dictionary index 0, so the strings that the push adds begin at 1.
    ActionBuffer buffer = load(ActionAssembler()
                                   .constantPool({"pooled"})
                                   .push({PushItem::string("abc"), PushItem::string(""), PushItem::string("ABC"),
                                       PushItem::string("x")})
                                   .end());
    // Start of the push record: the pool record has a 3-byte header, a 2-byte count and the 7
    // bytes of "pooled" with its zero, 12 in all. The pointer is taken before the run and used
    // after it, which works because the rewrite changes bytes in place and moves none.
    const std::uint8_t* push = buffer.getBytes() + 3 + 9;
    buffer.execute(&env);
    EXPECT_EQ(stack(), (std::vector<std::string>{"string abc", "string ", "string ABC", "string x"}));
    // Kept as an address, not as text: the later comparisons ask whether it is the very same
    // string object, which equal text would not prove.
    const String* first = &env.bottom(0).toString();
    EXPECT_TRUE(first->isPermanent());
    EXPECT_TRUE(env.bottom(1).toString().isPermanent());
    // Each non-empty string took the next dictionary index; the empty one
    // stays a string item; case matters.
    ASSERT_EQ(buffer.getDictionary().size(), 4);
    // The dictionary points to the permanent string itself, and the pushed value refers to that
    // string too, so running the push again needs no new text.
    EXPECT_EQ(buffer.getDictionary()[1], first);
    // "abc" took five bytes, type 0, three letters and a zero, and becomes type 10, index 1 in two
    // bytes, then the old tail 'c', 0. The empty string keeps its two bytes 0, 0. "ABC" gets index
    // 2 in the same way. "x" took three bytes, which type and index fill completely. Since no
    // length changes, offsets and jumps in the program stay right.
    const std::vector<std::uint8_t> rewritten = {10, 1, 0, 'c', 0, 0, 0, 10, 2, 0, 'C', 0, 10, 3, 0};
    // The comparison begins after the 3-byte record header and covers the payload of 5 + 2 + 5 + 3
    // = 15 bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(push + 3, push + 3 + rewritten.size()), rewritten);

    // Another sprite's copy pushes the same permanent strings, without
    // growing the dictionary.
    ActionBuffer copy(buffer);
    // A second environment with an empty stack and no target; pushes need none.
    vantle::ASEnvironment other(session.player);
    copy.execute(&other);
    // The copy runs the rewritten bytes, and its string is the same object as the first one's.
    EXPECT_EQ(&other.bottom(0).toString(), first);
    EXPECT_EQ(describe(other.bottom(3)), "string x");
    EXPECT_EQ(buffer.getDictionary().size(), 4);
    EXPECT_TRUE(errors().empty());
}

// A pool fills the dictionary the first time a buffer meets it. The buffer remembers the offset of
// that pool: the same record met again is passed over silently, and a pool at another offset is
// refused with a log line.
TEST_F(ActionInterpreterTest, ConstantPoolsFillTheDictionaryOncePerCopy)
{
    // The first pool takes 3 + 2 + 2 + 3 = 10 bytes and the push 3 + 2 + 3 = 8, so the second pool
    // runs from 18 to 28, the two numbers in its log line.
    ActionBuffer buffer = load(ActionAssembler()
                                   .constantPool({"a", "bb"})
                                   .push({PushItem::dictionary8(1), PushItem::dictionary16(0)})
                                   .constantPool({"a", "bb"})
                                   .push({PushItem::dictionary8(0)})
                                   .end());
    buffer.execute(&env);
    // In the second run the pool at 0 is the known one and logs nothing, while the one at 18 is
    // refused again: two lines in all, one for each run.
    buffer.execute(&env);
    // Index 1 is "bb" and index 0 is "a" in both runs. The refused pool leaves the dictionary
    // usable for the push after it.
    EXPECT_EQ(stack(),
        (std::vector<std::string>{"string bb", "string a", "string a", "string bb", "string a", "string a"}));
    EXPECT_EQ(errors(),
        (std::vector<std::string>{"error: process_decl_dict(18, 28): decl_dict was already processed at 0\n",
            "error: process_decl_dict(18, 28): decl_dict was already processed at 0\n"}));
    // The offset of the accepted pool, unchanged by the refused one.
    EXPECT_EQ(buffer.getDeclDictProcessedAt(), 0);

    // A frame entered again runs a fresh copy of the tag's buffer: its pool
    // leaves the dictionary that it filled before, with the strings pushed
    // since, as it is.
    session.host.lines.clear();
    env.setStackSize(0);
    // After the first entry the dictionary holds "a" from the pool at index 0 and "abc" from the
    // push at index 1.
    ActionBuffer tag = load(ActionAssembler().constantPool({"a"}).push({PushItem::string("abc")}).end());
    for (int entry = 0; entry < 2; ++entry) {
        // A new copy has not processed its pool yet, but it works on the dictionary and the
        // rewritten bytes that the first copy left behind.
        ActionBuffer queued(tag);
        queued.execute(&env);
    }
    EXPECT_EQ(stack(), (std::vector<std::string>{"string abc", "string abc"}));
    // Had the second copy filled the dictionary again from its pool, "abc" would be gone from
    // index 1 and the rewritten push would name an entry that is not there.
    EXPECT_EQ(tag.getDictionary().size(), 2);
    EXPECT_TRUE(errors().empty());

    struct Case
    {
        const char* name;
        ActionAssembler code;
        // Texts in the dictionary after the run, which starts with the single entry "keep".
        std::vector<std::string> dictionary;
        std::vector<std::string> errors;
    };
    // A count of 0 still clears what was there. In the second row the count says 3, but after "a"
    // the record ends inside "bc" without a zero, so the two entries that cannot be read are
    // filled with a marker and the dictionary has its announced size. In the third the count
    // itself has one byte of two, and the old entry stays.
    const Case cases[] = {
        {"count 0 empties", ActionAssembler().constantPool({}), {}, {}},
        {"string past the record", ActionAssembler().op(Op::ConstantPool, {3, 0, 'a', 0, 'b', 'c'}),
            {"a", "<invalid>", "<invalid>"}, {"error: action buffer dict length exceeded\n"}},
        {"count cut", ActionAssembler().op(Op::ConstantPool, {1}), {"keep"},
            {"error: action buffer dict length exceeded\n"}},
    };
    for (const Case& c : cases) {
        session.host.lines.clear();
        ActionBuffer pool = load(ActionAssembler(c.code).end());
        // A known entry from before tells apart a pool that replaced the dictionary from one that
        // left it alone.
        pool.getDictionary().push_back(session.player->getPermanentString(String("keep")));
        pool.execute(&env);
        std::vector<std::string> texts;
        // The entries are pointers to strings, so they are compared by their texts.
        for (const String* entry : pool.getDictionary())
            texts.push_back(entry->c_str());
        EXPECT_EQ(texts, c.dictionary) << c.name;
        EXPECT_EQ(errors(), c.errors) << c.name;
    }
}

// A type-10 item stands on its index and on the tail of the old string that is still in the bytes.
// Before the entry is pushed, that tail is compared with the entry's text, so that an index that
// now means another string is noticed.
TEST_F(ActionInterpreterTest, RewrittenPushesNameOnlyEntriesThatMatchThem)
{
    // A pool met after the rewrite, through another copy, cuts the
    // dictionary back: the rewritten push no longer names its entry.
    ActionAssembler code;
    // The jump skips the pool in a normal run, so the first run rewrites the push with "hello" at
    // index 0 and leaves the pool unprocessed.
    code.push({PushItem::string("hello")}).jump("end");
    // The push takes 10 bytes and the jump 5, so the pool starts at 15; it is 11 bytes long and
    // ends at 26. Both offsets are needed to run that record alone.
    std::int32_t poolAt = code.position();
    code.constantPool({"other"});
    std::int32_t poolEnd = code.position();
    ActionBuffer buffer = load(code.label("end").end());
    buffer.execute(&env);
    ActionBuffer poolCopy(buffer);
    // Runs just the pool record, through a copy. The dictionary that both buffers use now holds
    // "other" at index 0.
    poolCopy.execute(&env, poolAt, poolEnd - poolAt, nullptr, {}, false);
    env.setStackSize(0);
    buffer.execute(&env);
    // The bytes after the index still read "llo", while the entry "other" has "her" in that place,
    // so the item is refused and undefined goes on the stack.
    EXPECT_EQ(stack(), std::vector<std::string>{"undefined"});
    EXPECT_EQ(errors(), std::vector<std::string>{"error: invalid action 0x96 at 0\n"});

    // Hand-made type-10 items: an entry with another text, an index past
    // the dictionary, an item longer than its payload.
    struct Case
    {
        // The bytes after the type: two of index, then the tail of the text from its third letter
        // on, with its zero.
        std::vector<std::uint8_t> item;
        std::vector<std::string> expected;
    };
    // Only the first row agrees with "hello" in every byte. The third has the right letters but
    // 'o' where the zero belongs, and the last one ends before the whole tail is there to compare.
    const Case cases[] = {
        {{0, 0, 'l', 'l', 'o', 0}, {"string hello"}},
        {{0, 0, 'x', 'l', 'o', 0}, {"undefined"}},
        {{0, 0, 'l', 'l', 'o', 'o'}, {"undefined"}},
        {{5, 0, 'l', 'l', 'o', 0}, {"undefined"}},
        {{0, 0, 'l'}, {"undefined"}},
    };
    for (const Case& c : cases) {
        session.host.lines.clear();
        env.setStackSize(0);
        Bytes payload = {10};
        payload.insert(payload.end(), c.item.begin(), c.item.end());
        ActionBuffer crafted = load(ActionAssembler().op(Op::Push, payload).end());
        // Supplies entry 0 by hand, since no string push has run in this buffer that would have
        // made one.
        crafted.getDictionary().push_back(session.player->getPermanentString(String("hello")));
        crafted.execute(&env);
        EXPECT_EQ(stack(), c.expected);
        // A refused item logs one line and a good one none.
        EXPECT_EQ(errors().size(), c.expected[0] == "undefined" ? 1u : 0u);
    }
}

// A rewritten push run again after its dictionary entry changed pushes what
// its bytes say now, items after it included, whether the record runs
// decoded or, in a with block, from its bytes.
TEST_F(ActionInterpreterTest, RewrittenPushesFollowTheirEntryWhenItChanges)
{
    // Swaps the first dictionary entry between two runs of the same bytes. The second run must not
    // rely on what was decoded in the first.
    struct Case
    {
        const char* name;
        // The entry put in place of "abcd" after the first run; null keeps it.
        const char* entry;
        // What the second run leaves; the first run's values are dropped before it.
        std::vector<std::string> stack;
    };
    // After the first run the payload is 10, 0, 0, 'c', 'd', 0, then 7, 7, 0, 0, 0 for the
    // integer, then 10, 1, 0 for "x". The letters "ab" are no longer there, so "xxcd" matches as
    // well as "abcd" does, and "abce" fails at its last letter. With "q" the item ends after the
    // index, and 'c' and 'd' are read as item types.
    const Case cases[] = {
        {"kept", nullptr, {"string abcd", "number 7", "string x"}},
        {"same text elsewhere", "abcd", {"string abcd", "number 7", "string x"}},
        {"another head", "xxcd", {"string xxcd", "number 7", "string x"}},
        // A one-character entry matches any item: the item is then two bytes
        // long, and the rest of the record reads from there (two skipped
        // types, a string of the integer's type and low bytes, another of
        // its zero bytes).
        {"one character", "q", {"string q", "string \a\a", "string ", "string x"}},
        // A mismatch pushes undefined and goes on after the entry's length.
        {"another tail", "abce", {"undefined", "number 7", "string x"}},
    };
    for (const Case& c : cases) {
        // Both ways start from a freshly loaded buffer, because the first run rewrites the bytes
        // and the case then changes the dictionary.
        for (bool inWith : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (inWith ? " in a with block" : ""));
            ActionBuffer buffer = load(ActionAssembler()
                                           .push({PushItem::string("abcd"), PushItem::integer(7), PushItem::string("x")})
                                           .end());
            // This run does the rewriting and fills the dictionary with "abcd" at 0 and "x" at 1.
            // The swap below depends on that order.
            buffer.execute(&env);
            ASSERT_EQ(buffer.getDictionary().size(), 2);
            // The same text as another string than the interned one.
            static const String s_sameText("abcd");
            // The dictionary holds bare pointers and owns no string. That is why the string of
            // equal text is static: it has to outlive the buffer that points to it.
            if (c.entry)
                buffer.getDictionary()[0] = std::strcmp(c.entry, "abcd") == 0
                    ? &s_sameText
                    : session.player->getPermanentString(String(c.entry));
            env.setStackSize(0);
            session.host.lines.clear();
            // The run under test. Decoded and in a with block it has to give the same stack.
            executeWhole(buffer, inWith);
            EXPECT_EQ(stack(), c.stack);
            env.setStackSize(0);
        }
    }
}

// A record that does not fit, because the run's stop, the record's length or an item's own size
// cuts it short, is given up as a whole: the line names its code and offset, and no half-read
// value reaches the stack.
TEST_F(ActionInterpreterTest, BrokenRecordsEndTheRunWithOneLine)
{
    struct Case
    {
        const char* name;
        // Raw bytes, most of them with the End action as the last one. That final zero lies
        // outside the record's length and must not be taken for the zero that ends a string.
        Bytes bytes;
        // The last line logged, with the offset where the broken record begins.
        std::string error;
        // Where the run stops, when not at the end of the buffer.
        std::int32_t stop = -1;
    };
    // In the first row the record needs 3 + 5 = 8 bytes but the run stops at 6. In the second a
    // one-byte action precedes, and of the push at 1 just the code lies before the stop at 2, so
    // its length cannot be read. The integer item has two bytes of its four, and the frame number
    // one byte of its two.
    const Case cases[] = {
        {"length past stop", {0x96, 5, 0, 7, 1, 2, 3, 4, 0}, "error: invalid action 0x96 at 0\n", 6},
        {"header past stop", {0x07, 0x96, 1, 0, 3, 0}, "error: invalid action 0x96 at 1\n", 2},
        {"string without its zero", {0x96, 3, 0, 0, 'a', 'b', 0}, "error: invalid action 0x96 at 0\n"},
        {"integer cut", {0x96, 3, 0, 7, 1, 2, 0}, "error: invalid action 0x96 at 0\n"},
        {"frame cut", {0x06, 0x81, 1, 0, 5, 0}, "error: invalid action 0x81 at 1\n"},
        {"register missing", {0x87, 0, 0, 0}, "error: invalid action 0x87 at 0\n"},
        {"url without target", {0x83, 2, 0, 'u', 0, 0}, "error: invalid action 0x83 at 0\n"},
        {"jump offset cut", {0x99, 1, 0, 0, 0}, "error: invalid action 0x99 at 0\n"},
    };
    for (const Case& c : cases) {
        session.host.lines.clear();
        clip->calls.clear();
        env.setStackSize(0);
        ActionBuffer buffer = load(ActionAssembler().raw(c.bytes));
        // A negative stop stands for the whole buffer. Otherwise the run gets fewer bytes than the
        // buffer has, so the stop and not the buffer's end has to be what the reader respects.
        buffer.execute(&env, 0, c.stop < 0 ? buffer.getLength() : c.stop, nullptr, {}, false);
        // Asserted because back() on an empty list is undefined behaviour.
        ASSERT_FALSE(errors().empty()) << c.name;
        EXPECT_EQ(errors().back(), c.error) << c.name;
        EXPECT_EQ(env.getStackSize(), 0) << c.name;
    }
}

// Records are decoded once per buffer for the run loop; what runs must stay
// what the bytes say when a branch lands inside a record and when the buffer
// grows after its first run.
TEST_F(ActionInterpreterTest, DecodedRecordsFollowTheBytes)
{
    // push 1, 2; jump into the integer of the next push, whose bytes read as
    // Add and End.
    ActionBuffer buffer = load(ActionAssembler().raw({0x96, 10, 0, 7, 1, 0, 0, 0, 7, 2, 0, 0, 0, 0x99, 2, 0, 4, 0,
        0x96, 5, 0, 7, 0x0A, 0, 0, 0, 0}));
    // The first push fills offsets 0 to 12 and the jump 13 to 17. Its offset 4 counts from 18, the
    // start of the next record, so the run goes on at 22, inside that push. There 0x0A adds 1 and
    // 2, and the zero after it ends the run.
    buffer.execute(&env);
    EXPECT_EQ(stack(), std::vector<std::string>{"number 3"});
    EXPECT_TRUE(errors().empty());

    // A second tag read into the same buffer after a run: its records run.
    env.setStackSize(0);
    // Two tags in one stream. The second is read later, once the buffer has already run.
    vantle_test::BitWriter out;
    vantle_test::writeTag(out, 12, ActionAssembler().push({PushItem::integer(1)}).end().bytes());
    vantle_test::writeTag(out, 12, ActionAssembler().push({PushItem::integer(2), PushItem::integer(5)})
                                       .op(Op::Multiply).end().bytes());
    vantle_test::BytesStream in(out.bytes());
    ActionBuffer grown;
    in.stream.openTag();
    grown.read(&in.stream);
    // Closing the first tag puts the stream at the header of the second, which the next openTag()
    // needs.
    in.stream.closeTag();
    // The second tag's actions are appended here: 8 bytes of push and 1 of End make the first part
    // 9 bytes long.
    std::int32_t first = grown.getLength();
    grown.execute(&env);
    in.stream.openTag();
    grown.read(&in.stream);
    // Starts at the first appended record, a place that did not exist when the buffer was first
    // decoded, and passes a length, not an end offset.
    grown.execute(&env, first, grown.getLength() - first, nullptr, {}, false);
    // 1 from the first part, which ran once, and 2 * 5 = 10 from the appended one.
    EXPECT_EQ(stack(), (std::vector<std::string>{"number 1", "number 10"}));
    EXPECT_TRUE(errors().empty());
}

// A host function that reads another tag into the buffer that is running.
struct Growth
{
    // Not owned. It points to a local of the running test, so the test resets the whole record
    // before that local dies.
    ActionBuffer* buffer = nullptr;
    // Has to stand before an unread tag, as the growth opens the next one.
    vantle_test::BytesStream* in = nullptr;
};
// A plain function called by a script gets just the call's data, so the buffer and the stream
// reach it through this variable.
Growth s_growth;

// Uses up one tag of the stream, so a second call would need a second tag there. Reading appends
// to the buffer, which can move its bytes while records of it are being executed.
void growRunningBuffer()
{
    s_growth.in->stream.openTag();
    s_growth.buffer->read(&s_growth.in->stream);
}

// Gives the growth the signature of a native function that scripts can call. It sets no result;
// the script pops whatever the call leaves.
void readAnotherTag(const vantle::FunctionCall&)
{
    growRunningBuffer();
}

// The script calls a native function that enlarges the very buffer the script runs from. Bytes,
// records and length that the run loop looked up before the call can be out of date afterwards.
TEST_F(ActionInterpreterTest, ARunGoesOnWhenItsBufferGrowsUnderIt)
{
    // The bytes move when the buffer grows: the records after the call are
    // read where they are now.
    ActionBuffer buffer = load(ActionAssembler()
                                   .push({PushItem::integer(0), PushItem::string("grow")})
                                   .op(Op::CallFunction)
                                   .op(Op::Pop)
                                   .push({PushItem::string("after"), PushItem::integer(7)})
                                   .op(Op::SetVariable)
                                   .end());
    // Length before the growth. It bounds the run, so that the appended filler is not executed.
    std::int32_t first = buffer.getLength();
    vantle_test::BitWriter out;
    // Large enough that the added bytes can hardly fit where the old ones lie, so that they have
    // to move.
    std::vector<std::uint8_t> large(40000, 0x4C);
    vantle_test::writeTag(out, 12, ActionAssembler().raw(large).end().bytes());
    vantle_test::BytesStream in(out.bytes());
    // The growth goes through a copy, as it does when a tag is read while a queued copy of its
    // buffer runs. The length check below shows that the original grows with it.
    ActionBuffer copy(buffer);
    s_growth = Growth{&copy, &in};
    ASValue grow;
    grow.setCppFunction(readAnotherTag);
    // Makes the function a member of the target, where CallFunction finds it by the name that the
    // script pushes.
    clip->setMember(String("grow"), grow);

    buffer.execute(&env, 0, first, nullptr, {}, false);
    s_growth = Growth{};
    // 40000 filler bytes and their End action were added, 40001 in all, which proves that the
    // growth happened during the run.
    EXPECT_GT(buffer.getLength(), first + 40000);
    ASValue after;
    // The assignment stands behind the call in the script, so it shows that the run found its
    // later records, the string "after" included.
    ASSERT_TRUE(clip->getMember(String("after"), &after));
    EXPECT_EQ(describe(after), "number 7");
    EXPECT_EQ(env.getStackSize(), 0);
    EXPECT_TRUE(errors().empty());
}

// A host's answer to a command that reads another tag into the running
// buffer before it looks at what it was given.
struct GrowingCommands : vantle::RenderFX::EventListener
{
    // The order here is the test: grow the buffer, reuse the memory that became free, and read the
    // two texts after that.
    void onFSCommand(const char* command, const char* args) override
    {
        growRunningBuffer();
        // What the host allocates next may take the bytes the growth gave
        // back (the player's small pools hand a unit out again at once).
        std::vector<void*> taken;
        // Takes a block of each small size and fills it with 'X'. If a text still lay in memory
        // that was given back, it would now be overwritten, and the recorded command would show
        // it.
        for (std::size_t size = 1; size <= 32; ++size) {
            taken.push_back(vantle::heapAlloc(size));
            std::memset(taken.back(), 'X', size);
        }
        // Read after the overwriting, so "grow|now" can come out just when the texts had storage
        // of their own.
        commands.push_back(std::string(command) + "|" + args);
        // The block at index i was allocated with size i + 1, and the heap wants that size back.
        for (std::size_t i = 0; i < taken.size(); ++i)
            vantle::heapFree(taken[i], i + 1);
    }
    std::vector<std::string> commands;
};

TEST_F(ActionInterpreterTest, ARecordsTextsOutliveTheBuffersGrowth)
{
    // The command's text was a pointer into the bytes that the growth moves.
    ActionBuffer buffer = load(ActionAssembler().getUrl("FSCommand:grow", "now").end());
    // Taken before the growth, so that the run covers the command and its End action but not the
    // filler.
    const std::int32_t first = buffer.getLength();
    vantle_test::BitWriter out;
    vantle_test::writeTag(out, 12, ActionAssembler().raw(std::vector<std::uint8_t>(40000, 0x4C)).end().bytes());
    vantle_test::BytesStream in(out.bytes());
    ActionBuffer copy(buffer);
    s_growth = Growth{&copy, &in};
    GrowingCommands host;
    vantle::RenderFX fx;
    fx.setEventListener(&host);
    // Commands travel from the script to the player, from there to its RenderFX, and then to the
    // listener.
    session.player->setRenderFX(&fx);

    buffer.execute(&env, 0, first, nullptr, {}, false);
    // The RenderFX and its listener are locals of this test while the player belongs to the
    // fixture and lives longer, so the player must let go of them here.
    session.player->setRenderFX(nullptr);
    s_growth = Growth{};
    // Confirms that the listener was called and did grow the buffer; without that, the comparison
    // below would prove little.
    EXPECT_GT(buffer.getLength(), first + 40000);
    EXPECT_EQ(host.commands, std::vector<std::string>{"grow|now"});
    EXPECT_TRUE(errors().empty());
}

// Branch offsets count from the end of the branch record, and targets are judged against the part
// of the buffer that runs. The program's End action is kept out of that part.
TEST_F(ActionInterpreterTest, BranchesEndsAndReturns)
{
    // For "if past stop" the push takes 5 bytes, the branch ends at 10, and 10 + 100 = 110 lies
    // past the stop at 18. An offset of 8 lands on 18 itself and ends the run without a line. A
    // jump from 5 by -20 gives -15, before the start, and is logged. "loop" counts 0 up to 3,
    // leaving one copy for the next round and comparing the other. "return" takes the 2 as its
    // result and leaves the 1.
    const ProgramCase cases[] = {
        {"jump over", ActionAssembler().jump("x").push({PushItem::integer(1)}).label("x").push({PushItem::integer(2)}),
            {"number 2"}, {}},
        {"if true", ActionAssembler().push({PushItem::boolean(true)}).branchIf("x").push({PushItem::integer(1)})
                        .label("x").push({PushItem::integer(2)}),
            {"number 2"}, {}},
        {"if false never checks", ActionAssembler().push({PushItem::boolean(false)}).ifBy(5000)
                                      .push({PushItem::integer(1)}),
            {"number 1"}, {}},
        {"if past stop", ActionAssembler().push({PushItem::boolean(true)}).ifBy(100).push({PushItem::integer(1)}),
            {}, {"branch to offset 110 -- this section only runs to 18\n"}},
        {"if to stop", ActionAssembler().push({PushItem::boolean(true)}).ifBy(8).push({PushItem::integer(1)}),
            {}, {}},
        {"jump past stop", ActionAssembler().jumpBy(500).push({PushItem::integer(1)}), {}, {}},
        {"jump before start", ActionAssembler().jumpBy(-20), {},
            {"branch to offset -15 -- this section only runs to 5\n"}},
        {"loop", ActionAssembler().push({PushItem::integer(0)}).label("top").op(Op::Increment).op(Op::PushDuplicate)
                     .push({PushItem::integer(3)}).op(Op::Less2).branchIf("top"),
            {"number 3"}, {}},
        {"silent codes", ActionAssembler().op(0x01).op(0x2D).op(0x80, {1, 2}).op(0xA5, {}).push({PushItem::integer(1)}),
            {"number 1"}, {}},
        {"return", ActionAssembler().push({PushItem::integer(1), PushItem::integer(2)}).op(Op::Return)
                       .push({PushItem::integer(3)}),
            {"number 1"}, {}},
        {"todo codes", ActionAssembler().push({PushItem::integer(1)}).op(0x08).op(0x2A).op(0x2C).op(0x31).op(0x35)
                           .op(0x37).op(0x45),
            {"number 1"},
            {"todo opcode: 08\n", "todo opcode: 2A\n", "todo opcode: 2C\n", "todo opcode: 31\n", "todo opcode: 35\n",
                "todo opcode: 37\n", "todo opcode: 45\n"}},
    };
    for (const ProgramCase& c : cases) {
        session.host.lines.clear();
        env.setStackSize(0);
        // Without the end action, so that the stop is the buffer's last byte.
        ActionBuffer buffer = load(ActionAssembler(c.code).end());
        // Made anew for each case, so a result cannot be carried over from the one before.
        ASValue result;
        // Leaves out the last byte, the End action that the line above added. For "if past stop"
        // the length is 19 and the stop 18, the number in its error text.
        buffer.execute(&env, 0, buffer.getLength() - 1, &result, {}, false);
        EXPECT_EQ(stack(), c.stack) << c.name;
        EXPECT_EQ(errors(), c.errors) << c.name;
        if (std::string(c.name) == "return") {
            EXPECT_EQ(describe(result), "number 2");
        }
    }
}

// A run can finish by an End action or by reaching its stop. Both ways are run after a change of
// target, and they leave the environment differently: End leaves the chosen target in place, the
// stop brings back the one the run began with.
TEST_F(ActionInterpreterTest, TheEndActionKeepsTheTargetThatTheNormalEndResets)
{
    // The clip gets it as the member "kid", so the path "kid" in the scripts resolves to it.
    SmartPtr<RecordingCharacter> child(new RecordingCharacter(session.player));
    putObject(clip.get(), "kid", child.get());

    // Play goes to the child as "setPlayState 0", and Stop shows up as 1 in the later
    // expectations.
    run(ActionAssembler().setTarget("kid").op(Op::Play).end());
    // The child stays the environment's target after the run, so it is the starting target of the
    // next one.
    EXPECT_EQ(env.getTarget(), child.get());
    EXPECT_EQ(child->calls, std::vector<std::string>{"setPlayState 0"});

    // "" selects the starting target; an unknown path keeps the target.
    run(ActionAssembler().setTarget("").op(Op::Stop).setTarget("nobody").op(Op::Play).end());
    EXPECT_EQ(env.getTarget(), child.get());
    EXPECT_EQ(child->calls, (std::vector<std::string>{"setPlayState 0", "setPlayState 1", "setPlayState 0"}));

    // Puts the clip back, as the runs before left the child selected and the last part has to
    // start from the clip.
    env.setTarget(clip.get());
    ActionBuffer buffer = load(ActionAssembler().push({PushItem::string("kid")}).op(Op::SetTarget2).end());
    // One byte short of the End action, so this run ends by reaching its stop.
    buffer.execute(&env, 0, buffer.getLength() - 1, nullptr, {}, false);
    EXPECT_EQ(env.getTarget(), clip.get());
    EXPECT_TRUE(errors().empty());
}

// The same name is read twice, once while the with entry holds and once after it has run out. The
// entry is dropped by comparing its end with the position of the run, without an action of its
// own.
TEST_F(ActionInterpreterTest, WithEntriesGoOnceTheRunPassesTheirEnd)
{
    SmartPtr<vantle::ASObject> scope(new vantle::ASObject(session.player));
    scope->setMember(String("v"), ASValue("scoped"));
    clip->setMember(String("v"), ASValue("member"));
    ActionBuffer buffer = load(ActionAssembler()
                                   .push({PushItem::string("v")})
                                   .op(Op::GetVariable)
                                   .push({PushItem::string("v")})
                                   .op(Op::GetVariable)
                                   .end());
    vantle::array<vantle::WithStackEntry> withStack;
    // The first push takes 6 bytes and GetVariable 1, so the second push starts at 7. At that
    // offset the entry no longer counts, and "v" comes from the clip again.
    withStack.push_back(vantle::WithStackEntry{scope, 7});
    buffer.execute(&env, 0, buffer.getLength(), nullptr, withStack, false);
    EXPECT_EQ(stack(), (std::vector<std::string>{"string scoped", "string member"}));
}

// Each row runs its actions against the clip and compares the calls that reached it. Actions that
// name another sprite, such as CloneSprite, show up on that sprite instead, and dragging goes to
// the root movie.
TEST_F(ActionInterpreterTest, MovieControlActsOnTheTarget)
{
    SmartPtr<RecordingCharacter> root(new RecordingCharacter(session.player));
    // The clip's link does not keep the root alive: later in this test the root dies when the
    // local pointer is cleared, though the clip still names it.
    clip->rootMovie = root.get();
    // The one label that gotoLabeledFrame finds; other names are recorded as tried and then fail.
    clip->labels = {"intro"};
    clip->currentFrame = 4;
    // Child of the clip and its member "kid" at once. The scripts find it by that member.
    SmartPtr<RecordingCharacter> kid(new RecordingCharacter(session.player, clip.get()));
    putObject(clip.get(), "kid", kid.get());

    struct Case
    {
        const char* name;
        ActionAssembler code;
        std::vector<std::string> calls;
    };
    using P = PushItem;
    // NextFrame and PrevFrame go from the current frame: after gotoFrame 7 they ask for 8 and 7. A
    // text for gotoFrame2 is tried as a label first; "12" is not one and is then taken as frame
    // 12, while "12x" is no number either, and neither the frame nor the play state changes. The
    // number 3.7 is cut to 3, and NaN and undefined do nothing. In the last row WaitForFrame2
    // takes the 1, and Pop takes the 2.
    const Case cases[] = {
        {"frames", ActionAssembler().gotoFrame(7).op(Op::NextFrame).op(Op::PrevFrame).op(Op::Play).op(Op::Stop),
            {"gotoFrame 7", "gotoFrame 8", "gotoFrame 7", "setPlayState 0", "setPlayState 1"}},
        {"label", ActionAssembler().goToLabel("intro"), {"gotoLabeledFrame intro"}},
        {"goto2 label", ActionAssembler().push({P::string("intro")}).gotoFrame2(true),
            {"gotoLabeledFrame intro", "setPlayState 0"}},
        {"goto2 decimal", ActionAssembler().push({P::string("12")}).gotoFrame2(false),
            {"gotoLabeledFrame 12", "gotoFrame 12", "setPlayState 1"}},
        {"goto2 other text", ActionAssembler().push({P::string("12x")}).gotoFrame2(true), {"gotoLabeledFrame 12x"}},
        {"goto2 number", ActionAssembler().push({P::number(3.7)}).gotoFrame2(true), {"gotoFrame 3", "setPlayState 0"}},
        {"goto2 NaN", ActionAssembler().push({P::number(0.0 / 0.0)}).gotoFrame2(true), {}},
        {"goto2 undefined", ActionAssembler().push({P::undefined()}).gotoFrame2(true), {}},
        {"call", ActionAssembler().push({P::integer(3)}).op(Op::Call), {"callFrameActions 3"}},
        {"clone", ActionAssembler().push({P::string("kid"), P::string("copy"), P::integer(9)}).op(Op::CloneSprite),
            {}},
        {"remove", ActionAssembler().push({P::string("kid")}).op(Op::RemoveSprite), {"removeDisplayObject"}},
        {"wait", ActionAssembler().push({P::integer(1)}).op(Op::WaitForFrame2, {0}).push({P::integer(2)}).op(Op::Pop),
            {}},
    };
    for (const Case& c : cases) {
        // The recorder appends to its list, so calls from the row before have to go first.
        clip->calls.clear();
        env.setStackSize(0);
        run(ActionAssembler(c.code).end());
        EXPECT_EQ(clip->calls, c.calls) << c.name;
        // Operands are taken off even in the rows where the action does nothing.
        EXPECT_EQ(env.getStackSize(), 0) << c.name;
    }
    // Collected over the whole table: the clone row is the one that speaks to the child, with the
    // new name and the depth it was given.
    EXPECT_EQ(kid->calls, std::vector<std::string>{"cloneDisplayObject copy 9"});
    EXPECT_EQ(clip->removed, kid.get());

    // Dragging goes through the root movie.
    run(ActionAssembler().push({P::integer(0), P::boolean(true), P::string("kid")}).op(Op::StartDrag).end());
    // The operands from the top down are the sprite's name, the lock flag and the flag for bounds.
    // With that last flag 0 no four numbers are read below it.
    EXPECT_EQ(root->calls, std::vector<std::string>{"setDragState"});
    EXPECT_EQ(root->dragCharacter.get(), kid.get());
    EXPECT_TRUE(root->drag.lockCenter);
    EXPECT_FALSE(root->drag.hasBounds);
    // Without bounds in the script this field holds 1, so a reader of the drag state has to look
    // at hasBounds before using it.
    EXPECT_EQ(root->drag.xMax, 1.0f);
    // The four bounds lie under the flag, in the order xMin, yMin, xMax, yMax, and are taken
    // because the flag is true.
    run(ActionAssembler()
            .push({P::integer(1), P::integer(2), P::number(3.5), P::integer(4), P::boolean(true), P::boolean(false),
                P::string("kid")})
            .op(Op::StartDrag)
            .op(Op::EndDrag)
            .end());
    EXPECT_EQ(root->drag.xMin, 1.0f);
    EXPECT_EQ(root->drag.yMin, 2.0f);
    EXPECT_EQ(root->drag.xMax, 3.5f);
    EXPECT_EQ(root->drag.yMax, 4.0f);
    // The first entry is from the run before, the other two from this program.
    EXPECT_EQ(root->calls, (std::vector<std::string>{"setDragState", "setDragState", "stopDrag"}));
    EXPECT_EQ(env.getStackSize(), 0);
    EXPECT_TRUE(errors().empty());
    // A sprite that cannot be found is reported by name, and the root movie hears nothing of it:
    // its list stays at three calls.
    run(ActionAssembler().push({P::integer(0), P::boolean(false), P::string("ghost")}).op(Op::StartDrag).end());
    EXPECT_EQ(errors(), std::vector<std::string>{"error: startDrag of invalid target 'ghost'.\n"});
    EXPECT_EQ(root->calls.size(), 3u);

    // Without a character target, movie control does nothing; a dead root
    // movie is skipped.
    root = nullptr;
    // The root died with the assignment above. The clip is still a valid target, so this run gets
    // as far as asking for its root movie and finds none.
    run(ActionAssembler().op(Op::EndDrag).end());
    env.setTarget(nullptr);
    clip->calls.clear();
    // Run with no target at all. The frame operand of gotoFrame2 is still taken from the stack, as
    // the size check below shows.
    run(ActionAssembler().gotoFrame(1).op(Op::Play).push({P::integer(2)}).gotoFrame2(true).op(Op::EndDrag).end());
    EXPECT_TRUE(clip->calls.empty());
    EXPECT_EQ(env.getStackSize(), 0);
}

// Four kinds of request that leave the interpreter: commands to the host, sounds, trace output and
// the clock.
TEST_F(ActionInterpreterTest, HostRequestsSoundsTraceAndTime)
{
    FSCommandRecorder recorder;
    vantle::RenderFX fx;
    fx.setEventListener(&recorder);
    session.player->setRenderFX(&fx);
    // Both forms of the url action are used, one with its texts on the stack and one with them in
    // the record. The prefix that marks a command is matched with its letter case, so
    // "fscommand:lower" does not reach the listener, and neither does an ordinary url.
    run(ActionAssembler()
            .push({PushItem::string("FSCommand:quit"), PushItem::string("now")})
            .getUrl2()
            .getUrl("FSCommand:fullscreen", "true")
            .getUrl("fscommand:lower", "x")
            .getUrl("movie.swf", "_level0")
            .end());
    EXPECT_EQ(recorder.commands, (std::vector<std::string>{"quit|now", "fullscreen|true"}));
    // The player outlives the local fx and recorder, so the link goes before they do.
    session.player->setRenderFX(nullptr);

    SoundRecorder sound;
    vantle::setSoundHandler(&sound);
    run(ActionAssembler().op(Op::StopSounds).end());
    vantle::setSoundHandler(nullptr);
    // Runs the same action with no handler installed. It has to be harmless, and the count below
    // stays at the 1 from the first run.
    run(ActionAssembler().op(Op::StopSounds).end());
    EXPECT_EQ(sound.stops, 1);

    run(ActionAssembler().push({PushItem::integer(1), PushItem::string("hi")}).op(Op::Trace).end());
    // Trace adds a line end and hands the text to the host with 0 as the line's first field. It
    // takes just the text from the stack and leaves the 1 under it.
    EXPECT_EQ(session.host.lines.back(), (vantle_test::CapturingHost::Line{0, "hi\n"}));
    EXPECT_EQ(stack(), std::vector<std::string>{"number 1"});

    // Static because the clock is a lambda without captures, which can reach a static variable but
    // not a local one.
    static std::int64_t now = 0;
    session.player->setClock([] { return now; });
    // Set relative to the player's start time, since GetTime reports the milliseconds passed since
    // then: 250 here, whatever the start was.
    now = session.player->getStartTime() + 250;
    env.setStackSize(0);
    run(ActionAssembler().op(Op::GetTime).end());
    EXPECT_EQ(stack(), std::vector<std::string>{"number 250"});
    session.player->setClock(nullptr);
    EXPECT_TRUE(errors().empty());
}

// Copying text counts against the budget by its length: a loop doubling a
// text ends on the budget long before the text reaches its cap, instead of
// copying megabytes at every remaining step.
TEST_F(ActionInterpreterTest, LongTextCopiesDrawOnTheRunBudget)
{
    // The limit holds for the process and not for one environment, so it is set just before the
    // run and put back to 0 right after it, ahead of the expectations.
    vantle::RunBudget::setLimit(5000);
    ActionAssembler code;
    // Starts with s = "a" and repeats s = s + s. A round takes seven records, so by records alone
    // 5000 steps would last for about 714 rounds, with a text that doubles in each.
    code.push({PushItem::string("s"), PushItem::string("a")}).op(Op::SetVariable).label("top");
    // The first "s" stays below as the name for the assignment. The second is replaced by the
    // variable's value and becomes the left operand.
    code.push({PushItem::string("s"), PushItem::string("s")}).op(Op::GetVariable);
    code.push({PushItem::string("s")}).op(Op::GetVariable).op(Op::StringAdd).op(Op::SetVariable).jump("top");
    run(code.end());
    vantle::RunBudget::setLimit(0);
    // The same line as for a loop of too many records, logged once.
    EXPECT_EQ(errors(), std::vector<std::string>{"error: script aborted: too many actions\n"});
}

// The loop has no way out of its own: push, Pop and jump repeat until the limit is spent, and the
// run has to come back with one line.
TEST_F(ActionInterpreterTest, EndlessLoopsStopAtTheRunBudget)
{
    vantle::RunBudget::setLimit(5000);
    run(ActionAssembler().label("top").push({PushItem::integer(1)}).op(Op::Pop).jump("top").end());
    vantle::RunBudget::setLimit(0);
    EXPECT_EQ(errors(), std::vector<std::string>{"error: script aborted: too many actions\n"});
    // The next top-level run has a budget of its own.
    run(ActionAssembler().push({PushItem::integer(1)}).end());
    EXPECT_EQ(stack(), std::vector<std::string>{"number 1"});
    // The log was not cleared, so the one line is that of the aborted run, and the second run
    // added none.
    EXPECT_EQ(errors().size(), 1u);
}

// Every record takes one step of the budget, whether it runs decoded or, in
// a with block, from its bytes: the run stops at the same record. r0 counts
// the loop's stores; the third of the loop's five records is the store.
TEST_F(ActionInterpreterTest, TheBudgetStopsDecodedAndReadRecordsAtTheSameRecord)
{
    // Three records come before the loop: push 0, store, Pop. A round is then push, Add, store,
    // Pop, jump, so its stores are records 6, 11, 16 and so on.
    ActionBuffer buffer = load(ActionAssembler()
                                   .push({PushItem::integer(0)})
                                   .storeRegister(0)
                                   .op(Op::Pop)
                                   .label("top")
                                   .push({PushItem::registerNumber(0), PushItem::integer(1)})
                                   .op(Op::Add)
                                   .storeRegister(0)
                                   .op(Op::Pop)
                                   .jump("top")
                                   .end());
    const struct
    {
        // Number of records that may run. The next one ends the script.
        std::int32_t limit;
        // With 5 the run stops right before the first store in the loop, and with 6 right after
        // it. For 5000, the 3 records and 999 rounds of 5 make 4998; two more are a push and an
        // Add, so the thousandth store, record 5001, is not reached. One step more reaches it.
        double stores;
    } cases[] = {{3, 0}, {5, 0}, {6, 1}, {7, 1}, {10, 1}, {11, 2}, {5000, 999}, {5001, 1000}};
    for (const auto& c : cases) {
        for (bool inWith : {false, true}) {
            SCOPED_TRACE(testing::Message() << "limit " << c.limit << (inWith ? " in a with block" : ""));
            vantle::RunBudget::setLimit(c.limit);
            // The smallest limit still lets the program store its 0, so resetting to undefined
            // would reveal a run that did not get even that far.
            env.globalRegister(0).setUndefined();
            env.setStackSize(0);
            executeWhole(buffer, inWith);
            vantle::RunBudget::setLimit(0);
            EXPECT_EQ(env.globalRegister(0).toNumber(), c.stores);
        }
    }
    // No limit in the table lets the endless loop finish, so each of the eight cases logs one line
    // in each of the two ways, sixteen in all.
    EXPECT_EQ(errors(), std::vector<std::string>(std::size(cases) * 2, "error: script aborted: too many actions\n"));
}

// A push and the operator after it, and a store and its Pop, run together
// on the decoded records while their operands allow: they leave the same
// stack (flags included), registers and lines as the byte reader, and stop
// at the same record for every budget. Operands: numbers in registers and
// constants, a register holding a read-only number (its flags go with the
// left operand), a string, a missing register and an empty stack (the
// general path), and a one-item push whose left operand is already on the
// stack.
TEST_F(ActionInterpreterTest, PairedRecordsActAndCountAsTheirRecordsDo)
{
    using P = PushItem;
    // The loop adds up squares: r1 gets 0 + 1 + 4 = 5 while r0 counts to 3. The records before it
    // begin with an Add that has one operand. Those after it use r2, a read-only 10, and r3, the
    // text "s", to bring the pairs onto operands that the short way does not take.
    ActionAssembler code;
    code.push({P::integer(1)})
        .op(Op::Add)
        .push({P::integer(0)})
        .storeRegister(0)
        .op(Op::Pop)
        .push({P::integer(0)})
        .storeRegister(1)
        .op(Op::Pop)
        .label("top")
        .push({P::registerNumber(0), P::registerNumber(0)})
        .op(Op::Multiply)
        .push({P::registerNumber(1)})
        .op(Op::Add)
        .storeRegister(1)
        .op(Op::Pop)
        .push({P::registerNumber(0), P::integer(1)})
        .op(Op::Add)
        .storeRegister(0)
        .op(Op::Pop)
        .push({P::registerNumber(0), P::integer(3)})
        .op(Op::Less2)
        .branchIf("top")
        .push({P::registerNumber(2), P::integer(4)})
        .op(Op::Subtract)
        .push({P::integer(1), P::registerNumber(2)})
        .op(Op::Divide)
        .push({P::registerNumber(3)})
        .op(Op::Add2)
        .push({P::integer(2), P::registerNumber(9)})
        .op(Op::Less)
        .push({P::integer(5)})
        .push({P::number(0.5)})
        .op(Op::Add2)
        .push({P::registerNumber(2), P::integer(1)})
        .op(Op::Add2)
        .push({P::registerNumber(2), P::integer(1)})
        .op(Op::Add)
        .push({P::registerNumber(2), P::integer(20)})
        .op(Op::Less)
        .push({P::registerNumber(2)})
        .storeRegister(3)
        .op(Op::Pop);
    // One buffer serves all runs of this test. It pushes no literal strings, so there are no
    // pushes to rewrite between runs.
    ActionBuffer buffer = load(code.end());

    // What a run leaves behind for others to see. Two runs count as equal when all three lists
    // are.
    struct Outcome
    {
        std::vector<std::string> stack;
        std::vector<std::string> registers;
        std::vector<std::string> errors;
        bool operator==(const Outcome& other) const
        {
            return stack == other.stack && registers == other.registers && errors == other.errors;
        }
    };
    // Adds the flags to the text, as two numbers of equal value can still differ in them. A
    // read-only value reads "flags 4".
    auto withFlags = [](const ASValue& value) {
        return describe(value) + " flags " + std::to_string(value.getFlags());
    };
    // Runs the buffer from the same starting state each time, so that outcomes of different limits
    // and ways can be compared directly.
    auto runOnce = [&](std::int32_t limit, bool inWith) {
        ASValue ten(10);
        ten.setFlags(ASValue::READ_ONLY);
        // The program writes registers 0, 1 and 3, and a run cut short leaves them half done. All
        // four are reset before the two prepared values go in.
        for (int r = 0; r < 4; ++r)
            env.globalRegister(r).setUndefined();
        env.globalRegister(2) = ten;
        // The last records overwrite this with the 10 from r2, so it has to be set again for every
        // run.
        env.globalRegister(3) = ASValue("s");
        env.setStackSize(0);
        session.host.lines.clear();
        vantle::RunBudget::setLimit(limit);
        // The limit stands for this call alone; 0 goes back in before the results are read.
        executeWhole(buffer, inWith);
        vantle::RunBudget::setLimit(0);
        Outcome out;
        for (std::int32_t i = 0; i < env.getStackSize(); ++i)
            out.stack.push_back(withFlags(env.bottom(i)));
        for (int r = 0; r < 4; ++r)
            out.registers.push_back(withFlags(env.globalRegister(r)));
        out.errors = errors();
        return out;
    };

    // Limit 0 lets the program run to its end. This outcome is checked against literal values, and
    // the byte reader's against this one.
    const Outcome whole = runOnce(0, false);
    // From the bottom: 1 added to nothing gives NaN; 10 - 4 = 6 keeps the left operand's flags; 1
    // / 10 = 0.1 joined with "s" gives "0.1s"; 2 compared with a register that does not exist is
    // false; 5 + 0.5 = 5.5. Then 10 + 1 is 11 without flags from Add2 and with them from Add, and
    // 10 < 20 is true with flags.
    EXPECT_EQ(whole.stack,
        (std::vector<std::string>{"number NaN flags 0", "number 6 flags 4", "string 0.1s flags 0", "boolean false flags 0",
            "number 5.5 flags 0", "number 11 flags 0", "number 11 flags 4", "boolean true flags 4"}));
    // r3 has the 10 with its flags, as a store copies the value whole.
    EXPECT_EQ(whole.registers, (std::vector<std::string>{"number 3 flags 0", "number 5 flags 0", "number 10 flags 4",
                                   "number 10 flags 4"}));
    EXPECT_TRUE(whole == runOnce(0, true));
    // Every budget from the first record to past the last.
    for (std::int32_t limit = 1; limit <= 80; ++limit) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        // The program has 8 records before the loop, 3 rounds of 13 and 20 after it, 67 in all,
        // and then End. Each limit below that stops at another record, the middle of a pair
        // included, and both ways must have done the same up to there.
        const Outcome decoded = runOnce(limit, false);
        const Outcome read = runOnce(limit, true);
        EXPECT_EQ(decoded.stack, read.stack);
        EXPECT_EQ(decoded.registers, read.registers);
        EXPECT_EQ(decoded.errors, read.errors);
    }
}

// The setter has no object to write to, so it leaves what it was given here. The test resets it
// before each way of running.
double s_propertyWritten = 0;

// Gives 7 whatever was assigned before. Reading 7 after a write of 9 therefore proves that the
// getter was asked, not a stored value.
void propertyGetter(const vantle::FunctionCall& fn)
{
    fn.result->setNumber(7);
}

// Notes the value assigned to the property and stores nothing on the object.
void propertySetter(const vantle::FunctionCall& fn)
{
    s_propertyWritten = fn.arg(0).toNumber();
}

// GetMember and SetMember run on the decoded records, and inside a with
// block on the byte reader: a plain object's members, a character's standard
// member and an ordinary member of the same name on a plain object, a
// property's getter and setter, a read-only member, and the steps they take.
TEST_F(ActionInterpreterTest, MemberRecordsActAndCountAlikeDecodedAndReadFromTheirBytes)
{
    // r0 = {v: 0}; r1 the clip; r2 an object with the property p and the
    // read-only member ro. Three times r0.v = r0.v + 5, then the writes
    // and reads below.
    ActionAssembler code;
    // The loop keeps two copies of r0 and "v" on the stack: GetMember takes the upper pair and
    // leaves the old value, Add2 adds 5, and SetMember takes the sum with the lower pair. r3
    // counts the rounds, and its value stays on the stack after the store for the comparison with
    // 3.
    code.push({PushItem::string("v"), PushItem::integer(0), PushItem::integer(1)})
        .op(Op::InitObject)
        .storeRegister(0)
        .op(Op::Pop)
        .push({PushItem::integer(0)})
        .storeRegister(3)
        .op(Op::Pop)
        .label("top")
        .push({PushItem::registerNumber(0), PushItem::string("v"), PushItem::registerNumber(0),
            PushItem::string("v")})
        .op(Op::GetMember)
        .push({PushItem::integer(5)})
        .op(Op::Add2)
        .op(Op::SetMember)
        .push({PushItem::registerNumber(3), PushItem::integer(1)})
        .op(Op::Add)
        .storeRegister(3)
        .push({PushItem::integer(3)})
        .op(Op::Less2)
        .branchIf("top")
        .push({PushItem::registerNumber(0), PushItem::string("_x"), PushItem::integer(40)})
        .op(Op::SetMember)
        .push({PushItem::registerNumber(1), PushItem::string("_x"), PushItem::integer(40)})
        .op(Op::SetMember)
        .push({PushItem::registerNumber(2), PushItem::string("p"), PushItem::integer(9)})
        .op(Op::SetMember)
        .push({PushItem::registerNumber(2), PushItem::string("ro"), PushItem::integer(2)})
        .op(Op::SetMember);
    // The members to read back, in this order, so that the final stack lists their values from the
    // bottom up.
    const struct
    {
        std::uint8_t reg;
        const char* name;
    } reads[] = {{0, "v"}, {0, "_x"}, {1, "_x"}, {2, "p"}, {2, "ro"}};
    for (const auto& read : reads)
        code.push({PushItem::registerNumber(read.reg), PushItem::string(read.name)}).op(Op::GetMember);
    // Loaded once for both ways and for the limits below. The first run rewrites the string items,
    // and later runs meet them in that form.
    ActionBuffer buffer = load(code.end());

    for (bool inWith : {false, true}) {
        SCOPED_TRACE(inWith ? "in a with block" : "decoded");
        // A new object for each way, so the second cannot profit from what the first one wrote.
        SmartPtr<vantle::ASObject> holder(new vantle::ASObject(session.player));
        ASValue getter;
        getter.setCppFunction(propertyGetter);
        ASValue setter;
        setter.setCppFunction(propertySetter);
        ASValue property;
        // From here on a read of the member asks the getter, and an assignment goes to the setter.
        property.setProperty(new vantle::ASProperty(getter, setter), nullptr);
        holder->setMember(String("p"), property);
        ASValue fixed(1);
        // The flag goes onto the value before it becomes a member, so the first assignment here
        // takes effect and the script's later one does not.
        fixed.setFlags(ASValue::READ_ONLY);
        holder->setMember(String("ro"), fixed);
        env.globalRegister(1).setObject(clip.get());
        env.globalRegister(2).setObject(holder.get());
        // The clip survives both rounds, so its position is put back to 0 before each.
        clip->setMember(String("_x"), ASValue(0));
        s_propertyWritten = 0;
        env.setStackSize(0);
        executeWhole(buffer, inWith);

        // 0 + 3 * 5 = 15 for v, then 40 from the plain object and 40 from the clip, 7 from the
        // getter, and the 1 of the read-only member, which the script's 2 did not replace.
        EXPECT_EQ(stack(), (std::vector<std::string>{"number 15", "number 40", "number 40", "number 7", "number 1"}));
        EXPECT_EQ(s_propertyWritten, 9);
        // The plain object keeps "_x" as a member of its own; the clip moved.
        EXPECT_EQ(env.globalRegister(0).toObject()->getMemberCount(), 2);
        ASValue own;
        // The clip answers for "_x" itself, so the assignment made no ordinary member of that
        // name.
        EXPECT_FALSE(clip->getOwnMember(String("_x"), &own));
        env.setStackSize(0);
        // The registers still hold the object, the clip and the holder. Clearing them gives the
        // next round a known start.
        for (int r = 0; r < 3; ++r)
            env.globalRegister(r).setUndefined();
    }

    // The budget ends both at the same record: o.v after that many steps
    // (the first SetMember is the 12th record, each round 11 more).
    const struct
    {
        // Seven records come before the loop. Record 9 is the GetMember and 12 the SetMember, so a
        // limit of 11 leaves v at 0 and 12 makes it 5.
        std::int32_t limit;
        // The stores are records 12, 23 and 34, so the sum goes 5, 10, 15. The limit of 22 stops
        // one record ahead of the second store.
        double sum;
    } cases[] = {{9, 0}, {11, 0}, {12, 5}, {22, 5}, {23, 10}, {34, 15}};
    for (const auto& c : cases) {
        for (bool inWith : {false, true}) {
            SCOPED_TRACE(testing::Message() << "limit " << c.limit << (inWith ? " in a with block" : ""));
            vantle::RunBudget::setLimit(c.limit);
            env.setStackSize(0);
            // Registers 1 and 2 are unset in these runs. The records that use them come after the
            // third round, at 41 and later, past the largest limit of 34.
            executeWhole(buffer, inWith);
            vantle::RunBudget::setLimit(0);
            ASValue sum;
            // The object was put in the register by the third record, which each limit here
            // allows, and the next line dereferences it.
            ASSERT_TRUE(env.globalRegister(0).toObject());
            env.globalRegister(0).toObject()->getMember(-1, String("v"), &sum);
            EXPECT_EQ(sum.toNumber(), c.sum);
            env.globalRegister(0).setUndefined();
        }
    }
    env.setStackSize(0);
    // Six limits in two ways give twelve lines. The two complete runs before them logged nothing.
    EXPECT_EQ(errors(), std::vector<std::string>(std::size(cases) * 2, "error: script aborted: too many actions\n"));
}

// A script that asks for far too much memory loses its run, not just the one action. A second
// assignment behind the request shows whether anything still ran after it.
TEST_F(ActionInterpreterTest, ScriptMemoryLimitsAbortTheRun)
{
    struct Case
    {
        const char* what;
        // The actions up to and including the request that is to be refused, without an End so
        // that more can follow.
        ActionAssembler refused;
    };
    ActionAssembler farStore;
    // Makes an empty array a, then stores at index 16777216, which would need an array of 2^24 + 1
    // elements for a single value.
    farStore.push({PushItem::string("a"), PushItem::integer(0)}).op(Op::InitArray).op(Op::SetVariable);
    farStore.push({PushItem::string("a")}).op(Op::GetVariable);
    farStore.push({PushItem::integer(16777216), PushItem::integer(1)}).op(Op::SetMember);
    ActionAssembler hugeArray;
    // Operands of NewObject from the top down: the class name, the number of arguments, the
    // argument. Here the one argument asks for a billion elements at construction.
    hugeArray.push({PushItem::number(1e9), PushItem::integer(1), PushItem::string("Array")}).op(Op::NewObject);
    const Case cases[] = {{"store at 2^24", farStore}, {"new Array(1e9)", hugeArray}};
    for (const Case& c : cases) {
        session.host.lines.clear();
        // The clip is shared by the cases, so the member is put back to undefined before each.
        clip->setMember(String("after"), ASValue());
        ActionAssembler code;
        // Splices the case's bytes in front of the assignment, so both belong to one program and
        // one run.
        code.raw(c.refused.bytes()).push({PushItem::string("after"), PushItem::integer(1)}).op(Op::SetVariable);
        run(code.end());
        EXPECT_EQ(errors(), std::vector<std::string>{"error: script aborted: out of script memory\n"}) << c.what;
        // The actions behind the refused one never run.
        ASValue after;
        clip->getMember(String("after"), &after);
        EXPECT_TRUE(after.isUndefined()) << c.what;
        env.setStackSize(0);
    }
    // The next top-level run starts afresh.
    run(ActionAssembler().push({PushItem::integer(1)}).end());
    EXPECT_EQ(stack(), std::vector<std::string>{"number 1"});
}

// Calls of functions that scripts define: the program pushes the arguments
// (the last first), their count and the name, then calls.
ActionAssembler& callByName(ActionAssembler& code, const std::string& name, std::vector<PushItem> args)
{
    // For f(x, y) the items are y, x, 2, "f", all in one push record. The callee's first argument
    // then lies nearest the top, below the count. With no arguments there are just the 0 and the
    // name.
    std::vector<PushItem> items(args.rbegin(), args.rend());
    items.push_back(PushItem::integer(std::int32_t(args.size())));
    items.push_back(PushItem::string(name));
    // Returns the assembler it was given, so a call can be appended to directly.
    return code.push(items).op(Op::CallFunction);
}

// a + "," + b, with each operand read as a variable.
ActionAssembler joinVariables(const std::string& a, const std::string& b)
{
    // The left operand and the comma are joined before b is read. With a = "x" and b = "outer" the
    // result is "x,outer".
    return ActionAssembler()
        .push({PushItem::string(a)})
        .op(Op::GetVariable)
        .push({PushItem::string(",")})
        .op(Op::Add2)
        .push({PushItem::string(b)})
        .op(Op::GetVariable)
        .op(Op::Add2);
}

// Adds two ways to look at an object's members after a run, since what functions do shows mostly
// in the members they set.
class ScriptFunctionTest : public ActionInterpreterTest
{
protected:
    // A member that does not exist gives "missing", one that exists without a value gives
    // "undefined". Tests on deletion and on code that must not run depend on the difference.
    std::string memberOf(vantle::ASObject* object, const char* name)
    {
        ASValue value;
        if (!object->getMember(-1, String(name), &value))
            return "missing";
        return describe(value);
    }
    // Returns a borrowed pointer: the value that held it ends here, so the object lives on through
    // the member it was read from. Used for asking whether two names lead to the same object.
    vantle::ASObject* objectMember(vantle::ASObject* object, const char* name)
    {
        ASValue value;
        object->getMember(-1, String(name), &value);
        return value.toObject();
    }
};

TEST_F(ScriptFunctionTest, FirstKindBindsOnlySuppliedArgumentsAndThis)
{
    // Set before the call so that the parameter b, which gets no argument, has something outside
    // the function to fall back on.
    clip->setMember(String("b"), ASValue("outer"));
    // Joins a, b and the type of the name "arguments" into one text, so a single returned string
    // answers for all three.
    ActionAssembler body = joinVariables("a", "b");
    body.push({PushItem::string("arguments")}).op(Op::GetVariable).op(Op::TypeOf).op(Op::Add2);
    ActionAssembler code;
    code.defineFunction("f", {"a", "b"}, ActionAssembler(body).op(Op::Return));
    // One argument for two declared parameters.
    callByName(code, "f", {PushItem::string("x")});
    code.end();

    ActionBuffer buffer = load(code);
    buffer.execute(&env);
    // The missing b is the target's member; there is no "arguments".
    EXPECT_EQ(stack(), std::vector<std::string>{"string x,outerundefined"});
    // The call's frame of locals must be gone after the return, or later lookups in this
    // environment would find the old parameters.
    EXPECT_EQ(env.localFrames().size(), 0);

    // The same record run again keeps the function of the first run.
    ASValue first;
    clip->getMember(-1, String("f"), &first);
    // The cast relies on "f" having been defined by the script just run, which makes its object a
    // script function.
    auto* function = static_cast<vantle::ASScriptFunction*>(first.toObject());
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->getOwner(), function);
    EXPECT_EQ(function->getTarget(), clip.get());
    buffer.execute(&env);
    ASValue second;
    clip->getMember(-1, String("f"), &second);
    // The record that defines f ran twice and gave the same object both times, so members set on
    // the function between two runs would not be lost.
    EXPECT_EQ(second.toObject(), first.toObject());
    EXPECT_TRUE(errors().empty());

    // An anonymous function lands on the stack; its "this" without a
    // receiver is the target.
    env.setStackSize(0);
    ActionAssembler anonymous;
    anonymous.defineFunction("", {}, ActionAssembler().push({PushItem::string("this")}).op(Op::GetVariable).op(Op::Return));
    run(anonymous.end());
    ASSERT_EQ(env.getStackSize(), 1);
    // Popped before the call, so the value held here is what keeps the nameless function alive.
    ASValue made = env.pop();
    // Called from native code with an undefined receiver and no arguments, which is how "this"
    // comes to be the target.
    ASValue result = vantle::call_method(made, &env, ASValue(), 0, env.getTopIndex(), "anon");
    EXPECT_EQ(result.toObject(), clip.get());
}

TEST_F(ScriptFunctionTest, SecondKindPreloadsRegistersInFlagOrder)
{
    // Serves as the root movie, an object apart from the clip and the child, so that each
    // preloaded register can be recognised by its address.
    SmartPtr<RecordingCharacter> movie(new RecordingCharacter(session.player));
    SmartPtr<vantle::Root> root(new vantle::Root(session.player.get(), nullptr));
    root->setRootMovie(movie.get());
    // The player has to know the root before the calls, since the root preload is looked up
    // through it.
    session.player->setRoot(root.get());
    struct Case
    {
        // Each preload bit takes the next free register from 1 up, and a bit that is not set
        // leaves no gap: with 0x0004 | 0x0040, arguments move to register 1 and root to 2.
        std::uint16_t flags;
        // What registers 1 to 3 hold.
        std::vector<std::string> registers;
        // Whether the local "arguments" exists ("this" always answers: without
        // the local, the name means the target).
        bool argumentsLocal;
    };
    // The third row sets bits that ask for no preload besides global, which therefore lands in
    // register 1, and it is the one row in which the function has no local "arguments". The last
    // row asks for four values with room for three, and the fourth is dropped without overwriting
    // one of the others.
    const Case cases[] = {
        {0x0001 | 0x0004 | 0x0040, {"this", "arguments", "root"}, true},
        {0x0004 | 0x0040, {"arguments", "root", "undefined"}, true},
        {0x0002 | 0x0008 | 0x0100, {"global", "undefined", "undefined"}, false},
        {0x0001 | 0x0080, {"this", "parent", "undefined"}, true},
        // A fourth preload would lie outside the three registers: skipped.
        {0x0001 | 0x0004 | 0x0040 | 0x0100, {"this", "arguments", "root"}, true},
    };
    // The target is a child of the fixture's clip.
    SmartPtr<RecordingCharacter> kid(new RecordingCharacter(session.player, clip.get(), -1));
    // With the child as target, "this" and "parent" are different objects, the child and the clip.
    env.setTarget(kid.get());
    for (const Case& c : cases) {
        session.host.lines.clear();
        env.setStackSize(0);
        // Registers are gone once the call ends, so the body copies them into the variables r1 to
        // r3 of the target first.
        ActionAssembler body;
        for (int r = 1; r <= 3; ++r)
            body.push({PushItem::string("r" + std::to_string(r)), PushItem::registerNumber(std::uint8_t(r))})
                .op(Op::SetVariable);
        // Register 4 is the declared parameter's: outside the file of three.
        body.push({PushItem::string("t"), PushItem::string("this")}).op(Op::GetVariable).op(Op::TypeOf).op(Op::SetVariable);
        body.push({PushItem::string("g"), PushItem::string("arguments")}).op(Op::GetVariable).op(Op::TypeOf).op(Op::SetVariable);
        ActionAssembler code;
        // The function and the variable for the type of "arguments" are both called "g". While the
        // body runs it replaces its own name with a text, and the next case defines the function
        // again.
        code.defineFunction2("g", 3, c.flags, {{4, "p"}}, body);
        // Three arguments, though one parameter is declared, so the "arguments" array has to show
        // the number passed.
        callByName(code, "g", {PushItem::integer(7), PushItem::integer(8), PushItem::integer(9)});
        run(code.end());

        std::string label = std::to_string(c.flags);
        for (int r = 1; r <= 3; ++r) {
            ASValue value;
            kid->getMember(-1, String(("r" + std::to_string(r)).c_str()), &value);
            vantle::ASObject* object = value.toObject();
            // Stands when the object is none of the known ones, as with an unset register, which
            // reads "undefined".
            std::string seen = describe(value);
            if (object == kid.get())
                seen = "this";
            else if (object == movie.get())
                seen = "root";
            else if (object == session.player->getGlobal())
                seen = "global";
            else if (object == clip.get())
                seen = "parent";
            else if (object && object->is(vantle::CLASS_ARRAY)) {
                // The type test on the line above makes this cast valid.
                auto* arguments = static_cast<vantle::ASArray*>(object);
                EXPECT_EQ(arguments->size(), 3) << label;
                seen = "arguments";
            }
            // Registers count from 1 and the expected list from 0.
            EXPECT_EQ(seen, c.registers[std::size_t(r - 1)]) << label << " register " << r;
        }
        EXPECT_EQ(memberOf(kid.get(), "t"), "string object") << label;
        EXPECT_EQ(memberOf(kid.get(), "g"), c.argumentsLocal ? "string object" : "string undefined") << label;
        // The parameter's register 4 is refused once per call. Asserted, because the next line
        // reads the first entry.
        ASSERT_EQ(errors().size(), 1u) << label;
        EXPECT_EQ(errors()[0], "error: parameter register 4 of 'p' lies outside the function's 3 registers\n");
        // The call's register file has been given back, so the caller sees its own again, which is
        // empty here.
        EXPECT_EQ(env.localRegisters().size(), 0) << label;
        // The body has no Return, and a call always leaves a result: undefined.
        EXPECT_EQ(stack(), std::vector<std::string>{"undefined"}) << label;
    }
}

TEST_F(ScriptFunctionTest, CallsRestoreTheCallersStackAndStopAtTheDepthLimit)
{
    ActionAssembler code;
    // Two values of the caller lie on the stack when the function is called.
    code.push({PushItem::integer(1), PushItem::integer(2)});
    // Pops three times, more than the caller has values, to reach below the place where its own
    // part of the stack begins.
    code.defineFunction("drain", {}, ActionAssembler().op(Op::Pop).op(Op::Pop).op(Op::Pop));
    callByName(code, "drain", {});
    run(code.end());
    // The values the body took are lost: undefined in their place.
    EXPECT_EQ(stack(), (std::vector<std::string>{"undefined", "undefined", "undefined"}));

    env.setStackSize(0);
    ActionAssembler recursive;
    ActionAssembler body;
    // The body calls its own function without a condition, so only the depth limit can end it.
    callByName(body, "down", {});
    recursive.defineFunction2("down", 1, 0, {}, body);
    // A value from before the call, to see what the abort leaves on the stack.
    recursive.push({PushItem::integer(5)});
    callByName(recursive, "down", {});
    run(recursive.end());
    // None of the ended calls left a result, neither the outermost nor those inside.
    EXPECT_EQ(stack(), (std::vector<std::string>{"number 5"}));
    // One line for the whole abort, not one for each of the levels it unwinds.
    EXPECT_EQ(errors(), std::vector<std::string>{"error: script aborted: call depth 256 exceeded\n"});
    // Both stacks of the environment must be back at zero although no call ended in the normal
    // way.
    EXPECT_EQ(env.localRegisters().size(), 0);
    EXPECT_EQ(env.localFrames().size(), 0);
}

// Found from outside: a call that the depth limit ended pushed undefined on
// the caller's stack. Every form of call and construction recurses here.
TEST_F(ScriptFunctionTest, ACallTheDepthLimitEndsPushesNothing)
{
    // o.down is the function down; each body calls down again the same way.
    const auto viaObject = [](Op op) {
        // Builds the operands for a call on an object: the argument count 0, the object in the
        // variable "o", and the name of the method. CallMethod and NewMethod take them in this
        // same order.
        return ActionAssembler()
            .push({PushItem::integer(0), PushItem::string("o")})
            .op(Op::GetVariable)
            .push({PushItem::string("down")})
            .op(op);
    };
    const struct
    {
        const char* form;
        // Used twice in a program, as the body of the function and as the outer call, so that
        // every level is made by the same kind of action.
        ActionAssembler call;
    } cases[] = {
        {"function", ActionAssembler().push({PushItem::integer(0), PushItem::string("down")}).op(Op::CallFunction)},
        {"method", viaObject(Op::CallMethod)},
        {"new object", ActionAssembler().push({PushItem::integer(0), PushItem::string("down")}).op(Op::NewObject)},
        {"new method", viaObject(Op::NewMethod)},
    };
    for (const auto& c : cases) {
        session.host.lines.clear();
        env.setStackSize(0);
        putObject(clip.get(), "o", new vantle::ASObject(session.player));
        ActionAssembler code;
        code.defineFunction("down", {}, c.call);
        // Gives the object in "o" a method: object, name "down" and the function read from the
        // variable "down" lie on the stack for SetMember. The object is new for each case, so this
        // has to be done again.
        code.push({PushItem::string("o")})
            .op(Op::GetVariable)
            .push({PushItem::string("down"), PushItem::string("down")})
            .op(Op::GetVariable)
            .op(Op::SetMember);
        // Marks the caller's stack. Anything above it after the run was pushed by a call that
        // should have pushed nothing.
        code.push({PushItem::integer(11)});
        code.raw(c.call.bytes());
        code.push({PushItem::string("after"), PushItem::integer(1)}).op(Op::SetVariable);
        // Set to undefined beforehand, so the check below reads "undefined", not "missing", when
        // the assignment does not run.
        clip->setMember(String("after"), ASValue());
        run(code.end());
        EXPECT_EQ(stack(), std::vector<std::string>{"number 11"}) << c.form;
        EXPECT_EQ(errors(), std::vector<std::string>{"error: script aborted: call depth 256 exceeded\n"}) << c.form;
        EXPECT_EQ(memberOf(clip.get(), "after"), "undefined") << c.form;
        // All levels were given back during the abort; a level left over would shorten the depth
        // for every later call.
        EXPECT_EQ(vantle::CallDepth::current(), 0) << c.form;
    }
    env.setStackSize(0);
}

TEST_F(ScriptFunctionTest, RecursionTakesOneLevelPerCallOfTheSharedDepth)
{
    // down() counts its calls in "n" and calls itself again.
    ActionAssembler body;
    // n = n + 1 ahead of the recursive call, so n ends as the number of bodies that were entered.
    body.push({PushItem::string("n"), PushItem::string("n")}).op(Op::GetVariable).op(Op::Increment).op(Op::SetVariable);
    callByName(body, "down", {});
    // Run once from zero and once with a hundred levels taken already, to see that script calls
    // and native holders draw on one count.
    for (int held : {0, 100}) {
        session.host.lines.clear();
        clip->setMember(String("n"), ASValue(0));
        // Levels taken before the script runs count against the same limit.
        std::vector<std::unique_ptr<vantle::CallDepth>> outer;
        // An object of this type takes one level while it lives, so the list holds levels as long
        // as it holds objects.
        for (int i = 0; i < held; ++i)
            outer.push_back(std::make_unique<vantle::CallDepth>());
        ActionAssembler code;
        code.defineFunction("down", {}, body);
        callByName(code, "down", {});
        code.push({PushItem::string("after"), PushItem::integer(1)}).op(Op::SetVariable);
        run(code.end());
        // Gives the levels back before the check that the count has returned to zero.
        outer.clear();
        // 256 calls with nothing held, and 256 - 100 = 156 with a hundred levels held.
        EXPECT_EQ(memberOf(clip.get(), "n"), "number " + std::to_string(256 - held)) << held;
        EXPECT_EQ(errors(), std::vector<std::string>{"error: script aborted: call depth 256 exceeded\n"}) << held;
        // No earlier code in this test created the member, so an assignment that was skipped
        // leaves it missing.
        EXPECT_EQ(memberOf(clip.get(), "after"), "missing") << held;
        EXPECT_EQ(vantle::CallDepth::current(), 0);
        env.setStackSize(0);
    }
}

TEST_F(ScriptFunctionTest, PreloadedSuperIsTheFirstPrototypeWithoutTheMethodAndItsDepthIsKept)
{
    ActionAssembler code;
    // With these two flags the function gets super in register 1, the first free one, and hands it
    // back as its result. The caller can then see which prototype was chosen.
    code.defineFunction2("m", 1, 0x0010 | 0x0020, {},
        ActionAssembler().push({PushItem::registerNumber(1)}).op(Op::Return));
    run(code.end());
    ASValue method;
    clip->getMember(-1, String("m"), &method);
    ASSERT_TRUE(method.isFunction());

    // b -> classB -> classA -> top; both class prototypes hold m.
    auto chain = [&](int length) {
        // Keeps the whole chain alive while it is in use; index 0 is the receiver, and each later
        // object is the prototype of the one before it.
        std::vector<SmartPtr<vantle::ASObject>> objects;
        for (int i = 0; i < length; ++i) {
            objects.emplace_back(new vantle::ASObject(session.player));
            if (i > 0)
                objects[std::size_t(i - 1)]->setProto(objects.back().get());
        }
        return objects;
    };
    // Objects 1 and 2 hold the method, so the search for a prototype without it passes both and
    // ends at object 3.
    std::vector<SmartPtr<vantle::ASObject>> b = chain(4);
    b[1]->setMember(String("m"), method);
    b[2]->setMember(String("m"), method);
    // Just object 1 holds the method here. A search of its own would stop at object 2, which is
    // what makes the remembered depth visible.
    std::vector<SmartPtr<vantle::ASObject>> c = chain(5);
    c[1]->setMember(String("m"), method);

    // Calls o.m() on the receiver and returns the object that came back. The pointer stays good
    // after the stack is reset, because the chain holds the object.
    auto callOn = [&](vantle::ASObject* receiver) {
        env.setStackSize(0);
        ActionAssembler call;
        call.push({PushItem::integer(0), PushItem::string("o"), PushItem::string("m")});
        ActionBuffer buffer = load(ActionAssembler()
                                       .push({PushItem::integer(0), PushItem::string("o")})
                                       .op(Op::GetVariable)
                                       .push({PushItem::string("m")})
                                       .op(Op::CallMethod)
                                       .end());
        // Replaces "o" before the run, so the same script text serves all receivers.
        putObject(clip.get(), "o", receiver);
        buffer.execute(&env);
        return env.getStackSize() == 1 ? env.top(0).toObject() : nullptr;
    };
    // First call of m, and the one that fixes the depth.
    EXPECT_EQ(callOn(b[0].get()), b[3].get());
    // The depth of two found first holds for any later receiver.
    EXPECT_EQ(callOn(c[0].get()), c[3].get());
    // Two steps on from object 1 lead to object 3, in the first chain by search and in the second
    // by the stored number.
    EXPECT_EQ(static_cast<vantle::ASScriptFunction*>(method.toObject())->getSuperDepth(), 2);

    // Without a receiver the register stays unset.
    env.setStackSize(0);
    // There is no prototype chain to walk without a receiver, so the returned register is
    // undefined and not the result of an earlier call.
    EXPECT_TRUE(vantle::call_method(method, &env, ASValue(), 0, -1, "m").isUndefined());
    EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptFunctionTest, CallOfAScriptFunctionTakesThisFromItsFirstArgument)
{
    SmartPtr<vantle::ASObject> receiver(new vantle::ASObject(session.player));
    receiver->setMember(String("tag"), ASValue("R"));
    putObject(clip.get(), "o", receiver.get());
    ActionAssembler code;
    // Returns this.tag + a, which takes one part from the receiver and one from the arguments.
    code.defineFunction("f", {"a"},
        ActionAssembler()
            .push({PushItem::string("this")})
            .op(Op::GetVariable)
            .push({PushItem::string("tag")})
            .op(Op::GetMember)
            .push({PushItem::string("a")})
            .op(Op::GetVariable)
            .op(Op::Add2)
            .op(Op::Return));
    // f.call(o, 5)
    code.push({PushItem::integer(5), PushItem::string("o")})
        .op(Op::GetVariable)
        .push({PushItem::integer(2), PushItem::string("f")})
        .op(Op::GetVariable)
        .push({PushItem::string("call")})
        .op(Op::CallMethod);
    run(code.end());
    // "R" is the tag of o and 5 the second argument of call. The first argument went to "this" and
    // is not passed on to f, or a would have been the object.
    EXPECT_EQ(stack(), std::vector<std::string>{"string R5"});
    EXPECT_TRUE(errors().empty());
}

// The body defines locals, then makes seven deletions that each leave true or false on the stack,
// and at the end packs those seven into the array it returns.
TEST_F(ScriptFunctionTest, LocalsAndDeletion)
{
    SmartPtr<vantle::ASObject> scope(new vantle::ASObject(session.player));
    scope->setMember(String("w"), ASValue("with"));
    putObject(clip.get(), "scope", scope.get());
    clip->setMember(String("m"), ASValue("member"));
    ActionAssembler body;
    body.push({PushItem::string("l"), PushItem::string("first")}).op(Op::DefineLocal);
    // Defining an existing local again replaces its value.
    body.push({PushItem::string("l"), PushItem::string("second")}).op(Op::DefineLocal);
    // Declaring the local without a value leaves it as it is, so "l" still holds "second" when it
    // is copied to the clip two lines on.
    body.push({PushItem::string("l")}).op(Op::DefineLocal2);
    body.push({PushItem::string("u")}).op(Op::DefineLocal2);
    // Locals vanish with the call, so the value is passed out through a variable of the clip.
    body.push({PushItem::string("before"), PushItem::string("l")}).op(Op::GetVariable).op(Op::SetVariable);
    body.push({PushItem::string("l")}).op(Op::Delete2);
    body.push({PushItem::string("m")}).op(Op::Delete2);
    body.push({PushItem::string("nothing")}).op(Op::Delete2);
    body.push({PushItem::string("scope")}).op(Op::GetVariable);
    // Deletes by name while a with block offers the member. The with scope is not searched, the
    // result is false, and "w" survives for the next line.
    body.with(ActionAssembler().push({PushItem::string("w")}).op(Op::Delete2));
    // The same member deleted through its object, which works.
    body.push({PushItem::string("scope")}).op(Op::GetVariable).push({PushItem::string("w")}).op(Op::Delete);
    body.push({PushItem::string("scope")}).op(Op::GetVariable).push({PushItem::string("none")}).op(Op::Delete);
    // A number has no members to delete: false, and no line in the log.
    body.push({PushItem::integer(3), PushItem::string("x")}).op(Op::Delete);
    // Takes the seven results from the top down, so the array starts with the last deletion.
    body.push({PushItem::integer(7)}).op(Op::InitArray);
    ActionAssembler code;
    code.defineFunction("f", {}, ActionAssembler(body).op(Op::Return));
    callByName(code, "f", {});
    run(code.end());
    EXPECT_EQ(memberOf(clip.get(), "before"), "string second");
    // Results, the first pushed last in the array: local, member, nothing,
    // with-only, member delete, missing member, no object.
    ASSERT_EQ(env.getStackSize(), 1);
    // From the left: number false, missing member false, w through its object true, w by name
    // false, unknown name false, m true, local l true.
    EXPECT_STREQ(env.top(0).toObject()->toString(), "false,false,true,false,false,true,true");
    // Deleting a member of the clip or of an object leaves the name in place with an undefined
    // value, so "missing" would be wrong here.
    EXPECT_EQ(memberOf(clip.get(), "m"), "undefined");
    EXPECT_EQ(memberOf(scope.get(), "w"), "undefined");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptFunctionTest, WithScopesNestEightDeepAndFunctionsCaptureThem)
{
    // Nine nested blocks, each on an object whose member "d" is its depth;
    // the innermost reads d and defines a function that reads it later.
    std::vector<SmartPtr<vantle::ASObject>> scopes;
    // Objects s1 to s9 become members of the clip. Each knows its number through d, so reading d
    // tells which scope answered.
    for (int i = 1; i <= 9; ++i) {
        scopes.emplace_back(new vantle::ASObject(session.player));
        scopes.back()->setMember(String("d"), ASValue(double(i)));
        ASValue value;
        value.setObject(scopes.back().get());
        clip->setMember(String(("s" + std::to_string(i)).c_str()), value);
    }
    ActionAssembler inner;
    // Reads d at the innermost point and keeps it in "seen", since the stack is wanted for the
    // call at the end.
    inner.push({PushItem::string("seen"), PushItem::string("d")}).op(Op::GetVariable).op(Op::SetVariable);
    inner.defineFunction("later", {}, ActionAssembler().push({PushItem::string("d")}).op(Op::GetVariable).op(Op::Return));
    // Builds the program from the inside out: the ninth object is wrapped around the core first,
    // and the first one ends up outermost.
    for (int i = 9; i >= 1; --i) {
        ActionAssembler outer;
        outer.push({PushItem::string("s" + std::to_string(i))}).op(Op::GetVariable).with(inner);
        inner = outer;
    }
    // Behind all blocks d is looked up on the clip alone, which has none.
    inner.push({PushItem::string("after"), PushItem::string("d")}).op(Op::GetVariable).op(Op::SetVariable);
    // Called outside the blocks, so the function can only find d through the scopes it captured
    // when it was defined.
    callByName(inner, "later", {});
    run(inner.end());
    // The ninth block is past the limit of eight and adds no scope. Its contents still run, with
    // the eighth object as the nearest one.
    EXPECT_EQ(memberOf(clip.get(), "seen"), "number 8");
    EXPECT_EQ(memberOf(clip.get(), "after"), "undefined");
    EXPECT_EQ(stack(), std::vector<std::string>{"number 8"});
    EXPECT_TRUE(errors().empty());
}

// The null goes on the stack first, so a script that takes names off the top knows it has reached
// the end when it meets the null.
TEST_F(ScriptFunctionTest, EnumerationPushesAMarkerThenTheNames)
{
    SmartPtr<vantle::ASObject> object(new vantle::ASObject(session.player));
    object->setMember(String("k"), ASValue(1.0));
    putObject(clip.get(), "o", object.get());
    // A variable that holds a number, to see what enumeration does without an object.
    clip->setMember(String("n"), ASValue(4.0));
    run(ActionAssembler()
            .push({PushItem::string("o")})
            .op(Op::Enumerate)
            .push({PushItem::string("n")})
            .op(Op::Enumerate)
            .push({PushItem::integer(3)})
            .op(Op::Enumerate2)
            .push({PushItem::string("o")})
            .op(Op::GetVariable)
            .op(Op::Enumerate2)
            .end());
    // Enumerate looks up a variable by the name on the stack and Enumerate2 takes the value
    // itself. The object gives a null and "k" each time, and the two numbers give a null alone.
    EXPECT_EQ(stack(), (std::vector<std::string>{"null", "string k", "null", "null", "null", "string k"}));
}

// A single program leaves eleven reads on the stack, so one comparison covers arrays, plain
// objects, the resolver and primitives. The scripts are built in the order of that list.
TEST_F(ScriptFunctionTest, MembersByKeyByNameThroughResolveAndOnPrimitives)
{
    ActionAssembler code;
    // r = [10, 20]; r[1], r["1"], r.length
    code.push({PushItem::string("r"), PushItem::integer(20), PushItem::integer(10), PushItem::integer(2)})
        .op(Op::InitArray)
        .op(Op::SetVariable);
    // An element can be named by a number or by its text, and both give 20. The array was built
    // from the top of the stack down, so 10 is element 0 and 20 is element 1.
    for (PushItem key : {PushItem::integer(1), PushItem::string("1"), PushItem::string("length")})
        code.push({PushItem::string("r")}).op(Op::GetVariable).push({key}).op(Op::GetMember);
    // o = {a: 1, a: 2}; o.a = 3 by SetMember; o.missing through __resolve
    code.push({PushItem::string("o"), PushItem::string("a"), PushItem::integer(1), PushItem::string("a"),
                  PushItem::integer(2), PushItem::integer(2)})
        .op(Op::InitObject)
        .op(Op::SetVariable);
    // InitObject takes its pairs from the top too: a = 2 goes in first and a = 1 replaces it, so
    // this reads 1.
    code.push({PushItem::string("o")}).op(Op::GetVariable).push({PushItem::string("a")}).op(Op::GetMember);
    code.push({PushItem::string("o")}).op(Op::GetVariable).push({PushItem::string("b"), PushItem::integer(3)})
        .op(Op::SetMember);
    code.push({PushItem::string("o")}).op(Op::GetVariable).push({PushItem::string("b")}).op(Op::GetMember);
    // The object and the name wait on the stack while the next record puts a nameless function on
    // top as the value to assign.
    code.push({PushItem::string("o")}).op(Op::GetVariable).push({PushItem::string("__resolve")});
    // Answers for members that do not exist: the requested name arrives as k and comes back with a
    // question mark in front.
    code.defineFunction("", {"k"},
        ActionAssembler().push({PushItem::string("?")}).push({PushItem::string("k")}).op(Op::GetVariable)
            .op(Op::Add2).op(Op::Return));
    code.op(Op::SetMember);
    // No member "zz" exists, so the resolver returns "?zz".
    code.push({PushItem::string("o")}).op(Op::GetVariable).push({PushItem::string("zz")}).op(Op::GetMember);
    // The same reads by names made while the script runs.
    code.push({PushItem::string("o")}).op(Op::GetVariable).push({PushItem::string(""), PushItem::string("a")})
        .op(Op::StringAdd).op(Op::GetMember);
    code.push({PushItem::string("o")}).op(Op::GetVariable).push({PushItem::string("z"), PushItem::string("z")})
        .op(Op::StringAdd).op(Op::GetMember);
    // Primitives: a number's method, an empty object literal.
    code.push({PushItem::integer(5), PushItem::string("toString")}).op(Op::GetMember).op(Op::TypeOf);
    // With a pair count of 0 nothing more is taken from the stack, and the result is still an
    // object.
    code.push({PushItem::integer(0)}).op(Op::InitObject).op(Op::TypeOf);
    // Reading a member of undefined gives undefined and logs nothing.
    code.push({PushItem::undefined(), PushItem::string("x")}).op(Op::GetMember);
    run(code.end());
    EXPECT_EQ(stack(), (std::vector<std::string>{"number 20", "number 20", "number 2", "number 1", "number 3",
                           "string ?zz", "number 1", "string ?zz", "string function", "string object", "undefined"}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptFunctionTest, PropertiesByNumberOnCharactersOnly)
{
    clip->setMember(String("plain"), ASValue(1.0));
    // Writes 12 to property 0 of the current target and reads it back by the same number, then
    // asks a sprite that cannot be found, which gives undefined and still leaves one value on the
    // stack.
    run(ActionAssembler()
            .push({PushItem::string(""), PushItem::integer(0), PushItem::integer(12)})
            .op(Op::SetProperty)
            .push({PushItem::string(""), PushItem::integer(0)})
            .op(Op::GetProperty)
            .push({PushItem::string("nobody"), PushItem::integer(0)})
            .op(Op::GetProperty)
            .end());
    EXPECT_EQ(stack(), (std::vector<std::string>{"number 12", "undefined"}));
}

TEST_F(ScriptFunctionTest, CallsAndTheirErrors)
{
    SmartPtr<vantle::ASObject> plain(new vantle::ASObject(session.player));
    putObject(clip.get(), "plain", plain.get());
    clip->setMember(String("num"), ASValue(3.0));
    // Calling something that is no function still leaves one undefined, so the stack keeps its
    // shape; two lines are logged, one by the lookup and one by the call itself. An argument count
    // of 1000 on an almost empty stack has to be cut to what is there. A failed NewMethod leaves
    // null where a failed NewObject leaves undefined.
    const ProgramCase cases[] = {
        {"not a function", ActionAssembler().push({PushItem::integer(0), PushItem::string("num")}).op(Op::CallFunction),
            {"undefined"},
            {"error in call_function: 'num' is not a function\n",
                "error in call_method(): method 'num' is not a function\n"}},
        {"missing method",
            ActionAssembler().push({PushItem::integer(0), PushItem::string("plain")}).op(Op::GetVariable)
                .push({PushItem::string("nope")}).op(Op::CallMethod),
            {"undefined"}, {"error: can't find method nope\n"}},
        {"no object, no name", ActionAssembler().push({PushItem::integer(0), PushItem::integer(4), PushItem::undefined()})
                                   .op(Op::CallMethod),
            {"undefined"}, {}},
        {"count past the stack", ActionAssembler().push({PushItem::integer(1000), PushItem::string("num")})
                                     .op(Op::CallFunction),
            {"undefined"},
            {"error in call_function: 'num' is not a function\n",
                "error in call_method(): method 'num' is not a function\n"}},
        {"unknown class", ActionAssembler().push({PushItem::integer(7), PushItem::integer(1), PushItem::string("num")})
                              .op(Op::NewObject),
            {"undefined"}, {"can't create object with unknown class 'num'\n"}},
        {"new method of nothing", ActionAssembler().push({PushItem::integer(0), PushItem::integer(3), PushItem::string("x")})
                                      .op(Op::NewMethod),
            {"null"}, {}},
    };
    for (const ProgramCase& c : cases) {
        session.host.lines.clear();
        env.setStackSize(0);
        // The case's program is const, so the End action goes onto a copy.
        run(ActionAssembler(c.code).end());
        EXPECT_EQ(stack(), c.stack) << c.name;
        EXPECT_EQ(errors(), c.errors) << c.name;
    }

    // Without a method name a function is called on itself, and an object
    // whose owner lives has its constructor called on it.
    session.host.lines.clear();
    env.setStackSize(0);
    // f stores its "this" in the clip's "seen". The two checks that follow read from there what
    // the function was called on.
    ActionAssembler self;
    self.defineFunction("f", {}, ActionAssembler().push({PushItem::string("seen"), PushItem::string("this")})
                                     .op(Op::GetVariable).op(Op::SetVariable));
    self.push({PushItem::integer(0), PushItem::string("f")}).op(Op::GetVariable).push({PushItem::string("")})
        .op(Op::CallMethod).op(Op::Pop);
    run(self.end());
    // The function object served as its own receiver.
    EXPECT_EQ(objectMember(clip.get(), "seen"), objectMember(clip.get(), "f"));
    ASValue f;
    clip->getMember(-1, String("f"), &f);
    // Gives the plain object f as its constructor; the script below then calls the object with an
    // undefined method name.
    plain->setCtor(f);
    // The object is made its own owner, since a living owner is the condition for the constructor
    // call. It is taken away again below for the opposite case.
    plain->setOwner(plain.get());
    run(ActionAssembler().push({PushItem::integer(0), PushItem::string("plain")}).op(Op::GetVariable)
            .push({PushItem::undefined()}).op(Op::CallMethod).end());
    // The constructor ran on the object itself, not on the clip.
    EXPECT_EQ(objectMember(clip.get(), "seen"), plain.get());
    EXPECT_TRUE(errors().empty());
    plain->setOwner(nullptr);

    // An object without an owner cannot be called as a constructor.
    session.host.lines.clear();
    env.setStackSize(0);
    run(ActionAssembler().push({PushItem::integer(0), PushItem::string("plain")}).op(Op::GetVariable)
            .push({PushItem::undefined()}).op(Op::CallMethod).end());
    // Asserted before the first entry is taken apart in the next two lines.
    ASSERT_EQ(errors().size(), 1u);
    // The text contains an address that differs from run to run, so just its beginning and its end
    // are compared. rfind() with position 0 finds the text at the very start or not at all.
    EXPECT_EQ(errors()[0].rfind("error: call_method can't call constructor 0x", 0), 0u) << errors()[0];
    EXPECT_EQ(errors()[0].substr(errors()[0].size() - 2), ".\n");
}

TEST_F(ScriptFunctionTest, ConstructionInheritanceAndTypeTests)
{
    // Lets the script name the clip as an object, which NewMethod needs further down.
    putObject(clip.get(), "self", clip.get());
    // function Base(v) { this.v = v; }  Base.prototype.kind = "base"
    // function Sub(v) { super(v); }     Sub extends Base
    ActionAssembler code;
    // The constructor assigns its argument to the new object: "this", the name "v" and the value
    // of the parameter v lie ready for SetMember.
    code.defineFunction("Base", {"v"},
        ActionAssembler().push({PushItem::string("this")}).op(Op::GetVariable)
            .push({PushItem::string("v"), PushItem::string("v")}).op(Op::GetVariable).op(Op::SetMember));
    code.push({PushItem::string("Base")}).op(Op::GetVariable).push({PushItem::string("prototype")}).op(Op::GetMember)
        .push({PushItem::string("kind"), PushItem::string("base")}).op(Op::SetMember);
    ActionAssembler subBody;
    subBody.push({PushItem::string("v")}).op(Op::GetVariable);
    callByName(subBody, "super", {}); // the argument pushed above: count fixed below
    ActionAssembler sub;
    // Passes its own v on to super with an argument count of 1. The result of that call is popped,
    // since the body wants nothing from it.
    sub.defineFunction("Sub", {"v"},
        ActionAssembler().push({PushItem::string("v")}).op(Op::GetVariable)
            .push({PushItem::integer(1), PushItem::string("super")}).op(Op::CallFunction).op(Op::Pop));
    code.raw(sub.bytes());
    // Has to come after both functions are defined and before the first object is made, because it
    // links the prototype that new objects get to that of Base.
    code.push({PushItem::string("Sub")}).op(Op::GetVariable).push({PushItem::string("Base")}).op(Op::GetVariable)
        .op(Op::Extends);
    // s = new Sub(5)
    code.push({PushItem::string("s"), PushItem::integer(5), PushItem::integer(1), PushItem::string("Sub")})
        .op(Op::NewObject).op(Op::SetVariable);
    // Sub assigns nothing itself, so a 5 here shows that the call of super reached Base with the
    // new object as "this".
    code.push({PushItem::string("s")}).op(Op::GetVariable).push({PushItem::string("v")}).op(Op::GetMember);
    // Found through two prototypes: the object has no "kind" and neither does Sub's, so it comes
    // from Base's.
    code.push({PushItem::string("s")}).op(Op::GetVariable).push({PushItem::string("kind")}).op(Op::GetMember);
    code.push({PushItem::string("s")}).op(Op::GetVariable).push({PushItem::string("Base")}).op(Op::GetVariable)
        .op(Op::InstanceOf);
    // The two swaps bring both names to the top in turn for GetVariable. In the end the class lies
    // under the object, the order that CastOp takes, and an object of the class comes back as an
    // object.
    code.push({PushItem::string("Base"), PushItem::string("s")}).op(Op::GetVariable).op(Op::StackSwap)
        .op(Op::GetVariable).op(Op::StackSwap).op(Op::CastOp).op(Op::TypeOf);
    code.push({PushItem::string("Sub"), PushItem::integer(4)}).op(Op::GetVariable).op(Op::StackSwap).op(Op::CastOp);
    // A native constructor, and one reached by NewMethod on an object.
    code.push({PushItem::integer(9), PushItem::integer(1), PushItem::string("Array")}).op(Op::NewObject)
        .push({PushItem::string("length")}).op(Op::GetMember);
    // Builds an object from the function stored as the clip's member "Base". That it has a "kind"
    // shows that it got Base's prototype.
    code.push({PushItem::integer(0), PushItem::string("self")}).op(Op::GetVariable)
        .push({PushItem::string("Base")}).op(Op::NewMethod).push({PushItem::string("kind")}).op(Op::GetMember);
    run(code.end());
    EXPECT_EQ(stack(), (std::vector<std::string>{"number 5", "string base", "boolean true", "string object", "null",
                           "number 9", "string base"}));
    EXPECT_TRUE(errors().empty()) << errors()[0];

    ASValue s;
    clip->getMember(-1, String("s"), &s);
    ASValue ctor;
    ASSERT_TRUE(s.toObject()->getCtor(&ctor));
    // The constructor is Sub, although Base's code ran on the same object through super.
    EXPECT_EQ(ctor.toObject(), objectMember(clip.get(), "Sub"));
    // A freshly constructed object carries the player's current generation as its mark.
    EXPECT_EQ(s.toObject()->getMark(), session.player->getGeneration());
    // The prototype object names the instance as its owner.
    EXPECT_EQ(s.toObject()->getProto()->getOwner(), s.toObject());
}

// Records that define functions or open with blocks and end too early. They are refused before
// anything is created, so no half-defined function can be called later.
TEST_F(ScriptFunctionTest, BrokenDefinitionsDefineNothing)
{
    struct Case
    {
        const char* name;
        // The code, the length in two bytes, and a payload that stops before all of its fields are
        // there; End follows.
        Bytes bytes;
    };
    const Case cases[] = {
        // name "f", no parameters, a body of 200 bytes that is not there
        {"body past the buffer", {0x9B, 5, 0, 'f', 0, 0, 0, 200, 0, 0x00}},
        {"parameter name cut", {0x9B, 6, 0, 'f', 0, 1, 0, 'p', 'q', 0x00}},
        {"register count missing", {0x8E, 4, 0, 'f', 0, 0, 0, 0x00}},
        {"with size cut", {0x94, 1, 0, 0, 0x00}},
    };
    for (const Case& c : cases) {
        session.host.lines.clear();
        ActionBuffer buffer = load(ActionAssembler().raw(c.bytes));
        buffer.execute(&env);
        ASSERT_EQ(errors().size(), 1u) << c.name;
        // The error names the code in hexadecimal, which is picked from the first byte of the
        // case, as the record is the first in its buffer.
        EXPECT_EQ(errors()[0], "error: invalid action 0x" + std::string(c.bytes[0] == 0x94 ? "94" : c.bytes[0] == 0x8E ? "8E" : "9B") + " at 0\n") << c.name;
        // The name was readable in the first three cases, and still no member of that name exists
        // on the clip.
        EXPECT_EQ(memberOf(clip.get(), "f"), "missing") << c.name;
    }
}

// A character with an environment of its own, as sprites have; the test
// breaks the environment's reference to its character.
class EnvironmentCharacter : public RecordingCharacter
{
public:
    // The environment is built after the base class and gets its target in the body, when the
    // character is complete.
    explicit EnvironmentCharacter(vantle::Player* player)
        : RecordingCharacter(player)
        , own(player)
    {
        own.setTarget(this);
    }
    // Through this a call finds the environment of the character a function belongs to. The plain
    // recording characters of the other tests do not override it here.
    vantle::ASEnvironment* getEnvironment() override { return &own; }

    vantle::ASEnvironment own;
};

TEST_F(ScriptFunctionTest, CallsRunInTheEnvironmentOfTheDefiningCharacter)
{
    // f records its "this" and the stack depth it starts with on the target.
    ActionAssembler body;
    // "this" and the place of the write are two separate facts: the value tells the receiver, and
    // the object that gets "seen" tells whose environment ran the body.
    body.push({PushItem::string("seen"), PushItem::string("this")}).op(Op::GetVariable).op(Op::SetVariable);
    ActionAssembler definition;
    definition.defineFunction("f", {}, body);
    SmartPtr<EnvironmentCharacter> sprite(new EnvironmentCharacter(session.player));
    // Runs the definition in the sprite's environment, which makes the sprite the function's
    // target. The buffer is a temporary and is gone before the first call.
    load(ActionAssembler(definition).end()).execute(&sprite->own);
    ASValue f;
    ASSERT_TRUE(sprite->getMember(-1, String("f"), &f));

    // Without a receiver: "this" is the caller's target, the body runs in the
    // sprite's environment and writes to the sprite.
    env.push(ASValue(1.0));
    vantle::call_method(f, &env, ASValue(), 0, -1, "f");
    // The one value pushed beforehand is still alone on the caller's stack: a call from native
    // code returns its result and leaves none there.
    EXPECT_EQ(env.getStackSize(), 1);
    // Caller and definer both show: the value is the caller's target, the clip, and it was written
    // to the sprite.
    EXPECT_EQ(objectMember(sprite.get(), "seen"), clip.get());
    EXPECT_EQ(sprite->own.getStackSize(), 0);

    // A receiver with an environment of its own is "this"; the defining
    // sprite's environment still runs the body.
    SmartPtr<EnvironmentCharacter> other(new EnvironmentCharacter(session.player));
    ASValue receiver;
    receiver.setObject(other.get());
    // Same call with a receiver. It changes "this" but not the environment, although the receiver
    // has one of its own.
    vantle::call_method(f, &env, receiver, 0, -1, "f");
    ASValue seen;
    sprite->getMember(-1, String("seen"), &seen);
    EXPECT_EQ(seen.toObject(), other.get());
    // Had the body run in the receiver's environment, the write would have landed here.
    EXPECT_EQ(memberOf(other.get(), "seen"), "missing");

    // Once the defining sprite is gone the call runs where it was made.
    sprite->own.setTarget(nullptr);
    // Together with clearing the target above and the pointer below, this gives up the holds on
    // the sprite, so that it really dies.
    session.player->unregisterObject(sprite.get());
    sprite = nullptr;
    auto* function = static_cast<vantle::ASScriptFunction*>(f.toObject());
    // The function does not keep its target alive; f itself still holds the function, which can be
    // called with no target left.
    EXPECT_EQ(function->getTarget(), nullptr);
    vantle::call_method(f, &env, ASValue(), 0, -1, "f");
    // With the definer gone, the caller's environment runs the body, so both the value and the
    // write are the clip's.
    EXPECT_EQ(objectMember(clip.get(), "seen"), clip.get());
    EXPECT_TRUE(errors().empty());
    // The second character also holds itself through its environment, and this breaks the circle
    // before the test ends.
    other->own.setTarget(nullptr);
}

TEST_F(ScriptFunctionTest, AFunctionFoundOnAWithCharacterRunsWithThatTarget)
{
    SmartPtr<RecordingCharacter> kid(new RecordingCharacter(session.player));
    putObject(clip.get(), "kid", kid.get());
    ActionAssembler code;
    // Nameless, so it belongs to no variable of the clip and stays on the stack until it is stored
    // on the child.
    code.defineFunction("", {}, ActionAssembler().push({PushItem::string("hit"), PushItem::integer(1)}).op(Op::SetVariable));
    // The stack is function, child and then, after the swap, child, function. The next line slips
    // the name "f" between them in the same way, and SetMember makes it kid.f.
    code.push({PushItem::string("kid")}).op(Op::GetVariable).op(Op::StackSwap);
    code.push({PushItem::string("f")}).op(Op::StackSwap).op(Op::SetMember);
    code.push({PushItem::string("kid")}).op(Op::GetVariable);
    ActionAssembler block;
    // The name "f" exists on the child alone, so the call finds it through the with block.
    callByName(block, "f", {});
    // Takes the call's result off, then sets a variable still inside the block, to see which
    // character is the target after the call.
    block.op(Op::Pop).push({PushItem::string("after"), PushItem::integer(2)}).op(Op::SetVariable);
    code.with(block);
    run(code.end());
    // The body's plain assignment went to the child, on which the function was found, although the
    // function was defined with the clip as target.
    EXPECT_EQ(memberOf(kid.get(), "hit"), "number 1");
    EXPECT_EQ(memberOf(clip.get(), "hit"), "missing");
    // Back on the starting target after the call.
    EXPECT_EQ(memberOf(clip.get(), "after"), "number 2");
    EXPECT_TRUE(errors().empty());
}

// Each call of fib makes two more before it is done, so a value kept in a register has to survive
// complete calls of the same function in between.
TEST_F(ScriptFunctionTest, RecursionKeepsEachCallsRegisters)
{
    ActionAssembler code = vantle_test::recursiveFibonacci();
    callByName(code, "fib", {PushItem::integer(10)});
    run(code.end());
    // 55 is the tenth Fibonacci number. A register overwritten by an inner call would change the
    // sum somewhere in the tree of calls.
    EXPECT_EQ(stack(), std::vector<std::string>{"number 55"});
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

} // namespace

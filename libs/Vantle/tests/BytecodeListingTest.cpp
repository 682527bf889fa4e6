/*
 * Checks the text that the two bytecode disassemblers print and the search for a source line in
 * AVM2 code. The ListingTest fixture feeds them hand-written bytes: list() returns what an AVM2
 * listing wrote to standard output, while its operands, and the whole of an action listing, land
 * in the session's log, read by logged(). Each listing first clears that log, so logged() has to
 * be called before the next one. The cases include operands cut short and pool indexes out of
 * range.
 */
#include "support/AbcFixtures.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/script/inst_info_avm2.h"
#include "vantle/script/logDisasm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantle;
using vantle_test::AbcBuilder;
using vantle_test::AbcDefinition;
using vantle_test::Bytes;
using vantle_test::ScriptSession;

namespace {

array<std::uint8_t> codeOf(const Bytes& bytes)
{
    array<std::uint8_t> code;
    for (std::uint8_t byte : bytes)
        code.push_back(byte);
    return code;
}

class ListingTest : public ::testing::Test
{
protected:
    // What one listing wrote to standard output, and its log lines.
    std::string list(const Bytes& bytes, abc_def* abc = nullptr)
    {
        session.host.lines.clear();
        array<std::uint8_t> code = codeOf(bytes);
        testing::internal::CaptureStdout();
        logDisasmAvm2(code, abc);
        return testing::internal::GetCapturedStdout();
    }
    // The log as one text, with every line at message level.
    std::string logged() const
    {
        std::string out;
        for (const auto& line : session.host.lines) {
            // The level is checked here, so every test that reads the log through this method also
            // checks it.
            EXPECT_EQ(line.level, 0) << line.text;
            out += line.text;
        }
        return out;
    }
    std::string disasm(const Bytes& action)
    {
        session.host.lines.clear();
        logDisasm(action.data(), std::int32_t(action.size()));
        return logged();
    }

    ScriptSession session;
};

} // namespace

TEST_F(ListingTest, OpcodeTableNamesWhatItLists)
{
    EXPECT_STREQ(getAvm2OpcodeName(0x02), "?");
    EXPECT_STREQ(getAvm2OpcodeName(0xAF), "greaterthan");
    EXPECT_STREQ(getAvm2OpcodeName(0xB0), "greaterequals");
    EXPECT_STREQ(getAvm2OpcodeName(0x2E), "pushuint");
    EXPECT_STREQ(getAvm2OpcodeName(0xF1), "debugfile");
    int named = 0;
    for (int op = 0; op < 256; ++op)
        named += std::string(getAvm2OpcodeName(op)) != "?";
    // An opcode without a name gives "?", so adding or removing a named table entry changes this
    // count.
    EXPECT_EQ(named, 142);
    // Cleared by the player's shutdown and built again on the next use.
    clearAvm2Instructions();
    EXPECT_STREQ(getAvm2OpcodeName(0x24), "pushbyte");
}

TEST_F(ListingTest, InstructionsGoToStandardOutputAndOperandsToTheLog)
{
    // Pushbyte and its operand take two bytes, so the next instruction is listed at offset 2.
    EXPECT_EQ(list({0x24, 0x05, 0x48}), ":000:\tpushbyte\n:002:\treturnvalue\n");
    EXPECT_EQ(logged(), "\t\tvalue: 5\n");

    struct Case
    {
        const char* what;
        Bytes code;
        const char* out;
        const char* log;
    };
    // Offsets are 24 bits, low byte first: FC FF FF is -4. A switch holds one offset more than its
    // count, so a count of 1 reads two, 5 and 10. Register 131 is 0x83 0x01, 3 + (1 << 7). In the
    // cut cases 0xFF announces another byte that is not there, and a lone 0x01 is too short for an
    // offset.
    const Case cases[] = {
        {"signed offset", {0x10, 0xFC, 0xFF, 0xFF}, ":000:\tjump\n", "\t\toffset: -4\n"},
        {"switch of one case", {0x1B, 0x00, 0x00, 0x00, 0x01, 0x05, 0x00, 0x00, 0x0A, 0x00, 0x00},
            ":000:\tlookupswitch\n", "\t\tdefault offset: 0\n\t\toffset 0: 5\n\t\toffset 1: 10\n"},
        {"two registers", {0x32, 0x01, 0x83, 0x01}, ":000:\thasnext2\n", "\t\tregister: 1\n\t\tregister: 131\n"},
        {"unknown opcode", {0x02, 0x47}, ":001:\treturnvoid\n", ":\tunknown opcode 0x02\n"},
        // Operands cut by the code end: the listing stops there.
        {"cut u30", {0x25, 0xFF}, ":000:\tpushshort\n", ""},
        {"cut switch", {0x1B, 0x00, 0x00, 0x00, 0x05, 0x01}, ":000:\tlookupswitch\n", "\t\tdefault offset: 0\n"},
        // Without a block, pool operands print "?" (names: their index).
        {"no block", {0x2C, 0x03, 0x66, 0x04}, ":000:\tpushstring\n:002:\tgetproperty\n",
            "\t\tstring: ?\n\t\tmultiname: runtime 4\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list(c.code), c.out) << c.what;
        EXPECT_EQ(logged(), c.log) << c.what;
    }
}

TEST_F(ListingTest, PoolOperandsComeFromTheBlock)
{
    AbcBuilder b;
    std::uint32_t u = b.uinteger(7);
    std::uint32_t d = b.number(0.5);
    std::uint32_t s = b.string("hello");
    std::uint32_t file = b.string("Main.as");
    std::uint32_t name = b.qname("", "field");
    b.body(b.method());
    AbcDefinition definition(session.player);
    abc_def* abc = vantle_test::loadAbc(definition, b);
    ASSERT_NE(abc, nullptr);

    // Each index is passed as one byte, which is a whole u30 only below 128. String 0x60 and
    // method 9 are past the end of their pools and print "?"; method 0 exists but has no name, so
    // its line ends after the colon.
    list({0x2E, std::uint8_t(u), 0x2F, std::uint8_t(d), 0x2C, std::uint8_t(s), 0x66, std::uint8_t(name), 0x2C, 0x60,
             0x40, 0x00, 0x40, 0x09},
        abc);
    // "%ui" prints the number and then the letter.
    EXPECT_EQ(logged(),
        "\t\tvalue: 7i\n\t\tvalue: 0.500000\n\t\tstring: hello\n\t\tmultiname: field\n\t\tstring: ?\n"
        "\t\tfunction: \n\t\tfunction: ?\n");

    String found;
    int line = 0;
    // The search has to step over the one-byte instruction between debugfile and debugline. The
    // operand 0x0C is the line, 12.
    array<std::uint8_t> code = codeOf({0xF1, std::uint8_t(file), 0x09, 0xF0, 0x0C, 0x47});
    EXPECT_TRUE(findAvm2DebugLine(code, abc, found, line));
    EXPECT_STREQ(found.c_str(), "Main.as");
    EXPECT_EQ(line, 12);
    // A debugline that starts at byte 64 or later is not looked for.
    Bytes late(64, 0x09);
    late.insert(late.end(), {0xF0, 0x0C});
    line = 0;
    EXPECT_FALSE(findAvm2DebugLine(codeOf(late), abc, found, line));
    EXPECT_EQ(line, 0);
    // A debugline whose operand is missing is not a find.
    EXPECT_FALSE(findAvm2DebugLine(codeOf({0xF0}), abc, found, line));
}

TEST_F(ListingTest, ActionsListByTheirFormats)
{
    struct Case
    {
        const char* what;
        Bytes action;
        const char* log;
    };
    // Codes from 0x80 up carry a 16-bit payload length, low byte first. The double reads as
    // 0x3FF00000 and 0, which is 1.0. The second dictionary has payload length 4, used up by the
    // count and "a", so "b" lies outside although its bytes are there. In function2 the flag bytes
    // 01 01 set pt and pg, and 0x10 0x00 is the length 16.
    const Case cases[] = {
        {"no payload", {0x06}, "play           \n"},
        {"unknown short action", {0x01}, "<unknown>[0x01]\n"},
        {"unknown long action", {0xA5, 0x02, 0x00, 0xAB, 0xCD}, "<unknown>[0xA5] 0xAB 0xCD\n"},
        {"text", {0x83, 0x02, 0x00, 'h', 'i'}, "get_url         \"hi\"\n"},
        {"byte", {0x87, 0x01, 0x00, 0x03}, "store_register  3\n"},
        {"signed 16 bits", {0x99, 0x02, 0x00, 0xFE, 0xFF}, "goto            -2\n"},
        // The double's high word comes first.
        {"push data", {0x96, 0x0C, 0x00, 0x06, 0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x02, 0x04, 0x07},
            "push_data      \n\t\t(double) 1.000000\n\t\tNULL\n\t\treg[7]\n"},
        {"push data cut inside an item", {0x96, 0x03, 0x00, 0x07, 0x01, 0x00}, "push_data      \n\t\t"},
        {"dictionary", {0x88, 0x06, 0x00, 0x02, 0x00, 'a', 0x00, 'b', 0x00},
            "decl_dict       [2]\n\t\t\"a\"\n\t\t\"b\"\n"},
        {"dictionary past its payload", {0x88, 0x04, 0x00, 0x02, 0x00, 'a', 0x00, 'b', 0x00},
            "decl_dict       [2]\n\t\t\"a\"\n<disasm error -- length exceeded>\n"},
        {"function2", {0x8E, 0x0C, 0x00, 'f', 0x00, 0x01, 0x00, 0x03, 0x01, 0x01, 0x01, 'x', 0x00, 0x10, 0x00},
            "function2      \n\t\tname = 'f', arg_count = 1, reg_count = 3\n"
            "\t\t        pg = 1\n\t\t        pp = 0\n\t\t        pr = 0\n\t\tss = 0, ps = 0\n\t\tsa = 0, pa = 0\n"
            "\t\tst = 0, pt = 1\n\t\targ[0] - reg[1] - 'x'\n\t\tfunction length = 16\n"},
        // A payload length beyond the bytes given is cut to them.
        {"payload past the buffer", {0x9A, 0x40, 0x00, 0x01}, "get_url2        0x01\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(disasm(c.action), c.log) << c.what;
}

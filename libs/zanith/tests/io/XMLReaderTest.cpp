/*
 * Checks the XML reader in its wide and narrow forms, along with the number parser it uses for
 * attributes. Most tests wrap bytes in an in-memory file, create a reader and pull nodes with
 * read() until it returns false; describeNodes flattens them into lines, so both forms can be
 * compared with one expected list. Other tests cover text formats, sizes that do not match the
 * data, attribute access, cut documents and documents large enough to be read in pieces. A reader
 * only moves forward, so a second pass needs a new one.
 */
#include "XMLTestFiles.h"

#include "zanith/core/toWideString.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/io/parseFloatText.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cmath>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::io;
using xmltest::Bytes;
using xmltest::Encoding;
using xmltest::TestReadFile;

namespace {

using WideReader = IZanithXMLReader<wchar_t, IReferenceCounted>;
using NarrowReader = IZanithXMLReader<char, IReferenceCounted>;

boost::intrusive_ptr<WideReader> wideReader(const Bytes& bytes)
{
    return createXMLReader(new TestReadFile(bytes));
}

boost::intrusive_ptr<NarrowReader> narrowReader(const Bytes& bytes)
{
    return createXMLReaderUTF8(new TestReadFile(bytes));
}

// Copies the characters one for one without a terminating zero, so the reader itself has to find
// where the text ends.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Keeps the low 8 bits of each character, which makes the output of both reader forms comparable:
// the wide reader turns byte 0xE9 into -23, and its low 8 bits are 0xE9 again. A null pointer
// gives an empty string.
template <class char_type>
std::string narrow(const char_type* text)
{
    std::string result;
    for (; text && *text; ++text)
        result.push_back(static_cast<char>(static_cast<std::uint32_t>(*text) & 0xFF));
    return result;
}

// One line per node: kind, name, a '/' for a self-closing element, and the attributes.
template <class char_type>
std::vector<std::string> describeNodes(IZanithXMLReader<char_type, IReferenceCounted>& reader, int limit = 1000)
{
    // Indexed by the node type, so the order has to follow the values of the enumeration; a
    // reordering there would label nodes wrongly.
    static const char* const kinds[] = {"none", "element", "end", "text", "comment", "cdata", "instruction"};
    std::vector<std::string> nodes;
    // The limit is tested before read(), so no node is consumed beyond it, and a reader that kept
    // reporting nodes could not hang the test.
    while (limit-- > 0 && reader.read()) {
        std::string line = kinds[reader.getNodeType()];
        line += " " + narrow(reader.getNodeName());
        if (reader.isEmptyElement())
            line += " /";
        for (int i = 0; i < reader.getAttributeCount(); ++i)
            line += " " + narrow(reader.getAttributeName(i)) + "=" + narrow(reader.getAttributeValue(i));
        nodes.push_back(line);
    }
    return nodes;
}

// One document and the lines describeNodes has to give for it, the same for both reader forms.
struct NodeCase
{
    const char* document;
    std::vector<std::string> nodes;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of NodeCase. Line breaks and tabs are written as escapes to keep a reported parameter on one
// line.
void PrintTo(const NodeCase& c, std::ostream* out)
{
    for (const char* p = c.document; *p; ++p) {
        if (*p == '\n')
            *out << "\\n";
        else if (*p == '\t')
            *out << "\\t";
        else
            *out << *p;
    }
}

class XMLReaderNodes : public ::testing::TestWithParam<NodeCase>
{
};

TEST_P(XMLReaderNodes, ReportsTheNodesOfTheDocument)
{
    const NodeCase& c = GetParam();
    auto wide = wideReader(bytesOf(c.document));
    auto narrowOne = narrowReader(bytesOf(c.document));
    EXPECT_EQ(describeNodes(*wide), c.nodes) << c.document;
    EXPECT_EQ(describeNodes(*narrowOne), c.nodes) << c.document;
    // The end is sticky.
    EXPECT_FALSE(wide->read());
    EXPECT_FALSE(narrowOne->read());
}

// Some results need tracing. A self-closing tag also yields an end node. For "<!DOCTYPE x>" the
// two characters after "<!" and the two before ">" are dropped as if they were dashes, leaving
// "CTYPE". In "<a b><c x=\"1\"/>" the attribute name runs to the next blank, giving "b><c", and
// takes the next quoted value. Two blanks between tags give no node, but a line break with two
// tabs does. A tag cut inside its attributes reports the complete ones with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Documents, XMLReaderNodes,
    ::testing::Values(
        // Kinds that do not set the name or the attributes keep the previous node's.
        NodeCase{"<a x=\"1\">text</a>", {"element a x=1", "text text x=1", "end a"}},
        NodeCase{"<a/>", {"element a /", "end a"}},
        NodeCase{"<a />", {"element a /", "end a"}},
        NodeCase{"<a/ x=\"1\">", {"element a / x=1", "end a"}},
        NodeCase{"<a>  <b/>\n\t\t</a>", {"element a", "element b /", "end b", "text \n\t\t", "end a"}},
        NodeCase{"<?xml version=\"1.0\"?><a/>", {"instruction ", "element a /", "end a"}},
        NodeCase{"<a/><?pi x?>", {"element a /", "end a", "instruction a"}},
        NodeCase{"<!DOCTYPE x>", {"comment CTYPE"}},
        NodeCase{"<!DOCTYPE d [<!ELEMENT e ANY>]><e/>", {"comment CTYPE d [<!ELEMENT e ANY", "element e /", "end e"}},
        NodeCase{"<![CDATA[a<b&amp;]]>", {"cdata a<b&amp;"}},
        NodeCase{"<!-- a <b> c -->", {"comment  a <b> c "}},
        // A comment ends at its first "-->", whatever brackets it holds.
        NodeCase{"<a><!-- hinting (< 8ppem) --><b/></a>",
                 {"element a", "comment  hinting (< 8ppem) ", "element b /", "end b", "end a"}},
        NodeCase{"<!-- aa* -> aa --><c/>", {"comment  aa* -> aa ", "element c /", "end c"}},
        NodeCase{"<!--a > b--><c/>", {"comment a > b", "element c /", "end c"}},
        NodeCase{"<a/>tail", {"element a /", "end a"}},
        NodeCase{"<a b><c x=\"1\"/>", {"element a / b><c=1", "end a"}},
        NodeCase{"<a k = 'say \"hi\" <b>' j \"2\">", {"element a k=say \"hi\" <b> j=2"}},
        NodeCase{"<t>x&lt;y &amp;lt; &#65;&#10;&zz;</t>", {"element t", "text x<y &lt; &#65;\n&zz;", "end t"}},
        NodeCase{"<a v=\"&lt;b\" w='&quot;&apos;'/>", {"element a / v=<b w=\"'", "end a"}},
        NodeCase{"</ a b>", {"end  a b"}},
        // Attribute names kept, changed at the same length, and changed in length from element to element.
        NodeCase{"<a xy=\"1\" v=\"2\"/><b xy=\"3\" zw=\"4\"/><c xy=\"5\" v=\"6\" longer=\"7\"/><d ab=\"8\"/>",
                 {"element a / xy=1 v=2", "end a", "element b / xy=3 zw=4", "end b", "element c / xy=5 v=6 longer=7",
                  "end c", "element d / ab=8", "end d"}},
        // Cut documents: what was complete is reported, then the end.
        NodeCase{"<a><![CDATA[abc", {"element a", "cdata "}},
        NodeCase{"<a><![CDA", {"element a", "cdata a"}},
        NodeCase{"<a><!-- open", {"element a", "comment "}},
        NodeCase{"<p x=\"1\" y=\"2", {"element  x=1"}},
        NodeCase{"<p x", {"element "}},
        NodeCase{"<!>", {"comment "}}));

TEST(XMLReader, NullFileGivesNoReaderAndAnEmptyFileAReaderWithoutNodes)
{
    EXPECT_FALSE(createXMLReader(nullptr));
    EXPECT_FALSE(createXMLReaderUTF8(nullptr));

    // Unlike a null file, an empty one gives a usable reader: its first read() fails, and the node
    // name is an empty string, not null.
    auto wide = wideReader({});
    ASSERT_TRUE(wide);
    EXPECT_FALSE(wide->read());
    EXPECT_EQ(wide->getNodeType(), EXNT_NONE);
    EXPECT_EQ(wide->getSourceFormat(), EXTF_8BIT);
    // Holds where wchar_t is a 32-bit little-endian type.
    EXPECT_EQ(wide->getTargetFormat(), EXTF_UTF32_LE);
    EXPECT_STREQ(wide->getNodeName(), L"");

    auto narrowOne = narrowReader({});
    ASSERT_TRUE(narrowOne);
    EXPECT_FALSE(narrowOne->read());
    EXPECT_EQ(narrowOne->getTargetFormat(), EXTF_UTF8);
}

TEST(XMLReader, RefusesSizesItCannotHoldAndEndsTheTextAfterWhatWasRead)
{
    // Negative, and so large that the appended zero bytes would overflow.
    for (std::int32_t size : {-1, INT32_MAX, INT32_MAX - 3}) {
        // The second argument is the size the file announces, independent of the bytes it holds.
        // The reader is still created but behaves like one for an empty document.
        auto reader = createXMLReader(new TestReadFile(bytesOf("<a/>"), size));
        ASSERT_TRUE(reader);
        EXPECT_FALSE(reader->read()) << size;
        EXPECT_EQ(reader->getSourceFormat(), EXTF_8BIT);
    }
    // A file that delivers less than it announced: the text is what arrived.
    auto reader = createXMLReaderUTF8(new TestReadFile(bytesOf("<a x=\"1\">"), 64));
    // Nine bytes arrive where 64 were announced; the unfilled rest must not be parsed as text.
    EXPECT_EQ(describeNodes(*reader), std::vector<std::string>{"element a x=1"});
}

struct FormatCase
{
    Encoding encoding;
    E_XML_TEXT_FORMAT format;
};

void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << "format " << c.format;
}

class XMLReaderFormats : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(XMLReaderFormats, RecognisesTheMarkAndConvertsEveryUnit)
{
    // e-acute, a CJK character and a character outside the basic plane.
    const std::wstring source = L"<r v=\"\u00e9\">\u4e2d\U0001F641x</r>";
    const FormatCase& c = GetParam();
    const Bytes bytes = xmltest::encode(source, c.encoding);
    // The two UTF-16 formats need their own expectations, because U+1F641 arrives there as the two
    // units 0xD83D and 0xDE41.
    const bool utf16 = c.format == EXTF_UTF16_LE || c.format == EXTF_UTF16_BE;

    auto wide = wideReader(bytes);
    EXPECT_EQ(describeNodes(*wide).size(), 3u);
    // Counting the nodes used up the first reader, so the detailed checks start with a new one.
    wide = wideReader(bytes);
    ASSERT_TRUE(wide->read());
    EXPECT_EQ(wide->getSourceFormat(), c.format);
    EXPECT_STREQ(wide->getNodeName(), L"r");
    EXPECT_EQ(std::wstring(wide->getAttributeValue(0)), L"\u00e9");
    ASSERT_TRUE(wide->read());
    // UTF-16 units are zero-extended one by one, surrogates not paired.
    const std::wstring expectedWide =
        utf16 ? std::wstring{L'\u4e2d', wchar_t(0xD83D), wchar_t(0xDE41), L'x'} : std::wstring(L"\u4e2d\U0001F641x");
    EXPECT_EQ(std::wstring(wide->getNodeText()), expectedWide);

    // The narrow reader keeps the low 8 bits of every unit.
    auto narrowOne = narrowReader(bytes);
    ASSERT_TRUE(narrowOne->read());
    EXPECT_EQ(narrowOne->getSourceFormat(), c.format);
    EXPECT_EQ(std::string(narrowOne->getAttributeValue(0)), "\xe9");
    ASSERT_TRUE(narrowOne->read());
    // Low bytes: U+4E2D gives 0x2D '-'. In UTF-16, 0xD83D gives '=' and 0xDE41 gives 'A'; in
    // UTF-32, U+1F641 is one unit and gives only 'A'.
    EXPECT_EQ(std::string(narrowOne->getNodeText()), utf16 ? "-=Ax" : "-Ax");
}

// The last case has no mark, so the format has to be recognised from the text itself.
INSTANTIATE_TEST_SUITE_P(Encodings, XMLReaderFormats,
                         ::testing::Values(FormatCase{Encoding::Utf16LE, EXTF_UTF16_LE},
                                           FormatCase{Encoding::Utf16BE, EXTF_UTF16_BE},
                                           FormatCase{Encoding::Utf32LE, EXTF_UTF32_LE},
                                           FormatCase{Encoding::Utf32BE, EXTF_UTF32_BE},
                                           FormatCase{Encoding::Utf32LENoBom, EXTF_UTF32_LE}));

TEST(XMLReader, EightBitBytesAreSignExtendedByTheWideReader)
{
    // Byte 0xE9 is 233, which as a signed 8-bit value is 233 - 256 = -23. The wide reader and
    // toWideString must widen it alike, or text from one would not match text from the other.
    const Bytes bytes = {'<', 'a', ' ', 'v', '=', '"', 0xE9, '"', '/', '>'};
    auto wide = wideReader(bytes);
    ASSERT_TRUE(wide->read());
    EXPECT_EQ(wide->getSourceFormat(), EXTF_8BIT);
    EXPECT_EQ(std::wstring(wide->getAttributeValue(0)), std::wstring(1, wchar_t(-23)));
    EXPECT_EQ(core::toWideString("\xe9"), std::wstring(1, wchar_t(-23)));
    EXPECT_EQ(core::toWideString(nullptr), L"");

    auto narrowOne = narrowReader(bytes);
    ASSERT_TRUE(narrowOne->read());
    EXPECT_EQ(std::string(narrowOne->getAttributeValue(0)), "\xe9");
}

TEST(XMLReader, UTF8MarkIsNotAMarkButAThreeCharacterText)
{
    // The mark's three bytes stand before the first '<', so they come out as a text node and the
    // element is only the second node.
    auto reader = narrowReader(xmltest::encode(L"<a/>", Encoding::Utf8Bom));
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getSourceFormat(), EXTF_8BIT);
    EXPECT_EQ(reader->getNodeType(), EXNT_TEXT);
    EXPECT_EQ(std::string(reader->getNodeText()), "\xEF\xBB\xBF");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), EXNT_ELEMENT);
}

TEST(XMLReader, AZeroByteEndsAnEightBitDocument)
{
    const Bytes bytes = {'<', 'a', '/', '>', 0, '<', 'b', '/', '>'};
    EXPECT_EQ(describeNodes(*narrowReader(bytes)), (std::vector<std::string>{"element a /", "end a"}));
}

TEST(XMLReader, AttributeAccessByIndexAndName)
{
    auto reader = wideReader(bytesOf("<n a=\"1E3\" b=\" 2\" c=\"-2.5e1\" d=\"2.7\" e=\"-2.7\" a=\"dup\"/>"));
    ASSERT_TRUE(reader->read());
    ASSERT_EQ(reader->getAttributeCount(), 6);

    // By name the C library reads the number, by index the reader's own parser.
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(L"a"), 1000.0f);
    // The reader's parser knows only a lower-case 'e' as exponent mark, so "1E3" stops after the
    // 1. It does not skip blanks either, which makes " 2" read as 0 by index.
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(0), 1.0f);
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(L"b"), 2.0f);
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(1), 0.0f);
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(L"c"), -25.0f);
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(2), -25.0f);
    // Fractions are cut towards zero on both routes: -2.7 becomes -2, not -3.
    EXPECT_EQ(reader->getAttributeValueAsInt(L"d"), 2);
    EXPECT_EQ(reader->getAttributeValueAsInt(3), 2);
    EXPECT_EQ(reader->getAttributeValueAsInt(L"e"), -2);
    EXPECT_EQ(reader->getAttributeValueAsInt(4), -2);

    // The first of two equal names wins; names are compared exactly.
    EXPECT_STREQ(reader->getAttributeValue(L"a"), L"1E3");
    EXPECT_EQ(reader->getAttributeValue(L"A"), nullptr);
    // An empty or null name matches no attribute, just like an unknown one. The string lookup then
    // gives null, the OrEmpty form an empty string and the number forms zero.
    EXPECT_EQ(reader->getAttributeValue(L""), nullptr);
    EXPECT_EQ(reader->getAttributeValue(static_cast<const wchar_t*>(nullptr)), nullptr);
    EXPECT_STREQ(reader->getAttributeValueOrEmpty(L"A"), L"");
    EXPECT_EQ(reader->getAttributeValueAsInt(L"A"), 0);
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(L"A"), 0.0f);

    // Valid indexes are 0 to 5, so 6 is the first one past the end. Strings come back null and
    // numbers as zero.
    for (int index : {-1, 6, INT_MIN}) {
        EXPECT_EQ(reader->getAttributeName(index), nullptr);
        EXPECT_EQ(reader->getAttributeValue(index), nullptr);
        EXPECT_EQ(reader->getAttributeValueAsInt(index), 0);
        EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(index), 0.0f);
    }
}

TEST(XMLReader, NumbersBeyondTheIntRangeSaturate)
{
    // Converting such a float straight to int is undefined in C++, so the value has to be clamped
    // first, and NaN becomes 0. Access by name and by index are both covered.
    auto reader = narrowReader(bytesOf("<n a=\"1e20\" b=\"-1e20\" c=\"nan\"/>"));
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getAttributeValueAsInt("a"), INT_MAX);
    EXPECT_EQ(reader->getAttributeValueAsInt(1), INT_MIN);
    EXPECT_EQ(reader->getAttributeValueAsInt("c"), 0);
}

TEST(XMLReader, ReadToNextElementSkipsOtherNodes)
{
    auto reader = wideReader(bytesOf("<?xml?><!-- c -->text<a><b/></a>"));
    ASSERT_TRUE(reader->readToNextElement());
    EXPECT_STREQ(reader->getNodeName(), L"a");
    ASSERT_TRUE(reader->readToNextElement());
    EXPECT_STREQ(reader->getNodeName(), L"b");
    // Only end nodes are left. The failed search consumes them, so read() has nothing more to
    // report.
    EXPECT_FALSE(reader->readToNextElement());
    EXPECT_FALSE(reader->read());
}

// consumed is the number of characters before the position the parser reports as its end.
struct ParseCase
{
    const char* text;
    float value;
    std::size_t consumed;
};

TEST(ParseFloatText, ReadsTheDecimalFormsAndStopsAtTheFirstOtherCharacter)
{
    // "2e" counts two characters: the exponent mark is consumed even when no digits follow.
    // "1.5E3" stops before the 'E' after three, and a leading blank or plus sign stops the parser
    // at once, giving 0 with nothing consumed.
    const ParseCase cases[] = {
        {"1.5e3", 1500.0f, 5},   {"1.5E3", 1.5f, 3},    {"-.5", -0.5f, 3},     {" 2", 0.0f, 0},
        {".25", 0.25f, 3},       {"+1", 0.0f, 0},       {"1e-2x", 0.01f, 4},   {"7.", 7.0f, 2},
        {"2e", 2.0f, 2},         {"12,3", 12.0f, 2},    {"abc", 0.0f, 0},      {"", 0.0f, 0},
        {"0.1234567890123456789", 0.123456789f, 21}, {"1.0000000001", 1.0f, 12},
    };
    for (const ParseCase& c : cases) {
        const char* end = nullptr;
        EXPECT_FLOAT_EQ(parseFloatText(c.text, &end), c.value) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.consumed) << c.text;
    }
    // A lone minus gives negative zero, which compares equal to zero, so the sign bit has to be
    // tested.
    EXPECT_TRUE(std::signbit(parseFloatText("-")));
    EXPECT_FLOAT_EQ(parseFloatText(nullptr), 0.0f);
}

// Documents cut at every byte, in every encoding: each must end cleanly
// without reading past its text (the sanitizers watch the reader's buffer).
TEST(XMLReader, DocumentsCutAtEveryPositionEndCleanly)
{
    const std::wstring documents[] = {
        L"<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ELEMENT e ANY>]>\n<root a=\"1&amp;2\" b='x'>\n\t<e/>text&lt;"
        L"<![CDATA[c]]><!-- note --></root>",
        L"<a b><c x=\"1\"/ ></a >",
        L"<!----><!><![CDATA[]]>",
    };
    const Encoding encodings[] = {Encoding::Bit8,    Encoding::Utf16LE, Encoding::Utf16BE,
                                  Encoding::Utf32LE, Encoding::Utf32BE, Encoding::Utf32LENoBom};
    for (const std::wstring& document : documents) {
        for (Encoding encoding : encodings) {
            const Bytes full = xmltest::encode(document, encoding);
            // The cut counts bytes, so in the 16-bit and 32-bit encodings it also falls inside a
            // unit or the mark. Both the empty and the whole document are included.
            for (std::size_t cut = 0; cut <= full.size(); ++cut) {
                const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
                auto wide = wideReader(part);
                auto narrowOne = narrowReader(part);
                // At most one node per character, plus the ends of self-closing tags.
                const int limit = static_cast<int>(2 * cut + 2);
                // The limit is generous, as cut is at least the number of characters. A reader
                // still reporting nodes after it fails the assertions below instead of looping
                // forever.
                describeNodes(*wide, limit);
                describeNodes(*narrowOne, limit);
                ASSERT_FALSE(wide->read()) << "cut " << cut;
                ASSERT_FALSE(narrowOne->read()) << "cut " << cut;
            }
        }
    }
}

} // namespace

TEST(XMLReader, LargeEightBitDocumentsReadAlikeInBothFormsAcrossPieces)
{
    // Large enough to be read in several pieces by the wide reader, with
    // elements, values and bytes above 0x7F straddling the piece borders.
    std::string document = "<root>";
    // The run of 'x' grows from 0 to 96 and starts over, so the elements differ in length and
    // piece borders fall at varying places within them.
    for (int i = 0; document.size() < 200000; ++i)
        document += "<e i=\"" + std::to_string(i) + "\" v=\"caf\xE9 " + std::string(i % 97, 'x') + "\"/>";
    document += "</root>";
    // The narrow reader's result serves as the reference. The limit is far above the default 1000,
    // which would cut both lists short and hide later differences.
    const std::vector<std::string> nodes = describeNodes(*narrowReader(bytesOf(document)), 100000);
    ASSERT_GT(nodes.size(), 2000u);
    EXPECT_EQ(describeNodes(*wideReader(bytesOf(document)), 100000), nodes);

    // Announcing more than arrives still ends the text after what arrived.
    auto shortFile = createXMLReader(new TestReadFile(bytesOf(document), static_cast<std::int32_t>(document.size()) + 70000));
    EXPECT_EQ(describeNodes(*shortFile, 100000), nodes);
}

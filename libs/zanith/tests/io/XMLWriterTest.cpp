/*
 * Checks the XML writer by recording the bytes, write calls and flushes that reach an in-memory
 * file. Elements raise the nesting depth and closing tags lower it; the depth decides the
 * indentation. Output written inside an open element may be held back until a closing tag hands it
 * over and flushes, or until the writer is destroyed. For that reason several tests release the
 * writer before they look at the file. The last test feeds the recorded bytes to the wide reader
 * to show that both sides agree.
 */
#include "XMLTestFiles.h"

#include "zanith/io/CXMLWriter.h"
#include "zanith/io/IZanithXMLReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::io;
using xmltest::Bytes;
using xmltest::RecordingWriteFile;

namespace {

// The file is created first because the writer takes it. The test keeps its own pointer, so the
// output can still be inspected after the writer has gone.
struct XMLWriterTest : ::testing::Test
{
    boost::intrusive_ptr<RecordingWriteFile> file = new RecordingWriteFile;
    boost::intrusive_ptr<IXMLWriter> writer = new CXMLWriter(file);
};

TEST_F(XMLWriterTest, HeaderIsTheMarkTheDeclarationAndALineBreakInUTF32LE)
{
    writer->writeXMLHeader();
    Bytes expected = {0xFF, 0xFE, 0x00, 0x00};
    for (char c : std::string("<?xml version=\"1.0\"?>\n")) {
        expected.push_back(static_cast<unsigned char>(c));
        expected.insert(expected.end(), {0, 0, 0});
    }
    // The mark takes 4 bytes and the 22 characters, line break included, take 4 each: 4 + 88 = 92.
    EXPECT_EQ(file->bytes.size(), 92u);
    EXPECT_EQ(file->bytes, expected);
}

TEST_F(XMLWriterTest, IndentsByNestingDepthButNotAClosingTagAfterText)
{
    writer->writeElement(L"a");
    writer->writeLineBreak();
    // A self-closing element leaves the depth unchanged, so the next element gets one tab as well.
    writer->writeElement(L"b", true);
    writer->writeLineBreak();
    writer->writeElement(L"c", false, L"x", L"1");
    writer->writeText(L"t");
    writer->writeClosingTag(L"c");
    writer->writeLineBreak();
    writer->writeComment(L"a<b");
    writer->writeClosingTag(L"a");
    EXPECT_EQ(file->text(), L"<a>\n\t<b />\n\t<c x=\"1\">t</c>\n<!--a&lt;b--></a>");
    // Each closing tag is flushed right after it is written.
    const std::size_t afterC = file->text().find(L"</c>") + 4;
    // Flush positions are counted in bytes, four for each character.
    EXPECT_EQ(file->flushedAt, (std::vector<std::size_t>{afterC * 4, file->bytes.size()}));
}

TEST_F(XMLWriterTest, EscapesTextCommentsAndValuesButNotNames)
{
    // Names are written as given, so the caller has to pass valid ones. In values, line breaks
    // become character references, while the apostrophe stays because values are enclosed in
    // double quotes.
    writer->writeElement(L"n&<", true, L"v\"", L"\"&\n\r'<>\u00e9");
    writer->writeText(L"");
    // No element is open here, so the output is already in the file without a closing tag.
    EXPECT_EQ(file->text(), L"<n&< v\"=\"&quot;&amp;&#10;&#13;'&lt;&gt;\u00e9\" />");
}

TEST_F(XMLWriterTest, OutputReachesTheFileInLargePiecesAtClosingTagsAndWhenTheWriterGoes)
{
    writer->writeElement(L"root");
    std::wstring expected = L"<root>";
    for (int i = 0; i < 100; ++i) {
        writer->writeLineBreak();
        writer->writeElement(L"e", true, L"v", L"1");
        expected += L"\n\t<e v=\"1\" />";
    }
    writer->writeText(L"");
    // Inside an element nothing has to be written yet...
    EXPECT_TRUE(file->bytes.empty());
    writer->writeClosingTag(L"root");
    expected += L"</root>";
    // ...and the closing tag hands it all over in one write, then flushes.
    EXPECT_EQ(file->calls.size(), 1u);
    EXPECT_EQ(file->flushedAt, (std::vector<std::size_t>{expected.size() * 4}));
    EXPECT_EQ(file->text(), expected);

    // Whatever is still held when the writer goes reaches the file.
    writer->writeElement(L"open");
    writer->writeText(L"tail");
    // Drops the only reference, which destroys the writer. The held text is written but not
    // flushed, so the flush count stays at 1.
    writer = nullptr;
    EXPECT_EQ(file->text(), expected + L"<open>tail");
    EXPECT_EQ(file->flushes, 1);
}

TEST_F(XMLWriterTest, FragmentsLongerThanTheBufferArriveWholeAndInOrder)
{
    // A value and a text each far longer than one piece, written while
    // shorter output is still held, with escapes at both ends.
    std::wstring value = L"<";
    for (int i = 0; i < 40000; ++i)
        value += static_cast<wchar_t>(L'a' + i % 26);
    value += L"\U0001F600&";
    writer->writeElement(L"root");
    writer->writeElement(L"e", true, L"v", value.c_str());
    writer->writeText(value.c_str());
    writer->writeClosingTag(L"root");
    // The 40001 characters after the '<' are the 40000 letters and U+1F600, one unit where wchar_t
    // has 32 bits.
    const std::wstring escaped = L"&lt;" + value.substr(1, 40001) + L"&amp;";
    // The tab before the inner element comes from the depth alone; no line break was written.
    EXPECT_EQ(file->text(), L"<root>\t<e v=\"" + escaped + L"\" />" + escaped + L"</root>");
    EXPECT_EQ(file->flushes, 1);
}

TEST_F(XMLWriterTest, NullArgumentsDropOnlyWhatTheyName)
{
    // An attribute is dropped if its name or its value is null, while an empty value is kept, as z
    // shows.
    writer->writeElement(L"a", true, L"x", nullptr, nullptr, L"2", L"y", L"3", L"z", L"", nullptr, nullptr);
    writer->writeElement(nullptr);
    writer->writeText(nullptr);
    writer->writeComment(nullptr);
    writer->writeClosingTag(nullptr); // leaves the depth alone
    writer->writeElement(L"b");
    writer->writeClosingTag(L"b");
    // No tab before b: the element without a name did not raise the depth. The closing tag without
    // a name did not flush, so only b's does.
    EXPECT_EQ(file->text(), L"<a y=\"3\" z=\"\" /><b></b>");
    EXPECT_EQ(file->flushes, 1);
}

TEST_F(XMLWriterTest, ListFormTakesPairsAsFarAsTheShorterListReaches)
{
    writer->writeElement(L"e", true, {L"a", L"b", L"c"}, {L"1", L"2"});
    EXPECT_EQ(file->text(), L"<e a=\"1\" b=\"2\" />");
}

TEST_F(XMLWriterTest, SurplusClosingTagsStopIndentationUntilDepthIsPositiveAgain)
{
    // The depth falls to -1 here, a raises it to 0 and b to 1, so c gets a single tab despite two
    // open elements.
    writer->writeClosingTag(L"x");
    writer->writeElement(L"a");
    writer->writeElement(L"b");
    writer->writeLineBreak();
    writer->writeElement(L"c", true);
    writer = nullptr; // hands over what is still held inside the elements
    EXPECT_EQ(file->text(), L"</x><a><b>\n\t<c />");
}

TEST(XMLWriter, WithoutAFileEveryCallIsAccepted)
{
    // Nothing is asserted; the test passes when all calls return.
    boost::intrusive_ptr<IXMLWriter> writer = new CXMLWriter(nullptr);
    writer->writeXMLHeader();
    writer->writeElement(L"a", false, L"x", L"1");
    writer->writeElement(L"a", false, std::vector<std::wstring>{L"x"}, std::vector<std::wstring>{L"1"});
    writer->writeText(L"t");
    writer->writeComment(L"c");
    writer->writeLineBreak();
    writer->writeClosingTag(L"a");
}

// What the writer produces is read back by the wide reader as the same
// elements, attributes and texts, with or without the header.
TEST(XMLWriter, OutputReadsBackThroughTheWideReader)
{
    for (bool header : {true, false}) {
        boost::intrusive_ptr<RecordingWriteFile> file = new RecordingWriteFile;
        {
            // The inner scope destroys the writer, so everything it still holds is in the file
            // before the bytes are read.
            boost::intrusive_ptr<IXMLWriter> writer = new CXMLWriter(file);
            if (header)
                writer->writeXMLHeader();
            writer->writeElement(L"root", false, L"name", L"a \"b\" & <c>\n\r'");
            writer->writeLineBreak();
            writer->writeElement(L"item", true, L"v", L"\u00e9\u4e2d");
            writer->writeLineBreak();
            writer->writeElement(L"t");
            writer->writeText(L"x < y & z");
            writer->writeClosingTag(L"t");
            writer->writeComment(L"note");
            writer->writeLineBreak();
            writer->writeClosingTag(L"root");
        }
        auto reader = createXMLReader(new xmltest::TestReadFile(file->bytes));
        // Without the header the bytes begin with '<' and three zero bytes, and the format must
        // still be recognised.
        EXPECT_EQ(reader->getSourceFormat(), EXTF_UTF32_LE);
        // Consume the declaration here, so both runs compare against the same list.
        if (header) {
            ASSERT_TRUE(reader->read());
            EXPECT_EQ(reader->getNodeType(), EXNT_INSTRUCTION);
        }
        std::vector<std::wstring> nodes;
        while (reader->read()) {
            // Drops text made up only of line breaks and tabs, which the writer added between
            // elements.
            if (reader->getNodeType() == EXNT_TEXT && std::wstring(reader->getNodeText()).find_first_not_of(L"\n\t") == std::wstring::npos)
                continue; // indentation
            std::wstring line = std::to_wstring(reader->getNodeType()) + L" " + reader->getNodeName();
            for (int i = 0; i < reader->getAttributeCount(); ++i)
                line += std::wstring(L" ") + reader->getAttributeName(i) + L"=" + reader->getAttributeValue(i);
            nodes.push_back(line);
        }
        const std::vector<std::wstring> expected = {
            L"1 root name=a \"b\" & <c>\n\r'", L"1 item v=\u00e9\u4e2d", L"2 item", L"1 t", L"3 x < y & z", L"2 t",
            L"4 note", L"2 root"};
        EXPECT_EQ(nodes, expected) << "header " << header;
    }
}

} // namespace

/*
 * Checks that attribute sets survive the trip to XML and back, and pins the exact text written.
 * Reader tests feed documents from memory through readerOver and compare the resulting set,
 * flattened to one line by dump, with an expected string. Writer tests fill a set, write it to a
 * recording file and compare characters or bytes. The last tests join both halves, in memory,
 * through the file system, and with nesting deep enough to rule out recursion. Both reader and
 * writer work on the set's current group, so where a set stands before and after each call matters
 * throughout.
 */
#include "TempFolder.h"
#include "TestTextureDriver.h"
#include "XMLTestFiles.h"

#include "brum/Fs.h"

#include "zanith/core/toWideString.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/io/CXMLAttributesWriter.h"
#include "zanith/io/CXMLWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::io;
using videotest::TestDriver;
using videotest::TestTexture;
using xmltest::Encoding;
using xmltest::RecordingWriteFile;
using xmltest::TestReadFile;

namespace {

using WideReader = IZanithXMLReader<wchar_t, IReferenceCounted>;

boost::intrusive_ptr<WideReader> readerOver(const std::wstring& document)
{
    // UTF-32 gives each character a 32-bit unit, which leaves room for the sign-extended
    // characters used by NarrowBytesAboveAsciiAreWrittenZeroExtended.
    return createXMLReader(new TestReadFile(xmltest::encode(document, Encoding::Utf32LE)));
}

// The current group as one line: per attribute name:type=text (the strings of
// a string array joined by '|'), then per child group name{contents}.
std::wstring dump(IAttributes& set)
{
    // Attributes come before child groups whatever their order in the document, because the set
    // keeps them in separate lists. Expected strings must follow this order.
    std::wstring out;
    for (int i = 0; i < set.getAttributeCount(); ++i) {
        out += core::toWideString(set.getAttributeName(i)) + L":" + set.getAttributeTypeString(i) + L"=";
        if (set.getAttributeType(i) == EAK_STRINGWARRAY) {
            const auto strings = set.getStringWArrayAt(i);
            for (std::size_t k = 0; k < strings.size(); ++k)
                out += (k ? L"|" : L"") + strings[k];
        } else {
            out += set.getStringWAt(i);
        }
        out += L";";
    }
    for (int c = 0; c < set.getChildGroupCount(); ++c) {
        // Each enter is paired with a leave, so the set ends in the group it started in. The
        // function calls itself once per level and is therefore unfit for the deeply nested test.
        set.enterChildGroup(c);
        out += core::toWideString(set.getGroupName().c_str()) + L"{" + dump(set) + L"}";
        set.leaveGroup();
    }
    return out;
}

std::wstring readBody(const std::wstring& body)
{
    // Wraps the body in the default root element. The false tells the reader not to look at the
    // element it stands on, as nothing has been read yet, and the null root name stands for
    // "attributes".
    IAttributesPtr set = new CAttributes(nullptr);
    CXMLAttributesReader reader(readerOver(L"<?xml version=\"1.0\"?>\n<attributes>" + body + L"</attributes>"), false,
                                nullptr);
    EXPECT_TRUE(reader.read(set.get()));
    // Every group of these documents is closed again.
    EXPECT_EQ(set->getGroupName(), "");
    return dump(*set);
}

TEST(AttributesXMLReader, ElementsBecomeAttributesOfTheCurrentGroup)
{
    // Values are compared after parsing and formatting, not as typed: "1,2,3" and "1 2 3 4" both
    // come back with a comma and a space between the numbers.
    const struct
    {
        const wchar_t* body;
        // In dump's form. For example, y is read between the groups a and b and the second a, yet
        // "y:int=2;" comes first, and both parts of a appear in one pair of braces as x and z.
        const wchar_t* expected;
    } cases[] = {
        {L"<int name=\"Id\" value=\"-1\"/><float name=\"f\" value=\"0.5\"/><string name=\"s\" value=\"a&amp;b\"/>"
         L"<bool name=\"b\" value=\"true\"/><enum name=\"e\" value=\"high\"/><color name=\"c\" value=\"ff102030\"/>",
         L"Id:int=-1;f:float=0.5;s:string=a&b;b:bool=true;e:enum=high;c:color=ff102030;"},
        {L"<colorf name=\"cf\" value=\"0.5, 1, 0, 1\"/><vector2d name=\"v2\" value=\"1, 2\"/>"
         L"<vector3d name=\"v3\" value=\"1,2,3\"/><vector4d name=\"v4\" value=\"1 2 3 4\"/>"
         L"<rect name=\"r\" value=\"1, 2, 3, 4\"/><quaternion name=\"q\" value=\"0, 0, 0, 1\"/>"
         L"<box3d name=\"bb\" value=\"1, 2, 3, 4, 5, 6\"/><plane name=\"p\" value=\"0, 1, 0, 2\"/>"
         L"<line2d name=\"l2\" value=\"1, 2, 3, 4\"/><line3d name=\"l3\" value=\"1, 2, 3, 4, 5, 6\"/>"
         L"<triangle name=\"t\" value=\"1, 2, 3, 4, 5, 6, 7, 8, 9\"/>",
         L"cf:colorf=0.5, 1, 0, 1;v2:vector2d=1, 2;v3:vector3d=1, 2, 3;v4:vector4d=1, 2, 3, 4;"
         L"r:rect=1, 2, 3, 4;q:quaternion=0, 0, 0, 1;bb:box3d=1, 2, 3, 4, 5, 6;p:plane=0, 1, 0, 2;"
         L"l2:line2d=1, 2, 3, 4;l3:line3d=1, 2, 3, 4, 5, 6;t:triangle=1, 2, 3, 4, 5, 6, 7, 8, 9;"},
        // Integer vectors and bytes come back as the writer stores them.
        {L"<vector2di name=\"a\" value=\"1, 2\"/><vector3di name=\"b\" value=\"1, -2, 3\"/>"
         L"<vector4di name=\"c\" value=\"-1, 0, 1, 2\"/><binary name=\"d\" value=\"00ff10\"/>",
         L"a:vector2di=1, 2;b:vector3di=1, -2, 3;c:vector4di=-1, 0, 1, 2;d:binary=00ff10;"},
        // Missing names and values count as empty; a matrix without text is all zeros.
        {L"<int value=\"5\"/><string name=\"s\"/><matrix name=\"m\"/><enum/>",
         L":int=5;s:string=;m:matrix=0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0;:enum=;"},
        // Kinds without a readable form and unknown elements add nothing, but
        // what an unknown element holds is read.
        {L"<light name=\"l\" value=\"light\"/><userPointer name=\"p\" value=\"0x10\"/><intlist name=\"i\" value=\"1\"/>"
         L"<floatlist name=\"f\" value=\"1\"/><unknown name=\"u\" value=\"1\"><int name=\"inside\" value=\"3\"/></unknown>"
         L"<!-- <int name=\"comment\" value=\"1\"/> -->text",
         L"inside:int=3;"},
        // Groups of one name share one group; a self-closing group exists and is left at once.
        {L"<group name=\"a\"><int name=\"x\" value=\"1\"/></group><group name=\"b\"/><int name=\"y\" value=\"2\"/>"
         L"<group name=\"a\"><int name=\"z\" value=\"3\"/><group name=\"deep\"/></group>",
         L"y:int=2;a{x:int=1;z:int=3;deep{}}b{}"},
        // A stray group end at the top level stays there.
        {L"</group><int name=\"x\" value=\"1\"/><group name=\"a\"></group></group><int name=\"y\" value=\"2\"/>",
         L"x:int=1;y:int=2;a{}"},
        // The first end named like the root ends the read, however deep it is.
        {L"<int name=\"early\" value=\"1\"/><other><attributes/></other><int name=\"late\" value=\"2\"/>",
         L"early:int=1;"},
        {L"<stringwarray name=\"two\" count=\"2\" value0=\"a\" value1=\"b\"/>"
         L"<stringwarray name=\"zero\" count=\"0\" value0=\"x\"/><stringwarray name=\"negative\" count=\"-3\" value0=\"x\"/>"
         L"<stringwarray name=\"nocount\" value0=\"x\"/><stringwarray name=\"shuffled\" count=\"2\" value1=\"b\" value0=\"a\"/>",
         L"two:stringwarray=a|b;zero:stringwarray=;negative:stringwarray=;nocount:stringwarray=;"
         L"shuffled:stringwarray=a|b;"},
        // A count beyond the strings carried ends at the first one missing.
        {L"<stringwarray name=\"huge\" count=\"2147483647\" value0=\"a\" value1=\"b\"/>"
         L"<stringwarray name=\"gap\" count=\"3\" value0=\"a\" value2=\"c\"/>",
         L"huge:stringwarray=a|b;gap:stringwarray=a;"},
    };
    // The string array cases show that strings are fetched by their numbered names, not by
    // position: value1 before value0 still gives "a|b". A huge count costs nothing, as reading
    // stops at the first number missing.
    for (const auto& c : cases)
        EXPECT_EQ(readBody(c.body), c.expected) << c.body;
}

TEST(AttributesXMLReader, ClearsTheSetAndChecksTheCurrentElementWhenAsked)
{
    const std::wstring document = L"<?xml version=\"1.0\"?><scene><int name=\"x\" value=\"1\"/></scene>";
    IAttributesPtr set = new CAttributes(nullptr);
    // Leaves an old attribute and a current group below the root, so each read must both empty the
    // set and return it to the root to pass.
    auto fill = [&] {
        set->clear();
        set->addInt("old", 1, false);
        set->enterGroup("inside");
    };

    // Before the root element: the root arrives as an element of its own.
    fill();
    // The reader has not been advanced, so the scene element is met as an ordinary unknown element
    // that adds nothing, and its closing tag ends the read.
    EXPECT_TRUE(CXMLAttributesReader(readerOver(document), false, L"scene").read(set.get()));
    EXPECT_EQ(dump(*set), L"x:int=1;");

    // On the root element.
    fill();
    boost::intrusive_ptr<WideReader> xml = readerOver(document);
    // With the check switched on, the reader must already stand on the root element, which this
    // call arranges.
    ASSERT_TRUE(xml->readToNextElement());
    EXPECT_TRUE(CXMLAttributesReader(xml, true, L"scene").read(set.get()));
    EXPECT_EQ(dump(*set), L"x:int=1;");

    // On an element of another name: false, and the set is empty.
    fill();
    xml = readerOver(document);
    ASSERT_TRUE(xml->readToNextElement());
    // The null root name means "attributes", which does not match scene. The set is cleared before
    // the name is compared, so a failed read still loses the old contents.
    EXPECT_FALSE(CXMLAttributesReader(xml, true, nullptr).read(set.get()));
    EXPECT_EQ(dump(*set), L"");
    EXPECT_EQ(set->getGroupName(), "");

    // A self-closing root gives an empty set.
    fill();
    // A self-closing root brings no closing tag to wait for. The reader has to stop at the root
    // itself, or it would run on and pick up "after".
    xml = readerOver(L"<attributes/><int name=\"after\" value=\"1\"/>");
    ASSERT_TRUE(xml->readToNextElement());
    EXPECT_TRUE(CXMLAttributesReader(xml, true, nullptr).read(set.get()));
    EXPECT_EQ(dump(*set), L"");
}

TEST(AttributesXMLReader, InputEndingInsideAGroupKeepsWhatWasRead)
{
    IAttributesPtr set = new CAttributes(nullptr);
    CXMLAttributesReader reader(readerOver(L"<attributes><group name=\"g\"><int name=\"x\" value=\"1\"/>"), false,
                                nullptr);
    // Reaching the end of input is not reported as a failure, and the groups still open are not
    // left. Here the set stays in "g", so the test leaves it before dumping from the root.
    EXPECT_TRUE(reader.read(set.get()));
    EXPECT_EQ(set->getGroupName(), "g");
    set->leaveGroup();
    EXPECT_EQ(dump(*set), L"g{x:int=1;}");
}

struct AttributesXMLWriterTest : ::testing::Test
{
    // Each call writes from the set's current group through a new CXMLWriter into the current
    // file. A test that writes twice replaces the file in between, so that the text returned
    // belongs to one write.
    std::wstring write(bool header, const wchar_t* root = nullptr)
    {
        CXMLAttributesWriter writer(new CXMLWriter(file), header, root);
        EXPECT_TRUE(writer.write(set.get()));
        return file->text();
    }

    boost::intrusive_ptr<RecordingWriteFile> file = new RecordingWriteFile;
    IAttributesPtr set = new CAttributes(nullptr);
};

TEST_F(AttributesXMLWriterTest, WritesTheWorkedExampleByteForByte)
{
    set->addInt("Id", -1, false);
    set->enterGroup("Light");
    // The third argument is true here and false for Id, and the XML shows no difference: the flag
    // is not saved.
    set->addFloat("Radius", 2.5f, true);
    set->leaveGroup();
    write(true);
    const std::wstring expected = L"<?xml version=\"1.0\"?>\n"
                                  L"<attributes>\n"
                                  L"\t<int name=\"Id\" value=\"-1\" />\n"
                                  L"\t<group name=\"Light\">\n"
                                  L"\t\t<float name=\"Radius\" value=\"2.5\" />\n"
                                  L"\t</group>\n"
                                  L"</attributes>\n";
    // Compares bytes instead of text, so a change of encoding fails even when the characters are
    // the same.
    EXPECT_EQ(file->bytes, xmltest::encode(expected, Encoding::Utf32LE));
}

TEST_F(AttributesXMLWriterTest, EmptySetsUnnamedGroupsAndStringArrays)
{
    // An empty set still gets its root element as an opening and a closing tag, not as a
    // self-closing one.
    EXPECT_EQ(write(false, L"scene"), L"<scene>\n</scene>\n");

    file = new RecordingWriteFile;
    std::vector<std::wstring> strings;
    // Eleven strings, 'a' to 'k', take the numbering past one digit: value10 must follow value9
    // and not value1.
    for (int i = 0; i < 11; ++i)
        strings.push_back(std::wstring(1, static_cast<wchar_t>(L'a' + i)));
    set->addStringWArray("list", strings, false);
    // A group with an empty name gets no element. Its attributes and child groups are written at
    // the level of its parent, so on reading they would become the parent's own.
    set->enterGroup("");
    set->addInt("inline", 1, false);
    set->enterGroup("named");
    set->addBool("b", true, false);
    set->leaveGroup();
    set->leaveGroup();
    // Added after the groups but written before "inline", since a group's attributes go out ahead
    // of its child groups.
    set->addStringWArray("none", {}, false);
    EXPECT_EQ(write(false),
              L"<attributes>\n"
              L"\t<stringwarray name=\"list\" count=\"11\" value0=\"a\" value1=\"b\" value2=\"c\" value3=\"d\" "
              L"value4=\"e\" value5=\"f\" value6=\"g\" value7=\"h\" value8=\"i\" value9=\"j\" value10=\"k\" />\n"
              L"\t<stringwarray name=\"none\" count=\"0\" />\n"
              L"\t<int name=\"inline\" value=\"1\" />\n"
              L"\t<group name=\"named\">\n"
              L"\t\t<bool name=\"b\" value=\"true\" />\n"
              L"\t</group>\n"
              L"</attributes>\n");
}

TEST_F(AttributesXMLWriterTest, WritesTheCurrentGroupAndStaysInIt)
{
    // The write starts at "b", so "outside" and "x", which belong to the groups above, do not
    // appear. The starting group gets an element of its own because it has a name; the root has an
    // empty one, which is why writing from the root shows no extra group.
    set->addInt("outside", 1, false);
    set->enterGroup("a");
    set->addInt("x", 2, false);
    set->enterGroup("b");
    EXPECT_EQ(write(false), L"<attributes>\n"
                            L"\t<group name=\"b\">\n"
                            L"\t</group>\n"
                            L"</attributes>\n");
    EXPECT_EQ(set->getGroupName(), "b");
}

TEST_F(AttributesXMLWriterTest, NarrowBytesAboveAsciiAreWrittenZeroExtended)
{
    // The bytes C3 and A9 are written as two characters, U+00C3 and U+00A9. Names and narrow
    // strings are widened byte by byte, not decoded as UTF-8.
    set->enterGroup("caf\xC3\xA9");
    set->addString("n\xE9", "caf\xC3\xA9", false);
    set->addStringW("wide", L"\u00e9\u4e2d", false);
    set->addStringWArray("list", {L"x"}, false);
    // Replaces the wide text set above, so the output holds just U+00FF. Widening byte FF as a
    // signed value would have given a different character.
    set->setString("wide", "\xFF");
    set->leaveGroup();
    const std::wstring written = L"<attributes>\n"
                                 L"\t<group name=\"caf\u00C3\u00A9\">\n"
                                 L"\t\t<string name=\"n\u00E9\" value=\"caf\u00C3\u00A9\" />\n"
                                 L"\t\t<string name=\"wide\" value=\"\u00FF\" />\n"
                                 L"\t\t<stringwarray name=\"list\" count=\"1\" value0=\"x\" />\n"
                                 L"\t</group>\n"
                                 L"</attributes>\n";
    EXPECT_EQ(write(false), written);

    // Files written before, with each such byte sign-extended, load as the same bytes.
    std::wstring older = written;
    for (wchar_t& c : older) {
        // For example, E9 as a signed char is -23, which becomes FFFFFFE9 in a 32-bit wchar_t. Its
        // low byte is still E9, so narrowing both forms on reading gives the same name or text.
        if (c >= 0x80 && c <= 0xFF)
            c = static_cast<wchar_t>(static_cast<signed char>(c));
    }
    for (const std::wstring& document : {written, older}) {
        IAttributesPtr back = new CAttributes(nullptr);
        EXPECT_TRUE(CXMLAttributesReader(readerOver(document), false, nullptr).read(back.get()));
        // If the name had not been read back byte for byte, this would create a new, empty group,
        // and the string checks below would fail.
        back->enterGroup("caf\xC3\xA9");
        EXPECT_EQ(back->getString("n\xE9"), "caf\xC3\xA9");
        EXPECT_EQ(back->getString("wide"), "\xFF");
    }
}

TEST(AttributesXML, WrittenSetsReadBackWithEveryReadableKind)
{
    boost::intrusive_ptr<TestDriver> driver = new TestDriver;
    boost::intrusive_ptr<video::ITexture> wall = addNamedTexture(*driver, "wall", "textures/wall.png");

    // The same driver serves this set and the one read back, as a texture travels as text and must
    // be resolved to the same object.
    IAttributesPtr set = new CAttributes(driver);
    const char* const literals[] = {"low", "high", nullptr};
    // The values mix exact binary fractions with a very small and a large number, so that
    // formatting and parsing have to agree over a wide range.
    const core::vector3df p(1, 2.5f, -3), q(0.125f, 1e-3f, 1e6f);
    const unsigned char bytes[] = {0, 0x7F, 0x80, 0xFF};
    set->addInt("int", -2147483647 - 1, false);
    set->addFloat("float", 3.14159f, true);
    // Quotes, ampersand and angle brackets have a meaning in XML and need escaping inside a value.
    // The tab and line break must come back as they were, not as spaces.
    set->addString("string", "quotes \" & <tags>\tand\nlines", false);
    set->addBool("bool", true, false);
    set->addEnum("enum", "high", literals, false);
    set->addColor("color", video::SColor(0x80FF2010), false);
    set->addColorf("colorf", video::SColorf(0.25f, 0.5f, 0.75f, 1), false);
    set->addVector2DI("vector2di", core::vector2di(-1, 2), false);
    set->enterGroup("Light");
    set->addVector3DI("vector3di", core::vector3di(3, -4, 5), false);
    set->addVector4DI("vector4di", core::vector4di(6, 7, -8, 9), false);
    set->addVector2D("vector2d", core::vector2df(0.5f, -0.5f), false);
    set->addVector3D("vector3d", p, false);
    set->addVector4D("vector4d", core::vector4df(1, 2, 3, 4), false);
    set->addRect("rect", core::recti(-10, 20, 30, 40), false);
    core::CMatrix4 matrix;
    matrix[12] = 7;
    matrix[5] = -0.5f;
    set->addMatrix("matrix", matrix, false);
    set->addQuaternion("quaternion", core::quaternion(0, 0.7071068f, 0, 0.7071068f), false);
    set->addBBox("box", core::aabbox3df(p, q), false);
    set->enterGroup("\xC3\xA9t\xE9");
    set->addPlane("plane", core::plane3df(core::vector3df(0, 0, 1), -2), false);
    set->addTriangle("triangle", core::triangle3df(p, q, p), false);
    set->addLine2d("line2d", core::line2df(1, 2, 3, 4), false);
    set->addLine3d("line3d", core::line3df(p, q), false);
    // The empty string in the middle must be written and read as present, because a missing
    // numbered value would end the array after "one".
    set->addStringWArray("stringwarray", {L"one", L"", L"\u00e9\u4e2d"}, false);
    set->addBinary("binary", bytes, 4, false);
    set->addTexture("texture", wall, false);
    set->addStringW("\xFF\x80", L"wide \u4e2d", false);
    // Two groups are open here. Without both leaves the writer would start from the inner group
    // and omit the rest.
    set->leaveGroup();
    set->leaveGroup();

    boost::intrusive_ptr<RecordingWriteFile> file = new RecordingWriteFile;
    CXMLAttributesWriter(new CXMLWriter(file), true, nullptr).write(set.get());

    IAttributesPtr back = new CAttributes(driver);
    // Reads the recorded bytes directly, so the encoding chosen by the writer must be one that the
    // reader recognises.
    boost::intrusive_ptr<WideReader> xml = createXMLReader(new TestReadFile(file->bytes));
    EXPECT_TRUE(CXMLAttributesReader(xml, false, nullptr).read(back.get()));
    // One comparison covers names, kinds, order, grouping and text. The typed reads below add what
    // text cannot show, such as the identity of the texture and the empty entry in the string
    // array.
    EXPECT_EQ(dump(*back), dump(*set));
    EXPECT_EQ(back->getInt("int"), -2147483647 - 1);
    back->enterGroup("Light");
    EXPECT_EQ(back->getVector4DI("vector4di"), core::vector4di(6, 7, -8, 9));
    EXPECT_EQ(back->getMatrix("matrix"), matrix);
    back->enterGroup("\xC3\xA9t\xE9");
    EXPECT_EQ(back->getTexture("texture"), wall);
    EXPECT_EQ(back->getStringWArray("stringwarray"), (std::vector<std::wstring>{L"one", L"", L"\u00e9\u4e2d"}));
    unsigned char readBytes[4] = {};
    back->getBinary("binary", readBytes, 4);
    EXPECT_EQ(std::vector<unsigned char>(readBytes, readBytes + 4), std::vector<unsigned char>(bytes, bytes + 4));
    EXPECT_EQ(back->getStringW("\xFF\x80"), L"wide \u4e2d");
}

TEST(AttributesXML, SetsAreSavedAndLoadedThroughTheFileSystem)
{
    test::TempFolder folder;
    // The file system is handed the address of this object, so it is declared first and destroyed
    // after it. Both paths name the same folder, so the file is found again whichever of the two
    // is used for writing and for reading.
    brum::Fs frameworkFs;
    frameworkFs.SetDataPath(folder.path("").c_str());
    frameworkFs.SetHomePath(folder.path("").c_str());
    boost::intrusive_ptr<IFileSystem> fileSystem = new CBrumFileSystem(&frameworkFs);

    IAttributesPtr set = new CAttributes(nullptr);
    set->addInt("Id", 7, false);
    set->enterGroup("Light");
    set->addColor("Diffuse", video::SColor(0xFF804020), false);
    set->leaveGroup();
    {
        // The inner scope lets go of the writer before the same file is opened for reading.
        boost::intrusive_ptr<IXMLWriter> xml = fileSystem->createXMLWriter("scene.xml");
        ASSERT_TRUE(xml);
        EXPECT_TRUE(CXMLAttributesWriter(xml, true, L"scene").write(set.get()));
    }

    boost::intrusive_ptr<WideReader> xml = fileSystem->createXMLReader("scene.xml");
    ASSERT_TRUE(xml);
    ASSERT_TRUE(xml->readToNextElement());
    IAttributesPtr back = new CAttributes(nullptr);
    EXPECT_TRUE(CXMLAttributesReader(xml, true, L"scene").read(back.get()));
    // The packed colour 0xFF804020 keeps red in its lowest byte, while the text runs alpha, red,
    // green, blue: ff, 20, 40, 80.
    EXPECT_EQ(dump(*back), L"Id:int=7;Light{Diffuse:color=ff204080;}");
}

// Counts what a writer is asked to write, without indentation or output.
class CountingXMLWriter : public IXMLWriter
{
public:
    void writeXMLHeader() override {}
    void writeElement(const wchar_t* name, bool empty, const wchar_t*, const wchar_t*, const wchar_t*,
                      const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                      const wchar_t*, const wchar_t*) override
    {
        // The root element is neither empty nor named group, so it adds to neither counter.
        // Elements written as empty are the attributes.
        if (!empty && std::wstring(name) == L"group")
            ++groups;
        else if (empty)
            ++attributes;
    }
    // This overload takes names and values as lists of any length, which suits string arrays; each
    // call counts as one attribute.
    void writeElement(const wchar_t*, bool, const std::vector<std::wstring>&,
                      const std::vector<std::wstring>&) override
    {
        ++attributes;
    }
    void writeComment(const wchar_t*) override {}
    // Adds 1 for a group's closing tag and 0 for another, so the root's tag does not disturb the
    // comparison with groups.
    void writeClosingTag(const wchar_t* name) override { closings += std::wstring(name) == L"group"; }
    void writeText(const wchar_t*) override {}
    void writeLineBreak() override {}

    int groups = 0;
    int closings = 0;
    int attributes = 0;
};

TEST(AttributesXML, DeeplyNestedGroupsAreReadAndWrittenWithoutRecursion)
{
    // Recursion in the reader or the writer would need 50000 nested calls. Real output is avoided
    // too: with one tab per level the indentation of the opening tags alone would come to about
    // 1.25 billion characters.
    const int depth = 50000;
    std::wstring document = L"<attributes>";
    for (int i = 0; i < depth; ++i)
        document += L"<group name=\"g\">";
    document += L"<int name=\"bottom\" value=\"1\"/>";
    for (int i = 0; i < depth; ++i)
        document += L"</group>";
    document += L"</attributes>";

    IAttributesPtr set = new CAttributes(nullptr);
    EXPECT_TRUE(CXMLAttributesReader(readerOver(document), false, nullptr).read(set.get()));
    EXPECT_EQ(set->getGroupName(), "");

    boost::intrusive_ptr<CountingXMLWriter> writer = new CountingXMLWriter;
    EXPECT_TRUE(CXMLAttributesWriter(writer, false, nullptr).write(set.get()));
    EXPECT_EQ(writer->groups, depth);
    // Equal counts show that each group opened was also closed, and the empty group name below
    // shows that the writer climbed back to where it started.
    EXPECT_EQ(writer->closings, depth);
    EXPECT_EQ(writer->attributes, 1);
    EXPECT_EQ(set->getGroupName(), "");
}

} // namespace

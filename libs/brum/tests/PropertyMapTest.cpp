/*
 * Checks how a PropertyMap keeps its settings in a file of "name type value" lines, and what it
 * does with a file it cannot use. Load files the previous run's values under "last." as entries
 * that are not persistent; after it, setting a persistent value rewrites the file with the
 * persistent entries. The tests work on a real file in the folder that the base fixture provides,
 * written by WriteAll or by an earlier map and read back as plain text. Where a message matters,
 * console output is switched on and stdout is captured around the calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "FileTestSupport.h"
#include "brum/Console.h"
#include "brum/PropertyMap.h"

namespace {

using brum::PropertyMap;
using filetest::ReadAll;
using filetest::WriteAll;
using Value = PropertyMap::Value;

// Gives the tests one settings file below the base fixture's home folder.
class PropertyMapTest : public filetest::FolderTest
{
protected:
    void TearDown() override
    {
        // The switch belongs to no single map, so a test that turned it on, or failed before
        // turning it off, would leave it on for the tests that run next.
        brum::SetOutputDebugString(false);
        FolderTest::TearDown();
    }
    std::filesystem::path File() const { return home / "properties.bin"; }
};

TEST_F(PropertyMapTest, LoadFilesThePreviousRunUnderLast)
{
    // Besides good lines, the content has a number that does not parse and a last line without a
    // line feed. The first does not stop the lines after it from loading; the second is not taken
    // over, although its type and value would read.
    WriteAll(File(), "session.argv string a;b;\ncount int32 7\nflag bool true\nbroken int64 x12\nunfinished int32 5");
    PropertyMap map;
    // Both entries exist before Load. The first shows that a name in the file does not touch the
    // same name of this run, the second occupies the name under which the file's count of 7 would
    // be filed.
    map.SetProperty("session.argv", "now", false);
    map.SetProperty("last.count", Value::Int32(1), false);
    map.Load();

    PropertyMap::Lookup argv = map.GetProperty("last.session.argv", PropertyMap::TYPE_STRING);
    EXPECT_EQ(argv.status, PropertyMap::STATUS_FOUND);
    EXPECT_EQ(argv.value.text, "a;b;");
    EXPECT_FALSE(argv.value.persistent);
    EXPECT_EQ(map.GetString("session.argv"), "now");
    EXPECT_EQ(map.GetProperty("last.count", PropertyMap::TYPE_ANY).value.i32, 1);  // the existing entry wins
    EXPECT_TRUE(map.GetProperty("last.flag", PropertyMap::TYPE_BOOL).value.b);
    EXPECT_EQ(map.GetProperty("last.broken", 0).value.type, PropertyMap::TYPE_INVALID);
    EXPECT_FALSE(map.HasProperty("last.unfinished"));
    EXPECT_TRUE(map.IsLoaded());

    // A lookup tells a name held with another type from a name not held at all, while GetString
    // answers an empty text for both.
    EXPECT_EQ(map.GetProperty("last.flag", PropertyMap::TYPE_INT32).status, PropertyMap::STATUS_OTHER_TYPE);
    EXPECT_EQ(map.GetProperty("nothing", 0).status, PropertyMap::STATUS_NOT_FOUND);
    EXPECT_EQ(map.GetString("nothing"), "");
    EXPECT_EQ(map.GetString("last.count"), "");
}

TEST_F(PropertyMapTest, PersistentValuesAreWrittenInNameOrderOnceLoaded)
{
    PropertyMap map;
    map.SetProperty("zeta", Value::Int32(-5), true);
    // Before Load a persistent value stays in memory. Writing it at this point would replace the
    // previous run's file before its values had been read.
    EXPECT_FALSE(std::filesystem::exists(File()));
    map.Load();
    map.SetProperty("temporary", Value::Int32(1), false);
    map.SetProperty("alpha", Value::Int64(-1234567890123LL), true);
    // The value set before Load is written too, the temporary one is left out, and alpha precedes
    // zeta although it was set later.
    EXPECT_EQ(ReadAll(File()), "alpha int64 -1234567890123\nzeta int32 -5\n");

    // Setting an existing name replaces its type along with its value: the int64 line becomes a
    // float line. MakePersistent needs no further set or save for its entry to reach the file.
    map.SetProperty("alpha", Value::Float(0.1f), true);
    map.MakePersistent("temporary");
    EXPECT_EQ(ReadAll(File()), "alpha float 0.1\ntemporary int32 1\nzeta int32 -5\n");
}

TEST_F(PropertyMapTest, EveryTypeComesBackAsItWasStored)
{
    // Longer than a stored line can hold. The prefix "a.long string " takes 14 of the 1022
    // characters that a line keeps before its line feed, so 1008 of these 2000 letters come back.
    const std::string longText(2000, 'L');
    {
        // The first map is gone before the second one loads, as with two runs of a program; what
        // the second knows comes from the file alone.
        PropertyMap map;
        map.Load();
        map.SetProperty("a.long", longText, true);
        map.SetProperty("b.bool", Value::Bool(false), true);
        map.SetProperty("c.blanks", " two  words ", true);
        map.SetProperty("d.float", Value::Float(1e10f), true);
        map.SetProperty("e.empty", "", true);
        map.SetProperty("f.int", Value::Int32(42), true);
        map.SetProperty("g.lines", "one\ntwo\n", true);
    }
    PropertyMap map;
    map.Load();
    // A cut line keeps its line feed: the lines after it read whole.
    EXPECT_EQ(map.GetString("last.a.long"), longText.substr(0, 1022 - std::string("a.long string ").size()));
    PropertyMap::Lookup flag = map.GetProperty("last.b.bool", PropertyMap::TYPE_BOOL);
    EXPECT_EQ(flag.status, PropertyMap::STATUS_FOUND);
    EXPECT_FALSE(flag.value.b);
    EXPECT_EQ(map.GetString("last.c.blanks"), " two  words ");
    EXPECT_EQ(map.GetProperty("last.d.float", PropertyMap::TYPE_FLOAT).value.f, 1e10f);
    EXPECT_EQ(map.GetProperty("last.e.empty", PropertyMap::TYPE_STRING).status, PropertyMap::STATUS_FOUND);
    EXPECT_EQ(map.GetProperty("last.f.int", PropertyMap::TYPE_INT32).value.i32, 42);
    // A line feed in a text cannot be stored in its line: it comes back as a
    // space, and the file still reads as settings.
    EXPECT_EQ(map.GetString("last.g.lines"), "one two ");
    // Neither the cut line nor the replaced line feeds make the file look like something other
    // than settings, which would have had it renamed.
    EXPECT_FALSE(std::filesystem::exists(home / "properties.bin.bad"));
}

TEST(PropertyValues, TypeNamesAndTextForms)
{
    // One conversion from a type name and a text. Where TYPE_INVALID is expected, the written form
    // is empty. The table covers a number beyond int32 (4000000000 against a maximum of
    // 2147483647), a bool spelled as 1, and type names that must match in case. A float is written
    // with six significant digits, so 1234567 becomes 1.23457e+06.
    struct Case
    {
        const char* typeName;
        const char* text;
        std::uint32_t type;
        const char* written;  // ToString(true)
    } cases[] = {
        {"int32", "-17", PropertyMap::TYPE_INT32, "(int32) -17"},
        {"int32", "4000000000", PropertyMap::TYPE_INVALID, ""},
        {"int32", "abc", PropertyMap::TYPE_INVALID, ""},
        {"int64", "9000000000", PropertyMap::TYPE_INT64, "(int64) 9000000000"},
        {"float", "2.5", PropertyMap::TYPE_FLOAT, "(float) 2.5"},
        {"float", "1234567", PropertyMap::TYPE_FLOAT, "(float) 1.23457e+06"},
        {"float", "", PropertyMap::TYPE_INVALID, ""},
        {"bool", "true", PropertyMap::TYPE_BOOL, "(bool) true"},
        {"bool", "1", PropertyMap::TYPE_INVALID, ""},
        {"string", "a b", PropertyMap::TYPE_STRING, "(string) a b"},
        {"any", "x", PropertyMap::TYPE_INVALID, ""},
        {"String", "x", PropertyMap::TYPE_INVALID, ""},
    };
    for (const Case& c : cases) {
        Value value = Value::FromString(c.typeName, c.text);
        EXPECT_EQ(value.type, c.type) << c.typeName << " " << c.text;
        EXPECT_EQ(value.ToString(true), c.written) << c.typeName << " " << c.text;
        std::ostringstream stream;
        // Streaming a value has to give the same text as ToString(true), type prefix included.
        stream << value;
        EXPECT_EQ(stream.str(), c.written);
    }
    // Pins the numbers behind the type constants as well as the names, so reordering the constants
    // fails here.
    EXPECT_EQ(PropertyMap::GetTypeFromName("int64"), 2u);
    EXPECT_EQ(PropertyMap::GetTypeFromName("invalid"), 6u);
    EXPECT_STREQ(PropertyMap::GetTypeName(3), "float");
}

TEST_F(PropertyMapTest, PrintAllWritesOneLinePerEntry)
{
    PropertyMap map;
    map.SetProperty("a", Value::Int32(3), false);
    map.SetProperty("b", Value::Int64(4), false);
    map.SetProperty("c", Value::Bool(true), false);
    map.SetProperty("d", Value::Float(0.5f), false);
    map.SetProperty("e", "text", false);
    // An entry without a valid type: the expected output has no line for it.
    map.SetProperty("f", Value(), false);
    brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    map.PrintAll();
    // Compared to the character, blanks included. Floats appear here with six decimals, 0.500000,
    // unlike the shorter form that ToString and the file use.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "a(int32)-> 3\nb(int64) -> 4\nc(bool) -> true\nd(float) -> 0.500000\ne(string) -> text\n");
}

} // namespace

namespace {

// A settings file far above any real one is set aside, not read: start-up goes
// on with empty settings, and the next save writes a fresh file.
TEST_F(PropertyMapTest, AnOversizedFileIsSetAsideAndSettingsStartEmpty)
{
    {
        std::ofstream big(File(), std::ios::binary);
        big << "kept int32 1\n";
        // Seeking past the end and writing there makes a file of kMaxFileSize + 13 bytes without
        // producing the gap's content by hand. Its first line is a good setting, so a reader that
        // merely stopped at the limit would still load it.
        big.seekp(static_cast<std::streamoff>(PropertyMap::kMaxFileSize));
        big << "tail int32 2\n";
    }
    // Taken before Load, which moves the file away; the message and the renamed file are both
    // checked against it.
    const auto size = std::filesystem::file_size(File());
    brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    PropertyMap map;
    map.Load();
    const std::string output = testing::internal::GetCapturedStdout();
    brum::SetOutputDebugString(false);
    EXPECT_NE(output.find("properties.bin is " + std::to_string(size) + " bytes, more than settings can be: set aside"),
              std::string::npos)
        << output;
    EXPECT_TRUE(map.IsLoaded());
    EXPECT_FALSE(map.HasProperty("last.kept"));
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(std::filesystem::file_size(home / "properties.bin.bad"), size);

    map.SetProperty("fresh", Value::Int32(4), true);
    EXPECT_EQ(ReadAll(File()), "fresh int32 4\n");

    // Exactly at the limit is still a settings file.
    std::filesystem::remove(File());
    // The setting line is 13 bytes long, line feed included, so the blanks fill the file to
    // exactly kMaxFileSize.
    WriteAll(File(), "kept int32 1\n" + std::string(PropertyMap::kMaxFileSize - 13, ' '));
    PropertyMap atLimit;
    atLimit.Load();
    EXPECT_TRUE(atLimit.HasProperty("last.kept"));
}

// A file that is no settings file is kept aside for the user, with one line,
// rather than read as nothing and written over by the next save. A settings
// file with a value that does not read, blank lines or zero padding is still
// one.
TEST_F(PropertyMapTest, AFileThatIsNoSettingsFileIsSetAside)
{
    std::string garbage(200 * 1024, 0);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits, and the byte is taken from bit 16 upwards because the lowest
    // bits of such a generator repeat after few steps.
    std::uint32_t seed = 12345;
    for (char& c : garbage) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    struct Case
    {
        const char* what;
        std::string content;
        // True when the file must be read, false when it must be moved to properties.bin.bad.
        bool settings;
    };
    // Contents with a zero byte need an explicit length, as building a string from the bare
    // literal would stop there. In the junk case 16 counts the 10 bytes of the first line, the
    // zero, the four letters and the literal's own closing zero.
    const Case cases[] = {
        {"200 KB of garbage", garbage, false},
        {"text without types", std::string("Dear diary,\ntoday I played.\n"), false},
        {"an unknown type", std::string("a int32 1\nb integer 2\n"), false},
        {"a name alone", std::string("a int32 1\nb\n"), false},
        {"an unfinished line of text", std::string("a int32 1\nno newline here"), false},
        {"bytes after a zero byte", std::string("a int32 1\n\0junk", 16), false},
        {"a value that does not read", std::string("a int32 1\nb int64 x\n"), true},
        {"blank lines and zero padding", std::string("\n  \t\na int32 1\n\0\0\0", 15), true},
    };
    for (const Case& c : cases) {
        // Removes what the case before may have set aside, so that the checks below speak of this
        // case alone.
        std::filesystem::remove(home / "properties.bin.bad");
        WriteAll(File(), c.content);
        brum::SetOutputDebugString(true);
        testing::internal::CaptureStdout();
        PropertyMap map;
        map.Load();
        // Triggers a save. The result is the same single line for both outcomes, because values
        // loaded under "last." are not persistent and are not written again.
        map.SetProperty("fresh", Value::Int32(4), true);
        const std::string output = testing::internal::GetCapturedStdout();
        brum::SetOutputDebugString(false);
        EXPECT_TRUE(map.IsLoaded()) << c.what;
        // Several refused files begin with a good line for a. It must not be present either: a
        // file is taken as settings or not at all, even when the fault comes late.
        EXPECT_EQ(map.HasProperty("last.a"), c.settings) << c.what;
        EXPECT_EQ(ReadAll(File()), "fresh int32 4\n") << c.what;
        if (c.settings) {
            EXPECT_FALSE(std::filesystem::exists(home / "properties.bin.bad")) << c.what;
            EXPECT_EQ(output, "") << c.what;
        } else {
            EXPECT_EQ(ReadAll(home / "properties.bin.bad"), c.content) << c.what;
            EXPECT_NE(output.find("properties.bin does not read as settings (line "), std::string::npos)
                << c.what << ": " << output;
            // The save that follows the load must add no second message.
            EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << c.what << ": " << output;
        }
    }
}

TEST_F(PropertyMapTest, AFolderInPlaceOfTheFileIsReportedOnceAndLeftAlone)
{
    std::filesystem::create_directories(File());
    brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    PropertyMap map;
    map.Load();
    // An explicit save reports the failure to its caller; the two persistent values set next run
    // into the same obstacle.
    EXPECT_FALSE(map.Save());
    map.SetProperty("a", Value::Int32(1), true);
    map.SetProperty("b", Value::Int32(2), true);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("is a folder"), std::string::npos) << output;
    // The first and the last occurrence are the same one, so one load and three attempts to save
    // print the message once in total.
    EXPECT_EQ(output.find("is a folder"), output.rfind("is a folder")) << output;
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

} // namespace

/*
 * Checks a registry that ties names to typed variables and sets them from text. The fixture
 * registers one variable of each kind, the tests send text through SetValue on the registry's
 * root, and then they look at the variable itself. A recording subclass collects the names that
 * the registry reports as changed. A second fixture swaps in a plain string as the text form, to
 * check how Save and Load treat whole files.
 */
#include "brum/Tweakable.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using brum::debugger::Tweakable;

// Remembers every change notification.
class RecordingTweakable : public Tweakable
{
public:
    void OnValueChanged(const std::string& name) override { changed.push_back(name); }
    std::vector<std::string> changed;
};

// The arrays start with nonzero values so that an element the conversion skips shows up: a 9 left
// in vector3 after "1,2" would not match the expected 0.
struct Variables
{
    std::int32_t integer = 7;
    float real = 0.0f;
    std::string text;
    bool flag = false;
    std::array<std::uint8_t, 4> colour{{1, 2, 3, 4}};
    std::array<float, 4> colourf{{9, 9, 9, 9}};
    std::array<float, 2> vector2{{9, 9}};
    std::array<float, 3> vector3{{9, 9, 9}};
    std::array<float, 4> vector4{{9, 9, 9, 9}};
};

class TweakableTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on all nine
    // entries.
    void SetUp() override
    {
        ASSERT_TRUE(registry.Register("integer", Tweakable::KindFromName("int"), &v.integer));
        ASSERT_TRUE(registry.Register("real", Tweakable::KindFromName("float"), &v.real));
        ASSERT_TRUE(registry.Register("text", Tweakable::KindFromName("string"), &v.text));
        ASSERT_TRUE(registry.Register("flag", Tweakable::KindFromName("bool"), &v.flag));
        // From here on only the address of the first element is passed, so the kind has to fit the
        // array's length and element type.
        ASSERT_TRUE(registry.Register("colour", Tweakable::KindFromName("color"), v.colour.data()));
        ASSERT_TRUE(registry.Register("colourf", Tweakable::KindFromName("colorf"), v.colourf.data()));
        ASSERT_TRUE(registry.Register("vector2", Tweakable::KindFromName("vector2d"), v.vector2.data()));
        ASSERT_TRUE(registry.Register("vector3", Tweakable::KindFromName("vector3d"), v.vector3.data()));
        ASSERT_TRUE(registry.Register("vector4", Tweakable::KindFromName("vector4d"), v.vector4.data()));
    }

    void Set(const char* name, const char* text) { registry.SetValue(registry.GetRoot(), name, text); }

    // Declared before the registry, and so destroyed after it, because the registry holds
    // addresses of these members.
    Variables v;
    RecordingTweakable registry;
};

TEST(TweakableKinds, NamesMapToKinds)
{
    const char* const names[] = {"int", "float", "string", "bool", "color", "colorf", "vector2d", "vector3d", "vector4d"};
    // Kinds count from 1 in the order of the list, "int" being 1 and "vector4d" 9, which leaves 0
    // for a name without a kind.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Tweakable::KindFromName(names[i]), i + 1) << names[i];
    EXPECT_EQ(Tweakable::KindFromName("Int"), 0);
    EXPECT_EQ(Tweakable::KindFromName(""), 0);
    EXPECT_EQ(Tweakable::KindFromName(nullptr), 0);
}

TEST_F(TweakableTest, ScalarsConvertByKind)
{
    // The number ends at the first character that cannot belong to it, so the tail "xyz" is
    // dropped.
    Set("integer", "-42xyz");
    EXPECT_EQ(v.integer, -42);
    Set("real", "2.5e1");
    EXPECT_FLOAT_EQ(v.real, 25.0f);
    Set("text", "hello world");
    EXPECT_EQ(v.text, "hello world");

    struct BoolCase
    {
        const char* text;
        bool expected;
    };
    // Only the exact text "true" sets the flag. The second "true" raises it again, so that "1" has
    // to clear it and does not merely find it false.
    for (const BoolCase& c : {BoolCase{"true", true}, BoolCase{"True", false}, BoolCase{"true", true},
             BoolCase{"1", false}, BoolCase{"true ", false}}) {
        Set("flag", c.text);
        EXPECT_EQ(v.flag, c.expected) << '"' << c.text << '"';
    }
    // Three scalars and five flag texts make eight. The last text finds the flag already false and
    // is counted too: a notification follows the setting, not a difference in value.
    EXPECT_EQ(registry.changed.size(), 8u);
    EXPECT_EQ(registry.changed.front(), "integer");
}

TEST_F(TweakableTest, ColourTextIsHexadecimalReadFromTheEnd)
{
    struct Case
    {
        const char* text;
        std::array<std::uint8_t, 4> rgba;
    };
    // Digits are taken in pairs from the end: in "ff102030" 30 goes to element 2, 20 to element 1,
    // 10 to element 0 and ff to element 3. Pairs that are missing or not hexadecimal give 0, and a
    // leading '#' is not reached.
    const Case cases[] = {
        {"ff102030", {{0x10, 0x20, 0x30, 0xff}}},
        {"102030", {{0x10, 0x20, 0x30, 0x00}}},
        {"#ff102030", {{0x10, 0x20, 0x30, 0xff}}},
        {"FFaBcDeF", {{0xab, 0xcd, 0xef, 0xff}}},
        {"zz102030", {{0x10, 0x20, 0x30, 0x00}}},
        {"", {{0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        Set("colour", c.text);
        EXPECT_EQ(v.colour, c.rgba) << c.text;
    }
}

TEST_F(TweakableTest, FloatListsAreCutAtCommas)
{
    // Elements without text become 0 instead of keeping their old value, and numbers beyond the
    // last element are ignored.
    Set("vector3", "1,2");
    EXPECT_EQ(v.vector3, (std::array<float, 3>{{1, 2, 0}}));
    Set("vector3", "1,2,3,4,5");
    EXPECT_EQ(v.vector3, (std::array<float, 3>{{1, 2, 3}}));
    Set("colourf", "0.5");
    EXPECT_EQ(v.colourf, (std::array<float, 4>{{0.5f, 0, 0, 0}}));
    // An empty piece counts as 0 and keeps its place, so 3 and 4 do not move forward.
    Set("vector4", "1,,3,4");
    EXPECT_EQ(v.vector4, (std::array<float, 4>{{1, 0, 3, 4}}));
    Set("vector2", "-1.5,2.25,7");
    EXPECT_EQ(v.vector2, (std::array<float, 2>{{-1.5f, 2.25f}}));
}

TEST_F(TweakableTest, UnknownNamesChangeNothingAndNotifyNoOne)
{
    const Variables before = v;
    // Differs from a registered name by case alone, and that is enough to be unknown.
    Set("Integer", "5");
    Set("missing", "5");
    registry.SetValue(registry.GetRoot(), nullptr, "5");
    EXPECT_EQ(v.integer, before.integer);
    EXPECT_TRUE(registry.changed.empty());
}

TEST_F(TweakableTest, RegistersEachNameOnce)
{
    std::int32_t other = 0;
    EXPECT_FALSE(registry.Register("integer", Tweakable::KIND_INT, &other));
    Set("integer", "3");
    EXPECT_EQ(v.integer, 3) << "the first registration stays";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(registry.GetRoot().names.size(), 9u);
}

TEST_F(TweakableTest, EntriesWithoutAKnownKindStillNotify)
{
    std::int32_t untouched = 11;
    // Registration accepts a kind outside 1 to 9; setting such an entry leaves the variable alone.
    ASSERT_TRUE(registry.Register("odd", 42, &untouched));
    Set("odd", "5");
    EXPECT_EQ(untouched, 11);
    EXPECT_EQ(registry.changed, (std::vector<std::string>{"odd"}));
}

// A registry whose text form is one line per value.
class TextTweakable : public Tweakable
{
public:
    // Save takes its text from here, and Load hands the file's content to ReadText.
    void WriteText(std::string& text) override { text = written; }
    void ReadText(const char* text, std::int32_t flags) override
    {
        read.push_back(text);
        EXPECT_EQ(flags, 0);
    }
    std::string written;
    std::vector<std::string> read;
};

class TweakableFileTest : public filetest::FolderTest
{
protected:
    TextTweakable registry;
};

TEST_F(TweakableFileTest, SaveReplacesTheFileAndLoadReadsItBack)
{
    // The longer text goes first, so a save that failed to cut the file would leave its tail
    // behind the second one.
    registry.written = "speed=12\nname=long text\n";
    ASSERT_TRUE(registry.Save("tweaks.txt"));
    registry.written = "speed=3\n";
    ASSERT_TRUE(registry.Save("tweaks.txt"));
    EXPECT_EQ(filetest::ReadAll(data / "tweaks.txt"), "speed=3\n") << "nothing of the longer text remains";

    ASSERT_TRUE(registry.Load("tweaks.txt"));
    // The explicit length of 12 keeps the zero byte and "after" in the file. ReadText gets a C
    // string, which ends at "before".
    filetest::WriteAll(data / "zero.txt", std::string("before\0after", 12));
    ASSERT_TRUE(registry.Load("zero.txt"));
    filetest::WriteAll(data / "empty.txt", "");
    ASSERT_TRUE(registry.Load("empty.txt"));
    EXPECT_EQ(registry.read, (std::vector<std::string>{"speed=3\n", "before", ""}));

    // Neither failure reaches ReadText, so the list stays at the three texts loaded before.
    EXPECT_FALSE(registry.Load("missing.txt"));
    EXPECT_FALSE(registry.Save("no/such/folder/tweaks.txt"));
    EXPECT_EQ(registry.read.size(), 3u);
}

} // namespace

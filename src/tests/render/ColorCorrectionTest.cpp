/*
 * Follows colour correction from a device model name to the matrix handed to the shaders.
 * SelectPreset matches the platform layer's name against a table and writes a preset text to a
 * static buffer, ComputeMatrix parses that buffer, and BuildMatrix turns thirteen numbers into the
 * matrix. The steps are joined by the buffer and by global flags, so a preset must be in place
 * before the matrix is computed, and the fixture restores the shared state after a test. The
 * string splitter is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brum/ImplAppBase.h"
#include "render/ColorCorrection.h"
#include "render/SplitString.h"
#include "shell/Application.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"

namespace {

using zanith::core::CMatrix4;
using Parameters = ColorCorrection::Parameters;

// A preset has sixteen fields separated by spaces. The first three do not enter the matrix; the
// other thirteen become parameters 0 to 12, so 8.0880 is p0 and 1.1200 is p12.
const std::string kS4 = "samsung S4 4.0 8.0880 0.6 1.06 0.1990 -0.2600 -0.1880 -0.0200 -0.0200 -0.0180 0.0490 "
                        "-0.0500 0.0590 1.1200";
const std::string kI9300 = "samsung GT-I9300 4.0 8.0880 0.5790 1.0500 0.1990 -0.2600 -0.1880 -0.0200 -0.0200 "
                           "-0.0180 0.0490 -0.0500 0.0590 1.1200";
const std::string kI9100 = "samsung GT-I9100 4.0 0.0000 0.7200 1.0900 -0.2200 -0.2400 -0.1100 0.0000 0.0000 "
                           "0.0000 0.1390 0.0000 0.1090 0.9790";
const std::string kDisabled = "disabled";

// A platform layer that reports the given device model.
class NamedDeviceLayer : public brum::ImplAppBase
{
public:
    explicit NamedDeviceLayer(std::string name) : m_name(std::move(name)) {}
    // Points into the layer's own string, so the result is valid for as long as the layer exists.
    const char* GetDeviceName() override { return m_name.c_str(); }

private:
    std::string m_name;
};

// The neutral preset: no hue turn, unit saturation, scale and offset base.
Parameters Neutral()
{
    // The braces set the rest to zero. The offset base must be 1, not 0, because a channel's
    // offset is p2 plus its addition minus 1: 1 + 0 - 1 = 0.
    Parameters p{};
    p[1] = 1.0f;
    p[2] = 1.0f;
    p[12] = 1.0f;
    return p;
}

struct Rgb
{
    float r, g, b;
};

// The matrix applied to a colour as the shaders apply it: column vectors,
// translation in elements 12 to 14.
Rgb Apply(const CMatrix4& m, Rgb c)
{
    // Storage is by columns, so the weights for red are elements 0, 4 and 8. Reading 0, 1 and 2
    // instead would apply the transposed matrix, which turns hues the other way.
    return {m[0] * c.r + m[4] * c.g + m[8] * c.b + m[12], m[1] * c.r + m[5] * c.g + m[9] * c.b + m[13],
            m[2] * c.r + m[6] * c.g + m[10] * c.b + m[14]};
}

void ExpectColor(Rgb actual, Rgb expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

// Puts the flags and the preset buffer back to their off state after a test. They are
// process-wide, so a test that switches correction on would otherwise affect the ones after it.
class ColorCorrectionTest : public ::testing::Test
{
protected:
    ~ColorCorrectionTest() override
    {
        blackberryForceColorCorrection = false;
        g_useColorCorrection = false;
        zanith::collada::CColladaFactory::g_useColorCorrection = false;
        std::snprintf(ColorCorrection::colorCorrectionBuffer, sizeof ColorCorrection::colorCorrectionBuffer, "%s",
                      "disabled");
    }
    void SetBuffer(const std::string& text)
    {
        // The text passes through "%s" so that it is not taken as a format, and it is cut to the
        // buffer's size if too long. A cut preset would lose fields.
        std::snprintf(ColorCorrection::colorCorrectionBuffer, sizeof ColorCorrection::colorCorrectionBuffer, "%s",
                      text.c_str());
    }
    // The application's start-up loads the log filters: they are put back
    // as they were when the test ends.
    gametest::LogFilterScope m_filters{false};
};

TEST_F(ColorCorrectionTest, ThePresetFollowsTheModelTableInOrder)
{
    struct Case
    {
        const char* name;
        bool forced;
        // A reference, so a case must name one of the constants above, which outlive the table.
        const std::string& preset;
    };
    // The rows cover matching by substring, the order of the groups, letter case and the forcing
    // flag. "I9300/I9100" fits two groups and shows that the earlier one wins; forcing does not
    // override a name that the first two groups match.
    const std::vector<Case> cases = {
        // "I337M" before "I337": both the S4.
        {"SM-I337M", false, kS4},
        {"SAMSUNG-SGH-I337", false, kS4},
        {"GT-i9505", false, kS4},
        // Group 2 is searched before group 3.
        {"I9300/I9100", false, kI9300},
        {"Galaxy Nexus", false, kI9300},
        {"GT-I9100", false, kI9100},
        {"GT-i9100", false, kI9100},
        {"SC-02E", false, kI9100},
        // Substring tests are case-sensitive.
        {"gt-i9300", false, kDisabled},
        {"galaxy nexus", false, kDisabled},
        {"", false, kDisabled},
        {"UnimplementedName", false, kDisabled},
        // Forcing gives the GT-I9100 preset to names the first two groups miss.
        {"UnimplementedName", true, kI9100},
        {"", true, kI9100},
        {"SM-I337M", true, kS4},
        {"GT-N7100", true, kI9300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.forced ? " forced" : ""));
        gametest::StandinScope standins;
        gametest::TestApplication app(new NamedDeviceLayer(c.name));
        // Set after the application is created, because creating it clears this flag.
        blackberryForceColorCorrection = c.forced;
        // Opened after the application exists, so the exact comparison below sees the output of
        // SelectPreset and nothing from construction.
        gametest::ConsoleCapture console;
        const bool on = ColorCorrection::SelectPreset();
        EXPECT_EQ(on, c.preset != kDisabled);
        EXPECT_EQ(ColorCorrection::colorCorrectionBuffer, c.preset);
        EXPECT_EQ(console.Take(), "colorCorrectionBuffer " + c.preset + "\n");
        if (!on) {
            // A default matrix is the identity, so the disabled text leaves colours unchanged.
            EXPECT_EQ(ColorCorrection::ComputeMatrix(), CMatrix4());
        }
    }
}

TEST_F(ColorCorrectionTest, TheLinuxLayerMatchesNoModel)
{
    // The application clears the forcing flag; the base platform layer names
    // no real device.
    blackberryForceColorCorrection = true;
    gametest::StandinScope standins;
    gametest::TestApplication app;
    // The next check depends on this one: with the flag still set, a name that matches no model
    // would get the kI9100 preset.
    EXPECT_FALSE(blackberryForceColorCorrection);
    EXPECT_FALSE(ColorCorrection::SelectPreset());
    EXPECT_STREQ(ColorCorrection::colorCorrectionBuffer, "disabled");
}

TEST_F(ColorCorrectionTest, StartUpSwitchesShadersAndTheGlobalMatrixByThePreset)
{
    // One name that matches a preset and one that does not, each through a full start-up.
    for (const char* name : {"SM-I337M", "UnimplementedName"}) {
        SCOPED_TRACE(name);
        gametest::StandinScope standins;
        gametest::TestApplication app(new NamedDeviceLayer(name));
        ASSERT_TRUE(app.Init(boost::intrusive_ptr<zanith::IDevice>(app.device)));
        const bool on = std::string(name) == "SM-I337M";
        EXPECT_EQ(g_useColorCorrection, on);
        EXPECT_EQ(zanith::collada::CColladaFactory::g_useColorCorrection, on);
        zanith::video::IVideoDriver& driver = *app.GetVideoDriver();
        // Starts as zero, which is neither the identity nor a preset, so the equality below shows
        // that the stored parameter was really fetched.
        CMatrix4 stored(CMatrix4::EM4CONST_ZERO);
        ASSERT_TRUE(driver.getGlobalMaterialParameterManager()->getParameter(driver.getColorMatrixId(), 0, stored));
        if (on) {
            EXPECT_EQ(stored, ColorCorrection::ComputeMatrix());
            EXPECT_FALSE(stored.isIdentity());
        } else {
            // Without a preset it is enough that the parameter is not the matrix from the first
            // round. The numbers are fields four to sixteen of kS4.
            EXPECT_NE(stored, ColorCorrection::BuildMatrix({8.0880f, 0.6f, 1.06f, 0.1990f, -0.2600f, -0.1880f,
                                                            -0.0200f, -0.0200f, -0.0180f, 0.0490f, -0.0500f,
                                                            0.0590f, 1.1200f}));
        }
        // The fixture resets these flags after the whole test, but the second name must start with
        // them off.
        g_useColorCorrection = false;
        zanith::collada::CColladaFactory::g_useColorCorrection = false;
    }
}

TEST_F(ColorCorrectionTest, TheMatrixIsBuiltFromFieldsFourToSixteen)
{
    SetBuffer(kS4);
    // Written out by hand from kS4, so a parser that starts one field too early or late gives
    // another matrix.
    const Parameters s4 = {8.0880f, 0.6f, 1.06f, 0.1990f, -0.2600f, -0.1880f, -0.0200f,
                           -0.0200f, -0.0180f, 0.0490f, -0.0500f, 0.0590f, 1.1200f};
    const CMatrix4 expected = ColorCorrection::BuildMatrix(s4);
    EXPECT_EQ(ColorCorrection::ComputeMatrix(), expected);
    EXPECT_FALSE(expected.isIdentity());
    // Offsets: p2 + p6..p8 - 1.
    EXPECT_NEAR(expected[12], 1.06f - 0.02f - 1.0f, 1e-6f);
    EXPECT_NEAR(expected[13], 1.06f - 0.02f - 1.0f, 1e-6f);
    // Blue has its own addition: 1.06 - 0.018 - 1 = 0.042, against 0.04 for red and green. The
    // tolerance is far below that difference, so swapped channels would show.
    EXPECT_NEAR(expected[14], 1.06f - 0.018f - 1.0f, 1e-6f);

    // Runs of spaces make no fields.
    SetBuffer("samsung  S4 4.0 " + kS4.substr(std::strlen("samsung S4 4.0 ")) + " ");
    // If the doubled space made an empty field, everything behind it would move up by one and p0
    // would read 4.0 instead of 8.0880.
    EXPECT_EQ(ColorCorrection::ComputeMatrix(), expected);
}

TEST_F(ColorCorrectionTest, NumbersReadTheSameUnderADecimalCommaLocale)
{
    // The C library's locale is switched the way an application would; the
    // preset's "0.6" must still read as six tenths.
    const char* comma = nullptr;
    // Locale names differ between systems, so the first one installed is used. setlocale returns
    // null for an unknown name and leaves the locale as it was, so a skipped test has nothing to
    // restore.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr)
        GTEST_SKIP() << "no decimal-comma locale installed";
    SetBuffer(kS4);
    // A parser that follows the C locale would stop at the point here and read 0.6 as 0.
    const CMatrix4 computed = ColorCorrection::ComputeMatrix();
    // Restored before the comparison, so that the second matrix is computed with a decimal point
    // and later tests are not affected.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(computed, ColorCorrection::ComputeMatrix());
}

TEST_F(ColorCorrectionTest, UnusableTextsGiveTheIdentity)
{
    // Some texts have too few fields, such as kS4 without its last number, which leaves fifteen.
    // The last two have the full sixteen and fail on one value: "one" is no number, while "nan" is
    // accepted by the C number parsers and has to be refused separately.
    for (const std::string& text : {kDisabled, std::string("x disabled y"), std::string("samsung S4 4.0 1 1 1"),
                                    kS4.substr(0, kS4.rfind(' ')), std::string(""),
                                    std::string("samsung S4 4.0 8.0 0.6 1.06 0.1 -0.2 -0.1 0 0 0 0 0 0 nan"),
                                    std::string("samsung S4 4.0 8.0 0.6 1.06 0.1 -0.2 -0.1 0 0 0 0 0 0 one")}) {
        SCOPED_TRACE(text);
        SetBuffer(text);
        EXPECT_EQ(ColorCorrection::ComputeMatrix(), CMatrix4());
    }
}

TEST_F(ColorCorrectionTest, TheNeutralPresetIsTheIdentity)
{
    // Exactly, not within rounding: shaders and the identity checks compare
    // the stored matrix element by element.
    EXPECT_EQ(ColorCorrection::BuildMatrix(Neutral()), CMatrix4());
    EXPECT_TRUE(ColorCorrection::BuildMatrix(Neutral()).isIdentity());
    // The same thirteen numbers as Neutral(): 0, 1, 1, nine zeros and 1. This shows that the way
    // through the text is exact too.
    SetBuffer("neutral test 1.0 0 1 1 0 0 0 0 0 0 0 0 0 1");
    EXPECT_EQ(ColorCorrection::ComputeMatrix(), CMatrix4());
}

TEST_F(ColorCorrectionTest, HueTurnsAboutTheGreyAxis)
{
    // Includes no turn, a negative angle and one beyond half a turn.
    for (const float degrees : {0.0f, 37.0f, 120.0f, -90.0f, 200.0f}) {
        SCOPED_TRACE(degrees);
        Parameters p = Neutral();
        p[0] = degrees;
        const CMatrix4 m = ColorCorrection::BuildMatrix(p);
        // White and grey lie on the axis where r = g = b, so no angle may move them.
        ExpectColor(Apply(m, {1, 1, 1}), {1, 1, 1});
        ExpectColor(Apply(m, {0.25f, 0.25f, 0.25f}), {0.25f, 0.25f, 0.25f});
        // A turn keeps a colour's length.
        const Rgb red = Apply(m, {1, 0, 0});
        EXPECT_NEAR(red.r * red.r + red.g * red.g + red.b * red.b, 1.0f, 1e-5f);
    }
    // A third of a turn moves each primary onto the next one.
    Parameters p = Neutral();
    p[0] = 120.0f;
    const Rgb red = Apply(ColorCorrection::BuildMatrix(p), {1, 0, 0});
    // Either direction is accepted: at 120 degrees red lands on green or on blue depending on the
    // sense of rotation, which this test leaves open.
    const bool toGreen = std::fabs(red.g - 1.0f) < 1e-4f && std::fabs(red.r) < 1e-4f && std::fabs(red.b) < 1e-4f;
    const bool toBlue = std::fabs(red.b - 1.0f) < 1e-4f && std::fabs(red.r) < 1e-4f && std::fabs(red.g) < 1e-4f;
    EXPECT_TRUE(toGreen || toBlue) << red.r << " " << red.g << " " << red.b;
}

TEST_F(ColorCorrectionTest, SaturationScalesAndOffsetsActPerChannel)
{
    // Saturation 0: every colour becomes its luminance.
    Parameters grey = Neutral();
    grey[1] = 0.0f;
    const CMatrix4 m = ColorCorrection::BuildMatrix(grey);
    for (const Rgb c : {Rgb{1, 0, 0}, Rgb{0, 1, 0}, Rgb{0, 0, 1}, Rgb{0.2f, 0.7f, 0.4f}}) {
        // The weights add up to 1, so greys keep their value. For {0.2, 0.7, 0.4} the sum is
        // 0.06172 + 0.42658 + 0.0328 = 0.5211 in every channel.
        const float y = 0.3086f * c.r + 0.6094f * c.g + 0.082f * c.b;
        ExpectColor(Apply(m, c), {y, y, y});
    }

    // A channel's saturation is p1 plus its addition: red fully desaturated,
    // green and blue untouched.
    Parameters red = Neutral();
    // 1 + (-1) = 0 for red alone, so red becomes the luminance of the whole colour, about 0.5211,
    // and not 0.
    red[3] = -1.0f;
    ExpectColor(Apply(ColorCorrection::BuildMatrix(red), {0.2f, 0.7f, 0.4f}),
                {0.3086f * 0.2f + 0.6094f * 0.7f + 0.082f * 0.4f, 0.7f, 0.4f});

    // Scales p12 + p9..p11, offsets p2 + p6..p8 - 1.
    Parameters p = Neutral();
    // Scales become 2 + 0.5 = 2.5, 2 + 0 = 2 and 2 - 1 = 1; offsets become 1.5 + 0.25 - 1 = 0.75,
    // 0.5 and 0. Red then gives 2.5 * 0.2 + 0.75 = 1.25, so the matrix does not limit results to
    // 1. Different values per channel reveal a mix-up of indices.
    p[12] = 2.0f;
    p[9] = 0.5f;
    p[11] = -1.0f;
    p[2] = 1.5f;
    p[6] = 0.25f;
    p[8] = -0.5f;
    ExpectColor(Apply(ColorCorrection::BuildMatrix(p), {0.2f, 0.3f, 0.4f}),
                {2.5f * 0.2f + 0.75f, 2.0f * 0.3f + 0.5f, 1.0f * 0.4f + 0.0f});
}

TEST(SplitString, FieldsEndAtAnySeparator)
{
    using Fields = std::vector<std::string>;
    struct Case
    {
        const char* text;
        // A set of characters, not one string: with ", " the text "a,b c" splits at the comma and
        // at the space.
        const char* separators;
        bool skipEmpty;
        Fields fields;
    };
    // A separator ends the field before it. With empty fields kept, a leading space therefore
    // yields an empty first field, but a trailing one adds nothing after "b". An empty text has no
    // fields in either mode.
    for (const Case& c : std::vector<Case>{{"a b", " ", true, {"a", "b"}},
                                           {" a  b ", " ", true, {"a", "b"}},
                                           {" a  b ", " ", false, {"", "a", "", "b"}},
                                           {"a,b c", ", ", true, {"a", "b", "c"}},
                                           {"abc", " ", true, {"abc"}},
                                           {"", " ", false, {}},
                                           {"   ", " ", true, {}}}) {
        SCOPED_TRACE(std::string("'") + c.text + "' " + (c.skipEmpty ? "skip" : "keep"));
        EXPECT_EQ(SplitString(c.text, c.separators, c.skipEmpty), c.fields);
    }
}

} // namespace

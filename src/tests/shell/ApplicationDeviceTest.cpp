/*
 * Checks how the application recognises its graphics processor and how it finds, reads and adjusts
 * a performance profile. Renderer names go through DetectDeviceGeneration, and the global switches
 * it leaves behind are compared with a table. Profile files are built in memory from Distinct
 * records, then read back whole, damaged or without the wanted name. The last test joins the
 * steps: a file in an archive is loaded by the detection call and adjusted to the screen. The
 * switches are globals, so the tests that run detection reset them through ClearFamilies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "records/PerformanceProfile.h"
#include "support/ConsoleCapture.h"
#include "support/ApplicationFixture.h"
#include "support/LogFilterScope.h"
#include "support/ProfileFixtures.h"
#include "support/ResourceFixtures.h"

namespace {

using gametest::ProfileRecord;
using gametest::ProfilesFile;

// The application with a renderer name of the test's choosing.
class RendererApplication : public gametest::TestApplication
{
public:
    const char* GetRendererName() const override { return renderer; }
    // Borrowed, not copied: the text must outlive the detection call. Null is allowed and is one
    // of the cases.
    const char* renderer = "";
};

// Detection writes globals that outlive a test, so they are reset before each renderer and once
// more after the last.
void ClearFamilies()
{
    g_adrenoGPU = g_powerVRGPU = g_nvidiaGPU = g_maliGPU = false;
    g_powerVR540GPU = g_useMediumpPrecision = g_disableGlyphTextureCache = false;
    iDeviceGeneration = 0.0f;
}

TEST(DeviceClass, RendererNamesSetTheProcessorFamily)
{
    gametest::StandinScope standins;
    RendererApplication app;
    struct Case
    {
        const char* renderer;
        bool adreno, powerVR, nvidia, mali, sgx540, mediump, noGlyphCache;
    };
    // The model number counts only together with its family: 604 turns the glyph cache off for
    // Mali but not for Adreno. Both PowerVR rows set the sgx540 switch, and only the 544MP adds
    // medium precision.
    const Case cases[] = {
        {"PowerVR SGX 544MP", false, true, false, false, true, true, false},
        {"PowerVR SGX 540", false, true, false, false, true, false, false},
        {"Mali-604", false, false, false, true, false, false, true},
        {"Mali-400 MP", false, false, false, true, false, false, false},
        {"Adreno (TM) 604", true, false, false, false, false, false, false},
        {"NVIDIA Tegra 3", false, false, true, false, false, false, false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, false, false, false, false, false, false},
        {nullptr, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        ClearFamilies();
        app.renderer = c.renderer;
        gametest::ConsoleCapture console;
        // The profile name and the generation number are separate results: every renderer gives
        // "Generation1" with the number 2.0.
        EXPECT_STREQ("Generation1", app.DetectDeviceGeneration());
        const std::string printed = console.Take();
        const std::string name = c.renderer ? c.renderer : "";
        // The processor count is asked of the host at run time, so the expected text holds on any
        // machine. A null renderer prints as an empty name.
        EXPECT_EQ("\ngpu renderer: " + name + "\nnum processors: " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) +
                      "\nrenderer: " + name + ", generation: 2.000000\n",
                  printed);
        EXPECT_EQ(2.0f, Application::GetDeviceGeneration());
        const bool got[] = {g_adrenoGPU, g_powerVRGPU, g_nvidiaGPU, g_maliGPU,
                            g_powerVR540GPU, g_useMediumpPrecision, g_disableGlyphTextureCache};
        // Must keep the order of got, since the two are compared by index; a failure at switch 5
        // means g_useMediumpPrecision.
        const bool want[] = {c.adreno, c.powerVR, c.nvidia, c.mali, c.sgx540, c.mediump, c.noGlyphCache};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(want[i], got[i]) << name << " switch " << i;
    }
    ClearFamilies();
}

// A profile whose every option is told apart by its value.
ProfileRecord Distinct(const std::string& name)
{
    ProfileRecord r;
    r.name = name;
    // Values are stored as 16.16 fixed point: index 1 holds 0x20000, which reads back as Value(2)
    // == 2.0.
    for (int i = 0; i < 6; ++i)
        r.values[i] = (i + 1) * 0x10000;
    // Half of 0x10000, so Value(1) reads 0.5 and proves that the fraction survives.
    r.values[0] = 0x00008000;
    for (int i = 0; i < 7; ++i)
        r.integers[i] = 100 + i;
    // 7 rather than 1 shows that any nonzero byte counts as true. Indices 0, 3, 6 and so on are
    // set, which are flags 1, 4, 7 when counted from one.
    for (int i = 0; i < 41; ++i)
        r.flags[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 7 : 0);
    return r;
}

bool Read(const std::vector<std::uint8_t>& file, const char* name, Structs::PerformanceProfile& profile)
{
    // An empty vector may hand over a null pointer with size 0, a case the damaged files below
    // include.
    return Application::ReadPerformanceProfile(file.data(), static_cast<std::int32_t>(file.size()), name, profile);
}

TEST(PerformanceProfile, RecordsAreFoundByNameAndReadInStoredOrder)
{
    ProfileRecord other = Distinct("Generation0");
    // Both records otherwise hold the same options, so this is what would betray a read from the
    // wrong one: Integer(1) would be -5 instead of 100.
    other.integers[0] = -5;
    // The name decides; a longer record of another name is skipped whole.
    const std::vector<std::uint8_t> file = ProfilesFile({other, Distinct("Generation1"), Distinct("")});
    Structs::PerformanceProfile profile;
    ASSERT_TRUE(Read(file, "Generation1", profile));
    EXPECT_STREQ("Generation1", profile.GetName());
    EXPECT_EQ(0.5f, profile.Value(1));
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(static_cast<float>(n), profile.Value(n)) << n;
    // Stored indices start at 0 and the accessors at 1, so integers[0] = 100 is Integer(1) and 99
    // + n is expected.
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(99 + n, profile.Integer(n)) << n;
    for (int n = 1; n <= 41; ++n)
        EXPECT_EQ((n - 1) % 3 == 0, profile.Flag(n)) << n;
    // The render scale is the fifth value, stored as 0x50000.
    EXPECT_EQ(5.0f, profile.GetRenderScale());
    EXPECT_TRUE(profile.Flag(Structs::PerformanceProfile::kFrameLimiterFlag));
    // 97 bytes and the name's.
    EXPECT_EQ(97u + 11u, gametest::ProfileBytes(Distinct("Generation1")).size());

    // Null asks for the record with an empty name.
    Structs::PerformanceProfile unnamed;
    ASSERT_TRUE(Read(file, nullptr, unnamed));
    EXPECT_STREQ("", unnamed.GetName());
    EXPECT_EQ(nullptr, unnamed.name);

    // Copies own their names.
    Structs::PerformanceProfile copy;
    copy = profile;
    // Compares the pointers, not the text: each profile must hold a buffer of its own.
    EXPECT_NE(profile.name, copy.name);
    EXPECT_STREQ("Generation1", copy.GetName());
    EXPECT_EQ(105, copy.Integer(6));
}

TEST(PerformanceProfile, MissingAndDamagedFilesLeaveTheProfileAlone)
{
    ProfileRecord good = Distinct("Generation1");
    ProfileRecord tooShort = good;
    // sizeError shifts the recorded size away from the true length while the bytes stay as they
    // are. With an eleven-letter name, -200 makes the size negative and -100 leaves too few bytes
    // to hold the name.
    tooShort.sizeError = -20;
    ProfileRecord tooLong = Distinct("Generation0");
    tooLong.sizeError = 1000;
    ProfileRecord negative = Distinct("Generation0");
    negative.sizeError = -200;
    ProfileRecord nameOutside = Distinct("Generation0");
    nameOutside.sizeError = -100;
    std::vector<std::uint8_t> truncated = ProfilesFile({good});
    truncated.resize(truncated.size() - 3);

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> file;
    };
    // Where a damaged "Generation0" stands before a good "Generation1", the read must still fail:
    // a bad size ends the search, as the next record's start can't be trusted.
    const Case cases[] = {
        {"no such name", ProfilesFile({Distinct("Generation0")})},
        {"no records", ProfilesFile({})},
        {"empty file", {}},
        {"count beyond the file", gametest::WithCount(ProfilesFile({Distinct("Generation0")}), 1000000)},
        {"negative count", gametest::WithCount(ProfilesFile({good}), -7)},
        {"record shorter than its options", ProfilesFile({tooShort})},
        {"size past the end", ProfilesFile({tooLong, good})},
        {"negative size", ProfilesFile({negative, good})},
        {"name outside its record", ProfilesFile({nameOutside, good})},
        {"truncated record", truncated},
    };
    for (const Case& c : cases) {
        Structs::PerformanceProfile profile;
        // A marker for partial reads: the good record would put 102 here, so 42 surviving shows
        // that nothing was written before the failure.
        profile.SetInteger(3, 42);
        EXPECT_FALSE(Read(c.file, "Generation1", profile)) << c.what;
        EXPECT_EQ(42, profile.Integer(3)) << c.what;
        EXPECT_EQ(nullptr, profile.name) << c.what;
    }
}

TEST(PerformanceProfile, PlatformAdjustments)
{
    struct Case
    {
        bool flag28;
        std::int32_t width;
        float value6;
        float renderScale;
        bool highDefinition;
    };
    // The width limit lies between 1920 and 1921: the first keeps the full render scale, the
    // second halves it and turns flag 14 on. Flag 28 independently picks 0.9 or 0.6 for value 6.
    const Case cases[] = {
        {false, 1920, 0.6f, 1.0f, false},
        {true, 1280, 0.9f, 1.0f, false},
        {false, 2560, 0.6f, 0.5f, true},
        {true, 1921, 0.9f, 0.5f, true},
    };
    for (const Case& c : cases) {
        Structs::PerformanceProfile profile;
        for (int n = 1; n <= 41; ++n)
            profile.SetFlag(n, true);
        for (int n = 1; n <= 7; ++n)
            profile.SetInteger(n, 50);
        for (int n = 1; n <= 6; ++n)
            profile.SetValue(n, 3.0f);
        profile.SetFlag(28, c.flag28);
        // Starts off so that finding it on for wide screens can only come from the adjustment.
        profile.SetFlag(14, false);
        Application::AdjustPerformanceProfile(profile, c.width);
        EXPECT_EQ(0.0f, profile.Value(1));
        EXPECT_FALSE(profile.Flag(7));
        EXPECT_FALSE(profile.Flag(30));
        // 0.6 and 0.9 have no exact binary form, hence the tolerant comparison; 0.5 and 1.0 can be
        // compared exactly.
        EXPECT_FLOAT_EQ(c.value6, profile.Value(6));
        EXPECT_EQ(c.renderScale, profile.GetRenderScale());
        EXPECT_EQ(c.highDefinition, profile.Flag(14));
        // Only a profile without flag 28 is cut down further.
        EXPECT_EQ(c.flag28 ? 50 : 1, profile.Integer(5));
        EXPECT_EQ(c.flag28 ? 50 : 0, profile.Integer(7));
        EXPECT_EQ(c.flag28 ? 50 : 2, profile.Integer(2));
        EXPECT_EQ(c.flag28, profile.Flag(39));
        EXPECT_EQ(c.flag28, profile.Flag(18));
        EXPECT_EQ(c.flag28, profile.Flag(16));
        // Not among the adjusted values, so it keeps its starting 3.0.
        EXPECT_EQ(3.0f, profile.Value(2));
    }
}

TEST(PerformanceProfile, TheApplicationLoadsGenerationOneFromTheDataFolder)
{
    gametest::LogFilterScope filters;
    gametest::GameFiles files;
    Application& app = files.App();
    // Wider than 1920, so the loaded profile must come out with a halved render scale.
    app.SetScreenSize(2560, 1600);
    ProfileRecord wanted = Distinct("Generation1");
    // Index 27 is flag 28, which selects 0.9 for value 6 and spares the profile the further cuts.
    wanted.flags[27] = 1;
    const std::vector<std::uint8_t> file = ProfilesFile({Distinct("Generation2"), wanted});
    // Data files live compressed in the archives.
    const gametest::Bytes entry = gametest::CompressedEntry(std::string(file.begin(), file.end()));
    ASSERT_TRUE(files.AddArchive("data_5", {{gametest::CompressedMember("data/structs/PerformanceProfiles.gmap"),
                                             std::string(entry.begin(), entry.end())}}));

    // A failed load leaves the active profile unnamed, so the name found later must come from the
    // detection call.
    EXPECT_FALSE(app.LoadPerformanceProfile("Generation3"));
    EXPECT_EQ(nullptr, app.m_activeProfile.name);
    testing::internal::CaptureStdout();
    app.DetectDeviceAndLoadProfile();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ("Generation1", app.m_activeProfile.GetName());
    EXPECT_EQ(103, app.m_activeProfile.Integer(4));
    // The file stores 6.0 here; 0.9 shows that the adjustment ran after the read.
    EXPECT_FLOAT_EQ(0.9f, app.m_activeProfile.Value(6));
    EXPECT_TRUE(app.IsRenderScaled());
    EXPECT_EQ(2.0f, iDeviceGeneration);
    EXPECT_EQ(1, app.m_postEffectsLevel) << "one render target";
    EXPECT_FALSE(app.m_startPostEffect);
    ClearFamilies();
}

} // namespace

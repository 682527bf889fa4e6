// The reverb's preset bank: the fxb layout, the value conversions, lookups by
// name and index, and banks that must be refused whole.

#include "sound/dsp/ReverbPresetBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

#include "support/ReverbBankWriter.h"

namespace {

using gametest::FxbBankBytes;
using gametest::FxbProgram;
using tymp::ReverbPreset;
using tymp::ReverbPresetBank;

class ReverbBankFile : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The overload with an error code does not throw, so a file that is already gone cannot
        // fail the clean-up.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }

    // Writes bytes to this test's bank file and loads it into bank.
    bool Load(ReverbPresetBank& bank, const std::vector<std::uint8_t>& bytes)
    {
        // Writing replaces the previous contents, so one test can load several banks in turn
        // through the same path.
        EXPECT_TRUE(gametest::WriteBankFile(m_path, bytes));
        return bank.loadBank(m_path.c_str());
    }

    // The process id keeps test processes that run at the same time from sharing a file.
    std::string m_path = (std::filesystem::temp_directory_path() /
                          ("arkwarden-reverb-bank-" + std::to_string(::getpid()) + ".fxb"))
                             .string();
};

// The numbers are spelled out instead of being read from a default-constructed preset, so a
// changed default fails here. Only the name is compared with one.
void ExpectDefault(const ReverbPreset& p)
{
    const ReverbPreset d;
    EXPECT_EQ(p.density, 1.0f);
    EXPECT_EQ(p.diffusion, 1.0f);
    EXPECT_EQ(p.gainHF, 0.89f);
    EXPECT_EQ(p.hfReference, 5000.0f);
    EXPECT_EQ(p.decayTime, 1.49f);
    EXPECT_EQ(p.decayHFRatio, 0.83f);
    EXPECT_TRUE(p.decayHFLimit);
    EXPECT_EQ(p.airAbsorptionGainHF, 0.994f);
    EXPECT_EQ(p.gain, 0.427f);
    EXPECT_EQ(p.reflectionsGain, 0.0375f);
    EXPECT_EQ(p.reflectionsDelay, 0.007f);
    EXPECT_EQ(p.lateReverbGain, 0.945f);
    EXPECT_EQ(p.lateReverbDelay, 0.011f);
    EXPECT_EQ(p.dryLevel, 1.0f);
    EXPECT_EQ(p.wetLevel, 0.2f);
    EXPECT_STREQ(p.name, d.name);
}

TEST_F(ReverbBankFile, ReadsProgramsWithTheirConversionsAndFindsThemByNameOrIndex)
{
    std::vector<FxbProgram> programs = gametest::GameReverbPrograms();
    // The three added programs follow the game's four and so take the indices 4 to 6. They put the
    // parameters at the bottom, top and middle of their range; the seventh value is the
    // decayHFLimit switch, tried on both sides of 0.5.
    programs.push_back({"Edges", {0, 0, 0, 0.0f, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0}});
    programs.push_back({"Top", {1, 1, 1, 1.0f, 1, 1, 0.49f, 1, 1, 1, 1, 1, 1, 1, 1}});
    programs.push_back({"Middle", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}});
    ReverbPresetBank bank;
    ASSERT_TRUE(Load(bank, FxbBankBytes(programs)));
    ASSERT_EQ(bank.GetCount(), 7);

    ReverbPreset p;
    // Lookup ignores case, while the preset keeps the name as it is written in the file.
    ASSERT_TRUE(bank.FindByName("edges", p));
    EXPECT_STREQ(p.name, "Edges");
    EXPECT_EQ(p.hfReference, 750.0f);
    EXPECT_EQ(p.decayTime, 0.0f);
    EXPECT_TRUE(p.decayHFLimit) << "0.5 is a set switch";
    ASSERT_TRUE(bank.FindByName("TOP", p));
    EXPECT_EQ(p.hfReference, 24000.0f);
    EXPECT_EQ(p.decayTime, 8.0f);
    EXPECT_EQ(p.reflectionsDelay, 0.1f);
    EXPECT_EQ(p.lateReverbDelay, 0.1f);
    EXPECT_FALSE(p.decayHFLimit);
    ASSERT_TRUE(bank.GetByIndex(6, p));
    EXPECT_STREQ(p.name, "Middle");
    // The frequency scale is logarithmic from 750 to 24000, a factor of 32, so the middle is 750 *
    // sqrt(32) = 4242.64. Decay time and the delays are linear: half of 8 and half of 0.1.
    EXPECT_NEAR(p.hfReference, 4242.64f, 0.01f);
    EXPECT_EQ(p.decayTime, 4.0f);
    EXPECT_EQ(p.reflectionsDelay, 0.05f);

    ASSERT_TRUE(bank.GetByIndex(2, p));
    EXPECT_STREQ(p.name, "big");
    EXPECT_EQ(p.density, 1.0f);
    EXPECT_EQ(p.wetLevel, 0.35f);

    // p still holds "big" with its wet level of 0.35, so this shows that a failed lookup
    // overwrites the caller's preset with the default.
    EXPECT_FALSE(bank.FindByName("cathedral", p));
    ExpectDefault(p);
    EXPECT_FALSE(bank.GetByIndex(7, p));
    ExpectDefault(p);
    EXPECT_FALSE(bank.GetByIndex(-1, p));
    ExpectDefault(p);
}

TEST_F(ReverbBankFile, ABankWithoutProgramsLoadsAndEveryLookupGivesTheDefault)
{
    ReverbPresetBank bank;
    ASSERT_TRUE(Load(bank, FxbBankBytes({})));
    ReverbPreset p;
    // A value other than the default, so that the reset by the failed lookup is visible.
    p.density = 0.25f;
    EXPECT_FALSE(bank.FindByName("small", p));
    ExpectDefault(p);
    EXPECT_FALSE(bank.GetByIndex(0, p));
    ExpectDefault(p);
}

TEST_F(ReverbBankFile, ValuesThatAreNotFiniteKeepTheDefaultAndOthersAreHeldToTheirRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ReverbPresetBank bank;
    // Finite values are first held to 0..1 and then converted: -1 becomes 0 and gives 750 Hz, 7
    // becomes 1 and gives a delay of 0.1. Infinities are not clamped; the -inf for the decay time
    // gives the default 1.49, where clamping would give 0.
    ASSERT_TRUE(Load(bank, FxbBankBytes({{"odd", {nan, inf, 2.0f, -1.0f, -inf, 0.5f, nan, 0.5f, 0.5f, 0.5f, 7.0f, 0.5f,
                                                  -3.0f, 0.5f, 0.5f}}})));
    ReverbPreset p;
    ASSERT_TRUE(bank.GetByIndex(0, p));
    EXPECT_EQ(p.density, 1.0f);
    EXPECT_EQ(p.diffusion, 1.0f);
    EXPECT_EQ(p.gainHF, 1.0f);
    EXPECT_EQ(p.hfReference, 750.0f);
    EXPECT_EQ(p.decayTime, 1.49f);
    EXPECT_TRUE(p.decayHFLimit);
    EXPECT_EQ(p.reflectionsDelay, 0.1f);
    EXPECT_EQ(p.lateReverbDelay, 0.0f);
}

TEST_F(ReverbBankFile, ADamagedBankIsRefusedWholeAndLeavesTheBankEmpty)
{
    const std::vector<std::uint8_t> good = FxbBankBytes(gametest::GameReverbPrograms());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"version 3", FxbBankBytes(gametest::GameReverbPrograms(), 3)});
    // The header has 28 bytes, so 27 is one short. With exactly 28 the header is whole but the 128
    // reserved bytes before the first program at 156 are absent.
    cases.push_back({"shorter than the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 27)});
    cases.push_back({"no reserved bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 28)});
    std::vector<std::uint8_t> bankMagic = good;
    bankMagic[8] = 'X';
    cases.push_back({"bank magic", bankMagic});
    std::vector<std::uint8_t> chunkMagic = good;
    chunkMagic[0] = 'c';
    cases.push_back({"chunk magic", chunkMagic});
    // The last program (offset 156 + 3 x 116) differs in one header field.
    const std::size_t last = 156 + 3 * 116;
    std::vector<std::uint8_t> identifier = good;
    identifier[last + 19] = 'W';
    cases.push_back({"the last program's identifier", identifier});
    std::vector<std::uint8_t> parameters = good;
    // Numbers are stored with the high byte first, so changing the last byte of the field turns
    // the count of 15 into 14.
    parameters[last + 27] = 14;
    cases.push_back({"the last program's parameter count", parameters});
    std::vector<std::uint8_t> version = good;
    version[last + 23] = 2;
    cases.push_back({"the last program's plug-in version", version});
    std::vector<std::uint8_t> programMagic = good;
    programMagic[last + 8] = 'f';
    cases.push_back({"the last program's magic", programMagic});
    cases.push_back({"cut in the last program's values", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
    // The name covers bytes 28 to 55 of a program, so this cut at 40 falls inside it.
    cases.push_back({"cut in the last program's name", std::vector<std::uint8_t>(good.begin(), good.begin() + last + 40)});
    std::vector<std::uint8_t> huge = good;
    // The program count becomes 0x7FFFFFFF. Multiplied by 116 it exceeds 32 bits, so the size
    // comparison must not be done in 32-bit arithmetic, nor memory reserved before it.
    huge[24] = 0x7F;
    huge[25] = huge[26] = huge[27] = 0xFF;
    cases.push_back({"a count the file cannot hold", huge});
    std::vector<std::uint8_t> oneMore = good;
    // Unlike the huge count, 5 is a plausible number, and only comparing it with the four programs
    // present shows that it is wrong.
    oneMore[27] = 5;
    cases.push_back({"one program more than the file holds", oneMore});

    for (const Case& c : cases) {
        ReverbPresetBank bank;
        // Loading a good bank first means there are four presets to lose, so the count of 0 below
        // proves that the failed load cleared them.
        ASSERT_TRUE(Load(bank, good)) << "the good bank first";
        EXPECT_FALSE(Load(bank, c.bytes)) << c.what;
        EXPECT_EQ(bank.GetCount(), 0) << c.what;
        ReverbPreset p;
        EXPECT_FALSE(bank.FindByName("small", p)) << c.what;
        ExpectDefault(p);
    }
}

TEST(ReverbBank, AMissingFileIsRefused)
{
    ReverbPresetBank bank;
    EXPECT_FALSE(bank.loadBank((std::filesystem::temp_directory_path() / "arkwarden-no-such-bank.fxb").c_str()));
    // A null path is refused like a file that does not exist, so the loader has to check it before
    // opening.
    EXPECT_FALSE(bank.loadBank(nullptr));
    EXPECT_EQ(bank.GetCount(), 0);
}

} // namespace

/*
 * Checks small helpers of the engine one by one, mostly against tables of inputs and expected
 * answers: powers of two, the random sequence, barycentric weights, trimming, text comparison and
 * the system description. The tests share no fixture. The random generator keeps static state, so
 * its test resets it at both ends.
 */
#include "zanith/COSOperator.h"
#include "zanith/core/coreUtil.h"
#include "zanith/os/Randomizer.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <cstring>

using namespace zanith;

TEST(EngineUtilities, PowerOfTwo)
{
    const struct
    {
        std::uint32_t value;
        bool expected;
    } cases[] = {{0, false}, {1, true}, {6, false}, {8, true}, {2147483648u, true}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases)
        EXPECT_EQ(core::isPowerOfTwo(c.value), c.expected) << c.value;
}

TEST(EngineUtilities, RandomizerSequenceRestartsOnReset)
{
    // The fixed numbers below hold only from the start of the sequence, and an earlier user may
    // have advanced it.
    os::Randomizer::reset();
    EXPECT_EQ(os::Randomizer::rand(), 632802407);
    EXPECT_EQ(os::Randomizer::rand(), 1669591634);
    EXPECT_EQ(os::Randomizer::rand(), 1237959964);
    os::Randomizer::reset();
    EXPECT_EQ(os::Randomizer::rand(), 632802407);
    // Stays in range over a long run.
    for (int i = 0; i < 100000; ++i) {
        const std::int32_t value = os::Randomizer::rand();
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 2147483399);
    }
    os::Randomizer::reset();
}

TEST(EngineUtilities, BarycentricCoordinatesRebuildThePoint)
{
    const core::vector2d<float> a(1.0f, 1.0f), b(5.0f, 2.0f), c(2.0f, 6.0f), p(2.5f, 3.0f);
    float uvw[3];
    core::getBarycentricCoordinates2D(uvw, p, a, b, c);
    EXPECT_FLOAT_EQ(uvw[0] + uvw[1] + uvw[2], 1.0f);
    // Weighting the corners with the result must give the point back, whatever formula produced
    // the weights.
    const core::vector2d<float> rebuilt = a * uvw[0] + b * uvw[1] + c * uvw[2];
    EXPECT_NEAR(rebuilt.X, p.X, 1e-5f);
    EXPECT_NEAR(rebuilt.Y, p.Y, 1e-5f);

    // A point on corner a gets the whole weight there and none at b.
    core::getBarycentricCoordinates2D(uvw, a, a, b, c);
    EXPECT_NEAR(uvw[0], 1.0f, 1e-6f);
    EXPECT_NEAR(uvw[1], 0.0f, 1e-6f);

    // By hand: 0.5 / 2, 0.75 / 3 and 1 / 4 are each 0.25, which leaves 0.25 for the corner at the
    // origin.
    const core::vector3d<float> ta(0, 0, 0), tb(2, 0, 0), tc(0, 3, 0), td(0, 0, 4), tp(0.5f, 0.75f, 1.0f);
    float weights[4];
    core::getBarycentricCoordinates3D(weights, tp, ta, tb, tc, td);
    const core::vector3d<float> rebuilt3 = ta * weights[0] + tb * weights[1] + tc * weights[2] + td * weights[3];
    EXPECT_NEAR(rebuilt3.X, tp.X, 1e-5f);
    EXPECT_NEAR(rebuilt3.Y, tp.Y, 1e-5f);
    EXPECT_NEAR(rebuilt3.Z, tp.Z, 1e-5f);
}

TEST(EngineUtilities, TrimTrailing)
{
    char path[] = "path//";
    // When a trailing run is cut, the answer points at the last character kept, here the h. With
    // nothing to cut it points at the separator found, and without a separator it is null.
    char* last = core::trimTrailing(path, '/');
    EXPECT_STREQ(path, "path");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last, path + 3);

    char middle[] = "a/b";
    EXPECT_EQ(core::trimTrailing(middle, '/'), middle + 1);
    EXPECT_STREQ(middle, "a/b");

    char none[] = "abc";
    EXPECT_EQ(core::trimTrailing(none, '/'), nullptr);

    // A text that is all run is emptied, and no pointer before it is formed.
    char all[] = "///";
    EXPECT_EQ(core::trimTrailing(all, '/'), nullptr);
    EXPECT_STREQ(all, "");
}

TEST(EngineUtilities, CountDifferences)
{
    // The order of the texts matters: an extra character in the first counts as one difference,
    // but a longer second text gives 0xFFFFFFFF.
    const struct
    {
        const wchar_t* a;
        const wchar_t* b;
        std::uint32_t expected;
    } cases[] = {
        {L"abc", L"abd", 1},
        {L"ab", L"abc", 0xFFFFFFFFu},
        {L"abc", L"ab", 1},
        {L"", L"", 0},
        {L"Hello", L"hELLO", 0}, // letters match regardless of case
        {L"a", L"\x00A2", 1},     // 'a' + 65: not the same letter
        {L"[", L"{", 1},          // 32 apart but not letters
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::countDifferences(c.a, c.b), c.expected);
}

TEST(EngineUtilities, OSOperator)
{
    boost::intrusive_ptr<COSOperator> os(new COSOperator("linux - BRUM\xE9"));
    const wchar_t* description = os->getOperatingSystemVersion();
    ASSERT_EQ(std::wcslen(description), 13u);
    EXPECT_EQ(std::wstring(description, 12), L"linux - BRUM");
    // Masked to the low byte, so the check holds whether the byte was widened with or without its
    // sign.
    EXPECT_EQ(static_cast<unsigned char>(description[12] & 0xFF), 0xE9);

    std::uint32_t total = 0, available = 0;
    ASSERT_TRUE(os->getSystemMemory(&total, &available));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
    EXPECT_TRUE(os->getSystemMemory(nullptr, nullptr));
}

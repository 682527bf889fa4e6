#include "ParametricBuilders.h"
#include "RecordingLogger.h"
#include "zanith/collada/animation/CCircularParametricController1d.h"
#include "zanith/collada/animation/CParametricController3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

struct SPair
{
    std::uint32_t clip;
    float weight;
};

} // namespace

TEST(ParametricGrid, CellsRunXFastestAndPointsLandInTheirTetrahedron)
{
    const std::int32_t n[3] = {2, 2, 2};
    SLoadedDescription built([&](SceneDatabaseBuilder& b) { return write3dGrid(b, n); });
    CParametricController3d grid(noDatabase(), built.record(), nullptr);
    ASSERT_TRUE(grid.isValid());

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Vertex (x, y, z) is sample x + 3 (y + 3 z).
    const struct
    {
        core::vector3d<float> p;
        std::vector<SPair> pairs;
    } cases[] = {
        // Cell (1, 0, 0), the last along x: its diagonal's middle.
        {{1.5f, 0.5f, 0.5f}, {{1, 0.5f}, {14, 0.5f}}},
        // A corner with unit rows: one pair; the grid's lower corner is inside.
        {{1.f, 1.f, 1.f}, {{13, 1.f}}},
        {{0.f, 0.f, 0.f}, {{0, 1.f}}},
        // On a face shared by two tetrahedra: three pairs, the zero one dropped.
        {{0.5f, 0.25f, 0.25f}, {{0, 0.5f}, {1, 0.25f}, {13, 0.25f}}},
        // Outside: below the box, at ix = nx, and coordinates that are not numbers.
        {{-0.0001f, 0.5f, 0.5f}, {}},
        {{2.f, 0.5f, 0.5f}, {}},
        {{0.5f, 0.5f, 2.f}, {}},
        {{nan, 0.5f, 0.5f}, {}},
        {{inf, 0.5f, 0.5f}, {}},
        {{0.5f, -inf, 0.5f}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.X << ", " << c.p.Y << ", " << c.p.Z);
        SClipWeight out[4];
        core::vector3d<float> resolved;
        ASSERT_EQ(grid.computeWeights(c.p, out, &resolved), c.pairs.size());
        for (std::size_t i = 0; i < c.pairs.size(); ++i) {
            EXPECT_EQ(out[i].clip, c.pairs[i].clip);
            EXPECT_NEAR(out[i].weight, c.pairs[i].weight, 1e-6f);
        }
    }
}

TEST(ParametricGrid, CellExtentsThatAreNotPositiveAndFiniteRefuseTheController)
{
    const std::int32_t n[3] = {1, 1, 1};
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const float extent : {0.f, -1.f, inf, nan}) {
        SLoadedDescription built([&](SceneDatabaseBuilder& b) { return write3dGrid(b, n, extent); });
        RecordingLogger log;
        CParametricController3d grid(noDatabase(), built.record(), nullptr);
        EXPECT_FALSE(grid.isValid()) << extent;
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].second, 3);
    }
}

TEST(ParametricGrid, CircularCellsAreChosenOverCellCountLessOne)
{
    // Samples at 0.0 and 0.5 joined by one segment; of three cells only the
    // first lists it (a coordinate reaches cell 1 from 0.5 on).
    SLoadedDescription built([](SceneDatabaseBuilder& b) {
        return writeCircularController(b, {{3, 0.f, {1, 0, 0}}, {4, 0.5f, {-1, 0, 0}}}, {{0, 1, 2.f}},
                                       {{0, 1}, {0, 0}, {0, 1}}, {0});
    });
    CCircularParametricController1d circle(noDatabase(), built.record(), nullptr);
    ASSERT_TRUE(circle.isValid());
    const struct
    {
        float c;
        std::vector<SPair> pairs;
    } cases[] = {
        // On a sample inside the segment: both pairs are written.
        {0.f, {{3, 1.f}, {4, 0.f}}},
        {0.4f, {{3, 0.2f}, {4, 0.8f}}},
        // Cell 1 is empty: the nearest sample.
        {0.7f, {{4, 1.f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        SClipWeight out[4];
        ASSERT_EQ(circle.computeWeights(circle.fromControllerSpace(c.c), out, nullptr), c.pairs.size());
        for (std::size_t i = 0; i < c.pairs.size(); ++i) {
            EXPECT_EQ(out[i].clip, c.pairs[i].clip);
            EXPECT_NEAR(out[i].weight, c.pairs[i].weight, 1e-5f);
        }
    }
}

/*
 * Checks the irradiance sample arithmetic, the sample grid of a volume, and the manager that loads
 * volumes from files and answers queries for a point. FileBuilder writes a header and volume
 * records, loadBytes passes them to the manager as a memory file, and getIrradiance then picks or
 * mixes volumes by the manager's flags, layer and maxDistance. Loads add to the volumes already
 * there, so the order of addFlatVolume calls sets the list order that some results depend on. Most
 * expected values are small sums that can be worked out by hand.
 */
#include "IrradianceFileBuilder.h"
#include "RecordingLogger.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/irradiance/CIrradianceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zanith;
using irradiance::CIrradianceManager;
using irradiance::SIrradianceSample;
using irradiance::SIrradianceVolume;
using irradiancetest::FileBuilder;

namespace {

// The name is the one the manager puts into its messages, and the result of load is passed on as
// it is.
bool loadBytes(CIrradianceManager& m, const std::vector<std::uint8_t>& bytes, const char* name = "level.irr",
               const core::vector3df& offset = core::vector3df(0, 0, 0))
{
    boost::intrusive_ptr<io::IReadFile> file(
        new io::CMemoryReadFile(bytes.data(), static_cast<std::int32_t>(bytes.size()), name, false));
    return m.load(file.get(), offset);
}

// Holds the minimum corner and then the maximum. With a cell size of 1 this box has 2 points along
// each axis, so 8 samples for each layer.
const float UnitBox[6] = {0, 0, 0, 1, 1, 1};

// A volume over box whose every sample has red coefficient 0 = value.
std::unique_ptr<SIrradianceVolume> flatVolume(const core::aabbox3df& box, float value, float falloff = 1.f)
{
    std::unique_ptr<SIrradianceVolume> v(new SIrradianceVolume(box, 1.f, falloff, 1));
    // Just the first float of each sample is set; the rest stays zero from the volume's
    // construction.
    for (std::uint32_t i = 0; i < v->cellCount; ++i)
        v->layers[0][i].v[0] = value;
    return v;
}

// A manager over the given volumes (through a file, as the game loads them).
void addFlatVolume(CIrradianceManager& m, const float box[6], float value, float falloff)
{
    const core::aabbox3df b(box[0], box[1], box[2], box[3], box[4], box[5]);
    // This volume is built merely for its cell count, so that the file holds exactly as many
    // samples as the loader derives from the same box and cell size.
    const auto probe = flatVolume(b, value, falloff);
    FileBuilder f(0x5368494D, 2, 1);
    f.volume(box, 1.f, falloff, 1).flat(probe->cellCount, value);
    // ASSERT_TRUE needs a function that returns void and leaves only this helper, so a test would
    // go on after a failed load.
    ASSERT_TRUE(loadBytes(m, f.bytes));
}

} // namespace

TEST(IrradianceSample, ArithmeticTouchesOnlyTheCoefficients)
{
    SIrradianceSample a, b, out;
    // With v[i] = i + 1 a wrong index shows as a wrong number. Floats 0 to 26 are nine
    // coefficients for each of three channels; the six from 27 on hold the direction and the
    // vector.
    for (int i = 0; i < SIrradianceSample::FloatCount; ++i) {
        a.v[i] = float(i + 1);
        b.v[i] = 2.f;
    }
    out.setDirection(core::vector3df(7, 7, 7));
    SIrradianceSample::add(out, a, b);
    // Checks the last coefficient: 27 + 2 = 29.
    EXPECT_EQ(out.v[26], 29.f);
    EXPECT_EQ(out.getDirection(), core::vector3df(7, 7, 7));
    SIrradianceSample::multiply(out, a, b);
    EXPECT_EQ(out.v[0], 2.f);
    SIrradianceSample::scaled(out, a, 0.5f);
    EXPECT_EQ(out.v[3], 2.f);
    SIrradianceSample::addAssign(a, b);
    SIrradianceSample::scaleAssign(a, 2.f);
    // (1 + 2) * 2 = 6, whereas floats 27 and 32 keep their starting values 28 and 33.
    EXPECT_EQ(a.v[0], 6.f);
    EXPECT_EQ(a.v[27], 28.f); // direction untouched
    EXPECT_EQ(a.v[32], 33.f);
    a.clear();
    for (float f : a.v)
        EXPECT_EQ(f, 0.f);

    SIrradianceSample g;
    g.v[30] = 5.f;
    // The expected values fit half the sum in coefficient 2 and half the difference in coefficient
    // 0, for each channel. Red has (1 + 3) / 2 = 2 and (1 - 3) / 2 = -1.
    g.setGradient(core::vector3df(1, 2, 3), core::vector3df(3, 2, 1));
    EXPECT_EQ(g.get(0, 2), 2.f);
    EXPECT_EQ(g.get(2, 2), 2.f);
    EXPECT_EQ(g.get(0, 0), -1.f);
    EXPECT_EQ(g.get(1, 0), 0.f);
    EXPECT_EQ(g.get(2, 0), 1.f);
    EXPECT_EQ(g.v[30], 0.f); // cleared first
}

TEST(IrradianceSample, LerpClampsAndRenormalisesTheDirection)
{
    SIrradianceSample a, b, out;
    a.v[0] = 1.f;
    b.v[0] = 3.f;
    a.setDirection(core::vector3df(1, 0, 0));
    b.setDirection(core::vector3df(0, 1, 0));
    a.setVector(core::vector3df(0, 0, 0));
    b.setVector(core::vector3df(4, 0, 0));
    // At t = 0.25 the coefficient is 1 + 0.25 * 2 = 1.5 and the vector 0.25 * 4 = 1. Values below
    // 0 and above 1 give the end samples, and NaN counts as 0, so it cannot spread into the
    // result.
    const struct
    {
        float t;
        float coefficient;
        float vectorX;
    } cases[] = {{-2.f, 1.f, 0.f}, {0.25f, 1.5f, 1.f}, {0.5f, 2.f, 2.f}, {7.f, 3.f, 4.f}, {NAN, 1.f, 0.f}};
    for (const auto& c : cases) {
        SIrradianceSample::lerp(out, a, b, c.t);
        EXPECT_FLOAT_EQ(out.v[0], c.coefficient) << c.t;
        EXPECT_FLOAT_EQ(out.getVector().X, c.vectorX) << c.t; // linear, not normalised
        // Halfway between the X and Y axes the plain mix is (0.5, 0.5, 0) with a length of about
        // 0.71, so it has to be scaled back to 1.
        EXPECT_NEAR(out.getDirection().getLength(), 1.f, 1e-6f) << c.t;
    }
    // Opposite directions meet at zero, which stays zero.
    b.setDirection(core::vector3df(-1, 0, 0));
    // The mix has length zero here, so there is nothing to normalise; dividing by that length
    // would give NaN.
    SIrradianceSample::lerp(out, a, b, 0.5f);
    EXPECT_EQ(out.getDirection(), core::vector3df(0, 0, 0));
}

TEST(IrradianceSample, ShaderConstantsFollowTheTable)
{
    SIrradianceSample s;
    for (int i = 0; i < SIrradianceSample::FloatCount; ++i)
        s.v[i] = float(i + 1);
    // Filled with -99 so that a float the conversion leaves out is noticed.
    float block[33];
    for (float& f : block)
        f = -99.f;
    // Six blocks of 4 floats come first, two for each channel, then three blocks of 3: 6 * 4 + 3 *
    // 3 = 33.
    SIrradianceSample::toShaderConstants(s, block + 0, block + 4, block + 8, block + 12, block + 16, block + 20,
                                         block + 24, block + 27, block + 30);
    const double pi = 3.14159265358979323846;
    const double sq = std::sqrt(pi);
    // Spherical harmonic factors, roughly 0.2821, 0.3257, 0.2731 and 0.0788.
    const double k0 = 0.5 / sq, k1 = std::sqrt(3.0) / (3 * sq), k2 = std::sqrt(15.0) / (8 * sq),
                 k3 = std::sqrt(5.0) / (16 * sq);
    for (int c = 0; c < 3; ++c) {
        // Each channel has nine coefficients in a row, so channel 1 reads from float 9 on.
        const auto x = [&](int i) { return double(s.v[c * 9 + i]); };
        const float* a = block + 4 * c;
        const float* b = block + 12 + 4 * c;
        EXPECT_NEAR(a[0], -k1 * x(3), 1e-5);
        EXPECT_NEAR(a[1], -k1 * x(1), 1e-5);
        EXPECT_NEAR(a[2], k1 * x(2), 1e-5);
        // Coefficient 6 belongs to the term 3z² - 1. Its constant part is taken off here and the
        // 3z² part goes into b[2], so the two lines have to stay in step.
        EXPECT_NEAR(a[3], k0 * x(0) - k3 * x(6), 1e-5);
        EXPECT_NEAR(b[0], k2 * x(4), 1e-5);
        EXPECT_NEAR(b[1], -k2 * x(5), 1e-5);
        EXPECT_NEAR(b[2], 3 * k3 * x(6), 1e-5);
        EXPECT_NEAR(b[3], -k2 * x(7), 1e-5);
        // The ninth coefficient of each channel shares one block of three floats, at 24 to 26.
        EXPECT_NEAR(block[24 + c], k2 / 2 * x(8), 1e-5);
    }
    // The direction and the vector are copied without a factor.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(block[27 + i], s.v[27 + i]);
}

TEST(IrradianceVolume, GridSizeIndexAndClampedReads)
{
    // The counts fit extent / cell rounded to the nearest whole number, plus one. 1 / 0.3 = 3.33
    // gives 3 steps and 4 points, and 10 / 4 = 2.5 rounds up to 3 steps and also 4 points. A flat
    // box still has one point.
    const struct
    {
        float extent, cell;
        std::uint32_t n;
    } cases[] = {{1.f, 0.5f, 3}, {1.f, 0.3f, 4}, {0.f, 1.f, 1}, {10.f, 4.f, 4}};
    for (const auto& c : cases) {
        SIrradianceVolume v(core::aabbox3df(0, 0, 0, c.extent, c.extent, c.extent), c.cell, 1.f, 2);
        EXPECT_EQ(v.nx, c.n);
        EXPECT_EQ(v.nz, c.n);
        EXPECT_EQ(v.cellCount, c.n * c.n * c.n);
        ASSERT_EQ(v.layers.size(), 2u);
        // The last sample of the second layer shows that every layer has its full size.
        EXPECT_EQ(v.layers[1][v.cellCount - 1].v[32], 0.f); // zeroed
    }
    SIrradianceVolume v(core::aabbox3df(0, 0, 0, 2, 1, 1), 1.f, 1.f, 1);
    ASSERT_EQ(v.nx, 3u);
    // The grid is 3 x 2 x 2, with x running fastest and then y, so (1, 1, 1) is at 1 + 3 * (1 + 2)
    // = 10.
    EXPECT_EQ(v.index(1, 1, 1), 1u + 3u * (1u + 2u * 1u));
    v.at(2, 0, 1, 0).v[0] = 5.f;
    // x = 9 is held at 2 and y = -4 at 0, which is the point written just above.
    EXPECT_EQ(v.sampleAt(9, -4, 1, 0).v[0], 5.f);
    EXPECT_EQ(v.sampleAt(2, 0, 1, 7).v[0], 5.f); // layer beyond the volume's reads layer 0
}

TEST(IrradianceVolume, SamplesTrilinearlyAndClampsThePoint)
{
    // The value is a trilinear function of the grid point, so trilinear
    // sampling reproduces it exactly inside and holds the border outside.
    SIrradianceVolume v(core::aabbox3df(0, 0, 0, 2, 2, 2), 1.f, 1.f, 1);
    // The function is linear in each coordinate while the other two are fixed, and that is all
    // trilinear sampling needs. The xyz term would expose a sampler that mixes the axes wrongly.
    const auto f = [](float x, float y, float z) { return 1.f + x + 10.f * y + 100.f * z + x * y * z; };
    for (std::uint32_t z = 0; z < 3; ++z)
        for (std::uint32_t y = 0; y < 3; ++y)
            for (std::uint32_t x = 0; x < 3; ++x)
                v.at(x, y, z, 0).v[0] = f(float(x), float(y), float(z));
    SIrradianceSample s;
    const core::vector3df points[] = {{0.5f, 0.25f, 0.75f}, {1.5f, 1.5f, 0.5f}, {2, 2, 2}, {0, 0, 0}, {1, 2, 0}};
    for (const auto& p : points) {
        v.sample(p, 0, s);
        EXPECT_NEAR(s.v[0], f(p.X, p.Y, p.Z), 1e-4f) << p.X << " " << p.Y << " " << p.Z;
    }
    // The point is moved to (2, 0, 1), where the value is 1 + 2 + 0 + 100 + 0 = 103.
    v.sample(core::vector3df(5, -1, 1), 0, s);
    EXPECT_NEAR(s.v[0], f(2, 0, 1), 1e-4f);
}

TEST(IrradianceManager, OneVolumeModeFirstContainingNearestOrMagenta)
{
    test::RecordingLogger log;
    CIrradianceManager m(nullptr);
    // The first two boxes overlap between x = 0.5 and 1, and the third stands apart, so a point
    // can lie in two, one or none.
    const float a[6] = {0, 0, 0, 1, 1, 1};
    const float b[6] = {0.5f, 0, 0, 2, 1, 1};
    const float far[6] = {10, 0, 0, 11, 1, 1};
    addFlatVolume(m, a, 1.f, 4.f);
    addFlatVolume(m, b, 2.f, 4.f);
    addFlatVolume(m, far, 3.f, 2.f);

    EXPECT_EQ(m.getIrradiance(core::vector3df(0.75f, 0.5f, 0.5f)).v[0], 1.f); // first in list order
    EXPECT_EQ(m.getIrradiance(core::vector3df(1.5f, 0.5f, 0.5f)).v[0], 2.f);
    EXPECT_EQ(m.getIrradiance(core::vector3df(1, 1, 1)).v[0], 1.f);          // faces count as inside

    // Outside everything without 0x8: magenta.
    SIrradianceSample s = m.getIrradiance(core::vector3df(5, 0.5f, 0.5f));
    EXPECT_EQ(s.get(0, 0), 1.f);
    EXPECT_EQ(s.get(1, 0), 0.f);
    EXPECT_EQ(s.get(2, 0), 1.f);
    // Float 18 is coefficient 0 of blue, 2 * 9, and was checked above; everything else but float 0
    // has to be zero.
    for (int i = 1; i < SIrradianceSample::FloatCount; ++i)
        if (i != 18) {
            EXPECT_EQ(s.v[i], 0.f) << i;
        }

    // With 0x8 the nearest within maxDistance fades by distance / falloff.
    m.flags = CIrradianceManager::EIF_NEARBY;
    // x = 9 is 1 away from the third box, which starts at 10. With falloff 2 the factor is 1 -
    // 1/2.
    EXPECT_FLOAT_EQ(m.getIrradiance(core::vector3df(9, 0.5f, 0.5f)).v[0], 3.f * 0.5f); // 1 of falloff 2
    // x = 3 is 1 away from the end of the second box at 2. With falloff 4 the factor is 1 - 1/4.
    EXPECT_FLOAT_EQ(m.getIrradiance(core::vector3df(3, 0.5f, 0.5f)).v[0], 2.f * 0.75f);
    m.maxDistance = 0.5f;
    EXPECT_EQ(m.getIrradiance(core::vector3df(3, 0.5f, 0.5f)).get(2, 0), 1.f); // none near enough: magenta

    // 0x1 without a way to combine: black.
    m.flags = CIrradianceManager::EIF_MULTIPLE;
    EXPECT_EQ(m.getIrradiance(core::vector3df(0.5f, 0.5f, 0.5f)).v[0], 0.f);
    EXPECT_TRUE(log.lines.empty());
}

TEST(IrradianceManager, BlendTwoVolumes)
{
    test::RecordingLogger log;
    CIrradianceManager m(nullptr);
    m.flags = CIrradianceManager::EIF_MULTIPLE | CIrradianceManager::EIF_BLEND_TWO | CIrradianceManager::EIF_NEARBY;
    // The boxes leave a gap from x = 0 to 4. At x = 1 each volume is weighted by the distance to
    // the other one over the sum: 3/4 for the left and 1/4 for the right. At x = -3.5 the left is
    // 2.5 away, within its falloff of 10, while the right is 7.5 away, beyond its 5.
    const float left[6] = {-1, 0, 0, 0, 1, 1};
    const float right[6] = {4, 0, 0, 5, 1, 1};
    addFlatVolume(m, left, 4.f, 10.f);
    addFlatVolume(m, right, 8.f, 5.f);

    // Distances 1 and 3: 75 % of the first, 25 % of the second.
    EXPECT_FLOAT_EQ(m.getIrradiance(core::vector3df(1, 0.5f, 0.5f)).v[0], 0.75f * 4.f + 0.25f * 8.f);
    // Inside one: its sample.
    EXPECT_FLOAT_EQ(m.getIrradiance(core::vector3df(4.5f, 0.5f, 0.5f)).v[0], 8.f);
    // Only one within its falloff: faded by d / falloff.
    EXPECT_FLOAT_EQ(m.getIrradiance(core::vector3df(-3.5f, 0.5f, 0.5f)).v[0], 4.f * (1.f - 2.5f / 10.f));
    // Nothing gathered: black.
    EXPECT_EQ(m.getIrradiance(core::vector3df(100, 0.5f, 0.5f)).v[0], 0.f);
    EXPECT_TRUE(log.lines.empty());

    // Only 0.5 away from x = 1, this box makes three volumes in reach. The answer is then black
    // with one warning, not a blend of the nearest two.
    const float middle[6] = {1.5f, 0, 0, 2.5f, 1, 1};
    addFlatVolume(m, middle, 1.f, 10.f);
    EXPECT_EQ(m.getIrradiance(core::vector3df(1, 0.5f, 0.5f)).v[0], 0.f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, "Warning : can't modulate more than 2 volumes...");
    EXPECT_EQ(log.lines[0].second, 1);
}

TEST(IrradianceManager, AverageWeighsOutsideVolumesByDistance)
{
    CIrradianceManager m(nullptr);
    m.flags = CIrradianceManager::EIF_MULTIPLE | CIrradianceManager::EIF_AVERAGE;
    const float inside[6] = {0, 0, 0, 1, 1, 1};
    // Starts 1 away from the query point x = 1, which itself lies on a face of the first box and
    // so counts as inside it.
    const float near[6] = {2, 0, 0, 3, 1, 1};
    addFlatVolume(m, inside, 2.f, 4.f);
    addFlatVolume(m, near, 6.f, 4.f);
    // Without 0x8 only the containing volume counts.
    SIrradianceSample s = m.getIrradiance(core::vector3df(1, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(s.v[0], 2.f);
    // With it the other one weighs 1 - 1/4.
    m.flags |= CIrradianceManager::EIF_NEARBY;
    s = m.getIrradiance(core::vector3df(1, 0.5f, 0.5f));
    // The containing volume weighs 1 and the other 0.75, and the sum is divided by the weights: (2
    // + 4.5) / 1.75 is about 3.71.
    EXPECT_FLOAT_EQ(s.v[0], (2.f + 0.75f * 6.f) / 1.75f);
    // All directions are zero here, so the average has to stay zero rather than be normalised into
    // NaN.
    EXPECT_EQ(s.getDirection(), core::vector3df(0, 0, 0));

    // Outside volumes that all sit exactly at their falloff weigh nothing:
    // black, not a division by zero.
    CIrradianceManager edge(nullptr);
    edge.flags = m.flags;
    // x = 2 is exactly 1 away from both boxes and their falloff is 1, so each weight is 1 - 1/1 =
    // 0.
    const float a[6] = {0, 0, 0, 1, 1, 1};
    const float b[6] = {3, 0, 0, 4, 1, 1};
    addFlatVolume(edge, a, 2.f, 1.f);
    addFlatVolume(edge, b, 6.f, 1.f);
    s = edge.getIrradiance(core::vector3df(2, 0.5f, 0.5f));
    for (float f : s.v)
        EXPECT_EQ(f, 0.f);
}

TEST(IrradianceManager, ConstantsAreTheConvertedSample)
{
    CIrradianceManager m(nullptr);
    FileBuilder f(0x5368494D, 2, 1);
    f.volume(UnitBox, 1.f, 1.f, 1);
    SIrradianceSample s;
    for (int i = 0; i < SIrradianceSample::FloatCount; ++i)
        s.v[i] = float(i % 5);
    // All 8 corners get the same sample, so the query point plays no part in its coefficients.
    for (int i = 0; i < 8; ++i)
        f.sample(s);
    ASSERT_TRUE(loadBytes(m, f.bytes));
    float expected[33], block[33];
    // The expected block is converted from what getIrradiance returns, not from s, so anything
    // sampling does to the direction is in both sides and they can be compared exactly.
    SIrradianceSample::toShaderConstants(m.getIrradiance(core::vector3df(0.5f, 0.5f, 0.5f)), expected,
                                         expected + 4, expected + 8, expected + 12, expected + 16, expected + 20,
                                         expected + 24, expected + 27, expected + 30);
    m.getIrradianceConstants(core::vector3df(0.5f, 0.5f, 0.5f), block, block + 4, block + 8, block + 12,
                             block + 16, block + 20, block + 24, block + 27, block + 30);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(block[i], expected[i]) << i;
}

TEST(IrradianceManager, LoadMovesBoxesAppendsAndReadsLayers)
{
    test::RecordingLogger log;
    CIrradianceManager m(nullptr);
    FileBuilder f(0x5368494D, 2, 2);
    // Half-unit cells give 3 points along each axis, so 27 samples for each layer. The layers are
    // written one after the other, all of layer 0 first.
    f.volume(UnitBox, 0.5f, 3.f, 2).flat(27, 1.f).flat(27, 2.f);
    const float box2[6] = {-1, -1, -1, 0, 0, 0};
    f.volume(box2, 1.f, 0.f, 1).flat(8, 7.f);
    // The offset moves the boxes of this load alone. The second load uses none, so its volumes 2
    // and 3 keep the positions from the file.
    ASSERT_TRUE(loadBytes(m, f.bytes, "a.irr", core::vector3df(10, 0, 0)));
    ASSERT_TRUE(loadBytes(m, f.bytes, "b.irr"));
    const auto& volumes = m.getVolumes();
    ASSERT_EQ(volumes.size(), 4u);
    EXPECT_EQ(volumes[0]->box.MinEdge, core::vector3df(10, 0, 0));
    EXPECT_EQ(volumes[0]->box.MaxEdge, core::vector3df(11, 1, 1));
    EXPECT_EQ(volumes[0]->cellCount, 27u);
    EXPECT_EQ(volumes[0]->layerCount, 2);
    EXPECT_EQ(volumes[0]->falloff, 3.f);
    EXPECT_EQ(volumes[1]->layers[0][7].v[0], 7.f);
    EXPECT_EQ(volumes[2]->box.MinEdge, core::vector3df(0, 0, 0));

    // Only volume 2 contains this point: volume 0 was moved to x = 10 and volume 3 ends at 0.
    EXPECT_EQ(m.getIrradiance(core::vector3df(0.5f, 0.5f, 0.5f)).v[0], 1.f);
    m.layer = 1;
    EXPECT_EQ(m.getIrradiance(core::vector3df(0.5f, 0.5f, 0.5f)).v[0], 2.f);
    m.layer = 5; // beyond the volume's layers: layer 0
    EXPECT_EQ(m.getIrradiance(core::vector3df(0.5f, 0.5f, 0.5f)).v[0], 1.f);
    EXPECT_TRUE(log.lines.empty());
}

TEST(IrradianceManager, RefusedHeadersLoadNothing)
{
    const std::string invalid = "ERROR: Irradiance Manager: The file bad.irr is not a valid file for irradiance.\n"
                                "*** IRRADIANCE WILL NOT BE ENABLE. ***";
    const std::string version = "WARNING: Irradiance Manager: The file bad.irr is of a different version, please "
                                "rebuild irradiance.\n*** IRRADIANCE WILL NOT BE ENABLE. ***";
    // A whole header has 12 bytes, 4 each for magic, version and count. With just 2 kept the magic
    // cannot be read, which counts as an invalid file. A count of zero or below loads nothing and
    // says nothing.
    const struct
    {
        std::uint32_t magic, version;
        std::int32_t count;
        std::size_t keep; // bytes of the header kept
        std::string message;
        std::int32_t level;
    } cases[] = {
        {0x4D496853, 2, 1, 12, invalid, 3}, // the other byte order
        {0x5368494D, 1, 1, 12, version, 2},
        {0x5368494D, 2, 0, 12, "", 0},
        {0x5368494D, 2, -5, 12, "", 0},
        {0x5368494D, 2, 1, 2, invalid, 3},
    };
    for (const auto& c : cases) {
        test::RecordingLogger log;
        CIrradianceManager m(nullptr);
        // A volume loaded beforehand shows that a refused file does not clear the list.
        addFlatVolume(m, UnitBox, 1.f, 1.f);
        FileBuilder f(c.magic, c.version, c.count);
        f.volume(UnitBox, 1.f, 1.f, 1).flat(8, 1.f);
        f.bytes.resize(c.keep);
        // Drops whatever the first load may have logged, so that the count covers the bad file
        // alone.
        log.lines.clear();
        // The return value is not checked, as the cases are about the volumes and the messages.
        loadBytes(m, f.bytes, "bad.irr");
        EXPECT_EQ(m.getVolumes().size(), 1u) << c.message; // what was there stays
        if (c.message.empty()) {
            EXPECT_TRUE(log.lines.empty());
        } else {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].first, c.message);
            EXPECT_EQ(log.lines[0].second, c.level);
        }
    }
}

TEST(IrradianceManager, HostileVolumesAreCheckedBeforeAllocating)
{
    // With a cell of 0.001 this is about 1e9 steps along each axis and 1e27 cells, far beyond a
    // 64-bit count, so the size has to be checked before it is multiplied out as an integer.
    const float huge[6] = {0, 0, 0, 1e6f, 1e6f, 1e6f};
    const float inverted[6] = {1, 0, 0, 0, 1, 1};
    const float infinite[6] = {0, 0, 0, INFINITY, 1, 1};
    // A volume without layers has no samples, so the next record follows at once and loading goes
    // on. In the other cases the sample data is cut short or its size makes no sense, the start of
    // the next record is unknown, and loading stops.
    const struct
    {
        const char* what;
        const float* box;
        float cell;
        std::int32_t layers;
        std::uint32_t samples; // written after the bad volume's header
        std::size_t loaded;    // volumes loaded in all
        bool continues;        // the good volume after it loads
    } cases[] = {
        {"short samples", UnitBox, 1.f, 1, 7, 1, false},
        {"claims a huge grid", huge, 1e-3f, 1, 0, 1, false},
        {"huge layer count", UnitBox, 1.f, 0x7FFFFFFF, 8, 1, false},
        {"zero cell", UnitBox, 0.f, 1, 8, 1, false},
        {"negative cell", UnitBox, -1.f, 1, 8, 1, false},
        {"NaN cell", UnitBox, NAN, 1, 8, 1, false},
        {"inverted box", inverted, 1.f, 1, 8, 1, false},
        {"infinite box", infinite, 1.f, 1, 8, 1, false},
        {"no layers", UnitBox, 1.f, 0, 0, 2, true},
        {"negative layers", UnitBox, 1.f, -3, 0, 2, true},
    };
    for (const auto& c : cases) {
        test::RecordingLogger log;
        CIrradianceManager m(nullptr);
        // The header announces three volumes: a good one, the bad one, and a good one that is
        // written only where loading should reach it.
        FileBuilder f(0x5368494D, 2, 3);
        f.volume(UnitBox, 1.f, 1.f, 1).flat(8, 1.f);
        f.volume(c.box, c.cell, 1.f, c.layers).flat(c.samples, 2.f);
        // The value 3 tells this volume from the first one, which holds 1, and from the bad one's
        // 2.
        if (c.continues)
            f.volume(UnitBox, 1.f, 1.f, 1).flat(8, 3.f);
        const bool ok = loadBytes(m, f.bytes, "bad.irr");
        EXPECT_EQ(ok, c.continues) << c.what;
        ASSERT_EQ(m.getVolumes().size(), c.loaded) << c.what;
        // The volume read before the bad one stays, even where load returns false.
        EXPECT_EQ(m.getVolumes()[0]->layers[0][0].v[0], 1.f);
        if (c.continues) {
            EXPECT_EQ(m.getVolumes()[1]->layers[0][0].v[0], 3.f) << c.what;
        }
        // Skipping a volume without layers is reported as well, although load then returns true.
        EXPECT_FALSE(log.lines.empty()) << c.what;
        // The manager stays usable.
        EXPECT_EQ(m.getIrradiance(core::vector3df(0.5f, 0.5f, 0.5f)).v[0], 1.f);
    }

    // A count larger than the records present stops at the end of the file.
    test::RecordingLogger log;
    CIrradianceManager m(nullptr);
    // The count claims about two billion volumes while one is present. That one is kept and load
    // returns false, so a caller cannot read false as "nothing was added".
    FileBuilder f(0x5368494D, 2, 0x7FFFFFFF);
    f.volume(UnitBox, 1.f, 1.f, 1).flat(8, 1.f);
    EXPECT_FALSE(loadBytes(m, f.bytes));
    EXPECT_EQ(m.getVolumes().size(), 1u);

    // A file the device cannot open.
    EXPECT_FALSE(m.load("missing.irr"));
    // The failed open leaves the volume from the load before it in place.
    EXPECT_EQ(m.getVolumes().size(), 1u);
}

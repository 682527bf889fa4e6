// Irradiance volumes and the field: lattices, trilinear lookups, the
// irradiance file of every version, damaged files, the two-nearest search with
// and without the grid, and the blend and fade of Sample.

#include "render/IrradianceField.h"
#include "render/IrradianceVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "records/RecordReader.h"
#include "support/ConsoleCapture.h"
#include "support/IrradianceFileWriter.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"

namespace {

using gametest::FlatSample;
using gametest::IrradianceFileBytes;
using gametest::IrradianceVolumeRecord;
using gametest::UniformVolume;
using zanith::core::aabbox3df;
using zanith::core::vector3df;

// Returns the verdict of Read and leaves it to the caller to assert, since several tests expect a
// refusal. The name "test" turns up again in the error text that the damaged-file test looks for.
bool ReadInto(IrradianceField& field, const std::vector<std::uint8_t>& bytes)
{
    RecordReader in(bytes.data(), std::int32_t(bytes.size()));
    return field.Read(in, "test");
}

// Compares exactly, without tolerance, so it suits samples that are copied or computed by the same
// arithmetic. A NaN in either sample makes the two unequal, even if both hold it.
bool SameSample(const IrradianceSample& a, const IrradianceSample& b)
{
    for (int i = 0; i < IrradianceSample::kFloats; ++i)
        if (a.values[i] != b.values[i])
            return false;
    return true;
}

TEST(IrradianceVolume, TheLatticeCountsFollowTheBoxAndSpacing)
{
    // Each axis holds extent / spacing + 1 points: 10 / 2 + 1 = 6 and 4 / 2 + 1 = 3, so 6 * 3 * 6
    // = 108 in total. A point lies at the box minimum plus index * spacing.
    IrradianceVolume volume(7, aabbox3df(0, 0, 0, 10, 4, 10), 2.0f);
    EXPECT_EQ(volume.GetCountX(), 6);
    EXPECT_EQ(volume.GetCountY(), 3);
    EXPECT_EQ(volume.GetCountZ(), 6);
    EXPECT_EQ(volume.GetTotal(), 108);
    EXPECT_EQ(volume.GetPointPosition(1, 2, 3), vector3df(2, 4, 6));

    // Spacing 0 stands for one point in the middle of the box, whatever indices are asked for.
    // Many tests use it to get a volume with one known sample.
    IrradianceVolume single(1, aabbox3df(0, 0, 0, 10, 4, 10), 0.0f);
    EXPECT_EQ(single.GetTotal(), 1);
    EXPECT_EQ(single.GetPointPosition(3, 3, 3), vector3df(5, 2, 5));
    ASSERT_TRUE(single.AddLightSet(0));
    // Both calls pass 0 and still make two separate sets, 0 and 1: the argument is not the set's
    // index.
    ASSERT_TRUE(single.AddLightSet(0));
    single.SetSample(0, 0, 0, 0, FlatSample(1.0f));
    single.SetSample(0, 0, 0, 1, FlatSample(3.0f));
    // The position lies far outside the box, but with one point there is nothing to interpolate;
    // only the sets are blended, half way between 1 and 3.
    EXPECT_EQ(single.Sample(vector3df(-500, 9, 40), 0, 1, 0.5f).values[4], 2.0f);

    std::int32_t counts[3];
    // 1e9 / 1e-3 is 1e12 points along each axis, more than a 32-bit count can hold. The answer is
    // -1, as it is for a negative or NaN spacing and for a box whose minimum exceeds its maximum.
    EXPECT_EQ(IrradianceVolume::CountPoints(aabbox3df(0, 0, 0, 1e9f, 1e9f, 1e9f), 1e-3f, counts), -1);
    EXPECT_EQ(IrradianceVolume::CountPoints(aabbox3df(0, 0, 0, 1, 1, 1), -1.0f, counts), -1);
    EXPECT_EQ(IrradianceVolume::CountPoints(aabbox3df(2, 0, 0, 1, 1, 1), 1.0f, counts), -1);
    EXPECT_EQ(IrradianceVolume::CountPoints(aabbox3df(0, 0, 0, 1, 1, 1), std::nanf(""), counts), -1);
    // Construction cannot report failure, so a volume with a bad lattice exists but turns down
    // light sets; callers have to check what AddLightSet returns.
    IrradianceVolume unusable(2, aabbox3df(0, 0, 0, 1, 1, 1), -1.0f);
    EXPECT_FALSE(unusable.AddLightSet(0));
}

// Each of the eight points gets the value 4x + 2y + z, a different number from 0 to 7, so a single
// result tells which point was read or how the points were weighted. The direction (0, 3, 4) has
// length 5, which makes normalising visible.
TEST(IrradianceVolume, LookupsClampAndInterpolateAlongZThenYThenX)
{
    IrradianceVolume volume(1, aabbox3df(0, 0, 0, 2, 2, 2), 2.0f);
    ASSERT_EQ(volume.GetTotal(), 8);
    ASSERT_TRUE(volume.AddLightSet(0));
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z)
                volume.SetSample(x, y, z, 0, FlatSample(float(x * 4 + y * 2 + z), 0, 3, 4));

    // Below every axis: point (0, 0, 0); beyond: the last point; a set out of
    // range is set 0.
    EXPECT_EQ(volume.Sample(vector3df(-5, -5, -5), 0, 0, 0).values[0], 0.0f);
    // GetSample clamps each index by itself: x 5 to 1, y -1 to 0 and z 9 to 1, giving 4 + 0 + 1 =
    // 5.
    EXPECT_EQ(volume.Sample(vector3df(9, 9, 9), 0, 0, 0).values[0], 7.0f);
    EXPECT_EQ(volume.GetSample(5, -1, 9, 3).values[0], 5.0f) << "point (1, 0, 1)";

    // On a lattice point the sample comes back whole, direction unnormalised.
    const IrradianceSample exact = volume.Sample(vector3df(2, 0, 2), 0, 0, 0);
    // The direction still being (0, 3, 4) shows that a lookup on a lattice point takes no part in
    // the normalising done after interpolation.
    EXPECT_TRUE(SameSample(exact, FlatSample(5.0f, 0, 3, 4)));

    // Half way on every axis: the mean of the eight, direction normalised.
    const IrradianceSample middle = volume.Sample(vector3df(1, 1, 1), 0, 0, 0);
    // (0 + 1 + ... + 7) / 8 = 3.5, and (0, 3, 4) / 5 has y = 0.6.
    EXPECT_FLOAT_EQ(middle.values[0], 3.5f);
    EXPECT_FLOAT_EQ(middle.GetDirection().Y, 0.6f);

    // A quarter along x only.
    EXPECT_FLOAT_EQ(volume.Sample(vector3df(0.5f, 0, 0), 0, 0, 0).values[0], 1.0f);
    // NaN coordinates read as the minimum.
    EXPECT_EQ(volume.Sample(vector3df(std::nanf(""), 0, 0), 0, 0, 0).values[0], 0.0f);
}

// A blend of exactly 0 or 1 must return the chosen set bit for bit, its direction not brought to
// unit length. In between the values are interpolated: 2 + 0.25 * (6 - 2) = 3.
TEST(IrradianceVolume, TwoLightSetsBlendUnlessTheyAreTheSame)
{
    IrradianceVolume volume(1, aabbox3df(0, 0, 0, 1, 1, 1), 0.0f);
    volume.AddLightSet(0);
    volume.AddLightSet(0);
    volume.SetSample(0, 0, 0, 0, FlatSample(2.0f, 0, 2, 0));
    volume.SetSample(0, 0, 0, 1, FlatSample(6.0f, 0, 4, 0));
    EXPECT_TRUE(SameSample(volume.GetBlendedSample(0, 0, 0, 0, 1, 0.0f), FlatSample(2.0f, 0, 2, 0)));
    EXPECT_TRUE(SameSample(volume.GetBlendedSample(0, 0, 0, 0, 1, 1.0f), FlatSample(6.0f, 0, 4, 0)));
    EXPECT_EQ(volume.GetBlendedSample(0, 0, 0, 0, 1, 0.25f).values[3], 3.0f);
    EXPECT_TRUE(SameSample(volume.GetBlendedSample(0, 0, 0, 1, 1, 0.25f), FlatSample(6.0f, 0, 4, 0)))
        << "with one set the blend is ignored";
}

// Minimum corner, then maximum corner. With spacing 2 this box has 108 lattice points, and that
// number is passed along with it so that the record carries as many samples as the reader will
// expect.
const float kBox[6] = {0, 0, 0, 10, 4, 10};

// One record is written in each version and read back with what that version can carry: ids and a
// default sample from version 3 on, more than one light set from version 5 on. Older files yield
// id 0, and version 2 the built-in default.
TEST(IrradianceFile, EveryVersionReads)
{
    IrradianceSample fileDefault = FlatSample(9.0f);
    IrradianceVolumeRecord two = UniformVolume(42, kBox, 2.0f, {1.0f, 5.0f}, 108);
    two.tags = {11, 12};
    for (std::int32_t version : {2, 3, 4, 5, 6}) {
        IrradianceField field(true);
        // Set to something else first, so that finding 0 and 1 after the read proves that loading
        // resets the choice. In files with one set, B = 1 is out of range and lookups treat it as
        // set 0.
        field.SetLightSets(3, 4);
        ASSERT_TRUE(ReadInto(field, IrradianceFileBytes(version, fileDefault, {two}))) << version;
        EXPECT_EQ(field.GetFileVersion(), version);
        ASSERT_EQ(field.GetVolumeCount(), 1) << version;
        const IrradianceVolume& v = *field.GetVolumes().front();
        EXPECT_EQ(v.GetId(), version >= 3 ? 42 : 0) << version;
        EXPECT_EQ(v.GetLightSetCount(), version >= 5 ? 2 : 1) << version;
        EXPECT_EQ(field.GetLightSetA(), 0);
        EXPECT_EQ(field.GetLightSetB(), 1);
        EXPECT_EQ(field.GetDefaultSample().values[0], version >= 3 ? 9.0f : IrradianceField(false).GetDefaultSample().values[0]);
        EXPECT_TRUE(field.HasGrid());
        EXPECT_EQ(field.Sample(vector3df(5, 2, 5)).values[0], 1.0f) << "set A is the file's first";
    }
    // A version 2 file has no default and no ids: its first volume record
    // starts at offset 12.
    EXPECT_EQ(IrradianceFileBytes(2, fileDefault, {two}).size(), 12u + 28u + 108u * 132u);
}

// Both refusals happen before the volumes are touched, so what was loaded earlier stays in use.
// That differs from damage found later in a file, which clears the field. The version number is
// stored before it is judged, hence the 1.
TEST(IrradianceFile, AWrongMagicChangesNothingAndAnOldVersionOnlyItsNumber)
{
    IrradianceField field(false);
    ASSERT_TRUE(ReadInto(field, IrradianceFileBytes(3, FlatSample(2.0f), {UniformVolume(1, kBox, 2.0f, {1.0f}, 108)})));
    std::vector<std::uint8_t> wrong = IrradianceFileBytes(3, FlatSample(7.0f), {});
    wrong[0] = 'X';
    EXPECT_FALSE(ReadInto(field, wrong));
    EXPECT_EQ(field.GetVolumeCount(), 1);
    EXPECT_EQ(field.GetFileVersion(), 3);
    EXPECT_FALSE(ReadInto(field, IrradianceFileBytes(1, FlatSample(7.0f), {})));
    EXPECT_EQ(field.GetFileVersion(), 1);
    EXPECT_EQ(field.GetVolumeCount(), 1);
    EXPECT_EQ(field.GetDefaultSample().values[0], 2.0f);
}

TEST(IrradianceFile, ADamagedFileIsRefusedWholeAndTheFieldCleared)
{
    const IrradianceVolumeRecord good = UniformVolume(1, kBox, 2.0f, {1.0f}, 108);
    // Two volumes, so that a cut in the second shows that the first, though read completely, is
    // not kept.
    const std::vector<std::uint8_t> valid = IrradianceFileBytes(5, FlatSample(3.0f), {good, good});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"cut inside the last volume's samples", {valid.begin(), valid.end() - 1}});
    // Eight bytes of magic and version come first, then the default sample of 132 bytes up to
    // offset 140, so byte 60 lies inside it.
    cases.push_back({"cut inside the default sample", {valid.begin(), valid.begin() + 60}});
    std::vector<std::uint8_t> count = valid;
    // The volume count follows the default sample at offset 140. These little-endian bytes make it
    // 0x7FFFFFFF, which has to be refused for lack of data and not used to reserve memory.
    count[140] = 0xFF;
    count[141] = 0xFF;
    count[142] = 0xFF;
    count[143] = 0x7F;
    cases.push_back({"a volume count beyond the file", count});
    IrradianceVolumeRecord tiny = good;
    // 10 / 1e-6 is ten million steps on x and z alone, so the product of the three counts is far
    // beyond a 32-bit total.
    tiny.spacing = 1e-6f;
    cases.push_back({"a spacing whose lattice cannot be held", IrradianceFileBytes(5, FlatSample(3.0f), {tiny})});
    IrradianceVolumeRecord negative = good;
    negative.spacing = -2.0f;
    cases.push_back({"a negative spacing", IrradianceFileBytes(5, FlatSample(3.0f), {negative})});
    IrradianceVolumeRecord inverted = good;
    inverted.box[0] = 20.0f;
    cases.push_back({"a box whose minimum passes its maximum", IrradianceFileBytes(5, FlatSample(3.0f), {inverted})});
    IrradianceVolumeRecord infinite = good;
    infinite.box[4] = std::numeric_limits<float>::infinity();
    cases.push_back({"a box that is not finite", IrradianceFileBytes(5, FlatSample(3.0f), {infinite})});
    std::vector<std::uint8_t> sets = IrradianceFileBytes(5, FlatSample(3.0f), {good});
    // The first volume starts at 144; its id (4 bytes), box (24) and spacing (4) put the set count
    // at +32.
    sets[144 + 32] = 0x40; // the light-set count of the first volume: 64
    cases.push_back({"more light sets than the file holds", sets});

    gametest::LogFilterScope filters;
    for (const Case& c : cases) {
        IrradianceField field(true);
        // Filled with the intact file first, so that the zero volumes, the missing grid and the
        // built-in default seen below are the work of the refusal and not the state of a new
        // field.
        ASSERT_TRUE(ReadInto(field, valid));
        ASSERT_EQ(field.GetVolumeCount(), 2);
        // Starts after the intact read, so the text captured belongs to the refused one.
        gametest::ConsoleCapture console;
        EXPECT_FALSE(ReadInto(field, c.bytes)) << c.what;
        EXPECT_EQ(field.GetVolumeCount(), 0) << c.what;
        EXPECT_FALSE(field.HasGrid()) << c.what;
        EXPECT_TRUE(SameSample(field.GetDefaultSample(), IrradianceField(false).GetDefaultSample())) << c.what;
        EXPECT_NE(console.Take().find("ERROR: irradiance file test refused: "), std::string::npos) << c.what;
    }
}

// Neither problem makes the read fail. A volume with no sets has nothing to sample and is left
// out, so the file's second volume becomes the first in the field. In a kept volume NaN turns into
// 0, and 3e38, finite but huge, is cut to kLargestValue.
TEST(IrradianceFile, VolumesWithoutLightSetsAreDroppedAndValuesAreHeldFinite)
{
    IrradianceVolumeRecord none = UniformVolume(1, kBox, 2.0f, {}, 108);
    IrradianceVolumeRecord odd = UniformVolume(2, kBox, 2.0f, {1.0f}, 108);
    odd.sets[0][0].values[5] = std::numeric_limits<float>::quiet_NaN();
    odd.sets[0][0].values[6] = 3e38f;
    IrradianceField field(false);
    ASSERT_TRUE(ReadInto(field, IrradianceFileBytes(5, FlatSample(1.0f), {none, odd})));
    ASSERT_EQ(field.GetVolumeCount(), 1);
    EXPECT_EQ(field.GetVolumes().front()->GetId(), 2);
    EXPECT_EQ(field.GetVolumes().front()->GetSample(0, 0, 0, 0).values[5], 0.0f);
    EXPECT_EQ(field.GetVolumes().front()->GetSample(0, 0, 0, 0).values[6], IrradianceSample::kLargestValue);
}

// A field over volumes of one light set each, with a flat level per volume.
IrradianceField& Fill(IrradianceField& field, const std::vector<std::pair<std::vector<float>, float>>& boxes)
{
    // Ids are given from 1 in the order of the boxes, and tests refer to volumes by them. Each box
    // must have exactly six numbers, because they are copied into an array of six.
    std::vector<IrradianceVolumeRecord> records;
    std::int32_t id = 0;
    for (const auto& [box, level] : boxes) {
        float b[6];
        std::copy(box.begin(), box.end(), b);
        records.push_back(UniformVolume(++id, b, 0.0f, {level}, 1));
    }
    // The file's default equals the built-in one, so results can be compared with a new field's
    // default. EXPECT is needed here, since gtest's fatal ASSERT works only in functions returning
    // void.
    EXPECT_TRUE(ReadInto(field, IrradianceFileBytes(3, IrradianceField(false).GetDefaultSample(), records)));
    return field;
}

// Runs with and without the grid, since both searches must give the same answers. Distance is
// measured from the box, not its centre: with a maximum x of 100, the points at 500, 550 and 600
// are 400, 450 and 500 away. The volume's share falls from full at 400 to nothing at 500.
TEST(IrradianceField, SamplesBlendTheTwoNearestAndFadeToTheDefaultAtTheRange)
{
    for (bool grid : {false, true}) {
        IrradianceField field(grid);
        const IrradianceSample builtIn = field.GetDefaultSample();
        EXPECT_TRUE(SameSample(field.Sample(vector3df(1, 2, 3)), builtIn)) << "no volumes";

        Fill(field, {{{0, 0, 0, 100, 10, 100}, 4.0f}});
        EXPECT_EQ(field.Sample(vector3df(50, 10.5f, 50)).values[0], 4.0f) << "half a unit above counts as inside";
        EXPECT_EQ(field.Sample(vector3df(500, 5, 50)).values[0], 4.0f) << "at 400 the volume's own sample";
        IrradianceSample half;
        IrradianceSample::Lerp(half, FlatSample(4.0f), builtIn, 0.5f);
        EXPECT_TRUE(SameSample(field.Sample(vector3df(550, 5, 50)), half)) << "at 450 half way to the default";
        EXPECT_TRUE(SameSample(field.Sample(vector3df(600, 5, 50)), builtIn)) << "at 500 the default";
        EXPECT_TRUE(SameSample(field.Sample(vector3df(50, 5, 5000)), builtIn));
    }
    for (bool grid : {false, true}) {
        // Volumes at 100 and 300 from the point: a quarter of the way.
        IrradianceField field(grid);
        // The point lies within both boxes in y and z, so only x counts. The weight of the second
        // volume is 100 / (100 + 300) = 0.25, which gives 2 + 0.25 * (6 - 2) = 3.
        Fill(field, {{{-110, 0, -10, -100, 10, 10}, 2.0f}, {{300, 0, -10, 310, 10, 10}, 6.0f}});
        const IrradianceField::Nearest n = field.FindTwoNearestVolumes(vector3df(0, 5, 0));
        EXPECT_FLOAT_EQ(n.firstDistance, 100.0f);
        EXPECT_FLOAT_EQ(n.secondDistance, 300.0f);
        EXPECT_FLOAT_EQ(field.Sample(vector3df(0, 5, 0)).values[0], 3.0f) << grid;
        EXPECT_EQ(field.FindNearestVolume(vector3df(0, 5, 0))->GetId(), 1);
    }
}

// The order of GetVolumes serves as the witness: a search that runs puts its find first, and an
// answer from memory leaves the order alone. This needs a field without the grid.
TEST(IrradianceField, ALinearSearchMovesWhatItFindsToTheFrontAndRemembersItsQuery)
{
    IrradianceField field(false);
    Fill(field, {{{0, 0, 0, 10, 10, 10}, 1.0f}, {{100, 0, 0, 110, 10, 10}, 2.0f}, {{200, 0, 0, 210, 10, 10}, 3.0f}});
    const IrradianceField::Nearest inside = field.FindTwoNearestVolumes(vector3df(205, 5, 5));
    EXPECT_EQ(inside.first->GetId(), 3);
    EXPECT_EQ(inside.firstDistance, 0.0f);
    // From x = 205 volume 2 is 95 away and volume 1 is 195 away.
    EXPECT_EQ(inside.second->GetId(), 2) << "the nearest before the one that holds the point";
    EXPECT_EQ(field.GetVolumes().front()->GetId(), 3);
    // The same point again gives the same pair without a search.
    field.FindNearestVolume(vector3df(5, 5, 5));
    // This search reorders the list but must not disturb the pair remembered for (205, 5, 5). The
    // next query returns volume 3 while volume 1 stays in front, so no search ran.
    EXPECT_EQ(field.GetVolumes().front()->GetId(), 1);
    EXPECT_EQ(field.FindTwoNearestVolumes(vector3df(205, 5, 5)).first->GetId(), 3);
    EXPECT_EQ(field.GetVolumes().front()->GetId(), 1);
    // Half a unit off in z is a different query, so the search runs again and volume 3 returns to
    // the front.
    EXPECT_EQ(field.FindTwoNearestVolumes(vector3df(205, 5, 5.5f)).first->GetId(), 3);
    EXPECT_EQ(field.GetVolumes().front()->GetId(), 3);

    field.RemoveVolume(3);
    EXPECT_EQ(field.FindVolume(3), nullptr);
    EXPECT_EQ(field.FindTwoNearestVolumes(vector3df(205, 5, 5)).first->GetId(), 2);
}

TEST(IrradianceField, TheGridIndexesEveryVolumeAndCopesWithAFlatExtent)
{
    // Every volume at one x: the grid's cell width is 0.
    IrradianceField field(true);
    // The two boxes differ only in z. A cell index found by dividing by the x width would divide
    // by zero, and both lookups must still reach the right volume.
    Fill(field, {{{5, 0, 0, 5, 10, 10}, 1.0f}, {{5, 0, 100, 5, 10, 110}, 2.0f}});
    ASSERT_TRUE(field.HasGrid());
    EXPECT_EQ(field.Sample(vector3df(5, 5, 105)).values[0], 2.0f);
    EXPECT_EQ(field.Sample(vector3df(5, 5, 5)).values[0], 1.0f);

    IrradianceField added(true);
    added.AddVolume(9, aabbox3df(0, 0, 0, 1, 1, 1), 0.0f)->AddLightSet(0);
    // Reading a file builds the grid by itself; after adding volumes by hand it has to be asked
    // for. The bounds then follow the added box.
    added.BuildGrid();
    EXPECT_EQ(added.FindNearestVolume(vector3df(0.5f, 0.5f, 0.5f))->GetId(), 9);
    EXPECT_EQ(added.GetBounds().MaxEdge, vector3df(1, 1, 1));
}

TEST(IrradianceField, LoadingAVersion2FileRestoresTheBuiltInDefault)
{
    gametest::LevelResources resources;
    resources.Set(3, IrradianceFileBytes(2, IrradianceSample(), {UniformVolume(1, kBox, 2.0f, {1.0f}, 108)}));
    resources.Mount();
    IrradianceField field(true);
    // Load a different default first, or a value left over from an earlier file could not be told
    // from the built-in one.
    ASSERT_TRUE(ReadInto(field, IrradianceFileBytes(3, FlatSample(8.0f), {})));
    EXPECT_EQ(field.GetDefaultSample().values[0], 8.0f);
    ASSERT_TRUE(field.LoadFromResource(3));
    EXPECT_FALSE(field.LoadFromResource(2)) << "an id without content";
    // Loaded once more after the failed attempt, so the checks below do not depend on what a
    // failed load leaves behind.
    ASSERT_TRUE(field.LoadFromResource(3));
    EXPECT_TRUE(SameSample(field.GetDefaultSample(), IrradianceField(false).GetDefaultSample()));
    EXPECT_EQ(field.GetVolumeCount(), 1);
}

} // namespace

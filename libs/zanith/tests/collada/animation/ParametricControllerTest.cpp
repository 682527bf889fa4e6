/*
 * Checks how parametric controllers turn a parameter point into clip weights, and how the two
 * animator blenders keep their bookkeeping as weights change. Most controller tests write a
 * description with a builder, load the resulting bytes as a file, and construct a controller on
 * the description record inside it. A query then runs in stages: the parameter is mapped to
 * controller space, a grid cell names candidate segments, triangles or tetrahedra, and the match
 * yields clip and weight pairs. The loaded file and dictionary are kept next to the controller
 * while it is queried. Refusals are observed through a recording logger, which has to exist before
 * the controller is constructed.
 */
#include "VectorExpectations.h"
#include "ParametricBuilders.h"
#include "RecordingLogger.h"
#include "zanith/collada/animation/CCircularParametricController1d.h"
#include "zanith/collada/animation/CCylindricalParametricController3D.h"
#include "zanith/collada/animation/CParametricController2DBase.h"
#include "zanith/collada/animation/CPlanarParametricController2d.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"
#include "zanith/collada/animation/CSphericalParametricController2d.h"
#include "zanith/res/File.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <functional>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

using zanith::test::expectNear;
namespace {

// A loaded file with one planar controller description.
struct SPlanar
{
    // The spoil callback runs after the whole valid description is written and before the bytes
    // are built, so it can overwrite single values at known offsets while the rest stays well
    // formed.
    explicit SPlanar(const SGridOptions& options = SGridOptions(),
                     const std::function<void(SceneDatabaseBuilder&, Record)>& spoil = nullptr,
                     std::uint32_t dictionarySize = 8)
    {
        SceneDatabaseBuilder b;
        const Record description = writePlanarController(b, "walk", options);
        if (spoil)
            spoil(b, description);
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        // Entry i is {10 + i, i}, so the two halves differ and a swapped or shifted lookup shows
        // up: clip 3 must come back as {13, 3}.
        std::vector<SAnimationClipRef> entries;
        for (std::uint32_t i = 0; i < dictionarySize; ++i)
            entries.push_back({static_cast<std::int32_t>(10 + i), static_cast<std::int32_t>(i)});
        dictionary = new TestDictionary(entries);
        controller = new CPlanarParametricController2d(CColladaDatabase(static_cast<const char*>(nullptr)),
                                              file.getRoot().advance(description, 12), dictionary);
    }

    // Declared ahead of file, so it is constructed first and destroyed last; the loaded file never
    // outlives the bytes it was read from.
    Bytes bytes;
    res::File file;
    boost::intrusive_ptr<TestDictionary> dictionary;
    boost::intrusive_ptr<CPlanarParametricController2d> controller;
};

} // namespace

// The steps run in order on one blender, so each expected count depends on the weights left by the
// steps before it.
TEST(BlenderWeights, ActiveCountChangesOnlyAcrossEpsilon)
{
    CSceneNodeAnimatorBlenderBase blender;
    blender.addChildAnimator(nullptr);
    blender.addChildAnimator(nullptr);
    struct
    {
        // A child counts as active when its weight is strictly above FLT_EPSILON: exactly
        // FLT_EPSILON and -1 do not count, twice FLT_EPSILON does. Child 7 does not exist, so that
        // step must leave the count at 1.
        std::uint32_t child;
        float weight;
        std::int32_t active;
    } steps[] = {{0, 0.5f, 1}, {0, 0.5f, 1}, {1, FLT_EPSILON, 1}, {1, -1.f, 1}, {1, 2.f, 2},
                 {0, 0.f, 1},  {7, 1.f, 1},  {1, FLT_EPSILON * 2, 1}};
    for (const auto& s : steps) {
        blender.setWeight(s.child, s.weight);
        EXPECT_EQ(blender.getActiveCount(), s.active) << s.child << " " << s.weight;
    }
    // The small weight is stored as given; the threshold affects the count and does not round the
    // weight.
    EXPECT_EQ(blender.getWeight(1), FLT_EPSILON * 2);
}

// The duration sum is each child's weight times its length, added up, and the shared timeline ends
// at that sum. When the sum changes, the current time is rescaled so that its fraction of the
// range stays the same.
TEST(BlenderWeights, SynchronisedWeightsKeepTheDurationSumAndThePhase)
{
    boost::intrusive_ptr<CSceneNodeAnimatorSynchronizedBlender> blender(new CSceneNodeAnimatorSynchronizedBlender);
    blender->setChildCount(2);
    const float lengths[] = {2000.f, 1000.f};
    // The ranges start at 100 rather than 0, so the sums below hold only if a length is taken as
    // end minus start: 2000 and 1000.
    for (std::uint32_t i = 0; i < 2; ++i)
        blender->getChildAnimator(i)->getTimelineController()->setRange(100.f, 100.f + lengths[i], false);
    CTimelineController& timeline = blender->getTimeline();

    blender->setWeight(0, 1.f);  // from an end of 0: range 0..2000, time 0
    EXPECT_EQ(blender->getDurationSum(), 2000.f);
    EXPECT_EQ(timeline.getEnd(), 2000.f);
    EXPECT_EQ(timeline.getCurrentTime(), 0.f);

    timeline.setCurrentTime(1000.f);
    // 1 * 2000 + 2 * 1000 = 4000. Time 1000 of 2000 is phase 0.5, which is 2000 in the new range.
    blender->setWeight(1, 2.f);  // sum 4000: the phase stays, time 2000
    EXPECT_EQ(blender->getDurationSum(), 4000.f);
    EXPECT_EQ(timeline.getCurrentTime(), 2000.f);
    // Setting the same weight again must not add its share a second time.
    blender->setWeight(1, 2.f);
    EXPECT_EQ(blender->getDurationSum(), 4000.f);
    EXPECT_EQ(blender->getActiveCount(), 2);

    // 1 * 2000 - 1 * 1000 = 1000, so the sum and the active count follow different rules for a
    // negative weight.
    blender->setWeight(1, -1.f);  // inactive, but it counts with its sign
    EXPECT_EQ(blender->getDurationSum(), 1000.f);
    EXPECT_EQ(blender->getActiveCount(), 1);
    // There are two children, so index 5 is ignored and the sum stays.
    blender->setWeight(5, 1.f);
    EXPECT_EQ(blender->getDurationSum(), 1000.f);
}

TEST(ParametricController, BaseKeepsKindIdAndOutputCounts)
{
    SPlanar planar;
    EXPECT_EQ(planar.controller->getKind(), 1u);
    EXPECT_EQ(planar.controller->getId(), "walk");
    EXPECT_EQ(planar.controller->getOutputCount(), 3u);
    EXPECT_TRUE(planar.controller->isValid());

    // Six bare 12-byte descriptions in a row, with just the kind filled in at offset 4. The output
    // count comes from the kind alone, so it is right even for a controller that was refused; the
    // unknown kind 5 gives 0.
    SceneDatabaseBuilder b;
    const std::uint32_t kinds[] = {0, 1, 2, 3, 4, 5};
    const std::uint32_t counts[] = {2, 3, 3, 4, 4, 0};
    const Record descriptions = b.add(12 * 6);
    for (int i = 0; i < 6; ++i)
        b.u32(descriptions + 12 * i, 4, kinds[i]);
    const Bytes bytes = b.build();
    BytesReader reader(bytes);
    res::File file;
    ASSERT_EQ(file.load(reader, nullptr), 0u);
    RecordingLogger log;  // these have no kind data and are refused
    for (int i = 0; i < 6; ++i) {
        CPlanarParametricController2d controller(CColladaDatabase(static_cast<const char*>(nullptr)),
                                        file.getRoot().advance(descriptions + 12 * i, 12), nullptr);
        EXPECT_EQ(controller.getOutputCount(), counts[i]);
        EXPECT_EQ(controller.getId(), "");
    }
}

// The unit square is cut into 4 x 4 cells of two triangles each, so a triangle's index is 2 * (4 *
// row + column), plus 1 above the diagonal. (0.8, 0.99) is row 3, column 3: 2 * 15 + 1 = 31. The
// upper borders at 1 belong to no cell.
TEST(ParametricController, FindTriangleInTheGrid)
{
    SPlanar planar;
    const CPlanarParametricController2d& c = *planar.controller;
    struct
    {
        float x, y;
        std::uint32_t triangle;
    } cases[] = {
        {0.f, 0.f, 0},        // the origin lies in cell 0, first listed triangle
        {0.99f, 0.1f, 6},     // column 3, below the diagonal
        {0.8f, 0.99f, 31},    // column 3, row 3, above the diagonal
        {0.1f, 0.2f, 1},      // cell 0, above the diagonal
        {1.0f, 0.5f, CParametricController2DBase::NoTriangle},
        {0.5f, 1.0f, CParametricController2DBase::NoTriangle},
        {-0.01f, 0.5f, CParametricController2DBase::NoTriangle},
        {NAN, 0.5f, CParametricController2DBase::NoTriangle},
        {1e30f, 0.5f, CParametricController2DBase::NoTriangle},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c.findTriangle(0, core::vector3d<float>(k.x, k.y, 0), nullptr), k.triangle) << k.x << "," << k.y;

    // On the diagonal the first listed triangle wins; listing the other first wins it.
    EXPECT_EQ(c.findTriangle(0, core::vector3d<float>(0.1f, 0.1f, 0), nullptr), 0u);
    // A point on the diagonal satisfies both triangles of its cell, so the order in the cell's
    // list decides. With the upper one listed first the same point gives 1 instead of 0.
    SGridOptions swapped;
    swapped.upperFirst = true;
    SPlanar other(swapped);
    EXPECT_EQ(other.controller->findTriangle(0, core::vector3d<float>(0.1f, 0.1f, 0), nullptr), 1u);

    // Just outside by less than the tolerance still counts, unclamped.
    float b[3];
    // The second barycentric weight is (x - y) / 0.25 in this cell. With y larger than x by over *
    // 0.25 it comes to -over, half the tolerance below zero, so the triangle is accepted and the
    // weight is returned negative.
    const float over = 0.5f * IParametricController::EPSILON_NEAR_ZERO;
    ASSERT_EQ(c.findTriangle(0, core::vector3d<float>(0.2f, 0.2f + over * 0.25f, 0), b), 0u);
    EXPECT_LT(b[1], 0.f);
    EXPECT_GT(b[1], -IParametricController::EPSILON_NEAR_ZERO);
}

TEST(ParametricController, EvaluateAndEntryWeights)
{
    SPlanar planar;
    const CPlanarParametricController2d& c = *planar.controller;
    // Triangle 0 has clips 0, 1, 2 on its corners and yields all three even at zero weight.
    // Triangle 1 has clips 3, 1, 3, so weights 0.25, 0.5, 0.25 become (3, 0.5) and (1, 0.5).
    SClipWeight pairs[3];
    // The lower triangle at a corner lists every clip, zero weights included.
    ASSERT_EQ(c.evaluateTriangle(c.getTriangle(0), 1.f, 0.f, 0.f, pairs), 3u);
    EXPECT_EQ(pairs[0].clip, 0u);
    EXPECT_EQ(pairs[0].weight, 1.f);
    EXPECT_EQ(pairs[2].clip, 2u);
    EXPECT_EQ(pairs[2].weight, 0.f);
    // The upper triangle repeats clip 3: merged into the first place.
    ASSERT_EQ(c.evaluateTriangle(c.getTriangle(1), 0.25f, 0.5f, 0.25f, pairs), 2u);
    EXPECT_EQ(pairs[0].clip, 3u);
    EXPECT_EQ(pairs[0].weight, 0.5f);
    EXPECT_EQ(pairs[1].clip, 1u);
    EXPECT_EQ(pairs[1].weight, 0.5f);

    // Every record starts with a marker value, so the check after the failed query proves that a
    // point outside the grid returns 0 and leaves the output untouched.
    SEntryWeight records[4];
    for (SEntryWeight& r : records)
        r = {{-1, -1}, 9.f};
    EXPECT_EQ(c.computeEntryWeights(core::vector3d<float>(2.f, 2.f, 0), records, nullptr), 0u);
    EXPECT_EQ(records[0].weight, 9.f);

    core::vector3d<float> resolved;
    // (0.05, 0.2) lies above the diagonal of cell 0, in the triangle with the repeated clip: two
    // records result, for clips 3 and 1, translated through the dictionary.
    ASSERT_EQ(c.computeEntryWeights(core::vector3d<float>(0.05f, 0.2f, 0), records, &resolved), 2u);
    EXPECT_EQ(records[0].entry, (SAnimationClipRef{13, 3}));
    EXPECT_EQ(records[1].entry, (SAnimationClipRef{11, 1}));
    EXPECT_EQ(resolved, core::vector3d<float>(0.05f, 0.2f, 0));

    // One record per pair in order, equal clips not merged; clips beyond the
    // dictionary are dropped.
    const SClipWeight four[] = {{5, 0.1f}, {0, 0.2f}, {5, 0.3f}, {2, 0.4f}};
    ASSERT_EQ(c.lookupEntryWeights(four, 4, records), 4u);
    EXPECT_EQ(records[2].entry, (SAnimationClipRef{15, 5}));
    EXPECT_EQ(records[3].weight, 0.4f);
    // Clip 99 is past the eight entries. The surviving pair moves up to the first record, so the
    // output has no gap and its weights no longer add up to 1.
    const SClipWeight outside[] = {{99, 0.5f}, {1, 0.5f}};
    ASSERT_EQ(c.lookupEntryWeights(outside, 2, records), 1u);
    EXPECT_EQ(records[0].entry, (SAnimationClipRef{11, 1}));
}

// Each case breaks one limit in an otherwise valid description. The controller must then report
// itself invalid, log exactly one line at level 3, and answer queries with nothing found.
TEST(ParametricController, KindDataBreakingALimitIsRefused)
{
    using Spoil = std::function<void(SceneDatabaseBuilder&, Record)>;
    // Offsets inside the builder's layout: description 12 bytes, kind data 44 bytes
    // right after it, then the axes (24), clip sets (2 x 12), corner weights
    // (3 x 12), corner sets (12), triangles and the grid.
    const Record kind = 12, clipSets = kind + 44 + 24, cornerSets = clipSets + 24 + 36;
    const Record grid = cornerSets + 12 + 32 * 44;
    // The values sit just past their limits where there is one to hit: clip 8 with a dictionary of
    // 0 to 7, and corner index 3 with three corner weights, 0 to 2.
    const std::vector<std::pair<const char*, Spoil>> cases = {
        {"clip beyond the dictionary", [=](SceneDatabaseBuilder& b, Record d) { b.u32(d + clipSets, 0, 8); }},
        {"corner index beyond the weights", [=](SceneDatabaseBuilder& b, Record d) { b.u32(d + cornerSets, 8, 3); }},
        {"zero cell width", [=](SceneDatabaseBuilder& b, Record d) { b.f32(d + grid, 32, 0.f); }},
        {"too few cells", [=](SceneDatabaseBuilder& b, Record d) { b.i32(d + grid, 4, 5); }},
        {"grid count past the data", [=](SceneDatabaseBuilder& b, Record d) { b.i32(d + kind, 36, 1000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Created anew for each case and before the controller, since the refusal is logged during
        // construction and the line count is per case.
        RecordingLogger log;
        SPlanar planar(SGridOptions(), c.second);
        EXPECT_FALSE(planar.controller->isValid());
        // A valid controller finds triangle 0 at this point, so NoTriangle here comes from the
        // refusal and not from the position.
        EXPECT_EQ(planar.controller->findTriangle(0, core::vector3d<float>(0.1f, 0.1f, 0), nullptr),
                  CParametricController2DBase::NoTriangle);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].second, 3);
    }
}

namespace {

// Loads bytes and keeps them with the file.
struct SLoaded
{
    // Members are initialised in declaration order, so bytes is complete before the body reads
    // from it into file.
    explicit SLoaded(const SceneDatabaseBuilder& b) : bytes(b.build())
    {
        BytesReader reader(bytes);
        file.load(reader, nullptr);
    }
    res::SRecord at(Record record, std::uint32_t size) const { return file.getRoot().advance(record, size); }
    Bytes bytes;
    res::File file;
};

// Entry i is {0, i}. The size matters most: it is the first clip index that a controller built on
// this dictionary must refuse.
boost::intrusive_ptr<TestDictionary> dictionaryOf(std::uint32_t size)
{
    std::vector<SAnimationClipRef> entries;
    for (std::uint32_t i = 0; i < size; ++i)
        entries.push_back({0, static_cast<std::int32_t>(i)});
    return new TestDictionary(entries);
}

} // namespace

TEST(ParametricController, CircularCoordinatesAndSegments)
{
    // The circle is measured in turns from 0 to 1, starting at +X and passing -Z at 0.25, -X at
    // 0.5 and +Z at 0.75. A parameter with no X or Z part has no angle and maps to 0.
    SceneDatabaseBuilder b;
    // Samples 0 at 0.0 and 1 at 0.5 joined by segment 0; samples 2 at 0.75 and 3
    // at 0.25 joined across 1 by segment 1. Cell 0 lists segment 0, cell 1 (only
    // a coordinate of exactly 1) segment 1.
    const Record joined = writeCircularController(
        b, {{0, 0.f, {1, 0, 0}}, {1, 0.5f, {-1, 0, 0}}, {2, 0.75f, {0, 0, 1}}, {3, 0.25f, {0, 0, -1}}},
        {{0, 1, 2.f}, {2, 3, 2.f}}, {{0, 1}, {1, 1}}, {0, 1});
    const Record wrapping = writeCircularController(
        b, {{2, 0.75f, {0, 0, 1}}, {3, 0.25f, {0, 0, -1}}}, {{0, 1, 2.f}}, {{0, 1}, {0, 0}}, {0});
    const Record nearest = writeCircularController(b, {{4, 0.1f, {7, 8, 9}}, {5, 0.5f, {0, 0, 0}}}, {}, {}, {});
    SLoaded loaded(b);
    const auto dictionary = dictionaryOf(8);
    CCircularParametricController1d circle(noDatabase(), loaded.at(joined, 12), dictionary);
    ASSERT_TRUE(circle.isValid());
    expectNear(circle.getC(), core::vector3d<float>(0, 0, -1), 1e-5f);

    struct
    {
        core::vector3d<float> p;
        float t;
    } coordinates[] = {{{0, 0, -1}, 0.25f}, {{0, 0, 1}, 0.75f}, {{-1, 0, 0}, 0.5f}, {{0, 5, 0}, 0.f}};
    for (const auto& c : coordinates)
        EXPECT_NEAR(circle.toControllerSpace(c.p), c.t, 1e-6f);
    expectNear(circle.fromControllerSpace(0.25f), core::vector3d<float>(0, 0, -1), 1e-5f);

    SClipWeight out[4];
    // -Z is coordinate 0.25, halfway along the segment from 0.0 to 0.5, hence equal weights.
    // Segment 1 also ends at 0.25 but is not listed in cell 0, so it is not considered.
    ASSERT_EQ(circle.computeWeights(core::vector3d<float>(0, 0, -1), out, nullptr), 2u);
    EXPECT_EQ(out[0].clip, 0u);
    EXPECT_NEAR(out[0].weight, 0.5f, 1e-6f);
    EXPECT_NEAR(out[1].weight, 0.5f, 1e-6f);

    CCircularParametricController1d wrap(noDatabase(), loaded.at(wrapping, 12), dictionary);
    // The segment runs from 0.75 across 1 to 1.25, half a turn long. At 0.9 the fraction is 0.15 /
    // 0.5 = 0.3, giving weights 0.7 and 0.3.
    ASSERT_EQ(wrap.computeWeights(wrap.fromControllerSpace(0.9f), out, nullptr), 2u);
    EXPECT_NEAR(out[0].weight, 0.7f, 1e-5f);
    EXPECT_NEAR(out[1].weight, 0.3f, 1e-5f);
    // A coordinate below the segment's start is taken one turn further: 0.1 becomes 1.1, the
    // fraction is 0.35 / 0.5 = 0.7, and the weights swap.
    ASSERT_EQ(wrap.computeWeights(wrap.fromControllerSpace(0.1f), out, nullptr), 2u);
    EXPECT_EQ(out[0].clip, 2u);
    EXPECT_NEAR(out[0].weight, 0.3f, 1e-5f);
    EXPECT_NEAR(out[1].weight, 0.7f, 1e-5f);

    // No segment: the nearest sample around the circle, and its parameters.
    CCircularParametricController1d near(noDatabase(), loaded.at(nearest, 12), dictionary);
    core::vector3d<float> resolved;
    // Around the circle 0.95 is 0.15 away from the sample at 0.1 and 0.45 away from the one at
    // 0.5. A plain difference would give 0.85 for the first and pick the wrong sample. The
    // resolved parameter is the sample's own, not the queried point.
    ASSERT_EQ(near.computeWeights(near.fromControllerSpace(0.95f), out, &resolved), 1u);
    EXPECT_EQ(out[0].clip, 4u);
    EXPECT_EQ(out[0].weight, 1.f);
    EXPECT_EQ(resolved, core::vector3d<float>(7, 8, 9));

    // A sample beyond the dictionary refuses the controller.
    RecordingLogger log;
    // The samples are 4 and 5; five entries cover 0 to 4, so the second sample is the one out of
    // range.
    CCircularParametricController1d refused(noDatabase(), loaded.at(nearest, 12), dictionaryOf(5));
    EXPECT_FALSE(refused.isValid());
    EXPECT_EQ(refused.computeWeights(core::vector3d<float>(1, 0, 0), out, nullptr), 0u);
    EXPECT_EQ(log.lines.size(), 1u);
}

// The single tetrahedron weighs x, y and z, each divided by the grid size, on its second, third
// and fourth corners, and the remainder on the first. Corners with zero weight produce no pair,
// unlike in the planar evaluation.
TEST(ParametricController, TetrahedraAndCylinders)
{
    SceneDatabaseBuilder b;
    const float unit[3] = {1, 1, 1};
    const float cylinder[3] = {4, 6.2831855f, 4};
    const std::uint32_t ids[4] = {0, 1, 2, 3};
    const std::uint32_t repeated[4] = {0, 1, 2, 1};
    const Record plain = write3dController(b, 3, unit, ids);
    const Record merged = write3dController(b, 3, unit, repeated);
    const Record cyl = write3dController(b, 4, cylinder, ids);
    SLoaded loaded(b);
    const auto dictionary = dictionaryOf(4);
    CParametricController3d volume(noDatabase(), loaded.at(plain, 12), dictionary);
    ASSERT_TRUE(volume.isValid());
    EXPECT_EQ(volume.getOutputCount(), 4u);

    SClipWeight out[4];
    ASSERT_EQ(volume.computeWeights(core::vector3d<float>(0, 0, 0), out, nullptr), 1u);  // a corner: one pair
    EXPECT_EQ(out[0].weight, 1.f);
    ASSERT_EQ(volume.computeWeights(core::vector3d<float>(0.25f, 0.25f, 0.25f), out, nullptr), 4u);
    EXPECT_EQ(out[3].clip, 3u);
    EXPECT_EQ(out[3].weight, 0.25f);
    // Still inside the grid cell, but the first corner would get 1 - 2.7 = -1.7, so no tetrahedron
    // contains the point.
    EXPECT_EQ(volume.computeWeights(core::vector3d<float>(0.9f, 0.9f, 0.9f), out, nullptr), 0u);
    EXPECT_EQ(volume.computeWeights(core::vector3d<float>(-0.001f, 0.1f, 0.1f), out, nullptr), 0u);
    EXPECT_EQ(volume.computeWeights(core::vector3d<float>(1.f, 0.f, 0.f), out, nullptr), 0u);  // ix = nx

    // Two corners of one sample add up, even when the second is tiny.
    CParametricController3d twice(noDatabase(), loaded.at(merged, 12), dictionary);
    // The corner weights are 0.5, 0.1, 0 and 0.4. The second and fourth share clip 1 and add up to
    // 0.5, and the zero on clip 2 is dropped, which leaves two pairs.
    ASSERT_EQ(twice.computeWeights(core::vector3d<float>(0.1f, 0.f, 0.4f), out, nullptr), 2u);
    EXPECT_EQ(out[1].clip, 1u);
    EXPECT_NEAR(out[1].weight, 0.5f, 1e-6f);

    CCylindricalParametricController3D cylindrical(noDatabase(), loaded.at(cyl, 12), dictionary);
    ASSERT_TRUE(cylindrical.isValid());
    // Cylinder coordinates are (radius, angle, height). Y is the height, and the radius and angle
    // come from X and Z, with +Z at -pi/2.
    const core::vector3d<float> c = cylindrical.toControllerSpace(core::vector3d<float>(0, 3, 2));
    expectNear(c, core::vector3d<float>(2, -1.5707964f, 3), 1e-5f);
    expectNear(cylindrical.fromControllerSpace(c), core::vector3d<float>(0, 3, 2), 1e-5f);

    // An angle of -pi/2 lies outside the layout from 0 to 2 pi: found one turn on.
    core::vector3d<float> resolved;
    // One turn on, the angle is 3 pi / 2, or 0.75 of the layout's second axis, which is the third
    // corner's weight. Radius and height 0.4 give 0.1 each and leave 0.05 for the first corner, so
    // all four pairs appear. The resolved point is still the parameter as passed in.
    ASSERT_EQ(cylindrical.computeWeights(core::vector3d<float>(0, 0.4f, 0.4f), out, &resolved), 4u);
    EXPECT_NEAR(out[2].weight, 0.75f, 1e-5f);
    EXPECT_EQ(resolved, core::vector3d<float>(0, 0.4f, 0.4f));
    const float q[4] = {0.2f, 0.1f, 0.1f, 0.f};
    // The ring weights replace the point's own radius and height, and the point supplies the
    // angle. Weights 0.125 and 0.025 on an extent of 4 correspond to radius 0.5 and height 0.1,
    // not to the 0.4 of the parameter.
    ASSERT_EQ(cylindrical.computeWeightsAtAngle(core::vector3d<float>(0, 0.4f, 0.4f), q, out), 4u);
    EXPECT_NEAR(out[1].weight, 0.125f, 1e-5f);
    EXPECT_NEAR(out[3].weight, 0.025f, 1e-5f);
}

// The face number encodes its octant: bit 2 is the sign of X, bit 1 of Y and bit 0 of Z, so face 6
// points to (+, +, -).
TEST(ParametricController, SphericalFacesCoverTheOctants)
{
    using Spherical = CSphericalParametricController2d;
    const float third = 1.f / std::sqrt(3.f), half = 1.f / std::sqrt(2.f);
    for (std::uint32_t f = 0; f < Spherical::FaceCount; ++f) {
        const core::vector3d<float>& n = Spherical::GridPlaneNormals[f];
        EXPECT_NEAR(n.X, (f & 4) ? third : -third, 1e-6f) << f;
        EXPECT_NEAR(n.Y, (f & 2) ? third : -third, 1e-6f) << f;
        EXPECT_NEAR(n.Z, (f & 1) ? third : -third, 1e-6f) << f;
        // The tangent has no X part and must be perpendicular to the normal, so its Z sign is
        // opposite to its Y sign exactly when the normal's Y and Z signs agree.
        const bool same = ((f >> 1) & 1) == (f & 1);
        EXPECT_NEAR(Spherical::GridPlaneTangents[f].Z, same ? -half : half, 1e-6f) << f;
        EXPECT_NEAR(Spherical::GridPlaneTangents[f].Y, half, 1e-6f) << f;
        // The operand order sets the handedness: normal cross tangent would flip every bitangent.
        const core::vector3d<float> b = Spherical::GridPlaneTangents[f].crossProduct(n);
        EXPECT_NEAR(Spherical::GridPlaneBitangents[f].getDistanceFrom(b), 0.f, 1e-6f) << f;
    }
    // A direction on face 6 maps to its plane coordinates and back.
    SceneDatabaseBuilder b;
    const Record description = writePlanarController(b, "sphere");
    // Turns the planar description into kind 2 by overwriting the kind field; the face mapping
    // checked below needs no spherical grid data.
    b.u32(description, 4, 2);
    const Bytes bytes = b.build();
    BytesReader reader(bytes);
    res::File file;
    ASSERT_EQ(file.load(reader, nullptr), 0);
    const boost::intrusive_ptr<Spherical> sphere(
        new Spherical(CColladaDatabase(static_cast<const char*>(nullptr)), file.getRoot().advance(description, 12),
                      nullptr));
    EXPECT_EQ(sphere->getKind(), 2u);
    const core::vector3d<float> onFace = sphere->fromControllerSpace(6, core::vector2d<float>(0.2f, -0.1f));
    // The direction is projected onto the face's plane along the ray from the origin, so scaling
    // it by 3 must not change the coordinates.
    const core::vector2d<float> uv = sphere->toControllerSpace(6, onFace * 3.f);
    EXPECT_NEAR(uv.X, 0.2f, 1e-5f);
    EXPECT_NEAR(uv.Y, -0.1f, 1e-5f);
    const core::vector3d<float> centre = sphere->fromControllerSpace(6, core::vector2d<float>(0, 0));
    EXPECT_NEAR(centre.getDistanceFrom(Spherical::GridPlaneNormals[6]), 0.f, 1e-6f);
    // A direction no face claims answers nothing.
    SClipWeight out[4];
    EXPECT_EQ(sphere->computeWeights(core::vector3d<float>(0, 0, 0), out, nullptr), 0u);
}

TEST(ParametricController, PlanarCoordinatesAreTheParameterAlongEachAxis)
{
    // Axes U = (0, 0, 2) and V = (1, 0, 0), written over the builder's (axes
    // record right after the 12-byte description and the 44-byte kind data).
    SPlanar planar(SGridOptions(), [](SceneDatabaseBuilder& b, Record d) {
        // Components 0 to 2 of the axes record are U and 3 to 5 are V, four bytes each. The ones
        // not written here keep the builder's values.
        b.f32(d + 56, 0, 0);
        b.f32(d + 56, 8, 2);
        b.f32(d + 56, 12, 1);
        b.f32(d + 56, 16, 0);
    });
    // u = 3 * 2 = 6 and v = 1 * 1 = 1; the Y part lies on neither axis and is lost. Going back
    // gives 6 * U + V = (1, 0, 12), which is not the original point, because the two mappings are
    // inverse only for perpendicular axes of unit length.
    const core::vector2d<float> uv = planar.controller->toControllerSpace(3, core::vector3d<float>(1, 2, 3));
    EXPECT_EQ(uv, core::vector2d<float>(6, 1));
    EXPECT_EQ(planar.controller->fromControllerSpace(0, uv), core::vector3d<float>(1, 0, 12));
}

namespace {

// A spherical controller together with the file it reads. loaded must stay declared before
// controller, whose initialiser takes the record from it. The dictionary is null, so clip numbers
// are not checked against one.
struct SSpherical
{
    explicit SSpherical(const SSphericalOptions& options = SSphericalOptions())
        : loaded([&](SceneDatabaseBuilder& b) { return writeSphericalController(b, "look", options); }),
          controller(new CSphericalParametricController2d(noDatabase(), loaded.record(), nullptr))
    {
    }
    // Copies just the pairs that were reported, so an empty result means that the direction found
    // no triangle or had no usable intersection.
    std::vector<std::pair<std::uint32_t, float>> weights(const core::vector3d<float>& direction) const
    {
        SClipWeight out[4];
        const std::uint32_t n = controller->computeWeights(direction, out, nullptr);
        std::vector<std::pair<std::uint32_t, float>> pairs;
        for (std::uint32_t i = 0; i < n; ++i)
            pairs.emplace_back(out[i].clip, out[i].weight);
        return pairs;
    }
    SLoadedDescription loaded;
    boost::intrusive_ptr<CSphericalParametricController2d> controller;
};

// Order counts as well as content. The size assertion returns from this helper before the loop
// could index past the shorter list; the calling test carries on.
void expectPairs(const std::vector<std::pair<std::uint32_t, float>>& actual,
                 const std::vector<std::pair<std::uint32_t, float>>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-5f) << i;
    }
}

} // namespace

TEST(ParametricController, SphericalSearchTriesOnlyTheFacesTheDirectionPointsInto)
{
    // One face at a time holds a triangle: a direction finds it only on the
    // faces whose normal it has a positive dot product with.
    const struct
    {
        core::vector3d<float> direction;
        // (1, 1, 1) has a positive dot product with every normal that has at least two positive
        // signs: 3, 5, 6 and 7. (1, 0, 0) needs a positive X, which is bit 2 of the face number,
        // so 4 to 7.
        std::uint32_t eligible; // bit f: face f
        std::uint32_t first;    // the face that wins when every face has a triangle
    } directions[] = {{{1, 1, 1}, (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7), 3}, {{1, 0, 0}, 0xF0u, 4}};
    for (const auto& d : directions) {
        for (std::uint32_t f = 0; f < 8; ++f) {
            SCOPED_TRACE(f);
            SSphericalOptions only;
            only.covered = 1u << f;
            const SSpherical sphere(only);
            ASSERT_TRUE(sphere.controller->isValid());
            const auto pairs = sphere.weights(d.direction);
            EXPECT_EQ(!pairs.empty(), (d.eligible & (1u << f)) != 0);
            if (!pairs.empty()) {
                // Face f carries clips 3 * f to 3 * f + 2, so the first clip tells which face
                // answered.
                EXPECT_EQ(pairs[0].first, 3 * f);
            }
        }
        // With every face covered, the faces are tried in ascending order and the first hit ends
        // the search: face 3 gives clip 9, face 4 gives clip 12.
        const auto pairs = SSpherical().weights(d.direction);
        ASSERT_FALSE(pairs.empty());
        EXPECT_EQ(pairs[0].first, 3 * d.first);
    }
}

TEST(ParametricController, SphericalWeightsComeFromThePlaneOfTheTriangleFound)
{
    using Pairs = std::vector<std::pair<std::uint32_t, float>>;
    // The lookup triangle gives (1, 0, 0) everywhere; the weights are the
    // barycentric coordinates where the ray meets the plane of the corners.
    SSphericalOptions only7;
    only7.covered = 1u << 7;
    // The ray along (2, 1, 1) meets the plane x + y + z = 1 at (0.5, 0.25, 0.25), which are also
    // its weights for corners on the unit axes. Doubling the direction reaches the same point.
    expectPairs(SSpherical(only7).weights({2, 1, 1}), Pairs{{21, 0.5f}, {22, 0.25f}, {23, 0.25f}});
    expectPairs(SSpherical(only7).weights({4, 2, 2}), Pairs{{21, 0.5f}, {22, 0.25f}, {23, 0.25f}});
    // (1, 1, 1) is found on face 3, whose corners (-1, 0, 0), (0, 1, 0), (0, 0, 1)
    // meet the ray at (1, 1, 1): outside the triangle, and answered as it is.
    expectPairs(SSpherical().weights({1, 1, 1}), Pairs{{9, -1.f}, {10, 1.f}, {11, 1.f}});

    // A direction along the triangle's plane, or a flat triangle: no pair, never
    // an infinite point or NaN weights.
    SSphericalOptions parallel = only7;
    // The plane contains the direction C - A, so the ray along (1, 1, 1) never crosses it and the
    // intersection would divide by zero.
    const float along[9] = {1, 0, 0, 0, 1, 0, 2, 1, 1}; // C - A = (1, 1, 1)
    std::copy(along, along + 9, parallel.corners[7]);
    EXPECT_TRUE(SSpherical(parallel).weights({1, 1, 1}).empty());
    SSphericalOptions flat = only7;
    // All three corners become the same point, so the triangle has no normal and defines no plane.
    std::fill(flat.corners[7], flat.corners[7] + 9, 0.5f);
    EXPECT_TRUE(SSpherical(flat).weights({1, 1, 1}).empty());

    // More grids than faces: one level-2 line, the ninth is never searched.
    RecordingLogger log;
    // An excess grid is tolerated, unlike the broken limits that refuse a planar controller: the
    // log line has level 2, the controller stays valid, and the query still gets its three pairs.
    SSphericalOptions nine;
    nine.gridCount = 9;
    const SSpherical sphere(nine);
    ASSERT_TRUE(sphere.controller->isValid());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].second, 2);
    EXPECT_EQ(sphere.weights({1, 1, 1}).size(), 3u);
}

/*
 * Checks the two level-of-detail selectors, one choosing by the screen area a box covers and the
 * other by the camera's distance to the box. In both, n thresholds give n + 1 levels, with 0 the
 * finest and n the coarsest. The helpers build cameras and boxes whose area or distance is known,
 * and the tests compare selectLevel and getProjectedArea with an independently computed hull or
 * with worked tables. The record tests write a selector into a memory file, compare the bytes, and
 * read them back into a fresh selector.
 */
#include "ImageTestFiles.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CProjectionBasedLODSelector.h"
#include "zanith/scene/CRangedBasedLODSelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace zanith;
using scene::CProjectionBasedLODSelector;
using scene::CRangedBasedLODSelector;
using scene::ILODSelector;

namespace {

using CameraPtr = boost::intrusive_ptr<scene::ICameraSceneNode>;

// A perspective camera at eye looking at target, its view and frustum current.
boost::intrusive_ptr<scene::CCameraSceneNode> lookingCamera(const core::vector3df& eye, const core::vector3df& target)
{
    boost::intrusive_ptr<scene::CCameraSceneNode> camera(new scene::CCameraSceneNode(-1, eye, target, false));
    // Set before the update below, which brings the view and frustum up to date.
    camera->setNearValue(0.1f);
    camera->updateViewAndFrustum();
    return camera;
}

// A camera at the origin whose view and projection are the identity, so that a
// box behind z = 0 lands in device coordinates as its own x and y: its
// silhouette area is exactly its width times its height.
CameraPtr flatCamera()
{
    boost::intrusive_ptr<scene::CCameraSceneNode> camera(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, -1), false));
    // An identity projection leaves w at 1, so dividing by w changes nothing and depth has no
    // effect on the area.
    camera->setProjectionMatrix(core::CMatrix4(), true);
    return camera;
}

// The origin lies beyond the box's maximum z but on its minimum x and y faces, which counts as
// within those slabs, so only the z face forms the silhouette. flatBox(0.52f, 1) therefore covers
// 0.52.
core::aabbox3df flatBox(float width, float height) { return core::aabbox3df(0, 0, -2, width, height, -1); }

// The reference: the area of the convex hull of all eight projected corners,
// in double precision, independent of the silhouette table.
double bruteForceArea(scene::ICameraSceneNode& camera, const core::aabbox3df& box)
{
    core::vector3df corners[8];
    box.getEdges(corners);
    const core::CMatrix4& view = camera.getViewMatrix();
    const core::CMatrix4& p = camera.getProjectionMatrix();
    std::vector<std::pair<double, double>> points;
    for (const core::vector3df& c : corners) {
        double v[4];
        // The matrices keep their translation in elements 12 to 14, so row r of the product takes
        // elements r, 4 + r, 8 + r and 12 + r; the corner's own w is 1.
        for (int r = 0; r < 4; ++r)
            v[r] = double(view[r]) * c.X + double(view[4 + r]) * c.Y + double(view[8 + r]) * c.Z + view[12 + r];
        double q[4];
        for (int r = 0; r < 4; ++r)
            q[r] = p[r] * v[0] + p[4 + r] * v[1] + p[8 + r] * v[2] + p[12 + r] * v[3];
        // A corner with w at or below 0 would be mirrored or undefined after the division, and the
        // hull would mean nothing.
        EXPECT_GT(q[3], 0.0) << "every corner must lie in front of the camera";
        points.emplace_back(q[0] / q[3], q[1] / q[3]);
    }
    // The hull walk below needs the points ordered by x and then y, which is how pairs compare.
    std::sort(points.begin(), points.end());
    // Positive when o, a, b turn counterclockwise: (0, 0), (1, 0), (0, 1) gives 1.
    auto cross = [](const auto& o, const auto& a, const auto& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<double, double>> hull;
    // The first pass builds the lower chain from left to right, the second the upper chain over
    // the reversed points.
    for (int pass = 0; pass < 2; ++pass) {
        // Keeps the second pass from popping points that belong to the finished lower chain.
        const std::size_t start = hull.size();
        for (const auto& pt : points) {
            // Using <= also drops points on a straight edge and repeated points, such as corners
            // that project onto each other.
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), pt) <= 0)
                hull.pop_back();
            hull.push_back(pt);
        }
        // The last point of each chain is the first of the other, so it is dropped here to appear
        // once.
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    // Shoelace sum over the closed outline. The hull runs counterclockwise, so the sum is
    // positive; a unit square gives 2 and thus an area of 1.
    double twice = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const auto& a = hull[i];
        const auto& b = hull[(i + 1) % hull.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return twice / 2;
}

} // namespace

// Every row of the silhouette table, checked from several places in its
// region around two boxes: the area it gives equals the hull of all eight
// projected corners, with a positive sign. Codes of the inside or of two
// opposite sides at once have no corners.
TEST(LODSelector, SilhouetteTableMatchesBruteForceHull)
{
    // The second box lies off the origin and measures 4 by 0.5 by 4, so the check does not rest on
    // a unit cube at the origin.
    const core::aabbox3df boxes[] = {core::aabbox3df(0, 0, 0, 1, 1, 1), core::aabbox3df(-3, 2, 5, 1, 2.5f, 9)};
    int checkedCodes = 0;
    for (std::uint32_t code = 0; code < 64; ++code) {
        const CProjectionBasedLODSelector::SSilhouette& row = CProjectionBasedLODSelector::SilhouetteTable[code];
        // Two bits per axis, x lowest: 0 is within the slab, 1 below its minimum, 2 above its
        // maximum, and 3 would be both at once. Code 9, binary 001001, is below in x, above in y
        // and within in z.
        const int sides[3] = {int(code & 3), int(code >> 2 & 3), int(code >> 4 & 3)};
        const bool valid = code != 0 && sides[0] != 3 && sides[1] != 3 && sides[2] != 3;
        if (!valid) {
            EXPECT_EQ(row.count, 0u) << "code " << code;
            for (std::uint8_t corner : row.corners)
                EXPECT_EQ(corner, 255u) << "code " << code;
            continue;
        }
        ++checkedCodes;
        // The outline of a box has 4 corners when one face is seen and 6 when two or three are;
        // slots past the count hold 255.
        for (int k = row.count; k < 6; ++k)
            EXPECT_EQ(row.corners[k], 255u) << "code " << code;
        for (const core::aabbox3df& box : boxes) {
            const float lo[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
            const float hi[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
            // The near eye gives strong perspective and the far one mild, while neither across
            // value puts the eye on the middle of a face.
            for (float away : {1.5f, 6.0f}) {
                for (float across : {0.2f, 0.65f}) {
                    float eye[3];
                    for (int a = 0; a < 3; ++a)
                        eye[a] = sides[a] == 1   ? lo[a] - away
                            : sides[a] == 2 ? hi[a] + away
                                            : lo[a] + across * (hi[a] - lo[a]);
                    boost::intrusive_ptr<scene::CCameraSceneNode> camera =
                        lookingCamera(core::vector3df(eye[0], eye[1], eye[2]), box.getCenter());
                    const double expected = bruteForceArea(*camera, box);
                    const float area = CProjectionBasedLODSelector::getProjectedArea(*camera, box);
                    EXPECT_GT(area, 0.0f) << "code " << code;
                    // The area is a float and the reference a double, so the tolerance is
                    // relative, with a small absolute floor for tiny areas.
                    EXPECT_NEAR(area, expected, 1e-4 * expected + 1e-6) << "code " << code << " away " << away;
                }
            }
        }
    }
    // Three states on each of three axes make 27 regions; without the inside, 26 remain.
    EXPECT_EQ(checkedCodes, 26);
}

TEST(LODSelector, ProjectedAreaInsideAndWithoutCamera)
{
    const core::aabbox3df box(0, 0, 0, 1, 1, 1);
    boost::intrusive_ptr<scene::CCameraSceneNode> inside =
        lookingCamera(core::vector3df(0.5f, 0.5f, 0.5f), core::vector3df(0.5f, 0.5f, 5));
    // From inside there is no silhouette, and -1 stands for that; a real area is positive.
    EXPECT_EQ(CProjectionBasedLODSelector::getProjectedArea(*inside, box), -1.0f);
    // On a face counts as inside that slab.
    boost::intrusive_ptr<scene::CCameraSceneNode> onFace =
        lookingCamera(core::vector3df(0.5f, 0.5f, 1), core::vector3df(0.5f, 0.5f, 5));
    // The eye is at z = 1, the box's maximum, and within the slabs of x and y, so all three axes
    // count as inside.
    EXPECT_EQ(CProjectionBasedLODSelector::getProjectedArea(*onFace, box), -1.0f);

    // Positive thresholds: both measures give the coarsest level.
    CProjectionBasedLODSelector projection({0.5f, 0.1f}, {0.05f, 0.02f});
    // The area of -1 is below both thresholds, so the choice falls through to the last level.
    EXPECT_EQ(projection.selectLevel(CameraPtr(inside), box, 0, -1), 2u);
    EXPECT_EQ(projection.selectLevel(nullptr, box, 0, -1), 2u);
    CRangedBasedLODSelector ranged({10, 50}, {0, 5});
    // Inside the box the distance is 0, below the first threshold of 10, so the ranged selector
    // picks the finest level even when the current one is 2.
    EXPECT_EQ(ranged.selectLevel(CameraPtr(inside), box, 2, -1), 0u);
    EXPECT_EQ(ranged.selectLevel(nullptr, box, 0, -1), 2u);
}

TEST(LODSelector, ConstructorsCheckTheirLists)
{
    // The largest float below 4294967296, which is 4294967040; the table uses both sides of that
    // boundary.
    const float big = std::nextafter(4294967296.0f, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::vector<float> thresholds;
        std::vector<float> offsets;
        bool projectionTakes;
        bool rangedTakes;
    };
    // The constructors check different things. The projection one refuses a threshold of
    // 4294967296 but takes negative values and a NaN offset. The ranged one takes that threshold
    // but refuses an offset that is negative, NaN or equal to its threshold: 10 with 10 fails, 10
    // with 9.5 passes. Both refuse a NaN threshold and lists of unequal length.
    const Case cases[] = {
        {{0.5f, 0.1f}, {0.05f, 0.02f}, true, true},
        {{0.5f, 0.1f}, {0.05f}, false, false},
        {{4294967296.0f}, {0}, false, true},
        {{big}, {0}, true, true},
        {{nan}, {0}, false, false},
        {{0}, {-1}, true, false},
        {{-2}, {-3}, true, false},
        {{10}, {10}, true, false},
        {{10}, {9.5f}, true, true},
        {{10, 50}, {nan, 5}, true, false},
    };
    for (const Case& c : cases) {
        CProjectionBasedLODSelector projection(c.thresholds, c.offsets);
        CRangedBasedLODSelector ranged(c.thresholds, c.offsets);
        // A refused pair of lists leaves the selector without thresholds, and so with a single
        // level.
        const std::uint32_t taken = std::uint32_t(c.thresholds.size()) + 1;
        EXPECT_EQ(projection.getLevelCount(), c.projectionTakes ? taken : 1u) << c.thresholds[0];
        EXPECT_EQ(projection.getThresholds().size(), projection.getOffsets().size());
        EXPECT_EQ(ranged.getLevelCount(), c.rangedTakes ? taken : 1u) << c.thresholds[0];
        EXPECT_EQ(ranged.getThresholds().size(), ranged.getOffsets().size());
    }

    // The array form copies without checks.
    const float thresholds[] = {-1, 0};
    const float offsets[] = {5, 7};
    // Offsets 5 and 7 lie above their thresholds -1 and 0, yet both pairs are kept.
    CRangedBasedLODSelector unchecked(thresholds, offsets, 2);
    EXPECT_EQ(unchecked.getLevelCount(), 3u);
    EXPECT_EQ(unchecked.getOffsets(), std::vector<float>({5, 7}));

    // Lowest byte first, these codes are the four bytes that open a record in
    // RecordAndDataLayouts: 0x6A6F7270 gives 70 72 6F 6A.
    EXPECT_EQ(CProjectionBasedLODSelector().getType(), 0x6A6F7270u);
    EXPECT_EQ(CRangedBasedLODSelector().getType(), 0x676E6172u);
    EXPECT_EQ(CProjectionBasedLODSelector().getLevelCount(), 1u);
    EXPECT_STREQ(CRangedBasedLODSelector().getName(), "");
}

TEST(LODSelector, SelectorWithoutThresholdsAlwaysSelectsLevelZero)
{
    const core::aabbox3df box(0, 0, 0, 1, 1, 1);
    CameraPtr camera = lookingCamera(core::vector3df(30, 0, 0), box.getCenter());
    CProjectionBasedLODSelector projection;
    CRangedBasedLODSelector ranged;
    // Level 3 does not exist in a one-level selector, and NoLevel stands for no earlier choice;
    // neither may change the answer.
    for (std::uint32_t current : {0u, 3u, ILODSelector::NoLevel}) {
        EXPECT_EQ(projection.selectLevel(camera, box, current, -1), 0u);
        EXPECT_EQ(projection.selectLevel(nullptr, box, current, -1), 0u);
        // The camera is 29 away, past the maximum of 1. That selects the coarsest level, which
        // here is level 0 as well.
        EXPECT_EQ(ranged.selectLevel(camera, box, current, 1), 0u);
        EXPECT_EQ(ranged.selectLevel(nullptr, box, current, -1), 0u);
    }
}

// Thresholds {0.5, 0.1}, offsets {0.05, 0.02}: a level only gets finer once the
// area passes its threshold by the offset; it gets coarser at once.
TEST(LODSelector, ProjectionSelectionDelaysFinerLevels)
{
    CProjectionBasedLODSelector selector({0.5f, 0.1f}, {0.05f, 0.02f});
    const CameraPtr camera = flatCamera();
    // The table below passes its areas as box widths, so it only holds if width times 1 really is
    // the projected area.
    ASSERT_NEAR(CProjectionBasedLODSelector::getProjectedArea(*camera, flatBox(0.52f, 1)), 0.52f, 1e-6f);
    struct Case
    {
        float area;
        std::uint32_t current;
        std::uint32_t expected;
    };
    // Coming from level 2, level 0 needs 0.5 + 0.05 = 0.55, so 0.52 gives level 1 and 0.56 gives
    // level 0. A camera already at level 0 stays there at 0.52, because only the plain 0.5
    // applies. Likewise 0.11 from level 2 misses 0.1 + 0.02 = 0.12, while 0.13 reaches level 1.
    const Case cases[] = {
        {0.52f, 2, 1}, {0.56f, 2, 0}, {0.52f, 0, 0}, {0.52f, 1, 1}, {0.56f, 1, 0},
        {0.11f, 2, 2}, {0.13f, 2, 1}, {0.2f, 0, 1}, {0.05f, 0, 2}, {0.9f, ILODSelector::NoLevel, 0},
        {0.3f, ILODSelector::NoLevel, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selector.selectLevel(camera, flatBox(c.area, 1), c.current, 7), c.expected)
            << "area " << c.area << " current " << c.current;
}

// Thresholds {10, 50}, offsets {0, 5}: a coarser level than the current one is
// only taken once the distance passes its threshold by the offset.
TEST(LODSelector, RangedSelectionDelaysCoarserLevels)
{
    CRangedBasedLODSelector selector({10, 50}, {0, 5});
    const core::aabbox3df box(0, 0, 0, 1, 1, 1);
    struct Case
    {
        float distance;
        std::uint32_t current;
        float maxDistance;
        std::uint32_t expected;
    };
    // From level 0 the limit before level 2 is 50 - 5 = 45, so 47 gives level 2 and 44 gives level
    // 1; from level 1 or NoLevel the plain 50 applies and 47 gives level 1. A distance equal to a
    // threshold is already past it: 10 gives level 1. A negative maximum means none; reaching the
    // maximum gives the coarsest level, and 0 is a real maximum.
    const Case cases[] = {
        {47, 0, -1, 2}, {47, 1, -1, 1}, {44, 0, -1, 1}, {5, 2, -1, 0}, {10, 0, -1, 1},
        {47, ILODSelector::NoLevel, -1, 1}, {60, 1, -1, 2},
        {47, 1, 40, 2}, {47, 1, 47, 2}, {47, 1, 100, 1}, {3, 0, 0, 2},
    };
    for (const Case& c : cases) {
        // The box ends at x = 1 and the eye is within it in y and z, so the distance runs along x
        // alone.
        const CameraPtr camera(new scene::CCameraSceneNode(-1, core::vector3df(1 + c.distance, 0.5f, 0.5f),
                                                           core::vector3df(0, 0, 0), false));
        EXPECT_EQ(selector.selectLevel(camera, box, c.current, c.maxDistance), c.expected)
            << "distance " << c.distance << " current " << c.current << " max " << c.maxDistance;
    }
    // The distance is to the nearest point of the box, on every axis.
    const CameraPtr corner(new scene::CCameraSceneNode(-1, core::vector3df(-6, -7, 13), core::vector3df(0, 0, 0), false));
    // From (-6, -7, 13) the nearest point is (0, 0, 1), sqrt(36 + 49 + 144) = 15.13 away.
    EXPECT_EQ(selector.selectLevel(corner, box, 0, 15.2f), 1u);
    // 15.13 lies between the two maxima, so each axis has to count: without x the distance would
    // be sqrt(193) = 13.9, and this call would give level 1.
    EXPECT_EQ(selector.selectLevel(corner, box, 0, 15.1f), 2u);
}

namespace {

// Gives the bytes in the machine's own order, whereas the integers in the expected layouts are
// spelled out lowest byte first.
std::vector<std::uint8_t> floatBytes(float v)
{
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    return std::vector<std::uint8_t>(b, b + 4);
}

std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each caller reads the file within the expression that creates it, so both the bytes, even of a
// temporary vector, and the returned pointer last until the read is over.
boost::intrusive_ptr<io::CMemoryReadFile> readFile(const std::vector<std::uint8_t>& bytes)
{
    return new io::CMemoryReadFile(bytes.data(), std::int32_t(bytes.size()), "lod.rec", false);
}

} // namespace

TEST(LODSelector, RecordAndDataLayouts)
{
    CProjectionBasedLODSelector selector({0.5f, 0.25f}, {0.125f, 2});
    selector.setName("ab");
    EXPECT_STREQ(selector.getName(), "ab");

    boost::intrusive_ptr<imagetest::VectorWriteFile> record(new imagetest::VectorWriteFile("lod.rec"));
    ASSERT_TRUE(selector.writeRecord(record.get()));
    // Four type bytes, a two-byte name length, the name without a terminator, then each list
    // behind its own one-byte count.
    EXPECT_EQ(record->bytes, concat({{0x70, 0x72, 0x6F, 0x6A, 2, 0, 'a', 'b', 2}, floatBytes(0.5f), floatBytes(0.25f),
                                     {2}, floatBytes(0.125f), floatBytes(2)}));

    boost::intrusive_ptr<imagetest::VectorWriteFile> data(new imagetest::VectorWriteFile("lod.dat"));
    ASSERT_TRUE(selector.writeData(data.get()));
    // The data block has no type and no counts: thresholds, offsets, then a four-byte name length
    // that includes the terminating zero, hence 3 for "ab".
    EXPECT_EQ(data->bytes, concat({floatBytes(0.5f), floatBytes(0.25f), floatBytes(0.125f), floatBytes(2),
                                   {3, 0, 0, 0, 'a', 'b', 0}}));

    // The stored type is not checked: a ranged selector reads the same record.
    CRangedBasedLODSelector copy;
    // The offset 2 is above its threshold 0.25, so reading takes the lists without the comparison
    // the ranged constructor makes.
    ASSERT_TRUE(copy.readRecord(readFile(record->bytes).get()));
    EXPECT_STREQ(copy.getName(), "ab");
    EXPECT_EQ(copy.getThresholds(), std::vector<float>({0.5f, 0.25f}));
    EXPECT_EQ(copy.getOffsets(), std::vector<float>({0.125f, 2}));

    // An empty selector writes counts of 0 and a data block of the name alone.
    boost::intrusive_ptr<imagetest::VectorWriteFile> empty(new imagetest::VectorWriteFile);
    ASSERT_TRUE(CRangedBasedLODSelector().writeRecord(empty.get()));
    EXPECT_EQ(empty->bytes, std::vector<std::uint8_t>({0x72, 0x61, 0x6E, 0x67, 0, 0, 0, 0}));
    boost::intrusive_ptr<imagetest::VectorWriteFile> emptyData(new imagetest::VectorWriteFile);
    ASSERT_TRUE(CRangedBasedLODSelector().writeData(emptyData.get()));
    EXPECT_EQ(emptyData->bytes, std::vector<std::uint8_t>({1, 0, 0, 0, 0}));
}

// The largest lists and name the fields can hold round-trip; one more is
// refused whole instead of being stored cut short.
TEST(LODSelector, RecordsThatDoNotFitAreRefused)
{
    // The record stores each count in one byte, so 255 entries are the most it can hold.
    std::vector<float> thresholds(255);
    std::vector<float> offsets(255);
    for (int i = 0; i < 255; ++i) {
        // The thresholds fall from 255 to 1, all above the offset 0.5, so the ranged constructor
        // takes them; the level count of 256 below confirms it.
        thresholds[i] = float(255 - i);
        offsets[i] = 0.5f;
    }
    CRangedBasedLODSelector largest(thresholds, offsets);
    ASSERT_EQ(largest.getLevelCount(), 256u);
    // 65535 is the largest length that the two-byte field can hold.
    largest.setName(std::string(65535, 'n').c_str());
    boost::intrusive_ptr<imagetest::VectorWriteFile> out(new imagetest::VectorWriteFile);
    ASSERT_TRUE(largest.writeRecord(out.get()));
    CRangedBasedLODSelector back;
    ASSERT_TRUE(back.readRecord(readFile(out->bytes).get()));
    EXPECT_EQ(back.getThresholds(), thresholds);
    EXPECT_EQ(back.getOffsets(), offsets);
    EXPECT_EQ(std::strlen(back.getName()), 65535u);

    // The pair 0.25 and 0.125 passes the constructor too, so it is writeRecord that has to refuse.
    // A count of 256 would wrap to 0 in one byte.
    thresholds.push_back(0.25f);
    offsets.push_back(0.125f);
    CRangedBasedLODSelector tooManyLevels(thresholds, offsets);
    ASSERT_EQ(tooManyLevels.getLevelCount(), 257u);
    CProjectionBasedLODSelector tooLongName;
    tooLongName.setName(std::string(65536, 'n').c_str());
    for (const ILODSelector* selector : {static_cast<const ILODSelector*>(&tooManyLevels),
                                         static_cast<const ILODSelector*>(&tooLongName)}) {
        boost::intrusive_ptr<imagetest::VectorWriteFile> refused(new imagetest::VectorWriteFile);
        EXPECT_FALSE(selector->writeRecord(refused.get()));
        // The refusal has to come before the first byte is written, so that no partial record is
        // left in the file.
        EXPECT_TRUE(refused->bytes.empty());
    }

    // A full disk is a failure too.
    boost::intrusive_ptr<imagetest::VectorWriteFile> full(new imagetest::VectorWriteFile);
    // The record needs 67583 bytes, so a capacity of 10 makes writing fail partway.
    full->capacity = 10;
    EXPECT_FALSE(largest.writeRecord(full.get()));
    EXPECT_FALSE(largest.writeRecord(nullptr));
}

// A record cut short anywhere fails and leaves the selector as it was.
TEST(LODSelector, TruncatedRecordLeavesSelectorUnchanged)
{
    CRangedBasedLODSelector source({10, 50}, {0, 5});
    source.setName("far");
    boost::intrusive_ptr<imagetest::VectorWriteFile> out(new imagetest::VectorWriteFile);
    ASSERT_TRUE(source.writeRecord(out.get()));

    // The record is 27 bytes long and the lengths run from 0 to 26, so the cut falls inside every
    // field and between fields, but the complete record is never tried.
    for (std::size_t length = 0; length < out->bytes.size(); ++length) {
        // A new selector for each length, with values unlike those of the record, so that a field
        // stored before the failure shows up. The differing kind does not matter, as the type is
        // not checked.
        CProjectionBasedLODSelector selector({0.5f}, {0.1f});
        selector.setName("near");
        const std::vector<std::uint8_t> cut(out->bytes.begin(), out->bytes.begin() + length);
        EXPECT_FALSE(selector.readRecord(readFile(cut).get())) << length;
        EXPECT_STREQ(selector.getName(), "near");
        EXPECT_EQ(selector.getThresholds(), std::vector<float>({0.5f}));
        EXPECT_EQ(selector.getOffsets(), std::vector<float>({0.1f}));
    }
    CProjectionBasedLODSelector selector;
    EXPECT_FALSE(selector.readRecord(nullptr));
}

// A record may carry fewer offsets than thresholds: the missing ones count as 0.
TEST(LODSelector, RecordWithFewerOffsetsThanThresholds)
{
    // Zero type bytes, an empty name, two thresholds and a single offset.
    const std::vector<std::uint8_t> bytes =
        concat({{0, 0, 0, 0, 0, 0, 2}, floatBytes(10), floatBytes(50), {1}, floatBytes(0)});
    CRangedBasedLODSelector ranged;
    ASSERT_TRUE(ranged.readRecord(readFile(bytes).get()));
    ASSERT_EQ(ranged.getLevelCount(), 3u);
    const CameraPtr camera(new scene::CCameraSceneNode(-1, core::vector3df(48, 0.5f, 0.5f), core::vector3df(0, 0, 0), false));
    // The distance is 48 - 1 = 47. With the second offset taken as 0 the limit stays at 50 and
    // level 1 is chosen; an offset of 5 would have given level 2 from level 0.
    EXPECT_EQ(ranged.selectLevel(camera, core::aabbox3df(0, 0, 0, 1, 1, 1), 0, -1), 1u);

    CProjectionBasedLODSelector projection;
    ASSERT_TRUE(projection.readRecord(readFile(concat({{0, 0, 0, 0, 0, 0, 2}, floatBytes(0.5f), floatBytes(0.1f), {0}})).get()));
    // Without offsets 0.52 passes the plain 0.5 and gives level 0 even from level 2, where the
    // offset 0.05 would have held it at level 1.
    EXPECT_EQ(projection.selectLevel(flatCamera(), flatBox(0.52f, 1), 2, -1), 0u);
}

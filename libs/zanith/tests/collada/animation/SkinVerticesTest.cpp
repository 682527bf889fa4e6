// The skinning arithmetic: joint matrices and the blend of positions,
// normals, tangents and binormals over per-joint influence lists.

#include "zanith/collada/animation/SkinVertices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::collada::detail;
using core::CMatrix4;
using core::vector3df;

namespace {

CMatrix4 affine(const vector3df& degrees, const vector3df& translation, float scale = 1.f)
{
    CMatrix4 m;
    m.setRotationDegrees(degrees);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[4 * c + r] *= scale;
    m.setTranslation(translation);
    return m;
}

// Influences in the skin's byte layout.
std::vector<std::uint8_t> influences(std::initializer_list<std::pair<float, std::uint16_t>> list)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& [w, v] : list) {
        std::uint8_t record[SkinInfluenceSize] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        std::memcpy(record, &w, 4);
        std::memcpy(record + 4, &v, 2);
        bytes.insert(bytes.end(), record, record + SkinInfluenceSize);
    }
    return bytes;
}

vector3df at(const std::vector<float>& data, std::uint32_t strideFloats, std::uint32_t offsetFloats, std::uint32_t i)
{
    const float* p = &data[i * strideFloats + offsetFloats];
    return vector3df(p[0], p[1], p[2]);
}

} // namespace

TEST(SkinningMatrix, IsTheAffineProductWithAFixedLastRow)
{
    const CMatrix4 joint = affine({10.f, 75.f, -30.f}, {1.5f, -2.f, 0.25f}, 1.25f);
    const CMatrix4 bind = affine({-45.f, 5.f, 120.f}, {-0.5f, 3.f, 7.f});
    CMatrix4 out;
    computeSkinningMatrix(&joint, bind, out);
    // For affine inputs it is the full product, to the bit.
    EXPECT_EQ(out, joint * bind);

    // Whatever the inputs' last rows hold, the result's is (0, 0, 0, 1).
    CMatrix4 odd = joint;
    odd[3] = 0.5f;
    odd[7] = -1.f;
    odd[15] = 3.f;
    computeSkinningMatrix(&odd, bind, out);
    EXPECT_EQ(out, joint * bind);

    // A joint that was not found counts as the identity.
    CMatrix4 projective = bind;
    projective[11] = 2.f;
    computeSkinningMatrix(nullptr, projective, out);
    EXPECT_EQ(out, bind);

    const CMatrix4* joints[2] = {&joint, nullptr};
    const CMatrix4 binds[2] = {bind, bind};
    CMatrix4 palette[2];
    computeSkinningMatrices(joints, binds, 2, palette);
    EXPECT_EQ(palette[0], joint * bind);
    EXPECT_EQ(palette[1], bind);
}

namespace {

// Six vertices: sources of the four attributes in separate arrays of their own
// strides, destinations interleaved as dedicated storage lays them out.
class SkinVertices : public ::testing::Test
{
protected:
    static constexpr std::uint32_t VertexCount = 6;
    static constexpr std::uint32_t SrcStride = 4;  // floats; the fourth is padding
    static constexpr std::uint32_t DstStride = 12; // P, N, T, B
    static constexpr float Sentinel = 99.f;

    void SetUp() override
    {
        for (std::uint32_t a = 0; a < 4; ++a) {
            source[a].assign(VertexCount * SrcStride, 0.f);
            for (std::uint32_t i = 0; i < VertexCount; ++i)
                for (std::uint32_t c = 0; c < 3; ++c)
                    source[a][i * SrcStride + c] = float(a + 1) * 0.5f + float(i) - float(c) * 0.75f;
        }
        destination.assign(VertexCount * DstStride, Sentinel);
        palette[0] = affine({0.f, 0.f, 90.f}, {1.f, 2.f, 3.f});
        palette[1] = affine({30.f, -20.f, 10.f}, {-4.f, 0.5f, 0.f}, 0.5f);
        palette[2] = affine({0.f, 45.f, 0.f}, {0.f, 0.f, -1.f});
        lists[0] = influences({{0.5f, 0}, {1.f, 1}, {0.25f, 3}});
        lists[1] = influences({{0.5f, 0}, {0.75f, 3}, {2.f, 2}});
        lists[2] = influences({{1.f, 2}, {0.5f, 7}}); // vertex 7 lies outside every range
    }

    SSkinStreams sourceStreams(std::uint32_t attributes)
    {
        SSkinStreams s;
        SSkinStream* targets[4] = {&s.Position, &s.Normal, &s.Tangent, &s.Binormal};
        for (std::uint32_t a = 0; a < 4; ++a)
            if (attributes & (1u << a))
                *targets[a] = {reinterpret_cast<std::uint8_t*>(source[a].data()), SrcStride * 4};
        return s;
    }
    SSkinStreams destinationStreams(std::uint32_t attributes)
    {
        SSkinStreams s;
        SSkinStream* targets[4] = {&s.Position, &s.Normal, &s.Tangent, &s.Binormal};
        for (std::uint32_t a = 0; a < 4; ++a)
            if (attributes & (1u << a))
                *targets[a] = {reinterpret_cast<std::uint8_t*>(destination.data()) + a * 12, DstStride * 4};
        return s;
    }
    std::uint32_t run(E_SKIN_VARIANT variant, std::uint32_t sourceAttributes, std::uint32_t destinationAttributes,
                      std::uint32_t first, std::uint32_t end, std::uint32_t paletteCount = 3)
    {
        SSkinJointList joint[3];
        for (std::uint32_t k = 0; k < 3; ++k)
            joint[k] = {lists[k].data(), static_cast<std::uint32_t>(lists[k].size() / SkinInfluenceSize)};
        return skinVertices(variant, sourceStreams(sourceAttributes), destinationStreams(destinationAttributes),
                            first, end, palette, paletteCount, joint, 3);
    }

    // Vertex-wise reference: the weighted sum over the joints that reach the
    // vertex, in joint order.
    vector3df reference(std::uint32_t attribute, std::uint32_t vertex, std::uint32_t first,
                        std::uint32_t jointCount = 3)
    {
        vector3df sum(0.f, 0.f, 0.f);
        for (std::uint32_t k = 0; k < jointCount; ++k)
            for (std::size_t n = 0; n < lists[k].size(); n += SkinInfluenceSize) {
                float w;
                std::uint16_t v;
                std::memcpy(&w, &lists[k][n], 4);
                std::memcpy(&v, &lists[k][n + 4], 2);
                if (first + v != vertex)
                    continue;
                const vector3df x = at(source[attribute], SrcStride, 0, vertex);
                const vector3df moved = attribute == 0 ? palette[k].transformVect(x) : palette[k].rotateVect(x);
                sum = sum + moved * w;
            }
        return sum;
    }

    std::vector<float> source[4];
    std::vector<float> destination;
    CMatrix4 palette[3];
    std::vector<std::uint8_t> lists[3];
};

} // namespace

TEST_F(SkinVertices, EachVariantBlendsItsAttributesAndLeavesTheOthers)
{
    const struct
    {
        E_SKIN_VARIANT variant;
        std::uint32_t sourceAttributes, destinationAttributes;
        std::uint32_t blended; // attributes written
    } cases[] = {
        {ESV_FULL, 0xF, 0xF, 0xF},
        {ESV_POSITIONS_NORMALS, 0x3, 0x3, 0x3},
        {ESV_POSITIONS, 0x1, 0x1, 0x1},
        // Tangent without binormal on one side: positions and normals only.
        {ESV_FULL, 0xF, 0x7, 0x3},
        {ESV_FULL, 0x7, 0xF, 0x3},
        // No destination normal: positions only.
        {ESV_POSITIONS_NORMALS, 0x3, 0x1, 0x1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " source " << c.sourceAttributes
                                        << " destination " << c.destinationAttributes);
        SetUp();
        EXPECT_EQ(run(c.variant, c.sourceAttributes, c.destinationAttributes, 0, 5), 1u); // vertex 7
        for (std::uint32_t i = 0; i < VertexCount; ++i)
            for (std::uint32_t a = 0; a < 4; ++a) {
                const vector3df got = at(destination, DstStride, a * 3, i);
                if (!(c.blended & (1u << a)) || i == 5)
                    EXPECT_EQ(got, vector3df(Sentinel, Sentinel, Sentinel)) << "vertex " << i << " attribute " << a;
                else
                    EXPECT_EQ(got, reference(a, i, 0)) << "vertex " << i << " attribute " << a;
            }
        // Vertex 4 is in no list and ends at the origin; vertex 2's weights
        // sum to 3 and are not normalised.
        if (c.blended & 1) {
            EXPECT_EQ(at(destination, DstStride, 0, 4), vector3df(0.f, 0.f, 0.f));
        }
    }
}

TEST_F(SkinVertices, InfluencesAreRelativeToTheFirstVertexAndStayInsideTheRange)
{
    // Range [2, 5): influence vertices 0..2 are vertices 2..4; 3 and 7 lie past the end.
    EXPECT_EQ(run(ESV_POSITIONS, 0x1, 0x1, 2, 5), 3u);
    for (std::uint32_t i : {0u, 1u, 5u})
        EXPECT_EQ(at(destination, DstStride, 0, i), vector3df(Sentinel, Sentinel, Sentinel)) << i;
    for (std::uint32_t i : {2u, 3u, 4u})
        EXPECT_EQ(at(destination, DstStride, 0, i), reference(0, i, 2)) << i;

    // A buffer with more lists than the skin has joints: the extra lists are
    // not read. An empty range writes nothing.
    SetUp();
    EXPECT_EQ(run(ESV_POSITIONS, 0x1, 0x1, 0, 6, 2), 0u);
    EXPECT_EQ(at(destination, DstStride, 0, 2), reference(0, 2, 0, 2));
    SetUp();
    EXPECT_EQ(run(ESV_POSITIONS, 0x1, 0x1, 3, 3), 0u);
    EXPECT_EQ(at(destination, DstStride, 0, 3), vector3df(Sentinel, Sentinel, Sentinel));
}

// CPU skinning of 100,000 vertices with four influences each (two buffers of
// 50,000, as vertex indices are 16-bit) in the three variants, beside a plain
// per-vertex loop doing the same matrix-weighted sums; and the joint-matrix
// update of 64 joints beside a plain loop of the same products.

#include "zanith/collada/animation/SkinVertices.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::collada::detail;
using core::CMatrix4;

namespace {

// Times two ways of doing the same skinning over one shared scene that is built once. The scene
// stores each influence twice: as packed records grouped by joint, which skinVertices walks, and
// as flat arrays grouped by vertex, which skinPlain walks. Both paths read the same source arrays
// and palette and overwrite the same output array, so no case may rely on what an earlier one left
// there. The joint-matrix pair reads joints and inverseBinds instead and writes to a local array,
// which leaves the palette unchanged for the skinning cases.
constexpr std::uint32_t Vertices = 100000;
// Must stay half of Vertices: the list arrays and their loops are fixed at two buffers, and i /
// BufferVertices indexes them, so a smaller value would run past the second.
constexpr std::uint32_t BufferVertices = 50000;
constexpr std::uint32_t Joints = 64;
constexpr std::uint32_t Influences = 4;

// Gives each k its own rotation and offset: k = 2 turns by 6, 10 and 14 degrees and moves by (2,
// -1, 2).
CMatrix4 jointMatrix(std::uint32_t k)
{
    CMatrix4 m;
    m.setRotationDegrees(core::vector3df(float(k) * 3.f, float(k) * 5.f, float(k) * 7.f));
    m.setTranslation(core::vector3df(float(k), -float(k) * 0.5f, 2.f));
    return m;
}

struct SScene
{
    SScene()
    {
        for (std::uint32_t a = 0; a < 4; ++a) {
            source[a].resize(Vertices * 3);
            for (std::uint32_t i = 0; i < Vertices * 3; ++i)
                source[a][i] = float((i * 7 + a) % 101) * 0.01f;
        }
        // Twelve floats a vertex hold four attributes of three floats, enough for the widest
        // variant; the narrower ones leave the rest of each vertex untouched.
        output.resize(Vertices * 12);
        for (std::uint32_t k = 0; k < Joints; ++k) {
            palette[k] = jointMatrix(k);
            joints[k] = jointMatrix(k + 1);
            // Points into this same object, as jointLists does into lists, so a copied scene would
            // still refer to the original.
            jointPointers[k] = &joints[k];
            inverseBinds[k] = jointMatrix(k + 2);
        }
        // Vertex i is reached by joints (i + n · 17) mod 64 with weights 0.4, 0.3, 0.2, 0.1.
        const float weights[Influences] = {0.4f, 0.3f, 0.2f, 0.1f};
        plainJoint.resize(Vertices * Influences);
        plainWeight.resize(Vertices * Influences);
        for (std::uint32_t b = 0; b < 2; ++b)
            lists[b].resize(Joints);
        for (std::uint32_t i = 0; i < Vertices; ++i)
            for (std::uint32_t n = 0; n < Influences; ++n) {
                // Vertex 50 gets joints 50, 3, 20 and 37. The steps 17, 34 and 51 are never
                // multiples of 64, so a vertex's four joints always differ.
                const std::uint32_t k = (i + n * 17) % Joints;
                plainJoint[i * Influences + n] = k;
                plainWeight[i * Influences + n] = weights[n];
                std::uint8_t record[SkinInfluenceSize] = {};
                // Indices restart in each buffer: vertex 70000 becomes index 20000 in the second,
                // which fits 16 bits.
                const std::uint16_t v = static_cast<std::uint16_t>(i % BufferVertices);
                // The weight takes bytes 0 to 3 and the index bytes 4 and 5; whatever remains of
                // the record stays zero.
                std::memcpy(record, &weights[n], 4);
                std::memcpy(record + 4, &v, 2);
                auto& list = lists[i / BufferVertices][k];
                list.insert(list.end(), record, record + SkinInfluenceSize);
            }
        // The data pointers are taken only after the last insert, since a growing vector may move
        // its storage.
        for (std::uint32_t b = 0; b < 2; ++b)
            for (std::uint32_t k = 0; k < Joints; ++k)
                jointLists[b][k] = {lists[b][k].data(),
                                    static_cast<std::uint32_t>(lists[b][k].size() / SkinInfluenceSize)};
    }

    std::vector<float> source[4];
    std::vector<float> output;
    CMatrix4 palette[Joints];
    CMatrix4 joints[Joints];
    const CMatrix4* jointPointers[Joints];
    CMatrix4 inverseBinds[Joints];
    std::vector<std::vector<std::uint8_t>> lists[2];
    SSkinJointList jointLists[2][Joints];
    std::vector<std::uint32_t> plainJoint;
    std::vector<float> plainWeight;
};

SScene& scene()
{
    static SScene instance;
    return instance;
}

// The attribute count must suit the variant, because only that many streams are filled in; the
// others keep their default state. Sources are separate tight arrays, while the destinations
// interleave in a 48-byte vertex, with normals at byte 12 and tangents at byte 24.
void skinWithLists(benchmark::State& state, E_SKIN_VARIANT variant, std::uint32_t attributes)
{
    SScene& s = scene();
    SSkinStreams source, destination;
    SSkinStream* src[4] = {&source.Position, &source.Normal, &source.Tangent, &source.Binormal};
    SSkinStream* dst[4] = {&destination.Position, &destination.Normal, &destination.Tangent, &destination.Binormal};
    for (std::uint32_t a = 0; a < attributes; ++a) {
        *src[a] = {reinterpret_cast<std::uint8_t*>(s.source[a].data()), 12};
        *dst[a] = {reinterpret_cast<std::uint8_t*>(s.output.data()) + a * 12, 48};
    }
    for (auto _ : state) {
        // The second pass hands over the range 50000 to 100000 together with the second set of
        // lists, whose indices start again at 0.
        for (std::uint32_t b = 0; b < 2; ++b)
            skinVertices(variant, source, destination, b * BufferVertices, (b + 1) * BufferVertices, s.palette,
                         Joints, s.jointLists[b], Joints);
        benchmark::DoNotOptimize(s.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Vertices);
}

// The same sums vertex by vertex from plain arrays of joint indices and weights.
void skinPlain(benchmark::State& state, std::uint32_t attributes)
{
    SScene& s = scene();
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < Vertices; ++i) {
            float* out = &s.output[i * 12];
            for (std::uint32_t a = 0; a < attributes; ++a) {
                const float* x = &s.source[a][i * 3];
                float sum[3] = {0.f, 0.f, 0.f};
                for (std::uint32_t n = 0; n < Influences; ++n) {
                    // The matrix is read by columns: elements 0 to 2, 4 to 6 and 8 to 10 scale x,
                    // y and z, and 12 to 14 hold the translation.
                    const float* m = s.palette[s.plainJoint[i * Influences + n]].M;
                    const float w = s.plainWeight[i * Influences + n];
                    for (std::uint32_t r = 0; r < 3; ++r) {
                        float v = m[r] * x[0] + m[4 + r] * x[1] + m[8 + r] * x[2];
                        // Only positions take the translation; normals, tangents and binormals are
                        // directions and just rotate.
                        if (a == 0)
                            v = v + m[12 + r];
                        sum[r] = sum[r] + v * w;
                    }
                }
                std::memcpy(out + a * 3, sum, sizeof sum);
            }
        }
        benchmark::DoNotOptimize(s.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Vertices);
}

void BM_SkinVariantA(benchmark::State& state)
{
    skinWithLists(state, ESV_FULL, 4);
    state.SetLabel("peer=BM_PlainSkinPositionsNormalsTangents");
}
void BM_SkinVariantB(benchmark::State& state)
{
    skinWithLists(state, ESV_POSITIONS_NORMALS, 2);
    state.SetLabel("peer=BM_PlainSkinPositionsNormals");
}
void BM_SkinVariantC(benchmark::State& state)
{
    skinWithLists(state, ESV_POSITIONS, 1);
    state.SetLabel("peer=BM_PlainSkinPositions");
}
// The counts match those of the variant cases, so 4 here includes the binormals too.
void BM_PlainSkinPositionsNormalsTangents(benchmark::State& state) { skinPlain(state, 4); }
void BM_PlainSkinPositionsNormals(benchmark::State& state) { skinPlain(state, 2); }
void BM_PlainSkinPositions(benchmark::State& state) { skinPlain(state, 1); }

void BM_JointMatrices64(benchmark::State& state)
{
    SScene& s = scene();
    CMatrix4 out[Joints];
    for (auto _ : state) {
        computeSkinningMatrices(s.jointPointers, s.inverseBinds, Joints, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetLabel("peer=BM_PlainJointProducts64");
}

void BM_PlainJointProducts64(benchmark::State& state)
{
    SScene& s = scene();
    CMatrix4 out[Joints];
    for (auto _ : state) {
        for (std::uint32_t u = 0; u < Joints; ++u) {
            const float* j = s.joints[u].M;
            const float* b = s.inverseBinds[u].M;
            float* p = out[u].M;
            // Multiplies as affine matrices, taking the bottom row of both inputs as 0, 0, 0, 1.
            // So only the last column adds the joint's translation: p[12] = j[0] * b[12] + j[4] *
            // b[13] + j[8] * b[14] + j[12].
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 3; ++r)
                    p[4 * c + r] = j[r] * b[4 * c] + j[4 + r] * b[4 * c + 1] + j[8 + r] * b[4 * c + 2] +
                                   (c == 3 ? j[12 + r] : 0.f);
            // The loops above skip the bottom row, and out is reused by each iteration, so the
            // constant row is written here.
            p[3] = p[7] = p[11] = 0.f;
            p[15] = 1.f;
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_SkinVariantA);
BENCHMARK(BM_PlainSkinPositionsNormalsTangents);
BENCHMARK(BM_SkinVariantB);
BENCHMARK(BM_PlainSkinPositionsNormals);
BENCHMARK(BM_SkinVariantC);
BENCHMARK(BM_PlainSkinPositions);
BENCHMARK(BM_JointMatrices64);
BENCHMARK(BM_PlainJointProducts64);

} // namespace

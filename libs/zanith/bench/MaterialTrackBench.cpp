// One frame of 1,000 materials, each driven by a float[4] track and a colour
// track through the shared material appliers, beside calling the material's
// converting setter directly with precomputed values, which evaluates no track
// (a self-check: both times, no ratio).

#include "AnimationTrackBuilders.h"
#include "MaterialBuilders.h"
#include "zanith/collada/animation/IAnimationTrackEx.h"
#include "zanith/collada/animation/CMaterialApplicatorInfo.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/core/vector4d.h"
#include "zanith/res/File.h"
#include "zanith/video/material/CMaterial.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace zanith;
using namespace zanith::test;

namespace {

// Measures what track evaluation adds to setting two parameters on many materials. SMaterials
// builds a database with one track of each type, loads it, makes the materials from one renderer
// and evaluates the tracks once for each material's time. The track case then evaluates and
// applies in its loop, while the setter case writes the stored results. Both use the one instance
// behind materials(), so they work on the same materials with the same values.
constexpr int Materials = 1000;
constexpr int Keys = 32;
// These two indices follow the order of the parameter list given to buildRenderer, tint first and
// colour second. Changing that list means changing them as well.
constexpr std::uint16_t Float4Parameter = 0;
constexpr std::uint16_t ColorParameter = 1;

// Needs a loaded file, because it starts from the root. The records point into that file, so it
// must stay alive as long as the accessor is used.
collada::SAnimationAccessor accessorOf(const res::File& file, const STrackRecords& records)
{
    collada::SAnimationAccessor accessor;
    accessor.animation = file.getRoot().advance(records.animation, 32);
    accessor.keyData = file.getRoot().advance(records.keyData, 8);
    return accessor;
}

// Spreads the materials over the track. Keys lie at whole hundreds from 0 to 3100 and the half
// keeps each time off them: material 500 gets 500.5, between the keys at 500 and 600.
float timeOf(int material) { return static_cast<float>((material * 7) % 3000) + 0.5f; }

struct SMaterials
{
    SMaterials()
    {
        core::SSharedString::poolHook(true);
        SceneDatabaseBuilder b;
        STrackSpec vector;
        vector.kind = 109;
        vector.valueType = 6;
        vector.valueCount = 4;
        vector.elements = 4;
        // Copied before the loop below adds keys, so colour takes over the settings but starts
        // with empty lists.
        STrackSpec colour = vector;
        colour.valueType = 1;
        colour.keyCode = 0;
        for (int k = 0; k < Keys; ++k) {
            vector.times.push_back(k * 100);
            colour.times.push_back(k * 100);
            for (int c = 0; c < 4; ++c) {
                // Vector values are sixteenths from 0 to 1, colour values whole numbers from 0 to
                // 255. Key 1, component 2 gives 6 / 16 = 0.375 and 59.
                vector.values.push_back(static_cast<float>((k * 13 + c * 5) % 17) / 16.f);
                colour.values.push_back(static_cast<float>((k * 37 + c * 11) % 256));
            }
        }
        const STrackRecords v = addTrack(b, vector);
        const STrackRecords c = addTrack(b, colour);
        // Both tracks must be in the builder before the bytes are built, and the file must be
        // loaded before accessors are taken from it.
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        vectorAccessor = accessorOf(file, v);
        colourAccessor = accessorOf(file, c);

        driver = new materialtest::MaterialDriver();
        shader = new materialtest::FakeShader(1, driver.get(), {}, 0);
        renderer = materialtest::buildRenderer(driver.get(), "animated",
                                               {materialtest::param("tint", 0, video::ESPVT_FLOAT4),
                                                materialtest::param("colour", 0, video::ESPVT_COLOR)},
                                               {{"t", {{shader, {}, false}}}});
        for (int m = 0; m < Materials; ++m)
            materials.push_back(video::CMaterial::allocate(renderer, "m", 0));

        // The values the tracks produce, precomputed for the peer.
        const collada::IAnimationTrackEx* vectorTrack = collada::getAnimationTrackEx(vectorAccessor.animation);
        const collada::IAnimationTrackEx* colourTrack = collada::getAnimationTrackEx(colourAccessor.animation);
        // Uses the same timeOf as the measured frame, so the setters write what the tracks would
        // produce. The colour track writes bytes and the vector track floats, hence the two
        // buffers.
        for (int m = 0; m < Materials; ++m) {
            float v[4];
            std::uint8_t rgba[4];
            vectorTrack->getValueAtTime(vectorAccessor, timeOf(m), v, 1);
            colourTrack->getValueAtTime(colourAccessor, timeOf(m), rgba, 1);
            vectors.emplace_back(v[0], v[1], v[2], v[3]);
            colours.emplace_back(rgba[0], rgba[1], rgba[2], rgba[3]);
        }
    }

    // The order counts: members are destroyed from last to first, so the materials and accessors
    // go before the file, and the file before the bytes it was loaded from.
    Bytes bytes;
    res::File file;
    collada::SAnimationAccessor vectorAccessor, colourAccessor;
    boost::intrusive_ptr<materialtest::MaterialDriver> driver;
    boost::intrusive_ptr<video::IShader> shader;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
    std::vector<boost::intrusive_ptr<video::CMaterial>> materials;
    std::vector<core::vector4df> vectors;
    std::vector<video::SColor> colours;
};

// Built at the first call, which both cases make before their timed loop.
SMaterials& materials()
{
    static SMaterials instance;
    return instance;
}

void BM_MaterialTracksFrame(benchmark::State& state)
{
    state.SetLabel("check=BM_MaterialSettersFrame");
    SMaterials& s = materials();
    const collada::IAnimationTrackEx* vectorTrack = collada::getAnimationTrackEx(s.vectorAccessor.animation);
    const collada::IAnimationTrackEx* colourTrack = collada::getAnimationTrackEx(s.colourAccessor.animation);
    // One info per parameter serves all materials; it ties the name to the index and holds nothing
    // of a single material.
    const collada::animation_track::CMaterialApplicatorInfo vectorInfo("tint", Float4Parameter);
    const collada::animation_track::CMaterialApplicatorInfo colourInfo("colour", ColorParameter);
    for (auto _ : state) {
        for (int m = 0; m < Materials; ++m) {
            video::CMaterial* material = s.materials[m].get();
            vectorTrack->applyValueAtTime(s.vectorAccessor, timeOf(m), material, &vectorInfo, 1);
            colourTrack->applyValueAtTime(s.colourAccessor, timeOf(m), material, &colourInfo, 1);
        }
    }
    // An item is one material, so two parameter writes. The setter case counts the same way, which
    // keeps the two rates comparable.
    state.SetItemsProcessed(state.iterations() * Materials);
}
BENCHMARK(BM_MaterialTracksFrame);

void BM_MaterialSettersFrame(benchmark::State& state)
{
    SMaterials& s = materials();
    for (auto _ : state) {
        for (int m = 0; m < Materials; ++m) {
            video::CMaterial* material = s.materials[m].get();
            // The result is consumed so that the call cannot be dropped as unused.
            benchmark::DoNotOptimize(material->setParameterCvt(Float4Parameter, 0u, s.vectors[m]));
            benchmark::DoNotOptimize(material->setParameterCvt(ColorParameter, 0u, s.colours[m]));
        }
    }
    state.SetItemsProcessed(state.iterations() * Materials);
}
BENCHMARK(BM_MaterialSettersFrame);

} // namespace

// 1,000 nodes, each played by its own animator over one shared set of 30
// tracks (10 positions, 10 rotations, 10 floats) for 60 frames of 33 ms: the
// animator set on the time path (each track searches its own key times) and
// on the keyed-block path (one key search over shared key times per pass),
// beside a plain loop doing the same key search, lerp and slerp on arrays;
// and the cost of blending: a blender of two animator sets and a track
// blender of two, beside the single animator set; and on 100 nodes a
// three-dimensional controller's apply plus one evaluation of the synchronised
// blender it drives (four children), beside a plain blender of the same four.
// The single set blends nothing and the plain blender has no controller to
// apply, so the blending figures are self-checks (both times, no ratio); the
// plain key loop does the same key search, lerp and slerp (a ratio).

#include "KeyedAnimationBuilders.h"
#include "ParametricBuilders.h"
#include "SceneTestNodes.h"
#include "TempFolder.h"

#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/animation/CAnimationTrackWeights.h"
#include "zanith/collada/animation/CParametricController3d.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorTrackBlender.h"
#include "zanith/core/quaternion.h"
#include "zanith/io/CBrumFileSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::test;

namespace {

constexpr int Nodes = 1000;
constexpr int TracksPerKind = 10;
constexpr int Frames = 60;
constexpr float FrameMs = 33.f;
constexpr int Keys = 21;
constexpr std::int32_t KeyStepMs = 100;

std::vector<std::int32_t> keyTimes()
{
    std::vector<std::int32_t> times;
    for (int k = 0; k < Keys; ++k)
        times.push_back(k * KeyStepMs);
    return times;
}

// The values of track i of a kind at key k.
std::vector<float> keyValues(std::uint32_t kind, int i)
{
    std::vector<float> values;
    for (int k = 0; k < Keys; ++k) {
        if (kind == 5) {
            const float half = 0.05f * static_cast<float>(k + i);
            values.insert(values.end(), {0.f, 0.f, std::sin(half), std::cos(half)});
        } else {
            for (std::uint32_t c = 0; c < keyedElements(kind); ++c)
                values.push_back(static_cast<float>(k * (i + 1) + c));
        }
    }
    return values;
}

SKeyedAnimationSpec crowdAnimation(bool sharedKeys)
{
    SKeyedAnimationSpec spec;
    spec.times = keyTimes();
    spec.sharedKeys = sharedKeys;
    for (const std::uint32_t kind : {1u, 5u, 32u})
        for (int i = 0; i < TracksPerKind; ++i) {
            SKeyedTrackSpec track;
            track.target = "t" + std::to_string(kind) + "_" + std::to_string(i);
            track.kind = kind;
            track.elements = keyedElements(kind);
            track.values = keyValues(kind, i);
            track.times = spec.times;
            spec.tracks.push_back(track);
        }
    return spec;
}

// The two documents (shared and own key times) streamed from files in a
// temporary data folder.
struct SFiles
{
    SFiles()
    {
        fs.SetDataPath(folder.path("").c_str());
        write("shared", true);
        write("own", false);
    }
    void write(const std::string& name, bool sharedKeys)
    {
        SceneDatabaseBuilder b;
        const AnimationStream stream = writeKeyedAnimation(b, crowdAnimation(sharedKeys), name + ".stream");
        folder.write(name + ".bsdb", b.buildText());
        folder.write(name + ".stream", std::string(stream.file.begin(), stream.file.end()));
    }

    TempFolder folder;
    brum::Fs fs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&fs)};
    boost::intrusive_ptr<collada::CResFileManager> resFiles{new collada::CResFileManager(fileSystem.get())};
    collada::CAnimationStreamingManager manager;
};

SFiles& files()
{
    static SFiles instance;
    // Cases of other files make their own data folder, resource file manager
    // and streaming manager current (and leave none when theirs go): these
    // cases read through this file's own.
    brum::Fs::sFs = &instance.fs;
    collada::CResFileManager::Inst = instance.resFiles.get();
    collada::CAnimationStreamingManager::Instance = &instance.manager;
    return instance;
}

enum class EPlayer
{
    Set,
    Blender,
    TrackBlender,
    // Four animator sets at the weights the controller gives the point below.
    FourBlender,
    Synchronized,
};

constexpr int ControlledNodes = 100;
// Inside the controller's one tetrahedron: corner weights 0.6, 0.1, 0.1, 0.2.
const core::vector3d<float> ControlPoint(0.4f, 0.3f, 0.2f);
const float ControlWeights[4] = {0.6f, 0.1f, 0.1f, 0.2f};

// A three-dimensional controller over one grid cell whose eight samples all
// play animation 0.
struct SControl
{
    const std::int32_t n[3] = {1, 1, 1};
    SLoadedDescription loaded{[&](SceneDatabaseBuilder& b) { return write3dGrid(b, n); }};
    boost::intrusive_ptr<collada::CParametricController3d> controller{new collada::CParametricController3d(
        collada::CColladaDatabase(static_cast<const char*>(nullptr)), loaded.record(),
        new TestDictionary(std::vector<collada::SAnimationClipRef>(8, collada::SAnimationClipRef{0, 0})))};
};

// One node per animator; position and rotation tracks drive the node, float
// tracks a float of their own. A blender plays two animator sets at equal
// weights (a track blender with every track weighing 0.5, so each is blended).
struct SCrowd
{
    explicit SCrowd(const char* document, EPlayer kind = EPlayer::Set, int count = Nodes)
    {
        files();
        set = new collada::CAnimationSet();
        set->addAnimationLibrary(collada::CColladaDatabase(document));
        set->compile();
        floats.assign(static_cast<std::size_t>(count) * set->TrackCount, 0.f);
        for (int n = 0; n < count; ++n) {
            nodes.emplace_back(new TestNode("node"));
            boost::intrusive_ptr<collada::CAnimationTreeCookie> cookie(new collada::CAnimationTreeCookie(set));
            for (std::uint32_t t = 0; t < set->TrackCount; ++t) {
                const std::uint32_t kind = set->getTarget(t).u32(4);
                cookie->Targets[t] = kind == 32 ? static_cast<void*>(&floats[n * set->TrackCount + t])
                                                : static_cast<void*>(nodes.back().get());
            }
            cookies.push_back(cookie);
            players.push_back(makePlayer(kind, cookie));
        }
    }

    boost::intrusive_ptr<collada::ISceneNodeAnimator>
    makePlayer(EPlayer kind, const boost::intrusive_ptr<collada::CAnimationTreeCookie>& cookie) const
    {
        if (kind == EPlayer::Set)
            return new collada::CSceneNodeAnimatorSet(set);
        if (kind == EPlayer::Synchronized) {
            boost::intrusive_ptr<collada::CSceneNodeAnimatorSynchronizedBlender> blender(
                new collada::CSceneNodeAnimatorSynchronizedBlender(set));
            control.controller->applyToSynchronizedBlender(*blender, ControlPoint, nullptr);
            blender->setTargets(nullptr, cookie);
            return blender;
        }
        boost::intrusive_ptr<collada::CSceneNodeAnimatorBlender> blender(
            kind == EPlayer::TrackBlender ? new collada::CSceneNodeAnimatorTrackBlender()
                                          : new collada::CSceneNodeAnimatorBlender());
        const std::uint32_t children = kind == EPlayer::FourBlender ? 4 : 2;
        for (std::uint32_t i = 0; i < children; ++i) {
            blender->addAnimator(new collada::CSceneNodeAnimatorSet(set));
            blender->setWeight(i, children == 4 ? ControlWeights[i] : 0.5f);
        }
        blender->setTargets(nullptr, cookie);
        if (kind == EPlayer::TrackBlender) {
            boost::intrusive_ptr<collada::CAnimationTrackWeights> weights(
                new collada::CAnimationTrackWeights(cookie.get()));
            weights->setAllWeights(0.5f);
            static_cast<collada::CSceneNodeAnimatorTrackBlender*>(blender.get())->setTrackWeights(weights);
        }
        return blender;
    }

    SControl control;
    boost::intrusive_ptr<collada::CAnimationSet> set;
    std::vector<boost::intrusive_ptr<TestNode>> nodes;
    std::vector<float> floats;
    std::vector<boost::intrusive_ptr<collada::CAnimationTreeCookie>> cookies;
    std::vector<boost::intrusive_ptr<collada::ISceneNodeAnimator>> players;
};

void playCrowd(benchmark::State& state, const char* document, EPlayer kind = EPlayer::Set, int count = Nodes)
{
    SCrowd crowd(document, kind, count);
    for (auto _ : state) {
        for (int frame = 0; frame < Frames; ++frame)
            for (int n = 0; n < count; ++n) {
                if (kind == EPlayer::Synchronized)
                    crowd.control.controller->applyToSynchronizedBlender(
                        static_cast<collada::CSceneNodeAnimatorSynchronizedBlender&>(*crowd.players[n]), ControlPoint,
                        nullptr);
                crowd.players[n]->computeAnimation(FrameMs, crowd.cookies[n]);
            }
        benchmark::DoNotOptimize(crowd.nodes.front()->getPosition());
    }
    state.SetItemsProcessed(state.iterations() * Frames * count);
}

void BM_AnimatorSetTimePath(benchmark::State& state)
{
    playCrowd(state, "own.bsdb");
    state.SetLabel("peer=BM_PlainKeyLoop");
}
BENCHMARK(BM_AnimatorSetTimePath)->Unit(benchmark::kMillisecond);

void BM_AnimatorSetKeyedPath(benchmark::State& state)
{
    playCrowd(state, "shared.bsdb");
    state.SetLabel("peer=BM_PlainKeyLoop");
}
BENCHMARK(BM_AnimatorSetKeyedPath)->Unit(benchmark::kMillisecond);

void BM_BlenderOfTwoSets(benchmark::State& state)
{
    playCrowd(state, "shared.bsdb", EPlayer::Blender);
    state.SetLabel("check=BM_AnimatorSetKeyedPath");
}
BENCHMARK(BM_BlenderOfTwoSets)->Unit(benchmark::kMillisecond);

void BM_TrackBlenderOfTwoSets(benchmark::State& state)
{
    playCrowd(state, "shared.bsdb", EPlayer::TrackBlender);
    state.SetLabel("check=BM_AnimatorSetKeyedPath");
}
BENCHMARK(BM_TrackBlenderOfTwoSets)->Unit(benchmark::kMillisecond);

void BM_ControlledSynchronizedBlender(benchmark::State& state)
{
    playCrowd(state, "shared.bsdb", EPlayer::Synchronized, ControlledNodes);
    state.SetLabel("check=BM_BlenderOfFourSets");
}
BENCHMARK(BM_ControlledSynchronizedBlender)->Unit(benchmark::kMillisecond);

void BM_BlenderOfFourSets(benchmark::State& state)
{
    playCrowd(state, "shared.bsdb", EPlayer::FourBlender, ControlledNodes);
}
BENCHMARK(BM_BlenderOfFourSets)->Unit(benchmark::kMillisecond);

// The same work on plain arrays: per node and track a key search from the
// previous key, then a lerp or slerp into the node's values.
void BM_PlainKeyLoop(benchmark::State& state)
{
    const std::vector<std::int32_t> times = keyTimes();
    std::vector<std::vector<float>> values;
    for (const std::uint32_t kind : {1u, 5u, 32u})
        for (int i = 0; i < TracksPerKind; ++i)
            values.push_back(keyValues(kind, i));
    const int tracks = 3 * TracksPerKind;
    std::vector<int> hints(static_cast<std::size_t>(Nodes) * tracks, 0);
    std::vector<float> nodeTimes(Nodes, 0.f);
    std::vector<core::vector3df> positions(Nodes);
    std::vector<core::quaternion> rotations(Nodes);
    std::vector<float> floats(static_cast<std::size_t>(Nodes) * tracks, 0.f);
    const float end = static_cast<float>(times.back());
    for (auto _ : state) {
        for (int frame = 0; frame < Frames; ++frame)
            for (int n = 0; n < Nodes; ++n) {
                float& time = nodeTimes[n];
                time += FrameMs;
                if (time > end)
                    time = std::fmod(time, end);
                for (int t = 0; t < tracks; ++t) {
                    int& k = hints[n * tracks + t];
                    if (times[k] > time)
                        k = 0;
                    while (k + 1 < Keys && times[k + 1] <= time)
                        ++k;
                    const int next = k + 1 < Keys ? k + 1 : k;
                    const float span = static_cast<float>(times[next] - times[k]);
                    const float f = span > 0.f ? (time - static_cast<float>(times[k])) / span : 0.f;
                    const std::vector<float>& v = values[t];
                    if (t < TracksPerKind) {
                        const core::vector3df a(v[3 * k], v[3 * k + 1], v[3 * k + 2]);
                        const core::vector3df b(v[3 * next], v[3 * next + 1], v[3 * next + 2]);
                        positions[n] = a + (b - a) * f;
                    } else if (t < 2 * TracksPerKind) {
                        const core::quaternion a(v[4 * k], v[4 * k + 1], v[4 * k + 2], v[4 * k + 3]);
                        const core::quaternion b(v[4 * next], v[4 * next + 1], v[4 * next + 2], v[4 * next + 3]);
                        rotations[n] = core::slerp(a, b, f);
                    } else {
                        floats[n * tracks + t] = v[k] + (v[next] - v[k]) * f;
                    }
                }
            }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(rotations.data());
        benchmark::DoNotOptimize(floats.data());
    }
    state.SetItemsProcessed(state.iterations() * Frames * Nodes);
}
BENCHMARK(BM_PlainKeyLoop)->Unit(benchmark::kMillisecond);

} // namespace

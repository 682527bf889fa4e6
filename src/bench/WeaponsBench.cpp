// One frame of 500 weapons held by the player: Weapon::Update (with the
// object update, the sight fades idle or running, the red dots and the still
// time) and Weapon::UpdateSpread, beside a plain loop doing the same fade,
// spread and still-time arithmetic on arrays of floats. And one pass of 32
// live bullet tracers (BulletTraceManager onAnimate and render on the
// draw-recording driver) beside a plain loop writing the same 96 vertices.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "DrawRecordingDriver.h"
#include "RegisterCase.h"
#include "graphics/ColouredQuadStreams.h"
#include "level/CustomSceneManager.h"
#include "weapons/BulletTraceManager.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "characters/Character.h"
#include "level/SceneObject.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitObjects.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kWeapons = 500;
constexpr std::int32_t kFrameMs = 16;

// 500 weapons of the player, each with a model holding an occlusion node
// and a launcher red dot.
struct Armoury
{
    Armoury()
    {
        player = gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
        world.m_mainCharacter = player.get();
        player->m_inputVector = {0.5f, 0.0f, 0.0f};
        gametest::WeaponRecordFields fields;
        fields.words = {{20, 100}, {79, 5000}, {63, 30}};
        fields.spreadTable = {2, 6, 20};
        for (std::int32_t i = 0; i < kWeapons; ++i) {
            gametest::BasicFields basic;
            basic.type = GameObject::kTypeWeapon;
            basic.name = "Gun";
            gametest::RecordBytes bytes;
            bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildWeaponFields(fields));
            auto weapon = std::make_unique<Weapon>(GameObject::kTypeWeapon,
                                                   gametest::ReadObjectRecord(bytes.Get()).release(), player.get(),
                                                   &world);
            auto model = std::make_unique<SceneObject>();
            model->m_rootNode = new zanith::scene::CEmptySceneNode(-1);
            zanith::scene::ISceneNode::Ptr occlusion(new zanith::scene::CEmptySceneNode(-1));
            occlusion->setName("infra_occlusion");
            model->m_rootNode->addChild(occlusion);
            zanith::scene::ISceneNode::Ptr redDot(new zanith::scene::CEmptySceneNode(-1));
            redDot->setName("l0_RPG01_red_dot");
            model->m_rootNode->addChild(redDot);
            weapon->m_sceneObject = model.get();
            weapon->m_occlusionNode = occlusion.get();
            weapon->m_launcherRedDotNode = redDot.get();
            weapons.push_back(std::move(weapon));
            models.push_back(std::move(model));
        }
    }

    World world;
    std::unique_ptr<Character> player;
    std::vector<std::unique_ptr<Weapon>> weapons;
    std::vector<std::unique_ptr<SceneObject>> models;
};

Armoury& Weapons()
{
    static Armoury armoury;
    return armoury;
}

void Frame(benchmark::State& state, bool fading)
{
    Armoury& armoury = Weapons();
    for (auto _ : state) {
        for (const std::unique_ptr<Weapon>& weapon : armoury.weapons) {
            if (fading) {
                weapon->m_scopeIn = true;
                weapon->m_occlusionFadeTime = 100;
                weapon->m_redDotFadeTime = 100;
            }
            weapon->SetSpread(2.0f);
            weapon->Update(kFrameMs);
            weapon->UpdateSpread(kFrameMs);
        }
        benchmark::DoNotOptimize(armoury.weapons.data());
    }
}

void FrameIdle(benchmark::State& state)
{
    Frame(state, false);
}

void FrameFading(benchmark::State& state)
{
    Frame(state, true);
}

// The same arithmetic per weapon: both fades from their clocks, the spread
// step from its movement input towards its target and the still time, on
// plain arrays whose values differ per weapon (so that nothing folds away).
void PlainLoop(benchmark::State& state)
{
    std::vector<float> spread(kWeapons), input(kWeapons), occlusion(kWeapons), redDot(kWeapons);
    std::vector<std::int32_t> occlusionClock(kWeapons), redDotClock(kWeapons), still(kWeapons);
    for (std::int32_t i = 0; i < kWeapons; ++i)
        input[i] = static_cast<float>(i % 10) * 0.1f;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kWeapons; ++i) {
            occlusionClock[i] = 100 + i % 200 + kFrameMs;
            const float s = static_cast<float>(occlusionClock[i]) * 0.001f;
            occlusion[i] = std::clamp(1.0f + (s - 0.2f) * -9.999999f, 0.0f, 1.0f);
            redDot[i] = 0.4f + static_cast<float>(redDotClock[i]) * 0.002f;
            redDotClock[i] = std::min(100 + i % 200 + kFrameMs, 300);
            spread[i] = 2.0f;
            const float target = 2.0f + input[i] * (6.0f - 2.0f);
            const float step = 100.0f * 0.01f * static_cast<float>(kFrameMs) * 0.03f;
            spread[i] = spread[i] < target ? std::min(spread[i] + step, target) : std::max(spread[i] - step, target);
            if (still[i] < 5000)
                still[i] += kFrameMs;
            else
                still[i] = 0;
        }
        benchmark::DoNotOptimize(spread.data());
        benchmark::DoNotOptimize(occlusion.data());
        benchmark::DoNotOptimize(redDot.data());
        benchmark::DoNotOptimize(still.data());
        benchmark::ClobberMemory();
    }
}

constexpr std::int32_t kTraces = BulletTraceManager::kMaxTraces;
// Shots this long advance 400 units a pass: their tracers live for
// thousands of passes, and the few that end are replaced.
constexpr float kTraceReach = 1.0e6f;

// The tracer node in a scene on the recording driver, a camera, and one
// muzzle node that every tracer starts from.
struct TracerScene
{
    TracerScene()
    {
        traces = new BulletTraceManager(scene.get());
        scene->getRootSceneNode()->addChild(traces);
        muzzle = new zanith::scene::CEmptySceneNode(-1);
        scene->getRootSceneNode()->addChild(muzzle);
        muzzle->updateAbsolutePosition();
        camera = new zanith::scene::CCameraSceneNode(-1, vector3df(0, 100, -500), vector3df(0, 0, 0), false);
        scene->getRootSceneNode()->addChild(camera);
        camera->updateAbsolutePosition();
        scene->setActiveCamera(camera);
    }

    void Fill()
    {
        for (std::int32_t i = traces->GetTraceCount(); i < kTraces; ++i)
            traces->AddTrace(muzzle.get(), vector3df(static_cast<float>(i) * 10.0f, 0.0f, kTraceReach), 20, 600);
    }

    boost::intrusive_ptr<videotest::DrawRecordingDriver> driver = videotest::makeDrawRecordingDriver();
    boost::intrusive_ptr<CustomSceneManager> scene{new CustomSceneManager(driver.get(), nullptr)};
    boost::intrusive_ptr<BulletTraceManager> traces;
    zanith::scene::ISceneNode::Ptr muzzle;
    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera;
};

TracerScene& Tracers()
{
    static TracerScene scene;
    return scene;
}

void TracerPass(benchmark::State& state)
{
    TracerScene& tracers = Tracers();
    for (auto _ : state) {
        tracers.Fill();
        tracers.traces->onAnimate(0);
        tracers.traces->render(0);
        benchmark::ClobberMemory();
    }
}

// The same per-tracer work on plain arrays: the advance, the source node's
// move, the head, the tail and the side normal towards the camera, and
// three vertices written.
void TracerPlainLoop(benchmark::State& state)
{
    std::vector<vector3df> start(kTraces), end(kTraces);
    std::vector<float> progress(kTraces), step(kTraces, 400.0f / kTraceReach), length(kTraces, 600.0f / kTraceReach);
    std::vector<ColouredQuadVertex> vertices(static_cast<std::size_t>(kTraces) * 3);
    for (std::int32_t i = 0; i < kTraces; ++i) {
        end[i] = vector3df(static_cast<float>(i) * 10.0f, 0.0f, kTraceReach);
        progress[i] = length[i];
    }
    const vector3df eye(0, 100, -500);
    const vector3df source(0, 0, 0);
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kTraces; ++i) {
            progress[i] += step[i];
            if (progress[i] > 1.0f)
                progress[i] = length[i];
            end[i] += source - start[i];
            start[i] = source;
            const vector3df along = end[i] - start[i];
            const vector3df head = start[i] + along * progress[i];
            const vector3df tail = start[i] + along * (progress[i] - length[i]);
            vector3df n = (tail - head).crossProduct(eye - head);
            if (n.getLengthSQ() > 0.0f)
                n.normalize();
            const vector3df side = head + n * 20.0f;
            const vector3df points[3] = {head, side, tail};
            for (std::int32_t k = 0; k < 3; ++k) {
                ColouredQuadVertex& v = vertices[static_cast<std::size_t>(3 * i + k)];
                v.position[0] = points[k].X;
                v.position[1] = points[k].Y;
                v.position[2] = points[k].Z;
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    // The plain loop writes the vertices without the manager's animate and the driver's draws: less work, a self-check.
    benchsupport::RegisterCheck("Weapons/BulletTraces_pass_32", TracerPass, "Weapons/tracer_plain_loop_32", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Weapons/tracer_plain_loop_32", TracerPlainLoop, "", nullptr, benchmark::kMicrosecond);
    // The plain loop does only the fades, the spread and the still time, without the object update and the red dots:
    // less work, a self-check.
    benchsupport::RegisterCheck("Weapons/Update_idle_500", FrameIdle, "Weapons/plain_loop_500", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::RegisterCheck("Weapons/Update_fading_500", FrameFading, "Weapons/plain_loop_500", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Weapons/plain_loop_500", PlainLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace

// One frame of 500 objects choosing what to play: DirectionalBlendState's
// ChooseDirection over a full circle of direction slots (blends on) and
// AnimationList::Pick over lists of alternatives and of variants, each
// beside a direct look-up of a precomputed table by the move's angle or the
// variant asked for. The tables hold the answers already (no slot search, no
// blend weights, no list flags tested), so both are self-checks (both times,
// no ratio).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "objects/AnimationList.h"
#include "objects/DirectionalBlendState.h"
#include "objects/GameObject.h"
#include "random/GameRandom.h"
#include "records/RecordReader.h"
#include "records/StructsDirectionalBlendState.h"
#include "level/SceneObject.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitStates.h"

namespace {

constexpr std::int32_t kObjects = 500;

// A character with a model whose set holds "d0" to "d9" and three idles
// with one-handed variants; one directional state with every slot filled
// and blending on; the objects' moves spread around the circle.
struct Frame
{
    Frame()
    {
        GameRandom::Seed(1);
        std::vector<std::string> names;
        for (std::int32_t slot = 0; slot < 10; ++slot)
            names.push_back("d" + std::to_string(slot) + "_bsdb");
        names.insert(names.end(), {"walk_bsdb", "walk_1h_bsdb", "walk_grip_bsdb", "idle_a_bsdb", "idle_b_bsdb",
                                   "idle_c_bsdb"});
        folders.Add("bench", names);
        folders.Mount();
        model.SetAnimationSet("bench");
        owner = gametest::MakeObject(gametest::BuildKindRecord(GameObject::kTypeCharacter));
        owner->m_sceneObject = &model;

        gametest::ObjectStateFields fields;
        fields.animation = "d0";
        for (std::int32_t i = 1; i <= 9; ++i)
            fields.names.push_back("d" + std::to_string(i));
        fields.words = {1, 0};
        const gametest::Bytes bytes = gametest::BuildStateRecord(gametest::ObjectState(17, fields));
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        record.Read(in);
        state = std::make_unique<DirectionalBlendState>(nullptr, &record, owner.get());
        state->BindToModel(owner.get());
        walk.Load("walk", owner.get());
        idle.Load("idle_*", owner.get());

        for (std::int32_t i = 0; i < kObjects; ++i) {
            const float angle = static_cast<float>(i) * 0.7331f;
            moves.push_back({-std::sin(angle) * 2.0f, 0.0f, std::cos(angle) * 2.0f});
        }
        // The look-up peer: one animation per whole degree.
        for (std::int32_t degree = 0; degree < 360; ++degree)
            byDegree.push_back(degree / 36);
    }

    gametest::AnimationFolders folders;
    SceneObject model;
    std::unique_ptr<GameObject> owner;
    Structs::DirectionalBlendState record;
    std::unique_ptr<DirectionalBlendState> state;
    AnimationList walk;
    AnimationList idle;
    std::vector<std::vector<float>> moves;
    std::vector<std::int32_t> byDegree;
};

Frame& TheFrame()
{
    static Frame frame;
    return frame;
}

void ChooseDirection(benchmark::State& state)
{
    Frame& frame = TheFrame();
    for (auto _ : state) {
        for (const std::vector<float>& move : frame.moves) {
            float speed = 0;
            float a = 0;
            float b = 0;
            benchmark::DoNotOptimize(frame.state->ChooseDirection(move.data(), false, &speed, &a, &b));
            benchmark::DoNotOptimize(speed);
        }
    }
}

// The same moves turned into a degree with the same arithmetic and looked up.
void DirectionTable(benchmark::State& state)
{
    Frame& frame = TheFrame();
    for (auto _ : state) {
        for (const std::vector<float>& move : frame.moves) {
            const float length = std::sqrt(move[0] * move[0] + move[2] * move[2]);
            float degrees = std::acos(move[2] / length) * 57.29578f;
            if (move[0] > 0.0f)
                degrees = 360.0f - degrees;
            benchmark::DoNotOptimize(frame.byDegree[static_cast<std::size_t>(degrees) % 360]);
            benchmark::DoNotOptimize(length);
        }
    }
}

void Pick(benchmark::State& state)
{
    Frame& frame = TheFrame();
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kObjects; ++i) {
            benchmark::DoNotOptimize(frame.walk.Pick((i & 1) != 0, (i & 2) != 0, false, -1));
            benchmark::DoNotOptimize(frame.idle.Pick(false, false, false, -1));
        }
    }
}

// The same choices as elements of plain arrays: the variant by its flag and
// an alternative by a draw.
void PickTable(benchmark::State& state)
{
    Frame& frame = TheFrame();
    const std::int32_t walk[3] = {frame.walk.GetAt(0), frame.walk.GetAt(1), frame.walk.GetAt(2)};
    const std::int32_t idle[3] = {frame.idle.GetAt(0), frame.idle.GetAt(1), frame.idle.GetAt(2)};
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kObjects; ++i) {
            benchmark::DoNotOptimize(walk[(i & 1) ? 1 : (i & 2) ? 2 : 0]);
            benchmark::DoNotOptimize(idle[GameRandom::Next() % 3]);
        }
    }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("States/ChooseDirection_500", ChooseDirection, "States/direction_table_500", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("States/direction_table_500", DirectionTable, "", nullptr, benchmark::kMicrosecond);
    benchsupport::RegisterCheck("States/AnimationList_Pick_500", Pick, "States/pick_table_500", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("States/pick_table_500", PickTable, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace

/*
 * Checks how movement and turning choose animations: a directional state picks one direction or a
 * blend of two from the move's angle, and a rotate state does the same from a turn angle. The
 * fixture writes fields into a byte record, reads it back, builds the state from it and binds it
 * to an owner whose model carries a mounted animation set. Expected results are model indices,
 * looked up by name or obtained by asking the model for the same blend. The rotation tests reuse
 * this fixture and add their own builder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects/DirectionalBlendState.h"
#include "objects/GameObject.h"
#include "objects/RotateState.h"
#include "random/GameRandom.h"
#include "records/RecordReader.h"
#include "records/StructsDirectionalBlendState.h"
#include "records/StructsRotateState.h"
#include "level/SceneObject.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitStates.h"

namespace {

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The model's set: "d<slot>_bsdb" at position slot (index slot + 3), then
// the one-handed, grip and grip-offset variants of slots 0, 2, 5 and 8;
// "r<field>_bsdb" for the rotation fields 1 to 10 (index field + 17).
std::vector<std::string> MoveSetNames()
{
    std::vector<std::string> names;
    for (std::int32_t slot = 0; slot < 10; ++slot)
        names.push_back("d" + std::to_string(slot) + "_bsdb");
    // Four slots with three variants add twelve names at positions 10 to 21. Indices follow
    // position, so a name inserted here shifts the ones after it.
    for (const char* slot : {"0", "2", "5", "8"})
        for (const char* variant : {"_1h", "_grip", "_gripoffset"})
            names.push_back(std::string("d") + slot + variant + "_bsdb");
    for (std::int32_t field = 1; field <= 10; ++field)
        names.push_back("r" + std::to_string(field) + "_bsdb");
    return names;
}

// Names are passed without the "_bsdb" ending that the set's entries carry.
std::int32_t MoveIndex(const std::string& name) { return gametest::AnimationIndexIn(MoveSetNames(), name); }

// States are locals of the test bodies, so they go before the records, owners and model they were
// built on. Within the fixture the owners also go before the model that they point to.
class DirectionalStates : public ::testing::Test
{
protected:
    // First, so that the sets outlive the model.
    gametest::AnimationFolders folders;
    DirectionalStates()
    {
        // The order matters: the set is added, the folders are mounted, and then the model can
        // find "moves" by name.
        folders.Add("moves", MoveSetNames());
        folders.Mount();
        model.SetAnimationSet("moves");
        GameRandom::Seed(1);
    }

    GameObject* Owner(std::int32_t type)
    {
        owners.push_back(gametest::MakeObject(gametest::BuildKindRecord(type)));
        // The owners share one model and do not own it, so blends added through one state are
        // visible to the next.
        owners.back()->m_sceneObject = &model;
        return owners.back().get();
    }

    // A directional state with animations in the slots, bound to an owner of the kind.
    std::unique_ptr<DirectionalBlendState> Directional(const std::vector<std::int32_t>& slots, bool blendNeighbours,
                                                       bool noCrossBlend,
                                                       std::int32_t ownerType = GameObject::kTypePlain)
    {
        auto* record =
            Read<Structs::DirectionalBlendState>(17, gametest::DirectionFields(slots, blendNeighbours, noCrossBlend));
        auto state = std::make_unique<DirectionalBlendState>(nullptr, record, nullptr);
        state->BindToModel(Owner(ownerType));
        return state;
    }

    template <typename Record>
    Record* Read(std::int32_t type, const gametest::ObjectStateFields& fields)
    {
        // Going through bytes makes the state see a record as the reader fills it. The buffer ends
        // with this call; the record lives on in the fixture.
        const gametest::Bytes bytes = gametest::BuildStateRecord(gametest::ObjectState(type, fields));
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        auto record = std::make_unique<Record>();
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(record->Read(in));
        Record* out = record.get();
        records.push_back(std::move(record));
        return out;
    }

    static Pairs PairsOf(const DirectionalBlendState& state)
    {
        // Just the first m_pairCount entries are in use, so the loop stops there instead of
        // comparing the whole array.
        Pairs out;
        for (std::int32_t i = 0; i < state.m_pairCount; ++i)
            out.emplace_back(state.m_pairs[i].slotA, state.m_pairs[i].slotB);
        return out;
    }

    // The move towards angle degrees (0 ahead, 90 at -x), of the length.
    static std::vector<float> Move(float degrees, float length = 1.0f)
    {
        const float radians = degrees * 0.017453292f;
        // Ahead is +z and the angle grows towards -x, hence the minus sign: 90 degrees gives (-1,
        // 0, 0), up to rounding.
        return {-std::sin(radians) * length, 0.0f, std::cos(radians) * length};
    }

    SceneObject model;
    std::vector<std::unique_ptr<GameObject>> owners;
    std::vector<std::unique_ptr<Structs::GameObjectState>> records;
};

TEST_F(DirectionalStates, FilledSlotsMakeThePairsAroundTheCircle)
{
    struct Case
    {
        std::vector<std::int32_t> slots;
        bool noCrossBlend;
        Pairs pairs;
    };
    // Filled slots are joined in rising order and the last closes on the first, so {0, 2, 5} ends
    // with {5, 0}. Without cross blending, a pair from a front slot (0 to 4) over to the back is
    // left out: {0, 4, 6} loses 4 to 6 but keeps 6 to 0, and {0, 2} loses its closing pair because
    // that would run round the back.
    const Case cases[] = {
        {{0, 2, 5}, false, {{0, 2}, {2, 5}, {5, 0}}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         false,
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 0}}},
        {{2, 5}, false, {{2, 5}, {5, 2}}},
        {{0, 4, 6}, true, {{0, 4}, {6, 0}}},
        {{0, 2}, true, {{0, 2}}},
        {{6, 8}, true, {{6, 8}, {8, 6}}},
        {{0, 3, 4, 7}, true, {{0, 3}, {3, 4}, {7, 0}}},
        // A back slot that may not follow slot 0 still closes on it; one
        // slot alone makes no pair.
        {{0, 7}, true, {{7, 0}}},
        {{3}, false, {}},
        {{0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.slots) + (c.noCrossBlend ? " no cross blend" : ""));
        auto state = Directional(c.slots, false, c.noCrossBlend);
        EXPECT_EQ(PairsOf(*state), c.pairs);
        // Entries exist for all ten slots and stay at their own index, filled or not.
        for (std::int32_t i = 0; i < 10; ++i)
            EXPECT_EQ(state->m_entries[i].slot, i);
    }
    // Each pair blends its two slots' animations, plain and one-handed.
    auto state = Directional({0, 2, 5}, false, false);
    const DirectionalBlendState::Pair& pair = state->m_pairs[state->FindPairIndex(2, 5)];
    // The comparison needs AddBlend to return the existing index for two animations that are
    // already blended. An owner of the plain kind has one blend for both uses.
    EXPECT_EQ(pair.blend, model.AddBlend(MoveIndex("d2"), MoveIndex("d5")));
    EXPECT_EQ(pair.oneHandedBlend, pair.blend);
    // Pairs are ordered: (2, 5) exists, (5, 2) does not.
    EXPECT_EQ(state->FindPairIndex(5, 2), -1);
}

TEST_F(DirectionalStates, SlotsTwoAndEightMoveOntoTheAxisWhenTheirNeighboursAreEmpty)
{
    auto sparse = Directional({0, 2, 5, 8}, false, false);
    EXPECT_EQ(sparse->SlotAngle(2), 90.0f);
    EXPECT_EQ(sparse->SlotAngle(8), 270.0f);
    auto full = Directional({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, false);
    // With neighbours present, slots 2 and 3 stand at 89 and 91 and slots 7 and 8 at 269 and 271,
    // a degree to either side of the axis. In the sparse set 2 and 8 stand exactly on it.
    const float angles[] = {0, 45, 89, 91, 135, 180, 225, 269, 271, 315};
    for (std::int32_t slot = 0; slot < 10; ++slot)
        EXPECT_EQ(full->SlotAngle(slot), angles[slot]) << slot;
    // Slot numbers outside 0 to 9 give angle 0 instead of reading past the table.
    EXPECT_EQ(full->SlotAngle(10), 0.0f);
    EXPECT_EQ(full->SlotAngle(-1), 0.0f);
    EXPECT_NEAR(DirectionalBlendState::DirectionAngle({-1, 0, 0}), 90.0f, 1e-3f);
    EXPECT_NEAR(DirectionalBlendState::DirectionAngle({1, 0, 0}), 270.0f, 1e-3f);
    EXPECT_NEAR(DirectionalBlendState::DirectionAngle({0, 0, 1}), 0.0f, 1e-3f);
}

TEST_F(DirectionalStates, TheMoveChoosesTheNearerDirectionOrTheBlend)
{
    float speed = 0;
    float a = 0;
    float b = 0;
    auto plain = Directional({0, 2, 5}, false, false);
    // 90 degrees sits on slot 2, the start of the pair (2, 5).
    const std::vector<float> left = {-2, 0, 0};
    // The pair's start has the full weight, and the speed factor is then the move's length, 2.
    EXPECT_EQ(plain->ChooseDirection(left.data(), false, &speed, &a, &b), MoveIndex("d2"));
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(speed, 2.0f);
    // Halfway between slots 0 and 2: without blending the later slot plays.
    EXPECT_EQ(plain->ChooseDirection(Move(45, 3).data(), false, &speed, &a, &b), MoveIndex("d2"));
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(speed, 3.0f);
    EXPECT_EQ(plain->ChooseDirection(Move(30).data(), false, &speed, &a, &b), MoveIndex("d0"));

    auto blended = Directional({0, 2, 5}, true, false);
    const std::int32_t blend = model.AddBlend(MoveIndex("d0"), MoveIndex("d2"));
    EXPECT_EQ(blended->ChooseDirection(Move(45, 3).data(), false, &speed, &a, &b), blend);
    // The blended step is shorter than either direction: 1 / |(0.5, 0.5) mix|.
    EXPECT_NEAR(speed, std::sqrt(2.0f), 1e-4f);
    // Below 0.1 of the other side no blend plays.
    EXPECT_EQ(blended->ChooseDirection(Move(5).data(), false, &speed, &a, &b), MoveIndex("d0"));

    // Opposite directions in equal parts cancel out: the speed factor is the move's length.
    auto opposite = Directional({0, 5}, true, false);
    // Slots 0 and 5 face 0 and 180 degrees, so at 90 the mixed step has length zero and cannot be
    // inverted. The blend still plays, with the length 2 as factor.
    EXPECT_GE(opposite->ChooseDirection(Move(90, 2).data(), false, &speed, &a, &b), SceneObject::kFirstBlend);
    EXPECT_FLOAT_EQ(speed, 2.0f);

    // Without pairs the main animation plays at the move's length.
    auto single = Directional({0}, true, false);
    // A move of zero length has no direction; the main animation is still chosen, with speed 0.
    const std::vector<float> still = {0, 0, 0};
    EXPECT_EQ(single->ChooseDirection(still.data(), false, &speed, &a, &b), MoveIndex("d0"));
    EXPECT_EQ(speed, 0.0f);
}

TEST_F(DirectionalStates, WithoutCrossBlendsAnglesInTheGapSnapToItsEdges)
{
    float speed = 0;
    float a = 0;
    float b = 0;
    // The pairs are 0 to 4 and 6 to 0, which leaves a gap from 135 to 225 degrees. 200 is nearer
    // to 225 and takes slot 6; 180 is equally far from both and takes slot 4.
    auto state = Directional({0, 4, 6}, true, true);
    struct Case
    {
        float degrees;
        std::int32_t expected;
    };
    for (const Case& c : {Case{200, MoveIndex("d6")}, Case{180, MoveIndex("d4")}, Case{150, MoveIndex("d4")},
                          Case{224, MoveIndex("d6")}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(state->ChooseDirection(Move(c.degrees).data(), false, &speed, &a, &b), c.expected);
        // Whichever edge is taken, one weight is 1 and the other 0, so the caller gets a single
        // direction and no mix.
        EXPECT_EQ(std::fabs(a - b), 1.0f);
    }
    // Front slots only: the closing pair would cross the back, and with
    // more than one pair and no gap from front to back nothing plays there.
    auto front = Directional({0, 2, 4}, true, true);
    ASSERT_EQ(PairsOf(*front), (Pairs{{0, 2}, {2, 4}}));
    EXPECT_EQ(front->ChooseDirection(Move(200).data(), false, &speed, &a, &b), -1);
    // 92 degrees lies 2 of 45 into the pair from slot 2 to 4, so the front still works as usual.
    EXPECT_EQ(front->ChooseDirection(Move(92).data(), false, &speed, &a, &b), MoveIndex("d2"));
}

TEST_F(DirectionalStates, ArmsUseFourFixedPairsWithVariantBlends)
{
    auto arms = Directional({0, 2, 5, 8}, false, false, GameObject::kTypeFPArms);
    ASSERT_EQ(PairsOf(*arms), (Pairs{{0, 2}, {2, 5}, {5, 8}, {8, 0}}));
    const auto blend = [this](const char* first, const char* second) {
        return model.AddBlend(MoveIndex(first), MoveIndex(second));
    };
    // The animations in a pair's blends do not simply follow its slots. Pair 1 is (2, 5) but mixes
    // the grip variants of 2 and 0, and pair 2 is (5, 8) but mixes those of 0 and 8.
    EXPECT_EQ(arms->m_pairs[0].blend, blend("d0", "d2"));
    EXPECT_EQ(arms->m_pairs[0].oneHandedBlend, blend("d0_1h", "d2_1h"));
    EXPECT_EQ(arms->m_pairs[1].blend, blend("d2_grip", "d0_grip"));
    EXPECT_EQ(arms->m_pairs[1].oneHandedBlend, blend("d2_gripoffset", "d0_gripoffset"));
    EXPECT_EQ(arms->m_pairs[2].blend, blend("d0_grip", "d8_grip"));
    EXPECT_EQ(arms->m_pairs[3].oneHandedBlend, blend("d8_1h", "d0_1h"));

    struct Case
    {
        float amount;
        bool c1, c2, c3;
        std::int32_t pair;
        bool oneHanded;
        float weightA, weightB;
    };
    // The sign of the amount picks the side, and its size is the share of the sideways animation;
    // the variant of slot 0 gets the rest. At 0.25 that share is 0.75, which is weight A in pair 0
    // but weight B in pair 1, where slot 0's variant comes second. -3 is limited to 1, so the
    // sideways animation gets everything.
    const Case cases[] = {
        {0.25f, false, false, false, 0, false, 0.75f, 0.25f},
        {0.25f, true, true, true, 0, true, 0.75f, 0.25f},
        {0.25f, false, true, true, 1, false, 0.25f, 0.75f},
        {0.25f, false, true, false, 1, true, 0.25f, 0.75f},
        {-0.25f, false, false, false, 3, false, 0.25f, 0.75f},
        {-0.25f, false, false, true, 2, false, 0.75f, 0.25f},
        {-3.0f, true, false, false, 3, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " pair " + std::to_string(c.pair));
        float norm = 0;
        float a = 0;
        float b = 0;
        const DirectionalBlendState::Pair& pair = arms->m_pairs[c.pair];
        EXPECT_EQ(arms->PickArmsBlend(c.amount, c.c1, c.c2, c.c3, &norm, &a, &b),
                  c.oneHanded ? pair.oneHandedBlend : pair.blend);
        EXPECT_FLOAT_EQ(a, c.weightA);
        EXPECT_FLOAT_EQ(b, c.weightB);
        // For weights 0.75 and 0.25 this is 1 / sqrt(0.625), about 1.265; for 1 and 0 it is 1.
        EXPECT_FLOAT_EQ(norm, 1.0f / std::sqrt(c.weightA * c.weightA + c.weightB * c.weightB));
    }
}

class RotationStates : public DirectionalStates
{
protected:
    std::unique_ptr<RotateState> Rotate(bool pairMode)
    {
        // The names go in by field number, which is not the order of the state's lists; R
        // translates between the two.
        gametest::ObjectStateFields fields;
        for (std::int32_t field = 1; field <= 10; ++field)
            fields.names.push_back("r" + std::to_string(field));
        fields.words = {pairMode ? 1 : 0};
        auto state = std::make_unique<RotateState>(nullptr, Read<Structs::RotateState>(15, fields), nullptr);
        state->BindToModel(Owner(GameObject::kTypePlain));
        return state;
    }
    // The model index of rotation list R<n>.
    static std::int32_t R(std::int32_t n)
    {
        // List 1, for example, is filled from field 4, so R(1) is the index of "r4".
        static const std::int32_t fields[10] = {1, 4, 5, 2, 3, 6, 9, 10, 7, 8};
        return MoveIndex("r" + std::to_string(fields[n]));
    }
};

TEST_F(RotationStates, BlendsJoinNeighboursOrEverySecondListInPairMode)
{
    // The same moves, the first turn lasting 1.5 ms.
    std::vector<std::pair<std::string, float>> moves;
    for (const std::string& name : MoveSetNames())
        moves.emplace_back(name, 0.0f);
    // Model indices start 3 above the positions in the set, so 3 is taken off to reach the entry
    // in the table.
    moves[static_cast<std::size_t>(R(0) - 3)].second = 1.5f;
    gametest::AnimationTable timed(moves);
    timed.Attach(model);
    auto normal = Rotate(false);
    for (std::int32_t b = 0; b < 8; ++b) {
        // Lists 0 to 4 belong to one side and 5 to 9 to the other. Stepping over one from blend 4
        // on keeps 4 and 5 apart: blend 3 joins lists 3 and 4, blend 4 joins 5 and 6.
        const std::int32_t first = b < 4 ? b : b + 1;
        EXPECT_EQ(normal->m_blends[b], model.AddBlend(R(first), R(first + 1))) << b;
    }
    EXPECT_FLOAT_EQ(normal->GetTurnLength(), 1.5f);
    EXPECT_TRUE(normal->HasAnimation());

    auto paired = Rotate(true);
    for (std::int32_t n : {1, 3, 6, 8})
        EXPECT_TRUE(paired->m_lists[n].IsEmpty()) << n;
    // In pair mode the lists between are empty, so a blend spans two steps. It is stored at the
    // even index of its first half, and the odd ones hold -1.
    const std::int32_t expected[8] = {model.AddBlend(R(0), R(2)), -1, model.AddBlend(R(2), R(4)), -1,
                                      model.AddBlend(R(5), R(7)), -1, model.AddBlend(R(7), R(9)), -1};
    for (std::int32_t b = 0; b < 8; ++b)
        EXPECT_EQ(paired->m_blends[b], expected[b]) << b;
}

TEST_F(RotationStates, TheTurnAngleChoosesABandsBlendOrItsEnd)
{
    auto normal = Rotate(false);
    auto paired = Rotate(true);
    struct Case
    {
        bool pairMode;
        std::int32_t side;
        float degrees;
        std::int32_t expected;
        float weightA, weightB;
    };
    // A band is 45 degrees wide, or 90 in pair mode. 60 degrees lies 15 into the band from 45 to
    // 90, so the weights are 2/3 and 1/3; 170 lies 35 into the last band, giving 2/9 and 7/9.
    // Close to a band's end, as with 2 or 88 degrees in pair mode, the single animation plays with
    // full weight. Angles below 0 or above 180 give -1.
    const Case cases[] = {
        {true, 1, 45, paired->m_blends[4], 0.5f, 0.5f},
        {true, 1, 2, R(5), 1.0f, 0.0f},
        {true, 0, 88, R(2), 0.0f, 1.0f},
        {true, 0, 180, R(4), 0.0f, 1.0f},
        {true, 0, 135, paired->m_blends[2], 0.5f, 0.5f},
        {false, 0, 60, normal->m_blends[1], 2.0f / 3.0f, 1.0f / 3.0f},
        {false, 1, 170, normal->m_blends[7], 2.0f / 9.0f, 7.0f / 9.0f},
        {false, 1, 0, R(5), 1.0f, 0.0f},
        {false, 0, 135, R(3), 1.0f, 0.0f},
        {false, 0, 190, -1, 1.0f, 0.0f},
        {true, 0, -1, -1, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " side " + std::to_string(c.side));
        // The odd start value shows that both weights are written even when no animation is found,
        // where they come back as 1 and 0.
        float a = -5;
        float b = -5;
        EXPECT_EQ((c.pairMode ? paired : normal)->PickTurnAnimation(c.side, c.degrees, &a, &b), c.expected);
        EXPECT_NEAR(a, c.weightA, 1e-5f);
        EXPECT_NEAR(b, c.weightB, 1e-5f);
    }
}

} // namespace

// The outpost's multiplayer map as the content tool makes it, loaded into a
// World on the null driver: another player's character, driven by the
// network state records its player's device sends, as the match's
// synchroniser hands them to it each frame.

#include "world/MadeOutpost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using zanith::core::vector3df;

class OutpostMatchCopy : public gametest::MadeOutpost
{
protected:
    void SetUp() override
    {
        m_level = "outpost_mp_lvl";
        MadeOutpost::SetUp();
    }

    // The first outfit's character, handed out for a player placed there.
    Character* Copy(const vector3df& at)
    {
        GameObject* object = world->GetMultiplayerCharacter(0);
        Character* copy = object ? object->AsCharacter() : nullptr;
        if (!copy)
            return nullptr;
        copy->Reset();
        copy->health = 100.0f;
        copy->m_position = at;
        copy->CreateNetworkState();
        return copy;
    }
    // The record of the player's device: its place, full health.
    static void Receive(Character* copy, float x, float z)
    {
        std::uint8_t record[Character::kNetworkStateMoving] = {};
        const auto wordX = static_cast<std::uint16_t>(static_cast<std::int16_t>(x));
        const auto wordZ = static_cast<std::uint16_t>(static_cast<std::int16_t>(z));
        record[0] = static_cast<std::uint8_t>(wordX & 0xFF);
        record[1] = static_cast<std::uint8_t>(wordX >> 8);
        record[2] = static_cast<std::uint8_t>(wordZ & 0xFF);
        record[3] = static_cast<std::uint8_t>(wordZ >> 8);
        record[4] = 100;
        std::memcpy(copy->GetNetworkState(), record, sizeof(record));
        copy->ReadNetworkSnapshot(copy->GetNetworkState(), sizeof(record));
    }
};

// The hall's ledge (100 up, its far side at z 900 a marked jump edge down to
// the hall's floor): its player walks off it and on, and its character here
// comes down with it, onto the floor, feet on it as it stood on the ledge,
// and follows its player on from there. Before, the character was held in
// the jump 88.9 units above the ledge, and followed its player no more.
TEST_F(OutpostMatchCopy, APlayersCharacterThatWalksOffTheHallsLedgeLandsOnTheFloorBelow)
{
    Character* copy = Copy({500, 100, 850});
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->IsLivingHumanPlayer()) << "driven by its player's records";
    ASSERT_TRUE(copy->IsHumanoid());
    float highest = copy->m_position.Y;
    float z = 850.0f;
    // Its player walks on at 300 units a second, off the ledge and 60
    // units past its side; then stands.
    for (std::int32_t frame = 0; frame < 120; ++frame) {
        if (z < 960.0f)
            z += 10.0f;
        Receive(copy, 500.0f, z);
        world->Update(kStepMs);
        highest = std::max(highest, copy->m_position.Y);
    }
    EXPECT_LE(highest, 100.5f) << "never over the ledge's top";
    EXPECT_NEAR(0.0f, copy->m_position.Y, 0.5f) << "on the hall's floor";
    EXPECT_NEAR(500.0f, copy->m_position.X, 1.0f);
    EXPECT_NEAR(960.0f, copy->m_position.Z, 1.0f) << "where its player stands";
    EXPECT_EQ(0u, copy->m_stance);
}

// Its player walks up the hall's steps (a ramp from the hall's floor at
// z 600 to the ledge's top, 100 up, at z 800), along the ledge and back
// down, and its character here stands each frame on the floor under it.
// Before, the character kept the height it had: inside the steps, and
// under the ledge's top.
TEST_F(OutpostMatchCopy, APlayersCharacterStandsOnTheFloorItsPlayerWalksOn)
{
    Character* copy = Copy({500, 0, 550});
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->IsLivingHumanPlayer());
    const auto floor = [](float z) { return std::clamp((z - 600.0f) * 0.5f, 0.0f, 100.0f); };
    float z = 550.0f;
    float worst = 0.0f;
    float worstZ = z;
    float highest = 0.0f;
    // At 300 units a second up onto the ledge, a pause, then back down to
    // the hall's floor.
    for (std::int32_t frame = 0; frame < 160; ++frame) {
        z = frame < 60 ? std::min(z + 10.0f, 860.0f) : frame < 80 ? z : std::max(z - 10.0f, 550.0f);
        Receive(copy, 500.0f, z);
        world->Update(kStepMs);
        const float off = std::fabs(copy->m_position.Y - floor(copy->m_position.Z));
        if (off > worst) {
            worst = off;
            worstZ = copy->m_position.Z;
        }
        highest = std::max(highest, copy->m_position.Y);
    }
    EXPECT_LE(worst, 1.0f) << "off the floor by " << worst << " at z " << worstZ;
    EXPECT_NEAR(100.0f, highest, 1.0f) << "up on the ledge";
    EXPECT_NEAR(550.0f, copy->m_position.Z, 1.0f) << "where its player stands";
    EXPECT_NEAR(0.0f, copy->m_position.Y, 1.0f) << "on the hall's floor";
}

} // namespace

#pragma once

#include <cstdint>
#include <vector>

#include "objects/GameObject.h"

class Character;

namespace Structs {
class CoverZone;
}

// A box in the level where characters take cover (type id 5). Init turns the
// box into a cover line with evenly spaced slots, tests with ray casts which
// ends of the line can be leaned around, and projects up to six cover
// positions onto the navigation mesh; the characters' AI then asks the zone
// for slots and positions.
class CoverZone : public GameObject
{
public:
    // A cover position that does not exist.
    static const vector3df k_invalidPosition;
    // Slots are 125 units apart; records may scale a zone to any length.
    static constexpr std::int32_t kSlotSpacing = 125;
    static constexpr std::int32_t kMaxSlots = 64;
    static constexpr std::int32_t kPositionCount = 6;
    // The single-slot stance of a zone too short for a line.
    static constexpr std::int32_t kStanceMiddle = 4;
    // Bits of the side flags: end B open crouching / standing, end A open
    // crouching / standing.
    static constexpr std::uint32_t kSideEndCrouched = 0x2;
    static constexpr std::uint32_t kSideEndStanding = 0x4;
    static constexpr std::uint32_t kSideStartCrouched = 0x8;
    static constexpr std::uint32_t kSideStartStanding = 0x10;

    CoverZone(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    ~CoverZone() override;
    // Registers the kind with the object factory for its type id.
    static void Register();

    void Load(DataStream* stream) override;
    void Init() override;
    void Update(std::int32_t dt) override;
    void UnlinkObject(GameObject* object) override;
    Structs::GameObjectBasic* GetDescriptor() override { return m_record; }

    bool ContainsObject(const GameObject* object) const;
    // The floor-quad test on x and z; points on an edge are inside.
    bool ContainsPoint(const vector3df& point) const;

    bool CanOccupy(const Character* character) const;
    bool TryOccupy(Character* character);
    void RemoveOccupant(Character* character);
    bool IsFirstSlot(const Character* character) const;
    bool IsLastSlot(const Character* character) const;
    // End B (IsSideOpen) or end A (IsSideOpenAtStart) can be leaned around
    // in the stance.
    bool IsSideOpen(bool crouched) const;
    bool IsSideOpenAtStart(bool crouched) const;
    bool ShouldChangeStance(const Character* character) const;
    bool CanChangeStance(const Character* character) const;

    vector3df GetSlotPosition(std::int32_t slot) const;
    vector3df GetOccupantPosition(const Character* character) const;
    vector3df GetNextSlotPosition() const;
    void ShuffleOccupant(Character* character);
    vector3df GetLineDirectionToStart(float length) const;
    vector3df GetLineDirectionToEnd(float length) const;
    // The cover position (0 to 5) for the character's next action, or -1.
    std::int32_t ChooseCoverPosition(Character* character);

    const Structs::CoverZone& GetRecord() const;
    // The slot holding the character, or -1.
    std::int32_t FindSlot(const GameObject* character) const;

    zanith::core::aabbox3df m_boundingBox;
    std::int32_t m_slotCount = 0;
    std::int32_t m_occupiedCount = 0;
    std::vector<Character*> m_slots;
    vector3df m_quad[4];
    vector3df m_lineStart;
    vector3df m_lineEnd;
    vector3df m_positions[kPositionCount];
    bool m_enabled = false;
    std::int32_t m_singleSlotStance = 0;
    std::uint32_t m_sideFlags = 0;

private:
    // The unit direction from A to B (zero for a point-like line).
    vector3df LineDirection() const;
    void TestSides();
    void ProjectCoverPositions();
    void DrawDebug();
};

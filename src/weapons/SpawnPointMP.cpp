/*
 * Answers questions about one multiplayer start place straight from its record and the world's
 * characters, keeping no state of its own. Load hands the point to the World, after which mode,
 * team and free space can be asked in any order.
 */
#include "weapons/SpawnPointMP.h"

#include "objects/GameObjectManager.h"
#include "records/SpawnPointMP.h"
#include "world/World.h"

namespace {

// Null for a missing record or one of another kind; the mask then reads 0, so the point serves no
// mode.
const Structs::SpawnPointMP* RecordOf(const GameObject& point)
{
    return dynamic_cast<const Structs::SpawnPointMP*>(point.m_record);
}

} // namespace

SpawnPointMP::SpawnPointMP(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
}

GameObject* SpawnPointMP::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new SpawnPointMP(type, record, owner, world);
}

void SpawnPointMP::RegisterKind() { GameObjectManager::RegisterKind(kTypeSpawnPointMP, &SpawnPointMP::Create); }

void SpawnPointMP::Load(DataStream* stream)
{
    GameObject::Load(stream);
    if (m_world)
        m_world->RegisterSpawnPoint(this);
}

std::uint32_t SpawnPointMP::GetModeMask() const
{
    const Structs::SpawnPointMP* record = RecordOf(*this);
    return record ? static_cast<std::uint32_t>(record->values[1]) : 0;
}

std::int32_t SpawnPointMP::GetTeam() const
{
    const Structs::SpawnPointMP* record = RecordOf(*this);
    return record ? record->values[2] : -1;
}

bool SpawnPointMP::IsUsedInMode(std::int32_t mode) const
{
    // The range is checked before the shift, which is undefined for negative or too large counts.
    // A mask of 5 serves modes 0 and 2.
    return mode >= 0 && mode < kModeCount && (GetModeMask() >> mode & 1u) != 0;
}

bool SpawnPointMP::IsFree()
{
    if (!m_world)
        return true;
    std::int32_t count = 0;
    GameObject** characters = m_world->GetCharacters(&count);
    for (std::int32_t i = 0; characters && i < count; ++i) {
        GameObject* character = characters[i];
        // Squared distances avoid a root: 200 becomes 40000, and a character at exactly 200 still
        // blocks the point.
        if (character && !character->IsInactive() &&
            character->m_position.getDistanceFromSQ(m_position) <= kFreeRadius * kFreeRadius)
            return false;
    }
    return true;
}

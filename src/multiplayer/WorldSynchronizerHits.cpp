// The synchroniser's gate of damage: the server judges every hit of the
// match; a client leaves its own hits to the server and applies only the
// ones that arrive from it.

#include "multiplayer/WorldSynchronizer.h"

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/MultiplayerMatchSettings.h"
#include "weapons/Weapon.h"

namespace {

// Sources whose hits still count after their character died: grenades,
// killstreak objects and perk devices.
constexpr std::int32_t kFirstLastingSource = 1;
constexpr std::int32_t kLastLastingSource = 3;

} // namespace

bool WorldSynchronizer::IsInPlayerSlot(const GameObject* object) const
{
    if (!object)
        return false;
    for (const PlayerSlot& slot : m_playerSlots)
        if (slot.player == object)
            return true;
    return false;
}

bool WorldSynchronizer::ProcessHit(GameObject* victim, GameObject* attacker, float damage, std::int32_t id,
                                   std::int32_t kind)
{
    if (IsServer()) {
        // No hit counts during the countdown before play.
        const std::int32_t limit = Settings().timeLimit;
        if (limit > 0 && m_matchState.clock > static_cast<std::int64_t>(limit) * 60000)
            return false;
        if (!victim || !IsMatchRunning() || !IsInPlayerSlot(victim))
            return false;
        Character* target = victim->AsCharacter();
        if (!target || target->health <= 0.0f)
            return false;
        Character* shooter = attacker ? attacker->AsCharacter() : nullptr;
        if (shooter && shooter->IsHumanoid() && !IsInPlayerSlot(shooter))
            return false;
        if (shooter && shooter->health <= 0.0f) {
            Weapon* weapon = shooter->GetCurrentWeapon();
            const bool lasting = kind >= kFirstLastingSource && kind <= kLastLastingSource;
            if (!lasting && !(weapon && weapon->IsLauncher()))
                return false;
        }
        return true;
    }
    if (m_processingMessages)
        return true;
    // The hit goes to the server, which answers with the victim's health.
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeHit(out, victim, attacker, damage, id);
    Send(buffer.Tell(), "kHit", 0, true);
    return false;
}

#pragma once

#include <cstdint>
#include <memory>

class AIAwareness;
class AIController;
class Character;
class World;

// The World's pool of 16 awareness tables and 16 AI controllers, lent to
// characters (table 0 to the player), taken back from dead or disabled
// owners and, when every slot is busy, from the owner activated longest ago.
// Each frame it refreshes the lent tables, picks the soldier that throws a
// grenade at a requested target and moves a round-robin turn that
// characters use to spread costly work over frames; it also spreads an
// alert through a squad. Lending and taking back keep the character's
// references and the pool's owners consistent. Game thread only.
class AIManager
{
public:
    static constexpr std::int32_t k_slots = 16;
    // A character that throws a grenade holds the others back this long.
    static constexpr std::int32_t k_grenadeCooldown = 5000;
    // A thrower stands between 500 and 5000 units from the target, prefers
    // those nearer than 5000 and throws only when none of its allies is
    // within 250 of it (squared distances).
    static constexpr float k_grenadePreferredSquared = 25000000.0f;
    static constexpr float k_grenadeMinSquared = 250000.0f;
    static constexpr float k_grenadeMaxSquared = 900000000.0f;
    static constexpr float k_grenadeAllySquared = 62500.0f;

    explicit AIManager(World* world);
    // Owners still holding a table or controller lose their references.
    ~AIManager();
    AIManager(const AIManager&) = delete;
    AIManager& operator=(const AIManager&) = delete;

    // Null for a player without force, and in the special game modes for
    // anyone but players, remote players on the host and living human
    // players. The character's reference is set too.
    AIController* AssignController(Character* character, bool force);
    AIAwareness* AssignAwareness(Character* character);
    // Both sides of slot's table and controller let go.
    void Release(std::int32_t slot);
    void ReleaseAll();
    // Null outside 0 to 15.
    AIAwareness* GetAwareness(std::int32_t slot);
    AIController* GetController(std::int32_t slot);
    bool IsTurnOf(const Character* character) const;
    std::int32_t GetTurnCursor() const { return m_turnCursor; }

    // Stores the target as the hostile side's request (a living faction-2
    // target) or the friendly side's; true for the hostile side.
    bool RequestGrenade(Character* target);
    void PickGrenadeThrower(Character* target);
    Character* GetHostileGrenadeRequest() const { return m_hostileRequest; }
    Character* GetFriendlyGrenadeRequest() const { return m_friendlyRequest; }
    void SetGrenadeCooldown(std::int32_t ms) { m_grenadeCooldown = ms; }
    std::int32_t GetGrenadeCooldown() const { return m_grenadeCooldown; }

    void AlertSquad(Character* character, std::int32_t level);
    // Every controller owner's halt position moves far away, so no stop is
    // taken as made near an old halt.
    void ResetHaltPositions();
    // The per-frame requests of the table owners (the attackers met this
    // World update) go.
    void ClearRequests();
    void Update(std::int32_t dt);

    // The player stood near one spot for a while: kept with the World time.
    void ReportIdlePlayer(Character* player);
    Character* GetIdlePlayer() const { return m_idlePlayer; }
    std::int32_t GetIdlePlayerTime() const { return m_idlePlayerTime; }

private:
    bool MayReceive(Character* character) const;
    // The slot from 1 to 15 that the character takes: a free one or one with
    // a dead owner, else the one whose owner was activated longest ago
    // (evicted true).
    template <typename Owner>
    std::int32_t ChooseSlot(Owner owner, bool& evicted) const;
    void UpdateSlot(std::int32_t slot, std::int32_t dt, bool server, std::int32_t localSlot);

    World* m_world;
    std::unique_ptr<AIAwareness> m_tables[k_slots];
    std::unique_ptr<AIController> m_controllers[k_slots];
    Character* m_friendlyRequest = nullptr;
    Character* m_hostileRequest = nullptr;
    std::int32_t m_grenadeCooldown = 0;
    std::int32_t m_turnCursor = 0;
    Character* m_idlePlayer = nullptr;
    std::int32_t m_idlePlayerTime = 0;
};

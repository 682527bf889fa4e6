/*
 * Pool entries and characters point at each other, and the methods here keep both ends in step:
 * lending first detaches the entry's previous owner, and giving back clears a character's pointer
 * if it still names that entry. A grenade request waits in a field until Update reaches its
 * grenade step, which looks for a thrower and empties the field. A full Update runs cooldown,
 * requests, tables and turn in that order, so dead owners are swept out before the turn moves.
 * Squad alerts act at once, outside Update.
 */
#include "ai/AIManager.h"

#include <cassert>

#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kFriendlyFaction = 1;
constexpr std::int32_t kHostileFaction = 2;
constexpr std::int32_t kGrenadeType = 0;
constexpr float kFarAway = -1e7f;

bool IsDeadOrDisabled(Character* c) { return c->health <= 0.0f || c->IsInactive(); }

bool IsSpecialMode(const World* world) { return Gameplay::IsMultiplayerGame(world); }

} // namespace

AIManager::AIManager(World* world) : m_world(world)
{
    for (std::int32_t i = 0; i < k_slots; ++i) {
        m_tables[i] = std::make_unique<AIAwareness>();
        m_controllers[i] = std::make_unique<AIController>();
    }
}

AIManager::~AIManager()
{
    // The entries are freed after this body ends, so owners must drop their pointers here. The
    // comparison spares a character that has meanwhile been given another entry.
    for (std::int32_t i = 0; i < k_slots; ++i) {
        Character* owner = m_tables[i]->GetOwner();
        if (owner && owner->awarenessManager == m_tables[i].get())
            owner->awarenessManager = nullptr;
        owner = m_controllers[i]->GetOwner();
        if (owner && owner->aiController == m_controllers[i].get())
            owner->aiController = nullptr;
    }
}

bool AIManager::MayReceive(Character* c) const
{
    return !IsSpecialMode(m_world) || c->IsPlayer() || c->IsRemotePlayerOnHost() || c->IsLivingHumanPlayer();
}

// Serves tables and controllers alike: the callback maps a slot to its owner. Slot 0 is not
// searched, as its table is the player's. A dead owner's slot counts as free and leaves evicted
// false.
template <typename Owner>
std::int32_t AIManager::ChooseSlot(Owner owner, bool& evicted) const
{
    evicted = false;
    for (std::int32_t i = 1; i < k_slots; ++i) {
        Character* c = owner(i);
        if (!c || c->health <= 0.0f)
            return i;
    }
    // Slots 1 and up all have living owners by now, so the callback's result needs no null test.
    // With now at 9000, an owner activated at 2000 has age 7000 and gives way before one activated
    // at 6000, age 3000. On equal ages the lower slot is chosen.
    const std::int32_t now = m_world ? m_world->m_time : 0;
    std::int32_t oldest = 1;
    for (std::int32_t i = 2; i < k_slots; ++i)
        if (now - owner(i)->m_activationTime > now - owner(oldest)->m_activationTime)
            oldest = i;
    evicted = true;
    return oldest;
}

AIController* AIManager::AssignController(Character* c, bool force)
{
    if (!c || (c->IsPlayer() && !force) || !MayReceive(c))
        return nullptr;
    bool evicted = false;
    const std::int32_t slot = ChooseSlot([this](std::int32_t i) { return m_controllers[i]->GetOwner(); }, evicted);
    AIController* controller = m_controllers[slot].get();
    // One controller per character: one it still holds goes back.
    if (c->aiController && c->aiController != controller && c->aiController->GetOwner() == c)
        c->aiController->SetOwner(nullptr);
    // The previous owner may be the character itself; its pointer is then cleared here and written
    // again below.
    if (Character* previous = controller->GetOwner())
        if (previous->aiController == controller)
            previous->aiController = nullptr;
    if (evicted)
        AKLogger::LogGeneral("too many characters");
    controller->SetOwner(c);
    c->aiController = controller;
    return controller;
}

AIAwareness* AIManager::AssignAwareness(Character* c)
{
    if (!c || !MayReceive(c))
        return nullptr;
    bool evicted = false;
    const std::int32_t slot =
        c->IsPlayer() ? 0 : ChooseSlot([this](std::int32_t i) { return m_tables[i]->GetOwner(); }, evicted);
    AIAwareness* table = m_tables[slot].get();
    if (c->awarenessManager && c->awarenessManager != table && c->awarenessManager->GetOwner() == c)
        c->awarenessManager->Reset();
    if (Character* previous = table->GetOwner())
        if (previous->awarenessManager == table)
            previous->awarenessManager = nullptr;
    table->Reset();
    table->SetOwner(c);
    c->awarenessManager = table;
    return table;
}

void AIManager::Release(std::int32_t slot)
{
    if (slot < 0 || slot >= k_slots)
        return;
    // A slot's table and controller are lent separately and may have different owners, so each
    // looks up its own. The owner is read before Reset, while the table still names it.
    AIAwareness* table = m_tables[slot].get();
    if (Character* owner = table->GetOwner())
        if (owner->awarenessManager == table)
            owner->awarenessManager = nullptr;
    table->Reset();
    AIController* controller = m_controllers[slot].get();
    if (Character* owner = controller->GetOwner())
        if (owner->aiController == controller)
            owner->aiController = nullptr;
    controller->SetOwner(nullptr);
}

void AIManager::ReleaseAll()
{
    for (std::int32_t i = 0; i < k_slots; ++i)
        Release(i);
}

AIAwareness* AIManager::GetAwareness(std::int32_t slot)
{
    return slot >= 0 && slot < k_slots ? m_tables[slot].get() : nullptr;
}

AIController* AIManager::GetController(std::int32_t slot)
{
    return slot >= 0 && slot < k_slots ? m_controllers[slot].get() : nullptr;
}

bool AIManager::IsTurnOf(const Character* character) const
{
    // Without the null test, a null character would match an unowned table.
    return character && m_tables[m_turnCursor]->GetOwner() == character;
}

bool AIManager::RequestGrenade(Character* target)
{
    if (!target)
        return false;
    // Each side holds one pending request, and a newer one replaces it. A dead faction 2 target is
    // filed on the friendly side.
    const bool hostile = target->health > 0.0f && target->GetFaction() == kHostileFaction;
    (hostile ? m_hostileRequest : m_friendlyRequest) = target;
    return hostile;
}

void AIManager::PickGrenadeThrower(Character* t)
{
    if (!t || !m_world)
        return;
    std::int32_t count = 0;
    GameObject** candidates = t->health > 0.0f && t->GetFaction() == kFriendlyFaction
                                  ? m_world->GetFaction2Characters(&count)
                                  : m_world->GetFaction1Characters(&count);
    Character* best = nullptr;
    float bestSquared = 0.0f;
    for (std::int32_t i = 0; candidates && i < count; ++i) {
        Character* e = candidates[i] ? candidates[i]->AsCharacter() : nullptr;
        if (!e || e->IsInactive() || e->health < 0.0f || e->IsPlayer())
            continue;
        // Someone already has this target in hand.
        if (e->grenadeTarget == t)
            return;
        const float d2 = t->m_position.getDistanceFromSQ(e->m_position);
        if (!(d2 < k_grenadePreferredSquared) || (best && !(d2 < bestSquared)))
            continue;
        // The roll comes after the distance tests, so candidates dropped there use up no random
        // number; moving it would change the sequence. A grenadeChance of 30 passes on remainders
        // below 30.
        if (GameRandom::Next() % 100 >= e->grenadeChance)
            continue;
        if (e->GetGrenadeCount(kGrenadeType) < 1 || !(d2 > k_grenadeMinSquared && d2 < k_grenadeMaxSquared))
            continue;
        best = e;
        bestSquared = d2;
    }
    if (!best)
        return;
    // The target is recorded even if the cooldown or an ally near it holds back the immediate
    // throw; only throwGrenadeNow depends on those two checks.
    best->grenadeTarget = t;
    if (m_grenadeCooldown > 0)
        return;
    // An ally 200 units from the target gives 40,000, under 62,500, and blocks the throw. The
    // thrower is over 500 away and cannot block itself.
    std::int32_t allyCount = 0;
    GameObject** allies = m_world->GetAlliesOf(best, &allyCount);
    for (std::int32_t i = 0; allies && i < allyCount; ++i) {
        Character* a = allies[i] ? allies[i]->AsCharacter() : nullptr;
        if (a && a->health > 0.0f && !a->IsInactive() &&
            a->m_position.getDistanceFromSQ(t->m_position) < k_grenadeAllySquared)
            return;
    }
    best->throwGrenadeNow = 1;
}

void AIManager::AlertSquad(Character* c, std::int32_t level)
{
    if (!c || !m_world)
        return;
    if (IsSpecialMode(m_world) && !c->IsRemotePlayerOnHost() && !c->IsLivingHumanPlayer())
        return;
    Character::Squad* squad = c->squad;
    if (!squad)
        return;
    // Alert levels only rise here: a call with level 1 leaves a squad at 2 as it is. Members
    // already at or above the level also keep their own detectedObject.
    if (squad->alertLevel < level)
        squad->alertLevel = level;
    std::int32_t count = 0;
    GameObject** allies = m_world->GetAlliesOf(c, &count);
    for (std::int32_t i = 0; allies && i < count; ++i) {
        Character* a = allies[i] ? allies[i]->AsCharacter() : nullptr;
        if (!a || a->squad != squad || a->alertLevel >= level)
            continue;
        a->SetAlertLevel(level, false);
        a->detectedObject = c->detectedObject;
    }
}

void AIManager::ResetHaltPositions()
{
    for (const auto& controller : m_controllers)
        if (Character* owner = controller->GetOwner())
            owner->haltPosition = zanith::core::vector3df(kFarAway, kFarAway, kFarAway);
}

void AIManager::ClearRequests()
{
    for (const auto& table : m_tables) {
        Character* owner = table->GetOwner();
        if (owner && owner->GetRecentAttackerCount() >= 1)
            owner->ClearRecentAttackers();
    }
}

void AIManager::ReportIdlePlayer(Character* player)
{
    m_idlePlayer = player;
    m_idlePlayerTime = m_world ? m_world->m_time : 0;
}

void AIManager::UpdateSlot(std::int32_t slot, std::int32_t dt, bool server, std::int32_t localSlot)
{
    AIAwareness* table = m_tables[slot].get();
    Character* o = table->GetOwner();
    if (!o)
        return;
    // A character holding a table releases it when it goes away.
    assert(o->awarenessManager == table);
    const bool livingHuman = o->IsLivingHumanPlayer();
    // This comes before the death test, so such a table is neither refreshed nor released here.
    if (livingHuman && !o->IsHumanoid())
        return;
    if (IsDeadOrDisabled(o)) {
        Release(slot);
        return;
    }
    if (!livingHuman || (server && localSlot == -1))
        table->Refresh(dt);
}

void AIManager::Update(std::int32_t dt)
{
    // Without a synchroniser (a special mode entered through a mode flag
    // alone) this device is neither server nor host and has no local slot.
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    const bool server = synchronizer && WorldSynchronizer::IsServer();
    const bool host = synchronizer && WorldSynchronizer::IsMatchHost();
    const std::int32_t localSlot = synchronizer ? synchronizer->m_localSlot : -1;
    if (IsSpecialMode(m_world) && !server) {
        GameObject* main = m_world ? m_world->m_mainCharacter : nullptr;
        Character* mainCharacter = main ? main->AsCharacter() : nullptr;
        Character* owner = m_tables[0]->GetOwner();
        if (mainCharacter && mainCharacter->health <= 0.0f) {
            if (owner && IsDeadOrDisabled(owner))
                Release(0);
        } else if (owner) {
            UpdateSlot(0, dt, server, localSlot);
        }
        // A device with a local slot that is neither server nor host stops here: its cooldown,
        // requests, other tables and turn do not move.
        if (localSlot != -1 && !host)
            return;
    }

    // Counted down before the requests, so a cooldown that ends this frame already permits a
    // throw. It may pass zero, as 10 minus 16 gives -6; the tests ask for above zero.
    if (m_grenadeCooldown > 0)
        m_grenadeCooldown -= dt;
    if (m_hostileRequest)
        PickGrenadeThrower(m_hostileRequest);
    // Dropped whether or not a thrower was found, so an unanswered request is not retried.
    m_hostileRequest = nullptr;
    if (m_friendlyRequest)
        PickGrenadeThrower(m_friendlyRequest);
    m_friendlyRequest = nullptr;

    for (std::int32_t i = 0; i < k_slots; ++i)
        UpdateSlot(i, dt, server, localSlot);

    // With the cursor at 14 the search visits 15, 0, 1 and so on; the 16th step is 14 itself, so a
    // sole eligible owner keeps the turn. With none, the cursor stays put.
    for (std::int32_t step = 1; step <= k_slots; ++step) {
        const std::int32_t i = (m_turnCursor + step) % k_slots;
        Character* owner = m_tables[i]->GetOwner();
        if (owner && owner->health > 0.0f && !owner->IsPlayer()) {
            m_turnCursor = i;
            break;
        }
    }
}

// The dispatch of level scripts' actions: one table of handlers by id, filled
// by the action families.

#include "objects/ScriptActionTable.h"
#include "objects/ScriptActionsLevel.h"

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "world/World.h"

// The action families. Each adds its ids to the table; a new family is one
// declaration here and one entry in kFamilies.
void AddObjectControlActions(ScriptActionTable& table);
void AddPlacementActions(ScriptActionTable& table);
void AddPlayerActions(ScriptActionTable& table);

namespace {

using FamilyFunction = void (*)(ScriptActionTable& table);

// The order matters when two families list the same id: Add keeps the first handler, so the
// earlier family wins.
constexpr FamilyFunction kFamilies[] = {
    &AddObjectControlActions,
    &AddPlacementActions,
    &AddPlayerActions,
    [](ScriptActionTable& table) { AddLevelScriptActions(table); },
};

} // namespace

const ScriptActionTable& ScriptActionTable::Get()
{
    // Built once, on the first call, and constant afterwards. A family must add through the
    // reference it receives and not call Get(), since re-entering a static's initialization is
    // undefined.
    static const ScriptActionTable table = [] {
        ScriptActionTable built;
        for (FamilyFunction family : kFamilies)
            family(built);
        return built;
    }();
    return table;
}

bool ScriptActionTable::Execute(GameObject& self, std::int32_t action, std::int32_t argument)
{
    Handler handler = Get().Find(action);
    if (!handler)
        return false;
    handler(self, action, argument);
    return true;
}

ScriptActionTable::Handler ScriptActionTable::Find(std::int32_t action) const
{
    // The array has kMaxAction + 1 entries, so 480 itself is a valid index.
    if (action < 0 || action > kMaxAction)
        return nullptr;
    return m_handlers[action];
}

void ScriptActionTable::Add(std::int32_t action, Handler handler)
{
    // The range is tested before the slot is read, so a bad id never indexes the array.
    if (action < 0 || action > kMaxAction || m_handlers[action]) {
        ++m_conflicts;
        AKLogger::LogGeneral("ERROR: script action %d registered twice or out of range\n", action);
        return;
    }
    m_handlers[action] = handler;
}

// A conflict skips just that id: for 5 to 8 with 6 taken, 5, 7 and 8 still get the handler and one
// conflict is counted.
void ScriptActionTable::AddRange(std::int32_t first, std::int32_t last, Handler handler)
{
    for (std::int32_t action = first; action <= last; ++action)
        Add(action, handler);
}

Character* ScriptActionTable::GetPlayer(const GameObject& self)
{
    // The world and its main character are each tested, so callers have a single null result to
    // handle.
    World* world = self.GetWorld();
    GameObject* player = world ? world->m_mainCharacter : nullptr;
    return player ? player->AsCharacter() : nullptr;
}

Character* ScriptActionTable::GetTargetCharacter(const GameObject& self)
{
    GameObject* target = self.GetLinkedObject();
    return target ? target->AsCharacter() : nullptr;
}

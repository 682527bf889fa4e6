#pragma once

#include <cstdint>

class Character;
class GameObject;

// The one place level scripts' actions are looked up: a handler per action
// id (0 to kMaxAction), filled once by the action families. An id that no
// family lists, and any id outside the range, runs nothing, so an action id
// read from level content can never reach past the table.
//
// A family adds its ids in a function of its own (see the list in
// ScriptActionTable.cpp); an id added twice is a programming error that the
// table counts and logs, keeping the first handler.
class ScriptActionTable
{
public:
    // The object running the action, the action id (ranges share one
    // handler) and the action's argument from the level.
    using Handler = void (*)(GameObject& self, std::int32_t action, std::int32_t argument);

    static constexpr std::int32_t kMaxAction = 480;

    // The table of every family, built on first use.
    static const ScriptActionTable& Get();
    // Runs the action on self; false (nothing done) for an unlisted id.
    static bool Execute(GameObject& self, std::int32_t action, std::int32_t argument);

    // The handler of the id; null when unlisted or out of range.
    Handler Find(std::int32_t action) const;
    void Add(std::int32_t action, Handler handler);
    // The same handler for first to last, both included.
    void AddRange(std::int32_t first, std::int32_t last, Handler handler);
    // Ids added twice or out of range since construction.
    std::int32_t GetConflictCount() const { return m_conflicts; }

    // What the actions act on: the world's main character (null without a
    // world or player) and the target (the linked object) as a character.
    static Character* GetPlayer(const GameObject& self);
    static Character* GetTargetCharacter(const GameObject& self);

private:
    Handler m_handlers[kMaxAction + 1] = {};
    std::int32_t m_conflicts = 0;
};

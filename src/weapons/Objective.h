#pragma once

#include <cstdint>
#include <memory>

class GameObject;
class ObjectiveEngine;

namespace Structs {
class ObjectivePure;
}

// One mission objective of the campaign's objective tree: kill this soldier
// (completion 0), shoot this object (completion 1) or reach this trigger zone
// (completion 2). While current it shows
// and enables the game objects that belong to it; done, it disables and
// hides them again. ObjectiveList makes the inner nodes. Main thread only.
class Objective
{
public:
    enum Kind : std::int32_t
    {
        kKindObjective = 0,
        kKindList = 1,
    };
    enum State : std::int32_t
    {
        kStateInProgress = 0,
        kStateDone = 1,
        kStateFailed = 2,
    };
    // What completes an objective (its record's completion word).
    enum Completion : std::int32_t
    {
        kCompletionKill = 0,
        kCompletionShoot = 1,
        // Done once something the zone watches is inside it.
        kCompletionReach = 2,
    };
    static constexpr std::int32_t kMaxLinkedObjects = 5;

    // Takes the record.
    Objective(ObjectiveEngine* engine, Objective* parent, Structs::ObjectivePure* record,
              std::int32_t kind = kKindObjective);
    virtual ~Objective();
    Objective(const Objective&) = delete;
    Objective& operator=(const Objective&) = delete;

    Structs::ObjectivePure* GetRecord() const { return m_record.get(); }
    // Finds the target and the linked objects, and hides and disables the
    // latter until the objective starts.
    virtual void Init();
    // A single objective takes no children: false, and child is dropped.
    virtual bool AddChild(std::unique_ptr<Objective> child);
    virtual bool AddFailCondition(std::unique_ptr<Objective> condition);
    virtual void Update(std::int32_t dt, std::int32_t time);
    // Itself, whatever the index.
    virtual Objective* GetObjective(std::int32_t index);
    Objective* GetSelf() { return this; }
    // Shows and enables the linked objects (the index is a list's).
    virtual void Start(std::int32_t index);
    void Complete();
    void Fail() { m_state = kStateFailed; }

    ObjectiveEngine* m_engine;
    Objective* m_parent;
    std::int32_t m_kind;
    std::unique_ptr<Structs::ObjectivePure> m_record;
    std::int32_t m_state = kStateInProgress;
    GameObject* m_target = nullptr;
    GameObject* m_linkedObjects[kMaxLinkedObjects] = {};

protected:
    // No names, or one empty name: nothing belongs to the objective.
    bool HasLinkedObjects() const;
    std::int32_t GetLinkedCount() const;
};

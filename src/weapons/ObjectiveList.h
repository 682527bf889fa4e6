#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "weapons/Objective.h"

// An inner node of the objective tree: its children are done one after
// another; when one of its fail conditions is done, the list fails. Main
// thread only.
class ObjectiveList : public Objective
{
public:
    static constexpr std::int32_t kMaxChildren = 50;
    static constexpr std::int32_t kMaxFailConditions = 32;

    ObjectiveList(ObjectiveEngine* engine, Objective* parent, Structs::ObjectivePure* record);
    ~ObjectiveList() override;

    void Init() override;
    // False past the table, and the entry is dropped.
    bool AddChild(std::unique_ptr<Objective> child) override;
    bool AddFailCondition(std::unique_ptr<Objective> condition) override;
    void Update(std::int32_t dt, std::int32_t time) override;
    // -1: the current child's deepest current leaf; an index: that child's.
    // Null past the children.
    Objective* GetObjective(std::int32_t index) override;
    // Makes the child at index current (an index outside the children: the
    // first), puts it and every later child back in progress, restores the
    // fail conditions saved at Init and starts that child with the index.
    void Start(std::int32_t index) override;

    std::int32_t GetChildCount() const { return static_cast<std::int32_t>(m_children.size()); }
    Objective* GetChild(std::int32_t index) const;

    std::int32_t m_current = 0;
    std::vector<std::unique_ptr<Objective>> m_children;
    std::vector<Objective*> m_failConditions;
    std::vector<Objective*> m_savedFailConditions;

private:
    void RefreshMarker();

    std::vector<std::unique_ptr<Objective>> m_ownedFailConditions;
};

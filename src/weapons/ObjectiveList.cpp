/*
 * Runs a sequence of objectives as if it were one. Init readies the children and fail conditions
 * and saves the set of conditions. Start picks the current child and replaces the active
 * conditions with that saved set, so Init has to come first or Start leaves none active. Update
 * then polls the conditions, advances the current child and moves on when it is done, and a parent
 * list reads this list's m_state as this one reads its children's.
 */
#include "weapons/ObjectiveList.h"

#include "hud/Hud.h"
#include "records/ObjectivePure.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"

ObjectiveList::ObjectiveList(ObjectiveEngine* engine, Objective* parent, Structs::ObjectivePure* record)
    : Objective(engine, parent, record, kKindList)
{
}

ObjectiveList::~ObjectiveList() = default;

Objective* ObjectiveList::GetChild(std::int32_t index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<std::size_t>(index)].get() : nullptr;
}

bool ObjectiveList::AddChild(std::unique_ptr<Objective> child)
{
    if (!child || GetChildCount() >= kMaxChildren)
        return false;
    m_children.push_back(std::move(child));
    return true;
}

bool ObjectiveList::AddFailCondition(std::unique_ptr<Objective> condition)
{
    if (!condition || static_cast<std::int32_t>(m_failConditions.size()) >= kMaxFailConditions)
        return false;
    // The raw pointer is what Update walks and Start replaces. The object itself lives in
    // m_ownedFailConditions, so changing the raw lists never frees a condition.
    m_failConditions.push_back(condition.get());
    m_ownedFailConditions.push_back(std::move(condition));
    return true;
}

void ObjectiveList::RefreshMarker()
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->RefreshObjectiveMarker();
}

void ObjectiveList::Init()
{
    Objective::Init();
    for (const std::unique_ptr<Objective>& child : m_children)
        child->Init();
    m_savedFailConditions.clear();
    for (Objective* condition : m_failConditions) {
        condition->Init();
        m_savedFailConditions.push_back(condition);
    }
    RefreshMarker();
}

Objective* ObjectiveList::GetObjective(std::int32_t index)
{
    Objective* child = GetChild(index == -1 ? m_current : index);
    // Asking the child with -1 repeats this step in a nested list, until a leaf answers.
    return child ? child->GetObjective(-1) : nullptr;
}

void ObjectiveList::Start(std::int32_t index)
{
    // A child list hears its parent's index, which need not be one of its
    // own children: it starts at its first.
    if (index < 0 || index >= GetChildCount())
        index = 0;
    m_current = index;
    m_failConditions = m_savedFailConditions;
    for (std::int32_t i = index; i < GetChildCount(); ++i)
        m_children[static_cast<std::size_t>(i)]->m_state = kStateInProgress;
    if (Objective* child = GetChild(index))
        child->Start(index);
}

void ObjectiveList::Update(std::int32_t dt, std::int32_t time)
{
    if (m_state != kStateInProgress)
        return;
    // The conditions run before the child, so when a condition and the last child would both be
    // done in the same frame, the list fails.
    for (Objective* condition : m_failConditions) {
        condition->Update(dt, time);
        if (condition->m_state == kStateDone) {
            Fail();
            return;
        }
    }
    Objective* child = GetChild(m_current);
    if (!child)
        return;
    child->Update(dt, time);
    if (child->m_state == kStateFailed) {
        Fail();
    } else if (child->m_state == kStateDone) {
        if (m_current + 1 < GetChildCount()) {
            // One step per update: the new child gets its first Update in the next frame.
            m_current += 1;
            if (Objective* next = GetObjective(-1))
                next->Start(m_current);
            RefreshMarker();
        } else {
            Complete();
        }
    }
}

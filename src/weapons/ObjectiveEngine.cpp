/*
 * Reads the objective tree from a resource and drives it through the mission. Load builds the
 * tree, lets it find its objects and starts the current objective; Update then passes the time
 * down and acts on the state of the root. Reading is recursive, with ReadAt calling itself for
 * each entry of a list. It can end early in two ways: a bad file discards the whole tree, while a
 * record of unknown type keeps what was read before it.
 */
#include "weapons/ObjectiveEngine.h"

#include "records/ObjectiveListPure.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"
#include "shell/Gameplay.h"
#include "weapons/ObjectiveList.h"

ObjectiveEngine::ObjectiveEngine(World* world) : m_world(world) {}

ObjectiveEngine::~ObjectiveEngine() = default;

bool ObjectiveEngine::Load(std::int32_t resourceId)
{
    ResStream stream(resourceId);
    if (!stream.IsOpen()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: objectives resource %d is missing\n", static_cast<int>(resourceId));
        return false;
    }
    RecordReader in(&stream);
    if (!Read(in))
        return false;
    // Init hides and disables linked objects, so it must precede Start; the other way round it
    // would hide what Start had just shown.
    m_root->Init();
    if (Objective* current = m_root->GetObjective(-1))
        current->Start(0);
    return true;
}

bool ObjectiveEngine::Read(RecordReader& in)
{
    m_readStopped = false;
    // Cleared so that a newly read tree can complete the mission again.
    m_missionCompleted = false;
    m_root = ReadAt(in, nullptr, 0);
    if (in.IsBad()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the objectives file is refused: %s\n", in.GetError());
        m_root.reset();
        return false;
    }
    if (m_readStopped)
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: an objective record of an unknown type ends the objectives file\n");
    // Null without a bad stream happens, for example, when the very first record has an unknown
    // type; Load then fails as well.
    return m_root != nullptr;
}

std::unique_ptr<Objective> ObjectiveEngine::ReadObjective(RecordReader& in, Objective* parent)
{
    return ReadAt(in, parent, 0);
}

std::unique_ptr<Objective> ObjectiveEngine::ReadAt(RecordReader& in, Objective* parent, std::int32_t depth)
{
    if (in.Remaining() < 4) {
        in.MarkBad("an objective record is cut short");
        return nullptr;
    }
    // The type is only peeked at, so that the record's own Read still finds it at the front.
    const std::int32_t type = in.PeekInt();
    if (type == Structs::ObjectivePure::kTypeObjective) {
        auto* record = new Structs::ObjectivePure;
        // The objective owns the record before anything is read, so a failed read frees both.
        auto objective = std::make_unique<Objective>(this, parent, record);
        return record->Read(in) ? std::move(objective) : nullptr;
    }
    if (type != Structs::ObjectivePure::kTypeList) {
        // Nothing tells how long a record of another type is: the read ends.
        m_readStopped = true;
        return nullptr;
    }
    // Bounds the recursion, since the file decides how deep lists nest. Lists at depths 0 to
    // kMaxDepth - 1 are accepted; a single objective is handled above and may sit one level
    // deeper.
    if (depth >= kMaxDepth) {
        in.MarkBad("objective lists nest too deep");
        return nullptr;
    }
    auto* record = new Structs::ObjectiveListPure;
    auto list = std::make_unique<ObjectiveList>(this, parent, record);
    if (!record->Read(in))
        return nullptr;
    if (record->linkedObjectCount > Objective::kMaxLinkedObjects)
        AKLogger::Log(AKLP_GENERAL, 2, "Objective list %s names %d linked objects; the first %d are used\n",
                      record->name ? record->name : "", static_cast<int>(record->linkedObjectCount),
                      static_cast<int>(Objective::kMaxLinkedObjects));
    // Children, then fail conditions; entries past a table are read and
    // dropped so that the rest of the file stays in step.
    for (const bool children : {true, false}) {
        const std::int32_t count = in.ReadInt();
        // Tested before the count is used, because a failed read gives no count to rely on.
        if (in.IsBad())
            return nullptr;
        if (count < 0) {
            in.MarkBad("an objective list count is negative");
            return nullptr;
        }
        std::int32_t dropped = 0;
        for (std::int32_t i = 0; i < count && !m_readStopped; ++i) {
            std::unique_ptr<Objective> entry = ReadAt(in, list.get(), depth + 1);
            // The error is passed up through each level, and Read then drops the tree. This also
            // ends the loop early when the count is larger than the data.
            if (in.IsBad())
                return nullptr;
            if (!entry)
                break;
            const bool kept = children ? list->AddChild(std::move(entry)) : list->AddFailCondition(std::move(entry));
            // Adding fails once a table is full: if it holds 8 and the file has 10, dropped ends
            // at 2.
            dropped += kept ? 0 : 1;
        }
        if (dropped > 0)
            AKLogger::Log(AKLP_GENERAL, 2, "Objective list %s: %d %s past its table are dropped\n",
                          record->name ? record->name : "", static_cast<int>(dropped),
                          children ? "children" : "fail conditions");
        // The read position is no longer known to be at a count, so the fail conditions are not
        // tried. The list is still returned with the entries it has.
        if (m_readStopped)
            break;
    }
    return list;
}

void ObjectiveEngine::Update(std::int32_t dt)
{
    // Cleared first, so that a change made during this update stays visible until the next one.
    m_changed = false;
    m_time += dt;
    if (!m_root)
        return;
    m_root->Update(dt, m_time);
    if (m_root->m_state == Objective::kStateFailed)
        OnFailure();
    else if (m_root->m_state == Objective::kStateDone)
        OnSuccess();
}

void ObjectiveEngine::OnSuccess()
{
    Gameplay* game = Gameplay::s_instance;
    // A finished root stays done and Update calls this again every step; the flag lets the mission
    // complete just once. An engine that is not the game's own returns without setting it, so it
    // can still report success later.
    if (m_missionCompleted || !game || game->m_objectiveEngine != this)
        return;
    m_missionCompleted = true;
    game->CompleteMission(0);
}

Objective* ObjectiveEngine::GetObjective(std::int32_t index) { return m_root ? m_root->GetObjective(index) : nullptr; }

std::int32_t ObjectiveEngine::GetCurrentIndex() const
{
    // The kind is checked before the cast because a root may also be a single objective, which has
    // no current index and gives -1.
    const auto* list = m_root && m_root->m_kind == Objective::kKindList ? static_cast<ObjectiveList*>(m_root.get())
                                                                        : nullptr;
    return list ? list->m_current : -1;
}

void ObjectiveEngine::StartAt(std::int32_t index)
{
    m_changed = true;
    if (!m_root)
        return;
    if (m_root->m_kind != Objective::kKindList) {
        m_root->Start(index);
        return;
    }
    auto* list = static_cast<ObjectiveList*>(m_root.get());
    // A list of 4 children accepts 0 to 3. Anything else is logged and the running objective is
    // left as it is.
    if (index < 0 || index >= list->GetChildCount()) {
        AKLogger::Log(AKLP_GENERAL, 2, "Objective %d is not in the objective list of %d; the objectives stay\n",
                      static_cast<int>(index), static_cast<int>(list->GetChildCount()));
        return;
    }
    list->Start(index);
}

void ObjectiveEngine::Init()
{
    // Looks the names up again, which also hides the linked objects again. Nothing is started
    // here; that takes a call to StartAt.
    if (m_root)
        m_root->Init();
}

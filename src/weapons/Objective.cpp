/*
 * Takes one objective from hidden to done. Init turns the record's names into object pointers,
 * Start shows the linked objects, and Update polls the target until its completion rule is met and
 * calls Complete. Init must come first, because the other steps work on the pointers it finds.
 * Once m_state has left in progress, Update does nothing more.
 */
#include "weapons/Objective.h"

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "records/ObjectivePure.h"
#include "settings/GameSettings.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/TriggerZone.h"
#include "weapons/ObjectiveEngine.h"
#include "world/World.h"

Objective::Objective(ObjectiveEngine* engine, Objective* parent, Structs::ObjectivePure* record, std::int32_t kind)
    : m_engine(engine), m_parent(parent), m_kind(kind), m_record(record)
{
}

// Defined here because unique_ptr needs the full record type to delete it, and the header only
// declares that type.
Objective::~Objective() = default;

bool Objective::AddChild(std::unique_ptr<Objective>) { return false; }

bool Objective::AddFailCondition(std::unique_ptr<Objective>) { return false; }

Objective* Objective::GetObjective(std::int32_t) { return this; }

std::int32_t Objective::GetLinkedCount() const
{
    // Without a name table the count is 0, and 7 names are cut to 5, the size of m_linkedObjects.
    // A negative count passes through and is caught by the test in HasLinkedObjects.
    const std::int32_t count = m_record && m_record->linkedObjectNames ? m_record->linkedObjectCount : 0;
    return count < kMaxLinkedObjects ? count : kMaxLinkedObjects;
}

bool Objective::HasLinkedObjects() const
{
    const std::int32_t count = GetLinkedCount();
    if (count <= 0)
        return false;
    const char* first = m_record->linkedObjectNames[0];
    return !(count == 1 && (!first || first[0] == '\0'));
}

void Objective::Init()
{
    World* world = m_engine ? m_engine->GetWorld() : nullptr;
    GameObjectManager* objects = world ? world->m_objectManager : nullptr;
    // If the name is missing or not found the target stays null, and Update then never completes
    // the objective.
    m_target = nullptr;
    if (objects && m_record && m_record->targetName)
        m_target = objects->FindObjectByName(m_record->targetName);
    if (!HasLinkedObjects())
        return;
    for (std::int32_t i = 0; i < GetLinkedCount(); ++i) {
        const char* name = m_record->linkedObjectNames[i];
        GameObject* object = objects && name ? objects->FindObjectByName(name) : nullptr;
        // A name that is not found leaves null in its slot, which Start and Complete step over.
        m_linkedObjects[i] = object;
        if (object) {
            object->SetVisible(false);
            object->SetEnabled(nullptr, false);
        }
    }
}

void Objective::Start(std::int32_t)
{
    if (!HasLinkedObjects())
        return;
    // Walks all five slots, not just the named ones; unused slots are null from their initialiser.
    for (GameObject* object : m_linkedObjects)
        if (object) {
            object->SetVisible(true);
            object->SetEnabled(nullptr, true);
        }
}

void Objective::Complete()
{
    // Nothing here checks for an earlier completion. Update's state test is what keeps it from
    // completing twice.
    m_state = kStateDone;
    if (HasLinkedObjects())
        for (GameObject* object : m_linkedObjects)
            if (object) {
                object->SetEnabled(nullptr, false);
                object->SetVisible(false);
            }
    if (m_engine)
        m_engine->MarkChanged();
    const GameSettings* settings = GameSettings::GetInstance();
    if (PlayerProfileLocal* profile = settings ? settings->GetLocalProfile() : nullptr)
        profile->AddCredits(0);
}

void Objective::Update(std::int32_t, std::int32_t)
{
    if (m_state != kStateInProgress || !m_record)
        return;
    if (m_record->completion == kCompletionShoot) {
        // Taking the flags clears them: only a shot after this check counts next time.
        if (m_target && m_target->TakeHitFlags() != 0)
            Complete();
    } else if (m_record->completion == kCompletionKill && m_target && m_target->IsCharacterOrVehicle()) {
        // A character counts as killed at a health of exactly 0 too. One that is already dead
        // completes the objective at the first update.
        const Character* character = m_target->AsCharacter();
        if (character && character->health <= 0.0f)
            Complete();
    } else if (m_record->completion == kCompletionReach && m_target &&
               m_target->m_type == GameObject::kTypeTriggerZone) {
        // The zone counts only while it is enabled: a zone linked to this
        // objective waits until the objective is current.
        const auto* zone = dynamic_cast<const TriggerZone*>(m_target);
        if (zone && zone->GetInsideCount() > 0)
            Complete();
    }
}

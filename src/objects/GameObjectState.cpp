/*
 * Ties a state of a game object's automaton to its record and its animation lists. OnCreated
 * preloads the sound that the entry action will need, BindToModel fills both lists from the
 * record, and the pick methods then choose from those lists. Binding therefore has to come before
 * picking, and before HasAnimation can give a useful answer.
 */
#include "objects/GameObjectState.h"

#include "objects/GameObject.h"
#include "records/GameObjectBasic.h"
#include "records/StructsGameObjectState.h"
#include "sound/SoundManager.h"

namespace {

// The script actions that play a sound.
constexpr std::int32_t kFirstSoundAction = 425;
constexpr std::int32_t kLastSoundAction = 437;

} // namespace

GameObjectState::GameObjectState(StateAutomat*, Structs::GameObjectState* record, GameObject*) : State(record) {}

void GameObjectState::OnRelease() { State::OnRelease(); }

Structs::GameObjectState* GameObjectState::GetRecord() const
{
    return static_cast<Structs::GameObjectState*>(m_record);
}

void GameObjectState::OnCreated(GameObject* owner)
{
    const Structs::GameObjectState* record = GetRecord();
    if (record->action < kFirstSoundAction || record->action > kLastSoundAction)
        return;
    std::int32_t sound = record->actionParam;
    // An action parameter of 0 falls back to value12 of the owner's record; an owner without a
    // record leaves the sound at 0.
    if (sound == 0 && owner->m_record)
        sound = owner->m_record->value12;
    if (SoundManager* sounds = SoundManager::s_instance)
        sounds->LoadSound(sound, false);
}

void GameObjectState::BindToModel(GameObject* owner)
{
    m_mainList.Load(GetRecord()->animation, owner);
    m_secondaryList.Load(GetRecord()->secondaryAnimation, owner);
}

bool GameObjectState::HasAnimation() { return !m_mainList.IsEmpty() || !m_secondaryList.IsEmpty(); }

std::int32_t GameObjectState::PickAnimation(bool oneHanded, bool grip, bool gripOffset, std::int32_t exclude) const
{
    return m_mainList.Pick(oneHanded, grip, gripOffset, exclude);
}

std::int32_t GameObjectState::PickSecondaryAnimation(bool oneHanded) const
{
    return m_secondaryList.Pick(oneHanded, false, false, -1);
}

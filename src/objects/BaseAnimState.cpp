/*
 * Resolves the record's base animation name into the base list on binding, after the parent class
 * has done its own binding.
 */
#include "objects/BaseAnimState.h"

#include "records/StructsBaseAnimState.h"

void BaseAnimState::OnRelease() { GameObjectState::OnRelease(); }

void BaseAnimState::BindToModel(GameObject* owner)
{
    GameObjectState::BindToModel(owner);
    m_baseList.Load(static_cast<Structs::BaseAnimState*>(m_record)->baseAnimation, owner);
}

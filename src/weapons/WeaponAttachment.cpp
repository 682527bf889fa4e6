#include "weapons/WeaponAttachment.h"

#include "objects/GameObjectManager.h"

WeaponAttachment::WeaponAttachment(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                   World* world)
    : GameObject(type, record, owner, world)
{
}

WeaponAttachment::~WeaponAttachment() = default;

GameObject* WeaponAttachment::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                     World* world)
{
    return new WeaponAttachment(type, record, owner, world);
}

void WeaponAttachment::RegisterKind()
{
    GameObjectManager::RegisterKind(kTypeWeaponAttachment, &WeaponAttachment::Create);
}

const Structs::WeaponAttachment* WeaponAttachment::GetAttachmentRecord() const
{
    return dynamic_cast<const Structs::WeaponAttachment*>(m_record);
}

std::int32_t WeaponAttachment::GetSlot() const
{
    const Structs::WeaponAttachment* record = GetAttachmentRecord();
    return record ? record->slot : -1;
}

void WeaponAttachment::Load(DataStream* stream)
{
    // A slot 0 attachment changes only values. The record is shared by every
    // attachment of the metatype, so this object alone goes without a model.
    m_withoutModel = GetSlot() == 0;
    GameObject::Load(stream);
}

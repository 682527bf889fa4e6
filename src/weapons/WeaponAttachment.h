#pragma once

#include <cstdint>

#include "objects/GameObject.h"
#include "records/WeaponAttachment.h"

class DataStream;

// A sight, grip, silencer, magazine or similar part that a weapon carries in
// one of its six slots (type 21). The attachment holds no state of its own:
// its record says where it hangs and how it changes the weapon, and the
// weapon applies it (Weapon::MountAttachment). Slot 0 attachments have no
// model. Main thread only.
class WeaponAttachment : public GameObject
{
public:
    WeaponAttachment(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    ~WeaponAttachment() override;
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds attachments of type 21.
    static void RegisterKind();

    void Load(DataStream* stream) override;
    // The shared record: attachments keep no copy.
    Structs::GameObjectBasic* GetDescriptor() override { return m_record; }
    // The record as an attachment's; null when the object was built on
    // another kind of record.
    const Structs::WeaponAttachment* GetAttachmentRecord() const;
    // The record's slot, -1 without a record.
    std::int32_t GetSlot() const;
};

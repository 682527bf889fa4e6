/*
 * Mounts attachments in the weapon's six slots, hangs their models on the weapon's model and
 * writes their modifiers into m_descriptor, the private copy of the record. AddAttachment obtains
 * an object and hands it to MountAttachment, which fills the slot, hangs the model and ends in
 * ApplyAttachment. Removal does not subtract: limits and replaced values lose what was there
 * before, so RemoveAttachment copies the shared record again and reapplies what is left.
 * AttachAttachments only hangs or hides models and chooses the flash, light and camera nodes; it
 * leaves slots and modifiers alone.
 */
#include "weapons/Weapon.h"

#include <algorithm>
#include <cstdint>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/GameObjectManager.h"
#include "render/LODSelector.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "weapons/WeaponAttachment.h"
#include "world/World.h"
#include "zanith/scene/ISceneNode.h"

// The weapon's attachments: mounting and taking off, hanging their models
// on the weapon's model, and applying their modifiers to the weapon's
// private copy of its record.

namespace {

// A null object and a null name both give "(null)", so the %s of the log lines gets a real string.
const char* WeaponAttachmentsNameOf(GameObject* object)
{
    const char* name = object ? object->GetName() : nullptr;
    return name ? name : "(null)";
}

// Shows or hides every child of a node of the weapon's model (the weapon's
// own part that an attachment replaces).
// Whether the node hangs in the tree under root (root included).
bool IsUnder(const zanith::scene::ISceneNode* node, const zanith::scene::ISceneNode* root)
{
    // Climbs the parent links. A null node or a null root gives false, so an unset flash, light or
    // camera never counts as borrowed.
    for (; node && root; node = node->getParent())
        if (node == root)
            return true;
    return false;
}

void WeaponAttachmentsSetChildrenVisible(zanith::scene::ISceneNode* node, bool visible)
{
    // The weapon's model may lack the named node; then there is nothing to show or hide.
    if (!node)
        return;
    // Only the direct children get the flag; the node's own visibility stays as it was.
    for (zanith::scene::ISceneNode& child : node->getChildren())
        child.setVisible(visible);
}

// Record values are plain 32-bit integers that add with wrap-around.
void Add(std::int32_t& field, std::int32_t value)
{
    // The sum is taken unsigned because signed overflow is undefined in C++. 2147483647 plus 1
    // becomes -2147483648.
    field = static_cast<std::int32_t>(static_cast<std::uint32_t>(field) + static_cast<std::uint32_t>(value));
}

void AddAtLeastOne(std::int32_t& field, std::int32_t value)
{
    // The limit applies after each attachment, not to the total: 3 with -5 gives -2 and is stored
    // as 1, and a later +4 makes 5, where the plain sum would be 2.
    Add(field, value);
    field = std::max(field, 1);
}

} // namespace

std::int32_t Weapon::GetAttachmentSlot(WeaponAttachment* attachment) const
{
    return attachment ? attachment->GetSlot() : -1;
}

bool Weapon::HasAttachmentOfMetatype(std::int32_t metatypeId) const
{
    // Compares metatype ids, so another object of the same metatype counts as a match.
    for (const WeaponAttachment* attachment : m_attachments)
        if (attachment && attachment->m_metatype == metatypeId)
            return true;
    return false;
}

// The refusals all come before the first change, so a false result leaves the slots, the models
// and the private copy as they were.
bool Weapon::MountAttachment(WeaponAttachment* attachment, bool replace)
{
    if (!attachment)
        return false;
    if (!PermitsAttachment(attachment->m_metatype)) {
        AKLogger::Log(AKLP_WEAPON, 3, "Trying to add attachment %s to weapon %s, which does not permit it!",
                      WeaponAttachmentsNameOf(attachment), WeaponAttachmentsNameOf(this));
        return false;
    }
    const std::int32_t slot = GetAttachmentSlot(attachment);
    // Slot -1 is refused without a log line; other numbers outside 0 to 5 are logged.
    if (slot == -1)
        return false;
    if (slot < 0 || slot >= kAttachmentSlots) {
        AKLogger::Log(AKLP_WEAPON, 3, "Trying to add attachment %s to weapon %s, which has no slot %d for it!",
                      WeaponAttachmentsNameOf(attachment), WeaponAttachmentsNameOf(this), slot);
        return false;
    }
    // Mounting what is mounted already changes nothing (replacing it with
    // itself would delete it in single player).
    if (m_attachments[slot] == attachment)
        return true;
    if (WeaponAttachment* old = m_attachments[slot]) {
        if (!replace) {
            AKLogger::Log(AKLP_WEAPON, 3,
                          "Trying to add attachment %s to weapon %s, which already has an attachment for this slot!",
                          WeaponAttachmentsNameOf(attachment), WeaponAttachmentsNameOf(this));
            return false;
        }
        // Removal empties the slot and rebuilds the private copy from the other attachments, so
        // the new modifiers do not stack on the old ones.
        RemoveAttachment(old);
    }
    m_attachments[slot] = attachment;
    attachment->Reset();

    const char* parentNode = attachment->GetAttachNodeName();
    zanith::scene::ISceneNode* node = FindSceneNode(parentNode);
    if (SceneObject* model = attachment->m_sceneObject) {
        attachment->Detach();
        // This runs after the detach and before the attach, so the new model is off the weapon
        // while the weapon's own part is hidden.
        WeaponAttachmentsSetChildrenVisible(node, false);
        // The flash and light are borrowed only when the weapon has the node to hang the model on.
        // A model without one of them leaves the current one in use.
        if (node) {
            if (zanith::scene::ISceneNode* flash = model->FindNodeByPrefix("muzzle_flash"))
                SetMuzzleFlash(flash);
            if (zanith::scene::ISceneNode* light = model->FindNodeByPrefix("muzzleLight_"))
                m_muzzleLightNode = light;
        }
        attachment->AttachToObject(this, parentNode);
    } else {
        // An attachment without a model replaces no visible part, so the weapon's own part is
        // shown.
        WeaponAttachmentsSetChildrenVisible(node, true);
    }
    ApplyAttachment(attachment);

    // A new sight while aiming takes the arms out of the old sight's pose.
    Character* holder = HolderCharacter();
    if (slot == 4 && IsHolderLocalPlayer() && holder->IsAimingDownSights())
        holder->ResetWeaponAnimation();
    return true;
}

bool Weapon::AddAttachment(std::int32_t metatypeId, bool replace)
{
    if (metatypeId < 0 || !m_world || IsDedicatedHost(m_world))
        return false;
    const bool multiplayer = Gameplay::IsMultiplayerGame(m_world);
    GameObject* object = nullptr;
    if (multiplayer) {
        // A free pooled object comes first, otherwise the oldest one; both can fail and leave
        // null.
        object = m_world->GetFreeObjectOfMetatype(metatypeId);
        if (!object)
            object = m_world->GetOldestObjectOfMetatype(metatypeId, true);
    } else if (m_world->m_objectManager) {
        // A loader that has the file open (a character making its weapons)
        // keeps it open for the objects after this one.
        const bool wasOpen = GameObjectManager::s_metatypesFile != nullptr;
        GameObjectManager::OpenMetatypesFile(GameObjectManager::kMetatypesResource);
        object = m_world->m_objectManager->CreateObject(metatypeId, this);
        if (!wasOpen)
            GameObjectManager::CloseMetatypesFile(false);
    }
    // The cast gives null for a missing object and for one of another kind. Only the second is
    // logged, and only a single-player object is deleted, since a pooled one stays with the world.
    auto* attachment = dynamic_cast<WeaponAttachment*>(object);
    if (!attachment) {
        if (object)
            AKLogger::Log(AKLP_WEAPON, 3, "Metatype %d is no weapon attachment: %s keeps its attachments",
                          metatypeId, WeaponAttachmentsNameOf(this));
        if (object && !multiplayer) {
            m_world->m_objectManager->RemoveObject(object);
            delete object;
        }
        return false;
    }
    if (!MountAttachment(attachment, replace)) {
        // A refused single-player attachment was made for this weapon alone.
        if (!multiplayer) {
            // The manager lets go of the object before it is freed.
            m_world->m_objectManager->RemoveObject(attachment);
            delete attachment;
        }
        return false;
    }
    if (!multiplayer)
        FindBones();
    return true;
}

void Weapon::RemoveAttachment(WeaponAttachment* attachment)
{
    std::int32_t slot = -1;
    // Searches by pointer instead of trusting the record's slot, so null and an attachment mounted
    // elsewhere are ignored.
    for (std::int32_t i = 0; i < kAttachmentSlots; ++i)
        if (attachment && m_attachments[i] == attachment)
            slot = i;
    if (slot < 0)
        return;
    if (FindSceneNode("attCam"))
        m_attachmentCamera = nullptr;
    if (SceneObject* model = attachment->m_sceneObject) {
        attachment->Detach();
        WeaponAttachmentsSetChildrenVisible(FindSceneNode(attachment->GetAttachNodeName()), true);
        // The flash and light it lent go back to the weapon's own, before
        // the attachment (and, in single player, its nodes) goes.
        zanith::scene::ISceneNode* root = model->GetRootNode();
        // The model's inner tree is still whole after the detach, so the climb to its root works.
        // The new search runs on the weapon after the detach, so it does not find the flash that
        // is leaving.
        if (IsUnder(m_muzzleFlashNode, root))
            SetMuzzleFlash(m_sceneObject ? m_sceneObject->FindNodeByPrefix("muzzle_flash") : nullptr);
        if (IsUnder(m_muzzleLightNode, root))
            m_muzzleLightNode = m_sceneObject ? m_sceneObject->FindNodeByPrefix("muzzleLight_") : nullptr;
        if (IsUnder(m_attachmentCamera, root))
            m_attachmentCamera = nullptr;
    }
    attachment->Deactivate(0);
    LODSelector* selector = m_sceneObject ? m_sceneObject->GetLodSelector() : nullptr;
    if (Gameplay::IsMultiplayerGame(m_world)) {
        if (selector)
            selector->RefreshLevels();
    } else {
        if (selector)
            selector->RefreshLevels();
        if (m_world && m_world->m_objectManager)
            m_world->m_objectManager->RemoveObject(attachment);
        // In single player the caller's pointer is dead from here on; in multiplayer the object
        // lives on.
        delete attachment;
    }
    // The slot must be empty before the loop below, which would otherwise reapply a removed or
    // freed attachment.
    m_attachments[slot] = nullptr;

    // The copy starts again from the shared record, so that modifiers never
    // pile up; the clip keeps its count.
    const bool hadInfrared = m_descriptor.infraredSight != 0;
    if (const Structs::Weapon* shared = GetBaseDescriptor()) {
        // With a shared damage of 30 and attachments of +5 and +3 the copy held 38; taking off the
        // first restores 30 and then adds 3, giving 33.
        m_descriptor.CopyFrom(*shared);
        RebuildAutomatonName();
    }
    // Applied in slot order: where two attachments set the same field, the higher slot wins.
    for (WeaponAttachment* remaining : m_attachments)
        if (remaining)
            ApplyAttachment(remaining);
    // Tested only after the rest are reapplied, so another attachment that still gives infrared
    // keeps the scene's mode on.
    if (hadInfrared && m_descriptor.infraredSight == 0 && m_world && m_world->m_sceneManager)
        m_world->m_sceneManager->SetInfraMode(false);
}

void Weapon::DetachAllAttachments()
{
    // Empty slots pass null, which RemoveAttachment ignores.
    for (std::int32_t slot = 0; slot < kAttachmentSlots; ++slot)
        RemoveAttachment(m_attachments[slot]);
    m_attachmentCamera = nullptr;
}

void Weapon::AttachAttachments(bool attach)
{
    zanith::scene::ISceneNode* flash = nullptr;
    zanith::scene::ISceneNode* light = nullptr;
    for (WeaponAttachment* attachment : m_attachments) {
        if (!attachment)
            continue;
        // Only inactive attachments change owner; an active one keeps the owner it has.
        if (attach && attachment->IsInactive()) {
            attachment->m_owner = this;
            m_runtimeFlags |= kRuntimeIsOwner;
        }
        SceneObject* model = attachment->m_sceneObject;
        if (!model)
            continue;
        const char* parentNode = attachment->GetAttachNodeName();
        attachment->Detach();
        // The weapon's own part and the attachment's model are shown in turn: attaching hides the
        // first, taking off brings it back.
        WeaponAttachmentsSetChildrenVisible(FindSceneNode(parentNode), !attach);
        attachment->SetVisible(attach);
        if (!attach)
            continue;
        attachment->AttachToObject(this, parentNode);
        // Looked up after the model is hung, so that a camera node inside it can be found.
        if (zanith::scene::ISceneNode* camera = FindSceneNode("attCam"))
            m_attachmentCamera = camera;
        // The lowest slot with a flash wins, and the light is chosen separately by the same rule.
        if (!flash)
            flash = model->FindNodeByPrefix("muzzle_flash");
        if (!light)
            light = model->FindNodeByPrefix("muzzleLight_");
    }
    // A borrowed flash without a borrowed light leaves the weapon with no muzzle light. With
    // neither, as when taking off, both come from the weapon's own model.
    if (flash) {
        SetMuzzleFlash(flash);
        m_muzzleLightNode = nullptr;
    } else {
        SetMuzzleFlash(m_sceneObject ? m_sceneObject->FindNodeByPrefix("muzzle_flash") : nullptr);
    }
    if (m_muzzleFlashNode)
        SceneObject::DisableLighting(m_muzzleFlashNode);
    if (light)
        m_muzzleLightNode = light;
    else if (!flash)
        m_muzzleLightNode = m_sceneObject ? m_sceneObject->FindNodeByPrefix("muzzleLight_") : nullptr;
    if (attach) {
        if (Character* holder = HolderCharacter())
            holder->UpdateAttachmentModels();
        FindOcclusionNode();
    }
}

void Weapon::ApplyAttachment(WeaponAttachment* attachment)
{
    // Null, or an object built on another kind of record, changes nothing.
    const Structs::WeaponAttachment* a = attachment ? attachment->GetAttachmentRecord() : nullptr;
    if (!a)
        return;
    Structs::Weapon& d = m_descriptor;
    Add(d.cameraKickScaleA, a->kickScaleA);
    Add(d.cameraKickA2, a->kickA2);
    Add(d.cameraKickA1, a->kickA1);
    Add(d.cameraKickDuration, a->kickDuration);
    Add(d.cameraKickScaleB, a->kickScaleB);
    Add(d.cameraKickB2, a->kickB2);
    Add(d.cameraKickB1, a->kickB1);
    // Fields ending in Set replace the value unless they hold their own "keep" number, which
    // differs by field: 8 here, 3, 4, -1 or anything negative below. Zero is a real value here.
    if (a->ammoTypeSet != 8)
        d.ammoType = a->ammoTypeSet;
    if (a->field13Set != -1)
        d.field13 = a->field13Set;
    Add(d.rearHitPercent, a->rearHitAdd);
    Add(d.tracerLength, a->tracerLengthAdd);
    Add(d.penetrationThreshold, a->penetrationThresholdAdd);
    Add(d.tracerValue, a->tracerValueAdd);
    Add(d.field18, a->field18Add);
    Add(d.percent19, a->percent19Add);
    // Only the top is limited: 90 with +20 gives 110 and is stored as 99.
    d.percent19 = std::min(d.percent19, 99);
    Add(d.spreadSettleRate, a->spreadSettleAdd);
    Add(d.spreadPerShot, a->spreadPerShotAdd);
    Add(d.spreadRecovery, a->spreadRecoveryAdd);
    Add(d.crouchSpreadPercent, a->crouchSpreadAdd);
    Add(d.aimSpreadPercent, a->aimSpreadAdd);
    Add(d.crouchConePercent, a->crouchConeAdd);
    Add(d.dismemberChanceScale, a->dismemberChanceScaleAdd);
    if (a->field28Set != 3)
        d.field28 = a->field28Set;
    Add(d.flashHidden, a->flashHiddenAdd);
    if (a->hasGripSet >= 0)
        d.hasGrip = a->hasGripSet;
    // Added rather than set, so two attachments with 1 give 2; readers test for nonzero.
    Add(d.infraredSight, a->infraredSightAdd);
    if (a->featureCSet >= 0)
        d.featureC = a->featureCSet;
    Add(d.featureA, a->featureAAdd);
    Add(d.field38, a->field38Add);
    Add(d.field39, a->field39Add);
    // The shorter table decides: 6 factors against 4 additions change the first 4.
    const std::int32_t zones = std::min(d.hitZoneDamageFactorCount, a->hitZoneDamageFactorsAddCount);
    for (std::int32_t i = 0; i < zones && d.hitZoneDamageFactors && a->hitZoneDamageFactorsAdd; ++i)
        d.hitZoneDamageFactors[i] += a->hitZoneDamageFactorsAdd[i];
    Add(d.aimDamageBonus, a->aimDamageBonusAdd);
    Add(d.field44, a->field44Add);
    if (a->aimFovSet >= 0)
        d.aimFov = a->aimFovSet;
    Add(d.aimConePercent, a->aimConeAdd);
    // Here -1 means no change, so it cannot serve as an offset of minus one.
    if (a->field49Add != -1)
        Add(d.field49, a->field49Add);
    Add(d.aimTime, a->aimTimeAdd);
    Add(d.switchTime, a->switchTimeAdd);
    if (a->featureBSet >= 0)
        d.featureB = a->featureBSet;
    // At most three entries change, fewer when either table is shorter.
    const std::int32_t spreads = std::min({3, d.spreadTable.count, a->spreadTableAdd.count});
    for (std::int32_t i = 0; i < spreads && d.spreadTable.data && a->spreadTableAdd.data; ++i)
        Add(d.spreadTable.data[i], a->spreadTableAdd.data[i]);
    Add(d.damage, a->damageAdd);
    Add(d.falloffStart, a->falloffStartAdd);
    Add(d.farDamage, a->farDamageAdd);
    Add(d.pelletCount, a->pelletCountAdd);
    // A changed capacity also sets the clip's count: 30 with +10 makes both 40. Zero leaves the
    // count alone.
    if (a->clipCapacityAdd != 0) {
        Add(d.clipCapacity, a->clipCapacityAdd);
        m_clipAmmo = d.clipCapacity;
    }
    // These cone values never drop below 1, whatever an attachment takes away.
    AddAtLeastOne(d.coneYaw, a->coneYawAdd);
    AddAtLeastOne(d.coneKickMax, a->coneKickMaxAdd);
    Add(d.field66, a->field66Add);
    AddAtLeastOne(d.coneKickMin, a->coneKickMinAdd);
    Add(d.valueA, a->valueAAdd);
    Add(d.recoilRecoveryRate, a->recoilRecoveryRateAdd);
    if (a->reloadModeSet != 4)
        d.reloadMode = a->reloadModeSet;
    Add(d.reloadStepTime, a->reloadStepTimeAdd);
    Add(d.stillTimeLimit, a->stillTimeLimitAdd);
    if (a->projectileSet != -1)
        d.projectileMetatype = a->projectileSet;
    Add(d.silenced, a->silencedAdd);
    Add(d.field82, a->field82Add);
    Add(d.valueB, a->valueBAdd);
    if (a->lodByZoomSet != -1)
        d.lodByZoom = a->lodByZoomSet;
    // The common part: the damage kind and values 21 to 24 (the muzzle
    // light's colour and the flash's roll jitter).
    Add(d.damageKind, a->damageKind);
    for (std::int32_t i = 0; i < 4; ++i)
        Add(d.values21To24[i], a->values21To24[i]);
}

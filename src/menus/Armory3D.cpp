/*
 * Runs the 3D view in which multiplayer weapons and grenades are shown, turned, zoomed and fitted
 * with attachments. CreateScene builds the room and reads the item records, and must come before
 * ShowItem, which loads one item's model and points m_current at its entry. Update then moves the
 * view each frame: spin, camera flight, free camera and the waiting positions answer. Calls such
 * as RotateBy and EnableFreeMode change state that Update reads, and are refused while
 * m_transitionRunning is set. SaveShownItemToLoadout writes the equipped choice to the player's
 * preset, and ClearScene takes the scene down.
 */
#include "menus/Armory3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "level/AnimatorTreeSelector.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/GameObjectManager.h"
#include "profile/PlayerProfileBase.h"
#include "profile/WeaponMP.h"
#include "progression/ArmoryPreset.h"
#include "progression/AttachmentsMP.h"
#include "progression/GrenadeMP.h"
#include "progression/MPAttachment.h"
#include "progression/MPGrenade.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "records/Armory.h"
#include "records/Grenade.h"
#include "records/ReadResource.h"
#include "records/RecordReader.h"
#include "records/Weapon.h"
#include "records/WeaponAttachment.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/video/IVideoDriver.h"


using zanith::core::CMatrix4;
using zanith::core::quaternion;
using zanith::core::vector3df;
using zanith::scene::ICameraSceneNode;
using zanith::scene::ISceneNode;

namespace {

constexpr float kArmory3DPi = 3.1415927f;
constexpr float kArmory3DTwoPi = 6.2831855f;
constexpr float kArmory3DDegToRad = 0.017453292f;
// Negative, so a growing yaw runs the turntable animation backwards in TurntableFor.
constexpr float kRadToDegNeg = -57.295776f;
// Turns pitch times model height into the free camera's lift: a pitch of 0.1 on a model 10 units
// high gives about 6.37.
constexpr float kPitchLiftScale = 6.3661976f;
// Flight progress per millisecond: at 0.002 a flight reaches 1 after 500 ms.
constexpr float kTransitionRate = 0.002f;
constexpr float kCameraNear = 10.0f;
constexpr float kCameraFar = 100000.0f;

// The first collada camera ("daeC") below a node, depth first; null for none.
ICameraSceneNode* FirstCamera(ISceneNode* below)
{
    // Null is accepted so that a FindNode result can be passed straight in; a missing node then
    // simply has no camera.
    if (!below)
        return nullptr;
    for (ISceneNode& child : below->getChildren()) {
        if (child.getType() == zanith::collada::ESNT_DAE_CAMERA_FREE)
            if (auto* camera = dynamic_cast<ICameraSceneNode*>(&child))
                return camera;
        if (ICameraSceneNode* deeper = FirstCamera(&child))
            return deeper;
    }
    return nullptr;
}

void Armory3DSetChildrenVisible(ISceneNode* node, bool visible)
{
    // A seat node may be missing from the model, so null is allowed. Only direct children are
    // switched; the node keeps its own flag.
    if (!node)
        return;
    for (ISceneNode& child : node->getChildren())
        child.setVisible(visible);
}

bool HasOwnModel(const Structs::WeaponAttachment& record)
{
    // Ids count from 0 up. With neither set, the attachment is a part already modelled under the
    // weapon's seat node.
    return record.reservedB >= 0 || record.modelResourceId >= 0;
}

std::int32_t AttachmentModelId(const Structs::WeaponAttachment& record)
{
    // reservedB wins when both are set: 12 and 7 give 12, while -1 and 7 give 7. Without
    // HasOwnModel the result is negative.
    return record.reservedB >= 0 ? record.reservedB : record.modelResourceId;
}

bool SameText(const char* a, const char* b)
{
    // Null equals nothing, not even another null, so two attachments without a seat name never
    // count as sharing one.
    return a && b && std::strcmp(a, b) == 0;
}

const AttachmentsMP* SharedAttachments()
{
    // The manager's table, whose indices the loadout stores. It is separate from m_attachments,
    // which the scene builds for itself and uses for the compatible lists.
    return MultiplayerManager::s_instance ? MultiplayerManager::s_instance->m_attachments : nullptr;
}

const WeaponMP* SharedWeapons()
{
    return MultiplayerManager::s_instance ? MultiplayerManager::s_instance->m_weapons : nullptr;
}

PlayerProfileBase* Armory3DCurrentProfile()
{
    GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->GetProfile() : nullptr;
}

ArmoryPreset* CurrentLoadout()
{
    // Null when the settings, the profile or its multiplayer settings are missing. CreateScene
    // then goes on with nothing equipped, and saving reports false.
    PlayerProfileBase* profile = Armory3DCurrentProfile();
    MultiplayerGameSettings* settings = profile ? profile->GetMultiplayerGameSettings() : nullptr;
    return settings ? settings->GetPreset(-1) : nullptr;
}

// The scene manager's driver, else the application's.
zanith::video::IVideoDriver* Armory3DDriver(const CustomSceneManager* scene)
{
    if (scene && scene->getVideoDriver())
        return scene->getVideoDriver();
    return Application::s_instance ? Application::s_instance->GetVideoDriver() : nullptr;
}

} // namespace

// These are defined here, where the record types are complete, because destroying or moving the
// entry's unique_ptr members needs the full types.
Armory3D::Entry::Entry() = default;
Armory3D::Entry::~Entry() = default;
Armory3D::Entry::Entry(Entry&&) noexcept = default;
Armory3D::Entry& Armory3D::Entry::operator=(Entry&&) noexcept = default;

Armory3D::Armory3D() = default;

// The teardown inside ClearScene runs only while m_sceneManager is set, so clearing beforehand and
// then destroying does no harm.
Armory3D::~Armory3D() { ClearScene(); }

// ---- Scene and items.

void Armory3D::CreateScene()
{
    // When the scene already stands, a further call only resets the view state at the end.
    if (!m_sceneManager) {
        CustomSceneManager* scene = CustomSceneManager::s_instance;
        if (!scene) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Armory3D: no scene manager, the armory scene is not built");
            return;
        }
        const ArmoryPreset* loadout = CurrentLoadout();
        // Needed before ReadWeapons, which walks this table to fill each weapon's compatible list.
        m_attachments = std::make_unique<AttachmentsMP>();
        m_attachments->Init();

        // Marks the scene as built for ShowItem, Update and ClearScene. It must be set before
        // MakeActive, which passes a camera on only when there is a scene manager.
        m_sceneManager = scene;
        const std::int32_t roomId = FileManager::s_mgr ? FileManager::s_mgr->FindFile("armory3d_bsdb") : -1;
        m_room = std::make_unique<SceneObject>(roomId, 0);
        m_anchorLeft = m_room->FindNode("dummy_left");
        m_anchorCentre = m_room->FindNode("dummy_center");
        // Items start on the left anchor; EnableFreeMode moves them to the centre one and back.
        m_anchor = m_anchorLeft;
        m_defaultCamera = FirstCamera(m_room->GetRootNode());
        MakeActive(m_defaultCamera);
        if (m_room->GetRootNode())
            SceneObject::AttachNodeTo(m_room->GetRootNode(), scene->GetRootSceneNode());

        Structs::Armory lists;
        // If this read fails both id lists stay empty, and the room still comes up, without items.
        const bool read = ReadResource(kViewerResource, "Armory", [&lists](RecordReader& in) { lists.Read(in); });
        std::vector<std::int32_t> grenades;
        std::vector<std::int32_t> weapons;
        if (read) {
            for (std::int32_t i = 0; i < lists.grenadeMetatypes.count; ++i)
                grenades.push_back(lists.grenadeMetatypes.data[i]);
            for (std::int32_t i = 0; i < lists.weaponMetatypes.count; ++i)
                weapons.push_back(lists.weaponMetatypes.data[i]);
        }
        // Stays open until ClearScene, because attachment records are read again later, when items
        // are fitted, previewed or zoomed to.
        GameObjectManager::OpenMetatypesFile(GameObjectManager::kMetatypesResource);
        ReadWeapons(weapons, loadout);
        ReadGrenades(grenades, loadout);
    }
    m_freeMode = false;
    m_transitionRunning = 0;
    m_spinTime = 0;
    if (m_activeCamera)
        m_activeCamera->updateAbsolutePosition();
    if (m_anchor)
        m_anchor->updateAbsolutePosition();
}

std::unique_ptr<Structs::WeaponAttachment> Armory3D::ReadAttachment(std::int32_t metatype)
{
    auto record = std::make_unique<Structs::WeaponAttachment>();
    // Each call reads a fresh record that the caller owns. Callers take null as "no such
    // attachment" and pass over it.
    if (!GameObjectManager::ReadMetatypeRecord(metatype, *record))
        return nullptr;
    return record;
}

void Armory3D::ReadWeapons(const std::vector<std::int32_t>& metatypes, const ArmoryPreset* loadout)
{
    m_weapons.clear();
    const AttachmentsMP* shared = SharedAttachments();
    const WeaponMP* table = SharedWeapons();
    for (std::int32_t metatype : metatypes) {
        Entry entry;
        entry.weapon = std::make_unique<Structs::Weapon>();
        // A metatype that cannot be read is left out, so each entry in the map has its weapon
        // record; the class queries use it without a check.
        if (!GameObjectManager::ReadMetatypeRecord(metatype, *entry.weapon))
            continue;
        const Structs::Weapon& weapon = *entry.weapon;
        // With the table as the outer loop, the compatible list follows the table's order, not the
        // order in the weapon's own record.
        for (std::int32_t i = 0; i < m_attachments->GetMetatypeCount(); ++i) {
            const Structs::MPAttachment* attachment = m_attachments->GetMetatype(i);
            if (!attachment)
                continue;
            for (std::int32_t k = 0; k < weapon.permittedAttachments.count; ++k)
                if (weapon.permittedAttachments.data[k] == attachment->metatype)
                    entry.compatible.push_back(attachment->metatype);
        }
        const std::int32_t id = weapon.weaponId;
        const std::int32_t index = table ? table->GetWeaponIndex(id) : -1;
        // Without the manager's table each weapon falls into the secondary slot.
        entry.slotKind = table && table->IsPrimary(index) ? kSlotPrimary : kSlotSecondary;

        if (loadout && (id == loadout->GetPrimaryWeapon() || id == loadout->GetSecondaryWeapon())) {
            // If the loadout names one weapon for both slots, it counts as primary and takes the
            // primary attachments.
            const bool primary = id == loadout->GetPrimaryWeapon();
            (primary ? m_equippedPrimary : m_equippedSecondary) = id;
            // The loadout stores table indices while the compatible list holds metatypes, so each
            // index is first turned into its record. An attachment the weapon does not permit is
            // never matched, and the mounted order follows the compatible list rather than the
            // loadout's slots.
            for (std::int32_t compatible : entry.compatible)
                for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot) {
                    const std::int32_t attachmentIndex =
                        primary ? loadout->GetPrimaryAttachment(slot) : loadout->GetSecondaryAttachment(slot);
                    const Structs::MPAttachment* record =
                        attachmentIndex >= 0 && shared ? shared->GetMetatype(attachmentIndex) : nullptr;
                    if (!record || record->metatype != compatible)
                        continue;
                    if (auto mounted = ReadAttachment(compatible))
                        entry.mounted.push_back({std::move(mounted), nullptr, nullptr});
                    // One match is enough: an attachment stored in two slots is mounted once.
                    break;
                }
        }
        // Comes after the loadout's choices, so that defaults fill only the seats those left free.
        AddDefaultAttachments(entry);
        // A repeated id replaces the earlier entry. The map's ascending ids also fix the order in
        // which GetItemIdForSlot counts.
        m_weapons[id] = std::move(entry);
    }
}

void Armory3D::ReadGrenades(const std::vector<std::int32_t>& metatypes, const ArmoryPreset* loadout)
{
    m_grenades.clear();
    const GrenadeMP* table = MultiplayerManager::s_instance ? MultiplayerManager::s_instance->m_grenades : nullptr;
    // The loadout holds the grenade's table index, not its id, so the record is fetched first and
    // the ids are compared below.
    const Structs::MPGrenade* equipped = loadout && table ? table->GetGrenade(loadout->GetGrenade()) : nullptr;
    for (std::int32_t metatype : metatypes) {
        Entry entry;
        entry.grenade = std::make_unique<Structs::Grenade>();
        if (!GameObjectManager::ReadMetatypeRecord(metatype, *entry.grenade))
            continue;
        entry.slotKind = kSlotGrenade;
        const std::int32_t id = entry.grenade->multiplayerGrenadeId;
        if (equipped && id == equipped->grenadeId)
            m_equippedGrenade = id;
        m_grenades[id] = std::move(entry);
    }
}

void Armory3D::AddDefaultAttachments(Entry& entry)
{
    if (!entry.weapon)
        return;
    const Structs::WordArray& defaults = entry.weapon->defaultAttachments;
    for (std::int32_t i = 0; i < defaults.count; ++i) {
        auto record = ReadAttachment(defaults.data[i]);
        if (!record)
            continue;
        // A named seat holds one attachment, so a default is dropped when its seat is in use. This
        // also lets ShowItem repeat the call without doubling seated defaults.
        const bool taken = std::any_of(entry.mounted.begin(), entry.mounted.end(), [&record](const AttachmentItem& item) {
            return SameText(item.record->seatNodeName, record->seatNodeName);
        });
        if (!taken)
            entry.mounted.push_back({std::move(record), nullptr, nullptr});
    }
}

void Armory3D::ClearScene()
{
    // Kept across the release of the scene manager, which may take its
    // driver with it.
    const boost::intrusive_ptr<zanith::video::IVideoDriver> driver(Armory3DDriver(m_sceneManager.get()));
    if (m_sceneManager) {
        // Attachment models hang from the weapon model's nodes, and that model hangs from the
        // room, so they are released in that order.
        for (auto* map : {&m_weapons, &m_grenades})
            for (auto& [id, entry] : *map) {
                for (AttachmentItem& item : entry.mounted)
                    item.model.reset();
                entry.model.reset();
            }
        m_weapons.clear();
        m_grenades.clear();
        m_current = nullptr;
        // These nodes and the cameras below belong to the room, so the pointers are cleared before
        // it is destroyed.
        m_loopNode = m_freeCameraTarget = m_boundsNode = nullptr;
        m_anchorLeft = m_anchorCentre = m_anchor = m_previousAnchor = nullptr;
        m_defaultCamera = m_baseCamera = m_freeCamera = m_activeCamera = m_transitionTarget = nullptr;
        m_equippedPrimary = m_equippedSecondary = m_equippedGrenade = -1;
        m_room.reset();
        m_sceneManager->clear();
        m_sceneManager = nullptr;
        GameObjectManager::CloseMetatypesFile(false);
        m_attachments.reset();
    }
    // Comes last, when the models, the room and the scene are gone and what they used can count as
    // unused.
    if (driver)
        driver->releaseUnusedResources();
}

void Armory3D::DropUnusedResources() const
{
    if (zanith::video::IVideoDriver* driver = Armory3DDriver(m_sceneManager.get()))
        driver->releaseUnusedResources();
}

Armory3D::Entry* Armory3D::FindWeapon(std::int32_t weaponId) const
{
    auto found = m_weapons.find(weaponId);
    // Const queries and the methods that change an entry share this lookup, hence the cast.
    return found == m_weapons.end() ? nullptr : const_cast<Entry*>(&found->second);
}

// Null while a grenade is shown, which is how the attachment methods leave grenades alone.
Armory3D::Entry* Armory3D::ShownWeapon() const { return m_current && m_current->weapon ? m_current : nullptr; }

zanith::video::IVideoDriver* Armory3D::GetVideoDriver() const
{
    // Before CreateScene has run, the shared scene manager is asked instead.
    return Armory3DDriver(m_sceneManager ? m_sceneManager.get() : CustomSceneManager::s_instance);
}

SceneObject* Armory3D::GetShownModel() const { return m_current ? m_current->model.get() : nullptr; }

float Armory3D::GetShownBaseFov() const { return m_current ? m_current->baseFov : 1.0f; }

void Armory3D::UnloadShownModel()
{
    if (!m_current || !m_current->model)
        return;
    // False keeps the mounted list, so the weapon comes back with the same attachments. Their
    // models go first because they hang from the model released next.
    UnloadAttachments(false);
    m_current->model.reset();
    DropUnusedResources();
}

void Armory3D::ShowItem(std::int32_t id, std::int32_t slot)
{
    // The range test relies on the slot kinds being consecutive, from kSlotPrimary to
    // kSlotGrenade.
    if (!m_sceneManager || slot < kSlotPrimary || slot > kSlotGrenade)
        return;
    std::map<std::int32_t, Entry>& map = slot == kSlotGrenade ? m_grenades : m_weapons;
    auto found = map.find(id);
    // An unknown id or the item already current changes nothing, and the present model stays in
    // view.
    if (found == map.end() || &found->second == m_current)
        return;
    UnloadShownModel();

    Entry& entry = found->second;
    // Map elements do not move when others are added, so this pointer holds until ClearScene
    // empties the maps and resets it.
    m_current = &entry;
    // A seat emptied by RemoveAttachment gets its default part back when the weapon is shown
    // again.
    AddDefaultAttachments(entry);
    const std::int32_t modelId = entry.weapon ? entry.weapon->modelResourceId : entry.grenade->modelResourceId;
    entry.model = std::make_unique<SceneObject>(modelId, 0);
    SceneObject& model = *entry.model;
    model.SetAnimationEnabled(true);
    model.PlayAnimation(0, 0, 0, false);
    if (ISceneNode* root = model.GetRootNode()) {
        root->setPosition(0.0f, 0.0f, 0.0f);
        if (m_anchor)
            SceneObject::AttachNodeTo(root, m_anchor);
        root->setVisible(true);
    }

    // The room's nodes: a search from the scene's root would not enter the
    // room's model.
    SceneObject& room = *m_room;
    m_boundsNode = room.FindNode("bbox");
    if (m_boundsNode)
        m_boundsNode->setVisible(false);
    m_loopNode = room.FindNode("FreeCamLoop");
    if (m_loopNode)
        m_loopHeight = m_loopNode->getPosition().Z;
    m_freeCameraTarget = room.FindNode("free_camera_Target");

    // Attachments are hung first, so that CentreModel works on the complete model.
    LoadAttachmentModels();
    CentreModel();
    if (m_anchor)
        m_anchor->refreshAbsolutePosition(true);

    m_baseCamera = FirstCamera(room.FindNode("base_camera"));
    // The camera is switched at once rather than flown to, so a new item appears straight from the
    // base view.
    MakeActive(BaseOrDefaultCamera());
    m_freeCamera = FirstCamera(room.FindNode("free_camera"));
    if (m_freeCamera) {
        // The free camera's resting place, to which StepTransition returns it when a flight leaves
        // it.
        m_freeCameraMatrix = m_freeCamera->getAbsoluteTransformation();
        // Zoom takes its limits from this value, so it must be read before the player changes the
        // camera's view.
        entry.baseFov = m_freeCamera->getFOV();
    } else if (m_defaultCamera) {
        entry.baseFov = m_defaultCamera->getFOV();
    }
    StartTransition(BaseOrDefaultCamera(), false);
}

void Armory3D::EquipItem(std::int32_t id, std::int32_t slot)
{
    // The choice is stored even if ShowItem then finds no such item or already shows it.
    if (slot == kSlotPrimary)
        m_equippedPrimary = id;
    else if (slot == kSlotSecondary)
        m_equippedSecondary = id;
    else if (slot == kSlotGrenade)
        m_equippedGrenade = id;
    ShowItem(id, slot);
}

void Armory3D::ShowEquippedItem()
{
    if (!m_current)
        return;
    // Returns to the equipped item of the same slot kind, leaving one that was only being looked
    // at.
    const std::int32_t slot = m_current->slotKind;
    const std::int32_t id =
        slot == kSlotPrimary ? m_equippedPrimary : slot == kSlotSecondary ? m_equippedSecondary : m_equippedGrenade;
    ShowItem(id, slot);
}

void Armory3D::RemoveItem()
{
    if (!m_sceneManager || !m_current || !m_current->model)
        return;
    UnloadShownModel();
    // ShowItem ignores the current item, so without this the same item could not be loaded again
    // after its model was released.
    m_current = nullptr;
}

void Armory3D::LoadAttachmentModels()
{
    Entry* weapon = ShownWeapon();
    if (!weapon || !weapon->model)
        return;
    for (AttachmentItem& item : weapon->mounted) {
        // Seats are looked up afresh on each load, since nodes belong to the model just built. An
        // attachment whose seat is missing stays mounted and counts in the ratings, but shows
        // nothing.
        ISceneNode* node = item.record->seatNodeName ? weapon->model->FindNode(item.record->seatNodeName) : nullptr;
        item.node = node;
        item.model.reset();
        if (!node)
            continue;
        const bool ownModel = HasOwnModel(*item.record);
        // Done before the attachment's own model is hung on the node; afterwards that model would
        // be among the children and be hidden too.
        Armory3DSetChildrenVisible(node, !ownModel);
        if (ownModel) {
            item.model = std::make_unique<SceneObject>(AttachmentModelId(*item.record), 0);
            if (item.model->GetRootNode())
                SceneObject::AttachNodeTo(item.model->GetRootNode(), node);
        }
    }
}

void Armory3D::UnloadAttachments(bool removeItems)
{
    Entry* weapon = ShownWeapon();
    if (!weapon)
        return;
    for (AttachmentItem& item : weapon->mounted) {
        item.model.reset();
        // With the attachment's model gone, the weapon's own parts under the seat are shown again.
        // The node may be null here.
        Armory3DSetChildrenVisible(item.node, true);
        // The node does not outlive the weapon's model, so the pointer is dropped;
        // LoadAttachmentModels finds it again.
        item.node = nullptr;
    }
    if (removeItems)
        weapon->mounted.clear();
    CentreModel();
}

void Armory3D::RemoveMountedOnNode(ISceneNode* node)
{
    Entry* weapon = ShownWeapon();
    if (!weapon || !node)
        return;
    auto& mounted = weapon->mounted;
    // Matching goes by node, not metatype, so whatever sits on the seat is removed, even several
    // items.
    for (auto it = mounted.begin(); it != mounted.end();) {
        if (it->node != node) {
            ++it;
            continue;
        }
        it->model.reset();
        it = mounted.erase(it);
    }
    // Brings the weapon's own parts back into view; AddAttachment hides them again if the new
    // attachment has its own model.
    Armory3DSetChildrenVisible(node, true);
    DropUnusedResources();
}

void Armory3D::AddAttachment(std::int32_t attachmentMetatype)
{
    Entry* weapon = ShownWeapon();
    if (!weapon || !weapon->model)
        return;
    auto record = ReadAttachment(attachmentMetatype);
    if (!record)
        return;
    ISceneNode* node = record->seatNodeName ? weapon->model->FindNode(record->seatNodeName) : nullptr;
    // A record whose seat does not exist on this weapon mounts nothing, and the present
    // attachments stay.
    if (node) {
        // Must come before the children are hidden below, because clearing the seat makes them
        // visible again.
        RemoveMountedOnNode(node);
        const bool ownModel = HasOwnModel(*record);
        Armory3DSetChildrenVisible(node, !ownModel);
        // The record moves into the item here, so from now on it is reached through item.record
        // only.
        AttachmentItem item{std::move(record), nullptr, node};
        if (ownModel) {
            item.model = std::make_unique<SceneObject>(AttachmentModelId(*item.record), 0);
            if (item.model->GetRootNode())
                SceneObject::AttachNodeTo(item.model->GetRootNode(), node);
        }
        weapon->mounted.push_back(std::move(item));
    }
    CentreModel();
}

void Armory3D::RemoveAttachment(std::int32_t attachmentMetatype)
{
    Entry* weapon = ShownWeapon();
    if (!weapon || !weapon->model)
        return;
    auto record = ReadAttachment(attachmentMetatype);
    if (!record)
        return;
    // The metatype serves only to find the seat: a different attachment mounted there is removed
    // as well.
    if (ISceneNode* node = record->seatNodeName ? weapon->model->FindNode(record->seatNodeName) : nullptr)
        RemoveMountedOnNode(node);
    CentreModel();
}

ISceneNode* Armory3D::CentringNode() const
{
    SceneObject* model = GetShownModel();
    if (!model)
        return nullptr;
    // The node that is shifted to centre the item. Flights move the same one, so a model without
    // "position_master" is shifted by its root.
    ISceneNode* master = model->FindNode("position_master");
    return master ? master : model->GetRootNode();
}

void Armory3D::CentreModel()
{
    SceneObject* model = GetShownModel();
    ISceneNode* node = CentringNode();
    if (!model || !node)
        return;
    SceneObject::RecomputeBoundingBoxes(node);
    const zanith::core::aabbox3df box = model->GetTransformedBoundingBox();
    // Only free mode centres the item on its box: X from -2 to 6 puts the node at X = -2, and Z
    // likewise. Elsewhere, or when the box is empty with its edges the wrong way round, the node
    // goes to the origin.
    if (m_freeMode && box.MinEdge.X <= box.MaxEdge.X && box.MinEdge.Z <= box.MaxEdge.Z)
        node->setPosition(-(box.MinEdge.X + box.MaxEdge.X) / 2.0f, 0.0f, -(box.MinEdge.Z + box.MaxEdge.Z) / 2.0f);
    else
        node->setPosition(0.0f, 0.0f, 0.0f);
    if (model->GetRootNode())
        SceneObject::RefreshAbsolutePositions(model->GetRootNode());
}

zanith::core::aabbox3df Armory3D::GetItemBounds() const
{
    SceneObject* model = GetShownModel();
    // Unlike CentringNode, there is no fallback to the root: a model without "position_master"
    // gives a default box.
    if (!model || !model->FindNode("position_master"))
        return zanith::core::aabbox3df();
    SceneObject::RecomputeBoundingBoxes(model->GetRootNode());
    return model->GetTransformedBoundingBox();
}

// ---- Rotation.

Armory3D::TurntableStep Armory3D::TurntableFor(float yaw)
{
    // Expects a yaw from -pi to pi, as ApplyRotation leaves it, and brings it to 0 up to two pi.
    const float y = yaw < 0.0f ? yaw + kArmory3DTwoPi : yaw;
    // Yaw 0 gives 360 and so frame 180; a yaw of -pi/2 wraps to 3pi/2, which gives 90 and frame
    // 45.
    const float d = 360.0f + y * kRadToDegNeg;
    const std::int32_t frame = static_cast<std::int32_t>(d) / 2;
    // The part between two frames, as time: for 91 degrees half is 45.5, so frame 45 is left with
    // half a frame's time, later cut to a whole number.
    const float extra = (d / 2.0f - static_cast<float>(frame)) * SceneObject::k_animExportDT;
    return {d, frame, static_cast<std::int32_t>(extra)};
}

float Armory3D::GetLightAngle() const
{
    // The same wrap as in TurntableFor, so -pi/2 is reported as 3pi/2.
    return m_yaw < 0.0f ? m_yaw + kArmory3DTwoPi : m_yaw;
}

void Armory3D::RotateBy(float dxDegrees, float dyDegrees)
{
    // Turning belongs to free mode. During a flight it is refused, because StepTransition drives
    // the yaw and pitch itself.
    if (!m_current || !m_freeMode || m_transitionRunning)
        return;
    // Numbers from the movie: a non-finite turn would poison the view.
    if (!std::isfinite(dxDegrees) || !std::isfinite(dyDegrees))
        return;
    const float dx = dxDegrees * kArmory3DDegToRad;
    const float dy = dyDegrees * kArmory3DDegToRad;
    // Kept for RunSpin, which turns the step into a speed. Several calls before one Update all
    // turn the item, but only the last one feeds the spin.
    m_lastYawStep = dx;
    m_lastPitchStep = dy;
    m_yaw += dx;
    m_pitch += dy;
    ApplyRotation();
}

void Armory3D::ApplyRotation()
{
    if (!m_current)
        return;
    m_pitch = std::clamp(m_pitch, -kMaxPitch, kMaxPitch);
    // A huge yaw is brought near the range at once: stepping it would never
    // end once a step no longer changes it.
    if (std::fabs(m_yaw) > 64.0f * kArmory3DTwoPi)
        m_yaw = std::fmod(m_yaw, kArmory3DTwoPi);
    // Brings the yaw between -pi and pi: 4.0 becomes about -2.28.
    while (m_yaw > kArmory3DPi)
        m_yaw -= kArmory3DTwoPi;
    while (m_yaw < -kArmory3DPi)
        m_yaw += kArmory3DTwoPi;
    const TurntableStep step = TurntableFor(m_yaw);
    SceneObject* model = m_current->model.get();
    if (!model)
        return;
    AnimatorTreeSelector& tree = model->m_animatorTreeSelector;
    // The animation is set to a whole frame here, and the closing Update adds the remaining time,
    // so the turn is finer than the two degrees between frames.
    if (!model->IsReferenceBlending() && tree.HasChannel(g_slotDefault))
        tree.SetTime(g_slotDefault, static_cast<float>(step.frame) * SceneObject::k_animExportDT);
    if (m_loopNode) {
        const zanith::core::aabbox3df& box = model->GetBoundingBox();
        // An empty box has its edges the wrong way round and counts as no height, hence no lift.
        const float height = box.MinEdge.Z <= box.MaxEdge.Z ? box.MaxEdge.Z - box.MinEdge.Z : 0.0f;
        m_pitchLift = m_pitch * kPitchLiftScale * height;
    }
    model->Update(step.extraMs);
}

void Armory3D::RunSpin(std::int32_t dt)
{
    // A step left by RotateBy since the last frame means the player is still dragging; without
    // one, the item coasts on the stored spin.
    if (m_lastYawStep != 0.0f || m_lastPitchStep != 0.0f) {
        // A rate from the frame time takes at least 1 ms.
        const float ms = static_cast<float>(std::max(dt, 1));
        // Averaging with the old spin smooths uneven drags: a step of 0.1 in 20 ms is 0.005 per
        // ms, and with a standing spin of 0.001 it gives 0.003, before the limit.
        m_spinYaw = std::clamp((m_lastYawStep / ms + m_spinYaw) / 2.0f, -kMaxSpin, kMaxSpin);
        m_spinPitch = std::clamp((m_lastPitchStep / ms + m_spinPitch) / 2.0f, -kMaxSpin, kMaxSpin);
        // Cleared so that the next frame without a drag starts to coast.
        m_lastYawStep = m_lastPitchStep = 0.0f;
        m_spinTime = kSpinMs;
    } else if (m_spinTime > 0) {
        m_spinTime -= dt;
        // The coasting fades with the time left: at 500 ms k is 0.5, so a 16 ms frame turns by 8
        // times the spin rate.
        const float k = static_cast<float>(m_spinTime) * 0.001f;
        if (k < 0.0f) {
            m_spinYaw = m_spinPitch = 0.0f;
            m_spinTime = 0;
        } else {
            const float t = static_cast<float>(dt);
            m_pitch += t * m_spinPitch * k;
            m_yaw += t * m_spinYaw * k;
            ApplyRotation();
        }
    }
}

void Armory3D::Zoom(float factor)
{
    // A NaN is refused here because the clamp below would let it through to the camera.
    if (!m_current || !m_freeMode || m_transitionRunning || std::isnan(factor))
        return;
    ICameraSceneNode* camera = m_freeCamera ? m_freeCamera : m_defaultCamera;
    if (!camera)
        return;
    const float base = m_current->baseFov;
    // A factor of 0 or less widens as far as the view goes.
    const float fov = factor > 0.0f ? camera->getFOV() / factor : base * 2.0f;
    // With a base of 0.8 the view stays between 0.4 and 1.6: a factor of 2 at 0.8 gives 0.4, and a
    // further one changes nothing.
    camera->setFOV(std::clamp(fov, base * 0.5f, base * 2.0f));
}

// ---- Modes and camera flights.

ICameraSceneNode* Armory3D::BaseOrDefaultCamera() const { return m_baseCamera ? m_baseCamera : m_defaultCamera; }

void Armory3D::MakeActive(ICameraSceneNode* camera)
{
    // A null camera is recorded too, but the scene manager then keeps the one it had.
    m_activeCamera = camera;
    if (camera && m_sceneManager)
        m_sceneManager->SetActiveCamera(CustomSceneManager::CameraPtr(camera));
}

bool Armory3D::EnableFreeMode(bool enable)
{
    // False means nothing changed: the mode is already set, a flight is under way or no item is
    // current.
    if (enable == m_freeMode || m_transitionRunning || !m_current)
        return false;
    // Set before the flight starts, because CentreModel, called from StartTransition, centres the
    // item only in free mode.
    m_freeMode = enable;
    m_previousAnchor = m_anchor;
    // If the room lacks the wanted anchor, the item stays on the one it has.
    if (ISceneNode* anchor = enable ? m_anchorCentre : m_anchorLeft)
        m_anchor = anchor;
    if (m_anchor && m_current->model && m_current->model->GetRootNode())
        SceneObject::AttachNodeTo(m_current->model->GetRootNode(), m_anchor);
    ICameraSceneNode* target = enable ? (m_freeCamera ? m_freeCamera : m_defaultCamera) : BaseOrDefaultCamera();
    // True asks for recentring, so the item glides between its resting place and the centre while
    // the camera flies.
    StartTransition(target, true);
    return true;
}

bool Armory3D::ZoomToAttachment(std::int32_t category)
{
    Entry* weapon = ShownWeapon();
    if (m_freeMode || !weapon || !weapon->model)
        return false;
    // The first compatible attachment of the category that names a seat with a matching "Zoom"
    // node decides the camera. It need not be mounted.
    for (std::int32_t metatype : weapon->compatible) {
        auto record = ReadAttachment(metatype);
        if (!record || record->slot != category || !record->seatNodeName)
            continue;
        ISceneNode* zoom = weapon->model->FindNode((std::string(record->seatNodeName) + "Zoom").c_str());
        if (!zoom)
            continue;
        ICameraSceneNode* camera = FirstCamera(zoom);
        if (!camera)
            return false;
        // Returns true even when that camera is already active and no new flight starts.
        StartTransition(camera, false);
        return true;
    }
    return false;
}

bool Armory3D::IsAttachmentZoomActive() const
{
    // The active camera changes only when a flight lands, so this is still false on the way from
    // the base view to an attachment.
    return m_activeCamera && m_activeCamera != BaseOrDefaultCamera() && m_activeCamera != m_freeCamera;
}

void Armory3D::ResetZoomToAttachment()
{
    if (m_freeMode)
        return;
    ICameraSceneNode* target = BaseOrDefaultCamera();
    if (!m_transitionRunning) {
        StartTransition(target, false);
        return;
    }
    // The flight has been moving the active camera, so it is put back in its place before the
    // target takes over.
    if (m_activeCamera) {
        m_activeCamera->setAbsoluteTransformation(m_startMatrix);
        m_activeCamera->setFOV(m_startFov);
    }
    MakeActive(m_transitionTarget);
    // Turns round in mid-flight without a jump. At progress 0.5 the flight has covered 1 - 0.25 =
    // 0.75 of the way; the return begins at 1 - sqrt(0.75), about 0.134, where the start still
    // weighs 0.75, which is the same point when the flight began at the base camera.
    const float p = 1.0f - m_transitionProgress;
    StartTransition(target, false);
    m_transitionProgress = 1.0f - std::sqrt(1.0f - p * p);
}

void Armory3D::StartTransition(ICameraSceneNode* target, bool recentre)
{
    // A flight needs a camera to leave and a different one to reach; otherwise the running state
    // stays as it is.
    if (!target || target == m_activeCamera || !m_activeCamera)
        return;
    ISceneNode* centre = CentringNode();
    if (centre) {
        m_startPosition = centre->getPosition();
        // CentreModel is used to measure: it moves the node to its new place, which is noted, and
        // the old position is put back for the flight to start from.
        if (recentre) {
            CentreModel();
            m_targetPosition = centre->getPosition();
            centre->setPosition(m_startPosition);
        } else {
            m_targetPosition = m_startPosition;
        }
    }
    m_transitionTarget = target;
    m_targetMatrix = target->getAbsoluteTransformation();
    m_targetFov = target->getFOV();
    m_startMatrix = m_activeCamera->getAbsoluteTransformation();
    m_startPitchLift = m_pitchLift;
    // Leaving the free camera starts from its unzoomed view. The same value is given back to it on
    // landing, so a zoom does not survive the flight.
    m_startFov = m_activeCamera == m_freeCamera && m_current ? m_current->baseFov : m_activeCamera->getFOV();
    m_startYaw = m_yaw;
    m_startPitch = m_pitch;
    m_transitionRunning = 1;
    m_transitionProgress = 0.0f;
    // Applies the flight's first position at once and sets m_transitionRanLastFrame, which
    // FollowFreeCamera needs even if the flight ends within the next frame.
    Update(0);
}

void Armory3D::StepTransition(std::int32_t dt)
{
    m_transitionProgress += static_cast<float>(dt) * kTransitionRate;
    ISceneNode* centre = CentringNode();
    if (m_transitionProgress < 1.0f) {
        // The weight left to the start, falling fast and then slowly: at progress 0.5 it is 0.25,
        // so three quarters of the way is done.
        const float w = (1.0f - m_transitionProgress) * (1.0f - m_transitionProgress);
        // The turntable is posed at rest and any pending drag dropped. The fading yaw and pitch
        // are stored only after that, so GetLightAngle still sees the yaw run down.
        m_yaw = m_pitch = m_lastYawStep = m_lastPitchStep = 0.0f;
        ApplyRotation();
        m_yaw = w * m_startYaw;
        m_pitch = w * m_startPitch;
        if (m_freeCamera) {
            vector3df position = m_freeCamera->getPosition();
            // The lift sinks with the same weight, bringing the free camera back to its resting
            // height.
            position.Z = m_loopHeight + w * m_startPitchLift;
            m_freeCamera->setPosition(position);
        }
        if (m_activeCamera) {
            CMatrix4 blended;
            // Each matrix element is mixed alone: w parts of the start and 1 - w parts of the
            // target.
            for (unsigned i = 0; i < 16; ++i)
                blended[i] = m_startMatrix[i] + (1.0f - w) * (m_targetMatrix[i] - m_startMatrix[i]);
            m_activeCamera->setAbsoluteTransformation(blended);
            m_activeCamera->setFOV(w * m_startFov + (1.0f - w) * m_targetFov);
        }
        if (centre)
            centre->setPosition(m_startPosition * w + m_targetPosition * (1.0f - w));
        if (m_activeCamera)
            m_activeCamera->updateAbsolutePosition();
        return;
    }
    m_yaw = m_pitch = 0.0f;
    ApplyRotation();
    if (m_transitionTarget == m_freeCamera && m_freeCamera && m_activeCamera) {
        m_freeCamera->setAbsoluteTransformation(m_activeCamera->getAbsoluteTransformation());
        m_freeCamera->refreshAbsolutePosition(true);
    }
    if (ICameraSceneNode* left = m_activeCamera) {
        // The flight moved the camera being left, so it goes back to its own place. The free
        // camera takes the matrix saved by ShowItem, since its start matrix would still hold the
        // player's lift and tilt.
        left->setAbsoluteTransformation(left == m_freeCamera ? m_freeCameraMatrix : m_startMatrix);
        left->updateAbsolutePosition();
        left->setFOV(m_startFov);
    }
    MakeActive(m_transitionTarget);
    // Lands exactly on the matrix noted at the start, whatever the last step's progress was.
    if (m_activeCamera)
        m_activeCamera->setAbsoluteTransformation(m_targetMatrix);
    m_transitionRunning = 0;
    m_transitionProgress = 0.0f;
    if (centre)
        centre->setPosition(m_targetPosition);
    if (m_activeCamera)
        m_activeCamera->updateAbsolutePosition();
}

void Armory3D::FollowFreeCamera()
{
    vector3df position = m_freeCamera->getPosition();
    // Set from the resting height each time, so the lift never adds up from frame to frame.
    position.Z = m_loopHeight + m_pitchLift;
    m_freeCamera->setPosition(position);
    m_freeCamera->updateAbsolutePosition();
    if (!m_freeCameraTarget)
        return;
    m_freeCameraTarget->updateAbsolutePosition();
    const vector3df camera = m_freeCamera->getAbsolutePosition();
    const vector3df target = m_freeCameraTarget->getAbsolutePosition();
    const float dx = camera.X - target.X;
    const float dz = camera.Z - target.Z;
    const float across = std::sqrt(dz * dz + dx * dx);
    // Camera and target on one vertical line: no pitch can be told.
    const float a = across > 0.0f ? std::atan((camera.Y - target.Y) / across) : 0.0f;
    // A turn by -a about the X axis, written with half angles as quaternions need.
    quaternion q(std::sin(-a / 2.0f), 0.0f, 0.0f, std::cos(-a / 2.0f));
    q.normalize();
    // On the frame a flight lands, the present rotation is stored with this tilt taken out. Later
    // frames put the current tilt back on, so the first of them gives the same rotation and the
    // view does not jump.
    if (m_transitionRanLastFrame)
        m_freeCameraBaseRotation = m_freeCamera->getRotation() * q.getInverse();
    else
        m_freeCamera->setRotation(m_freeCameraBaseRotation * q);
}

void Armory3D::Update(std::int32_t dtMs)
{
    if (!m_sceneManager || !m_room)
        return;
    if (m_current) {
        if (m_freeMode)
            RunSpin(dtMs);
        // Comes after the spin, so that during a flight the fading yaw and pitch replace what the
        // spin added.
        if (m_transitionRunning)
            StepTransition(dtMs);
        if (m_current && m_current->model)
            m_current->model->Update(0);
        // Skipped in flight, when StepTransition places the cameras.
        if (m_freeCamera && m_activeCamera == m_freeCamera && !m_transitionRunning)
            FollowFreeCamera();
    }
    // Updated after FollowFreeCamera, so that on the landing frame it still tells of the flight.
    m_transitionRanLastFrame = m_transitionRunning;
    if (m_activeCamera) {
        m_activeCamera->setNearValue(kCameraNear);
        m_activeCamera->setFarValue(kCameraFar);
    }
    if (zanith::video::IVideoDriver* driver = Armory3DDriver(m_sceneManager.get()))
        driver->setDepthRange(RANGE_NORMAL_NEAR, RANGE_NORMAL_FAR);
    m_sceneManager->animate(0.0f, false);
    // The answer waits for a settled view: base or default camera, no flight and a model in place,
    // because GetAttachmentScreenPositions gives nothing during a flight.
    if (m_positionsAnswer && !m_freeMode && !m_transitionRunning && !IsAttachmentZoomActive() && m_current &&
        m_current->model) {
        const PositionsAnswer answer = std::move(m_positionsAnswer);
        // Emptied before the call, so the answer is given once, and a new request made from inside
        // it is not wiped afterwards.
        m_positionsAnswer = nullptr;
        answer(*this);
    }
}

bool Armory3D::Render()
{
    if (!m_sceneManager || !m_room || !m_current || !m_current->model)
        return false;
    m_sceneManager->RenderFrame(nullptr);
    return true;
}

std::int32_t Armory3D::GetAttachmentScreenPositions(std::map<std::int32_t, ScreenPosition>& out) const
{
    Entry* weapon = ShownWeapon();
    // 0 tells that nothing was written. Entries already in the map are not cleared.
    if (!weapon || !weapon->model || m_transitionRunning || !m_sceneManager)
        return 0;
    zanith::video::IVideoDriver* driver = Armory3DDriver(m_sceneManager.get());
    const float width = driver ? static_cast<float>(driver->getScreenWidth()) : 0.0f;
    const float height = driver ? static_cast<float>(driver->getScreenHeight()) : 0.0f;
    bool seen[kCategories] = {};
    std::int32_t stored = 0;
    for (std::int32_t metatype : weapon->compatible) {
        auto record = ReadAttachment(metatype);
        // One position per category. A category is marked only once a node is found, so a later
        // attachment can supply it if an earlier one lacks the seat.
        if (!record || record->slot < 0 || record->slot >= kCategories || seen[record->slot] ||
            !record->seatNodeName)
            continue;
        // A node named after the seat with "Armory" added takes precedence as the point to mark;
        // the seat itself is the fallback.
        ISceneNode* node = weapon->model->FindNode((std::string(record->seatNodeName) + "Armory").c_str());
        if (!node)
            node = weapon->model->FindNode(record->seatNodeName);
        if (!node)
            continue;
        seen[record->slot] = true;
        std::int32_t x = 0;
        std::int32_t y = 0;
        m_sceneManager->ProjectToScreen(node->getAbsolutePosition(), x, y);
        // Stored as a share of the screen: x = 320 on a width of 1280 gives 0.25. Without a driver
        // the size is unknown and 0 is stored.
        out[record->slot] = {width > 0.0f ? static_cast<float>(x) / width : 0.0f,
                             height > 0.0f ? static_cast<float>(y) / height : 0.0f};
        ++stored;
    }
    return stored;
}

// ---- Queries.

std::int32_t Armory3D::GetShownItemId() const
{
    if (!m_current)
        return -1;
    // An entry holds either a weapon or a grenade record, never both, so one test is enough.
    return m_current->weapon ? m_current->weapon->weaponId : m_current->grenade->multiplayerGrenadeId;
}

const std::int32_t* Armory3D::GetCompatibleAttachments(std::int32_t& count) const
{
    count = 0;
    if (!m_current || m_current->compatible.empty())
        return nullptr;
    count = static_cast<std::int32_t>(m_current->compatible.size());
    // Points into the current entry and is valid until ClearScene; the caller must not free it.
    // Grenades have no compatible list and give null with a count of 0.
    return m_current->compatible.data();
}

void Armory3D::GetCompatibleAttachmentsForCategory(std::int32_t category, std::int32_t* out, std::int32_t capacity,
                                                   std::int32_t& count) const
{
    count = 0;
    Entry* weapon = ShownWeapon();
    if (!weapon || !out)
        return;
    for (std::int32_t metatype : weapon->compatible) {
        // Stops quietly when the caller's array is full, so a count equal to capacity may mean
        // that more exist.
        if (count >= capacity)
            return;
        auto record = ReadAttachment(metatype);
        if (record && record->slot == category)
            out[count++] = metatype;
    }
}

bool Armory3D::IsAttachmentMounted(std::int32_t metatype) const
{
    Entry* weapon = ShownWeapon();
    return weapon && std::any_of(weapon->mounted.begin(), weapon->mounted.end(), [metatype](const AttachmentItem& i) {
               return i.record->metatype == metatype;
           });
}

const Structs::MPAttachment* Armory3D::GetAttachmentRecord(std::int32_t metatype) const
{
    if (!m_attachments)
        return nullptr;
    // Looked up in the scene's own table, not the manager's, so the index must not be mixed with
    // those in the loadout.
    const std::int32_t index = m_attachments->GetIndex(metatype);
    return index >= 0 ? m_attachments->GetMetatype(index) : nullptr;
}

std::int32_t Armory3D::GetMountedAttachmentCount(std::int32_t weaponId) const
{
    const Entry* weapon = FindWeapon(weaponId);
    // -1 means an unknown weapon, while 0 means a known one with nothing mounted.
    return weapon ? static_cast<std::int32_t>(weapon->mounted.size()) : -1;
}

std::int32_t Armory3D::GetShownMountedAttachmentCount() const
{
    Entry* weapon = ShownWeapon();
    return weapon ? static_cast<std::int32_t>(weapon->mounted.size()) : -1;
}

std::int32_t Armory3D::GetMountedAttachment(std::int32_t weaponId, std::int32_t i) const
{
    const Entry* weapon = FindWeapon(weaponId);
    // Positions follow the mounted list, which shifts when an attachment is removed, so they
    // should not be kept across changes.
    if (!weapon || i < 0 || i >= static_cast<std::int32_t>(weapon->mounted.size()))
        return -1;
    return weapon->mounted[static_cast<std::size_t>(i)].record->metatype;
}

std::int32_t Armory3D::GetShownMountedAttachment(std::int32_t i) const
{
    Entry* weapon = ShownWeapon();
    return weapon ? GetMountedAttachment(weapon->weapon->weaponId, i) : -1;
}

std::int32_t Armory3D::GetItemCountForSlot(std::int32_t slot) const
{
    if (slot == kSlotGrenade)
        return static_cast<std::int32_t>(m_grenades.size());
    if (slot != kSlotPrimary && slot != kSlotSecondary)
        return 0;
    return static_cast<std::int32_t>(std::count_if(m_weapons.begin(), m_weapons.end(), [slot](const auto& weapon) {
        return weapon.second.slotKind == slot;
    }));
}

std::int32_t Armory3D::GetItemIdForSlot(std::int32_t n, std::int32_t slot) const
{
    if (n < 0)
        return -1;
    if (slot == kSlotGrenade) {
        if (n >= static_cast<std::int32_t>(m_grenades.size()))
            return -1;
        return std::next(m_grenades.begin(), n)->first;
    }
    if (slot != kSlotPrimary && slot != kSlotSecondary)
        return -1;
    // Counts only entries of the slot, as n drops only when the kind matches. With primaries 3 and
    // 8 and secondary 5, n = 1 for primary passes 3, skips 5 and returns 8.
    for (const auto& [id, entry] : m_weapons)
        if (entry.slotKind == slot && n-- == 0)
            return id;
    return -1;
}

std::int32_t Armory3D::GetWeaponCountForClass(std::int32_t weaponClass) const
{
    // Spans both weapon slots. GetWeaponIdForClass walks the same map, so n from 0 up to this
    // count less one is valid there.
    return static_cast<std::int32_t>(std::count_if(m_weapons.begin(), m_weapons.end(), [weaponClass](const auto& w) {
        return w.second.weapon->weaponClass == weaponClass;
    }));
}

std::int32_t Armory3D::GetWeaponIdForClass(std::int32_t weaponClass, std::int32_t n) const
{
    if (n < 0)
        return -1;
    for (const auto& [id, entry] : m_weapons)
        if (entry.weapon->weaponClass == weaponClass && n-- == 0)
            return id;
    return -1;
}

const Structs::Weapon* Armory3D::GetWeaponRecord(std::int32_t weaponId) const
{
    const Entry* weapon = FindWeapon(weaponId);
    // The entry keeps the record, so the pointer is good only until ClearScene.
    return weapon ? weapon->weapon.get() : nullptr;
}

std::int32_t Armory3D::GetWeaponSlotKind(std::int32_t weaponId) const
{
    const Entry* weapon = FindWeapon(weaponId);
    return weapon ? weapon->slotKind : -1;
}

const Structs::Grenade* Armory3D::GetGrenadeRecord(std::int32_t grenadeId) const
{
    auto found = m_grenades.find(grenadeId);
    return found == m_grenades.end() ? nullptr : found->second.grenade.get();
}

// ---- Ratings.

std::int32_t Armory3D::ClampRating(std::int32_t value)
{
    // Ratings run from 1 to 10: 0 becomes 1 and 12 becomes 10.
    if (value < 2)
        return 1;
    if (value > 9)
        return 10;
    return value;
}

void Armory3D::StartStats(const Structs::MPWeapon* weapon, std::int32_t out[kStatCount])
{
    // Zeroed first, so a missing record leaves plain zeros. Callers then skip the clamp, which
    // would raise them to 1.
    std::fill(out, out + kStatCount, 0);
    if (!weapon)
        return;
    out[0] = weapon->damage;
    out[1] = weapon->rateOfFire;
    out[2] = weapon->range;
    out[3] = weapon->accuracy;
    out[4] = weapon->handling;
    out[5] = weapon->portability;
    out[6] = weapon->stealth;
    out[7] = weapon->fireRateText;
}

void Armory3D::AddModifiers(const Structs::WeaponAttachment& attachment, std::int32_t out[kStatCount]) const
{
    const AttachmentsMP* shared = SharedAttachments();
    // The attachment's own record carries no ratings here; they come from the manager's table by
    // metatype. An attachment not listed there changes nothing.
    const std::int32_t index = shared ? shared->GetIndex(attachment.metatype) : -1;
    const Structs::MPAttachment* modifiers = index >= 0 ? shared->GetMetatype(index) : nullptr;
    if (!modifiers)
        return;
    out[0] += modifiers->damage;
    out[1] += modifiers->rateOfFire;
    out[2] += modifiers->range;
    out[3] += modifiers->accuracy;
    out[4] += modifiers->handling;
    out[5] += modifiers->portability;
    // The fire rate text has no modifier and stays as the weapon gives it.
    out[6] += modifiers->stealth;
}

void Armory3D::ClampStats(std::int32_t out[kStatCount])
{
    // Runs once after all modifiers: 9 with +3 and -2 gives 10, whereas clamping at each step
    // would give 8. The last entry is left out.
    for (std::int32_t i = 0; i < kStatCount - 1; ++i)
        out[i] = ClampRating(out[i]);
}

namespace {

const Structs::MPWeapon* MultiplayerWeapon(std::int32_t weaponId)
{
    const WeaponMP* table = SharedWeapons();
    // The range is tested first because ids from GetItemIdForSlot can be -1.
    const std::int32_t index = table && weaponId >= 0 && weaponId < WeaponMP::kWeaponIds ? table->GetWeaponIndex(weaponId)
                                                                                          : -1;
    return index >= 0 ? table->GetWeapon(index) : nullptr;
}

} // namespace

void Armory3D::GetWeaponStats(std::int32_t n, std::int32_t slot, std::int32_t out[kStatCount]) const
{
    const std::int32_t id = GetItemIdForSlot(n, slot);
    // Grenades have no such record, so their slot answers with zeros.
    const Structs::MPWeapon* record = slot == kSlotGrenade ? nullptr : MultiplayerWeapon(id);
    StartStats(record, out);
    if (!record)
        return;
    if (const Entry* weapon = FindWeapon(id))
        for (const AttachmentItem& item : weapon->mounted)
            AddModifiers(*item.record, out);
    ClampStats(out);
}

void Armory3D::GetStatsWithAttachment(std::int32_t metatype, std::int32_t out[kStatCount]) const
{
    Entry* weapon = ShownWeapon();
    const Structs::MPWeapon* record = weapon ? MultiplayerWeapon(weapon->weapon->weaponId) : nullptr;
    StartStats(record, out);
    if (!record)
        return;
    auto previewed = ReadAttachment(metatype);
    const char* node = previewed ? previewed->seatNodeName : nullptr;
    // The previewed attachment takes the place of whatever is mounted on its seat, which is
    // therefore left out. One already mounted is thus not counted twice, and an unreadable one
    // leaves the ratings as they are.
    for (const AttachmentItem& item : weapon->mounted)
        if (!SameText(item.record->seatNodeName, node))
            AddModifiers(*item.record, out);
    if (previewed)
        AddModifiers(*previewed, out);
    ClampStats(out);
}

// ---- Saving.

bool Armory3D::SaveShownItemToLoadout()
{
    // Saves the equipped item, not one merely being looked at, so the view goes back to it first.
    ShowEquippedItem();
    ArmoryPreset* loadout = CurrentLoadout();
    if (!m_current || !loadout)
        return false;
    if (m_current->grenade) {
        const GrenadeMP* table = MultiplayerManager::s_instance ? MultiplayerManager::s_instance->m_grenades : nullptr;
        // Grenades are stored by table index, as ReadGrenades expects, while weapons below are
        // stored by id.
        if (table)
            loadout->SetGrenade(table->GetGrenadeIndex(m_current->grenade->multiplayerGrenadeId));
        return true;
    }
    const std::int32_t id = m_current->weapon->weaponId;
    const bool primary = m_current->slotKind == kSlotPrimary;
    if (primary)
        loadout->SetPrimaryWeapon(id);
    else
        loadout->SetSecondaryWeapon(id);
    const AttachmentsMP* shared = SharedAttachments();
    const PlayerProfileBase* profile = Armory3DCurrentProfile();
    const std::int32_t count = GetShownMountedAttachmentCount();
    // Every slot is written, so choices from an earlier save do not linger. Mounted attachments
    // beyond the last slot are not saved.
    for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot) {
        // -1 marks an empty slot; ReadWeapons passes over negative indices.
        std::int32_t index = -1;
        if (slot < count && shared) {
            const std::int32_t found = shared->GetIndex(GetShownMountedAttachment(slot));
            const Structs::MPAttachment* record = found >= 0 ? shared->GetMetatype(found) : nullptr;
            // Only attachments that have a store item and are owned by the profile are saved. One
            // merely tried on leaves its slot at -1, and the others do not move up.
            if (record && record->storeItemId != -1 && profile &&
                profile->HasItem(static_cast<std::uint32_t>(record->storeItemId)))
                index = found;
        }
        if (primary)
            loadout->SetPrimaryAttachment(slot, index);
        else
            loadout->SetSecondaryAttachment(slot, index);
    }
    return true;
}

std::int32_t Armory3D::SlotFromName(const char* name)
{
    // Null and unknown names give -1, which ShowItem and the slot queries turn down. The match is
    // exact, including case.
    if (!name)
        return -1;
    if (std::strcmp(name, "primary") == 0)
        return kSlotPrimary;
    if (std::strcmp(name, "secondary") == 0)
        return kSlotSecondary;
    if (std::strcmp(name, "grenade") == 0)
        return kSlotGrenade;
    return -1;
}

// Dismemberment: the limb table of a fully skinned model, the choice of the
// limbs a death may sever, the severing itself (gore pieces at the cut and
// on the stump, the skinned meshes' bones remapped, the severed part pushed
// away) and the body made whole again when the character is reused.

#include "characters/Character.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/NavMeshPathFindingNode.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "physics/PhysicsManager.h"
#include "random/GameRandom.h"
#include "records/Weapon.h"
#include "settings/GameSettings.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/CSkinnedMeshSceneNode.h"
#include "zanith/collada/animation/CSkinnedMesh.h"

namespace {

using NodePtr = zanith::scene::ISceneNode::Ptr;

// Tears limbs off a dead character and puts them back. TryDismember turns the death kind, the
// damaged zone and the attacker's weapon into a limb mask, a chance and a limit, and SeverLimbs
// rolls for each limb and does the cutting. Both rest on the table from BuildLimbTable, whose
// severed marks tell RestoreLimbs which bone remaps to undo. The death kind and last attacker must
// therefore be set before TryDismember runs, and a body cut once is not cut again until its marks
// are cleared.
constexpr std::int32_t kMetatypeGorePiece = 950;
// Bit i stands for entry i of the limb table: bit 0 is the head, bits 1 and 2 the arms, bits 3 and
// 4 the legs.
constexpr std::uint32_t kAllLimbs = 0x1F;
constexpr std::uint32_t kHead = 0x1;
constexpr std::uint32_t kArms = 0x6;
constexpr std::uint32_t kLegs = 0x18;
// The running count starts at 1 when it is compared, so it never equals -1 and the loop goes
// through all limbs.
constexpr std::int32_t kNoLimit = -1;
constexpr float kLimbSpeed = 300.0f;
constexpr float kLimbSpread = 3.0f;
constexpr std::int32_t kZoneBody = 1;
constexpr std::int32_t kZoneLegs = 2;

bool GoreEnabled()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings && settings->IsGoreEnabled();
}

std::vector<NodePtr> SkinnedMeshes(const SceneObject* model)
{
    std::vector<NodePtr> meshes;
    if (model && model->GetRootNode())
        model->GetRootNode()->getSceneNodesFromType(zanith::collada::ESNT_DAE_SKINNED_MESH, meshes);
    return meshes;
}

// The skin that a skinned mesh node draws, whose bone remaps the limbs set;
// null for a node of that type without one.
zanith::collada::CSkinnedMesh* SkinOf(const NodePtr& node)
{
    const auto* mesh = dynamic_cast<const zanith::collada::CSkinnedMeshSceneNode*>(node.get());
    return mesh ? dynamic_cast<zanith::collada::CSkinnedMesh*>(mesh->getSkinnedMesh()) : nullptr;
}

// The entry is the slot a remap is stored under; RestoreLimbs must reset the same slots. Nodes
// without a skin are passed over.
void ApplyRemap(const std::vector<NodePtr>& meshes, std::int32_t entry, zanith::scene::ISceneNode* const* from,
                zanith::scene::ISceneNode* const* to, std::int32_t count)
{
    for (const NodePtr& mesh : meshes)
        if (zanith::collada::CSkinnedMesh* skin = SkinOf(mesh))
            skin->applyBoneRemap(static_cast<std::uint32_t>(entry), from, to, count);
}

// The piece's model is placed and scaled at its attachment node.
void PlacePiece(GameObject* piece, const zanith::core::vector3df& at, float scale)
{
    zanith::scene::ISceneNode* node = piece->m_sceneObject ? piece->m_sceneObject->GetRootNode() : nullptr;
    if (!node)
        return;
    node->setPosition(at);
    node->setScale(zanith::core::vector3df(scale, scale, scale));
}

} // namespace

// The table is allocated once, and only for a model made wholly of skinned meshes; otherwise it
// stays null and SeverLimbs refuses. A later call looks the bones up again and clears the marks,
// but does not undo remaps in the skins.
void Character::BuildLimbTable()
{
    if (!limbTable) {
        if (!m_sceneObject || !HasOnlySkinnedMeshes(m_sceneObject->GetRootNode()))
            return;
        limbTable = new Limb[kLimbCount];
    }
    for (std::int32_t i = 0; i < kLimbCount; ++i) {
        limbTable[i].node = FindSceneNode(kLimbRecords[i].endBone);
        limbTable[i].severed = false;
    }
}

bool Character::TryDismember()
{
    if (!CanShowGore() || !lastAttacker || lastAttacker == this)
        return false;
    std::uint32_t mask = 0;
    std::int32_t chance = 0;
    std::int32_t limit = kNoLimit;
    // Kinds outside 1 to 5 leave the mask at zero and sever nothing.
    switch (deathKind) {
    case 3:
        mask = kAllLimbs;
        chance = 25;
        break;
    case 4:
        mask = kHead;
        chance = 5;
        break;
    case 1:
    case 2:
    case 5:
        // The zone goes before the attacker: a rocket opens all limbs only when the damage was in
        // neither the body nor the legs zone.
        if (damagedZone == kZoneBody) {
            mask = kArms;
            chance = 10;
        } else if (damagedZone == kZoneLegs) {
            mask = kLegs;
            chance = 25;
        } else if (lastAttacker->IsRocket()) {
            mask = kAllLimbs;
            chance = 25;
        }
        break;
    default: break;
    }
    if (mask == 0)
        return false;

    // Kind 3 skips the weapon altogether and keeps its 25 percent for each limb without a limit.
    if (deathKind != 3) {
        // The weapon that dealt the death scales the chance.
        Weapon* weapon = nullptr;
        // Only a character or vehicle that is itself the attacker counts as direct. With a weapon
        // of at most one pellet it severs one limb at most; more pellets or a rocket set no limit.
        bool direct = false;
        if (lastAttacker->IsCharacterOrVehicle()) {
            weapon = lastAttacker->AsCharacter() ? lastAttacker->AsCharacter()->GetCurrentWeapon() : nullptr;
            direct = true;
        } else if (GameObject* shooter = GetRocketShooter(lastAttacker); shooter && shooter->IsCharacterOrVehicle()) {
            weapon = shooter->AsCharacter() ? shooter->AsCharacter()->GetCurrentWeapon() : nullptr;
        }
        const Structs::Weapon* record = weapon ? weapon->GetBaseDescriptor() : nullptr;
        if (record) {
            if (direct && record->pelletCount <= 1)
                limit = 1;
            // The base chance enters twice, with a cut to a whole number between. A base of 10 and
            // a scale of 50 give 5, then 5 * 10 = 50 percent; a base of 5 and a scale of 10 give
            // 0.5, cut to 0, and nothing is severed.
            chance = static_cast<std::int32_t>(static_cast<float>(record->dismemberChanceScale) * 0.01f *
                                               static_cast<float>(chance)) *
                     chance;
            if (chance < 1)
                return false;
        }
    }
    // The direction runs from the attacker to the body, so the limbs fly away from the attacker.
    return SeverLimbs(mask, chance, limit, m_position - lastAttacker->m_position);
}

bool Character::SeverLimbs(std::uint32_t mask, std::int32_t chance, std::int32_t limit, const vector3df& direction)
{
    if (!limbTable || HasSeveredLimb() || !GoreEnabled() || !m_world)
        return false;
    const std::vector<NodePtr> meshes = SkinnedMeshes(m_sceneObject);
    zanith::scene::ISceneNode* model = m_sceneObject ? m_sceneObject->GetRootNode() : nullptr;
    // The second remaps wait until every limb is cut: (mesh, entry, pairs).
    struct Pending
    {
        std::int32_t entry;
        ResolvedLimbRecord limb;
    };
    std::vector<Pending> pending;
    // A zero direction stays zero, and the limb then moves only by its distance from the
    // navigation point.
    vector3df unit = direction;
    if (unit.getLengthSQ() > 0.0f)
        unit.normalize();
    const vector3df navPoint = m_navNode ? m_navNode->GetPosition() : m_position;

    std::int32_t severed = 0;
    for (std::int32_t i = 0; i < kLimbCount; ++i) {
        // Each limb has its own roll: a chance of 25 passes on 0 to 24, and 100 or more always
        // passes. The mask is tested first, so limbs outside it use up no random number.
        if (!(mask & (1u << i)) || GameRandom::Next() % 100 >= chance)
            continue;
        zanith::scene::ISceneNode* bone = limbTable[i].node;
        // A model without the limb's end bone keeps that limb.
        if (!bone || !bone->getParent())
            continue;
        const LimbRecord& record = kLimbRecords[i];
        // Refreshed before it is read, since the cut must lie where the bone is in the current
        // pose.
        bone->updateAbsolutePosition();
        const vector3df cut = bone->getAbsolutePosition();

        // The first piece closes the stump, the second goes with the limb.
        GameObject* stump = m_world->GetFreeObjectOfMetatype(kMetatypeGorePiece);
        // An empty pool ends the loop but not the work: limbs already cut still get their second
        // remap below.
        if (!stump)
            break;
        stump->SetPosition(cut);
        stump->Reset();
        GameObject* piece = m_world->GetFreeObjectOfMetatype(kMetatypeGorePiece);
        if (!piece) {
            // The stump piece was already taken, so it is given back. The limb is marked severed
            // only once both pieces are there.
            stump->Deactivate(0);
            break;
        }
        piece->SetPosition(cut);
        piece->Reset();
        limbTable[i].severed = true;

        ResolvedLimbRecord resolved;
        ResolveLimbRecord(resolved, record, model);
        ApplyRemap(meshes, record.hitZone, resolved.cutBones, resolved.cutParents, record.cutCount);
        // Stored by value, because the resolved record ends with this pass of the loop.
        pending.push_back({record.kind, resolved});

        // The severed part hangs at the end bone.
        piece->AttachToNode(this, bone);
        piece->m_owner = this;
        m_runtimeFlags |= kRuntimeIsOwner;
        vector3df child;
        if (!bone->getChildren().empty())
            child = bone->getChildren().front().getPosition();
        const vector3df offset(record.offset[0], record.offset[1], record.offset[2]);
        PlacePiece(piece, -(offset + child * record.alongBone), record.pieceScale);

        if (PhysicsManager* physics = m_world->m_physicsManager) {
            // For a unit push along X and a cut 20 above the navigation point this gives (300, 60,
            // 0), so parts farther from that point fly faster.
            const vector3df push = unit * kLimbSpeed + (cut - navPoint) * kLimbSpread;
            const float velocity[3] = {push.X, push.Y, push.Z};
            physics->DetachRagdollBone(this, bone, velocity);
        }

        // The stump stays on the body.
        zanith::scene::ISceneNode* parent = bone->getParent();
        // Hung on the parent and not on the cut bone, which leaves with the limb. The bone's
        // position is relative to that parent, so a factor of 1 lies at the cut and 0 at the
        // parent's joint.
        stump->AttachToNode(this, parent);
        stump->m_owner = this;
        PlacePiece(stump, bone->getPosition() * record.factor, record.pieceScale);

        if (++severed == limit)
            break;
    }

    for (const Pending& entry : pending)
        ApplyRemap(meshes, entry.entry, entry.limb.keptBones, entry.limb.keptParents, entry.limb.record.keptCount);
    return severed > 0;
}

void Character::RestoreLimbs()
{
    if (limbTable) {
        const std::vector<NodePtr> meshes = SkinnedMeshes(m_sceneObject);
        for (std::int32_t i = 0; i < kLimbCount; ++i) {
            if (!limbTable[i].severed)
                continue;
            for (const NodePtr& mesh : meshes)
                if (zanith::collada::CSkinnedMesh* skin = SkinOf(mesh)) {
                    // Each severed limb filled two slots, one in the cutting loop and one in the
                    // deferred pass, and both must be reset or the mesh stays partly cut.
                    skin->resetBoneRemap(static_cast<std::uint32_t>(kLimbRecords[i].hitZone));
                    skin->resetBoneRemap(static_cast<std::uint32_t>(kLimbRecords[i].kind));
                }
            limbTable[i].severed = false;
        }
    }
    // The pieces are found through the ownership that SeverLimbs gave them and go back to the
    // pool. This runs even without a limb table.
    for (GameObject* object : FindOwnedObjects(false, -1))
        if (object->m_metatype == kMetatypeGorePiece)
            object->Deactivate(0);
}

void Character::DetachAll()
{
    Detach();
    if (m_runtimeFlags & kRuntimeIsOwner)
        DetachOwnedObjects();
    // The ragdoll is stopped before the limbs are restored, so the bones are no longer driven by
    // it when the skin is made whole.
    if (m_world && m_world->m_physicsManager)
        m_world->m_physicsManager->StopRagdoll(this);
    SetVisible(true);
    if (limbTable)
        RestoreLimbs();
}

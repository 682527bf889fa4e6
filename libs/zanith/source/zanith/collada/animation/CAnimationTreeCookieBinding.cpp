/*
 * Resolves the target name and channel type of each track's record to a pointer into the scene and
 * stores it with setTarget. Node channels are looked up in a UID map built for this one binding;
 * cameras, morph weights, lights, materials and emitters are found through the root node, so they
 * need a CRootSceneNode. A track whose name or parameter is not found ends up with a null target.
 * Emitter tracks get a second look after the loop, when it is known which particle systems hold
 * the animator, and the root's named nodes are cleared last.
 */
#include "zanith/collada/animation/CAnimationTreeCookie.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CMorphingMesh.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CMaterialApplicatorInfo.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zanith {
namespace collada {

namespace {

// UID to node for one binding. The first node met keeps a UID: pre-order (a
// node, then each child's subtree in list order), then the root's additional
// named nodes, so duplicates resolve to the first node of that walk.
using UIDMap = std::unordered_map<std::string_view, scene::ISceneNode*>;

void addUID(UIDMap& map, const char* uid, scene::ISceneNode* node)
{
    // The key is a view of the node's or the entry's own characters, so the map must not outlive
    // them. emplace leaves an existing key alone, which is what makes the first node win.
    if (uid)
        map.emplace(uid, node);
}

void collectUIDs(scene::ISceneNode* node, UIDMap& map)
{
    addUID(map, node->getUID(), node);
    for (scene::ISceneNode& child : node->getChildren())
        collectUIDs(&child, map);
}

scene::ISceneNode* findUID(const UIDMap& map, const char* name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
}

// The particle-system parameter a channel type drives, and the flag parameter
// that must read 0 for the binding to happen (-1: none).
struct SEmitterBinding
{
    std::int32_t parameter;
    std::int32_t flag;
};

SEmitterBinding emitterBinding(std::uint32_t type)
{
    // For example, types 44 to 47 all lead to parameter 19 and are bound only while parameter 21
    // reads 0; type 33 leads to parameter 12 with no condition.
    switch (type) {
    case 33: return {12, -1};
    case 34: return {66, -1};
    case 35: return {67, -1};
    case 36: case 37: case 38: case 39: return {15, -1};
    case 40: case 41: case 42: case 43: return {17, -1};
    case 44: case 45: case 46: case 47: return {19, 21};
    case 48: return {42, -1};
    case 49: return {43, -1};
    case 50: return {45, 47};
    case 51: case 52: case 53: case 54: return {39, -1};
    case 55: case 56: case 57: case 58: return {40, -1};
    case 59: return {48, -1};
    case 60: return {35, -1};
    case 61: return {36, -1};
    case 62: return {37, -1};
    case 63: return {56, -1};
    case 64: return {58, -1};
    case 65: return {50, -1};
    case 66: return {51, -1};
    case 67: return {53, 55};
    case 68: case 69: case 70: case 71: return {65, -1};
    case 72: return {69, -1};
    case 73: return {70, -1};
    case 74: return {71, 73};
    case 75: return {74, 76};
    case 76: return {77, 79};
    // Not reached from bindTargets, which asks only for types 33 to 76, all of them listed above.
    // A new type in that range needs a case here, since the caller uses the parameter number
    // without testing it for -1.
    default: return {-1, -1};
    }
}

bool isNodeChannel(std::uint32_t type)
{
    return (type >= 1 && type <= 5) || (type >= 9 && type <= 13) || type == 24;
}

ps::CParticleSystem* particleSystemOf(scene::ISceneNode* emitter)
{
    // A null emitter passes through the cast as null, so callers can hand in a failed lookup
    // directly.
    auto* node = dynamic_cast<CParticleSystemEmitterSceneNode*>(emitter);
    return node ? node->getParticleSystem() : nullptr;
}

} // namespace

void CAnimationTreeCookie::bindTargets(scene::ISceneNode* node, ISceneNodeAnimator* animator)
{
    const std::uint32_t n = getTrackCount();
    if (!node)
        return;
    if (n > MaxTrackCount) {
        // Refused whole: the named nodes stay for a binding that can use them.
        os::Printer::logf(3, "Animation binding: %u tracks are more than %u; no track is bound", n, MaxTrackCount);
        return;
    }
    CRootSceneNode* root = dynamic_cast<CRootSceneNode*>(node);
    if (!root) {
        // With no tracks there is nothing to warn about. A real root goes on even then, because
        // its named nodes still have to be cleared at the end.
        if (n == 0)
            return;
        os::Printer::logf(2, "Animation binding: \"%s\" is not a scene-database root; only its nodes are bound",
                          node->getName());
    }

    UIDMap map;
    map.reserve(128);
    collectUIDs(node, map);
    // Added after the tree walk, so a named node never replaces a tree node with the same UID.
    if (root)
        for (const auto& entry : root->getNamedNodes())
            addUID(map, entry.first.c_str(), entry.second.get());

    // The bound node holds the animator, which holds this cookie: it is never held back.
    auto ownerOf = [node](scene::ISceneNode* target) -> boost::intrusive_ptr<IReferenceCounted> {
        if (!target || target == node)
            return nullptr;
        return boost::intrusive_ptr<IReferenceCounted>(target);
    };
    // Emitter tracks whose owner reference may have to be dropped again once all tracks are bound.
    std::vector<std::pair<std::uint32_t, ps::CParticleSystem*>> emitterTracks;

    for (std::uint32_t t = 0; t < n; ++t) {
        // The record has the target's name at offset 0 and the channel type at 4; what offset 8
        // holds depends on the type: a sub-index for morph weights, a parameter name for material
        // parameters.
        const res::SRecord record = AnimationSet->getTarget(t);
        const char* name = record.string(0);
        const std::uint32_t type = record.u32(4);
        if (!name) {
            clearTarget(t);
            continue;
        }
        if (isNodeChannel(type)) {
            // The reserved UID stands for the bound node itself, whatever that node's own UID is.
            // A name missing from the map gives null, and the track is left unbound.
            scene::ISceneNode* target =
                std::strcmp(name, ZanithMotionNodeUID) == 0 ? node : findUID(map, name);
            setTarget(t, target, ownerOf(target));
            continue;
        }
        // The remaining channel types are looked up by methods of the root node.
        if (!root) {
            clearTarget(t);
            continue;
        }
        if (type >= 14 && type <= 17) {
            const scene::ISceneNode::Ptr found = root->findCamera(name);
            auto* camera = dynamic_cast<scene::ICameraSceneNode*>(found.get());
            setTarget(t, camera, camera ? ownerOf(found.get()) : nullptr);
        } else if (type == 18) {
            auto* morph = dynamic_cast<CMorphingMesh*>(root->findMorphingMesh(name));
            // The sub-index comes from content: a target past the morph's is left unbound.
            float* weight = morph ? morph->getTargetWeight(record.u8(8)) : nullptr;
            setTarget(t, weight, weight ? boost::intrusive_ptr<IReferenceCounted>(morph) : nullptr);
        } else if (type == 19 || type == 20) {
            const scene::ISceneNode::Ptr found = root->findLight(name);
            auto* light = dynamic_cast<scene::CLightSceneNode*>(found.get());
            video::CLight* data = light ? light->getLight().get() : nullptr;
            // The target is the light's data, but the reference is taken on the scene node it was
            // reached through.
            setTarget(t, data, data ? ownerOf(found.get()) : nullptr);
        } else if (type == 30) {
            const CRootSceneNode::MaterialPtr material = root->findMaterial(name);
            if (material)
                holdMaterial(material);
            // The material is kept alive through holdMaterial, so the track has no owner of its
            // own.
            setTarget(t, material.get(), nullptr);
        } else if (type == 32) {
            if (ps::CParticleSystem* system = particleSystemOf(root->findEmitter(name).get()))
                system->m_Animator = animator;
        } else if (type >= 33 && type <= 76) {
            const scene::ISceneNode::Ptr emitter = root->findEmitter(name);
            ps::CParticleSystem* system = particleSystemOf(emitter.get());
            // Cleared first, so that each early exit below leaves the track unbound.
            clearTarget(t);
            if (!system)
                continue;
            const SEmitterBinding binding = emitterBinding(type);
            if (binding.flag >= 0) {
                const void* flag = system->getParameterAddress(static_cast<std::uint32_t>(binding.flag));
                // Starting from 1 means that a flag without an address counts as set and the track
                // stays unbound. memcpy reads the four bytes as an integer without assuming the
                // type stored there.
                std::int32_t value = 1;
                if (flag)
                    std::memcpy(&value, flag, sizeof value);
                if (value != 0)
                    continue;
            }
            void* parameter = system->getParameterAddress(static_cast<std::uint32_t>(binding.parameter));
            if (parameter) {
                setTarget(t, parameter, ownerOf(emitter.get()));
                emitterTracks.emplace_back(t, system);
            }
        } else if (type >= 109 && type <= 114) {
            const CRootSceneNode::MaterialPtr material = root->findMaterial(name);
            const char* parameterName = record.string(8);
            const std::uint16_t id = material && material->getMaterialRenderer() && parameterName
                                         ? material->getMaterialRenderer()->getParameterID(parameterName, 0)
                                         : std::uint16_t(0xFFFF);
            // 0xFFFF covers each way to fail: no material, no renderer, no parameter name, or the
            // renderer's own answer for an unknown name.
            if (id == 0xFFFF) {
                clearTarget(t);
                continue;
            }
            holdMaterial(material);
            setTarget(t, material.get(), nullptr);
            const animation_track::CMaterialApplicatorInfo info(parameterName, id);
            // Must follow setTarget, which deletes the track's applicator data and sets it to
            // null. The clone belongs to the cookie, which deletes it with the track's next target
            // or in its destructor.
            ApplicatorInfos[t] = info.clone();
        } else {
            clearTarget(t);
        }
    }

    // An emitter whose system now holds the animator holds this cookie too.
    for (const auto& entry : emitterTracks)
        if (entry.second->m_Animator.get() == animator)
            m_targetOwners[entry.first].reset();

    // Comes last because the map borrows names and node pointers from these entries. By now the
    // tracks have taken their own references on the nodes they drive.
    if (root)
        root->clearNamedNodes();
}

} // namespace collada
} // namespace zanith

#pragma once

#include "zanith/collada/CSceneNode.h"
#include "zanith/core/SSharedString.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace zanith {
namespace scene {
class CIKSolver;
class CSceneNodeAnimatorIK;
class ILODSelector;
class IMesh;
} // namespace scene
namespace video {
class CMaterial;
class CMaterialRenderer;
class IVideoDriver;
} // namespace video

namespace collada {

class CRootMotion;

// The top node of a scene built from a scene database, and the scene's
// registry: the materials made for it, its lights, cameras, particle emitters,
// morphing meshes, skinned meshes waiting for the finished tree, level-of-detail
// selectors, nodes registered under a name, light parameters still to resolve
// and an IK animator made on the first solver. It also loads the database's
// external files as further scenes and moves their bound nodes into this one.
//
// Built on the loading thread. The materials list is locked: a material's last
// outside holder may let go of it on any thread (the owner hook).
class CRootSceneNode : public CSceneNode
{
public:
    using MaterialPtr = boost::intrusive_ptr<video::CMaterial>;
    using SelectorPtr = boost::intrusive_ptr<scene::ILODSelector>;

    // Kinds of a pending light binding.
    enum E_LIGHT_BINDING_KIND : std::uint32_t
    {
        ELBK_MATERIAL = 0,
        ELBK_RENDERER = 1
    };

    explicit CRootSceneNode(const CColladaDatabase& database);
    ~CRootSceneNode() override;

    // The database's file name.
    const char* getUID() const override;
    std::uint32_t getType() const override { return scene::ESNT_DATABASE_ROOT; }
    // The base attributes, then "Source" with the file name.
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;
    // Entry index of the materials list in list order; nothing past the end.
    MaterialPtr getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override;
    void setAutomaticCulling(std::uint32_t part, std::uint32_t mode) override;
    std::uint32_t getAutomaticCulling(std::uint32_t part) const override;
    void registerNode(scene::ICullingDataConsumer&) override {}
    // The base animation when animation is enabled; then the IK animator is
    // queued with the scene manager, to run once after the frame's animation.
    void onAnimate(std::uint32_t timeMs) override;

    // Construction steps, in this order, once the tree is built.
    void finishConstruction();
    void resolveLightParameters();
    void loadExternalScenes(video::IVideoDriver* driver, std::uint32_t flags);
    bool isConstructed() const { return m_constructed != 0; }

    // Particle emitters, by UID without regard to case.
    void addEmitter(const Ptr& emitter);
    // Once the scene is complete: attaches each emitter's forces and gives
    // mesh-shaped emitters the mesh of the node their shape names.
    void bindEmitters();
    Ptr findEmitter(const char* name) const;
    const std::vector<Ptr>& getEmitters() const { return m_emitters; }

    // While the tree is being built the mesh waits; afterwards it is bound at once.
    void addPendingSkin(const boost::intrusive_ptr<scene::IMesh>& mesh);
    std::uint32_t getPendingSkinCount() const { return static_cast<std::uint32_t>(m_pendingSkins.size()); }

    // Morphing meshes remove themselves when destroyed, so the list does not
    // hold them. Found by identifier, case-sensitive.
    void addMorphingMesh(scene::IMesh* mesh);
    void removeMorphingMesh(scene::IMesh* mesh);
    scene::IMesh* findMorphingMesh(const char* identifier) const;

    // Cameras by UID without regard to case. The camera record, when given,
    // names the node the camera tracks (resolved when construction finishes).
    void addCamera(const Ptr& camera, const res::SRecord& record = res::SRecord());
    Ptr findCamera(const char* name) const;

    // Lights by UID, case-sensitive.
    void addLight(const Ptr& light);
    Ptr findLight(const char* uid) const;
    std::uint32_t getLightCount() const { return static_cast<std::uint32_t>(m_lights.size()); }

    // Materials made for this scene, keyed by the material record's identifier.
    MaterialPtr findMaterial(const char* identifier) const;
    // Asks the database to make the material with this root and lists it.
    MaterialPtr createSceneMaterial(const res::SRecord& material, video::IVideoDriver* driver);
    MaterialPtr getOrCreateMaterial(const res::SRecord& material, video::IVideoDriver* driver);
    MaterialPtr getOrCreateMaterialById(const char* identifier, video::IVideoDriver* driver);
    // Lists the material under the record and makes this root its owner.
    void addMaterial(const res::SRecord& record, const MaterialPtr& material);
    // Takes the first entry holding the material out and drops the root's
    // reference; the material's owner hook calls it.
    void removeMaterial(video::CMaterial* material);

    // Selectors keyed by their controller record.
    SelectorPtr getLODSelector(const res::SRecord& controller) const;
    void setLODSelector(const res::SRecord& controller, const SelectorPtr& selector);

    // Makes the IK animator (over this root) on the first solver.
    void addIKSolver(const boost::intrusive_ptr<scene::CIKSolver>& solver);
    // The animator holds this root: dropping it with its last solver breaks
    // the cycle, so a root whose solvers are gone can be destroyed.
    void removeIKSolver(const boost::intrusive_ptr<scene::CIKSolver>& solver);
    scene::CSceneNodeAnimatorIK* getIKAnimator() const { return m_ikAnimator.get(); }

    // Light parameters resolved by resolveLightParameters.
    void queueMaterialLightBinding(video::CMaterial* material, std::uint16_t parameter, std::uint32_t index,
                                   const char* url);
    void queueRendererLightBinding(video::CMaterialRenderer* renderer, std::uint16_t parameter,
                                   std::uint32_t index, const char* url);
    std::uint32_t getPendingLightBindingCount() const
    {
        return static_cast<std::uint32_t>(m_pendingLightBindings.size());
    }

    void addNamedNode(const char* name, const Ptr& node);
    void clearNamedNodes();
    const std::vector<std::pair<core::SSharedString, Ptr>>& getNamedNodes() const { return m_namedNodes; }

    void setAnimationTargets(const boost::intrusive_ptr<IReferenceCounted>& targets) { m_animationTargets = targets; }
    const boost::intrusive_ptr<IReferenceCounted>& getAnimationTargets() const { return m_animationTargets; }
    // The root motion of the last animator bound here; the previous one is released.
    void setRootMotion(const boost::intrusive_ptr<CRootMotion>& motion);
    const boost::intrusive_ptr<CRootMotion>& getRootMotion() const { return m_rootMotion; }

private:
    struct SLightBinding
    {
        std::uint32_t kind;
        const char* url;
        void* target;
        std::uint16_t parameter;
        std::uint32_t index;
    };
    struct SCamera
    {
        Ptr node;
        res::SRecord record;
    };

    void bindSkin(scene::IMesh* mesh);

    std::vector<Ptr> m_emitters;
    std::vector<boost::intrusive_ptr<scene::IMesh>> m_pendingSkins;
    std::vector<scene::IMesh*> m_morphingMeshes;
    std::vector<SCamera> m_cameras;
    mutable std::mutex m_materialsLock;
    std::vector<std::pair<res::SRecord, MaterialPtr>> m_materials;
    std::vector<Ptr> m_lights;
    boost::intrusive_ptr<scene::CSceneNodeAnimatorIK> m_ikAnimator;
    std::map<const std::uint8_t*, SelectorPtr> m_lodSelectors;
    std::uint8_t m_constructed = 0;
    std::uint32_t m_automaticCulling = 0;
    std::vector<SLightBinding> m_pendingLightBindings;
    boost::intrusive_ptr<IReferenceCounted> m_animationTargets;
    std::vector<std::pair<core::SSharedString, Ptr>> m_namedNodes;
    boost::intrusive_ptr<CRootMotion> m_rootMotion;
};

} // namespace collada
} // namespace zanith

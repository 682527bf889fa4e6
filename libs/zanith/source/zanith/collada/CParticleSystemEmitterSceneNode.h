#pragma once

#include "zanith/collada/IObject.h"
#include "zanith/collada/particlesystem/CParticleSystemRenderDataModel.h"
#include "zanith/res/SRecord.h"
#include "zanith/scene/ISceneNode.h"

namespace zanith {
namespace scene {
class IMesh;
}
namespace video {
class CMaterial;
}

namespace collada {

namespace ps {
class CParticleSystem;
}

constexpr std::uint32_t ESNT_DAE_PARTICLE_EMITTER = scene::makeTypeCode('d', 'a', 'e', 'g');

// A particle effect of a scene database: owns one particle system filled from
// the emitter record (372 bytes: every model parameter, a self-relative
// offset at 60 to the shape block and at 96 to the render-type block), binds
// its curves and the forces the instance names, advances it in the animation
// pass and draws it, alone or through the batching path.
//
// Force references (from the instance): u32 count, then a self-relative
// offset to count string references, each to a node UID written with one
// leading character.
class CParticleSystemEmitterSceneNode : public scene::ISceneNode, public IObject
{
public:
    static constexpr std::uint32_t RecordSize = 372;

    CParticleSystemEmitterSceneNode(const CColladaDatabase& database, const res::SRecord& record,
                                    const res::SRecord& forceReferences, CRootSceneNode* root);
    ~CParticleSystemEmitterSceneNode() override;

    void render(std::uint32_t part) override;
    // Registers for drawing only when visible under a visible parent and the
    // system holds particles; always answers true.
    bool onRegisterSceneNode(std::uint32_t part) override;
    void onAnimate(std::uint32_t timeMs) override;
    // The system's box moved by minus the node's absolute position; the box
    // belongs to this node and is rewritten at each call.
    const core::aabbox3df& getBoundingBox(std::uint32_t part) const override;
    const core::aabbox3df& getTransformedBoundingBox(std::uint32_t part) override;
    void registerNode(scene::ICullingDataConsumer& consumer) override;
    const char* getUID() const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override { return m_Material; }
    std::uint32_t getMaterialCount() const override { return 1; }
    std::uint32_t getType() const override { return ESNT_DAE_PARTICLE_EMITTER; }
    // Emitters are not copied.
    Ptr clone() override { return nullptr; }
    // The scene's pre-render pass: bakes a batched system into its batch;
    // close ends the batch with this system.
    void spareHook64(std::uint32_t close, std::uint32_t) override;

    // Makes the system and copies the record into it. mask is the vertex
    // layout; a mesh (mesh particles) gives its own layout and geometry.
    void createParticleSystem(std::uint32_t mask, const boost::intrusive_ptr<scene::IMesh>& mesh);
    // Binds the curves named after the UID, the material and the buffer
    // settings, then resets the system.
    void bindAnimations(bool shareProcessBuffer, const ps::CParticleSystemRenderDataModel::SBufferSettings& settings);
    void rebindAnimations();
    // Attaches the forces of every force node the references name under root,
    // once in the node's life; false (nothing attached) when the reference
    // list does not lie in the file.
    bool bindForces(scene::ISceneNode* root);

    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) { m_Material = material; }
    ps::CParticleSystem* getParticleSystem() const { return m_ParticleSystem; }
    // Takes over a system that the particle-system manager made, destroying
    // the one the node had.
    void setParticleSystem(ps::CParticleSystem* system);
    // Starts the system again from its first particle: nothing is alive
    // until it is stepped again. Without a system it does nothing.
    void restartParticleSystem();
    const res::SRecord& getRecord() const { return m_Record; }
    // The mesh particles' geometry, or null.
    const boost::intrusive_ptr<scene::IMesh>& getParticleMesh() const { return m_ParticleMesh; }

    // The most particles the render type's drawing reaches with 16-bit
    // indices (for mesh particles, given the mesh's vertex count).
    static std::uint32_t getParticleLimit(std::uint32_t renderType, bool centreVertex, std::uint32_t meshVertices);

private:
    void destroyParticleSystem();
    void copyRecord();

    ps::CParticleSystem* m_ParticleSystem = nullptr;
    res::SRecord m_Record;
    boost::intrusive_ptr<video::CMaterial> m_Material;
    res::SRecord m_ForceReferences;
    CRootSceneNode* m_Root;
    boost::intrusive_ptr<scene::IMesh> m_ParticleMesh;
    mutable core::aabbox3df m_Box;
    bool m_ForcesBound = false;
};

} // namespace collada
} // namespace zanith

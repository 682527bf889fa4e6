#pragma once

#include "zanith/collada/CColladaFactory.h"

namespace zanith {
namespace collada {

// A factory that hands its operations on to another one, so that a derived
// wrapper changes a few answers and everything else behaves as the wrapped
// factory does. Arguments pass through unchanged and results come back as the
// wrapped factory gives them. The reserved flags answer false without asking
// the wrapped factory; command-node creation runs this factory's own code, so
// the mesh it asks for comes from the wrapped factory's createMesh.
// The wrapped factory is not owned and must outlive the wrapper.
class CColladaFactoryWrapperBase : public CColladaFactory
{
public:
    explicit CColladaFactoryWrapperBase(CColladaFactory* wrapped) : m_wrapped(wrapped) {}
    ~CColladaFactoryWrapperBase() override = default;

    CColladaFactory* getWrappedFactory() const { return m_wrapped; }

    bool getReservedFlagA() override { return false; }
    AnimatorPtr createSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& animationSet) override;
    boost::intrusive_ptr<CLightSceneNode> createLightSceneNode(const CColladaDatabase& database,
                                                               const res::SRecord& light) override;
    bool useImageLoadFlags(const CColladaDatabase& database, const res::SRecord& image) override;
    boost::intrusive_ptr<video::ITexture> loadTexture(const CColladaDatabase& database, video::IVideoDriver* driver,
                                                       const res::SRecord& image) override;
    void getEffectLibraries(const CColladaDatabase& database, const res::SRecord& effect,
                            SEffectSourceList& sources) override;
    std::string getMaterialRendererName(const CColladaDatabase& database, const char* effectName,
                                        const char* effectFileName) override;
    void overrideSamplerState(const CColladaDatabase& database, video::ITexture* texture,
                              SSamplerOverride& sampler) override;
    std::uint32_t selectTechnique(const CColladaDatabase& database, const res::SRecord& effect,
                                  const res::SRecord& selection) override;
    void getTechniqueSelection(const CColladaDatabase& database, const res::SRecord& effect,
                               const res::SRecord& selection, SPassSelection& out) override;
    bool getReservedFlagB() override { return false; }
    boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase& database,
                                                                          video::IVideoDriver* driver,
                                                                          const res::SRecord& effect,
                                                                          const char* effectName,
                                                                          const char* effectFileName,
                                                                          CRootSceneNode* root) override;
    boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& database, video::IVideoDriver* driver,
                                                          const res::SRecord& material, CRootSceneNode* root) override;
    boost::intrusive_ptr<video::CMaterial> createMaterialFromRenderer(
        const CColladaDatabase& database, video::IVideoDriver* driver,
        const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, const res::SRecord& material,
        CRootSceneNode* root) override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> createVertexAttributeMap(
        video::CMaterial* material, std::uint32_t stream, const res::SRecord& instanceMaterial,
        scene::CMeshBuffer* meshBuffer, bool force) override;
    SMeshBufferConfig getMeshVertexBufferConfig(const CColladaDatabase& database, const res::SRecord& geometry) override;
    SMeshBufferConfig getMeshIndexBufferConfig(const CColladaDatabase& database, const res::SRecord& geometry) override;
    SSkinnedBufferConfig getControllerBufferConfig(const CColladaDatabase& database,
                                                   const res::SRecord& controller) override;
    SSkinnedBufferConfig getModularSkinBufferConfig(const CColladaDatabase& database,
                                                    const res::SRecord& modularSkin) override;
    SSkinnedBufferConfig getExtraBufferConfig(const CColladaDatabase& database, const res::SRecord& record) override;
    bool loadExternalFiles(const CColladaDatabase& database) override;
    std::uint32_t getExternalSceneFlags(const CColladaDatabase& database, const CColladaDatabase& external,
                                        std::uint32_t flags) override;
    bool useSharedMeshBuffers(const CColladaDatabase& database, const res::SRecord& geometry) override;
    bool getControllerBufferSwitch(const CColladaDatabase& database, const res::SRecord& record) override;
    bool getModularSkinBufferSwitch(const CColladaDatabase& database, const res::SRecord& record) override;
    bool getEmitterBufferSwitch(const CColladaDatabase& database, const res::SRecord& record) override;
    bool mergeSingleInstanceNodes(const CColladaDatabase& database, const res::SRecord& record) override;
    bool getReservedFlagC() override { return false; }
    bool getReservedFlagD() override { return false; }
    MeshPtr createMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                       const res::SRecord& geometry) override;
    MeshPtr createMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                               const res::SRecord& controller, CRootSceneNode* root) override;
    boost::intrusive_ptr<CSceneNode> createSceneNode(const CColladaDatabase& database, const res::SRecord& node,
                                                     bool* skipInstances) override;
    NodePtr createBillboardSceneNode(const CColladaDatabase& database, const res::SRecord& node) override;
    NodePtr createCameraSceneNode(const CColladaDatabase& database, const res::SRecord& camera) override;
    NodePtr createMeshSceneNode(const CColladaDatabase& database, const MeshPtr& mesh) override;
    NodePtr createSkinnedMeshSceneNode(const CColladaDatabase& database, const MeshPtr& mesh) override;
    NodePtr createModularSkinnedMeshSceneNode(const CColladaDatabase& database, const MeshPtr& mesh) override;
    boost::intrusive_ptr<CRootSceneNode> createRootSceneNode(const CColladaDatabase& database) override;
    MeshPtr createSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                              const res::SRecord& controller, CRootSceneNode* root) override;
    boost::intrusive_ptr<scene::ILODSelector> createLODSelector(const CColladaDatabase& database,
                                                                const res::SRecord& lod) override;
    bool getReservedFlagE() override { return false; }
    MeshPtr createModularSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                                     const res::SRecord& modularSkin, CRootSceneNode* root) override;
    NodePtr createCoronasSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver,
                                   const res::SRecord& coronas, CRootSceneNode* root) override;
    // createCommandSceneNode is deliberately not overridden.
    boost::intrusive_ptr<CAnimationPackage> createAnimationPackage(const CColladaDatabase& database,
                                                                   const res::SRecord& package) override;
    AnimatorPtr createAnimator(const CColladaDatabase& database, scene::ISceneNode* target,
                               const res::SRecord& animator) override;
    boost::intrusive_ptr<CAnimationSet> createAnimationSet(const CColladaDatabase& database,
                                                           const res::SRecord& animationSet) override;
    boost::intrusive_ptr<scene::CIKSolver> createIKSolver(const CColladaDatabase& database,
                                                          const res::SRecord& solver) override;
    NodePtr createParticleSystemEmitterSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver,
                                                 const res::SRecord& emitter, const res::SRecord& instance,
                                                 CRootSceneNode* root) override;
    NodePtr createGravityForceSceneNode(const CColladaDatabase& database, const res::SRecord& force) override;
    NodePtr createWindForceSceneNode(const CColladaDatabase& database, const res::SRecord& force) override;
    NodePtr createDeflectorForceSceneNode(const CColladaDatabase& database, const res::SRecord& force) override;
    NodePtr createVortexForceSceneNode(const CColladaDatabase& database, const res::SRecord& force) override;
    NodePtr resolveMaterialLight(const CColladaDatabase& database, video::CMaterial* material, std::uint16_t parameter,
                                 std::uint32_t arrayIndex, const char* lightUrl) override;
    NodePtr resolveRendererLight(const CColladaDatabase& database, video::CMaterialRenderer* renderer,
                                 std::uint16_t parameter, std::uint32_t arrayIndex, const char* lightUrl) override;
    void getShaderHeader(const CColladaDatabase& database, const res::SRecord& effect, const res::SRecord& technique,
                         const res::SRecord& pass, std::string& vertexHeader, std::string& fragmentHeader) override;
    bool attachExternalAnimatorSets() override;
    AnimatorPtr createAnimator(const CColladaDatabase& database, const boost::intrusive_ptr<CAnimationSet>& set,
                               const res::SRecord& animator) override;

private:
    CColladaFactory* const m_wrapped;
};

} // namespace collada
} // namespace zanith

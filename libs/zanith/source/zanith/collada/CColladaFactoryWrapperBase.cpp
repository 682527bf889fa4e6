#include "zanith/collada/CColladaFactoryWrapperBase.h"

#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/ILODSelector.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/ISceneNodeAnimator.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/ITexture.h"

namespace zanith {
namespace collada {

using Wrapper = CColladaFactoryWrapperBase;

Wrapper::AnimatorPtr Wrapper::createSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& animationSet)
{
    return m_wrapped->createSceneNodeAnimatorSet(animationSet);
}

boost::intrusive_ptr<CLightSceneNode> Wrapper::createLightSceneNode(const CColladaDatabase& database,
                                                                    const res::SRecord& light)
{
    return m_wrapped->createLightSceneNode(database, light);
}

bool Wrapper::useImageLoadFlags(const CColladaDatabase& database, const res::SRecord& image)
{
    return m_wrapped->useImageLoadFlags(database, image);
}

boost::intrusive_ptr<video::ITexture> Wrapper::loadTexture(const CColladaDatabase& database,
                                                            video::IVideoDriver* driver, const res::SRecord& image)
{
    return m_wrapped->loadTexture(database, driver, image);
}

void Wrapper::getEffectLibraries(const CColladaDatabase& database, const res::SRecord& effect,
                                 SEffectSourceList& sources)
{
    m_wrapped->getEffectLibraries(database, effect, sources);
}

std::string Wrapper::getMaterialRendererName(const CColladaDatabase& database, const char* effectName,
                                             const char* effectFileName)
{
    return m_wrapped->getMaterialRendererName(database, effectName, effectFileName);
}

void Wrapper::overrideSamplerState(const CColladaDatabase& database, video::ITexture* texture,
                                   SSamplerOverride& sampler)
{
    m_wrapped->overrideSamplerState(database, texture, sampler);
}

std::uint32_t Wrapper::selectTechnique(const CColladaDatabase& database, const res::SRecord& effect,
                                       const res::SRecord& selection)
{
    return m_wrapped->selectTechnique(database, effect, selection);
}

void Wrapper::getTechniqueSelection(const CColladaDatabase& database, const res::SRecord& effect,
                                    const res::SRecord& selection, SPassSelection& out)
{
    m_wrapped->getTechniqueSelection(database, effect, selection, out);
}

boost::intrusive_ptr<video::CMaterialRenderer> Wrapper::createMaterialRenderer(
    const CColladaDatabase& database, video::IVideoDriver* driver, const res::SRecord& effect, const char* effectName,
    const char* effectFileName, CRootSceneNode* root)
{
    return m_wrapped->createMaterialRenderer(database, driver, effect, effectName, effectFileName, root);
}

boost::intrusive_ptr<video::CMaterial> Wrapper::createMaterial(const CColladaDatabase& database,
                                                               video::IVideoDriver* driver,
                                                               const res::SRecord& material, CRootSceneNode* root)
{
    return m_wrapped->createMaterial(database, driver, material, root);
}

boost::intrusive_ptr<video::CMaterial> Wrapper::createMaterialFromRenderer(
    const CColladaDatabase& database, video::IVideoDriver* driver,
    const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, const res::SRecord& material, CRootSceneNode* root)
{
    return m_wrapped->createMaterialFromRenderer(database, driver, renderer, material, root);
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> Wrapper::createVertexAttributeMap(
    video::CMaterial* material, std::uint32_t stream, const res::SRecord& instanceMaterial,
    scene::CMeshBuffer* meshBuffer, bool force)
{
    return m_wrapped->createVertexAttributeMap(material, stream, instanceMaterial, meshBuffer, force);
}

Wrapper::SMeshBufferConfig Wrapper::getMeshVertexBufferConfig(const CColladaDatabase& database,
                                                              const res::SRecord& geometry)
{
    return m_wrapped->getMeshVertexBufferConfig(database, geometry);
}

Wrapper::SMeshBufferConfig Wrapper::getMeshIndexBufferConfig(const CColladaDatabase& database,
                                                             const res::SRecord& geometry)
{
    return m_wrapped->getMeshIndexBufferConfig(database, geometry);
}

Wrapper::SSkinnedBufferConfig Wrapper::getControllerBufferConfig(const CColladaDatabase& database,
                                                                 const res::SRecord& controller)
{
    return m_wrapped->getControllerBufferConfig(database, controller);
}

Wrapper::SSkinnedBufferConfig Wrapper::getModularSkinBufferConfig(const CColladaDatabase& database,
                                                                  const res::SRecord& modularSkin)
{
    return m_wrapped->getModularSkinBufferConfig(database, modularSkin);
}

Wrapper::SSkinnedBufferConfig Wrapper::getExtraBufferConfig(const CColladaDatabase& database,
                                                            const res::SRecord& record)
{
    return m_wrapped->getExtraBufferConfig(database, record);
}

bool Wrapper::loadExternalFiles(const CColladaDatabase& database) { return m_wrapped->loadExternalFiles(database); }

std::uint32_t Wrapper::getExternalSceneFlags(const CColladaDatabase& database, const CColladaDatabase& external,
                                             std::uint32_t flags)
{
    return m_wrapped->getExternalSceneFlags(database, external, flags);
}

bool Wrapper::useSharedMeshBuffers(const CColladaDatabase& database, const res::SRecord& geometry)
{
    return m_wrapped->useSharedMeshBuffers(database, geometry);
}

bool Wrapper::getControllerBufferSwitch(const CColladaDatabase& database, const res::SRecord& record)
{
    return m_wrapped->getControllerBufferSwitch(database, record);
}

bool Wrapper::getModularSkinBufferSwitch(const CColladaDatabase& database, const res::SRecord& record)
{
    return m_wrapped->getModularSkinBufferSwitch(database, record);
}

bool Wrapper::getEmitterBufferSwitch(const CColladaDatabase& database, const res::SRecord& record)
{
    return m_wrapped->getEmitterBufferSwitch(database, record);
}

bool Wrapper::mergeSingleInstanceNodes(const CColladaDatabase& database, const res::SRecord& record)
{
    return m_wrapped->mergeSingleInstanceNodes(database, record);
}

Wrapper::MeshPtr Wrapper::createMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                                     const res::SRecord& geometry)
{
    return m_wrapped->createMesh(database, driver, geometry);
}

Wrapper::MeshPtr Wrapper::createMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                                             const res::SRecord& controller, CRootSceneNode* root)
{
    return m_wrapped->createMorphingMesh(database, driver, controller, root);
}

boost::intrusive_ptr<CSceneNode> Wrapper::createSceneNode(const CColladaDatabase& database, const res::SRecord& node,
                                                          bool* skipInstances)
{
    return m_wrapped->createSceneNode(database, node, skipInstances);
}

Wrapper::NodePtr Wrapper::createBillboardSceneNode(const CColladaDatabase& database, const res::SRecord& node)
{
    return m_wrapped->createBillboardSceneNode(database, node);
}

Wrapper::NodePtr Wrapper::createCameraSceneNode(const CColladaDatabase& database, const res::SRecord& camera)
{
    return m_wrapped->createCameraSceneNode(database, camera);
}

Wrapper::NodePtr Wrapper::createMeshSceneNode(const CColladaDatabase& database, const MeshPtr& mesh)
{
    return m_wrapped->createMeshSceneNode(database, mesh);
}

Wrapper::NodePtr Wrapper::createSkinnedMeshSceneNode(const CColladaDatabase& database, const MeshPtr& mesh)
{
    return m_wrapped->createSkinnedMeshSceneNode(database, mesh);
}

Wrapper::NodePtr Wrapper::createModularSkinnedMeshSceneNode(const CColladaDatabase& database, const MeshPtr& mesh)
{
    return m_wrapped->createModularSkinnedMeshSceneNode(database, mesh);
}

boost::intrusive_ptr<CRootSceneNode> Wrapper::createRootSceneNode(const CColladaDatabase& database)
{
    return m_wrapped->createRootSceneNode(database);
}

Wrapper::MeshPtr Wrapper::createSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                                            const res::SRecord& controller, CRootSceneNode* root)
{
    return m_wrapped->createSkinnedMesh(database, driver, controller, root);
}

boost::intrusive_ptr<scene::ILODSelector> Wrapper::createLODSelector(const CColladaDatabase& database,
                                                                     const res::SRecord& lod)
{
    return m_wrapped->createLODSelector(database, lod);
}

Wrapper::MeshPtr Wrapper::createModularSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                                                   const res::SRecord& modularSkin, CRootSceneNode* root)
{
    return m_wrapped->createModularSkinnedMesh(database, driver, modularSkin, root);
}

Wrapper::NodePtr Wrapper::createCoronasSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver,
                                                 const res::SRecord& coronas, CRootSceneNode* root)
{
    return m_wrapped->createCoronasSceneNode(database, driver, coronas, root);
}

boost::intrusive_ptr<CAnimationPackage> Wrapper::createAnimationPackage(const CColladaDatabase& database,
                                                                        const res::SRecord& package)
{
    return m_wrapped->createAnimationPackage(database, package);
}

Wrapper::AnimatorPtr Wrapper::createAnimator(const CColladaDatabase& database, scene::ISceneNode* target,
                                             const res::SRecord& animator)
{
    return m_wrapped->createAnimator(database, target, animator);
}

boost::intrusive_ptr<CAnimationSet> Wrapper::createAnimationSet(const CColladaDatabase& database,
                                                                const res::SRecord& animationSet)
{
    return m_wrapped->createAnimationSet(database, animationSet);
}

boost::intrusive_ptr<scene::CIKSolver> Wrapper::createIKSolver(const CColladaDatabase& database,
                                                               const res::SRecord& solver)
{
    return m_wrapped->createIKSolver(database, solver);
}

Wrapper::NodePtr Wrapper::createParticleSystemEmitterSceneNode(const CColladaDatabase& database,
                                                               video::IVideoDriver* driver,
                                                               const res::SRecord& emitter,
                                                               const res::SRecord& instance, CRootSceneNode* root)
{
    return m_wrapped->createParticleSystemEmitterSceneNode(database, driver, emitter, instance, root);
}

Wrapper::NodePtr Wrapper::createGravityForceSceneNode(const CColladaDatabase& database, const res::SRecord& force)
{
    return m_wrapped->createGravityForceSceneNode(database, force);
}

Wrapper::NodePtr Wrapper::createWindForceSceneNode(const CColladaDatabase& database, const res::SRecord& force)
{
    return m_wrapped->createWindForceSceneNode(database, force);
}

Wrapper::NodePtr Wrapper::createDeflectorForceSceneNode(const CColladaDatabase& database, const res::SRecord& force)
{
    return m_wrapped->createDeflectorForceSceneNode(database, force);
}

Wrapper::NodePtr Wrapper::createVortexForceSceneNode(const CColladaDatabase& database, const res::SRecord& force)
{
    return m_wrapped->createVortexForceSceneNode(database, force);
}

Wrapper::NodePtr Wrapper::resolveMaterialLight(const CColladaDatabase& database, video::CMaterial* material,
                                               std::uint16_t parameter, std::uint32_t arrayIndex,
                                               const char* lightUrl)
{
    return m_wrapped->resolveMaterialLight(database, material, parameter, arrayIndex, lightUrl);
}

Wrapper::NodePtr Wrapper::resolveRendererLight(const CColladaDatabase& database, video::CMaterialRenderer* renderer,
                                               std::uint16_t parameter, std::uint32_t arrayIndex,
                                               const char* lightUrl)
{
    return m_wrapped->resolveRendererLight(database, renderer, parameter, arrayIndex, lightUrl);
}

void Wrapper::getShaderHeader(const CColladaDatabase& database, const res::SRecord& effect,
                              const res::SRecord& technique, const res::SRecord& pass, std::string& vertexHeader,
                              std::string& fragmentHeader)
{
    m_wrapped->getShaderHeader(database, effect, technique, pass, vertexHeader, fragmentHeader);
}

bool Wrapper::attachExternalAnimatorSets() { return m_wrapped->attachExternalAnimatorSets(); }

Wrapper::AnimatorPtr Wrapper::createAnimator(const CColladaDatabase& database,
                                             const boost::intrusive_ptr<CAnimationSet>& set,
                                             const res::SRecord& animator)
{
    return m_wrapped->createAnimator(database, set, animator);
}

} // namespace collada
} // namespace zanith

#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/res/SRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace zanith {
namespace scene {
class CIKSolver;
class CMeshBuffer;
class ILODSelector;
class IMesh;
class ISceneNode;
class ISceneNodeAnimator;
} // namespace scene
namespace video {
class CMaterial;
class CMaterialRenderer;
class CMaterialVertexAttributeMap;
class ITexture;
class IVideoDriver;
} // namespace video

namespace collada {

class CAnimationPackage;
class CAnimationSet;
class CColladaDatabase;
class CLightSceneNode;
class CRootSceneNode;
class CSceneNode;
struct SEffectSource;

// The effects a material renderer is built from: the material's own effect
// first, then what getEffectLibraries appends.
using SEffectSourceList = std::list<SEffectSource>;

// The one place where everything built from a scene database comes into being.
// A program changes what a database becomes by deriving and overriding; every
// operation is virtual and the order of the table is kept (derived factories
// of the game add theirs after the last). Creating operations answer a new
// object or an empty reference; kinds whose classes the engine does not have
// yet answer an empty reference.
class CColladaFactory
{
public:
    // A buffer usage (0 Static, 1 Dynamic, 2 Stream, 3 System, 4 None), whether
    // to bind the buffer when it is created, and its bind target.
    struct SMeshBufferConfig
    {
        std::uint32_t Usage = 4;
        bool BindOnCreate = false;
        std::uint32_t Target = 6;
    };
    struct SSkinnedBufferConfig
    {
        std::uint32_t Usage = 2;
        std::uint32_t Second = 2;
        bool Flag = false;
    };
    // Wrap modes of the three texture axes, minification and magnification
    // filters; 255 leaves a setting as the file gives it.
    struct SSamplerOverride
    {
        std::uint32_t Values[5] = {255, 255, 255, 255, 255};
    };
    // The columns of the technique-selection row in effect: the technique
    // names and, per column, the index of the technique that implements it.
    struct SPassSelection
    {
        std::vector<std::string> Names;
        std::vector<std::uint8_t> Techniques;
    };

    using NodePtr = boost::intrusive_ptr<scene::ISceneNode>;
    using MeshPtr = boost::intrusive_ptr<scene::IMesh>;
    using AnimatorPtr = boost::intrusive_ptr<scene::ISceneNodeAnimator>;

    // Read by getShaderHeader; other parts of the program set them.
    static bool g_useColorCorrection;
    static bool g_useMediumpPrecision;
    static bool g_maliGPU;

    virtual ~CColladaFactory() = default;
    virtual bool getReservedFlagA() { return false; }
    virtual AnimatorPtr createSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& animationSet);
    virtual boost::intrusive_ptr<CLightSceneNode> createLightSceneNode(const CColladaDatabase& database,
                                                                       const res::SRecord& light);
    virtual bool useImageLoadFlags(const CColladaDatabase& database, const res::SRecord& image);
    virtual boost::intrusive_ptr<video::ITexture> loadTexture(const CColladaDatabase& database,
                                                               video::IVideoDriver* driver, const res::SRecord& image);
    // Appends nothing: a program's factory appends effects whose techniques,
    // passes and parameters join those of the material's effect.
    virtual void getEffectLibraries(const CColladaDatabase& database, const res::SRecord& effect,
                                    SEffectSourceList& sources);
    virtual std::string getMaterialRendererName(const CColladaDatabase& database, const char* effectName,
                                                const char* effectFileName);
    virtual void overrideSamplerState(const CColladaDatabase& database, video::ITexture* texture,
                                      SSamplerOverride& sampler);
    // The index of the row named "LowEnd" in the profile block's selection
    // table, 0 when no row has that name.
    virtual std::uint32_t selectTechnique(const CColladaDatabase& database, const res::SRecord& effect,
                                          const res::SRecord& selection);
    // Empty when the block has no selection table; otherwise the columns of the
    // row selectTechnique chooses.
    virtual void getTechniqueSelection(const CColladaDatabase& database, const res::SRecord& effect,
                                       const res::SRecord& selection, SPassSelection& out);
    virtual bool getReservedFlagB() { return false; }
    // The renderer of an effect, built once per renderer name and shared: the
    // null driver gets the one renderer "NULL", a missing effect the pink
    // wireframe.
    virtual boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(
        const CColladaDatabase& database, video::IVideoDriver* driver, const res::SRecord& effect,
        const char* effectName, const char* effectFileName, CRootSceneNode* root);
    // A material record's material: the root's cached one for its identifier,
    // else a new one of its effect's renderer with the record's overrides.
    virtual boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& database,
                                                                  video::IVideoDriver* driver,
                                                                  const res::SRecord& material, CRootSceneNode* root);
    virtual boost::intrusive_ptr<video::CMaterial> createMaterialFromRenderer(
        const CColladaDatabase& database, video::IVideoDriver* driver,
        const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, const res::SRecord& material,
        CRootSceneNode* root);
    // The vertex-attribute map of an instance-material record, kept with the
    // loaded file and made once unless force is set.
    virtual boost::intrusive_ptr<video::CMaterialVertexAttributeMap> createVertexAttributeMap(
        video::CMaterial* material, std::uint32_t stream, const res::SRecord& instanceMaterial,
        scene::CMeshBuffer* meshBuffer, bool force);
    virtual SMeshBufferConfig getMeshVertexBufferConfig(const CColladaDatabase& database, const res::SRecord& geometry);
    virtual SMeshBufferConfig getMeshIndexBufferConfig(const CColladaDatabase& database, const res::SRecord& geometry);
    virtual SSkinnedBufferConfig getControllerBufferConfig(const CColladaDatabase& database,
                                                           const res::SRecord& controller);
    virtual SSkinnedBufferConfig getModularSkinBufferConfig(const CColladaDatabase& database,
                                                            const res::SRecord& modularSkin);
    virtual SSkinnedBufferConfig getExtraBufferConfig(const CColladaDatabase& database, const res::SRecord& record);
    virtual bool loadExternalFiles(const CColladaDatabase& database);
    // The construction flags of an external file's scene.
    virtual std::uint32_t getExternalSceneFlags(const CColladaDatabase& database, const CColladaDatabase& external,
                                                std::uint32_t flags);
    virtual bool useSharedMeshBuffers(const CColladaDatabase& database, const res::SRecord& geometry);
    virtual bool getControllerBufferSwitch(const CColladaDatabase& database, const res::SRecord& record);
    virtual bool getModularSkinBufferSwitch(const CColladaDatabase& database, const res::SRecord& record);
    virtual bool getEmitterBufferSwitch(const CColladaDatabase& database, const res::SRecord& record);
    virtual bool mergeSingleInstanceNodes(const CColladaDatabase& database, const res::SRecord& record);
    virtual bool getReservedFlagC() { return false; }
    virtual bool getReservedFlagD() { return false; }
    virtual MeshPtr createMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                               const res::SRecord& geometry);
    virtual MeshPtr createMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                                       const res::SRecord& controller, CRootSceneNode* root);
    // An override that sets *skipInstances makes the construction keep the
    // node without the record's instances and child nodes.
    virtual boost::intrusive_ptr<CSceneNode> createSceneNode(const CColladaDatabase& database,
                                                             const res::SRecord& node, bool* skipInstances);
    virtual NodePtr createBillboardSceneNode(const CColladaDatabase& database, const res::SRecord& node);
    virtual NodePtr createCameraSceneNode(const CColladaDatabase& database, const res::SRecord& camera);
    virtual NodePtr createMeshSceneNode(const CColladaDatabase& database, const MeshPtr& mesh);
    virtual NodePtr createSkinnedMeshSceneNode(const CColladaDatabase& database, const MeshPtr& mesh);
    virtual NodePtr createModularSkinnedMeshSceneNode(const CColladaDatabase& database, const MeshPtr& mesh);
    virtual boost::intrusive_ptr<CRootSceneNode> createRootSceneNode(const CColladaDatabase& database);
    virtual MeshPtr createSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                                      const res::SRecord& controller, CRootSceneNode* root);
    // Kind 0 a ranged, kind 1 a projection-based selector over the record's
    // two arrays of count - 1 values; nothing for other kinds, a count of 0 or
    // arrays that do not lie in the file.
    virtual boost::intrusive_ptr<scene::ILODSelector> createLODSelector(const CColladaDatabase& database,
                                                                        const res::SRecord& lod);
    virtual bool getReservedFlagE() { return false; }
    virtual MeshPtr createModularSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                                             const res::SRecord& modularSkin, CRootSceneNode* root);
    virtual NodePtr createCoronasSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver,
                                           const res::SRecord& coronas, CRootSceneNode* root);
    virtual NodePtr createCommandSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver,
                                           const res::SRecord& command);
    // A package over the database and its package record.
    virtual boost::intrusive_ptr<CAnimationPackage> createAnimationPackage(const CColladaDatabase& database,
                                                                           const res::SRecord& package);
    // The record's second word is the kind: 0 animator set, 1 snapshot, 2
    // blender, 3, 5 and 6 synchronised blender, 4 track blender; kinds above 6
    // and kinds whose animator class the engine does not have yet give nothing.
    virtual AnimatorPtr createAnimator(const CColladaDatabase& database, scene::ISceneNode* target,
                                       const res::SRecord& animator);
    // From a package record: its animation files, named relative to the
    // database's folder, compiled once.
    virtual boost::intrusive_ptr<CAnimationSet> createAnimationSet(const CColladaDatabase& database,
                                                                   const res::SRecord& animationSet);
    virtual boost::intrusive_ptr<scene::CIKSolver> createIKSolver(const CColladaDatabase& database,
                                                                  const res::SRecord& solver);
    virtual NodePtr createParticleSystemEmitterSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver,
                                                         const res::SRecord& emitter, const res::SRecord& instance,
                                                         CRootSceneNode* root);
    virtual NodePtr createGravityForceSceneNode(const CColladaDatabase& database, const res::SRecord& force);
    virtual NodePtr createWindForceSceneNode(const CColladaDatabase& database, const res::SRecord& force);
    virtual NodePtr createDeflectorForceSceneNode(const CColladaDatabase& database, const res::SRecord& force);
    virtual NodePtr createVortexForceSceneNode(const CColladaDatabase& database, const res::SRecord& force);
    // The light node named by the URL's part after "#" (the whole URL without
    // one) in the device's scene graph; none unless it is a light node. Walks
    // the live graph: call on the main thread or under the scene lock.
    virtual NodePtr resolveMaterialLight(const CColladaDatabase& database, video::CMaterial* material,
                                         std::uint16_t parameter, std::uint32_t arrayIndex, const char* lightUrl);
    virtual NodePtr resolveRendererLight(const CColladaDatabase& database, video::CMaterialRenderer* renderer,
                                         std::uint16_t parameter, std::uint32_t arrayIndex, const char* lightUrl);
    virtual void getShaderHeader(const CColladaDatabase& database, const res::SRecord& effect,
                                 const res::SRecord& technique, const res::SRecord& pass, std::string& vertexHeader,
                                 std::string& fragmentHeader);
    virtual bool attachExternalAnimatorSets() { return true; }
    // The animator of a graph node description over an animation set: the
    // record's second word is the kind, 0 animator set, 1 snapshot, 2 blender,
    // 3, 5 and 6 synchronised blender, 4 track blender; above 6 nothing. The
    // form with a target builds the same kinds without a set.
    virtual AnimatorPtr createAnimator(const CColladaDatabase& database,
                                       const boost::intrusive_ptr<CAnimationSet>& set, const res::SRecord& animator);
};

} // namespace collada
} // namespace zanith

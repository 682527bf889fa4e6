#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/io/IReadFile.h"
#include "zanith/res/SRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace scene {
class CLODSceneNode;
class ILODSelector;
class IMesh;
class ISceneNode;
class ISceneNodeAnimator;
struct SLodNode;
} // namespace scene
namespace video {
class CMaterial;
class ITexture;
class IVideoDriver;
} // namespace video

namespace collada {

class CAnimationPackage;
class CAnimationSet;
class CColladaFactory;
class CRootSceneNode;
class CResFile;
class IAnimationTrackEx;

// The id of the motion node: node targets naming it that exist in no visual scene
// resolve to rest values of their own.
extern const char* const ZanithMotionNodeUID;

// A URL without its leading "#" (only when there is one); null stays null.
const char* skipUrlHash(const char* url);

// A handle on one loaded scene-database file and the factory its objects are built
// through. Records are read in place through the file's accessors; every getter
// answers a null record for an index outside its table. The last handle on a file
// that nothing else but the manager's cache holds unloads it.
class CColladaDatabase
{
public:
    // Kinds of findAny, tried in this order.
    enum E_RECORD_KIND : std::uint32_t
    {
        ERK_ANIMATION = 1,
        ERK_ANIMATION_CLIP = 2,
        ERK_IMAGE = 4,
        ERK_EFFECT = 8,
        ERK_MATERIAL = 16,
        ERK_GEOMETRY = 32,
        ERK_CONTROLLER = 64,
        ERK_VISUAL_SCENE = 128
    };

    static CColladaFactory* DefaultFactory;

    explicit CColladaDatabase(const char* name, CColladaFactory* factory = nullptr);
    explicit CColladaDatabase(const io::IReadFilePtr& file, CColladaFactory* factory = nullptr);
    CColladaDatabase(const io::IReadFilePtr& file, bool inPlace, CColladaFactory* factory = nullptr);
    CColladaDatabase(const CColladaDatabase& base, const char* name, CColladaFactory* factory = nullptr);
    // A handle on a file the resource-file manager has already loaded.
    explicit CColladaDatabase(const boost::intrusive_ptr<CResFile>& file, CColladaFactory* factory = nullptr);
    CColladaDatabase(const CColladaDatabase& other);
    ~CColladaDatabase();
    // Takes the other's file and factory; this handle's objects stay.
    CColladaDatabase& operator=(const CColladaDatabase& other);

    const boost::intrusive_ptr<CResFile>& getResFile() const { return m_resFile; }
    CColladaFactory* getFactory() const { return m_factory; }
    // Engine objects released with this handle.
    void addObject(const boost::intrusive_ptr<IReferenceCounted>& object) { m_objects.push_back(object); }

    res::SRecord getRoot() const;
    const char* getVersion() const;
    // The document's up axis (root word at byte 12): 0 x, 1 y, 2 z; any other
    // value names none.
    std::uint32_t getUpAxis() const;
    res::SRecordTable getAnimationClipLibrary() const;
    res::SRecord getAnimationClip(std::uint32_t index) const;
    res::SRecordTable getSceneInstances() const;

    res::SRecord getAnimation(std::uint32_t index) const;
    res::SRecord getAnimationPackage(std::uint32_t index) const;
    res::SRecord getAnimationGraph(std::uint32_t index) const;
    res::SRecord getCamera(std::uint32_t index) const;
    res::SRecord getIKSolver(std::uint32_t index) const;
    res::SRecord getLight(std::uint32_t index) const;
    res::SRecord getImage(std::uint32_t index) const;
    res::SRecord getEffect(std::uint32_t index) const;
    std::uint32_t getEffectCount() const;
    res::SRecord getMaterial(std::uint32_t index) const;
    res::SRecord getGeometry(std::uint32_t index) const;
    res::SRecord getController(std::uint32_t index) const;
    res::SRecord getParticleSystem(std::uint32_t index) const;
    res::SRecord getForceField(std::uint32_t index) const;
    res::SRecord getCoronas(std::uint32_t index) const;
    res::SRecord getVisualScene(std::uint32_t index) const;
    res::SRecord getExternalFile(std::uint32_t index) const;
    res::SRecord getBinding(std::uint32_t index) const;
    res::SRecord getCommandNode(std::uint32_t index) const;
    // Element j of sub-table i of the record's table at 8 (8-byte sub-tables of
    // 24-byte elements); null when either is negative or out of range.
    res::SRecord getSubRecord(const res::SRecord& record, std::int32_t i, std::int32_t j) const;
    // The animation block (28 bytes) whose start frame is the last not above frame.
    res::SRecord getAnimationBlock(std::int32_t frame) const;
    res::SRecord getAnimationSegment(std::int32_t frame) const { return getAnimationBlock(frame); }

    // What the factory builds from the first package record of that name (byte
    // for byte); empty when no record has it.
    boost::intrusive_ptr<CAnimationSet> createAnimationSet(const char* name) const;
    boost::intrusive_ptr<CAnimationPackage> createAnimationPackage(const char* name) const;

    res::SRecord findAnimation(const char* id) const;
    res::SRecord findAnimationClip(const char* id) const;
    res::SRecord findAnimationPackage(const char* id) const;
    res::SRecord findAnimationGraph(const char* id) const;
    res::SRecord findCamera(const char* id) const;
    res::SRecord findIKSolver(const char* id) const;
    res::SRecord findLight(const char* id) const;
    res::SRecord findImage(const char* id) const;
    res::SRecord findEffect(const char* id) const;
    res::SRecord getEffect(const char* name) const { return findEffect(name); }
    res::SRecord findMaterial(const char* id) const;
    res::SRecord findGeometry(const char* id) const;
    res::SRecord findController(const char* id) const;
    res::SRecord findParticleSystem(const char* id) const;
    res::SRecord findForceField(const char* id) const;
    res::SRecord findCoronas(const char* id) const;
    res::SRecord findVisualScene(const char* id) const;
    // Tries the kinds set in mask in the order of E_RECORD_KIND; on success the mask
    // becomes the kind found, else it stays and the answer is null.
    res::SRecord findAny(const char* id, std::uint32_t& mask) const;
    // Depth-first through the first visual scene.
    res::SRecord findNode(const char* id) const;
    // Calls visit with every node record of every visual scene, depth first (a
    // node, then its children in order); the walk is bounded by the image size.
    void forEachNode(void (*visit)(const res::SRecord& node, void* context), void* context) const;
    // The data of the first node-reference instance in the first visual scene whose
    // URL names that node.
    res::SRecord findNodeReference(const char* nodeId) const;

    // What preparation bound: a material's effect (in this or another database), a
    // sampler value's image, a morph target's geometry, a bound particle system's
    // node URL, a level-of-detail group's selector controller.
    res::SRecord getMaterialEffect(const res::SRecord& material) const;
    res::SRecord getSamplerImage(const res::SRecord& samplerValue) const;
    res::SRecord getMorphTarget(const res::SRecord& morphData, std::uint32_t index) const;
    const char* getParticleSystemNodeUrl(const res::SRecord& particleSystem) const;
    res::SRecord getLODSelector(const res::SRecord& group) const;

    // The value an animation target drives: true with its address, false without.
    bool resolveTarget(const char* id, std::uint32_t type, const void*& value, std::uint32_t extra,
                       const char* parameterName = nullptr) const;
    bool resolveTarget(const res::SRecord& target, const void*& value) const;
    bool resolveAnimationTarget(const res::SRecord& animation, const void*& value) const;
    res::SRecord findAnimationForTarget(const char* id, std::uint32_t type, std::uint32_t extra,
                                        const char* parameterName = nullptr) const;
    res::SRecord findAnimationForTarget(const res::SRecord& target) const;
    res::SRecord findAnimationForAnimation(const res::SRecord& animation) const;
    const IAnimationTrackEx* getTrackApplier(const res::SRecord& animation) const;

    // Objects made through the factory from records; empty for a null record
    // or when the factory makes nothing. Lights and cameras are registered with
    // the root, skinned and morphing meshes too.
    boost::intrusive_ptr<video::CMaterial> createMaterial(video::IVideoDriver* driver, const char* effectId,
                                                          CRootSceneNode* root) const;
    boost::intrusive_ptr<video::ITexture> loadTexture(video::IVideoDriver* driver, const res::SRecord& image) const;
    // Every image in table order; out, when given, receives them by index.
    void loadAllTextures(video::IVideoDriver* driver,
                         std::vector<boost::intrusive_ptr<video::ITexture>>* out = nullptr) const;
    boost::intrusive_ptr<scene::IMesh> createMesh(video::IVideoDriver* driver, const res::SRecord& geometry) const;
    boost::intrusive_ptr<scene::ISceneNode> createLight(const res::SRecord& light, CRootSceneNode* root) const;
    boost::intrusive_ptr<scene::ISceneNode> createCamera(const res::SRecord& camera, CRootSceneNode* root) const;
    boost::intrusive_ptr<scene::ISceneNode> createForceField(const res::SRecord& force) const;
    boost::intrusive_ptr<scene::ISceneNode> createForceField(const char* url) const;
    boost::intrusive_ptr<scene::ISceneNode> createCoronas(video::IVideoDriver* driver, const res::SRecord& instance,
                                                          CRootSceneNode* root) const;
    boost::intrusive_ptr<scene::ISceneNode> createParticleSystemEmitter(video::IVideoDriver* driver,
                                                                        const res::SRecord& instance,
                                                                        CRootSceneNode* root) const;
    // Kind 0 skinned mesh, 1 morphing mesh, 3 the root's selector (made once;
    // the answer is none); other kinds none.
    boost::intrusive_ptr<scene::IMesh> createController(video::IVideoDriver* driver, const res::SRecord& controller,
                                                       CRootSceneNode* root) const;
    boost::intrusive_ptr<scene::IMesh> instantiateController(video::IVideoDriver* driver, const res::SRecord& instance,
                                                             CRootSceneNode* root) const;
    boost::intrusive_ptr<scene::IMesh> instantiateGeometry(video::IVideoDriver* driver, const res::SRecord& instance,
                                                           CRootSceneNode* root) const;
    boost::intrusive_ptr<scene::IMesh> createModularSkinnedMesh(video::IVideoDriver* driver,
                                                                const res::SRecord& instance,
                                                                CRootSceneNode* root) const;
    boost::intrusive_ptr<scene::ISceneNode> createCommandNode(video::IVideoDriver* driver,
                                                              const res::SRecord& instance) const;
    // Only when the document has animations.
    boost::intrusive_ptr<scene::ISceneNodeAnimator> createAnimatorSet() const;

    // Scene construction. Construction is bounded: a node that contains itself
    // (through node references), files whose external scenes name each other
    // and nesting deeper than MaxNodeDepth are refused with a log line.
    static constexpr std::uint32_t MaxNodeDepth = 256;
    // Flags: 1 adds the animator set, 2 loads every texture first.
    boost::intrusive_ptr<CRootSceneNode> constructScene(video::IVideoDriver* driver, std::uint32_t flags) const;
    // Fills root (a new root when null) from the visual scene.
    boost::intrusive_ptr<CRootSceneNode> constructVisualScene(video::IVideoDriver* driver, const res::SRecord& scene,
                                                              CRootSceneNode* root = nullptr) const;
    boost::intrusive_ptr<CRootSceneNode> constructVisualScene(video::IVideoDriver* driver, const char* id,
                                                              CRootSceneNode* root = nullptr) const;
    boost::intrusive_ptr<scene::ISceneNode> constructNode(video::IVideoDriver* driver, const res::SRecord& node,
                                                          CRootSceneNode* root) const;
    // A new root holding the tree of the node of that id.
    boost::intrusive_ptr<CRootSceneNode> constructNodeTree(video::IVideoDriver* driver, const char* nodeId) const;

    // Open a database, build and let it go.
    static boost::intrusive_ptr<CRootSceneNode> openAndConstructScene(video::IVideoDriver* driver, const char* name,
                                                                      std::uint32_t flags = 1,
                                                                      CColladaFactory* factory = nullptr);
    static boost::intrusive_ptr<CRootSceneNode> openAndConstructNodeTree(video::IVideoDriver* driver,
                                                                         const char* name, const char* nodeId);
    static boost::intrusive_ptr<scene::ISceneNodeAnimator> openAndCreateAnimatorSet(const char* name,
                                                                                    CColladaFactory* factory = nullptr);

private:
    void release();
    // Another database named by content, opened relative to this one's folder;
    // a name that leaves the data folders is refused and counts as not found.
    bool openRelative(const char* name, CColladaDatabase& out) const;
    // With a controller record, a deforming mesh is configured through the
    // factory after its materials are set and before its maps are made.
    void bindMaterials(video::IVideoDriver* driver, const res::SRecord& instance, scene::IMesh* mesh,
                       CRootSceneNode* root, const res::SRecord& controller = res::SRecord()) const;
    boost::intrusive_ptr<scene::ISceneNode> buildInstance(video::IVideoDriver* driver, std::uint32_t type,
                                                          const res::SRecord& data, CRootSceneNode* root) const;
    void constructLODGroup(video::IVideoDriver* driver, const res::SRecord& group, scene::SLodNode& record,
                           scene::CLODSceneNode& lod, CRootSceneNode* root) const;
    // Creates the LOD controller under the root and answers its selector, or null.
    boost::intrusive_ptr<scene::ILODSelector> prepareLODSelector(video::IVideoDriver* driver,
                                                                 const res::SRecord& controller,
                                                                 CRootSceneNode* root) const;
    res::SRecord record(std::uint32_t rootOffset, std::uint32_t recordSize, std::uint32_t index) const;
    res::SRecord findById(std::uint32_t rootOffset, std::uint32_t recordSize, std::uint32_t idOffset,
                          const char* id) const;

    boost::intrusive_ptr<CResFile> m_resFile;
    CColladaFactory* m_factory;
    std::vector<boost::intrusive_ptr<IReferenceCounted>> m_objects;
};

} // namespace collada
} // namespace zanith

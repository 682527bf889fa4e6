#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/io/IReadFile.h"
#include "zanith/res/SRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {

class CAnimationPackage;
class CAnimationSet;
class CColladaFactory;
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

private:
    void release();
    res::SRecord record(std::uint32_t rootOffset, std::uint32_t recordSize, std::uint32_t index) const;
    res::SRecord findById(std::uint32_t rootOffset, std::uint32_t recordSize, std::uint32_t idOffset,
                          const char* id) const;

    boost::intrusive_ptr<CResFile> m_resFile;
    CColladaFactory* m_factory;
    std::vector<boost::intrusive_ptr<IReferenceCounted>> m_objects;
};

} // namespace collada
} // namespace zanith

#pragma once

#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/animation/CModularSkinnedMeshBatchManager.h"
#include "zanith/collada/animation/ISkinnedMesh.h"
#include "zanith/res/SRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zanith {
namespace scene {
class CMeshBuffer;
}
namespace video {
class CMaterial;
class CMaterialVertexAttributeMap;
class IBuffer;
class IVideoDriver;
} // namespace video
namespace collada {

class CDisableAllVBOFactory;
class CRootSceneNode;

// A skinned mesh put together at run time from one module per category of a
// modular-skin record. Each module is a skinned mesh of its own, built through
// the database with client-memory buffers; the buffers of all selected modules
// are grouped by equivalent material, and each group becomes one mesh buffer
// of this mesh with combined static data (built once and shared through the
// batch registry) and per-frame skinning into combined storage or into the
// group material's joint matrices.
class CModularSkinnedMesh : public ISkinnedMesh
{
public:
    // Bits of the state word above those of ISkinnedMesh.
    enum E_MODULAR_STATE : std::uint32_t
    {
        EMS_DEFER_DYNAMIC = 0x80,
        EMS_SOFTWARE_SKINNED = 0x100,
        EMS_STORAGE_PREPARED = 0x200,
        EMS_COMBINE_HARDWARE = 0x400,
        EMS_PREALLOCATED_MEMBER = 0x800,
        EMS_COPIED_MEMBER = 0x1000,
        EMS_REGROUP = 0x2000,
        EMS_REBUILD = 0x4000,
        EMS_BOX_DIRTY = 0x8000
    };
    // Kind bits of a buffer group; neither: a pass-through group of one
    // member drawn from the member's own buffer.
    enum E_GROUP_KIND : std::uint32_t
    {
        EGK_SOFTWARE = 1,
        EGK_COMBINED_HARDWARE = 2
    };

    // Combined groups hold at most this many vertices (16-bit indices) and
    // joints (byte joint indices); a member that would pass either starts a
    // new group.
    static constexpr std::uint32_t MaxGroupVertices = 65536;
    static constexpr std::uint32_t MaxGroupJoints = 256;

    using MaterialPtr = boost::intrusive_ptr<video::CMaterial>;
    using MeshBufferPtr = boost::intrusive_ptr<scene::CMeshBuffer>;
    using AttributeMapPtr = boost::intrusive_ptr<video::CMaterialVertexAttributeMap>;

    struct SModuleSlot
    {
        // Module -1, mesh, preallocated buffer and current attribute map
        // dropped; the maps by material stay.
        void reset();

        std::int32_t Module = -1;
        boost::intrusive_ptr<ISkinnedMesh> Mesh;
        MeshBufferPtr Preallocated;
        // Preallocated buffers by material; survives module changes.
        std::map<MaterialPtr, MeshBufferPtr> Buffers;
        // Vertex attribute maps registered by material; survives module changes.
        std::map<MaterialPtr, AttributeMapPtr> AttributeMaps;
        // The map registered for the module's current material, as the last
        // refresh found it; null when none is registered.
        AttributeMapPtr AttributeMap;
    };

    struct SMember
    {
        std::uint32_t Slot;
        std::uint32_t Buffer;
    };

    struct SBufferGroup
    {
        boost::intrusive_ptr<video::IBuffer> StaticBuffer;
        boost::intrusive_ptr<video::IBuffer> IndexBuffer;
        MaterialPtr Material;
        MeshBufferPtr MeshBuffer;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
        std::vector<SMember> Members;
        std::uint32_t Kind = 0;
        // Grouping limits: joints the material's matrix array holds, joints
        // and vertices taken so far.
        std::uint32_t JointCapacity = 0xFFFFFFFFu;
        std::uint32_t JointCount = 0;
        std::uint32_t VertexCount = 0;
    };

    // One material of a category's modules with its largest buffer sizes.
    struct SBufferSize
    {
        MaterialPtr Material;
        std::uint32_t VertexCount;
        std::uint32_t IndexCount;
    };

    // The record is the modular-skin instance data inside the database's file;
    // the root is the scene root module meshes bind their joints to (not
    // owned). The factory passes the database's buffer switch and
    // configuration and true for combineHardware.
    CModularSkinnedMesh(const CColladaDatabase& database, std::uint32_t unused, const res::SRecord& record,
                        CRootSceneNode* root, bool deferDynamic, const CColladaFactory::SSkinnedBufferConfig& usage,
                        bool combineHardware);
    ~CModularSkinnedMesh() override;

    // The record: categories are its first C entries; the X extra slots after
    // them get a module slot but are not reported. Null names for indices out
    // of range.
    std::int32_t getCategoryCount() const { return m_categoryCount; }
    const char* getCategoryName(std::int32_t category) const;
    std::int32_t getModuleCount(std::int32_t category) const;
    const char* getModuleName(std::int32_t category, std::int32_t module) const;
    std::int32_t getModule(std::int32_t slot) const;
    const char* getModuleName(std::int32_t slot) const;
    std::int32_t findCategory(const char* name) const;
    // The index within its category of the first module of that name.
    std::int32_t findModule(const char* name) const;
    // The index of the module of that name in the slot's own list; -1 if none.
    std::int32_t findModule(std::int32_t slot, const char* name) const;

    // Module -1 empties the slot. Nothing happens when the module is already
    // selected; an unknown slot is logged and ignored.
    void setModule(std::int32_t slot, std::int32_t module, bool update);
    void setModule(const char* category, const char* module, bool update);
    std::uint32_t setModuleMesh(std::uint32_t slot, const boost::intrusive_ptr<IMesh>& mesh);
    // A count of 0 stands for the current slot count.
    std::uint32_t setModuleMeshes(const boost::intrusive_ptr<IMesh>* meshes, std::uint32_t count);
    void setSlotCount(std::uint32_t count, bool update);
    std::uint32_t getSlotCount() const { return static_cast<std::uint32_t>(m_slots.size()); }
    const SModuleSlot* getSlot(std::uint32_t slot) const { return slot < m_slots.size() ? &m_slots[slot] : nullptr; }

    MeshBufferPtr getPreallocatedBuffer(std::int32_t slot, video::CMaterial* material) const;
    void setPreallocatedBuffer(std::int32_t slot, video::CMaterial* material, const MeshBufferPtr& buffer);
    void updatePreallocatedBuffers();
    // Appends one entry per equivalent material of the category's modules
    // (each module built for the purpose) with the largest counts.
    void collectModuleBufferSizes(std::int32_t category, std::list<SBufferSize>& sizes) const;
    // The material of the first group with a member from the slot.
    MaterialPtr getSlotMaterial(std::int32_t slot) const;

    // The vertex attribute map registered in the slot for the material; when
    // none is, the map the slot's module mesh binds to a buffer of that
    // material. Null for an unknown slot or material.
    AttributeMapPtr getModuleAttributeMap(std::int32_t slot, const video::CMaterial* material) const;
    // Registers the map for the material in the slot (a null map drops the
    // registration); the slot's module takes it at the next refresh. An
    // unknown slot or a null material is logged and ignored.
    void registerModuleMaterial(std::int32_t slot, const MaterialPtr& material, const AttributeMapPtr& map);
    // Every slot takes the map registered for its current material (the
    // slot material); a pass-through group then draws its member's buffer
    // with the map its slot registered for the group's material (none: the
    // group's map is null, as built). Combined groups keep the maps of their
    // own streams.
    void refreshModuleAttributeMaps();
    // Adds the scope id of every joint the skins of the selected modules use.
    void collectBoneIds(std::set<std::string>& ids) const;

    // Regroups and rebuilds when the selection changed (the registration hook).
    std::uint32_t updateGroups();
    void recalculateBoundingBox();

    const std::vector<SBufferGroup>& getGroups() const { return m_groups; }
    const CModularSkinnedMeshBatchManager::SBatchKey& getBatchKey() const { return m_key; }
    std::uint32_t getState() const { return m_state; }

    // Whether two materials draw alike, apart from joint matrices and weight
    // masks.
    static bool areMaterialsEquivalent(video::CMaterial* a, video::CMaterial* b);
    // The vertex attributes the first pass of the material's technique in
    // effect reads.
    static std::uint32_t getShaderAttributeMask(video::CMaterial* material);

    // scene::IMesh
    boost::intrusive_ptr<scene::IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_groups.size()); }
    MeshBufferPtr getMeshBuffer(std::uint32_t group) const override;
    MaterialPtr getMaterial(std::uint32_t group) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t group) const override;
    void setMaterial(std::uint32_t group, const MaterialPtr& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
    const core::aabbox3df& getBoundingBox() const override;
    void onRegisterSceneNode(std::uint32_t) override { updateGroups(); }
    void update() override { updateGroups(); }

    // collada::IMesh
    std::uint32_t getMeshType() const override { return EMT_MODULAR_SKINNED; }
    void onAnimate(std::uint32_t timeMs) override;
    std::uint32_t onPrepareBuffer(std::uint32_t mode, video::IVideoDriver* driver, std::uint32_t group) override;
    std::uint32_t setBufferUsage(video::IVideoDriver* driver, bool deferDynamic,
                                 const CColladaFactory::SSkinnedBufferConfig& usage,
                                 const std::uint32_t* hints) override;
    const scene::SGeometryBlock* getGeometryData() const override { return nullptr; }

    // ISkinnedMesh
    // Module buffers are prepared by their own meshes.
    bool prepareBuffer(std::uint32_t, std::uint32_t) override { return false; }
    bool isSoftwareSkinned() override { return (m_state & EMS_SOFTWARE_SKINNED) != 0; }
    bool isBufferSoftwareSkinned(std::uint32_t group) const override;
    void skinBuffer(std::uint32_t) override {}
    void updateJointMatrices(std::uint32_t, video::CMaterial*) override {}
    void bindRoot(CRootSceneNode* root) override { m_root = root; }
    // The modules carry their own bind shapes.
    const core::CMatrix4& getBindShapeMatrix() const override { return core::IdentityMatrix; }
    std::uint8_t updateSkinTechnique(std::uint32_t group, std::uint32_t argument) override;
    void setSkinningEnabled(bool enabled) override;
    const CColladaFactory::SSkinnedBufferConfig& getBufferConfig() const { return m_usage; }

    // The combined-buffer steps, public for the scene node and the tests.
    void buildGroups();
    std::uint32_t buildBuffers(bool deferDynamic, const std::uint32_t* hints);
    void skinGroup(std::uint32_t group, std::uint32_t mode, video::IVideoDriver* driver, bool preallocatedOnly);

private:
    res::SRecord getEntry(std::int32_t slot) const;
    res::SRecord getModuleInstance(std::int32_t slot, std::int32_t module) const;
    boost::intrusive_ptr<ISkinnedMesh> buildModule(std::int32_t slot, std::int32_t module) const;
    void refreshPreallocated(SModuleSlot& slot);
    void markChanged() { m_state |= EMS_REGROUP | EMS_REBUILD; }
    void releaseKey();
    CModularSkinnedMeshBatchManager::SBatchKey makeKey() const;
    bool hasBoundPreallocated(std::uint32_t slot) const;
    bool isCounted(const SMember& member) const;
    void fillGroupBuffers(std::uint32_t group, std::uint32_t staticMask, std::uint32_t dynamicMask);
    void allocateGroupBuffers(SBufferGroup& group, std::uint32_t staticMask, std::uint32_t dynamicMask,
                              std::uint32_t vertexCount, std::uint32_t indexCount);
    void updateSoftwareFlag();

    res::SRecord m_entries;
    std::int32_t m_categoryCount = 0;
    std::int32_t m_extraCount = 0;
    CRootSceneNode* m_root;
    // Declared before the slots: module meshes hold handles that name it.
    mutable std::unique_ptr<CDisableAllVBOFactory> m_moduleFactory;
    std::vector<SModuleSlot> m_slots;
    std::vector<SBufferGroup> m_groups;
    CModularSkinnedMeshBatchManager::SBatchKey m_key;
    mutable core::aabbox3df m_box;
    CColladaFactory::SSkinnedBufferConfig m_usage;
};

} // namespace collada
} // namespace zanith

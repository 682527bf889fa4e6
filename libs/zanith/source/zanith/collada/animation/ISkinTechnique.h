#pragma once

#include "zanith/collada/CColladaFactory.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/scene/CMeshBuffer.h"

#include "brum/SpinLock.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zanith {
namespace res {
class CRuntimeSlots;
}
namespace scene {
class CMeshBuffer;
class ISceneNode;
} // namespace scene
namespace video {
class CMaterial;
class CMaterialVertexAttributeMap;
class IBuffer;
class IVideoDriver;
struct STechnique;
} // namespace video
namespace collada {

class SSkinRecord;

namespace detail {

class ISkinTechnique;

// What a skinned mesh shares with its two techniques.
struct SSkinState
{
    enum E_FLAG : std::uint32_t
    {
        // The joints must be looked up again before they are used.
        ESF_BIND_JOINTS = 0x1,
        // The mesh's box must be computed again.
        ESF_BOX_DIRTY = 0x2
    };

    std::uint32_t Flags = 0;
    // Per joint in skin order, the absolute transformation of the joint's
    // node; null for a joint whose node was not found.
    std::vector<const core::CMatrix4*> Joints;
    // The bone remaps, seven entries: each a list of (source, target) joint
    // transformations. Binding the joints applies them in entry order: a
    // joint bound to a source follows its target instead.
    static constexpr std::uint32_t RemapEntryCount = 7;
    using RemapPairs = std::vector<std::pair<const core::CMatrix4*, const core::CMatrix4*>>;
    std::array<RemapPairs, RemapEntryCount> Remaps;
    // The runtime slots of the skin's file: the blend-data buffer of the skin
    // record is kept there, shared by every mesh of the record.
    res::CRuntimeSlots* Slots = nullptr;
};

// One buffer of a skinned mesh.
struct SBufferEntry
{
    SBufferEntry();
    ~SBufferEntry();
    SBufferEntry(const SBufferEntry& other);
    SBufferEntry(SBufferEntry&& other) noexcept;
    SBufferEntry& operator=(const SBufferEntry& other);
    SBufferEntry& operator=(SBufferEntry&& other) noexcept;

    // The buffer the node draws, built by the technique.
    boost::intrusive_ptr<scene::CMeshBuffer> OutputBuffer;
    boost::intrusive_ptr<video::CMaterial> Material;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
    // The hardware or the software technique of the mesh (not owned).
    ISkinTechnique* Technique = nullptr;
    // Material technique Technique was chosen for, and the one the output
    // buffer was last prepared for; 255 for none.
    std::uint8_t TechniqueIndex = 255;
    std::uint8_t PreparedIndex = 255;
    // The record of the SkinIndices stream among the output buffer's streams.
    std::uint8_t SkinIndexStream = 255;
    // The influence record of the source buffer's vertex 0.
    std::uint32_t FirstInfluenceVertex = 0;
    // Engine tick of the last skinning on the processor.
    std::int32_t LastSkinnedTick = -1;
    // First element of the shader's joint-matrix array used for joint 0.
    std::uint8_t JointOffset = 0;
    // Influences the shader's weight mask enables; 255: those of the skin.
    std::uint8_t InfluenceCount = 255;
};

// How a skinned mesh skins one mesh buffer: in the vertex shader or on the
// processor. The interface also does what both kinds share: looking the
// joints up below the scene's root, building a buffer's output mesh buffer
// with the two skin streams over the skin's influence records, and listing
// the joint names.
class ISkinTechnique
{
public:
    // Guards the creation of a skin record's blend-data buffer.
    static brum::SpinLock ResFileSharedContentLock;

    // The record and the state belong to the mesh, which outlives the technique.
    ISkinTechnique(const SSkinRecord* skin, SSkinState* state) : m_skin(skin), m_state(state) {}
    virtual ~ISkinTechnique() = default;
    ISkinTechnique(const ISkinTechnique&) = delete;
    ISkinTechnique& operator=(const ISkinTechnique&) = delete;

    virtual bool isSoftware() const = 0;
    virtual bool writesVertexData() const = 0;
    // Builds the entry's output buffer; true when the buffer is then
    // processed outside drawing.
    virtual bool prepare(SBufferEntry& entry, scene::CMeshBuffer* source, video::IVideoDriver* driver,
                         bool pooledOutput, const CColladaFactory::SSkinnedBufferConfig& usage,
                         std::uint32_t hint) = 0;
    virtual void update(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source) = 0;
    virtual void update(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source,
                        video::CMaterial* material) = 0;
    // Whether the technique can skin for a material technique, given the
    // skin's joint count.
    virtual bool supports(const video::STechnique* technique, std::int32_t jointCount) = 0;
    virtual void setRootNode(scene::ISceneNode* root) { m_root = root; }
    // The answers of a mesh's onPrepareBuffer: 16 nothing to give back, 4 or
    // 5 processed now, 8 not drawable now.
    virtual std::uint32_t process(std::uint32_t mode, std::uint32_t index, video::IVideoDriver* driver,
                                  SBufferEntry& entry, scene::CMeshBuffer* source) = 0;
    virtual void rebindJoints(const char* const* oldNames, const char* const* newNames, std::int32_t count) {}
    virtual void invalidateJoints() {}
    // Binds the joints by the given name; techniques that bind only by the
    // joints' own scope ids ignore it.
    virtual void bindJointsByName(const char* /*name*/) {}

    // Looks the joints up again when the state asks for it: per joint, the
    // first node below the root (not entering scene-database roots) whose
    // scope id is the joint's. The table keeps addresses, so later moves of
    // the joints are seen without binding again.
    void bindJoints() { bindJoints(nullptr); }
    // The entry's output buffer, made on first use: the source's vertex
    // streams plus SkinWeights and SkinIndices over the skin's blend-data
    // buffer, which is made once per skin record and shared. Null without source.
    boost::intrusive_ptr<scene::CMeshBuffer> prepareOutputBuffer(scene::CMeshBuffer* source, SBufferEntry& entry,
                                                                 const SSkinRecord& skin,
                                                                 video::IVideoDriver* driver);
    // Adds the scope id of every joint of the skin.
    void collectJointNames(std::set<std::string>& names) const;

    // Whether the influence records of the source's vertices, from the entry's
    // first influence vertex on, lie inside the skin's influence data.
    static bool influencesFit(const SBufferEntry& entry, const scene::CMeshBuffer& source, const SSkinRecord& skin);
    // The blend-data buffer of a skin record; null when none was made yet.
    static boost::intrusive_ptr<video::IBuffer> getBlendDataBuffer(const SSkinRecord& skin,
                                                                    const res::CRuntimeSlots* slots);

    // Whether processor skinning runs at most once per engine tick for a
    // buffer; set by the mesh when it makes the technique.
    void setSkinOncePerTick(bool once) { m_skinOncePerTick = once; }
    bool getSkinOncePerTick() const { return m_skinOncePerTick; }

    const SSkinRecord* getSkinRecord() const { return m_skin; }
    SSkinState* getSkinState() const { return m_state; }
    scene::ISceneNode* getRootNode() const { return m_root; }

protected:
    // As bindJoints(), looking joint j up under names[j] where names is given
    // and names[j] is not null.
    void bindJoints(const std::vector<const char*>* names);

    const SSkinRecord* m_skin;
    SSkinState* m_state;
    scene::ISceneNode* m_root = nullptr;
    bool m_skinOncePerTick = true;
};

} // namespace detail
} // namespace collada
} // namespace zanith

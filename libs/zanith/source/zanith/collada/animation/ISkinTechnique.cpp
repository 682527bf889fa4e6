/*
 * Binds a skin's joints to scene nodes and builds the mesh buffer a skinned mesh draws. Joint
 * binding fills a table of matrix addresses in the SSkinState shared with the mesh, and runs when
 * that state's bind flag is raised. The output buffer borrows the source's vertex streams by
 * reference and adds two skin streams that read the skin's influence records through one driver
 * buffer. That driver buffer sits in the runtime slots of the skin's file, so meshes using the
 * same record find it there, and a static lock covers its creation.
 */
#include "zanith/collada/animation/ISkinTechnique.h"

#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/os/Printer.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/ScopedLock.h"

#include <algorithm>

namespace zanith {
namespace collada {
namespace detail {

// One lock serves all techniques, so creating buffers for unrelated skins is serialised too.
brum::SpinLock ISkinTechnique::ResFileSharedContentLock;

// Defaulted here because the header just forward-declares the material types, and copying or
// destroying an intrusive pointer needs the complete type. A copied entry shares its OutputBuffer
// with the original, so preparing one re-points the streams of both.
SBufferEntry::SBufferEntry() = default;
SBufferEntry::~SBufferEntry() = default;
SBufferEntry::SBufferEntry(const SBufferEntry& other) = default;
SBufferEntry::SBufferEntry(SBufferEntry&& other) noexcept = default;
SBufferEntry& SBufferEntry::operator=(const SBufferEntry& other) = default;
SBufferEntry& SBufferEntry::operator=(SBufferEntry&& other) noexcept = default;

namespace {

constexpr std::uint32_t SkinTechniqueStreamMask = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);

// A blend-data buffer still held when its file goes keeps a copy of the data.
void ownBlendData(IReferenceCounted* object)
{
    // The slot hands over a plain IReferenceCounted, hence the checked cast; an object of another
    // type is left alone.
    if (auto* buffer = dynamic_cast<video::IBuffer*>(object))
        buffer->ownClientData();
}

// Leaves attributeId untouched, so the record can still be found by findStream under the same
// attribute.
void pointAt(video::SVertexStream& record, const boost::intrusive_ptr<video::IBuffer>& buffer, std::uint32_t offset,
             std::uint16_t valueType, std::uint16_t components, std::uint16_t stride)
{
    record.buffer = buffer;
    record.offset = offset;
    record.valueType = valueType;
    record.componentCount = components;
    record.stride = stride;
}

} // namespace

// The flag is consumed even when no root is set or a name is not found: those joints stay null
// until the flag is raised again. Setting the root alone does not raise it.
void ISkinTechnique::bindJoints(const std::vector<const char*>* names)
{
    if (!m_state || !(m_state->Flags & SSkinState::ESF_BIND_JOINTS))
        return;
    const std::uint32_t joints = m_skin ? m_skin->getJointCount() : 0;
    // Sizes the table to the skin and drops the old addresses, so a joint not found this time
    // cannot keep a previous node's matrix.
    m_state->Joints.assign(joints, nullptr);
    for (std::uint32_t j = 0; j < joints && m_root; ++j) {
        const char* name = names && j < names->size() && (*names)[j] ? (*names)[j] : m_skin->getJointScopeId(j);
        if (!name)
            continue;
        // The table keeps the address; the node stays in the scene that
        // holds the mesh.
        const scene::ISceneNode::Ptr node = m_root->getSceneNodeFromScopeID(name);
        if (node)
            m_state->Joints[j] = &node->getAbsoluteTransformation();
    }
    // Order matters because each pair sees the result of those before it. With (A, B) then (B, C),
    // a joint bound to A ends at C; with the pairs reversed it ends at B.
    for (const SSkinState::RemapPairs& pairs : m_state->Remaps)
        for (const auto& pair : pairs)
            for (const core::CMatrix4*& joint : m_state->Joints)
                if (joint && joint == pair.first)
                    joint = pair.second;
    m_state->Flags &= ~SSkinState::ESF_BIND_JOINTS;
}

bool ISkinTechnique::influencesFit(const SBufferEntry& entry, const scene::CMeshBuffer& source,
                                   const SSkinRecord& skin)
{
    // The sum is taken in 64 bits so that a large first vertex cannot wrap and pass the test.
    // VertexEnd counts as exclusive: first vertex 100 and end 50 fit 150 influence records, but
    // not 149.
    return std::uint64_t(entry.FirstInfluenceVertex) + source.PrimitiveStream.VertexEnd <=
               skin.getInfluenceVertexCount() &&
           skin.getInfluenceData() != nullptr;
}

boost::intrusive_ptr<video::IBuffer> ISkinTechnique::getBlendDataBuffer(const SSkinRecord& skin,
                                                                         const res::CRuntimeSlots* slots)
{
    if (!slots || !skin)
        return nullptr;
    // The cast is unchecked, so this slot kind must hold nothing but an IBuffer, which is what
    // prepareOutputBuffer stores.
    return boost::static_pointer_cast<video::IBuffer>(slots->get(skin.getKey(), res::ERS_SKIN_BUFFER));
}

boost::intrusive_ptr<scene::CMeshBuffer> ISkinTechnique::prepareOutputBuffer(scene::CMeshBuffer* source,
                                                                              SBufferEntry& entry,
                                                                              const SSkinRecord& skin,
                                                                              video::IVideoDriver* driver)
{
    if (!source || !source->VertexStreams)
        return nullptr;
    const video::CVertexStreams& in = *source->VertexStreams;
    // Stream layout, texture coordinate count and primitive stream are taken from the source on
    // the first call. Later calls keep them and refresh the ranges, vertex count and stream
    // records.
    if (!entry.OutputBuffer) {
        boost::intrusive_ptr<scene::CMeshBuffer> output(new scene::CMeshBuffer());
        output->VertexStreams =
            new video::CVertexStreams(0, (in.attributeMask & ~SkinTechniqueStreamMask) | SkinTechniqueStreamMask, in.texCoordCount);
        output->PrimitiveStream = source->PrimitiveStream;
        entry.OutputBuffer = output;
        entry.SkinIndexStream = static_cast<std::uint8_t>(output->VertexStreams->findStream(video::EVA_SKIN_INDICES));
    }
    video::CVertexStreams& out = *entry.OutputBuffer->VertexStreams;

    // Value ranges of the texture coordinates: entry set + 1, marked by bit
    // 0x8 << set.
    for (std::uint32_t set = 0; set < out.texCoordCount; ++set) {
        const std::uint16_t mark = static_cast<std::uint16_t>(0x8u << set);
        float* to = out.getScaleOffset(set + 1);
        // Each range is six floats and entry 0 is skipped. For set 1 the mark is 0x10 and floats
        // 12 to 17 are copied, so the source needs at least 18.
        const bool marked = (in.flags & mark) && set < in.texCoordCount && in.scaleOffset.size() >= 6u * (set + 2);
        if (marked && to) {
            std::copy(in.scaleOffset.begin() + 6 * (set + 1), in.scaleOffset.begin() + 6 * (set + 2), to);
            out.flags = static_cast<std::uint16_t>(out.flags | mark);
        } else {
            // The output outlives this call, so a mark left from an earlier preparation has to be
            // removed.
            out.flags = static_cast<std::uint16_t>(out.flags & ~mark);
        }
    }

    out.vertexCount = in.vertexCount;
    for (const video::SVertexStream& record : in.streams) {
        if (record.attributeId == video::EVA_SKIN_WEIGHTS || record.attributeId == video::EVA_SKIN_INDICES)
            continue;
        // An attribute the output lacks gives an index past the end and is skipped.
        const std::uint32_t at = out.findStream(record.attributeId);
        if (at < out.streams.size())
            pointAt(out.streams[at], record.buffer, record.offset, record.valueType, record.componentCount,
                    record.stride);
    }
    out.updateSingleBufferFlag(false);

    // The skin streams read the influence records of the source's vertices;
    // a buffer whose vertices reach past them gets none.
    const std::uint32_t stride = skin.getInfluenceStride();
    boost::intrusive_ptr<video::IBuffer> blend;
    if (influencesFit(entry, *source, skin) && m_state && m_state->Slots && driver) {
        const std::uint64_t size = std::uint64_t(skin.getInfluenceVertexCount()) * stride;
        blend = getBlendDataBuffer(skin, m_state->Slots);
        if (!blend || blend->getSize() < size) {
            brum::ScopedLock<brum::SpinLock> lock(ResFileSharedContentLock);
            // Another thread may have stored the buffer while this one waited for the lock;
            // without a second look both would create one.
            blend = getBlendDataBuffer(skin, m_state->Slots);
            if (!blend || blend->getSize() < size) {
                video::IBuffer::SCreationParameters p;
                p.Type = video::EBT_VERTEX;
                p.Usage = video::EBU_NONE;
                p.Size = static_cast<std::uint32_t>(size);
                // Referred to, never written: the image and block data stay as loaded.
                p.ClientData = const_cast<std::uint8_t*>(skin.getInfluenceData());
                p.InitialState = 0;
                p.HostBufferCount = 1;
                blend = driver->createBuffer(p);
                // Runs even if creation failed, so a buffer that was too small does not stay in
                // the slot and the next call tries again.
                m_state->Slots->clear(skin.getKey(), res::ERS_SKIN_BUFFER);
                if (blend)
                    m_state->Slots->set(skin.getKey(), res::ERS_SKIN_BUFFER, blend, ownBlendData);
            }
        }
    }
    // Both lookups succeed because the layout was created with both skin bits set, so the results
    // are used without a range check.
    const std::uint32_t indices = out.findStream(video::EVA_SKIN_INDICES);
    const std::uint32_t weights = out.findStream(video::EVA_SKIN_WEIGHTS);
    if (blend) {
        // A record starts with four index bytes, followed by the float weights. With stride 20 and
        // first influence vertex 10, indices start at byte 200 and weights at 204.
        const std::uint32_t offset = entry.FirstInfluenceVertex * stride;
        pointAt(out.streams[indices], blend, offset, video::EVAVT_UBYTE, 4, static_cast<std::uint16_t>(stride));
        pointAt(out.streams[weights], blend, offset + 4, video::EVAVT_FLOAT, skin.getInfluenceCount(),
                static_cast<std::uint16_t>(stride));
    } else {
        // Reached when the influences do not fit, when the state, slots or driver are missing, or
        // when buffer creation failed.
        out.streams[indices].empty();
        out.streams[weights].empty();
    }
    // The skin records changed after the first update, so the flag is worked out again.
    out.updateSingleBufferFlag(false);
    return entry.OutputBuffer;
}

// Adds to what the set already holds, so names from several skins can be gathered and duplicates
// merge. The strings are copies, independent of the skin's data.
void ISkinTechnique::collectJointNames(std::set<std::string>& names) const
{
    const std::uint32_t joints = m_skin ? m_skin->getJointCount() : 0;
    for (std::uint32_t j = 0; j < joints; ++j)
        if (const char* name = m_skin->getJointScopeId(j))
            names.insert(name);
}

} // namespace detail
} // namespace collada
} // namespace zanith

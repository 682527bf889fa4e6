/*
 * Skins vertices on the processor, from the source mesh's streams into the output buffer's.
 * Preparation strips the output's skinned streams of the source's data and tries to give them
 * storage of their own; processing obtains a buffer from the driver and fills it, while the update
 * calls write into whatever storage is attached. These paths meet in skin, which binds the joints,
 * maps the streams, builds one matrix per joint and hands the vertex work to skinVertices. The
 * joint state is shared through m_state, and a tick stored in each entry decides whether a buffer
 * already skinned in this tick is skinned again.
 */
#include "zanith/collada/animation/CSoftwareSkinTechnique.h"

#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/SkinVertices.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace collada {
namespace detail {

namespace {

// One bit per attribute, at the position of its enum value, so these masks can be combined
// directly with the shader's attribute mask.
constexpr std::uint32_t PositionBit = 1u << video::EVA_POSITION;
constexpr std::uint32_t NormalBit = 1u << video::EVA_NORMAL;
constexpr std::uint32_t TangentBit = 1u << video::EVA_TANGENT0;
constexpr std::uint32_t BinormalBit = 1u << video::EVA_BINORMAL0;
constexpr std::uint8_t SkinnedAttributes[4] = {video::EVA_POSITION, video::EVA_NORMAL, video::EVA_TANGENT0,
                                               video::EVA_BINORMAL0};

// Every buffer a pass touches, each mapped once over its whole size and
// unmapped when the pass ends, however it ends.
class CMappedBuffers
{
public:
    CMappedBuffers() = default;
    // A copy would unmap the same buffers a second time.
    CMappedBuffers(const CMappedBuffers&) = delete;
    CMappedBuffers& operator=(const CMappedBuffers&) = delete;
    ~CMappedBuffers()
    {
        for (auto it = m_maps.rbegin(); it != m_maps.rend(); ++it)
            it->first->unmap();
    }

    // Interleaved attributes share one buffer, so a second request returns the first mapping. The
    // access and hint of the first request then hold for all of them. An empty buffer or a failed
    // mapping gives null and is not recorded, so the destructor does not unmap it.
    std::uint8_t* map(video::IBuffer* buffer, std::uint32_t access, std::uint32_t hint)
    {
        for (const auto& m : m_maps)
            if (m.first == buffer)
                return m.second;
        if (!buffer->getSize())
            return nullptr;
        auto* data = static_cast<std::uint8_t*>(buffer->map(access, 0, buffer->getSize(), hint));
        if (data)
            m_maps.emplace_back(buffer, data);
        return data;
    }

private:
    // Holds a reference to each buffer, which keeps it alive until it is unmapped.
    std::vector<std::pair<boost::intrusive_ptr<video::IBuffer>, std::uint8_t*>> m_maps;
};

const video::SVertexStream* recordOf(const video::CVertexStreams& streams, std::uint32_t attribute)
{
    const std::uint32_t at = streams.findStream(attribute);
    return at < streams.streams.size() ? &streams.streams[at] : nullptr;
}

// The attribute's three floats per vertex, vertex i at Data + i · Stride, when
// the record has a buffer that holds vertices up to end; nothing otherwise.
SSkinStream mapStream(CMappedBuffers& maps, const video::CVertexStreams& streams, std::uint32_t attribute,
                      std::uint32_t access, std::uint32_t hint, std::uint32_t end)
{
    const video::SVertexStream* record = recordOf(streams, attribute);
    // The test for 0 also protects the end - 1 below from wrapping to a huge vertex number.
    if (!record || !record->buffer || end == 0)
        return {};
    if (record->valueType != video::EVAVT_FLOAT || record->componentCount < 3)
        return {};
    // A stride of 0 means tightly packed vertices: three floats of 4 bytes, 12 in all.
    const std::uint32_t stride = record->stride ? record->stride : 12u;
    // The byte just past the last vertex, in 64 bits so that large values cannot wrap. Offset 12,
    // stride 32 and end 100 give 12 + 99 · 32 + 12 = 3192, so the buffer needs at least 3192
    // bytes.
    const std::uint64_t last = std::uint64_t(record->offset) + std::uint64_t(end - 1) * stride + 12u;
    if (last > record->buffer->getSize())
        return {};
    std::uint8_t* base = maps.map(record->buffer.get(), access, hint);
    if (!base)
        return {};
    return {base + record->offset, stride};
}

bool hasRecord(const video::CVertexStreams& streams, std::uint32_t attribute)
{
    return recordOf(streams, attribute) != nullptr;
}

} // namespace

// Tells which attributes the first pass's shader reads. When no shader can be found all bits are
// set, so nothing is left out for lack of knowledge.
std::uint32_t CSoftwareSkinTechnique::getShaderAttributeMask(const video::CMaterial* material)
{
    if (!material || !material->getMaterialRenderer())
        return 0xFFFFFFFFu;
    const video::STechnique* technique = material->getMaterialRenderer()->getTechnique(material->getTechnique());
    if (!technique || !technique->PassCount || !technique->Passes || !technique->Passes[0].Shader)
        return 0xFFFFFFFFu;
    return technique->Passes[0].Shader->getVertexAttributeMask();
}

// Returns true only when the output got dedicated storage. A false result with an output buffer is
// still usable: process then borrows storage for the draw.
bool CSoftwareSkinTechnique::prepare(SBufferEntry& entry, scene::CMeshBuffer* source, video::IVideoDriver* driver,
                                     bool pooledOutput, const CColladaFactory::SSkinnedBufferConfig& usage,
                                     std::uint32_t hint)
{
    if (!m_skin)
        return false;
    const boost::intrusive_ptr<scene::CMeshBuffer> output = prepareOutputBuffer(source, entry, *m_skin, driver);
    if (!output)
        return false;
    // The skinned streams stop drawing the source's data: they get output
    // storage of three floats per vertex.
    video::CVertexStreams& streams = *output->VertexStreams;
    std::uint32_t mask = 0;
    // The layout is reset along with the buffer, since the source's offset and stride have no
    // meaning in new storage. The mask collects only attributes the output has, for the storage
    // request below.
    for (std::uint8_t attribute : SkinnedAttributes) {
        const std::uint32_t at = streams.findStream(attribute);
        if (at >= streams.streams.size())
            continue;
        video::SVertexStream& record = streams.streams[at];
        record.buffer.reset();
        record.valueType = video::EVAVT_FLOAT;
        record.componentCount = 3;
        record.stride = 0;
        record.offset = 0;
        mask |= 1u << attribute;
    }
    streams.updateSingleBufferFlag(false);

    if (!pooledOutput && driver) {
        video::CDriverBinding* binding = output->DriverBinding;
        const std::uint32_t status =
            driver->createStreamBuffers(streams.vertexCount, mask & getShaderAttributeMask(entry.Material.get()),
                                        streams, binding, usage.Usage, usage.Second, usage.Flag, hint);
        // The driver may have put another binding in the local variable, and the output buffer has
        // to take it over.
        if (binding != output->DriverBinding)
            output->replaceDriverBinding(binding);
        if (status & 4) {
            // Skinning once per tick needs storage that keeps its contents between draws, so it is
            // allowed for dedicated output only and turned off below for borrowed buffers.
            m_oncePerTick = m_skinOncePerTick;
            return true;
        }
        // Without storage of its own the buffer would never be skinned: it
        // borrows pool buffers at each draw instead.
        os::Printer::log("Skinned buffer gets no dedicated output, skinning at each draw", 2);
    }
    m_oncePerTick = false;
    return false;
}

// Obtains output storage from the driver for the entry's vertex range and skins into it when the
// status has bit 4. The status goes back to the caller; 8 is the answer when there is no driver or
// no output to work with.
std::uint32_t CSoftwareSkinTechnique::process(std::uint32_t mode, std::uint32_t index, video::IVideoDriver* driver,
                                              SBufferEntry& entry, scene::CMeshBuffer* source)
{
    const boost::intrusive_ptr<scene::CMeshBuffer> output = entry.OutputBuffer;
    if (!driver || !output || !output->VertexStreams)
        return 8;
    // A driver with restricted stream output is asked for positions and normals only, without the
    // tangent frame.
    const std::uint32_t mask = driver->isStreamOutputRestricted() ? PositionBit | NormalBit
                                                                   : PositionBit | NormalBit | TangentBit | BinormalBit;
    const boost::intrusive_ptr<video::CMaterial> material = entry.Material;
    // Registration (0) fills dedicated storage; drawing (1) and anything else
    // borrows from the pool.
    const std::uint32_t driverMode = mode == 0 ? 1 : 0;
    video::CDriverBinding* binding = output->DriverBinding;
    const std::uint32_t status =
        driver->acquireStreamBuffer(driverMode, output->PrimitiveStream.VertexStart, output->PrimitiveStream.VertexEnd,
                                    mask & getShaderAttributeMask(material.get()), *output->VertexStreams, binding);
    if (binding != output->DriverBinding)
        output->replaceDriverBinding(binding);
    if (status & 4)
        // A pool buffer's old contents are of no use: it is written whole.
        skin(index, entry, source, material.get(), status != 5);
    return status;
}

void CSoftwareSkinTechnique::update(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source)
{
    const boost::intrusive_ptr<video::CMaterial> material = entry.Material;
    update(index, entry, source, material.get());
}

// Skins without asking the driver for storage, so the output streams must already have some; if
// the positions have none, skin logs that and leaves the output alone.
void CSoftwareSkinTechnique::update(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source,
                                    video::CMaterial* material)
{
    skin(index, entry, source, material, false);
}

void CSoftwareSkinTechnique::skin(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source,
                                  video::CMaterial* material, bool writeDiscard)
{
    // An early return further down leaves the stored tick untouched, so a buffer that could not be
    // skinned is tried again even within the same tick.
    const std::int32_t tick = static_cast<std::int32_t>(os::Timer::TickCount);
    if (entry.LastSkinnedTick == tick)
        return;
    const boost::intrusive_ptr<scene::CMeshBuffer> output = entry.OutputBuffer;
    if (!m_skin || !source || !source->VertexStreams || !output || !output->VertexStreams)
        return;
    // Must run before the palette is built, because it brings the joint matrices in m_state up to
    // date.
    bindJoints();

    const video::CVertexStreams& in = *source->VertexStreams;
    const video::CVertexStreams& out = *output->VertexStreams;
    // Input and output use the same vertex numbers, taken from the source's range, so both must
    // hold vertices up to its end.
    const std::uint32_t first = source->PrimitiveStream.VertexStart;
    const std::uint32_t end = source->PrimitiveStream.VertexEnd;
    if (end <= first)
        return;

    CMappedBuffers maps;
    SSkinStreams from, to;
    from.Position = mapStream(maps, in, video::EVA_POSITION, 0, 0, end);
    // Positions are mapped before the other output streams, so in an interleaved output buffer the
    // discard hint given here applies to the whole buffer.
    to.Position = mapStream(maps, out, video::EVA_POSITION, 1, writeDiscard ? 1u : 0u, end);
    if (!from.Position.Data || !to.Position.Data) {
        os::Printer::log("Skinned buffer not skinned: positions cannot be mapped", 2);
        return;
    }
    const std::uint32_t reads = getShaderAttributeMask(material);
    // Normals are skinned only if both sides have them and the shader reads them. A stream that
    // fails to map stays empty, and chooseSkinVariant is given both sets to choose by.
    const bool normals = hasRecord(in, video::EVA_NORMAL) && hasRecord(out, video::EVA_NORMAL) && (reads & NormalBit);
    if (normals) {
        from.Normal = mapStream(maps, in, video::EVA_NORMAL, 0, 0, end);
        to.Normal = mapStream(maps, out, video::EVA_NORMAL, 1, 0, end);
    }
    // Tangents and binormals go together and only along with normals; if one of them is missing or
    // unread, neither is skinned.
    const bool tangents = normals && (reads & TangentBit) && (reads & BinormalBit) &&
                          hasRecord(in, video::EVA_TANGENT0) && hasRecord(in, video::EVA_BINORMAL0) &&
                          hasRecord(out, video::EVA_TANGENT0) && hasRecord(out, video::EVA_BINORMAL0);
    if (tangents) {
        from.Tangent = mapStream(maps, in, video::EVA_TANGENT0, 0, 0, end);
        from.Binormal = mapStream(maps, in, video::EVA_BINORMAL0, 0, 0, end);
        to.Tangent = mapStream(maps, out, video::EVA_TANGENT0, 1, 0, end);
        to.Binormal = mapStream(maps, out, video::EVA_BINORMAL0, 1, 0, end);
    }

    // The palette: J·B per joint, identity for joints the table lacks.
    const std::uint32_t joints = m_skin->getJointCount();
    std::vector<core::CMatrix4> palette(joints);
    // Limits the loop to matrices that exist on both sides: a skin of 40 joints with 32 bound
    // fills palette entries 0 to 31 and leaves 32 to 39 at identity.
    const std::uint32_t bound =
        m_state ? std::min<std::uint32_t>(joints, static_cast<std::uint32_t>(m_state->Joints.size())) : 0;
    for (std::uint32_t u = 0; u < bound; ++u)
        computeSkinningMatrix(m_state->Joints[u], m_skin->getInverseBindMatrix(u), palette[u]);

    // Lists beyond the skin's joints would have no palette matrix.
    const std::uint32_t listCount = std::min(m_skin->getJointListCount(index), joints);
    std::vector<SSkinJointList> lists(listCount);
    for (std::uint32_t k = 0; k < listCount; ++k) {
        const SSkinRecord::SJointList list = m_skin->getJointList(index, k);
        // A list without influence data gets a count of 0, so there is nothing to read through its
        // null pointer.
        lists[k] = {list.Influences, list.Influences ? list.Count : 0};
    }
    const std::uint32_t skipped = skinVertices(chooseSkinVariant(from, to), from, to, first, end, palette.data(),
                                               joints, lists.data(), listCount);
    if (skipped) {
        // Each buffer reports this once. The table grows to the highest index seen, and without it
        // the message would repeat at each skinning.
        if (m_reported.size() <= index)
            m_reported.resize(std::size_t(index) + 1, false);
        if (!m_reported[index]) {
            m_reported[index] = true;
            os::Printer::logf(2, "Skinned buffer %u: %u influences name vertices past the buffer's end, skipped", index,
                              skipped);
        }
    }
    // Storing the previous tick keeps the next call from being skipped. In tick 500, storing 500
    // makes a second call return at once, while 499 lets it skin again.
    entry.LastSkinnedTick = m_oncePerTick ? tick : tick - 1;
}

// Builds one name per joint by comparing the joint's scope id with the old names, then binds with
// that table. The first match wins, and a joint without a match keeps a null name. The strings are
// not copied, so they must stay valid during the call.
void CSoftwareSkinTechnique::rebindJoints(const char* const* oldNames, const char* const* newNames,
                                          std::int32_t count)
{
    if (!m_state)
        return;
    const std::uint32_t joints = m_skin ? m_skin->getJointCount() : 0;
    std::vector<const char*> names(joints, nullptr);
    for (std::uint32_t j = 0; j < joints && oldNames && newNames; ++j) {
        const char* scope = m_skin->getJointScopeId(j);
        if (!scope)
            continue;
        for (std::int32_t k = 0; k < count; ++k) {
            if (oldNames[k] && std::strcmp(oldNames[k], scope) == 0) {
                names[j] = newNames[k];
                break;
            }
        }
    }
    // The bit is set first so that the binding is done again even if the joints were already
    // bound.
    m_state->Flags |= SSkinState::ESF_BIND_JOINTS;
    bindJoints(&names);
}

// Binds again at once instead of leaving the dirty bit for the next skinning, so the joint table
// is current on return.
void CSoftwareSkinTechnique::invalidateJoints()
{
    if (!m_state)
        return;
    m_state->Flags |= SSkinState::ESF_BIND_JOINTS;
    bindJoints();
}

} // namespace detail
} // namespace collada
} // namespace zanith

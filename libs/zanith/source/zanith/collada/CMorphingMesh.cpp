/*
 * Blends the positions and normals of a base mesh and its morph targets into output buffers of its
 * own, while the other vertex streams are shared with the base. The constructor reads the
 * controller's data, from the file or from an on-demand block, and fills m_targets: the base at 0,
 * target k of the file at k + 1. setBufferUsage must then create the output buffers, since
 * preparing a buffer does nothing without one. For each draw, onPrepareBuffer prepares the base
 * first, obtains output storage if needed and calls blendBuffer; onBufferDrawn gives the storage
 * back. Loading failures leave a mesh without targets, which the methods treat as empty.
 */
#include "zanith/collada/CMorphingMesh.h"

#include "zanith/collada/COnDemandReader.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/os/Printer.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/STechnique.h"

#include <cmath>
#include <cstring>

namespace zanith {
namespace collada {

namespace {

// Controller record: 4 identifier, 8 reference to the morph data (or to its
// on-demand block descriptor).
constexpr std::uint32_t ControllerIdentifier = 4;
constexpr std::uint32_t ControllerData = 8;
// Document root: non-zero when controller data stays on disk.
constexpr std::uint32_t RootControllerOnDemand = 140;
// Morph data.
constexpr std::uint32_t MorphSource = 0;
constexpr std::uint32_t MorphMethod = 4;
constexpr std::uint32_t MorphTargetCount = 16;
constexpr std::uint32_t MorphTargets = 20;
constexpr std::uint32_t MorphWeights = 28;
// Spans the fields above, the last of which starts at byte 28. The constructor refuses an
// on-demand block smaller than this.
constexpr std::uint32_t MorphDataSize = 32;

constexpr std::uint32_t PositionNormalMask = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);
constexpr std::uint32_t AllButPositionNormal = ~PositionNormalMask;
// Used only to choose the source that starts the sum; later sources are left out only when their
// weight is exactly 0.
constexpr float WeightEpsilon = 0.000001f;

// Morphing meshes may name each other as their base; a file whose bases
// form a cycle would otherwise recurse without end.
constexpr int MaxNesting = 8;
// Counts the constructors now inside initTargets on this thread. Being per thread, it keeps meshes
// loaded in parallel from adding to each other's depth.
thread_local int t_nesting = 0;

std::uint32_t load32(const std::uint8_t* p)
{
    // Copying the bytes allows p to have any alignment.
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The position and normal attributes the material's shader reads.
std::uint32_t outputMask(const video::CMaterial* material)
{
    const video::CMaterialRenderer* renderer = material ? material->getMaterialRenderer().get() : nullptr;
    const video::STechnique* technique = renderer ? renderer->getTechnique(material->getTechnique()) : nullptr;
    // Only the first pass of the material's current technique counts. A missing material,
    // renderer, technique or shader gives 0, which asks for neither attribute.
    if (!technique || !technique->PassCount || !technique->Passes || !technique->Passes[0].Shader)
        return 0;
    return technique->Passes[0].Shader->getVertexAttributeMask() & PositionNormalMask;
}

// A float stream of three components, readable for vertices [first, end).
struct SReadable
{
    video::IBuffer* buffer = nullptr;
    std::uint32_t offset = 0;
    std::uint32_t stride = 0;
};

bool readable(const video::CVertexStreams* streams, std::uint32_t attribute, std::uint32_t end, SReadable& out)
{
    if (!streams)
        return false;
    const std::uint32_t index = streams->findStream(attribute);
    // findStream reports a missing attribute with an index outside the stream list.
    if (index >= streams->streams.size())
        return false;
    const video::SVertexStream& s = streams->streams[index];
    if (!s.buffer || s.valueType != video::EVAVT_FLOAT || s.componentCount < 3)
        return false;
    // A stride of 0 means packed rows of three floats, 12 bytes.
    const std::uint32_t stride = s.stride ? s.stride : 12;
    // The last row needs only its 12 bytes, not a full stride. With offset 12, stride 24 and end
    // 100 the sum is 12 + 2376 + 12 = 2400, so a buffer of 2400 bytes just passes. The test for 0
    // comes first because end - 1 would wrap, and the 64-bit product cannot overflow.
    if (end == 0 || s.offset + std::uint64_t(stride) * (end - 1) + 12 > s.buffer->getSize())
        return false;
    out.buffer = s.buffer.get();
    out.offset = s.offset;
    out.stride = stride;
    return true;
}

bool hasNormalRecord(const video::CVertexStreams* streams)
{
    return streams && (streams->attributeMask & (1u << video::EVA_NORMAL));
}

// The weighted sum over float rows of a fixed stride (in floats), so the
// compiler can unroll and vectorise; each output float gets the same
// operations as in the general loop below.
template <std::size_t OutStride, std::size_t InStride>
void combineFloats(float* __restrict out, const float* __restrict in, std::uint32_t first, std::uint32_t end,
                   float w, bool add)
{
    // Strides count floats here, so a row of 24 bytes is 6. The caller must pass end greater than
    // first, or the unsigned n below wraps, and the two ranges must not overlap because both
    // pointers are restrict.
    out += OutStride * first;
    in += InStride * first;
    const std::size_t n = end - first;
    // The four loops split on overwrite or add and on weight 1, which keeps the tests out of the
    // loop body and spares a multiplication where it would change nothing.
    if (!add && w == 1.0f) {
        for (std::size_t v = 0; v < n; ++v, out += OutStride, in += InStride) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    } else if (!add) {
        for (std::size_t v = 0; v < n; ++v, out += OutStride, in += InStride) {
            out[0] = w * in[0];
            out[1] = w * in[1];
            out[2] = w * in[2];
        }
    } else if (w == 1.0f) {
        for (std::size_t v = 0; v < n; ++v, out += OutStride, in += InStride) {
            out[0] += in[0];
            out[1] += in[1];
            out[2] += in[2];
        }
    } else {
        for (std::size_t v = 0; v < n; ++v, out += OutStride, in += InStride) {
            out[0] += w * in[0];
            out[1] += w * in[1];
            out[2] += w * in[2];
        }
    }
}

// Writes w × source (or the source itself when w is exactly 1) over the
// output, or adds it; vertices [first, end).
void combine(std::uint8_t* out, std::uint32_t outStride, const std::uint8_t* in, std::uint32_t inStride,
             std::uint32_t first, std::uint32_t end, float w, bool add)
{
    // Packed rows on both sides with weight 1 form one contiguous copy. The 12ull factor makes the
    // byte offsets 64-bit.
    if (!add && w == 1.0f && outStride == 12 && inStride == 12) {
        std::memcpy(out + 12ull * first, in + 12ull * first, 12ull * (end - first));
        return;
    }
    // Accessing floats through a misaligned pointer is undefined, so such data takes the general
    // loop at the end, which goes through memcpy.
    const bool aligned = (reinterpret_cast<std::uintptr_t>(out) % alignof(float)) == 0 &&
                         (reinterpret_cast<std::uintptr_t>(in) % alignof(float)) == 0;
    if (aligned) {
        float* o = reinterpret_cast<float*>(out);
        const float* i = reinterpret_cast<const float*>(in);
        // Interleaved position and normal rows (24 bytes) and packed rows (12).
        if (outStride == 24 && inStride == 24)
            return combineFloats<6, 6>(o, i, first, end, w, add);
        // An interleaved output fed from a packed source: rows of 6 floats against rows of 3.
        if (outStride == 24 && inStride == 12)
            return combineFloats<6, 3>(o, i, first, end, w, add);
        if (outStride == 12 && inStride == 24)
            return combineFloats<3, 6>(o, i, first, end, w, add);
        if (outStride == 12 && inStride == 12)
            return combineFloats<3, 3>(o, i, first, end, w, add);
    }
    // Handles the remaining strides and misaligned data. Each vertex passes through local arrays,
    // and the bytes between the rows are left as they are.
    for (std::uint32_t v = first; v < end; ++v) {
        float s[3];
        float d[3];
        std::memcpy(s, in + std::uint64_t(inStride) * v, 12);
        std::uint8_t* target = out + std::uint64_t(outStride) * v;
        if (add) {
            // The old output is read only when adding; on the first source its contents are
            // undefined and must not enter the sum.
            std::memcpy(d, target, 12);
            if (w == 1.0f) {
                d[0] += s[0];
                d[1] += s[1];
                d[2] += s[2];
            } else {
                d[0] += w * s[0];
                d[1] += w * s[1];
                d[2] += w * s[2];
            }
        } else if (w == 1.0f) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        } else {
            d[0] = w * s[0];
            d[1] = w * s[1];
            d[2] = w * s[2];
        }
        std::memcpy(target, d, 12);
    }
}

// Whether normals directly follow the positions in the same 24-byte rows.
bool rowsOfSix(const SReadable& position, const SReadable& normal)
{
    // For example, positions at offset 0 and normals at offset 12 of one buffer, both with stride
    // 24.
    return position.buffer == normal.buffer && position.stride == 24 && normal.stride == 24 &&
           normal.offset == position.offset + 12;
}

// combine over whole rows of six floats (position and normal); false when
// the rows are not float-aligned.
bool combineRows(std::uint8_t* out, const std::uint8_t* in, std::uint32_t first, std::uint32_t end, float w,
                 bool add)
{
    if ((reinterpret_cast<std::uintptr_t>(out) % alignof(float)) != 0 ||
        (reinterpret_cast<std::uintptr_t>(in) % alignof(float)) != 0)
        return false;
    // A vertex is six floats, so first 10 and end 14 start at float 60 and cover 24 floats.
    // Position and normal share the one weight, which is why a single run over both is possible.
    float* __restrict o = reinterpret_cast<float*>(out) + 6 * std::size_t(first);
    const float* __restrict i = reinterpret_cast<const float*>(in) + 6 * std::size_t(first);
    const std::size_t n = 6 * std::size_t(end - first);
    if (!add && w == 1.0f)
        std::memcpy(o, i, n * sizeof(float));
    else if (!add)
        for (std::size_t k = 0; k < n; ++k)
            o[k] = w * i[k];
    else if (w == 1.0f)
        for (std::size_t k = 0; k < n; ++k)
            o[k] += i[k];
    else
        for (std::size_t k = 0; k < n; ++k)
            o[k] += w * i[k];
    return true;
}

// A whole-buffer map that is undone once.
struct SMapped
{
    // There is no destructor that unmaps, so each path that mapped a buffer has to call unmap
    // itself. Clearing the pointers makes a second unmap, or one after a failed map, do nothing.
    video::IBuffer* buffer = nullptr;
    std::uint8_t* data = nullptr;

    bool map(video::IBuffer* b, std::uint32_t access, std::uint32_t flags)
    {
        buffer = b;
        data = static_cast<std::uint8_t*>(b->map(access, 0, b->getSize(), flags));
        if (!data)
            buffer = nullptr;
        return data != nullptr;
    }
    void unmap()
    {
        if (buffer)
            buffer->unmap();
        buffer = nullptr;
        data = nullptr;
    }
};

} // namespace

CMorphingMesh::CMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                             const res::SRecord& controller, CRootSceneNode* root)
    : IMesh(database), m_root(root)
{
    // Set before anything can fail, because the messages below name the controller by it.
    if (const char* identifier = controller.string(ControllerIdentifier))
        m_identifier = identifier;
    const CResFile* file = database.getResFile().get();
    if (!file || !controller)
        return;

    // A non-zero root field means that the controller holds a block descriptor instead of the
    // morph data itself. From here on, a non-null m_block tells the accessors which of the two to
    // read.
    if (database.getRoot().u32(RootControllerOnDemand) != 0) {
        // Read (once for all its users) and checked under the block's lock.
        const res::SRecord descriptor = controller.relative(ControllerData, res::COnDemandBlock::DescriptorSize);
        m_block = acquireOnDemandBlock(*file, descriptor, driver ? driver->getFileSystem() : nullptr);
        if (!m_block || m_block->getSize() < MorphDataSize) {
            os::Printer::logf(3, "Morph controller \"%s\": its on-demand data cannot be read", m_identifier);
            // A block that was acquired but is too small is given back at once, and the pointer is
            // cleared so that the destructor does not release it a second time.
            if (m_block)
                m_block->release();
            m_block = nullptr;
            return;
        }
    } else {
        m_morphData = controller.relative(ControllerData, MorphDataSize);
        if (!m_morphData) {
            os::Printer::logf(3, "Morph controller \"%s\" has no morph data", m_identifier);
            return;
        }
    }
    m_method = m_block ? static_cast<std::int32_t>(load32(m_block->getData() + MorphMethod))
                       : m_morphData.i32(MorphMethod);

    // A base that is itself a morph controller runs this constructor again from within
    // initTargets. Eight levels may be active; the ninth returns here with no targets at all,
    // which ends the recursion.
    if (t_nesting >= MaxNesting) {
        os::Printer::logf(3, "Morph controller \"%s\": bases nest too deep (a cycle?), left without a base",
                          m_identifier);
        return;
    }
    ++t_nesting;
    initTargets(driver, root);
    --t_nesting;
}

CMorphingMesh::~CMorphingMesh()
{
    if (m_root)
        m_root->removeMorphingMesh(this);
    m_entries.clear();
    // Balances the acquire in the constructor. The pointer is null when the data lies in the file
    // or the block was already given back.
    if (m_block)
        m_block->release();
    m_block = nullptr;
    m_targets.clear();
}

const char* CMorphingMesh::morphSourceUrl() const
{
    // Strings of an on-demand block are resolved through the block, those of the file through the
    // record.
    return m_block ? m_block->resolveString(MorphSource) : m_morphData.string(MorphSource);
}

std::uint32_t CMorphingMesh::morphTargetCount() const
{
    const std::int32_t count = m_block ? static_cast<std::int32_t>(load32(m_block->getData() + MorphTargetCount))
                                       : m_morphData.i32(MorphTargetCount);
    // The stored count is signed; a negative one is treated as no targets.
    return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

const std::uint8_t* CMorphingMesh::morphTable(std::uint32_t field, std::uint32_t count) const
{
    // The byte size 4 * count has to fit 32 bits: 0x3FFFFFFF entries give 0xFFFFFFFC, and one more
    // would wrap to 0. An empty table also gives null, so callers have to look at the count before
    // taking null for an error.
    if (!count || count > 0x3FFFFFFFu)
        return nullptr;
    if (m_block)
        return m_block->resolve(field, 4 * count);
    return m_morphData.relative(field, 4 * count).getData();
}

res::SRecord CMorphingMesh::morphTargetGeometry(std::uint32_t k) const
{
    // The stored geometry index is resolved against the geometry table on
    // every use; nothing is ever written back.
    const std::uint8_t* targets = morphTable(MorphTargets, morphTargetCount());
    // k must be below the target count; only the presence of the table is checked here.
    return targets ? m_database.getGeometry(load32(targets + 4 * k)) : res::SRecord();
}

void CMorphingMesh::initTargets(video::IVideoDriver* driver, CRootSceneNode* root)
{
    const std::uint32_t n = morphTargetCount();
    const std::uint8_t* targets = morphTable(MorphTargets, n);
    const std::uint8_t* weights = morphTable(MorphWeights, n);
    // Null tables are normal when there are no targets, hence the test of n. With targets, a
    // missing table stops before anything is added, so even the base is left out.
    if (n && (!targets || !weights)) {
        os::Printer::logf(3, "Morph controller \"%s\": its %u targets or weights do not lie in the file", m_identifier,
                          n);
        return;
    }
    m_targets.reserve(n + 1);

    boost::intrusive_ptr<IMesh> base;
    const char* url = morphSourceUrl();
    if (url && *url) {
        // The first character is skipped, so "#head" is looked up as "head".
        const char* id = url + 1;
        // The source is tried as a plain geometry first and then as a controller, so the base may
        // itself be a deforming mesh. The second call is the one that can nest.
        base = boost::dynamic_pointer_cast<IMesh>(m_database.createMesh(driver, m_database.findGeometry(id)));
        if (!base)
            base = boost::dynamic_pointer_cast<IMesh>(
                m_database.createController(driver, m_database.findController(id), root));
    }
    if (!base)
        os::Printer::logf(3, "Morph controller \"%s\": its source \"%s\" names no geometry or controller",
                          m_identifier, url ? url : "");
    // A null base is stored too, which keeps index 0 reserved for the base and target k at k + 1.
    m_targets.push_back({base, 1.0f});

    for (std::uint32_t k = 0; k < n; ++k) {
        STarget target;
        // A target whose mesh could not be created keeps its place with a null mesh, so the weight
        // indices stay in step; blendBuffer passes over it.
        target.mesh =
            boost::dynamic_pointer_cast<IMesh>(m_database.createMesh(driver, morphTargetGeometry(k)));
        // The weight is stored as the bits of a float, so they are copied and not converted.
        std::uint32_t bits = load32(weights + 4 * k);
        std::memcpy(&target.weight, &bits, 4);
        m_targets.push_back(target);
    }

    const std::uint32_t count = base ? base->getMeshBufferCount() : 0;
    m_entries.resize(count);
    // Every buffer starts dirty, so its first preparation computes the blend.
    m_dirty.assign(count, true);
}

std::uint32_t CMorphingMesh::getMeshBufferCount() const
{
    const IMesh* base = m_targets.empty() ? nullptr : m_targets[0].mesh.get();
    // Asked of the base each time, so it can differ from the size of m_entries; the accessors
    // below check their index against m_entries.
    return base ? base->getMeshBufferCount() : 0;
}

boost::intrusive_ptr<scene::CMeshBuffer> CMorphingMesh::getMeshBuffer(std::uint32_t index) const
{
    // Null until setBufferUsage has created the output buffer.
    return index < m_entries.size() ? m_entries[index].buffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CMorphingMesh::getMaterial(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
CMorphingMesh::getMaterialVertexAttributeMap(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].map : nullptr;
}

void CMorphingMesh::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                                const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
{
    if (m_targets.empty() || !m_targets[0].mesh)
        return;
    // The base gets the material as well: a base that is also a morphing mesh chooses the streams
    // to acquire from its own copy of it.
    m_targets[0].mesh->setMaterial(index, material, attributeMap);
    if (index >= m_entries.size())
        return;
    m_entries[index].material = material;
    m_entries[index].map = attributeMap;
}

const core::aabbox3df& CMorphingMesh::getBoundingBox() const
{
    // Static, so that the returned reference stays valid. Otherwise the box is the base's, and the
    // weights do not change it.
    static const core::aabbox3df Empty;
    return !m_targets.empty() && m_targets[0].mesh ? m_targets[0].mesh->getBoundingBox() : Empty;
}

const scene::SGeometryBlock* CMorphingMesh::getGeometryData() const
{
    return !m_targets.empty() && m_targets[0].mesh ? m_targets[0].mesh->getGeometryData() : nullptr;
}

float* CMorphingMesh::getTargetWeight(std::uint32_t k)
{
    // k counts the file's targets without the base, so 0 gives the weight at m_targets[1]. Writing
    // through the pointer does not by itself mark any buffer dirty.
    return k + 1 < m_targets.size() ? &m_targets[k + 1].weight : nullptr;
}

std::uint32_t CMorphingMesh::setBufferUsage(video::IVideoDriver* driver, bool perDraw,
                                            const CColladaFactory::SSkinnedBufferConfig& usage,
                                            const std::uint32_t* hints)
{
    IMesh* base = m_targets.empty() ? nullptr : m_targets[0].mesh.get();
    if (!base || !driver)
        return 0;
    // The base gets a default configuration and no hints; usage and hints apply to the output
    // buffers of this mesh.
    base->setBufferUsage(driver, perDraw, CColladaFactory::SSkinnedBufferConfig(), nullptr);
    const std::uint32_t count = base->getMeshBufferCount();
    // The list grows when the base reports more buffers, and the new entries start dirty.
    if (m_entries.size() < count) {
        m_entries.resize(count);
        m_dirty.resize(count, true);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const boost::intrusive_ptr<scene::CMeshBuffer> source = base->getMeshBuffer(i);
        if (!source || !source->VertexStreams)
            continue;
        const video::CVertexStreams& from = *source->VertexStreams;
        boost::intrusive_ptr<scene::CMeshBuffer>& own = m_entries[i].buffer;
        // The output buffer is created once and kept by later calls, which renew its vertex count
        // and streams but not the copied primitive stream.
        if (!own) {
            own = new scene::CMeshBuffer();
            own->VertexStreams = video::CVertexStreams::allocate(from.attributeMask);
            own->PrimitiveStream = source->PrimitiveStream;
        }
        video::CVertexStreams& streams = *own->VertexStreams;
        streams.vertexCount = from.vertexCount;
        // Everything but positions and normals is the base's, shared.
        streams.setStreams(from, AllButPositionNormal, 0, false);
        // An entry is six floats, so entry 2 is copied from floats 12 to 17. The loop starts at 1
        // and stops at the smaller of the two counts.
        for (std::uint32_t entry = 1; entry <= streams.texCoordCount && entry <= from.texCoordCount; ++entry)
            std::memcpy(streams.getScaleOffset(entry), &from.scaleOffset[entry * 6], 6 * sizeof(float));
        for (std::uint32_t attribute : {std::uint32_t(video::EVA_POSITION), std::uint32_t(video::EVA_NORMAL)}) {
            const std::uint32_t index = streams.findStream(attribute);
            if (index >= streams.streams.size())
                continue;
            video::SVertexStream& s = streams.streams[index];
            // Positions and normals are detached from whatever they held and declared as three
            // floats, the format that blendBuffer writes and readable accepts.
            s.empty();
            s.valueType = video::EVAVT_FLOAT;
            s.componentCount = 3;
            streams.updateSingleBufferFlag(false);
        }
        // Without perDraw the output storage is created now and the flag marks it as present, so
        // pass 0 blends only when dirty. With perDraw the flag stays off and onPrepareBuffer
        // acquires storage for the draw.
        if (!perDraw) {
            video::CDriverBinding* binding = own->DriverBinding;
            driver->createStreamBuffers(from.vertexCount, PositionNormalMask, streams, binding, usage.Usage,
                                        usage.Second, usage.Flag, hints ? *hints : 0);
            own->replaceDriverBinding(binding);
            setBufferFlag(i, true);
        } else {
            setBufferFlag(i, false);
        }
    }
    return 0;
}

std::uint32_t CMorphingMesh::onPrepareBuffer(std::uint32_t pass, video::IVideoDriver* driver, std::uint32_t i)
{
    IMesh* base = m_targets.empty() ? nullptr : m_targets[0].mesh.get();
    if (!base || !driver || i >= m_entries.size() || !m_entries[i].buffer)
        return EPA_NOTHING;
    // The base goes first, because blendBuffer reads the streams that this call may fill.
    const std::uint32_t baseAnswer = base->onPrepareBuffer(pass, driver, i);
    scene::CMeshBuffer& own = *m_entries[i].buffer;
    const std::uint32_t mask = outputMask(m_entries[i].material.get());
    const std::uint32_t first = own.PrimitiveStream.VertexStart;
    const std::uint32_t end = own.PrimitiveStream.VertexEnd;

    // Storage is already there, so nothing is acquired and the blend is repeated only after a
    // change. The base's answer is passed on because no answer of the driver exists on this path.
    if (pass == 0 && getBufferFlag(i)) {
        if (dirty(i)) {
            blendBuffer(i | (baseAnswer == EPA_REFRESH_BOX ? OutputMapFlag : 0));
            if (i < m_dirty.size())
                m_dirty[i] = false;
        }
        return baseAnswer;
    }
    video::CDriverBinding* binding = own.DriverBinding;
    // Only the vertex range of the buffer and the attributes that the material reads are asked
    // for.
    const std::uint32_t answer =
        driver->acquireStreamBuffer(pass == 0 ? 1 : 0, first, end, mask, *own.VertexStreams, binding);
    own.replaceDriverBinding(binding);
    if (answer & EPA_WRITTEN) {
        // Storage filled in another pass is marked as present, so a later pass 0 takes the branch
        // above and does not acquire again until onBufferDrawn clears the flag.
        if (pass != 0)
            setBufferFlag(i, true);
        blendBuffer(i | (answer == EPA_REFRESH_BOX ? OutputMapFlag : 0));
    }
    return answer;
}

void CMorphingMesh::onBufferDrawn(video::IVideoDriver* driver, std::uint32_t i)
{
    if (!driver || i >= m_entries.size() || !m_entries[i].buffer)
        return;
    // The mask is worked out again from the material, so it matches the acquired one only if the
    // material and its technique have not changed since onPrepareBuffer.
    driver->releaseStreamBuffer(0, *m_entries[i].buffer->VertexStreams, outputMask(m_entries[i].material.get()),
                                nullptr);
    setBufferFlag(i, false);
}

void CMorphingMesh::logOnce(bool& said, const char* what) const
{
    // The flag belongs to the caller, one for each kind of message, so a condition that recurs on
    // every draw is logged a single time.
    if (said)
        return;
    said = true;
    os::Printer::logf(2, "Morphing mesh \"%s\": %s", m_identifier, what);
}

void CMorphingMesh::blendBuffer(std::uint32_t a)
{
    // The argument packs a buffer index and a map flag in the top bit: 0x80000003 means buffer 3
    // with mapFlags 1.
    const std::uint32_t i = a & ~OutputMapFlag;
    const std::uint32_t mapFlags = a >> 31;
    IMesh* base = m_targets.empty() ? nullptr : m_targets[0].mesh.get();
    if (!base || i >= m_entries.size() || !m_entries[i].buffer)
        return;
    const boost::intrusive_ptr<scene::CMeshBuffer> baseBuffer = base->getMeshBuffer(i);
    if (!baseBuffer)
        return;
    const std::uint32_t first = baseBuffer->PrimitiveStream.VertexStart;
    const std::uint32_t end = baseBuffer->PrimitiveStream.VertexEnd;
    if (end <= first)
        return;

    const std::uint32_t count = static_cast<std::uint32_t>(m_targets.size());
    // With method 0 the base takes what the targets leave: weights 0.25 and 0.5 give the base
    // 0.25. Otherwise the base counts in full and the targets are added on top. Storing the result
    // at index 0 lets the loop below treat the base like any other source.
    float baseWeight = 1.0f;
    if (m_method == 0 && count > 1)
        for (std::uint32_t k = 1; k < count; ++k)
            baseWeight -= m_targets[k].weight;
    m_targets[0].weight = baseWeight;

    // No weight above the threshold (NaN weights): the output stays as it is.
    std::uint32_t k0 = 0;
    // Weights 0, 0.3 and 0.7 start the sum at index 1. The comparison is negated so that NaN, for
    // which every ordering test is false, is skipped as well.
    while (k0 < count && !(std::fabs(m_targets[k0].weight) > WeightEpsilon))
        ++k0;
    if (k0 == count)
        return;

    const video::CVertexStreams* outStreams = m_entries[i].buffer->VertexStreams.get();
    SReadable outPosition;
    if (!readable(outStreams, video::EVA_POSITION, end, outPosition)) {
        logOnce(m_unreadableSaid, "its output positions cannot be written");
        return;
    }
    SReadable outNormal;
    // Normals are optional; without a usable output stream only positions are blended.
    const bool outHasNormal = hasNormalRecord(outStreams) && readable(outStreams, video::EVA_NORMAL, end, outNormal);

    SMapped outPositionMap;
    SMapped outNormalMap;
    SMapped sourcePositionMap;
    // Becomes true once a source has been written. The first one overwrites the output and the
    // rest add to it, so the output needs no clearing beforehand.
    bool initialised = false;
    for (std::uint32_t k = k0; k < count; ++k) {
        const float w = m_targets[k].weight;
        // A zero weight adds nothing to an existing sum. Before the first write it must not be
        // skipped, because even a source scaled by 0 gives the output defined values.
        if (initialised && w == 0.0f)
            continue;
        const IMesh* mesh = m_targets[k].mesh.get();
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh ? mesh->getMeshBuffer(i) : nullptr;
        const video::CVertexStreams* streams = buffer ? buffer->VertexStreams.get() : nullptr;
        SReadable position;
        if (!streams) {
            continue;
        }
        if (!readable(streams, video::EVA_POSITION, end, position) || (streams->vertexCount && streams->vertexCount < end)) {
            // A target with fewer vertices than the base buffer would be over-read.
            logOnce(m_shortTargetSaid, "a source buffer has fewer vertices than its base buffer, left out");
            continue;
        }
        // The previous source stays mapped until here, so it has to be undone before the same
        // object maps the next one.
        sourcePositionMap.unmap();
        if (!sourcePositionMap.map(position.buffer, 0, 0))
            continue;
        // The output is mapped only once a usable source is at hand; if all sources are left out,
        // it is not touched.
        if (!initialised) {
            if (!outPositionMap.map(outPosition.buffer, 2, mapFlags)) {
                sourcePositionMap.unmap();
                logOnce(m_unreadableSaid, "its output positions cannot be written");
                return;
            }
        }
        SReadable normal;
        const bool sourceHasNormal =
            hasNormalRecord(streams) && readable(streams, video::EVA_NORMAL, end, normal);
        // Decided by the first source used: if it has no normals, nothing could start the sum, so
        // normals stay unwritten for this blend. When both attributes share a buffer, that buffer
        // is mapped again while the position map is held.
        if (!initialised && outHasNormal && sourceHasNormal)
            outNormalMap.map(outNormal.buffer, 2, 0);
        const bool normals = outNormalMap.data && sourceHasNormal;
        // Positions directly followed by normals on both sides: one pass over
        // six floats a vertex (each float gets the same operations).
        if (normals && rowsOfSix(outPosition, outNormal) && rowsOfSix(position, normal) &&
            combineRows(outPositionMap.data + outPosition.offset, sourcePositionMap.data + position.offset, first,
                        end, w, initialised)) {
            initialised = true;
            continue;
        }
        // Reached when the rows are not interleaved on both sides, are misaligned or have no
        // normals to blend; positions and normals then go separately.
        combine(outPositionMap.data + outPosition.offset, outPosition.stride, sourcePositionMap.data + position.offset,
                position.stride, first, end, w, initialised);
        if (normals) {
            SMapped sourceNormal;
            if (sourceNormal.map(normal.buffer, 0, 0)) {
                combine(outNormalMap.data + outNormal.offset, outNormal.stride, sourceNormal.data + normal.offset,
                        normal.stride, first, end, w, initialised);
                sourceNormal.unmap();
            }
        }
        initialised = true;
    }
    // Maps that were not made, such as the one for normals, make their call do nothing.
    outNormalMap.unmap();
    outPositionMap.unmap();
    sourcePositionMap.unmap();
}

} // namespace collada
} // namespace zanith

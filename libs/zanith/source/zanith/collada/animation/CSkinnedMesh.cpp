/*
 * Draws one source mesh in a skinned pose by keeping an output buffer, a material and a skin
 * technique per source buffer. The constructor reads the skin record and the source mesh and
 * creates the hardware and software techniques, which hold pointers to the same skin record and
 * joint state. A buffer then passes through technique selection, preparation and, at each pass,
 * processing by the chosen technique. Dirty bits in the shared joint state tell when joints must
 * be bound again or the bounding box recomputed, while the mesh's own state bits tell whether
 * skinning is enabled, active or waiting to be applied again. Entries exist only when both skin
 * record and source mesh were found, so a range check on the entry also covers the source.
 */
#include "zanith/collada/animation/CSkinnedMesh.h"

#include "zanith/CZanithFactory.h"
#include "zanith/collada/COnDemandReader.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CHardwareMatrixSkinTechnique.h"
#include "zanith/collada/animation/CSoftwareSkinTechnique.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/os/Printer.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/scene/CGeometryBlockReader.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>

namespace zanith {
namespace collada {

namespace {

// Document root: the number of on-demand blocks; above 0, controllers lead to
// their skin's block descriptor instead of the skin record.
constexpr std::uint32_t SkinnedMeshRootOnDemandCount = 0x80;
// Controller record: its identifier, then the offset to the skin.
constexpr std::uint32_t SkinnedMeshControllerIdentifier = 4;
constexpr std::uint32_t ControllerSkin = 8;

// The source's own buffers are drawn as they are: no written data, no pool.
const CColladaFactory::SSkinnedBufferConfig SourceUsage{4, 2, false};

// Makes a stream draw another's data (same buffer, offset and layout).
void copyStream(video::CVertexStreams& to, const video::CVertexStreams& from, std::uint32_t attribute)
{
    // Both streams are looked up before anything is written, so a stream missing on either side
    // leaves the target as it was.
    const std::uint32_t target = to.findStream(attribute);
    const std::uint32_t source = from.findStream(attribute);
    if (target >= to.streams.size() || source >= from.streams.size())
        return;
    video::SVertexStream& record = to.streams[target];
    const video::SVertexStream& original = from.streams[source];
    record.buffer = original.buffer;
    record.offset = original.offset;
    record.valueType = original.valueType;
    record.componentCount = original.componentCount;
    record.stride = original.stride;
    // The record may now point at another buffer than its neighbours, so the set's single-buffer
    // flag is worked out again after each such change.
    to.updateSingleBufferFlag(false);
}

// Takes a stream's storage away; the record keeps its layout for the next
// skinning to fill.
void detachStream(video::CVertexStreams& streams, std::uint32_t attribute)
{
    const std::uint32_t index = streams.findStream(attribute);
    if (index >= streams.streams.size())
        return;
    // Only the reference goes. The other streams of the set keep their buffers, and the stream
    // stays findable by its attribute.
    streams.streams[index].buffer.reset();
    streams.updateSingleBufferFlag(false);
}

} // namespace

// The order matters: the skin record is opened before the source mesh, because the record names
// the geometry, and both before the techniques, which are given the addresses of m_skin and
// m_skinState. Those two members must therefore stay in place for as long as the techniques live.
// The root is only stored here; the techniques receive one through bindRoot.
CSkinnedMesh::CSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                           const res::SRecord& controller, CRootSceneNode* root, bool skinOncePerTick)
    : ISkinnedMesh(database), m_root(root)
{
    if (const char* identifier = controller.string(SkinnedMeshControllerIdentifier))
        m_identifier = identifier;
    // Without a resource file Slots stays unset, and releaseBlockContent then leaves before it
    // touches any runtime slot.
    if (const CResFile* file = database.getResFile().get())
        m_skinState.Slots = &file->getRuntimeSlots();
    // A refusal has logged its one line by then.
    if (openSkinRecord(driver, controller)) {
        // The matrix is copied out of the record, so getBindShapeMatrix can hand out a reference
        // that does not depend on the record's memory.
        m_bindShape = m_skin.getBindShapeMatrix();
        loadSkinRecord(driver);
    }
    CZanithFactory* factory = CZanithFactory::getInstance();
    m_hardware.reset(factory->createHardwareMatrixSkinTechnique(&m_skin, &m_skinState));
    m_software.reset(factory->createSoftwareSkinTechnique(&m_skin, &m_skinState));
    if (m_software)
        m_software->setSkinOncePerTick(skinOncePerTick);
}

CSkinnedMesh::~CSkinnedMesh()
{
    // A loan for a draw that never finished goes back to its driver's pool;
    // otherwise the pool would count it as lent for as long as the driver lives.
    for (const detail::SBufferEntry& e : m_entries)
        if (e.OutputBuffer && e.OutputBuffer->VertexStreams)
            for (const video::SVertexStream& s : e.OutputBuffer->VertexStreams->streams)
                if (s.buffer && s.buffer->getDriver()) {
                    // One call covers the entry's whole stream set, so the first stream that has a
                    // buffer with a driver is enough to find the pool, and the loop stops there.
                    s.buffer->getDriver()->releaseLentStreamBuffers(*e.OutputBuffer->VertexStreams);
                    break;
                }
    // The block goes before the members are cleared, because its callback still needs the entries,
    // the slots and the skin's key.
    if (m_block)
        m_block->release([this] { releaseBlockContent(); });
    // The techniques point into the skin record and joint state, so they are destroyed here, while
    // both still exist, and the entries that name the techniques follow at once.
    m_skinState.Joints.clear();
    m_software.reset();
    m_hardware.reset();
    m_source.reset();
    m_entries.clear();
}

// Fills m_skin from one of two places, depending on the document root's on-demand count: 0 or less
// reads the record straight from the controller, 1 or more follows the controller to a block
// descriptor and reads the record from that block. On failure m_skin is left null and no block is
// held, which the rest of the class takes as a mesh without buffers.
bool CSkinnedMesh::openSkinRecord(video::IVideoDriver* driver, const res::SRecord& controller)
{
    // The block and the record log why they refuse; the cases without a
    // record to look at say so here, so each bad skin logs one line.
    const auto unreadable = [this] {
        os::Printer::logf(3, "Skin controller \"%s\": no readable skin record", m_identifier);
        return false;
    };
    const CResFile* file = m_database.getResFile().get();
    if (!file || !controller)
        return unreadable();
    if (m_database.getRoot().i32(SkinnedMeshRootOnDemandCount) <= 0) {
        m_skin = SSkinRecord(controller.relative(ControllerSkin, SSkinRecord::Size));
    } else {
        // The block is read and its references checked by the block itself;
        // they stay relative to their fields and are followed when used.
        const res::SRecord descriptor = controller.relative(ControllerSkin, res::COnDemandBlock::DescriptorSize);
        if (!descriptor)
            return unreadable();
        // The driver is needed only for its file system here; without a driver the block is
        // requested with a null one.
        boost::intrusive_ptr<res::COnDemandBlock> block =
            acquireOnDemandBlock(*file, descriptor, driver ? driver->getFileSystem() : nullptr);
        if (!block)
            return false;
        // The member is set before the record is checked, so the failure path below has a block to
        // give back.
        m_block = block;
        m_skin = SSkinRecord(m_block.get());
    }
    if (m_skin.check())
        return true;
    // The record points into the block's memory, so it is dropped before the block is released. No
    // callback is passed, since no entry has been made from this skin yet.
    m_skin = SSkinRecord();
    if (m_block) {
        m_block->release();
        m_block.reset();
    }
    return false;
}

// Finds the geometry the skin names, creates its mesh through the database and sizes the
// per-buffer tables to match. When no source is found the tables stay empty, and the range checks
// turn later calls for a buffer into no-ops.
void CSkinnedMesh::loadSkinRecord(video::IVideoDriver* driver)
{
    const char* geometry = m_skin.getSourceGeometryId();
    if (geometry) {
        const boost::intrusive_ptr<scene::IMesh> mesh =
            m_database.createMesh(driver, m_database.findGeometry(geometry));
        // The database returns the general mesh interface; a mesh that is not a collada IMesh
        // gives null here and is reported like a missing geometry.
        m_source = dynamic_cast<IMesh*>(mesh.get());
    }
    if (!m_source) {
        os::Printer::logf(3, "Skin controller \"%s\": source geometry \"%s\" not found", m_identifier,
                          geometry ? geometry : "");
        return;
    }
    // The bind-pose box serves until the first recomputation.
    m_box = m_source->getBoundingBox();
    m_entries.resize(m_source->getMeshBufferCount());
    m_outsideInfluences.assign(m_entries.size(), false);
}

// Lets go of what still draws from the block's memory. The output buffers go first, so that the
// references they hold no longer count when the blend buffer's holders are counted below.
void CSkinnedMesh::releaseBlockContent()
{
    for (detail::SBufferEntry& e : m_entries)
        e.OutputBuffer.reset();
    if (!m_skinState.Slots || !m_skin)
        return;
    boost::intrusive_ptr<video::IBuffer> blend = detail::ISkinTechnique::getBlendDataBuffer(m_skin, m_skinState.Slots);
    if (!blend)
        return;
    // The slot and the reference just taken; any other holder still draws
    // from the block's memory, so the buffer takes a copy before it goes.
    if (blend->getReferenceCount() > 2 && !(blend->getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA)) {
        os::Printer::log("Dyanmic Data is used somewhere else, clone the data", 1);
        blend->ownClientData();
    }
    // This reference goes before the slot is cleared, so the slot's is the last one unless another
    // holder remains.
    blend.reset();
    // The block's data goes: its address is no longer a key.
    m_skinState.Slots->clear(m_skin.getKey(), res::ERS_SKIN_BUFFER);
}

// Gives null for an index out of range. A non-null result also means that m_source is set, because
// the entries are sized from it; setMaterial and onPrepareBuffer rely on this.
detail::SBufferEntry* CSkinnedMesh::entry(std::uint32_t buffer)
{
    return buffer < m_entries.size() ? &m_entries[buffer] : nullptr;
}

const detail::SBufferEntry* CSkinnedMesh::entry(std::uint32_t buffer) const
{
    return buffer < m_entries.size() ? &m_entries[buffer] : nullptr;
}

boost::intrusive_ptr<scene::CMeshBuffer> CSkinnedMesh::sourceBuffer(std::uint32_t buffer) const
{
    return m_source ? m_source->getMeshBuffer(buffer) : nullptr;
}

boost::intrusive_ptr<scene::CMeshBuffer> CSkinnedMesh::getMeshBuffer(std::uint32_t index) const
{
    const detail::SBufferEntry* e = entry(index);
    return e ? e->OutputBuffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CSkinnedMesh::getMaterial(std::uint32_t index) const
{
    const detail::SBufferEntry* e = entry(index);
    return e ? e->Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
CSkinnedMesh::getMaterialVertexAttributeMap(std::uint32_t index) const
{
    const detail::SBufferEntry* e = entry(index);
    return e ? e->AttributeMap : nullptr;
}

void CSkinnedMesh::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                               const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
{
    detail::SBufferEntry* e = entry(index);
    if (!e)
        return;
    e->Material = material;
    e->AttributeMap = attributeMap;
    // 255 marks both choices as open. Without it, a new material that happens to use the same
    // technique number as the old one would look already selected and prepared.
    e->TechniqueIndex = 255;
    e->PreparedIndex = 255;
    // The source gets the same material, so that its own handling of the buffer agrees with this
    // mesh.
    m_source->setMaterial(index, material, attributeMap);
}

const core::aabbox3df& CSkinnedMesh::getBoundingBox() const
{
    computeBoundingBox();
    return m_box;
}

// Does nothing unless the dirty bit is set, so repeated queries cost one test. It is const because
// m_box and the joint state are mutable caches.
void CSkinnedMesh::computeBoundingBox() const
{
    if (!(m_skinState.Flags & detail::SSkinState::ESF_BOX_DIRTY))
        return;
    // Joint matrices live in the shared state, so binding through the hardware technique is enough
    // even when the buffers are skinned in software. It must come before the joints are read.
    if (m_hardware)
        m_hardware->bindJoints();
    core::aabbox3df box;
    // The source's box holds only while skinning is inactive and buffer 0 carries no processed
    // pose; a frozen pose still needs the joint-based box.
    if (!(m_state & ESS_ACTIVE) && !getBufferFlag(0)) {
        // Bind pose: the source's box.
        if (m_source && !m_source->getBoundingBox().isEmpty())
            box = m_source->getBoundingBox();
    } else {
        // Every joint counts, however many; joints without a node do not.
        const bool jointBoxes = m_skin.hasJointBoxes();
        const std::vector<const core::CMatrix4*>& joints = m_skinState.Joints;
        for (std::uint32_t j = 0; j < joints.size(); ++j) {
            if (!joints[j])
                continue;
            // Without joint boxes in the skin only the joint origins are enclosed. Two joints at x
            // = 0 and x = 10 give a box from 0 to 10, with no margin for the vertices around them.
            if (!jointBoxes) {
                box.addInternalPoint(joints[j]->getTranslation());
                continue;
            }
            const core::aabbox3df jointBox = m_skin.getJointBox(j);
            if (!jointBox.isEmpty())
                box.addInternalBox(joints[j]->transformBox(jointBox));
        }
    }
    m_box = box;
    m_skinState.Flags &= ~detail::SSkinState::ESF_BOX_DIRTY;
}

// Picks the technique for the material's current technique number: the vertex shader if it
// supports the material and the buffer's influences fit, else the processor, else none. The index
// is not checked, so callers must pass one below the entry count. Without a material the earlier
// choice stays.
void CSkinnedMesh::selectTechnique(std::uint32_t buffer)
{
    detail::SBufferEntry& e = m_entries[buffer];
    const video::CMaterial* material = e.Material.get();
    if (!material)
        return;
    const std::uint8_t technique = material->getTechnique();
    if (technique == e.TechniqueIndex)
        return;
    // Recorded before the search, so a material neither technique supports is not searched again
    // until its technique number changes or the index is put back to 255.
    e.TechniqueIndex = technique;
    const video::CMaterialRenderer* renderer = material->getMaterialRenderer().get();
    const video::STechnique* record = renderer ? renderer->getTechnique(technique) : nullptr;
    const std::int32_t joints = static_cast<std::int32_t>(m_skin.getJointCount());
    if (m_hardware && !m_outsideInfluences[buffer] && m_hardware->supports(record, joints))
        e.Technique = m_hardware.get();
    else if (m_software && m_software->supports(record, joints))
        e.Technique = m_software.get();
    else
        e.Technique = nullptr;
}

// Lets the selected technique build the entry's output once per selection, and returns true only
// when that work was done in this call. The technique's own result goes into the buffer flag
// instead, which records whether the output counts as processed.
bool CSkinnedMesh::prepareBuffer(std::uint32_t buffer, std::uint32_t hint)
{
    if (buffer >= m_entries.size())
        return false;
    selectTechnique(buffer);
    detail::SBufferEntry& e = m_entries[buffer];
    if (!e.Technique || e.PreparedIndex == e.TechniqueIndex)
        return false;
    const video::CMaterialRenderer* renderer = e.Material ? e.Material->getMaterialRenderer().get() : nullptr;
    video::IVideoDriver* driver = renderer ? renderer->getVideoDriver() : nullptr;
    const boost::intrusive_ptr<scene::CMeshBuffer> source = sourceBuffer(buffer);
    const bool processed =
        e.Technique->prepare(e, source.get(), driver, (m_state & ESS_POOLED_OUTPUT) != 0, m_usage, hint);
    setBufferFlag(buffer, processed);
    // Set whatever prepare answered, so a refused preparation is not repeated at each
    // registration.
    e.PreparedIndex = e.TechniqueIndex;
    // Preparing gives the output fresh streams, which undoes the switch to the source's data made
    // when skinning was turned off. The pending bit has the next registration make that switch
    // again.
    if (!(m_state & ESS_ENABLED))
        m_state |= ESS_REAPPLY_PENDING;
    return true;
}

void CSkinnedMesh::onRegisterSceneNode(std::uint32_t)
{
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
        prepareBuffer(i, 0);
    if (m_state & ESS_REAPPLY_PENDING) {
        // The call passes the current setting, which would normally return at once; the pending
        // bit forces it through. The bit is therefore cleared only afterwards.
        setSkinningEnabled((m_state & ESS_ENABLED) != 0);
        m_state &= ~ESS_REAPPLY_PENDING;
    }
}

// Prepares the buffers in order of vertex count, so the largest ask for output storage first.
// Buffers without a readable primitive are not prepared here and wait for registration. The result
// is 0 in all cases.
std::uint32_t CSkinnedMesh::setBufferUsage(video::IVideoDriver* driver, bool pooledOutput,
                                           const CColladaFactory::SSkinnedBufferConfig& usage,
                                           const std::uint32_t* hints)
{
    if (!m_source)
        return 0;
    m_source->setBufferUsage(driver, false, SourceUsage, nullptr);
    if (pooledOutput)
        m_state |= ESS_POOLED_OUTPUT;
    // Stored before the loop, because prepareBuffer passes m_usage and the pooled bit on to the
    // technique.
    m_usage = usage;

    struct SGroup
    {
        std::uint32_t Buffer;
        std::uint32_t First;
        std::uint32_t Count;
    };
    std::vector<SGroup> groups;
    if (const scene::SGeometryBlock* geometry = getGeometryData()) {
        scene::CGeometryBlockReader reader(*geometry);
        if (reader.readHeader()) {
            const std::uint32_t count = std::min<std::uint32_t>(reader.getPrimitiveCount(),
                                                                static_cast<std::uint32_t>(m_entries.size()));
            for (std::uint32_t i = 0; i < count; ++i) {
                scene::CGeometryBlockReader::SPrimitive p;
                // Both ends of the range belong to the group: a smallest vertex of 100 and a
                // largest of 149 make a count of 50.
                if (reader.readPrimitive(i, p))
                    groups.push_back({i, p.Smallest, p.Largest - p.Smallest + 1});
            }
        }
    }
    // The largest groups first; equal sizes keep their order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const SGroup& a, const SGroup& b) { return a.Count > b.Count; });

    const std::uint64_t influences = m_skin.getInfluenceVertexCount();
    for (std::uint32_t k = 0; k < groups.size(); ++k) {
        const SGroup& g = groups[k];
        detail::SBufferEntry& e = m_entries[g.Buffer];
        const boost::intrusive_ptr<scene::CMeshBuffer> source = sourceBuffer(g.Buffer);
        // The influence record of the source buffer's vertex 0, whether the
        // buffer numbers its vertices within the whole skin or from 0.
        const std::uint32_t start = source ? source->PrimitiveStream.VertexStart : 0;
        // With a first vertex of 100, a source buffer starting at 100 gives record 0 and one
        // starting at 0 gives record 100. It is set before influencesFit, which receives the
        // entry.
        e.FirstInfluenceVertex = g.First >= start ? g.First - start : 0;
        // A group reaching past the influence records cannot read its skin
        // streams: the shader does not skin it.
        const bool outside = g.First < start || std::uint64_t(g.First) + g.Count > influences || !source ||
                             !detail::ISkinTechnique::influencesFit(e, *source, m_skin);
        if (outside) {
            os::Printer::logf(3, "Skin controller \"%s\": buffer %u reaches past the skin's influence records",
                              m_identifier, g.Buffer);
            // A buffer newly found outside may already have been given to the shader. Opening its
            // choice again makes prepareBuffer pick the software technique or none.
            if (!m_outsideInfluences[g.Buffer] && e.Technique == m_hardware.get())
                e.TechniqueIndex = 255;
        }
        m_outsideInfluences[g.Buffer] = outside;
        // The hints are read by rank in the sorted order, not by buffer number: hints[0] belongs
        // to the largest group.
        prepareBuffer(g.Buffer, hints ? hints[k] : 0);
    }
    // Buffer 0 speaks for the whole mesh here, as it does in onAnimate and setSkinningEnabled.
    setSkinningActive(getBufferFlag(0));
    return 0;
}

const scene::SGeometryBlock* CSkinnedMesh::getGeometryData() const
{
    return m_source ? m_source->getGeometryData() : nullptr;
}

void CSkinnedMesh::onAnimate(std::uint32_t timeMs)
{
    // The source goes first, so that changes it makes to its vertices are in place before they are
    // skinned.
    if (m_source)
        m_source->onAnimate(timeMs);
    updateSkinningState(getBufferFlag(0));
    if (m_state & ESS_ACTIVE)
        m_skinState.Flags |= detail::SSkinState::ESF_BOX_DIRTY;
}

// Asks the source first, then lets the technique's answer replace the source's while skinning
// runs. With skinning stopped the source's answer stands, unless the output still holds a lent
// buffer.
std::uint32_t CSkinnedMesh::onPrepareBuffer(std::uint32_t pass, video::IVideoDriver* driver, std::uint32_t buffer)
{
    detail::SBufferEntry* e = entry(buffer);
    if (!e)
        return EPA_NOTHING;
    std::uint32_t answer = m_source->onPrepareBuffer(pass, driver, buffer);
    // Remembered so that onBufferDrawn tells the source about the draw only when the source wrote
    // something for it.
    if (pass == 1 && (answer & EPA_WRITTEN))
        m_state |= ESS_SOURCE_PROCESSED;
    if (m_state & ESS_RUN) {
        if (e->Technique) {
            const boost::intrusive_ptr<scene::CMeshBuffer> source = sourceBuffer(buffer);
            answer = e->Technique->process(pass, buffer, driver, *e, source.get());
            if (answer == EPA_WRITTEN)
                updateBoundingBox(m_box);
        }
    } else if (driver && e->OutputBuffer && e->OutputBuffer->VertexStreams &&
               driver->holdsLentStreamBuffer(*e->OutputBuffer->VertexStreams, ~0u)) {
        // The output still draws from a buffer lent for an earlier draw.
        answer = EPA_NOTHING;
    }
    return answer;
}

void CSkinnedMesh::onBufferDrawn(video::IVideoDriver* driver, std::uint32_t buffer)
{
    if (!entry(buffer))
        return;
    if (m_state & ESS_SOURCE_PROCESSED) {
        m_source->onBufferDrawn(driver, buffer);
        m_state &= ~ESS_SOURCE_PROCESSED;
    }
    if (m_state & ESS_ACTIVE)
        ISkinnedMesh::onBufferDrawn(driver, buffer);
}

// Returns early when nothing changes, unless a preparation left the pending bit. Only entries
// skinned in software have their streams switched here, and only while buffer 0 is not processed.
void CSkinnedMesh::setSkinningEnabled(bool enabled)
{
    if (enabled == ((m_state & ESS_ENABLED) != 0) && !(m_state & ESS_REAPPLY_PENDING))
        return;
    const bool processed = getBufferFlag(0);
    if (enabled) {
        // Sets the low 16 dirty bits, so the joint state is refreshed before the first skinned
        // draw.
        m_skinState.Flags |= 0xFFFFu;
    } else if (!processed) {
        m_state &= ~ESS_RUN;
        m_skinState.Flags |= detail::SSkinState::ESF_BOX_DIRTY;
    }
    // A processed buffer 0 keeps its output as it is: the frozen pose.
    if (!processed) {
        for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
            selectTechnique(i);
            detail::SBufferEntry& e = m_entries[i];
            if (!e.Technique || !e.Technique->isSoftware() || !e.OutputBuffer || !e.OutputBuffer->VertexStreams)
                continue;
            video::CVertexStreams& out = *e.OutputBuffer->VertexStreams;
            if (enabled) {
                // The output may still draw from the source's buffers after an off switch; writing
                // the skinned pose there would overwrite the bind pose.
                detachStream(out, video::EVA_POSITION);
                detachStream(out, video::EVA_NORMAL);
            } else {
                const boost::intrusive_ptr<scene::CMeshBuffer> source = sourceBuffer(i);
                if (!source || !source->VertexStreams)
                    continue;
                copyStream(out, *source->VertexStreams, video::EVA_POSITION);
                copyStream(out, *source->VertexStreams, video::EVA_NORMAL);
            }
        }
    }
    ISkinnedMesh::setSkinningEnabled(enabled);
}

// Visits each entry without stopping at the first hit, because selectTechnique also brings the
// choices up to date. isBufferSoftwareSkinned only reports the last choice made.
bool CSkinnedMesh::isSoftwareSkinned()
{
    bool software = false;
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        selectTechnique(i);
        software = (m_entries[i].Technique && m_entries[i].Technique->isSoftware()) || software;
    }
    return software;
}

bool CSkinnedMesh::isBufferSoftwareSkinned(std::uint32_t buffer) const
{
    const detail::SBufferEntry* e = entry(buffer);
    return e && e->Technique && e->Technique->isSoftware();
}

void CSkinnedMesh::skinBuffer(std::uint32_t buffer)
{
    detail::SBufferEntry* e = entry(buffer);
    if (e && e->Technique)
        e->Technique->update(buffer, *e, sourceBuffer(buffer).get());
}

// Differs from skinBuffer in the material handed to the technique: the caller's, rather than the
// one stored in the entry.
void CSkinnedMesh::updateJointMatrices(std::uint32_t buffer, video::CMaterial* material)
{
    detail::SBufferEntry* e = entry(buffer);
    if (e && e->Technique)
        e->Technique->update(buffer, *e, sourceBuffer(buffer).get(), material);
}

void CSkinnedMesh::bindRoot(CRootSceneNode* root)
{
    m_root = root;
    if (m_hardware)
        m_hardware->setRootNode(root);
    if (m_software)
        m_software->setRootNode(root);
    // Joints bound again and the box recomputed before their next use.
    m_skinState.Flags = 0xFFFFFFFFu;
}

// Passes on the addresses of the nodes' absolute matrices, not their values, so later movement of
// the nodes is seen without another call. The nodes must outlive the pairs or the entry must be
// reset first. With three pairs and a null to[1], two are stored; null arrays or a count of 0
// leave the entry empty and still return true.
bool CSkinnedMesh::applyBoneRemap(std::uint32_t entry, scene::ISceneNode* const* from,
                                  scene::ISceneNode* const* to, std::int32_t count)
{
    if (entry >= detail::SSkinState::RemapEntryCount)
        return false;
    detail::SSkinState::RemapPairs& pairs = m_skinState.Remaps[entry];
    pairs.clear();
    for (std::int32_t i = 0; i < count && from && to; ++i)
        if (from[i] && to[i])
            pairs.emplace_back(&from[i]->getAbsoluteTransformation(), &to[i]->getAbsoluteTransformation());
    // Joints bound again, with the remaps, and the box recomputed.
    m_skinState.Flags |= detail::SSkinState::ESF_BIND_JOINTS | detail::SSkinState::ESF_BOX_DIRTY;
    return true;
}

// An entry that is already empty sets no dirty bits, which spares a needless binding of all
// joints.
void CSkinnedMesh::resetBoneRemap(std::uint32_t entry)
{
    if (entry >= detail::SSkinState::RemapEntryCount || m_skinState.Remaps[entry].empty())
        return;
    m_skinState.Remaps[entry].clear();
    m_skinState.Flags |= detail::SSkinState::ESF_BIND_JOINTS | detail::SSkinState::ESF_BOX_DIRTY;
}

detail::ISkinTechnique* CSkinnedMesh::getSkinTechnique(std::uint32_t buffer) const
{
    const detail::SBufferEntry* e = entry(buffer);
    return e ? e->Technique : nullptr;
}

std::uint8_t CSkinnedMesh::getBufferJointOffset(std::uint32_t buffer) const
{
    const detail::SBufferEntry* e = entry(buffer);
    return e ? e->JointOffset : 0;
}

void CSkinnedMesh::setBufferJointOffset(std::uint32_t buffer, std::uint8_t offset)
{
    if (detail::SBufferEntry* e = entry(buffer))
        e->JointOffset = offset;
}

// Out of range gives 255, while getBufferJointOffset gives 0, so only this getter's fallback
// stands apart from a count of zero.
std::uint8_t CSkinnedMesh::getBufferInfluenceCount(std::uint32_t buffer) const
{
    const detail::SBufferEntry* e = entry(buffer);
    return e ? e->InfluenceCount : 255;
}

void CSkinnedMesh::setBufferInfluenceCount(std::uint32_t buffer, std::uint8_t count)
{
    if (detail::SBufferEntry* e = entry(buffer))
        e->InfluenceCount = count;
}

} // namespace collada
} // namespace zanith

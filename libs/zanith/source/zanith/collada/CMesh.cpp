/*
 * Builds a drawable mesh from one geometry record and takes it apart again. The constructor finds
 * the geometry's data block, either in the loaded file image or in an on-demand block, describes
 * it in m_block, and buildEntries makes one entry per primitive group. With shared buffers the
 * entries come from the file's runtime slots, so meshes of one geometry use the same objects. A
 * clone copies the entries and takes its own use of the on-demand block. The destructor gives that
 * use back, and the last user empties the slots while m_block and m_entries are still valid.
 */
#include "zanith/collada/CMesh.h"

#include "zanith/collada/COnDemandReader.h"
#include "zanith/collada/CResFile.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/os/Printer.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/scene/CGeometryBlockReader.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/ScopedLock.h"

#include <cstring>

namespace zanith {
namespace collada {

// Separate from the lock of the same name in scene::CMeshBuffer, which is taken here around header
// reads; holding one does not exclude holders of the other.
brum::SpinLock CMesh::ResFileSharedContentLock;

namespace {

using SpinGuard = brum::ScopedLock<brum::SpinLock>;

// Document root: the number of on-demand blocks.
constexpr std::uint32_t RootOnDemandCount = 0x80;
// Geometry record: identifier, then the data block (or its on-demand descriptor).
constexpr std::uint32_t GeometryIdentifier = 0;
constexpr std::uint32_t GeometryData = 12;
constexpr std::uint32_t BlockBoundingBox = 64;

scene::CMeshBuffer::SBufferUsage usageOf(const CColladaFactory::SMeshBufferConfig& config)
{
    scene::CMeshBuffer::SBufferUsage usage;
    usage.Usage = config.Usage;
    usage.Bind = config.BindOnCreate;
    usage.BindValue = config.Target;
    return usage;
}

// A buffer still held by others than the holders expected gets data of its own.
void detachIfShared(video::IBuffer* buffer, std::int32_t expected, const char* message)
{
    // A count above the expected one means an outside holder. A buffer that already owns its data
    // is skipped, as it needs no second copy.
    if (buffer && buffer->getReferenceCount() > expected &&
        !(buffer->getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA)) {
        os::Printer::log(message, 1);
        buffer->ownClientData();
    }
}

} // namespace

CMesh::CMesh(const CColladaDatabase& database, video::IVideoDriver* driver, const res::SRecord& geometry,
             const CColladaFactory::SMeshBufferConfig& vertexUsage,
             const CColladaFactory::SMeshBufferConfig& indexUsage, bool shareBuffers, std::uint32_t extraMask)
    : IMesh(database), m_geometry(geometry)
{
    const CResFile* file = database.getResFile().get();
    // Each early return in this constructor leaves m_hasBlock false and the entries empty, so
    // getGeometryData answers null and the mesh has zero buffers.
    if (!file || !geometry)
        return;
    if (const char* identifier = geometry.string(GeometryIdentifier))
        m_identifier = identifier;

    const res::File& container = file->getContainer();
    // The choice decides what the image is: the on-demand block alone, with offset 0, or the whole
    // file, with the block's distance from its start. A block 4096 bytes into a file kept in
    // memory gives Offset 4096.
    if (database.getRoot().i32(RootOnDemandCount) > 0) {
        if (!acquireBlock(driver))
            return;
        m_block.Image = m_sharedBlock->getData();
        m_block.ImageSize = m_sharedBlock->getSize();
        m_block.Offset = 0;
    } else {
        const res::SRecord data = geometry.relative(GeometryData, scene::SGeometryBlock::HeaderSize);
        // The whole header must lie inside the container's image, because the offset below is the
        // difference of two pointers into it.
        if (!data || !container.contains(data.getData(), scene::SGeometryBlock::HeaderSize)) {
            os::Printer::logf(3, "Geometry \"%s\" has no data block", m_identifier);
            return;
        }
        // The image is only written by the tangent stripping of the first
        // mesh buffer, under the mesh buffers' lock.
        m_block.Image = const_cast<std::uint8_t*>(container.getImage());
        m_block.ImageSize = container.getImageSize();
        m_block.Offset = static_cast<std::uint32_t>(data.getData() - container.getImage());
    }
    m_block.Slots = &file->getRuntimeSlots();
    m_hasBlock = true;

    buildEntries(driver, vertexUsage, indexUsage, shareBuffers, extraMask);

    // Summed in 64 bits so that a large offset cannot wrap. The box is six floats at 64, so a
    // block at offset 4096 needs an image of at least 4096 + 64 + 24 = 4184 bytes; with less, the
    // box keeps its default.
    if (std::uint64_t(m_block.Offset) + BlockBoundingBox + 24 <= m_block.ImageSize) {
        float values[6];
        // Copied rather than read through a float pointer, as the address need not be aligned for
        // floats.
        std::memcpy(values, m_block.Image + m_block.Offset + BlockBoundingBox, sizeof values);
        m_box = core::aabbox3df(values[0], values[1], values[2], values[3], values[4], values[5]);
    }
}

// Entries are copied by value and hold references, so both meshes use the same buffers, while a
// later setMaterial on one leaves the other's entries alone. m_sharedBlock is set only once a use
// was taken, which keeps the destructor's release paired with an acquire.
CMesh::CMesh(const CMesh& source)
    : IMesh(source.m_database), m_entries(source.m_entries), m_descriptor(source.m_descriptor),
      m_geometry(source.m_geometry), m_block(source.m_block), m_hasBlock(source.m_hasBlock), m_box(source.m_box)
{
    // The source holds a use, so the block is loaded and this cannot fail.
    if (source.m_sharedBlock && source.m_sharedBlock->acquire(m_descriptor, nullptr))
        m_sharedBlock = source.m_sharedBlock;
}

bool CMesh::acquireBlock(video::IVideoDriver* driver)
{
    const CResFile& file = *m_database.getResFile();
    // Kept as a member because a clone passes it to its own acquire.
    m_descriptor = m_geometry.relative(GeometryData, res::COnDemandBlock::DescriptorSize);
    if (!m_descriptor) {
        os::Printer::logf(3, "Geometry \"%s\" has no on-demand block descriptor", m_identifier);
        return false;
    }
    boost::intrusive_ptr<res::COnDemandBlock> block =
        acquireOnDemandBlock(file, m_descriptor, driver ? driver->getFileSystem() : nullptr);
    if (!block) {
        os::Printer::logf(3, "Geometry \"%s\": its on-demand block cannot be read", m_identifier);
        return false;
    }
    // Stored only on success: the destructor releases whatever block is held here.
    m_sharedBlock = block;
    return true;
}

void CMesh::buildEntries(video::IVideoDriver* driver, const CColladaFactory::SMeshBufferConfig& vertexUsage,
                         const CColladaFactory::SMeshBufferConfig& indexUsage, bool shareBuffers,
                         std::uint32_t extraMask)
{
    scene::CGeometryBlockReader reader(m_block);
    {
        // Held for the header read only; the scope ends the guard, so createFromGeometry below is
        // not called with this lock held.
        SpinGuard lock(scene::CMeshBuffer::ResFileSharedContentLock);
        if (!reader.readHeader())
            return;
    }
    const scene::CMeshBuffer::SBufferUsage vertex = usageOf(vertexUsage);
    const scene::CMeshBuffer::SBufferUsage index = usageOf(indexUsage);
    res::CRuntimeSlots& slots = *m_block.Slots;
    const std::uint32_t count = reader.getPrimitiveCount();
    m_entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer;
        // Unshared buffers are created for this mesh alone and are not put into the group's mesh
        // buffer slot.
        if (!shareBuffers) {
            buffer = scene::CMeshBuffer::createFromGeometry(driver, m_block, i, vertex, index, extraMask);
        } else {
            // The same key finds the group's slots again in releaseBlockContent.
            void* key = reader.getPrimitiveRecordKey(i);
            buffer = boost::static_pointer_cast<scene::CMeshBuffer>(slots.get(key, res::ERS_GROUP_MESH_BUFFER));
            if (!buffer) {
                // The first lookup ran without this lock, so another thread may have filled the
                // slot since. Looking again under the lock keeps two threads from each creating a
                // buffer for the same group.
                SpinGuard lock(ResFileSharedContentLock);
                buffer =
                    boost::static_pointer_cast<scene::CMeshBuffer>(slots.get(key, res::ERS_GROUP_MESH_BUFFER));
                if (!buffer) {
                    buffer = scene::CMeshBuffer::createFromGeometry(driver, m_block, i, vertex, index, extraMask);
                    if (buffer)
                        slots.set(key, res::ERS_GROUP_MESH_BUFFER, buffer);
                }
            }
        }
        // A buffer that could not be created is still pushed, as null, so entry i stays the entry
        // of group i; the index accessors and releaseBlockContent rely on that.
        m_entries.push_back({buffer, nullptr, nullptr});
    }
}

CMesh::~CMesh()
{
    // This body runs before the members are destroyed, so the callback can still use m_entries and
    // m_block. A mesh without an on-demand block skips this and leaves its cached buffers in the
    // slots.
    if (m_sharedBlock)
        m_sharedBlock->release([this] { releaseBlockContent(); });
}

// The order matters: buffers with outside holders copy their data first, and only then are the
// index and vertex slots cleared. Clearing those slots first would leave nothing to look up here,
// and the outside holders would keep pointing into the block.
void CMesh::releaseBlockContent()
{
    scene::CGeometryBlockReader reader(m_block);
    {
        SpinGuard lock(scene::CMeshBuffer::ResFileSharedContentLock);
        if (!reader.readHeader())
            return;
    }
    res::CRuntimeSlots& slots = *m_block.Slots;
    // Buffers held beyond their slot and the mesh buffers of this mesh take
    // a copy of the data before the block goes.
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        void* key = reader.getPrimitiveRecordKey(i);
        slots.clear(key, res::ERS_GROUP_MESH_BUFFER);
        // With the expected count of 3 nothing is copied; a count of 4 means one outside holder
        // and makes the buffer take its own data.
        const res::CRuntimeSlots::Object index = slots.get(key, res::ERS_GROUP_INDEX_BUFFER);
        // Expected: the slot and this entry's mesh buffer, plus the reference just taken.
        detachIfShared(dynamic_cast<video::IBuffer*>(index.get()), 3,
                       "Dynamic Index Data is used somewhere else, clone the data");
    }
    const res::CRuntimeSlots::Object source = slots.get(reader.getBlockKey(), res::ERS_MESH_VERTEX_BUFFER);
    if (video::IBuffer* vertices = dynamic_cast<video::IBuffer*>(source.get())) {
        std::int32_t expected = 2; // the slot and the reference just taken
        // Each stream that uses the buffer holds one reference to it. Two groups with two streams
        // each in this buffer give 2 + 4 = 6, so a seventh reference triggers the copy.
        for (const SEntry& entry : m_entries)
            if (entry.buffer && entry.buffer->VertexStreams)
                for (const video::SVertexStream& stream : entry.buffer->VertexStreams->streams)
                    expected += stream.buffer.get() == vertices ? 1 : 0;
        detachIfShared(vertices, expected, "Dyanmic Source Data is used somewhere else, clone the data");
    }
    // Runs after the checks above, since clearing drops references they count. Once the slots are
    // empty, a later mesh creates new buffers instead of finding ones made for the old block.
    for (std::uint32_t i = 0; i < reader.getPrimitiveCount(); ++i) {
        void* key = reader.getPrimitiveRecordKey(i);
        slots.clear(key, res::ERS_GROUP_INDEX_BUFFER);
        slots.clear(key, res::ERS_GROUP_MESH_BUFFER);
    }
    slots.clear(reader.getBlockKey(), res::ERS_MESH_VERTEX_BUFFER);
}

boost::intrusive_ptr<scene::IMesh> CMesh::clone() { return new CMesh(*this); }

boost::intrusive_ptr<scene::CMeshBuffer> CMesh::getMeshBuffer(std::uint32_t index) const
{
    // Null both for an index past the end and for a group whose buffer could not be created.
    return index < m_entries.size() ? m_entries[index].buffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CMesh::getMaterial(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CMesh::getMaterialVertexAttributeMap(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].map : nullptr;
}

void CMesh::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
{
    // An index past the end is ignored without a log line.
    if (index >= m_entries.size())
        return;
    // Materials live in this mesh's entry and not in the mesh buffer, which other meshes of the
    // geometry may share.
    m_entries[index].material = material;
    m_entries[index].map = attributeMap;
}

} // namespace collada
} // namespace zanith

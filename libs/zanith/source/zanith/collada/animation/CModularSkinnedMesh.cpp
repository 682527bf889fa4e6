/*
 * Builds one skinned mesh out of interchangeable modules, one per slot, and merges their buffers
 * into groups that can be drawn together. Changing a module marks the mesh; grouping then sorts
 * the module buffers by equivalent material and limits, and buffer building copies vertices,
 * indices and skin data into combined storage or takes it from a registry shared by equal meshes.
 * At draw time software groups are skinned into dynamic storage, while hardware groups only pass
 * on joint matrices. State flags record which steps are pending, so grouping must precede
 * building, and building must precede skinning.
 */
#include "zanith/collada/animation/CModularSkinnedMesh.h"

#include "Memory/CustomAlloc.h"
#include "brum/App.h"
#include "zanith/IDevice.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CDisableAllVBOFactory.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/ISkinTechnique.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/CDriverBinding.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CMappedBuffer.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <limits>
#include <cstring>

namespace zanith {
namespace collada {

namespace {

using video::CMappedBuffer;
using video::CVertexStreams;
using video::IBuffer;
using video::SVertexStream;

// Combined skin data is usable by a shader only when it reads both streams, so the two bits are
// tested together.
constexpr std::uint32_t SkinMask = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);
// Position, normal, tangents and binormals: what skinning rewrites every frame.
constexpr std::uint32_t DynamicMask = 0x7F90001u;
// Everything else: the static attributes of a software group.
constexpr std::uint32_t SoftwareStaticMask = 0xF806FFFEu;
// Parameter types left out of material equivalence: joint matrices and weight masks.
constexpr std::uint64_t JointParameterTypes = 0x22000u;
// The same semantic under which CHardwareMatrixSkinTechnique writes its matrices.
constexpr std::uint8_t JointMatrixSemantic = 13;
// Feature bit that, with a configuration flag of false, binds combined
// buffers with target 3 instead of 2.
constexpr std::uint32_t CombinedBindFeature = 8;
// The modular-skin record and its entries.
constexpr std::uint32_t EntrySize = 16;
// As read below, a 16-byte entry holds the category name at 0, the name of the initial module at
// 4, the module count at 8 and the offset of the module list at 12. A list item has the offset of
// its instance at 4.
constexpr std::uint32_t ModuleSize = 8;
constexpr std::uint32_t InstanceSize = 20;
// Besides rejecting damaged counts, the limit keeps the size arithmetic within 32 bits: two counts
// at the limit times 16 bytes give 0x2000000.
constexpr std::int32_t MaxRecordCount = 0x100000;

// An unknown type has size 0 and never indexes the table.
std::uint32_t valueSize(std::uint32_t type)
{
    return type < video::EVAVT_COUNT ? video::detail::SVertexAttributeTypeInspection::ValueTypeSize[type] : 0;
}

// A double represents each of these types exactly, so it can carry a value between any two of
// them. The bytes are copied because vertex data need not be aligned for the type.
double readComponent(const std::uint8_t* p, std::uint32_t type)
{
    switch (type) {
    case video::EVAVT_BYTE: return static_cast<std::int8_t>(*p);
    case video::EVAVT_UBYTE: return *p;
    case video::EVAVT_SHORT: { std::int16_t v; std::memcpy(&v, p, 2); return v; }
    case video::EVAVT_USHORT: { std::uint16_t v; std::memcpy(&v, p, 2); return v; }
    case video::EVAVT_INT: { std::int32_t v; std::memcpy(&v, p, 4); return v; }
    case video::EVAVT_UINT: { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
    case video::EVAVT_FLOAT: { float v; std::memcpy(&v, p, 4); return v; }
    default: return 0.0;
    }
}

// Converting an out-of-range double to an integer is undefined, so the value is limited first. For
// an unsigned byte 300 becomes 255, -3 becomes 0 and 2.7 is cut to 2.
template <class T>
T clampTo(double v)
{
    const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(v < lo ? lo : v > hi ? hi : v);
}

// The conversion is numeric and does not rescale: a float 1.0 stored as an unsigned byte is 1 and
// not 255.
void writeComponent(std::uint8_t* p, std::uint32_t type, double v)
{
    switch (type) {
    case video::EVAVT_BYTE: { const std::int8_t x = clampTo<std::int8_t>(v); std::memcpy(p, &x, 1); break; }
    case video::EVAVT_UBYTE: *p = clampTo<std::uint8_t>(v); break;
    case video::EVAVT_SHORT: { const std::int16_t x = clampTo<std::int16_t>(v); std::memcpy(p, &x, 2); break; }
    case video::EVAVT_USHORT: { const std::uint16_t x = clampTo<std::uint16_t>(v); std::memcpy(p, &x, 2); break; }
    case video::EVAVT_INT: { const std::int32_t x = clampTo<std::int32_t>(v); std::memcpy(p, &x, 4); break; }
    case video::EVAVT_UINT: { const std::uint32_t x = clampTo<std::uint32_t>(v); std::memcpy(p, &x, 4); break; }
    case video::EVAVT_FLOAT: { const float x = static_cast<float>(v); std::memcpy(p, &x, 4); break; }
    default: break;
    }
}

// Whether vertices [0, count) of the record lie inside a mapped size.
bool fits(const SVertexStream& s, std::uint32_t count, std::uint32_t size)
{
    // No vertices fit anywhere, and returning here keeps count - 1 from wrapping.
    if (!count)
        return true;
    // The last vertex needs room for its components but not for a full stride: offset 12, stride
    // 32, three vertices and two floats end at 12 + 64 + 8 = 84. The sum is formed in 64 bits so
    // large values cannot wrap.
    const std::uint64_t end = std::uint64_t(s.offset) + std::uint64_t(s.stride) * (count - 1) +
                              std::uint64_t(s.componentCount) * valueSize(s.valueType);
    return end <= size;
}

// Copies vertices [0, count) of an attribute into destination vertices from
// first on, converting value types; destination components the source lacks
// are zero.
void copyConverted(const SVertexStream& from, const SVertexStream& to, std::uint32_t count, std::uint32_t first)
{
    if (!from.buffer || !to.buffer || !count)
        return;
    // Buffers are mapped with 0 where they are read and 1 where they are written, here and in the
    // functions below.
    CMappedBuffer source(from.buffer.get(), 0);
    CMappedBuffer destination(to.buffer.get(), 1);
    if (!source.data() || !destination.data() || !fits(from, count, source.size()))
        return;
    // The destination is checked as a record moved by the vertices already filled: first 10 with
    // stride 24 adds 240 bytes. If either range does not fit, nothing is copied.
    SVertexStream shifted = to;
    shifted.offset += first * to.stride;
    if (!fits(shifted, count, destination.size()))
        return;
    const std::uint32_t fromSize = valueSize(from.valueType);
    const std::uint32_t toSize = valueSize(to.valueType);
    for (std::uint32_t v = 0; v < count; ++v) {
        const std::uint8_t* in = source.data() + from.offset + std::size_t(v) * from.stride;
        std::uint8_t* out = destination.data() + shifted.offset + std::size_t(v) * to.stride;
        // Equal types need no conversion. Three floats copied into four move 12 bytes and clear
        // the last 4; surplus source components are dropped.
        if (from.valueType == to.valueType) {
            const std::uint32_t common = std::min(from.componentCount, to.componentCount) * toSize;
            std::memcpy(out, in, common);
            std::memset(out + common, 0, to.componentCount * toSize - common);
            continue;
        }
        for (std::uint32_t c = 0; c < to.componentCount; ++c)
            writeComponent(out + c * toSize, to.valueType,
                           c < from.componentCount ? readComponent(in + c * fromSize, from.valueType) : 0.0);
    }
}

// findStream answers with an index, and one past the end means that the attribute is absent. The
// returned pointer refers into the stream list and is valid only while that list is unchanged.
SVertexStream* findRecord(CVertexStreams* streams, std::uint32_t attribute)
{
    if (!streams)
        return nullptr;
    const std::uint32_t index = streams->findStream(attribute);
    return index < streams->streams.size() ? &streams->streams[index] : nullptr;
}

// A missing buffer or stream set counts as zero vertices, so callers can add sizes without testing
// first.
std::uint32_t vertexCountOf(const scene::CMeshBuffer* buffer)
{
    return buffer && buffer->VertexStreams ? buffer->VertexStreams->vertexCount : 0;
}

std::uint32_t indexCountOf(const scene::CMeshBuffer* buffer) { return buffer ? buffer->PrimitiveStream.IndexCount : 0; }

// The low 8 bits of the joint count of the skin the buffer's technique skins.
std::uint32_t jointCountOf(const ISkinnedMesh& mesh, std::uint32_t buffer)
{
    // A buffer without a technique or skin has no joints and takes no room in a group's matrix
    // array.
    const detail::ISkinTechnique* technique = mesh.getSkinTechnique(buffer);
    const SSkinRecord* skin = technique ? technique->getSkinRecord() : nullptr;
    return skin ? (skin->getJointCount() & 0xFFu) : 0;
}

video::IVideoDriver* driverOf(const video::CMaterial* material)
{
    return material && material->getMaterialRenderer() ? material->getMaterialRenderer()->getVideoDriver() : nullptr;
}

bool hasGraphicsContext()
{
    const brum::App* app = brum::App::GetInstance();
    return app && app->HasGraphicsContext();
}

// At least one byte is requested, so an empty buffer still gets a block of its own. The result may
// be null if the allocation fails.
void* allocateZeroed(std::uint32_t size)
{
    void* block = ZanithAlloc(size ? size : 1, 0);
    if (block)
        std::memset(block, 0, size);
    return block;
}

// Appends the triangles of source (16-bit, 32-bit or no indices) to out,
// each index moved by base; false when the indices cannot be read.
bool appendIndices(const scene::CMeshBuffer& source, std::uint32_t base, std::uint16_t* out, std::uint32_t capacity,
                   std::uint32_t& written)
{
    const video::CPrimitiveStream& p = source.PrimitiveStream;
    const std::uint32_t count = p.IndexCount;
    // The room is checked before anything is written, so a refused source leaves both out and
    // written as they were.
    if (written + count > capacity)
        return false;
    // Without an index buffer the vertices are drawn in order, so consecutive indices are made up:
    // base 100 and VertexStart 0 give 100, 101, 102 and so on.
    if (p.IndexType == video::EIT_NONE || !p.IndexBuffer) {
        for (std::uint32_t i = 0; i < count; ++i)
            out[written++] = static_cast<std::uint16_t>(base + p.VertexStart + i);
        return true;
    }
    // Any type other than 32-bit and 16-bit is read as one byte per index.
    const std::uint32_t size = p.IndexType == video::EIT_32BIT ? 4 : p.IndexType == video::EIT_16BIT ? 2 : 1;
    CMappedBuffer indices(p.IndexBuffer.get(), 0);
    if (!indices.data() || std::uint64_t(p.IndexOffset) + std::uint64_t(count) * size > indices.size())
        return false;
    const std::uint8_t* in = indices.data() + p.IndexOffset;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t index;
        if (size == 4)
            std::memcpy(&index, in + 4 * i, 4);
        else if (size == 2) {
            std::uint16_t v;
            std::memcpy(&v, in + 2 * i, 2);
            index = v;
        } else
            index = in[i];
        // Narrowing to 16 bits relies on the vertex limit that buildGroups applies when it joins a
        // member to a group.
        out[written++] = static_cast<std::uint16_t>(base + index);
    }
    return true;
}

} // namespace

// The buffers and attribute maps registered per material stay, because they belong to the slot and
// serve the next module as well.
void CModularSkinnedMesh::SModuleSlot::reset()
{
    Module = -1;
    Mesh.reset();
    Preallocated.reset();
    AttributeMap.reset();
}

// Reads the record, fills each slot with its initial module, and builds groups and buffers once at
// the end. Damaged counts or an array outside the file leave the mesh without slots instead of
// failing.
CModularSkinnedMesh::CModularSkinnedMesh(const CColladaDatabase& database, std::uint32_t, const res::SRecord& record,
                                         CRootSceneNode* root, bool deferDynamic,
                                         const CColladaFactory::SSkinnedBufferConfig& usage, bool combineHardware)
    : ISkinnedMesh(database), m_root(root), m_usage(usage)
{
    m_state = ESS_ENABLED | ESS_PREVIOUSLY_ENABLED;
    const std::int32_t categories = record.i32(0);
    const std::int32_t extra = record.i32(8);
    if (categories < 0 || extra < 0 || categories > MaxRecordCount || extra > MaxRecordCount) {
        os::Printer::logf(3, "modular skinned mesh: bad category counts %d and %d", categories, extra);
    } else if (categories + extra > 0) {
        // The counts are stored only after the whole array has been found inside the file, since
        // getEntry uses them as its bounds.
        m_entries = record.relative(4, static_cast<std::uint32_t>(categories + extra) * EntrySize);
        if (m_entries) {
            m_categoryCount = categories;
            m_extraCount = extra;
        } else {
            os::Printer::log("modular skinned mesh: the category array lies outside the file", 3);
        }
    }
    m_slots.resize(static_cast<std::size_t>(m_categoryCount + m_extraCount));
    // Passing false puts off the grouping, so filling many slots does not rebuild the buffers each
    // time.
    for (std::int32_t i = 0; i < m_categoryCount + m_extraCount; ++i)
        setModule(i, findModule(i, getEntry(i).string(4)), false);
    // The flag has to be set before setBufferUsage, because the grouping started there reads it.
    if (combineHardware)
        m_state |= EMS_COMBINE_HARDWARE;
    setBufferUsage(nullptr, deferDynamic, usage, nullptr);
}

// The registry counts this mesh as a user of its shared buffers, so the key must be given back.
CModularSkinnedMesh::~CModularSkinnedMesh() { releaseKey(); }

// Covers the category slots and the extra slots after them; any other index gives an empty record.
res::SRecord CModularSkinnedMesh::getEntry(std::int32_t slot) const
{
    if (slot < 0 || slot >= m_categoryCount + m_extraCount)
        return res::SRecord();
    return m_entries.advance(static_cast<std::uint32_t>(slot) * EntrySize, EntrySize);
}

// Follows the entry to its module list and the list item to its instance, and gives an empty
// record when a step fails. Slot 2 and module 3 read the entry at byte 32 and the item at byte 24
// of that entry's list.
res::SRecord CModularSkinnedMesh::getModuleInstance(std::int32_t slot, std::int32_t module) const
{
    const res::SRecord entry = getEntry(slot);
    const std::int32_t count = entry.i32(8);
    if (module < 0 || module >= count || count > MaxRecordCount)
        return res::SRecord();
    const res::SRecord modules = entry.relative(12, static_cast<std::uint32_t>(count) * ModuleSize);
    const res::SRecord item = modules.advance(static_cast<std::uint32_t>(module) * ModuleSize, ModuleSize);
    // An offset of 0 is no module.
    return item.relative(4, InstanceSize);
}

const char* CModularSkinnedMesh::getCategoryName(std::int32_t category) const
{
    // Extra slots lie past the category count and so have no name here.
    return category >= 0 && category < m_categoryCount ? getEntry(category).string(0) : nullptr;
}

// A negative or excessive count is taken as no modules, so loops over the result end at once on
// damaged data. Extra slots are accepted too.
std::int32_t CModularSkinnedMesh::getModuleCount(std::int32_t category) const
{
    const std::int32_t count = getEntry(category).i32(8);
    return count > 0 && count <= MaxRecordCount ? count : 0;
}

const char* CModularSkinnedMesh::getModuleName(std::int32_t category, std::int32_t module) const
{
    // This form accepts categories only; the form that takes just a slot also answers for extra
    // slots.
    if (category < 0 || category >= m_categoryCount)
        return nullptr;
    return getModuleInstance(category, module).string(4);
}

std::int32_t CModularSkinnedMesh::getModule(std::int32_t slot) const
{
    return slot >= 0 && static_cast<std::size_t>(slot) < m_slots.size() ? m_slots[slot].Module : -1;
}

const char* CModularSkinnedMesh::getModuleName(std::int32_t slot) const
{
    // Names the module now selected in the slot, or null when the slot is empty.
    const std::int32_t module = getModule(slot);
    return module < 0 ? nullptr : getModuleInstance(slot, module).string(4);
}

// Names are compared exactly, with case, and the first match wins.
std::int32_t CModularSkinnedMesh::findCategory(const char* name) const
{
    if (!name)
        return -1;
    for (std::int32_t c = 0; c < m_categoryCount; ++c) {
        const char* own = getCategoryName(c);
        if (own && std::strcmp(own, name) == 0)
            return c;
    }
    return -1;
}

// Searches the categories in order and returns the index inside the first one that has the name.
// The category itself is not reported, so use the form with a slot when it matters.
std::int32_t CModularSkinnedMesh::findModule(const char* name) const
{
    if (!name)
        return -1;
    for (std::int32_t c = 0; c < m_categoryCount; ++c)
        for (std::int32_t m = 0, count = getModuleCount(c); m < count; ++m) {
            const char* own = getModuleInstance(c, m).string(4);
            if (own && std::strcmp(own, name) == 0)
                return m;
        }
    return -1;
}

std::int32_t CModularSkinnedMesh::findModule(std::int32_t slot, const char* name) const
{
    // Looked up in the slot's own module list: a name that an earlier
    // category also has must not select that category's index.
    if (!name)
        return -1;
    for (std::int32_t m = 0, count = getModuleCount(slot); m < count; ++m) {
        const char* own = getModuleInstance(slot, m).string(4);
        if (own && std::strcmp(own, name) == 0)
            return m;
    }
    return -1;
}

// Creates the module's mesh from its controller instance without touching the slot, which lets
// both setModule and the size collection use it. Null means that the instance, a factory or the
// resource file is missing, or that the result is not a skinned mesh.
boost::intrusive_ptr<ISkinnedMesh> CModularSkinnedMesh::buildModule(std::int32_t slot, std::int32_t module) const
{
    const res::SRecord instance = getModuleInstance(slot, module);
    // The database's own factory is preferred, with the global default as the fallback.
    CColladaFactory* factory = m_database.getFactory() ? m_database.getFactory() : CColladaDatabase::DefaultFactory;
    if (!instance || !factory || !m_database.getResFile())
        return nullptr;
    // Module meshes keep the factory they were built through in their
    // database handle, so the wrapper lives as long as this mesh.
    if (!m_moduleFactory || m_moduleFactory->getWrappedFactory() != factory)
        m_moduleFactory.reset(new CDisableAllVBOFactory(factory));
    // Without a resource manager or device the driver stays null and is passed on like that.
    video::IVideoDriver* driver = nullptr;
    if (CResFileManager::Inst && CResFileManager::Inst->getDevice())
        driver = CResFileManager::Inst->getDevice()->getVideoDriver();
    boost::intrusive_ptr<CRootSceneNode> root(m_root);
    boost::intrusive_ptr<scene::IMesh> built;
    {
        // The temporary database joins the same resource file with the wrapping factory, so this
        // mesh's own database keeps its factory unchanged.
        const CColladaDatabase temporary(m_database.getResFile(), m_moduleFactory.get());
        built = temporary.instantiateController(driver, instance, root.get());
    }
    // A controller may give another kind of mesh; the cast yields null for it and the module is
    // dropped with a log line.
    boost::intrusive_ptr<ISkinnedMesh> mesh(dynamic_cast<ISkinnedMesh*>(built.get()));
    if (built && !mesh)
        os::Printer::log("modular skinned mesh: a module is not a skinned mesh", 3);
    return mesh;
}

// The buffer is chosen by the material of the module's first mesh buffer, so this must run again
// whenever the mesh or the registered buffers change. No module or no match leaves the slot
// without a preallocated buffer.
void CModularSkinnedMesh::refreshPreallocated(SModuleSlot& slot)
{
    slot.Preallocated.reset();
    if (!slot.Mesh || slot.Mesh->getMeshBufferCount() == 0)
        return;
    const auto found = slot.Buffers.find(slot.Mesh->getMaterial(0));
    if (found != slot.Buffers.end())
        slot.Preallocated = found->second;
}

// Index -1 empties the slot. If a module cannot be built the slot also ends up empty with index
// -1, so asking for the same module again makes a new attempt.
void CModularSkinnedMesh::setModule(std::int32_t slot, std::int32_t module, bool update)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slots.size()) {
        os::Printer::logf(2, "modular skinned mesh: no module slot %d", slot);
        return;
    }
    SModuleSlot& own = m_slots[slot];
    // Choosing the module already in place costs nothing and triggers no regrouping.
    if (own.Module == module)
        return;
    // The old mesh is released before the new one is built, so a failed build does not bring it
    // back.
    own.reset();
    if (module != -1) {
        boost::intrusive_ptr<ISkinnedMesh> mesh = buildModule(slot, module);
        if (mesh) {
            own.Mesh = mesh;
            own.Module = module;
            refreshPreallocated(own);
        }
    }
    markChanged();
    // Without update the groups still describe the former modules until a later call rebuilds
    // them.
    if (update)
        updateGroups();
    requestSkinning(true);
}

// An unknown category changes nothing, but an unknown module name is looked up as -1 and so
// empties the slot.
void CModularSkinnedMesh::setModule(const char* category, const char* module, bool update)
{
    const std::int32_t slot = findCategory(category);
    if (slot < 0) {
        os::Printer::logf(2, "modular skinned mesh: unknown category %s", category ? category : "(null)");
        return;
    }
    setModule(slot, findModule(slot, module), update);
}

std::uint32_t CModularSkinnedMesh::setModuleMesh(std::uint32_t slot, const boost::intrusive_ptr<IMesh>& mesh)
{
    if (slot >= m_slots.size()) {
        os::Printer::logf(2, "modular skinned mesh: no module slot %u", slot);
        return 0;
    }
    // A mesh of another kind is logged and then treated like null, which clears the slot.
    boost::intrusive_ptr<ISkinnedMesh> skinned(dynamic_cast<ISkinnedMesh*>(mesh.get()));
    if (mesh && !skinned)
        os::Printer::log("modular skinned mesh: a module must be a skinned mesh", 3);
    // Setting the same mesh again skips the regrouping.
    if (m_slots[slot].Mesh == skinned)
        return 0;
    m_slots[slot].Mesh = skinned;
    refreshPreallocated(m_slots[slot]);
    markChanged();
    return updateGroups();
}

std::uint32_t CModularSkinnedMesh::setModuleMeshes(const boost::intrusive_ptr<IMesh>* meshes, std::uint32_t count)
{
    // A count of zero keeps the present number of slots. Together with a null array this clears
    // the mesh of each slot.
    if (count == 0)
        count = static_cast<std::uint32_t>(m_slots.size());
    // Resizing drops slots past count or adds empty ones, so the array must hold count entries
    // when it is given.
    m_slots.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        boost::intrusive_ptr<ISkinnedMesh> skinned(meshes ? dynamic_cast<ISkinnedMesh*>(meshes[i].get()) : nullptr);
        if (meshes && meshes[i] && !skinned)
            os::Printer::log("modular skinned mesh: a module must be a skinned mesh", 3);
        m_slots[i].Mesh = skinned;
        refreshPreallocated(m_slots[i]);
    }
    markChanged();
    return updateGroups();
}

// Growing adds empty slots, which do not affect the groups. After shrinking without update the
// groups may still name dropped slots, which is why code that follows a member compares its slot
// with the slot count.
void CModularSkinnedMesh::setSlotCount(std::uint32_t count, bool update)
{
    const bool shrank = count < m_slots.size();
    m_slots.resize(count);
    if (update && shrank) {
        markChanged();
        updateGroups();
    }
}

CModularSkinnedMesh::MeshBufferPtr CModularSkinnedMesh::getPreallocatedBuffer(std::int32_t slot,
                                                                             video::CMaterial* material) const
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slots.size())
        return nullptr;
    // Materials are matched by pointer here and not by equivalence.
    const auto found = m_slots[slot].Buffers.find(MaterialPtr(material));
    return found == m_slots[slot].Buffers.end() ? nullptr : found->second;
}

// Registering does not by itself put the buffer to use; refreshPreallocated picks it up when a
// module is set or updatePreallocatedBuffers is called.
void CModularSkinnedMesh::setPreallocatedBuffer(std::int32_t slot, video::CMaterial* material,
                                                const MeshBufferPtr& buffer)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slots.size()) {
        os::Printer::logf(2, "modular skinned mesh: no module slot %d", slot);
        return;
    }
    m_slots[slot].Buffers[MaterialPtr(material)] = buffer;
}

void CModularSkinnedMesh::updatePreallocatedBuffers()
{
    markChanged();
    for (std::int32_t c = 0; c < m_categoryCount && static_cast<std::size_t>(c) < m_slots.size(); ++c)
        refreshPreallocated(m_slots[c]);
}

// Finds how large a buffer per material must be to hold any one module of the category. Each
// module is built just to be measured, which is costly. Entries already in the list take part, so
// several categories can be gathered into one list.
void CModularSkinnedMesh::collectModuleBufferSizes(std::int32_t category, std::list<SBufferSize>& sizes) const
{
    for (std::int32_t m = 0, count = getModuleCount(category); m < count; ++m) {
        const boost::intrusive_ptr<ISkinnedMesh> mesh = buildModule(category, m);
        if (!mesh)
            continue;
        for (std::uint32_t b = 0; b < mesh->getMeshBufferCount(); ++b) {
            const MaterialPtr material = mesh->getMaterial(b);
            const MeshBufferPtr buffer = mesh->getMeshBuffer(b);
            const std::uint32_t vertices = vertexCountOf(buffer.get());
            const std::uint32_t indices = indexCountOf(buffer.get());
            auto found = std::find_if(sizes.begin(), sizes.end(), [&](const SBufferSize& entry) {
                return areMaterialsEquivalent(entry.Material.get(), material.get());
            });
            if (found == sizes.end()) {
                sizes.push_back({material, vertices, indices});
            } else {
                // The two maxima are independent: modules with 300 vertices and 900 indices and
                // with 500 vertices and 600 indices need 500 and 900.
                found->VertexCount = std::max(found->VertexCount, vertices);
                found->IndexCount = std::max(found->IndexCount, indices);
            }
        }
    }
}

// A module with several materials can be in several groups; the first group found decides. An
// empty or ungrouped slot gives null.
CModularSkinnedMesh::MaterialPtr CModularSkinnedMesh::getSlotMaterial(std::int32_t slot) const
{
    for (const SBufferGroup& group : m_groups)
        for (const SMember& member : group.Members)
            if (static_cast<std::int32_t>(member.Slot) == slot)
                return group.Material;
    return nullptr;
}

CModularSkinnedMesh::AttributeMapPtr CModularSkinnedMesh::getModuleAttributeMap(std::int32_t slot,
                                                                              const video::CMaterial* material) const
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slots.size() || !material)
        return nullptr;
    const SModuleSlot& own = m_slots[static_cast<std::size_t>(slot)];
    // A map registered for the slot takes precedence over the one the module's mesh brings along.
    for (const auto& [registered, map] : own.AttributeMaps)
        if (registered.get() == material)
            return map;
    for (std::uint32_t b = 0, count = own.Mesh ? own.Mesh->getMeshBufferCount() : 0; b < count; ++b)
        if (own.Mesh->getMaterial(b).get() == material)
            return own.Mesh->getMaterialVertexAttributeMap(b);
    return nullptr;
}

// A null map withdraws an earlier registration for the material.
void CModularSkinnedMesh::registerModuleMaterial(std::int32_t slot, const MaterialPtr& material,
                                                 const AttributeMapPtr& map)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slots.size() || !material) {
        os::Printer::logf(3, "modular skinned mesh: cannot register a material in slot %d", slot);
        return;
    }
    std::map<MaterialPtr, AttributeMapPtr>& maps = m_slots[static_cast<std::size_t>(slot)].AttributeMaps;
    if (map)
        maps[material] = map;
    else
        maps.erase(material);
}

void CModularSkinnedMesh::refreshModuleAttributeMaps()
{
    // The lookup goes through the groups, so they must be current before this is called. A slot
    // with no registration for its group's material has its map cleared.
    for (std::uint32_t s = 0; s < m_slots.size(); ++s) {
        SModuleSlot& slot = m_slots[s];
        const auto found = slot.AttributeMaps.find(getSlotMaterial(static_cast<std::int32_t>(s)));
        slot.AttributeMap = found == slot.AttributeMaps.end() ? nullptr : found->second;
    }
    // A pass-through group draws one module buffer: it takes what its slot
    // registered for the group's material (a module of several materials
    // has one group per material).
    for (SBufferGroup& group : m_groups) {
        if ((group.Kind & (EGK_SOFTWARE | EGK_COMBINED_HARDWARE)) || group.Members.empty() ||
            group.Members.front().Slot >= m_slots.size())
            continue;
        const std::map<MaterialPtr, AttributeMapPtr>& maps = m_slots[group.Members.front().Slot].AttributeMaps;
        const auto found = maps.find(group.Material);
        group.AttributeMap = found == maps.end() ? nullptr : found->second;
    }
}

// Joint names go into a set, so names shared by several modules appear once.
void CModularSkinnedMesh::collectBoneIds(std::set<std::string>& ids) const
{
    for (const SModuleSlot& slot : m_slots)
        for (std::uint32_t b = 0, count = slot.Mesh ? slot.Mesh->getMeshBufferCount() : 0; b < count; ++b)
            if (const detail::ISkinTechnique* technique = slot.Mesh->getSkinTechnique(b))
                technique->collectJointNames(ids);
}

std::uint32_t CModularSkinnedMesh::updateGroups()
{
    // buildGroups clears the regroup flag, so the state is saved first to know afterwards whether
    // the groups were renewed.
    const std::uint32_t before = m_state;
    buildGroups();
    // Techniques are refreshed even when the groups did not change; the buffers are rebuilt only
    // after a regrouping.
    for (std::uint32_t i = 0; i < m_groups.size(); ++i)
        updateSkinTechnique(i, 0);
    if (!(before & EMS_REGROUP))
        return 0;
    m_state |= EMS_REBUILD;
    return buildBuffers((m_state & EMS_DEFER_DYNAMIC) != 0, nullptr);
}

void CModularSkinnedMesh::onAnimate(std::uint32_t timeMs)
{
    // The mesh settles its own skinning state first, because the active flag it sets is handed to
    // the modules below.
    updateSkinningState((m_state & EMS_STORAGE_PREPARED) != 0);
    if (m_state & ESS_ACTIVE)
        m_state |= EMS_BOX_DIRTY;
    for (SModuleSlot& slot : m_slots)
        if (slot.Mesh) {
            // Each module is told whether skinning is wanted before it animates.
            slot.Mesh->requestSkinning((m_state & ESS_ACTIVE) != 0);
            slot.Mesh->onAnimate(timeMs);
        }
}

// Joins the module boxes by adding both corners of each. The first box is assigned, so the reset
// value of m_box does not enlarge the result.
void CModularSkinnedMesh::recalculateBoundingBox()
{
    m_box.reset();
    bool first = true;
    for (const SModuleSlot& slot : m_slots) {
        if (!slot.Mesh)
            continue;
        const core::aabbox3df& box = slot.Mesh->getBoundingBox();
        if (first) {
            m_box = box;
            first = false;
        } else {
            m_box.addInternalPoint(box.MaxEdge);
            m_box.addInternalPoint(box.MinEdge);
        }
    }
    m_state &= ~EMS_BOX_DIRTY;
}

const core::aabbox3df& CModularSkinnedMesh::getBoundingBox() const
{
    // The box is computed when it is first asked for after a change, which is why a const method
    // casts the constness away.
    if (m_state & EMS_BOX_DIRTY)
        const_cast<CModularSkinnedMesh*>(this)->recalculateBoundingBox();
    return m_box;
}

CModularSkinnedMesh::MaterialPtr CModularSkinnedMesh::getMaterial(std::uint32_t group) const
{
    return group < m_groups.size() ? m_groups[group].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CModularSkinnedMesh::getMaterialVertexAttributeMap(
    std::uint32_t group) const
{
    return group < m_groups.size() ? m_groups[group].AttributeMap : nullptr;
}

void CModularSkinnedMesh::setMaterial(std::uint32_t group, const MaterialPtr& material,
                                      const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (group >= m_groups.size())
        return;
    m_groups[group].Material = material;
    m_groups[group].AttributeMap = map;
}

bool CModularSkinnedMesh::isBufferSoftwareSkinned(std::uint32_t group) const
{
    if (group >= m_groups.size())
        return false;
    // One member with a software-skinned mesh is enough for the whole group.
    for (const SMember& member : m_groups[group].Members)
        if (member.Slot < m_slots.size() && m_slots[member.Slot].Mesh && m_slots[member.Slot].Mesh->isSoftwareSkinned())
            return true;
    return false;
}

std::uint8_t CModularSkinnedMesh::updateSkinTechnique(std::uint32_t group, std::uint32_t argument)
{
    // The answers of the members are combined with or, so the result is nonzero if any of them
    // reported a change.
    std::uint8_t changed = 0;
    if (group >= m_groups.size())
        return changed;
    for (const SMember& member : m_groups[group].Members)
        if (member.Slot < m_slots.size() && m_slots[member.Slot].Mesh)
            changed |= m_slots[member.Slot].Mesh->updateSkinTechnique(member.Buffer, argument);
    return changed;
}

void CModularSkinnedMesh::setSkinningEnabled(bool enabled)
{
    // The request is ignored until the first group's buffer flag is set, which happens when its
    // dynamic storage is created or written.
    if (!getBufferFlag(0))
        return;
    for (SModuleSlot& slot : m_slots)
        if (slot.Mesh)
            slot.Mesh->setSkinningEnabled(enabled);
    ISkinnedMesh::setSkinningEnabled(enabled);
}

// Looks at the first pass of the material's current technique. A missing renderer, pass or shader
// gives 0, meaning that no attributes are read.
std::uint32_t CModularSkinnedMesh::getShaderAttributeMask(video::CMaterial* material)
{
    if (!material || !material->getMaterialRenderer())
        return 0;
    const video::STechnique* technique = material->getMaterialRenderer()->getTechnique(material->getTechnique());
    if (!technique || technique->PassCount == 0 || !technique->Passes[0].Shader)
        return 0;
    return technique->Passes[0].Shader->getVertexAttributeMask();
}

// Decides whether two module buffers can be drawn with one material. Simple comparisons of keys
// and pass counts come before those of passes and parameters. A material equals itself, and two
// null pointers also count as equal.
bool CModularSkinnedMesh::areMaterialsEquivalent(video::CMaterial* a, video::CMaterial* b)
{
    if (a == b)
        return true;
    if (!a || !b || !a->getMaterialRenderer() || !b->getMaterialRenderer())
        return false;
    video::CMaterialRenderer& ra = *a->getMaterialRenderer();
    video::CMaterialRenderer& rb = *b->getMaterialRenderer();
    const std::uint8_t ta = a->getTechnique();
    const std::uint8_t tb = b->getTechnique();
    const video::STechnique* techniqueA = ra.getTechnique(ta);
    const video::STechnique* techniqueB = rb.getTechnique(tb);
    if (!techniqueA || !techniqueB)
        return false;
    if (ra.getTechniqueKey(ta) != rb.getTechniqueKey(tb))
        return false;
    if (a->getCachedPassState(ta) != b->getCachedPassState(tb))
        return false;
    if (techniqueA->PassCount != techniqueB->PassCount)
        return false;
    for (std::uint8_t p = 0; p < techniqueA->PassCount; ++p) {
        const video::SRenderPass& pa = techniqueA->Passes[p];
        const video::SRenderPass& pb = techniqueB->Passes[p];
        // The render-state block and the program drawn with.
        if (!(pa.RenderStates == pb.RenderStates) || pa.Shader != pb.Shader)
            return false;
    }
    // Joint matrices and weight masks are left out because they hold per-mesh skinning data;
    // comparing them would keep otherwise equal materials apart.
    return video::CMaterial::equalParameters(*a, ta, techniqueA->PassCount, *b, tb, JointParameterTypes, false);
}

// An empty key holds no reference. Clearing the key afterwards makes a second call harmless to the
// registry's count.
void CModularSkinnedMesh::releaseKey()
{
    if (!m_key.isEmpty())
        CModularSkinnedMeshBatchManager::instance().release(m_key);
    m_key = CModularSkinnedMeshBatchManager::SBatchKey();
}

// Two meshes share buffers when file, shader masks and module names agree. There is one mask per
// group, so the groups must be built first; empty slots add no name.
CModularSkinnedMeshBatchManager::SBatchKey CModularSkinnedMesh::makeKey() const
{
    const CResFile* file = m_database.getResFile().get();
    std::vector<std::uint32_t> masks;
    masks.reserve(m_groups.size());
    for (const SBufferGroup& group : m_groups)
        masks.push_back(getShaderAttributeMask(group.Material.get()));
    std::vector<std::uint32_t> names;
    names.reserve(m_slots.size());
    for (const SModuleSlot& slot : m_slots)
        if (slot.Mesh)
            names.push_back(CModularSkinnedMeshBatchManager::hashName(slot.Mesh->getIdentifier()));
    return CModularSkinnedMeshBatchManager::SBatchKey(file ? file->getIdentity() : 0, std::move(masks),
                                                      std::move(names));
}

// Walks through the buffers of each module and either adds a buffer to an existing group or opens
// a new one. Slot order is kept, which fixes the order of vertices and joints inside a group.
// Without a pending regroup the present groups stay.
void CModularSkinnedMesh::buildGroups()
{
    if (!(m_state & EMS_REGROUP))
        return;
    // The key describes the groups about to be cleared, so its reference is given back first.
    releaseKey();
    m_groups.clear();
    m_state &= ~EMS_SOFTWARE_SKINNED;
    const bool combine = (m_state & EMS_COMBINE_HARDWARE) != 0;
    for (std::uint32_t s = 0; s < m_slots.size(); ++s) {
        ISkinnedMesh* mesh = m_slots[s].Mesh.get();
        if (!mesh)
            continue;
        for (std::uint32_t b = 0, count = mesh->getMeshBufferCount(); b < count; ++b) {
            const MaterialPtr material = mesh->getMaterial(b);
            const std::uint32_t joints = jointCountOf(*mesh, b);
            const std::uint32_t vertices = vertexCountOf(mesh->getMeshBuffer(b).get());
            bool joined = false;
            if (mesh->isSoftwareSkinned() || combine) {
                for (SBufferGroup& group : m_groups) {
                    // A pass-through group draws its module's own buffer and therefore never takes
                    // a second member.
                    if (!(group.Kind & (EGK_SOFTWARE | EGK_COMBINED_HARDWARE)))
                        continue;
                    // With 32 matrices in the shader, a group of 20 joints cannot take a module
                    // with 15, as 35 is too many. Software groups need no matrix array and skip
                    // this test.
                    if (!(group.Kind & EGK_SOFTWARE) && group.JointCount + joints > group.JointCapacity)
                        continue;
                    // Joint indices are bytes and combined indices 16-bit:
                    // a member past either limit starts a new group.
                    if (group.JointCount + joints > MaxGroupJoints ||
                        group.VertexCount + vertices > MaxGroupVertices)
                        continue;
                    // The material comparison is the most expensive test and runs only for groups
                    // with room left.
                    if (!areMaterialsEquivalent(material.get(), group.Material.get()))
                        continue;
                    // The running sums must grow with each member, since the limits above are
                    // checked against them.
                    group.Members.push_back({s, b});
                    group.JointCount += joints;
                    group.VertexCount += vertices;
                    joined = true;
                    break;
                }
            }
            if (joined)
                continue;
            // The first member is not tested against the limits, so a buffer of any size gets a
            // group.
            SBufferGroup group;
            group.Material = material;
            group.Members.push_back({s, b});
            group.JointCount = joints;
            group.VertexCount = vertices;
            // Software skinning takes precedence over combining. A buffer for which neither
            // applies keeps the default kind and passes through.
            if (mesh->isBufferSoftwareSkinned(b)) {
                group.Kind = EGK_SOFTWARE;
                m_state |= EMS_SOFTWARE_SKINNED;
            } else if (combine) {
                group.Kind = EGK_COMBINED_HARDWARE;
                // Without a joint-matrix parameter the capacity is 0: every
                // member with joints forms a group of its own.
                group.JointCapacity = 0;
                const video::CMaterialRenderer* renderer = material ? material->getMaterialRenderer().get() : nullptr;
                if (renderer) {
                    const std::uint16_t id = renderer->getParameterIDBySemantic(JointMatrixSemantic, 0);
                    const video::SShaderParameterDef* def =
                        id != video::CMaterialRenderer::InvalidParameter ? renderer->getParameterDef(id) : nullptr;
                    // The array size of the joint-matrix parameter is the number of joints that
                    // one draw can use.
                    if (def)
                        group.JointCapacity = def->ArraySize;
                }
            }
            m_groups.push_back(std::move(group));
        }
    }
    m_state &= ~EMS_REGROUP;
}

// A preallocated buffer counts only once it has a driver binding; until then the member is copied
// into the group like others.
bool CModularSkinnedMesh::hasBoundPreallocated(std::uint32_t slot) const
{
    return slot < m_slots.size() && m_slots[slot].Preallocated && m_slots[slot].Preallocated->DriverBinding;
}

// Tells whether a member's vertices lie in the group's combined buffers. The passes that size,
// fill and index those buffers rely on this same answer, because their offsets are sums over the
// counted members.
bool CModularSkinnedMesh::isCounted(const SMember& member) const
{
    if (member.Slot >= m_slots.size() || !m_slots[member.Slot].Mesh || hasBoundPreallocated(member.Slot))
        return false;
    ISkinnedMesh& mesh = *m_slots[member.Slot].Mesh;
    if (!mesh.getMeshBuffer(member.Buffer))
        return false;
    return mesh.isSoftwareSkinned() || (m_state & EMS_COMBINE_HARDWARE);
}

void CModularSkinnedMesh::updateSoftwareFlag()
{
    m_state &= ~EMS_SOFTWARE_SKINNED;
    for (const SBufferGroup& group : m_groups)
        if (group.Kind & EGK_SOFTWARE)
            m_state |= EMS_SOFTWARE_SKINNED;
}

// Brings groups, shared buffers and dynamic storage up to date in that order. With deferDynamic
// the dynamic storage is left for onPrepareBuffer to acquire. Nothing happens unless a rebuild is
// pending, and the result is always 0.
std::uint32_t CModularSkinnedMesh::buildBuffers(bool deferDynamic, const std::uint32_t* hints)
{
    if (!(m_state & EMS_REBUILD))
        return 0;
    clearBufferFlags();
    buildGroups();
    // The old reference is returned before the key is overwritten, otherwise the registry could
    // never release it.
    releaseKey();
    m_key = makeKey();
    CModularSkinnedMeshBatchManager& registry = CModularSkinnedMeshBatchManager::instance();
    const CModularSkinnedMeshBatchManager::SharedList* shared = m_key.isEmpty() ? nullptr : registry.acquire(m_key);
    if (shared && shared->size() != m_groups.size()) {
        // Cannot happen with equal keys (one mask per group); never misuse a list.
        registry.release(m_key);
        shared = nullptr;
    }
    // Static data, indices and attribute map are used in common. The mesh buffer is copied with
    // its own streams, because each mesh attaches its own dynamic storage to them.
    if (shared)
        for (std::size_t g = 0; g < m_groups.size(); ++g) {
            const CModularSkinnedMeshBatchManager::SSharedBuffer& record = (*shared)[g];
            m_groups[g].StaticBuffer = record.StaticBuffer;
            m_groups[g].IndexBuffer = record.IndexBuffer;
            m_groups[g].AttributeMap = record.AttributeMap;
            m_groups[g].MeshBuffer =
                record.MeshBuffer ? scene::CMeshBuffer::copyWithOwnStreams(*record.MeshBuffer) : nullptr;
        }
    // These flags are found anew below, so leftovers from an earlier build must not remain.
    m_state &= ~(EMS_SOFTWARE_SKINNED | EMS_STORAGE_PREPARED | EMS_PREALLOCATED_MEMBER | EMS_COPIED_MEMBER);

    std::vector<std::uint32_t> order(m_groups.size());
    for (std::uint32_t g = 0; g < order.size(); ++g)
        order[g] = g;
    // Groups with the largest static buffer come first and those without one last; equal sizes
    // keep their order. Sizes 100, none and 400 give the order 2, 0, 1.
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        const IBuffer* x = m_groups[a].StaticBuffer.get();
        const IBuffer* y = m_groups[b].StaticBuffer.get();
        if (!x || !y)
            return x && !y;
        return x->getSize() > y->getSize();
    });

    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::uint32_t g = order[k];
        SBufferGroup& group = m_groups[g];
        if (!(group.Kind & (EGK_SOFTWARE | EGK_COMBINED_HARDWARE)))
            continue;
        const std::uint32_t mask = getShaderAttributeMask(group.Material.get());
        const bool software = (group.Kind & EGK_SOFTWARE) != 0;
        // In a software group the skinned attributes go to dynamic storage and the rest stays
        // static. A hardware group changes no vertices, so everything its shader reads is static.
        const std::uint32_t staticMask = software ? mask & SoftwareStaticMask : mask;
        const std::uint32_t dynamicMask = software ? mask & DynamicMask : 0;
        // Buffers taken from the registry are already filled.
        if (!shared)
            fillGroupBuffers(g, staticMask, dynamicMask);
        // Each member learns where its joints begin in the group's array: joint counts 20, 30 and
        // 10 give offsets 0, 20 and 50. The offsets must agree with those fillGroupBuffers adds to
        // the joint indices. This also runs for shared buffers, since the modules belong to this
        // mesh alone.
        if ((staticMask & SkinMask) == SkinMask && group.MeshBuffer) {
            const SVertexStream* weights = findRecord(group.MeshBuffer->VertexStreams.get(), video::EVA_SKIN_WEIGHTS);
            const std::uint8_t influences = weights ? static_cast<std::uint8_t>(weights->componentCount) : 0;
            std::uint32_t offset = 0;
            for (const SMember& member : group.Members) {
                ISkinnedMesh* mesh = member.Slot < m_slots.size() ? m_slots[member.Slot].Mesh.get() : nullptr;
                if (!mesh)
                    continue;
                mesh->setBufferInfluenceCount(member.Buffer, influences);
                mesh->setBufferJointOffset(member.Buffer, static_cast<std::uint8_t>(offset));
                offset = (offset + jointCountOf(*mesh, member.Buffer)) & 0xFFu;
            }
        }
        if (deferDynamic || !software || !group.MeshBuffer || !group.MeshBuffer->VertexStreams)
            continue;
        video::IVideoDriver* driver = driverOf(group.Material.get());
        if (!driver)
            continue;
        scene::CMeshBuffer& buffer = *group.MeshBuffer;
        video::CDriverBinding* binding = buffer.DriverBinding;
        // Hints follow the sorted order, so hints[k] belongs to the k-th largest group and not to
        // group k. The driver may exchange the binding, which is then handed to the buffer.
        driver->createStreamBuffers(buffer.VertexStreams->vertexCount, dynamicMask & DynamicMask,
                                    *buffer.VertexStreams, binding, m_usage.Usage, m_usage.Second, m_usage.Flag,
                                    hints ? hints[k] : 0);
        if (binding != buffer.DriverBinding)
            buffer.replaceDriverBinding(binding);
        // The flag is set for the group and for each member's own buffer, since the modules decide
        // from theirs whether skinning is active.
        setBufferFlag(g, true);
        for (const SMember& member : group.Members)
            if (member.Slot < m_slots.size() && m_slots[member.Slot].Mesh)
                m_slots[member.Slot].Mesh->setBufferFlag(member.Buffer, true);
        m_state |= EMS_STORAGE_PREPARED;
    }
    // A module's first buffer stands for the whole module here.
    for (SModuleSlot& slot : m_slots)
        if (slot.Mesh)
            slot.Mesh->setSkinningActive(slot.Mesh->getBufferFlag(0));
    // The first mesh with a key publishes its buffers; later meshes with an equal key take them
    // instead of filling their own.
    if (!shared && !m_key.isEmpty()) {
        CModularSkinnedMeshBatchManager::SharedList list;
        list.reserve(m_groups.size());
        for (const SBufferGroup& group : m_groups)
            list.push_back({group.StaticBuffer, group.IndexBuffer, group.MeshBuffer, group.AttributeMap});
        registry.add(m_key, std::move(list));
    }
    // Cleared after the groups are ready, so the next onPrepareBuffer does not build again.
    m_state &= ~EMS_REBUILD;
    setSkinningActive((m_state & EMS_STORAGE_PREPARED) != 0);
    // Whether a group skins on the processor, as the grouping found it.
    updateSoftwareFlag();
    return 0;
}

// Creates empty buffers, lays out one interleaved static vertex, and gives the buffers their final
// size last, since the stride is known only after the layout. Without a driver the stream layout
// is still made, but no buffers exist.
void CModularSkinnedMesh::allocateGroupBuffers(SBufferGroup& group, std::uint32_t staticMask,
                                               std::uint32_t dynamicMask, std::uint32_t vertexCount,
                                               std::uint32_t indexCount)
{
    video::IVideoDriver* driver = driverOf(group.Material.get());
    const std::uint32_t mask = staticMask | dynamicMask;
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(mask);
    streams->vertexCount = vertexCount;
    MeshBufferPtr buffer(new scene::CMeshBuffer);
    buffer->VertexStreams = streams;
    buffer->PrimitiveStream.PrimitiveType = video::EPT_TRIANGLES;
    buffer->PrimitiveStream.IndexType = video::EIT_16BIT;
    group.MeshBuffer = buffer;
    group.StaticBuffer.reset();
    group.IndexBuffer.reset();
    if (driver) {
        // The buffers start with size 0 and receive their real size through reset at the end.
        IBuffer::SCreationParameters parameters;
        parameters.Type = video::EBT_VERTEX;
        parameters.Usage = m_usage.Usage;
        parameters.Size = 0;
        parameters.InitialState = 1;
        parameters.HostBufferCount = 1;
        if (staticMask)
            group.StaticBuffer = driver->createBuffer(parameters);
        parameters.Type = video::EBT_INDEX;
        group.IndexBuffer = driver->createBuffer(parameters);
    }
    buffer->PrimitiveStream.IndexBuffer = group.IndexBuffer;

    // One interleaved vertex of the static attributes, each with its default
    // type and the largest component count the counted members give it.
    std::uint32_t offset = 0;
    std::uint32_t largest = 4;
    for (SVertexStream& record : streams->streams) {
        if (record.attributeId >= video::EVA_COUNT || !(staticMask & (1u << record.attributeId)))
            continue;
        std::uint16_t components = 0;
        // The widest member decides, so no components are lost: texture coordinates with two and
        // three components are stored with three.
        for (const SMember& member : group.Members) {
            if (!isCounted(member))
                continue;
            const MeshBufferPtr source = m_slots[member.Slot].Mesh->getMeshBuffer(member.Buffer);
            const SVertexStream* from = findRecord(source->VertexStreams.get(), record.attributeId);
            if (from && from->valueType != video::EVAVT_NONE)
                components = std::max(components, from->componentCount);
        }
        const auto& defaults = video::detail::SVertexAttributeTypeInspection::Defaults[record.attributeId];
        // If no counted member has the attribute, the shader still reads it, so it keeps its place
        // with the default component count.
        if (!components)
            components = defaults.ComponentCount;
        const std::uint32_t size = valueSize(defaults.ValueType);
        const std::uint32_t align = std::max<std::uint32_t>(size, 4);
        // Offsets are rounded up to the value size, but at least to 4: three bytes placed at 12
        // end at 15, and a following float starts at 16.
        offset = (offset + align - 1) / align * align;
        record.buffer = group.StaticBuffer;
        record.offset = offset;
        record.valueType = defaults.ValueType;
        record.componentCount = components;
        offset += components * size;
        largest = std::max(largest, size);
    }
    // The stride is a multiple of the largest value size, so each following vertex is aligned as
    // well: 27 bytes become 28.
    const std::uint32_t stride = (offset + largest - 1) / largest * largest;
    for (SVertexStream& record : streams->streams)
        if (record.attributeId < video::EVA_COUNT && (staticMask & (1u << record.attributeId)))
            record.stride = static_cast<std::uint16_t>(stride);
    // The dynamic attributes get their storage from the driver per frame.
    if (dynamicMask)
        streams->setStreams(nullptr, dynamicMask, true, false);
    streams->vertexCount = vertexCount;
    streams->updateFlags(false);

    // The map is built from the finished streams, so it has to follow the layout above.
    if (group.Material && group.Material->getMaterialRenderer())
        group.AttributeMap = video::CMaterialVertexAttributeMap::allocate(group.Material->getMaterialRenderer(),
                                                                          streams.get());
    // Without a graphics context, or when no buffer usage is asked for, the data lives in a zeroed
    // memory block. Otherwise the buffers are reset with no initial data.
    const bool clientMemory = m_usage.Usage == video::EBU_NONE || !hasGraphicsContext();
    const std::uint64_t vertexBytes = std::uint64_t(vertexCount) * stride;
    const std::uint64_t indexBytes = std::uint64_t(indexCount) * 2;
    if (group.StaticBuffer)
        group.StaticBuffer->reset(static_cast<std::uint32_t>(vertexBytes),
                                  clientMemory ? allocateZeroed(static_cast<std::uint32_t>(vertexBytes)) : nullptr,
                                  clientMemory);
    if (group.IndexBuffer)
        group.IndexBuffer->reset(static_cast<std::uint32_t>(indexBytes),
                                 clientMemory ? allocateZeroed(static_cast<std::uint32_t>(indexBytes)) : nullptr,
                                 clientMemory);
}

// Sizes, allocates and fills the combined buffers of one group. The counted members are visited in
// the same order for indices, attributes and skin data, so the vertex ranges of the three passes
// agree.
void CModularSkinnedMesh::fillGroupBuffers(std::uint32_t g, std::uint32_t staticMask, std::uint32_t dynamicMask)
{
    SBufferGroup& group = m_groups[g];
    std::uint32_t vertices = 0;
    std::uint32_t indices = 0;
    for (const SMember& member : group.Members) {
        // Such a member is drawn from its own buffer and takes no room in the combined one.
        if (hasBoundPreallocated(member.Slot)) {
            m_state |= EMS_PREALLOCATED_MEMBER;
            continue;
        }
        if (!isCounted(member))
            continue;
        const MeshBufferPtr source = m_slots[member.Slot].Mesh->getMeshBuffer(member.Buffer);
        vertices += vertexCountOf(source.get());
        indices += indexCountOf(source.get());
        m_state |= EMS_COPIED_MEMBER;
    }
    allocateGroupBuffers(group, staticMask, dynamicMask, vertices, indices);
    const bool context = hasGraphicsContext();
    video::IVideoDriver* driver = driverOf(group.Material.get());
    const std::uint32_t target =
        (!m_usage.Flag && driver && driver->isFeatureEnabled(CombinedBindFeature)) ? 3u : 2u;
    // With a graphics context the buffers are bound before they are mapped for filling.
    if (context) {
        if (group.StaticBuffer)
            group.StaticBuffer->bind(target);
        if (group.IndexBuffer)
            group.IndexBuffer->bind(target);
    }

    // Indices, moved by the vertices of the members before.
    std::uint32_t written = 0;
    std::uint32_t base = 0;
    if (group.IndexBuffer && indices) {
        CMappedBuffer out(group.IndexBuffer.get(), 1);
        std::uint16_t* data = reinterpret_cast<std::uint16_t*>(out.data());
        for (const SMember& member : group.Members) {
            if (!data || !isCounted(member))
                continue;
            const MeshBufferPtr source = m_slots[member.Slot].Mesh->getMeshBuffer(member.Buffer);
            // A member whose indices are refused is not drawn, but base still advances, because
            // its vertices are copied below and later members must keep their places.
            if (source->PrimitiveStream.PrimitiveType != video::EPT_TRIANGLES)
                os::Printer::log("modular skinned mesh: a module buffer is not a triangle list", 2);
            else if (!appendIndices(*source, base, data, indices, written))
                os::Printer::log("modular skinned mesh: the indices of a module buffer cannot be read", 3);
            base += vertexCountOf(source.get());
        }
    } else {
        // Without indices to write, the vertices still have to be counted for the vertex range.
        for (const SMember& member : group.Members)
            if (isCounted(member))
                base += vertexCountOf(m_slots[member.Slot].Mesh->getMeshBuffer(member.Buffer).get());
    }
    video::CPrimitiveStream& primitives = group.MeshBuffer->PrimitiveStream;
    // The count is cut to whole triangles: 100 written indices give 99.
    primitives.IndexCount = written - written % 3;
    primitives.IndexOffset = 0;
    primitives.VertexStart = 0;
    primitives.VertexEnd = base;

    // Static attributes other than the skin data.
    CVertexStreams& streams = *group.MeshBuffer->VertexStreams;
    // The two skin streams are handled separately further down, because joint indices must be
    // moved and not just copied.
    const std::uint32_t copied = staticMask & ~SkinMask;
    std::uint32_t first = 0;
    for (const SMember& member : group.Members) {
        if (!isCounted(member))
            continue;
        const MeshBufferPtr source = m_slots[member.Slot].Mesh->getMeshBuffer(member.Buffer);
        const std::uint32_t count = vertexCountOf(source.get());
        for (const SVertexStream& record : streams.streams) {
            if (record.attributeId >= 32 || !(copied & (1u << record.attributeId)))
                continue;
            const SVertexStream* from = findRecord(source->VertexStreams.get(), record.attributeId);
            if (from)
                copyConverted(*from, record, count, first);
        }
        // The position advances even if the member lacked some attributes, so those that follow
        // stay in line with the indices.
        first += count;
    }

    // Skin data: joint indices moved by the member's joint offset, weights
    // copied with the extra destination weights zero.
    if (staticMask & SkinMask) {
        const SVertexStream* weightsOut = findRecord(&streams, video::EVA_SKIN_WEIGHTS);
        const SVertexStream* jointsOut = findRecord(&streams, video::EVA_SKIN_INDICES);
        std::uint32_t destination = 0;
        std::uint32_t jointOffset = 0;
        for (const SMember& member : group.Members) {
            ISkinnedMesh* mesh = member.Slot < m_slots.size() ? m_slots[member.Slot].Mesh.get() : nullptr;
            if (!mesh)
                continue;
            if (isCounted(member)) {
                const MeshBufferPtr source = mesh->getMeshBuffer(member.Buffer);
                const std::uint32_t count = vertexCountOf(source.get());
                const SVertexStream* weightsIn = findRecord(source->VertexStreams.get(), video::EVA_SKIN_WEIGHTS);
                const SVertexStream* jointsIn = findRecord(source->VertexStreams.get(), video::EVA_SKIN_INDICES);
                // Weights are independent of joint numbering and can be copied like other
                // attributes.
                if (weightsIn && weightsOut)
                    copyConverted(*weightsIn, *weightsOut, count, destination);
                if (jointsIn && jointsOut && jointsIn->buffer && jointsOut->buffer) {
                    CMappedBuffer in(jointsIn->buffer.get(), 0);
                    CMappedBuffer out(jointsOut->buffer.get(), 1);
                    // The destination record is moved to the member's first vertex so that the
                    // whole range can be checked before writing.
                    SVertexStream shifted = *jointsOut;
                    shifted.offset += destination * jointsOut->stride;
                    const std::uint32_t inSize = valueSize(jointsIn->valueType);
                    const std::uint32_t outSize = valueSize(jointsOut->valueType);
                    if (in.data() && out.data() && fits(*jointsIn, count, in.size()) &&
                        fits(shifted, count, out.size()))
                        for (std::uint32_t v = 0; v < count; ++v) {
                            const std::uint8_t* from = in.data() + jointsIn->offset + std::size_t(v) * jointsIn->stride;
                            std::uint8_t* to = out.data() + shifted.offset + std::size_t(v) * jointsOut->stride;
                            // Joint 7 of a member with offset 20 is stored as 27. Components the
                            // source lacks refer to joint 0 of the member, and their weights are
                            // zero.
                            for (std::uint32_t c = 0; c < jointsOut->componentCount; ++c) {
                                const double joint =
                                    c < jointsIn->componentCount ? readComponent(from + c * inSize, jointsIn->valueType)
                                                                 : 0.0;
                                // Groups hold at most 256 joints, so the sum stays below 256.
                                writeComponent(to + c * outSize, jointsOut->valueType,
                                               static_cast<double>((static_cast<std::uint32_t>(joint) + jointOffset) & 0xFFu));
                            }
                        }
                }
                destination += count;
            }
            // The offset also grows for members that are not counted, to match the offsets
            // buildBuffers gives to the members.
            jointOffset = (jointOffset + jointCountOf(*mesh, member.Buffer)) & 0xFFu;
        }
    }
    // By now the mappings used for filling have gone out of scope, and the filled buffers are
    // bound again.
    if (group.StaticBuffer)
        group.StaticBuffer->bind(target);
    if (group.IndexBuffer)
        group.IndexBuffer->bind(target);
}

// Combined groups answer with the group's buffer. A pass-through group answers with the buffer of
// its single member, which exists because a group is created with one.
CModularSkinnedMesh::MeshBufferPtr CModularSkinnedMesh::getMeshBuffer(std::uint32_t group) const
{
    if (group >= m_groups.size())
        return nullptr;
    const SBufferGroup& own = m_groups[group];
    if (own.Kind & (EGK_SOFTWARE | EGK_COMBINED_HARDWARE))
        return own.MeshBuffer;
    const SMember& member = own.Members.front();
    return member.Slot < m_slots.size() && m_slots[member.Slot].Mesh
               ? m_slots[member.Slot].Mesh->getMeshBuffer(member.Buffer)
               : nullptr;
}

// Stores the usage before building, since new buffers are created with it. Setting the regroup and
// rebuild flags makes the build run even if no module changed.
std::uint32_t CModularSkinnedMesh::setBufferUsage(video::IVideoDriver*, bool deferDynamic,
                                                  const CColladaFactory::SSkinnedBufferConfig& usage,
                                                  const std::uint32_t* hints)
{
    m_usage = usage;
    m_state = deferDynamic ? m_state | EMS_DEFER_DYNAMIC : m_state & ~EMS_DEFER_DYNAMIC;
    m_state |= EMS_REGROUP | EMS_REBUILD | EMS_BOX_DIRTY;
    return buildBuffers(deferDynamic, hints);
}

// Called for a group before it is used: finishes pending builds, obtains the dynamic storage and
// skins into it where required. The returned bits tell the caller what was done.
std::uint32_t CModularSkinnedMesh::onPrepareBuffer(std::uint32_t mode, video::IVideoDriver* driver,
                                                   std::uint32_t g)
{
    // A module changed without an update is caught here, before the group index is checked against
    // the new groups.
    if (m_state & EMS_REBUILD)
        buildBuffers((m_state & EMS_DEFER_DYNAMIC) != 0, nullptr);
    if (!(m_state & ESS_RUN))
        return EPA_READY;
    if (g >= m_groups.size())
        return EPA_NOTHING;
    SBufferGroup& group = m_groups[g];
    if (!(group.Kind & EGK_SOFTWARE)) {
        // Hardware groups have no vertices to write; in mode 1 their joint matrices go to the
        // material.
        if (mode == 1)
            skinGroup(g, 1, driver, false);
        return EPA_READY;
    }
    if (!driver || !group.MeshBuffer || !group.MeshBuffer->VertexStreams)
        return EPA_NOTHING;
    scene::CMeshBuffer& buffer = *group.MeshBuffer;
    const std::uint32_t mask = getShaderAttributeMask(group.Material.get());
    video::CDriverBinding* binding = buffer.DriverBinding;
    // Mode 0 asks the driver with 1, mode 1 and higher modes with 0. Only the skinned attributes
    // the shader reads are requested.
    std::uint32_t answer =
        driver->acquireStreamBuffer(mode > 1 ? 0 : 1 - mode, buffer.PrimitiveStream.VertexStart,
                                    buffer.PrimitiveStream.VertexEnd, mask & DynamicMask, *buffer.VertexStreams, binding);
    if (binding != buffer.DriverBinding)
        buffer.replaceDriverBinding(binding);
    // The written bit means that the storage has to be filled now, so the whole group is skinned.
    if (answer & EPA_WRITTEN) {
        setBufferFlag(g, true);
        skinGroup(g, mode, driver, false);
    } else if (m_state & EMS_PREALLOCATED_MEMBER) {
        // The group's own storage needs no new data, but members with preallocated buffers are
        // still served on their own.
        skinGroup(g, mode, driver, true);
        // If no member was copied, the group's storage holds nothing to draw and the driver's
        // answer is replaced.
        if (!(m_state & EMS_COPIED_MEMBER))
            answer = EPA_REFRESH_BOX;
    }
    return answer;
}

// Hardware groups pass their joint matrices on and are done. For software groups each module skins
// itself while its stream records are pointed at the destination for the length of the call. With
// preallocatedOnly, members stored in the group's buffer are skipped.
void CModularSkinnedMesh::skinGroup(std::uint32_t g, std::uint32_t mode, video::IVideoDriver* driver,
                                    bool preallocatedOnly)
{
    if (g >= m_groups.size())
        return;
    updateBoundingBox(m_box);
    SBufferGroup& group = m_groups[g];
    if (!(group.Kind & EGK_SOFTWARE)) {
        // Each module writes its matrices into the one material of the group, at the joint offset
        // it was given when the buffers were built.
        for (const SMember& member : group.Members)
            if (member.Slot < m_slots.size() && m_slots[member.Slot].Mesh)
                m_slots[member.Slot].Mesh->updateJointMatrices(member.Buffer, group.Material.get());
        return;
    }
    if (!group.MeshBuffer || !group.MeshBuffer->VertexStreams || group.MeshBuffer->VertexStreams->streams.empty())
        return;
    static const std::uint32_t redirected[] = {video::EVA_POSITION, video::EVA_NORMAL, video::EVA_TANGENT0,
                                               video::EVA_BINORMAL0};
    CVertexStreams& groupStreams = *group.MeshBuffer->VertexStreams;
    // The first stream is taken as the position; its stride serves for all member offsets below.
    const SVertexStream& groupPosition = groupStreams.streams[0];
    CMappedBuffer positions(groupPosition.buffer.get(), 1);
    const std::uint32_t dynamicMask = getShaderAttributeMask(group.Material.get()) & DynamicMask;
    // Byte offset of the next member inside the group's dynamic storage.
    std::uint32_t o = 0;
    for (const SMember& member : group.Members) {
        ISkinnedMesh* mesh = member.Slot < m_slots.size() ? m_slots[member.Slot].Mesh.get() : nullptr;
        if (!mesh)
            continue;
        if (!mesh->isSoftwareSkinned()) {
            mesh->skinBuffer(member.Buffer);
            continue;
        }
        CVertexStreams* destination = &groupStreams;
        const bool preallocated = hasBoundPreallocated(member.Slot);
        if (!preallocated) {
            if (preallocatedOnly)
                continue;
        } else {
            // A preallocated buffer is written only outside mode 1, with skinning active and a
            // driver to provide the storage.
            if (!(m_state & ESS_ACTIVE) || mode == 1 || !driver)
                continue;
            scene::CMeshBuffer& own = *m_slots[member.Slot].Preallocated;
            if (!own.VertexStreams)
                continue;
            video::CDriverBinding* binding = own.DriverBinding;
            const std::uint32_t answer =
                driver->acquireStreamBuffer(1, own.PrimitiveStream.VertexStart, own.PrimitiveStream.VertexEnd,
                                            dynamicMask, *own.VertexStreams, binding);
            if (binding != own.DriverBinding)
                own.replaceDriverBinding(binding);
            // Without the written bit there is nothing to fill for this buffer.
            if (!(answer & EPA_WRITTEN))
                continue;
            destination = own.VertexStreams.get();
        }
        const MeshBufferPtr source = mesh->getMeshBuffer(member.Buffer);
        if (!source || !source->VertexStreams)
            continue;
        CVertexStreams& sourceStreams = *source->VertexStreams;
        SVertexStream saved[4];
        SVertexStream* records[4] = {};
        // A preallocated buffer holds one module and starts at 0; in the group's storage the
        // module starts behind the members before it.
        const std::uint32_t base = preallocated ? 0 : o;
        for (int i = 0; i < 4; ++i) {
            SVertexStream* from = findRecord(&sourceStreams, redirected[i]);
            const SVertexStream* to = findRecord(destination, redirected[i]);
            // An attribute missing on either side, or without storage, is left alone; its empty
            // entry in records also keeps it out of the restoring loop.
            if (!from || !to || !to->buffer)
                continue;
            saved[i] = *from;
            records[i] = from;
            // Buffer, position and format are taken from the destination, so the module writes its
            // result there without an extra copy. One base serves all four attributes, which
            // presumes that they share the position's stride.
            from->buffer = to->buffer;
            from->offset = to->offset + base;
            from->valueType = to->valueType;
            from->componentCount = to->componentCount;
            from->stride = to->stride;
        }
        mesh->skinBuffer(member.Buffer);
        // The records belong to the module's own mesh buffer and must describe its own data again
        // before anyone else reads them.
        for (int i = 0; i < 4; ++i)
            if (records[i])
                *records[i] = saved[i];
        // With 500 vertices and a stride of 36 the next member begins 18000 bytes further on.
        // Members in preallocated buffers use no room here.
        if (!preallocated)
            o += vertexCountOf(source.get()) * groupPosition.stride;
    }
}

} // namespace collada
} // namespace zanith

/*
 * Reads a skin record in place, either from a file's image or from an on-demand block, and gives
 * plain values for its joints, influences and boxes. Accessors work out the byte size of the array
 * they need with bytes() and pass it with the reference field's offset to at(), which goes through
 * follow() to the block's resolver or the file's. Nothing is cached, so a call resolves its
 * references again and answers zero, null, identity or an empty value when the data does not fit.
 * The object holds bare pointers, so the file or block must outlive it and the joint lists it
 * hands out.
 */
#include "zanith/collada/animation/SSkinRecord.h"

#include "zanith/os/Printer.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/res/File.h"
#include "zanith/res/SRecord.h"

#include <cstring>

namespace zanith {
namespace collada {

namespace {

// Fields of the record.
constexpr std::uint32_t InverseBindMatrices = 4;
// Stored inline rather than behind a reference: 8 + 64 bytes end at 72, where the next field
// starts.
constexpr std::uint32_t BindShapeMatrix = 8;
constexpr std::uint32_t SourceGeometry = 72;
constexpr std::uint32_t JointCount = 76;
constexpr std::uint32_t JointTable = 80;
constexpr std::uint32_t InfluenceVertexCount = 84;
constexpr std::uint32_t InfluenceRecords = 88;
constexpr std::uint32_t BufferJointLists = 96;
constexpr std::uint32_t JointBoxFlag = 100;
constexpr std::uint32_t JointBoxes = 104;
// A single byte, and the last of the record: 112 + 1 gives the 113 of Size.
constexpr std::uint32_t InfluenceCount = 112;

constexpr std::uint32_t MatrixSize = 64;
constexpr std::uint32_t BoxSize = 24;

// Copies the bytes instead of casting the pointer, because a field's address need not be aligned
// for a 32-bit read.
std::uint32_t skinRecordLoad32(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

float loadFloat(const std::uint8_t* at)
{
    float value;
    std::memcpy(&value, at, 4);
    return value;
}

// The copy fills the whole of M, so its size has to equal MatrixSize: callers test only that many
// bytes.
core::CMatrix4 loadMatrix(const std::uint8_t* at)
{
    core::CMatrix4 m(core::CMatrix4::EM4CONST_NOTHING);
    std::memcpy(m.M, at, sizeof m.M);
    return m;
}

// count * size, or 0xFFFFFFFF (which fits nowhere) when it does not fit 32 bits.
std::uint32_t bytes(std::uint64_t count, std::uint32_t size)
{
    // The product is formed in 64 bits. 67,108,864 joints of 64 bytes make 4,294,967,296, which
    // would wrap to 0 in 32 bits and let an impossible count pass the range test.
    const std::uint64_t total = count * size;
    return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}

// Answers false so that check() can log and leave in one statement.
bool skinRecordRefuse(const char* what)
{
    os::Printer::logf(3, "Skin record refused: %s", what);
    return false;
}

} // namespace

// Influence i starts at 8 * i with its weight, and its vertex index follows 4 bytes later:
// influence 3 has them at 24 and 28. The test against Count also covers an empty list, whose
// pointer is null.
float SSkinRecord::SJointList::getWeight(std::uint32_t i) const
{
    return i < Count ? loadFloat(Influences + 8u * i) : 0.0f;
}

std::uint16_t SSkinRecord::SJointList::getVertex(std::uint32_t i) const
{
    if (i >= Count)
        return 0;
    std::uint16_t vertex;
    std::memcpy(&vertex, Influences + 8u * i + 4, 2);
    return vertex;
}

// m_block stays null, which is how the other methods know to test ranges against the file.
SSkinRecord::SSkinRecord(const res::SRecord& record) : m_file(record.getFile()), m_data(record.getData()) {}

SSkinRecord::SSkinRecord(const res::COnDemandBlock* block)
    : m_file(block ? &block->getFile() : nullptr), m_block(block), m_data(block ? block->getData() : nullptr)
{
}

// Zero stands both for a stored zero and for a field that cannot be read, so callers must treat
// zero as "nothing there". The block test adds in 64 bits so that a large offset cannot wrap past
// it.
std::uint32_t SSkinRecord::u32(std::uint32_t offset) const
{
    if (!m_data)
        return 0;
    if (m_block)
        return std::uint64_t(offset) + 4 <= m_block->getSize() ? skinRecordLoad32(m_data + offset) : 0;
    return m_file->contains(m_data + offset, 4) ? skinRecordLoad32(m_data + offset) : 0;
}

const std::uint8_t* SSkinRecord::follow(const std::uint8_t* field, std::uint32_t size, bool slot) const
{
    // A field of the block: every reference in it counts from the field (the
    // block's relocated slots are kept as they are stored).
    if (m_block && field >= m_block->getData() && field < m_block->getData() + m_block->getSize())
        return m_block->resolve(static_cast<std::uint32_t>(field - m_block->getData()), size);
    // Reached without a block, or for a field outside the block's bytes, such as an entry of a
    // table that a reference led to elsewhere.
    if (!m_file || !m_file->contains(field, 4))
        return nullptr;
    const res::SRecord place(m_file, field);
    // Only this path looks at slot; inside a block both kinds of reference are resolved alike.
    return (slot ? place.pointer(0, size) : place.relative(0, size)).getData();
}

// Takes the same two paths as follow(), but has no size to pass because the length of a string is
// not known beforehand.
const char* SSkinRecord::followString(const std::uint8_t* field) const
{
    if (m_block && field >= m_block->getData() && field < m_block->getData() + m_block->getSize())
        return m_block->resolveString(static_cast<std::uint32_t>(field - m_block->getData()));
    if (!m_file || !m_file->contains(field, 4))
        return nullptr;
    return res::SRecord(m_file, field).string(0);
}

bool SSkinRecord::check() const
{
    if (!m_data)
        return skinRecordRefuse("no record");
    // Must come first: once all 113 bytes are known to fit, a zero from u32() below is a stored
    // zero and not a failed read.
    const bool whole = m_block ? m_block->getSize() >= Size : m_file->contains(m_data, Size);
    if (!whole)
        return skinRecordRefuse("the record does not fit");
    // Read as signed, so 0xFFFFFFFF is -1 and refused here, while getJointCount() turns the same
    // value into 0.
    const std::int32_t joints = static_cast<std::int32_t>(u32(JointCount));
    if (joints < 0)
        return skinRecordRefuse("negative joint count");
    if (joints > 0) {
        if (!at(InverseBindMatrices, bytes(joints, MatrixSize), false))
            return skinRecordRefuse("inverse bind matrices");
        const std::uint8_t* table = at(JointTable, bytes(joints, 4), false);
        if (!table)
            return skinRecordRefuse("joint table");
        // The table being in range says nothing about where its entries lead, so each name is
        // followed on its own.
        for (std::int32_t i = 0; i < joints; ++i)
            if (!followString(table + 4 * i))
                return skinRecordRefuse("joint name");
        if (u32(JointBoxFlag) != 0 && !at(JointBoxes, bytes(joints, BoxSize), false))
            return skinRecordRefuse("joint boxes");
    }
    const std::int32_t vertices = static_cast<std::int32_t>(u32(InfluenceVertexCount));
    if (vertices < 0)
        return skinRecordRefuse("negative influence vertex count");
    // The stride depends on the record's own N: with N = 3 a record takes 16 bytes, so 100
    // vertices need 1600.
    if (vertices > 0 && !at(InfluenceRecords, bytes(vertices, getInfluenceStride()), false))
        return skinRecordRefuse("influence records");
    // The per-buffer joint lists are left to getJointListCount() and getJointList(), which test
    // them on every call.
    return true;
}

core::CMatrix4 SSkinRecord::getBindShapeMatrix() const
{
    const bool whole = m_data && (m_block ? m_block->getSize() >= BindShapeMatrix + MatrixSize
                                          : m_file->contains(m_data + BindShapeMatrix, MatrixSize));
    return whole ? loadMatrix(m_data + BindShapeMatrix) : core::CMatrix4();
}

const char* SSkinRecord::getSourceGeometryId() const
{
    if (!m_data)
        return nullptr;
    const char* reference = followString(m_data + SourceGeometry);
    // Skips the leading character, so "#body" gives "body". An empty string has nothing to skip
    // and counts as no reference.
    return reference && reference[0] ? reference + 1 : nullptr;
}

std::uint32_t SSkinRecord::getJointCount() const
{
    const std::int32_t joints = static_cast<std::int32_t>(u32(JointCount));
    return joints > 0 ? static_cast<std::uint32_t>(joints) : 0;
}

core::CMatrix4 SSkinRecord::getInverseBindMatrix(std::uint32_t joint) const
{
    if (joint >= getJointCount())
        return core::CMatrix4();
    // Resolves the whole array, so the joint test above is enough to keep the matrix inside it;
    // joint 2 starts at byte 128.
    const std::uint8_t* matrices = at(InverseBindMatrices, bytes(getJointCount(), MatrixSize), false);
    return matrices ? loadMatrix(matrices + std::uint64_t(joint) * MatrixSize) : core::CMatrix4();
}

const char* SSkinRecord::getJointScopeId(std::uint32_t joint) const
{
    if (joint >= getJointCount())
        return nullptr;
    const std::uint8_t* table = at(JointTable, bytes(getJointCount(), 4), false);
    return table ? followString(table + 4u * joint) : nullptr;
}

std::uint32_t SSkinRecord::getInfluenceVertexCount() const
{
    const std::int32_t vertices = static_cast<std::int32_t>(u32(InfluenceVertexCount));
    return vertices > 0 ? static_cast<std::uint32_t>(vertices) : 0;
}

std::uint8_t SSkinRecord::getInfluenceCount() const
{
    if (!m_data)
        return 0;
    // Strictly greater, because the byte at 112 exists only in a block of at least 113 bytes.
    const bool inside = m_block ? m_block->getSize() > InfluenceCount : m_file->contains(m_data + InfluenceCount, 1);
    return inside ? m_data[InfluenceCount] : 0;
}

const std::uint8_t* SSkinRecord::getInfluenceData() const
{
    const std::uint32_t vertices = getInfluenceVertexCount();
    return vertices ? at(InfluenceRecords, bytes(vertices, getInfluenceStride()), false) : nullptr;
}

bool SSkinRecord::hasJointBoxes() const { return u32(JointBoxFlag) != 0; }

core::aabbox3df SSkinRecord::getJointBox(std::uint32_t joint) const
{
    if (!hasJointBoxes() || joint >= getJointCount())
        return core::aabbox3df();
    const std::uint8_t* boxes = at(JointBoxes, bytes(getJointCount(), BoxSize), false);
    if (!boxes)
        return core::aabbox3df();
    // Six floats per box, passed on in stored order; joint 2 starts at byte 48.
    const std::uint8_t* box = boxes + std::uint64_t(joint) * BoxSize;
    return core::aabbox3df(loadFloat(box), loadFloat(box + 4), loadFloat(box + 8), loadFloat(box + 12),
                           loadFloat(box + 16), loadFloat(box + 20));
}

std::uint32_t SSkinRecord::getJointListCount(std::uint32_t buffer) const
{
    // The range tested reaches just to the entry asked for: buffer 2 needs 3 * 8 = 24 bytes.
    // Adding 1 in 64 bits keeps the largest buffer number from wrapping to an empty range.
    const std::uint8_t* entries = at(BufferJointLists, bytes(std::uint64_t(buffer) + 1, 8), false);
    return entries ? skinRecordLoad32(entries + 8ull * buffer) : 0;
}

// Walks two levels of 8-byte pairs, each a count followed by an offset: the buffer's entry leads
// to its list headers, and the chosen header leads to the influences. A failure at any step
// returns the empty list.
SSkinRecord::SJointList SSkinRecord::getJointList(std::uint32_t buffer, std::uint32_t list) const
{
    SJointList out;
    const std::uint8_t* entries = at(BufferJointLists, bytes(std::uint64_t(buffer) + 1, 8), false);
    if (!entries)
        return out;
    const std::uint8_t* entry = entries + 8ull * buffer;
    const std::uint32_t count = skinRecordLoad32(entry);
    if (list >= count)
        return out;
    // The offset counts from its own field, hence entry + 4 and not entry is followed.
    const std::uint8_t* lists = follow(entry + 4, bytes(count, 8), false);
    if (!lists)
        return out;
    const std::uint8_t* header = lists + 8ull * list;
    const std::uint32_t influences = skinRecordLoad32(header);
    const std::uint8_t* data = influences ? follow(header + 4, bytes(influences, 8), false) : nullptr;
    if (data) {
        // Count is set only together with the data, so a non-zero Count guarantees a pointer for
        // getWeight() and getVertex().
        out.Count = influences;
        out.Influences = data;
    }
    return out;
}

} // namespace collada
} // namespace zanith

#pragma once

#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"

#include <cstdint>

namespace zanith {
namespace res {
class COnDemandBlock;
class File;
class SRecord;
} // namespace res
namespace collada {

// A skin record of a scene database, read in place: in the file's image, or at
// the start of the data of an on-demand block. Nothing is ever written into
// it. check() tests every count and reference against the bytes they lie in
// once; the accessors then resolve references as they are asked.
//
// Layout (references: "offsets" count from their own field; "slots" are
// pointer fields in the image and relocated references in a block):
//   +4 offset to the inverse bind matrices (64 bytes per joint)
//   +8 bind-shape matrix
//   +72 slot: the source geometry reference (one leading character, the id)
//   +76 joint count, +80 offset to the joint table (one slot per joint: its scope id)
//   +84 influence vertex count, +88 offset to the influence records:
//       per vertex four joint-index bytes, then N float weights
//   +96 offset to the per-buffer joint lists
//   +100 joint-box flag, +104 offset to the joint boxes (24 bytes per joint)
//   +108 zero in the file
//   +112 N, the influences per vertex of the influence records
class SSkinRecord
{
public:
    static constexpr std::uint32_t Size = 113;

    // One joint list of a buffer: the influences of one joint (8 bytes each:
    // float weight, 16-bit vertex index from the buffer's first vertex, two
    // unused bytes).
    struct SJointList
    {
        std::uint32_t Count = 0;
        const std::uint8_t* Influences = nullptr;

        float getWeight(std::uint32_t i) const;
        std::uint16_t getVertex(std::uint32_t i) const;
    };

    SSkinRecord() = default;
    // A record in the image of file.
    explicit SSkinRecord(const res::SRecord& record);
    // The record at the start of a loaded block's data.
    explicit SSkinRecord(const res::COnDemandBlock* block);

    explicit operator bool() const { return m_data != nullptr; }
    // The record's first byte: the key of its entries in the file's runtime slots.
    const void* getKey() const { return m_data; }

    // Tests every count and reference the record holds against the bytes it
    // lies in: false, with a level-3 line naming what, when one does not fit.
    bool check() const;

    core::CMatrix4 getBindShapeMatrix() const;
    // The text after the leading character of the source reference; null when none.
    const char* getSourceGeometryId() const;
    std::uint32_t getJointCount() const;
    // Identity for a joint outside the table.
    core::CMatrix4 getInverseBindMatrix(std::uint32_t joint) const;
    // Null for a joint outside the table or without a name.
    const char* getJointScopeId(std::uint32_t joint) const;

    std::uint32_t getInfluenceVertexCount() const;
    // N, the weights per influence record.
    std::uint8_t getInfluenceCount() const;
    // Bytes from one influence record to the next: (N + 1) * 4.
    std::uint32_t getInfluenceStride() const { return (getInfluenceCount() + 1u) * 4u; }
    // The influence records (vertex count * stride bytes); null when there are none.
    const std::uint8_t* getInfluenceData() const;

    bool hasJointBoxes() const;
    // The box of a joint in its own space; the empty box outside the table.
    core::aabbox3df getJointBox(std::uint32_t joint) const;

    // The number of joint lists of buffer b and list k of it; the lists are
    // checked when asked, an unreadable one is empty.
    std::uint32_t getJointListCount(std::uint32_t buffer) const;
    SJointList getJointList(std::uint32_t buffer, std::uint32_t list) const;

private:
    std::uint32_t u32(std::uint32_t offset) const;
    // Where the reference in the 32-bit field at address field leads (size
    // bytes there); slot says whether the field is a slot or an offset.
    const std::uint8_t* follow(const std::uint8_t* field, std::uint32_t size, bool slot) const;
    const char* followString(const std::uint8_t* field) const;
    const std::uint8_t* at(std::uint32_t offset, std::uint32_t size, bool slot) const
    {
        return m_data ? follow(m_data + offset, size, slot) : nullptr;
    }

    const res::File* m_file = nullptr;
    const res::COnDemandBlock* m_block = nullptr;
    const std::uint8_t* m_data = nullptr;
};

} // namespace collada
} // namespace zanith

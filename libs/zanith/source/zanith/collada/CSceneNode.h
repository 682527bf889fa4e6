#pragma once

#include "zanith/collada/IObject.h"
#include "zanith/res/SRecord.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace zanith {
namespace collada {

// Type codes of the database node kinds.
constexpr std::uint32_t ESNT_DAE_NODE = scene::makeTypeCode('d', 'a', 'e', 'n');
constexpr std::uint32_t ESNT_DAE_MESH = scene::makeTypeCode('d', 'a', 'e', 'm');
constexpr std::uint32_t ESNT_DAE_SKINNED_MESH = scene::makeTypeCode('d', 'a', 'e', 's');
constexpr std::uint32_t ESNT_DAE_MODULAR_SKINNED_MESH = scene::makeTypeCode('d', 'a', 'e', 'M');
constexpr std::uint32_t ESNT_DAE_BILLBOARD = scene::makeTypeCode('d', 'a', 'e', 'b');

// The plain transform node made for a node record of a visual scene: its
// identity and starting transformation come from the record, which the node's
// database handle keeps loaded. Also the base of the database's root, billboard
// and game nodes.
//
// Node record: 0 UID, 4 name, 8 scope id (strings), 12 position, 24 rotation
// (x, y, z, w), 40 scale (f32), 52 visible (u32), 72 self-relative offset of
// the user-data block (0 for none).
class CSceneNode : public scene::CEmptySceneNode, public IObject
{
public:
    static constexpr std::uint32_t RecordSize = 80;

    // A null record gives a node of the empty-node defaults.
    CSceneNode(const CColladaDatabase& database, const res::SRecord& record);

    const char* getUID() const override;
    const char* getScopeID() const override;
    std::uint32_t getType() const override { return ESNT_DAE_NODE; }
    // Puts position, rotation and scale back to the record's (visibility and
    // name stay); recursive, every child is asked the same.
    void resetTransformation(bool recursive) override;

    // The record's user-data block; null without a record, for an offset of 0,
    // or when the block's first word does not lie in the file.
    const std::uint8_t* getUserDataBlock() const;
    // The block's first 32-bit word; 0 without a block.
    std::uint32_t getUserDataValue() const;

    // Rebuilds the local box from the boxes of the database children (plain
    // nodes and billboards recomputed first, meshes as they are), each under
    // its relative transformation. Without such children the box stays.
    virtual void computeBoundingBox();
    // The world box of the mesh nodes below, through plain database nodes;
    // false when there is none (box untouched then).
    bool getMeshSubtreeBoundingBox(core::aabbox3df& box);

    const res::SRecord& getRecord() const { return m_record; }
    // The local box, as a game's own box recomputation writes it.
    void setLocalBoundingBox(const core::aabbox3df& box) { setBoundingBox(box); }

private:
    void applyRecordTransform();

    res::SRecord m_record;
};

} // namespace collada
} // namespace zanith

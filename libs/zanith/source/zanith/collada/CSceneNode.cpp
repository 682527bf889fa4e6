/*
 * Fills a scene node's name, visibility and transformation from a fixed-layout record and answers
 * identity and user-data queries from the same record. The record stays in m_record, so
 * resetTransformation can apply the starting transformation again later. Two walks go over the
 * children: one rebuilds the local boxes from the bottom up and stores them, the other merges
 * world boxes for the caller.
 */
#include "zanith/collada/CSceneNode.h"

#include <cfloat>

namespace zanith {
namespace collada {

namespace {

bool isMeshKind(std::uint32_t type)
{
    return type == ESNT_DAE_MESH || type == ESNT_DAE_SKINNED_MESH || type == ESNT_DAE_MODULAR_SKINNED_MESH;
}

} // namespace

CSceneNode::CSceneNode(const CColladaDatabase& database, const res::SRecord& record)
    : scene::CEmptySceneNode(0), IObject(database), m_record(record)
{
    if (!m_record)
        return;
    const char* name = m_record.string(4);
    setName(name ? name : "");
    applyRecordTransform();
    setVisible(m_record.u32(52) != 0);
}

// Reads the record unchecked, so the constructor and resetTransformation test m_record first.
void CSceneNode::applyRecordTransform()
{
    setPosition(core::vector3df(m_record.f32(12), m_record.f32(16), m_record.f32(20)));
    setRotation(core::quaternion(m_record.f32(24), m_record.f32(28), m_record.f32(32), m_record.f32(36)));
    setScale(core::vector3df(m_record.f32(40), m_record.f32(44), m_record.f32(48)));
}

const char* CSceneNode::getUID() const
{
    const char* uid = m_record ? m_record.string(0) : nullptr;
    return uid ? uid : "";
}

const char* CSceneNode::getScopeID() const
{
    const char* scope = m_record ? m_record.string(8) : nullptr;
    return scope ? scope : "";
}

void CSceneNode::resetTransformation(bool recursive)
{
    // A node without a record keeps its current transformation, but its children can still be
    // reset.
    if (m_record)
        applyRecordTransform();
    if (recursive)
        for (scene::ISceneNode& child : getChildren())
            child.resetTransformation(true);
}

const std::uint8_t* CSceneNode::getUserDataBlock() const
{
    // The offset comes from the file: the block is handed out only when at
    // least its first word lies inside the image.
    return m_record ? m_record.relative(72, 4).getData() : nullptr;
}

std::uint32_t CSceneNode::getUserDataValue() const
{
    const res::SRecord block = m_record ? m_record.relative(72, 4) : res::SRecord();
    return block ? block.u32(0) : 0;
}

void CSceneNode::computeBoundingBox()
{
    bool first = true;
    core::aabbox3df box;
    for (scene::ISceneNode& child : getChildren()) {
        const std::uint32_t type = child.getType();
        if (type == ESNT_DAE_NODE || type == ESNT_DAE_BILLBOARD) {
            // Recomputed first, because the box read below must already cover the child's own
            // subtree.
            if (auto* node = dynamic_cast<CSceneNode*>(&child))
                node->computeBoundingBox();
        } else if (!isMeshKind(type)) {
            continue;
        }
        // Brings the child's box into this node's space: a box from -1 to 1 in x under a child
        // moved by 5 counts as 4 to 6.
        const core::aabbox3df childBox = child.getRelativeTransformation().transformBox(child.getBoundingBox(0));
        if (first)
            box = childBox;
        else
            box.addInternalBox(childBox);
        first = false;
    }
    if (!first)
        setBoundingBox(box);
}

// Mesh boxes are already in world space, so nothing is transformed on the way up. Unlike
// computeBoundingBox, this does not descend into billboards.
bool CSceneNode::getMeshSubtreeBoundingBox(core::aabbox3df& box)
{
    bool found = false;
    for (scene::ISceneNode& child : getChildren()) {
        const std::uint32_t type = child.getType();
        core::aabbox3df contribution;
        if (isMeshKind(type)) {
            contribution = child.getTransformedBoundingBox(0);
        } else if (type == ESNT_DAE_NODE) {
            auto* node = dynamic_cast<CSceneNode*>(&child);
            contribution = core::aabbox3df(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
            if (!node || !node->getMeshSubtreeBoundingBox(contribution))
                continue;
        } else {
            continue;
        }
        // The first contribution overwrites whatever the caller passed in; only later ones are
        // merged.
        if (found)
            box.addInternalBox(contribution);
        else
            box = contribution;
        found = true;
    }
    return found;
}

} // namespace collada
} // namespace zanith

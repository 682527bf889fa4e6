/*
 * Redirects a source node's registration to its batch node and, when an instanced segment is
 * drawn, writes that instance's data into the slot the batch node names. getEntry grows the table
 * while it is filled; render and onRegisterSceneNode then only read it. The slot is read from the
 * owner during the call, so the owner must choose it before it calls render.
 */
#include "level/CGpuInstancingRenderableProxy.h"

#include "level/CBatchMesh.h"
#include "resources/AKLogger.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/scene/meshBatching.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterialRenderer.h"

namespace zanith::scene {

template <class TOwner>
CGpuInstancingRenderableProxy<TOwner>::CGpuInstancingRenderableProxy(video::IVideoDriver* driver, TOwner* owner,
                                                                     ISceneNode* source)
    : m_driver(driver), m_owner(owner), m_source(source)
{}

template <class TOwner>
CGpuInstancingRenderableProxy<TOwner>::~CGpuInstancingRenderableProxy()
{
    // Asked first so that a renderable given to the node later by someone else stays in place.
    if (m_source && m_source->getRenderable() == this)
        m_source->setRenderable(nullptr);
}

template <class TOwner>
typename CGpuInstancingRenderableProxy<TOwner>::SEntry*
CGpuInstancingRenderableProxy<TOwner>::getEntry(std::uint32_t renderId)
{
    if (!renderId)
        return nullptr;
    // For id 5 on an empty table this makes five default entries and returns the last. Growing can
    // move the array, so a pointer from an earlier call may no longer hold.
    if (m_entries.size() < renderId)
        m_entries.resize(renderId);
    return &m_entries[renderId - 1];
}

template <class TOwner>
void CGpuInstancingRenderableProxy<TOwner>::render(std::uint32_t renderId)
{
    if (!renderId || renderId > m_entries.size()) {
        if (!m_badRenderIdLogged)
            AKLogger::LogGeneral("WARNING: instancing proxy of %s has no render id %u (%lu entries)\n",
                                 m_source ? m_source->getName() : "?", renderId, m_entries.size());
        m_badRenderIdLogged = true;
        return;
    }
    const SEntry& entry = m_entries[renderId - 1];
    auto* mesh = m_owner ? m_owner->GetBatchMesh() : nullptr;
    if (!mesh)
        return;
    const std::uint32_t slot = m_owner->GetCurrentInstanceSlot() & 0xFFu;
    const boost::intrusive_ptr<video::CMaterial> batchMaterial =
        mesh->getMaterial(mesh->getSegmentBufferIndex(entry.SegmentNumber));
    if (batchMaterial && batchMaterial->getMaterialRenderer()) {
        const std::uint16_t table = batchMaterial->getMaterialRenderer()->getParameterID("InstanceTable");
        // An id of 0xFFFF is taken as a material without the table.
        if (table != 0xFFFF)
            batchMaterial->setParameterCvt(table, entry.PositionInBatch, static_cast<float>(slot));
    }
    if (m_driver && m_source)
        m_driver->setTransform(video::ETS_WORLD, m_source->getAbsoluteTransformation(), slot);
    if (batchMaterial && entry.Material)
        copyInstanceParameters(*entry.Material, entry.Technique, 0, *batchMaterial, 0, 0, slot);
}

template <class TOwner>
bool CGpuInstancingRenderableProxy<TOwner>::onRegisterSceneNode(std::uint32_t)
{
    bool all = true;
    // The loop goes on after a refusal, so later entries still get registered.
    for (const SEntry& entry : m_entries)
        if (entry.Material && !(m_owner && m_owner->onRegisterSceneNode(entry.SegmentNumber)))
            all = false;
    return all;
}

template class CGpuInstancingRenderableProxy<ManualBatchSceneNode>;

} // namespace zanith::scene

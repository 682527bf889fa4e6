/*
 * Keeps a list of meshes for each level of detail and animates, registers and bounds the meshes of
 * the level in use. onAnimate first lets select ask the selector for a level, at most once per
 * timer tick, then advances that level's meshes. Registration packs level, mesh and buffer into
 * the render data, and render unpacks them, so a draw does not depend on the level chosen since.
 * The world box is rebuilt on demand after the box-dirty flag is set.
 */
#include "zanith/collada/CLODMeshSceneNode.h"

#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ILODSelector.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/material/CMaterial.h"

#include <algorithm>

namespace zanith {
namespace collada {

// The base gets no mesh of its own. The number of levels is fixed here from the selector; without
// one there are no levels and appendMesh refuses each mesh.
CLODMeshSceneNode::CLODMeshSceneNode(const boost::intrusive_ptr<scene::ILODSelector>& selector,
                                     const res::SRecord& record, std::int32_t id, const core::vector3df& position,
                                     const core::quaternion& rotation, const core::vector3df& scale)
    : CMeshSceneNode(nullptr, record, id, position, rotation, scale), m_selector(selector),
      m_levels(selector ? selector->getLevelCount() : 0)
{
}

CLODMeshSceneNode::~CLODMeshSceneNode()
{
    // m_current is a plain pointer into the level lists, so it is cleared before the meshes it may
    // point to are let go.
    m_current = nullptr;
    m_levels.clear();
    m_selector = nullptr;
}

bool CLODMeshSceneNode::appendMesh(std::uint32_t level, const boost::intrusive_ptr<IMesh>& mesh)
{
    // meshOf reads the level and the mesh index from 8 bits each, so an index above 255 could not
    // be recovered at draw time.
    if (level >= m_levels.size() || level >= MaxLevels) {
        os::Printer::logf(3, "LOD mesh node \"%s\": no level %u for a mesh", getUID(), level);
        return false;
    }
    if (m_levels[level].size() >= MaxMeshesPerLevel) {
        os::Printer::logf(3, "LOD mesh node \"%s\": level %u already holds %u meshes", getUID(), level,
                          MaxMeshesPerLevel);
        return false;
    }
    m_levels[level].push_back(mesh);
    // Meshes of other levels don't count towards the boxes. Here both caches need a refresh:
    // m_boxStale covers the local box, the flag the world box.
    if (level == m_level) {
        m_boxStale = true;
        setFlagBits(scene::ESNF_BOX_DIRTY);
    }
    return true;
}

void CLODMeshSceneNode::select()
{
    const std::uint32_t tick = os::Timer::TickCount;
    // Makes repeated calls within a tick cheap and keeps the level steady for the whole tick.
    if (m_lastTick == tick)
        return;
    scene::CSceneManager* sceneManager = getSceneManager();
    scene::ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : nullptr;
    std::uint32_t level = m_level;
    if (camera && m_selector) {
        // The selector judges by the world box of the level still in use and is told that level.
        // An answer beyond the end is brought back to the last level: with 3 levels, 5 becomes 2.
        level = m_selector->selectLevel(boost::intrusive_ptr<scene::ICameraSceneNode>(camera),
                                        getTransformedBoundingBox(0), m_level, -1.0f);
        // An answer past the levels would name meshes the node does not have.
        if (level >= m_levels.size())
            level = m_levels.empty() ? 0 : static_cast<std::uint32_t>(m_levels.size() - 1);
    }
    m_levelChanged = level != m_level;
    m_level = level;
    // The world box is the union of the level's meshes: another level, another box.
    if (m_levelChanged)
        setFlagBits(scene::ESNF_BOX_DIRTY);
    m_lastTick = tick;
    // Observers are told once per new tick, whether or not the level has changed.
    if (sceneManager)
        for (scene::ISceneNodeObserver* observer : sceneManager->getNodeObservers())
            observer->onNodeNotification(getParent(), this);
}

void CLODMeshSceneNode::onAnimate(std::uint32_t timeMs)
{
    // Comes first so that the meshes advanced below are those of the level chosen for this tick.
    select();
    // The node's animators run once per step, however many meshes the level has.
    IMeshSceneNode::onAnimate(timeMs);
    if (m_level >= m_levels.size())
        return;
    for (const boost::intrusive_ptr<IMesh>& mesh : m_levels[m_level]) {
        // Set even when animation is off. After the loop it holds the level's last mesh, which
        // getUID falls back on when the record has no UID.
        m_current = mesh.get();
        if (mesh && (getFlags() & scene::ESNF_ANIMATION_ENABLED))
            mesh->onAnimate(timeMs);
    }
}

std::uint32_t CLODMeshSceneNode::passOf(const video::CMaterial* material) const
{
    return scene::isMaterialBlended(material) ? scene::ERP_TRANSPARENT : scene::ERP_SOLID;
}

bool CLODMeshSceneNode::onRegisterSceneNode(std::uint32_t context)
{
    scene::CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    if (!driver || m_level >= m_levels.size())
        return true;
    scene::INodeRegisterer* registerer = sceneManager->getNodeRegisterer();
    const std::vector<boost::intrusive_ptr<IMesh>>& meshes = m_levels[m_level];
    for (std::uint32_t j = 0; j < meshes.size(); ++j) {
        IMesh* mesh = meshes[j].get();
        if (!mesh)
            continue;
        // As under a mesh node: a deforming mesh (a skin) prepares its buffers here.
        mesh->onRegisterSceneNode(context);
        // The low 16 bits of the render data hold the buffer index plus one, so the highest index
        // that fits is 65534, stored as 65535.
        const std::uint32_t count = std::min<std::uint32_t>(mesh->getMeshBufferCount(), 0xFFFF);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!mesh->getMeshBuffer(i))
                continue;
            const boost::intrusive_ptr<video::CMaterial> material = mesh->getMaterial(i);
            const std::uint32_t answer = mesh->onPrepareBuffer(0, driver, i);
            if (answer == IMesh::EPA_WRITTEN || answer == IMesh::EPA_READY) {
                // Tested this late so that the buffers are still prepared when there is no
                // registerer.
                if (!registerer)
                    continue;
                const std::uint32_t data = packRenderData(m_level, j, i);
                registerer->registerNodeForRendering(this, context, material.get(), data, passOf(material.get()),
                                                     nullptr, scene::INodeRegisterer::NodeRenderingLayer);
                // The same render data goes into a second list, so a flagged node's buffer is
                // registered twice.
                if (getMeshNodeFlag())
                    registerer->registerNodeForRendering(this, context, material.get(), data,
                                                         scene::ERP_RENDER_TARGET, nullptr,
                                                         scene::INodeRegisterer::NodeRenderingLayer);
            } else if (answer == IMesh::EPA_REFRESH_BOX) {
                // The returned box is not used; the call is made for its effect on the mesh.
                mesh->getBoundingBox();
            }
        }
    }
    return true;
}

// Registers the buffers of all levels, whatever level is selected. Unlike onRegisterSceneNode it
// prepares no buffers and does not test for missing ones; the level in the render data lets render
// find the right mesh.
bool CLODMeshSceneNode::registerAllLevels(std::uint32_t context)
{
    scene::CSceneManager* sceneManager = getSceneManager();
    scene::INodeRegisterer* registerer = sceneManager ? sceneManager->getNodeRegisterer() : nullptr;
    if (!registerer)
        return true;
    for (std::uint32_t l = 0; l < m_levels.size(); ++l)
        for (std::uint32_t j = 0; j < m_levels[l].size(); ++j) {
            IMesh* mesh = m_levels[l][j].get();
            if (!mesh)
                continue;
            const std::uint32_t count = std::min<std::uint32_t>(mesh->getMeshBufferCount(), 0xFFFF);
            for (std::uint32_t i = 0; i < count; ++i) {
                const boost::intrusive_ptr<video::CMaterial> material = mesh->getMaterial(i);
                registerer->registerNodeForRendering(this, context, material.get(), packRenderData(l, j, i),
                                                     passOf(material.get()), nullptr,
                                                     scene::INodeRegisterer::NodeRenderingLayer);
            }
        }
    return true;
}

IMesh* CLODMeshSceneNode::meshOf(std::uint32_t renderData) const
{
    // Example: 0x02010004 is level 2, mesh 1 and, after the callers subtract one, buffer 3. Data
    // that names a level or mesh the node does not have gives null, which the callers test for.
    const std::uint32_t level = renderData >> 24;
    const std::uint32_t j = (renderData >> 16) & 0xFF;
    if (level >= m_levels.size() || j >= m_levels[level].size())
        return nullptr;
    return m_levels[level][j].get();
}

void CLODMeshSceneNode::render(std::uint32_t renderData)
{
    // The mesh goes to the draw as an argument: draws of this node from
    // several threads do not share a current-mesh field.
    if (IMesh* mesh = meshOf(renderData))
        drawBuffer(*mesh, (renderData & 0xFFFF) - 1);
}

std::int32_t CLODMeshSceneNode::queryPartValue(std::uint32_t renderData)
{
    IMesh* mesh = meshOf(renderData);
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer =
        mesh ? mesh->getMeshBuffer((renderData & 0xFFFF) - 1) : nullptr;
    // The vertex count of the buffer the render data names, or -1 when the mesh, the buffer or its
    // streams are missing.
    return buffer && buffer->VertexStreams ? static_cast<std::int32_t>(buffer->VertexStreams->vertexCount) : -1;
}

const core::aabbox3df& CLODMeshSceneNode::getBoundingBox(std::uint32_t) const
{
    // The union is computed on request and kept, so this const getter writes to its cached
    // members. A level without meshes leaves the box as its default constructor makes it.
    if (m_levelChanged || m_boxStale) {
        core::aabbox3df box;
        if (m_level < m_levels.size())
            for (const boost::intrusive_ptr<IMesh>& mesh : m_levels[m_level])
                if (mesh)
                    box.addInternalBox(mesh->getBoundingBox());
        m_localBox = box;
        m_levelChanged = false;
        m_boxStale = false;
    }
    return m_localBox;
}

const core::aabbox3df& CLODMeshSceneNode::getTransformedBoundingBox(std::uint32_t part)
{
    if (getFlags() & scene::ESNF_BOX_DIRTY) {
        core::aabbox3df box;
        if (m_level < m_levels.size())
            for (const boost::intrusive_ptr<IMesh>& mesh : m_levels[m_level])
                if (mesh)
                    box.addInternalBox(mesh->getTransformedBoundingBox(getAbsoluteTransformation()));
        // Children report boxes that already include their own transforms, so they are added as
        // they are, while the meshes above need this node's absolute transformation.
        for (ISceneNode& child : getChildren())
            box.addInternalBox(child.getTransformedBoundingBox(0));
        // The box is stored before the flag is cleared, and the base getter then returns the
        // stored value.
        storeTransformedBoundingBox(box);
        clearFlagBits(scene::ESNF_BOX_DIRTY);
    }
    return ISceneNode::getTransformedBoundingBox(part);
}

const char* CLODMeshSceneNode::getUID() const
{
    // The record's own UID wins, then the mesh animated last, then the first mesh of the level; a
    // node with none of these answers with an empty string, not null.
    if (getRecord())
        if (const char* uid = getRecord().string(0))
            return uid;
    if (m_current)
        return m_current->getIdentifier();
    if (m_level < m_levels.size() && !m_levels[m_level].empty() && m_levels[m_level].front())
        return m_levels[m_level].front()->getIdentifier();
    return "";
}

CLODMeshSceneNode::Ptr CLODMeshSceneNode::clone()
{
    // The copy shares this node's selector, and its constructor sizes the level lists from it.
    boost::intrusive_ptr<CLODMeshSceneNode> copy(
        new CLODMeshSceneNode(m_selector, getRecord(), getID(), getPosition(), getRotation(), getScale()));
    copy->cloneMembers(this);
    return copy;
}

} // namespace collada
} // namespace zanith

#pragma once

#include "zanith/collada/CMeshSceneNode.h"

#include <vector>

namespace zanith {
namespace scene {
class ILODSelector;
}
namespace collada {

constexpr std::uint32_t ESNT_DAE_LOD_MESH = scene::makeTypeCode('d', 'a', 'e', 'l');

// Shows one of several detail levels of a model; each level is a list of
// meshes. The selector chooses the level from the active camera and the
// node's world box, at most once per engine tick; the node then animates,
// registers and draws the meshes of that level as the mesh node does.
//
// Render data: bits 0-15 the buffer index plus one, 16-23 the mesh's index in
// its level, 24-31 the level; so at most 256 levels of 256 meshes.
class CLODMeshSceneNode : public CMeshSceneNode
{
public:
    static constexpr std::uint32_t MaxLevels = 256;
    static constexpr std::uint32_t MaxMeshesPerLevel = 256;

    // One empty level per level the selector counts.
    CLODMeshSceneNode(const boost::intrusive_ptr<scene::ILODSelector>& selector, const res::SRecord& record,
                      std::int32_t id, const core::vector3df& position, const core::quaternion& rotation,
                      const core::vector3df& scale);
    ~CLODMeshSceneNode() override;

    // Appends a mesh to a level; false, with a log line, for a level the
    // node does not have or one that is full (the render data could not
    // tell its meshes apart).
    bool appendMesh(std::uint32_t level, const boost::intrusive_ptr<IMesh>& mesh);

    // Registers the buffers of the current level's meshes.
    bool onRegisterSceneNode(std::uint32_t context) override;
    // Registers every buffer of every mesh of every level, without preparing.
    bool registerAllLevels(std::uint32_t context);
    void render(std::uint32_t renderData) override;
    // Selects the level, runs the node's animators once, then animates each
    // mesh of the level.
    void onAnimate(std::uint32_t timeMs) override;
    std::int32_t queryPartValue(std::uint32_t renderData) override;
    // The union of the current level's mesh boxes, rebuilt after a change.
    const core::aabbox3df& getBoundingBox(std::uint32_t part) const override;
    const core::aabbox3df& getTransformedBoundingBox(std::uint32_t part) override;
    const char* getUID() const override;
    std::uint32_t getType() const override { return ESNT_DAE_LOD_MESH; }
    // Same selector, record, id and transformation; the levels are empty.
    Ptr clone() override;

    std::uint32_t getLevelCount() const { return static_cast<std::uint32_t>(m_levels.size()); }
    const std::vector<boost::intrusive_ptr<IMesh>>& getLevel(std::uint32_t level) const { return m_levels[level]; }
    std::uint32_t getCurrentLevel() const { return m_level; }
    bool hasLevelChanged() const { return m_levelChanged; }
    const boost::intrusive_ptr<scene::ILODSelector>& getSelector() const { return m_selector; }
    // The last mesh animated; null before the first step.
    IMesh* getCurrentMesh() const { return m_current; }

    static std::uint32_t packRenderData(std::uint32_t level, std::uint32_t mesh, std::uint32_t buffer)
    {
        return (buffer + 1) | (mesh << 16) | (level << 24);
    }

private:
    void select();
    IMesh* meshOf(std::uint32_t renderData) const;
    std::uint32_t passOf(const video::CMaterial* material) const;

    boost::intrusive_ptr<scene::ILODSelector> m_selector;
    std::vector<std::vector<boost::intrusive_ptr<IMesh>>> m_levels;
    std::uint32_t m_level = 0;
    std::uint32_t m_lastTick = 0xFFFFFFFFu;
    mutable bool m_levelChanged = false;
    // Meshes were appended to the current level since the box was built.
    mutable bool m_boxStale = true;
    mutable core::aabbox3df m_localBox;
    IMesh* m_current = nullptr;
};

} // namespace collada
} // namespace zanith

#pragma once

#include "zanith/collada/CSkinnedMeshSceneNode.h"
#include "zanith/collada/animation/CModularSkinnedMesh.h"

namespace zanith {
namespace collada {

// The game's handle on a modular character or weapon: reports the categories
// and modules of its modular skinned mesh, selects modules, exchanges the
// selection as enumeration attributes named by the categories, can register
// itself as one piece and can prepare one buffer per category and material
// ahead of any module change.
class CModularSkinnedMeshSceneNode : public CSkinnedMeshSceneNode
{
public:
    // The literal that names no module in the attributes.
    static constexpr const char* NotUsedLiteral = "not used (-1)";

    CModularSkinnedMeshSceneNode(const boost::intrusive_ptr<CModularSkinnedMesh>& mesh, const res::SRecord& record,
                                 std::int32_t id, const core::vector3df& position, const core::quaternion& rotation,
                                 const core::vector3df& scale);

    std::uint32_t getType() const override { return ESNT_DAE_MODULAR_SKINNED_MESH; }
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    // A category whose attribute is missing keeps its module.
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    // Hands the node to the registerer once, as a whole (render data -1, pass 3).
    virtual bool registerWhole(std::uint32_t context);
    // One zeroed mesh buffer per category and distinct material, sized for the
    // largest module buffer of that material and drawn once so that the
    // driver compiles it; then the slots take theirs.
    virtual void preallocateModuleBuffers();

    CModularSkinnedMesh* getModularMesh() const { return m_modular; }

    std::int32_t getCategoryCount() const { return m_modular ? m_modular->getCategoryCount() : 0; }
    const char* getCategoryName(std::int32_t category) const
    {
        return m_modular ? m_modular->getCategoryName(category) : nullptr;
    }
    std::int32_t getModuleCount(std::int32_t category) const
    {
        return m_modular ? m_modular->getModuleCount(category) : 0;
    }
    const char* getModuleName(std::int32_t category, std::int32_t module) const
    {
        return m_modular ? m_modular->getModuleName(category, module) : nullptr;
    }
    const char* getModuleName(std::int32_t category) const
    {
        return m_modular ? m_modular->getModuleName(category) : nullptr;
    }
    std::int32_t getModule(std::int32_t category) const { return m_modular ? m_modular->getModule(category) : -1; }
    std::int32_t findModule(const char* name) const { return m_modular ? m_modular->findModule(name) : -1; }
    std::int32_t findCategory(const char* name) const { return m_modular ? m_modular->findCategory(name) : -1; }
    void setModule(std::int32_t category, std::int32_t module, bool update)
    {
        if (m_modular)
            m_modular->setModule(category, module, update);
    }
    void setModule(const char* category, const char* module, bool update)
    {
        if (m_modular)
            m_modular->setModule(category, module, update);
    }
    // The material of the first group that draws the named category.
    boost::intrusive_ptr<video::CMaterial> getCategoryMaterial(const char* category) const;

    // The one-off draw of preallocateModuleBuffers; runs on the main thread.
    void drawPreallocated(const boost::intrusive_ptr<video::CMaterial>& material,
                          const boost::intrusive_ptr<scene::CMeshBuffer>& buffer);

private:
    CModularSkinnedMesh* m_modular;
};

} // namespace collada
} // namespace zanith

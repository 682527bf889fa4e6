#pragma once

#include "zanith/scene/ISceneNodeFactory.h"

#include <string>
#include <vector>

namespace zanith {
namespace io {
class IFileSystem;
}
namespace scene {

class CSceneManager;

// The factory of the engine's built-in node kinds, registered first by every
// scene manager: cube, sphere, text, terrain, sky box, shadow volume, mesh,
// light, empty, camera and billboard. Shadow volumes and billboards are listed
// but not made (null). A camera it makes becomes the active camera.
class CDefaultSceneNodeFactory : public ISceneNodeFactory
{
public:
    CDefaultSceneNodeFactory(CSceneManager* sceneManager, const boost::intrusive_ptr<io::IFileSystem>& fileSystem);
    ~CDefaultSceneNodeFactory() override;

    boost::intrusive_ptr<ISceneNode> createSceneNode(std::uint32_t type, ISceneNode* parent) override;
    boost::intrusive_ptr<ISceneNode> createSceneNodeByName(const char* name, ISceneNode* parent) override;
    std::uint32_t getCreatableTypeCount() const override { return static_cast<std::uint32_t>(m_types.size()); }
    std::uint32_t getCreatableType(std::uint32_t index) const override;
    const char* getCreatableTypeName(std::uint32_t index) const override;
    const char* getCreatableTypeNameOfType(std::uint32_t type) const override;

    // Exact, case-sensitive; "unkn" when no entry has the name.
    std::uint32_t getTypeFromName(const char* name) const;

private:
    struct SEntry
    {
        std::uint32_t type;
        std::string name;
    };
    std::vector<SEntry> m_types;
    CSceneManager* m_sceneManager;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
};

} // namespace scene
} // namespace zanith

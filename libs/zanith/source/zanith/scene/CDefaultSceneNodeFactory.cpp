#include "zanith/scene/CDefaultSceneNodeFactory.h"

#include "zanith/gui/IGUIFont.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CSceneCollisionManager.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CTextSceneNode.h"

#include <cstring>

namespace zanith {
namespace scene {

CDefaultSceneNodeFactory::CDefaultSceneNodeFactory(CSceneManager* sceneManager,
                                                   const boost::intrusive_ptr<io::IFileSystem>& fileSystem)
    : m_sceneManager(sceneManager), m_fileSystem(fileSystem)
{
    m_types = {
        {makeTypeCode('c', 'u', 'b', 'e'), "cube"},
        {makeTypeCode('s', 'p', 'h', 'r'), "sphere"},
        {makeTypeCode('t', 'e', 'x', 't'), "text"},
        {makeTypeCode('t', 'e', 'r', 'r'), "terrain"},
        {makeTypeCode('s', 'k', 'y', '_'), "skyBox"},
        {makeTypeCode('s', 'h', 'd', 'w'), "shadowVolume"},
        {makeTypeCode('m', 'e', 's', 'h'), "mesh"},
        {makeTypeCode('l', 'g', 'h', 't'), "light"},
        {ESNT_EMPTY, "empty"},
        {ESNT_CAMERA, "camera"},
        {makeTypeCode('b', 'i', 'l', 'l'), "billBoard"},
    };
}

CDefaultSceneNodeFactory::~CDefaultSceneNodeFactory() = default;

boost::intrusive_ptr<ISceneNode> CDefaultSceneNodeFactory::createSceneNode(std::uint32_t type, ISceneNode* parent)
{
    boost::intrusive_ptr<ISceneNode> node;
    if (type == ESNT_EMPTY) {
        node = new CEmptySceneNode(0);
    } else if (type == ESNT_CAMERA) {
        boost::intrusive_ptr<CCameraSceneNode> camera(
            new CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), false));
        node = camera;
        if (m_sceneManager)
            m_sceneManager->setActiveCamera(camera);
    } else if (type == ESNT_TEXT) {
        // Without a font it draws nothing until it is given one.
        node = new CTextSceneNode(-1, nullptr,
                                  m_sceneManager ? m_sceneManager->getSceneCollisionManager() : nullptr,
                                  core::vector3df(0.0f, 0.0f, 0.0f), L"example", video::SColor(0x64FFFFFF));
    }
    if (node && parent)
        parent->addChild(node);
    return node;
}

boost::intrusive_ptr<ISceneNode> CDefaultSceneNodeFactory::createSceneNodeByName(const char* name,
                                                                                  ISceneNode* parent)
{
    return createSceneNode(getTypeFromName(name), parent);
}

std::uint32_t CDefaultSceneNodeFactory::getCreatableType(std::uint32_t index) const
{
    return index < m_types.size() ? m_types[index].type : ESNT_UNKNOWN;
}

const char* CDefaultSceneNodeFactory::getCreatableTypeName(std::uint32_t index) const
{
    return index < m_types.size() ? m_types[index].name.c_str() : nullptr;
}

const char* CDefaultSceneNodeFactory::getCreatableTypeNameOfType(std::uint32_t type) const
{
    for (const SEntry& entry : m_types)
        if (entry.type == type)
            return entry.name.c_str();
    return nullptr;
}

std::uint32_t CDefaultSceneNodeFactory::getTypeFromName(const char* name) const
{
    if (name)
        for (const SEntry& entry : m_types)
            if (entry.name == name)
                return entry.type;
    return ESNT_UNKNOWN;
}

} // namespace scene
} // namespace zanith

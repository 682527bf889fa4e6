/*
 * Makes scene nodes from a type code or a name, each with fixed default settings that the caller
 * changes afterwards. The constructor fills a table of codes and names that the query methods
 * search; creation by name turns the name into a code there and hands it to createSceneNode. That
 * method has its own chain of branches, so a new kind needs both a table entry and a branch. A
 * code without a branch yields null, even when the table lists it.
 */
#include "zanith/scene/CDefaultSceneNodeFactory.h"

#include "zanith/gui/IGUIFont.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/scene/CMeshSceneNode.h"
#include "zanith/scene/CSceneCollisionManager.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CSkyBoxSceneNode.h"
#include "zanith/scene/CTerrainSceneNode.h"
#include "zanith/scene/CTextSceneNode.h"
#include "zanith/scene/geometryCreator.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"

#include <cstring>

namespace zanith {
namespace scene {

namespace {

constexpr std::uint32_t ESNT_CUBE = makeTypeCode('c', 'u', 'b', 'e');
constexpr std::uint32_t ESNT_SPHERE = makeTypeCode('s', 'p', 'h', 'r');
// Position, texture coordinates 0, normal and colour.
constexpr std::uint32_t ShapeMask = 0x30003;
constexpr std::uint32_t ShapeUsage = video::EBU_NONE;
// The terrain's vertex mask: position and texture coordinates 0.
constexpr std::uint32_t TerrainMask = 4;

// Wraps a mesh, or null, in a node with id 0 at the origin, unrotated and unscaled.
ISceneNode::Ptr makeMeshNode(const boost::intrusive_ptr<IMesh>& mesh)
{
    return new CMeshSceneNode(mesh, 0, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
                              core::vector3df(1, 1, 1));
}

} // namespace

// The scene manager is held as a plain pointer and read at each creation, so it must outlive the
// factory. Null is allowed: nodes are then made without a driver.
CDefaultSceneNodeFactory::CDefaultSceneNodeFactory(CSceneManager* sceneManager,
                                                   const boost::intrusive_ptr<io::IFileSystem>& fileSystem)
    : m_sceneManager(sceneManager), m_fileSystem(fileSystem)
{
    // The order here is the index order that getCreatableType and getCreatableTypeName expose.
    m_types = {
        {ESNT_CUBE, "cube"},
        {ESNT_SPHERE, "sphere"},
        {ESNT_TEXT, "text"},
        {ESNT_TERRAIN, "terrain"},
        {ESNT_SKY_BOX, "skyBox"},
        {makeTypeCode('s', 'h', 'd', 'w'), "shadowVolume"},
        {ESNT_MESH, "mesh"},
        {ESNT_LIGHT, "light"},
        {ESNT_EMPTY, "empty"},
        {ESNT_CAMERA, "camera"},
        {makeTypeCode('b', 'i', 'l', 'l'), "billBoard"},
    };
}

// Defined here because the header only forward-declares io::IFileSystem, and releasing
// m_fileSystem needs the complete type.
CDefaultSceneNodeFactory::~CDefaultSceneNodeFactory() = default;

boost::intrusive_ptr<ISceneNode> CDefaultSceneNodeFactory::createSceneNode(std::uint32_t type, ISceneNode* parent)
{
    // Stays null unless a branch below matches the type.
    boost::intrusive_ptr<ISceneNode> node;
    video::IVideoDriver* driver = m_sceneManager ? m_sceneManager->getVideoDriver() : nullptr;
    const video::SColor white(255, 255, 255, 255);
    if (type == ESNT_CUBE) {
        // Without a driver the shape cannot be built: the node then has no mesh.
        node = makeMeshNode(buildCubeMesh(ShapeMask, driver, 1.0f, white, ShapeUsage));
    } else if (type == ESNT_SPHERE) {
        node = makeMeshNode(
            buildSphereMesh(ShapeMask, driver, 5.0f, 16, 16, ShapeUsage, core::vector3df(0, 0, 0), white));
    } else if (type == ESNT_MESH) {
        // A mesh node starts without a mesh; the caller supplies one.
        node = makeMeshNode(nullptr);
    } else if (type == ESNT_TERRAIN) {
        node = new CTerrainSceneNode(m_fileSystem, -1, TerrainMask, 17, 17, core::vector3df(0, 0, 0),
                                     core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1), driver);
    } else if (type == ESNT_SKY_BOX) {
        // Six null textures: the sky box starts with blank sides.
        const boost::intrusive_ptr<video::ITexture> noTextures[6];
        node = new CSkyBoxSceneNode(driver, noTextures, 0);
    } else if (type == ESNT_EMPTY) {
        node = new CEmptySceneNode(0);
    } else if (type == ESNT_CAMERA) {
        // Looks from the origin towards (0, 0, 100), and is kept under its own type so that it can
        // also be passed to setActiveCamera.
        boost::intrusive_ptr<CCameraSceneNode> camera(
            new CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), false));
        node = camera;
        // This happens before the camera is attached to its parent below.
        if (m_sceneManager)
            m_sceneManager->setActiveCamera(camera);
    } else if (type == ESNT_LIGHT) {
        // The light node has no one-argument form: the default light is used.
        node = new CLightSceneNode();
    } else if (type == ESNT_TEXT) {
        // Without a font it draws nothing until it is given one.
        node = new CTextSceneNode(-1, nullptr,
                                  m_sceneManager ? m_sceneManager->getSceneCollisionManager() : nullptr,
                                  core::vector3df(0.0f, 0.0f, 0.0f), L"example", video::SColor(0x64FFFFFF));
    }
    // Without a parent the returned pointer is what keeps the new node alive, so the caller must
    // hold it.
    if (node && parent)
        parent->addChild(node);
    return node;
}

boost::intrusive_ptr<ISceneNode> CDefaultSceneNodeFactory::createSceneNodeByName(const char* name,
                                                                                  ISceneNode* parent)
{
    // An unknown or null name becomes ESNT_UNKNOWN, which no branch handles, so the result is
    // null.
    return createSceneNode(getTypeFromName(name), parent);
}

std::uint32_t CDefaultSceneNodeFactory::getCreatableType(std::uint32_t index) const
{
    return index < m_types.size() ? m_types[index].type : ESNT_UNKNOWN;
}

const char* CDefaultSceneNodeFactory::getCreatableTypeName(std::uint32_t index) const
{
    // The text belongs to the table, which is filled only in the constructor, so the pointer stays
    // valid as long as the factory.
    return index < m_types.size() ? m_types[index].name.c_str() : nullptr;
}

const char* CDefaultSceneNodeFactory::getCreatableTypeNameOfType(std::uint32_t type) const
{
    // A linear search; null means the type is not in the table.
    for (const SEntry& entry : m_types)
        if (entry.type == type)
            return entry.name.c_str();
    return nullptr;
}

std::uint32_t CDefaultSceneNodeFactory::getTypeFromName(const char* name) const
{
    // Checked first because comparing a std::string with a null pointer is undefined.
    if (name)
        for (const SEntry& entry : m_types)
            if (entry.name == name)
                return entry.type;
    return ESNT_UNKNOWN;
}

} // namespace scene
} // namespace zanith

#include "zanith/scene/CSceneManager.h"

#include "zanith/io/IAttributes.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CDefaultSceneNodeFactory.h"
#include "zanith/scene/CSceneCollisionManager.h"
#include "zanith/scene/CSceneManagerRootNode.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/IRenderTargetPass.h"
#include "zanith/scene/ISceneNodeAnimator.h"
#include "zanith/scene/ISceneNodeFactory.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace scene {

namespace {
constexpr std::uint8_t SceneStencilClearValue = 127;
constexpr std::uint32_t DefaultShadowColor = 0x96000000u;
} // namespace

CSceneManager::CSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                             const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                             const boost::intrusive_ptr<ICuller>& culler,
                             const boost::intrusive_ptr<IReferenceCounted>& fourth,
                             const boost::intrusive_ptr<IReferenceCounted>& fifth)
    : m_currentDriver(driver.get()), m_driver(driver), m_fileSystem(fileSystem), m_fifth(fifth), m_fourth(fourth),
      m_nodeRegisterer(this), m_ownerThread(pthread_self())
{
    if (culler)
        m_cullers.push_back(culler);
    if (m_driver)
        m_driver->setClearStencil(SceneStencilClearValue);

    m_root = new CSceneManagerRootNode(this);
    m_topLevel.push_back(*m_root);
    m_root->setSceneManager(this);

    m_collisionManager = new CSceneCollisionManager(this, m_driver.get());
    registerSceneNodeFactory(new CDefaultSceneNodeFactory(this, m_fileSystem));
    setShadowColor(video::SColor(DefaultShadowColor));
}

CSceneManager::~CSceneManager()
{
    removeQueuedNodes();
    m_collisionManager = nullptr;
    m_fourth = nullptr;
    m_fifth = nullptr;
    m_fileSystem = nullptr;
    m_activeCamera = nullptr;
    m_factories.clear();
    m_deferredAnimators.clear();
    m_renderTargetPasses.clear();
    m_cullers.clear();
    m_driver = nullptr;
    m_currentDriver = nullptr;
    m_topLevel.clear();
    // Nodes that outlive the scene manager (held elsewhere) must not reach it.
    m_root->setSceneManager(nullptr);
    m_root = nullptr;
}

bool CSceneManager::registerNodeForRendering(ISceneNode* node, std::uint32_t context, video::CMaterial* material,
                                             std::uint32_t renderData, std::uint32_t pass,
                                             const core::vector3df* position, std::int32_t layer)
{
    switch (pass) {
    case ERP_CAMERA:
        for (const SNodeEntry& entry : m_cameraList)
            if (entry.node == node)
                return false;
        m_cameraList.push_back({node, renderData});
        return true;
    case ERP_LIGHT: {
        const float distance = m_cameraPosition.getDistanceFromSQ(node->getAbsoluteTransformation().getTranslation());
        const core::aabbox3df& box = node->getBoundingBox(renderData);
        const float extent = -0.5f * (box.MaxEdge - box.MinEdge).getLengthSQ();
        m_lightList.push_back({node, renderData, static_cast<double>(distance) + static_cast<double>(extent)});
        return true;
    }
    case ERP_SKY_BOX:
    case ERP_SHADOW_VOLUME:
    case ERP_ORDERED:
    case ERP_RENDER_TARGET:
        findNodeList(pass)->push_back({node, renderData});
        return true;
    case ERP_SOLID:
        appendMaterialEntry(m_solidList, node, material, renderData, position, layer);
        return true;
    case ERP_SOLID_DISCARD:
        appendMaterialEntry(m_discardList, node, material, renderData, position, layer);
        return true;
    case ERP_TRANSPARENT:
        appendMaterialEntry(m_compiling ? m_solidList : m_transparentList, node, material, renderData, position, layer);
        return true;
    case ERP_AUTOMATIC: {
        std::vector<SMaterialEntry>* list = &m_solidList;
        if (material) {
            const SRenderMaterialQueries& queries = getRenderMaterialQueries();
            if (!m_compiling && queries.blendEnabled && queries.blendEnabled(material))
                list = &m_transparentList;
            else if (queries.hasDiscard && queries.hasDiscard(material))
                list = &m_discardList;
        }
        appendMaterialEntry(*list, node, material, renderData, position, layer);
        return true;
    }
    default:
        return false;
    }
}

void CSceneManager::appendMaterialEntry(std::vector<SMaterialEntry>& list, ISceneNode* node,
                                        video::CMaterial* material, std::uint32_t renderData,
                                        const core::vector3df* position, std::int32_t layer)
{
    if (layer == NodeRenderingLayer)
        layer = node->getRenderingLayer();
    const core::vector3df where = position ? *position : node->getAbsoluteTransformation().getTranslation();
    const float distance = m_cameraPosition.getDistanceFromSQ(where) + node->getCameraOffset();
    list.push_back({node, renderData, material, layer, distance});
}

std::vector<SNodeEntry>* CSceneManager::findNodeList(std::uint32_t pass)
{
    switch (pass) {
    case ERP_CAMERA:
        return &m_cameraList;
    case ERP_SKY_BOX:
        return &m_skyBoxList;
    case ERP_SHADOW_VOLUME:
        return &m_shadowVolumeList;
    case ERP_ORDERED:
        return &m_orderedList;
    case ERP_RENDER_TARGET:
        return &m_renderTargetList;
    default:
        return nullptr;
    }
}

const std::vector<SNodeEntry>& CSceneManager::getNodeList(E_RENDER_PASS pass) const
{
    static const std::vector<SNodeEntry> none;
    const std::vector<SNodeEntry>* list = const_cast<CSceneManager*>(this)->findNodeList(pass);
    return list ? *list : none;
}

const std::vector<SMaterialEntry>& CSceneManager::getMaterialList(E_RENDER_PASS pass) const
{
    switch (pass) {
    case ERP_SOLID_DISCARD:
        return m_discardList;
    case ERP_TRANSPARENT:
        return m_transparentList;
    default:
        return m_solidList;
    }
}

void CSceneManager::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addString("Name", m_root->getName(), false);
    out->addInt("Id", m_root->getID(), false);
    out->addColorf("AmbientLight", m_ambientLight, false);
}

void CSceneManager::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*)
{
    if (!in)
        return;
    m_root->setName(in->getString("Name"));
    m_root->setID(in->getInt("Id"));
    m_ambientLight = in->getColorf("AmbientLight");
    m_root->setPosition(core::vector3df(0.0f, 0.0f, 0.0f));
    m_root->setRotation(core::quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    m_root->setScale(core::vector3df(1.0f, 1.0f, 1.0f));
    m_root->setVisible(true);
    m_root->setAutomaticCulling(0, EAC_OFF);
    m_root->setIsDebugObject(false);
    m_root->refreshAbsolutePosition(false);
}

ISceneNode::Ptr CSceneManager::getSceneNodeFromId(std::int32_t id, const ISceneNode::Ptr& start)
{
    return ISceneNode::getSceneNodeFromId(start ? start.get() : m_root.get(), id);
}

ISceneNode::Ptr CSceneManager::getSceneNodeFromUID(const char* uid, const ISceneNode::Ptr& start)
{
    return (start ? start.get() : m_root.get())->getSceneNodeFromUID(uid);
}

ISceneNode::Ptr CSceneManager::getSceneNodeFromName(const char* name, const ISceneNode::Ptr& start)
{
    return (start ? start.get() : m_root.get())->getSceneNodeFromName(name);
}

ISceneNode::Ptr CSceneManager::getSceneNodeFromType(std::uint32_t type, const ISceneNode::Ptr& start)
{
    return (start ? start.get() : m_root.get())->getSceneNodeFromType(type);
}

void CSceneManager::getSceneNodesFromType(std::uint32_t type, std::vector<ISceneNode::Ptr>& out,
                                          const ISceneNode::Ptr& start)
{
    (start ? start.get() : m_root.get())->getSceneNodesFromType(type, out);
}

void CSceneManager::cullFromNode(ISceneNode::Ptr& start)
{
    if (!m_activeCamera)
        return;
    const std::vector<boost::intrusive_ptr<ICuller>> cullers = m_cullers;
    for (const boost::intrusive_ptr<ICuller>& culler : cullers) {
        culler->cull(this, start);
        m_visitedNodes += culler->getVisitedNodeCount();
        m_testedNodes += culler->getTestedNodeCount();
        m_culledNodes += culler->getCulledNodeCount();
    }
}

void CSceneManager::cullFromNodes(std::vector<ISceneNode::Ptr>& starts)
{
    if (!m_activeCamera)
        return;
    const std::vector<boost::intrusive_ptr<ICuller>> cullers = m_cullers;
    for (const boost::intrusive_ptr<ICuller>& culler : cullers) {
        culler->cull(this, starts);
        m_visitedNodes += culler->getVisitedNodeCount();
        m_testedNodes += culler->getTestedNodeCount();
        m_culledNodes += culler->getCulledNodeCount();
    }
}

void CSceneManager::setCurrentVideoDriver(video::IVideoDriver* driver)
{
    m_currentDriver = driver;
    m_testedNodes = m_culledNodes = m_advancedNodes = m_animatedNodes = m_visitedNodes = 0;
}

void CSceneManager::updateActiveCamera()
{
    m_cameraPosition = core::vector3df(0.0f, 0.0f, 0.0f);
    if (!m_activeCamera)
        return;
    m_activeCamera->callRenderableSlot4(0);
    m_cameraPosition = m_activeCamera->getAbsolutePosition();
}

void CSceneManager::clear()
{
    m_root->detachAllChildren();
    std::vector<boost::intrusive_ptr<IRenderTargetPass>>().swap(m_renderTargetPasses);
}

ISceneNode::Ptr CSceneManager::addSceneNode(const char* typeName, ISceneNode* parent)
{
    if (!parent)
        parent = m_root.get();
    for (std::size_t i = m_factories.size(); i-- > 0;) {
        ISceneNode::Ptr node = m_factories[i]->createSceneNodeByName(typeName, parent);
        if (node)
            return node;
    }
    return nullptr;
}

void CSceneManager::registerSceneNodeFactory(const boost::intrusive_ptr<ISceneNodeFactory>& factory)
{
    if (factory)
        m_factories.push_back(factory);
}

boost::intrusive_ptr<ISceneNodeFactory> CSceneManager::getSceneNodeFactory(std::uint32_t index) const
{
    return index < m_factories.size() ? m_factories[index] : nullptr;
}

boost::intrusive_ptr<ISceneNodeFactory> CSceneManager::getDefaultSceneNodeFactory() const
{
    return getSceneNodeFactory(0);
}

const char* CSceneManager::getSceneNodeTypeName(std::uint32_t type) const
{
    for (std::size_t i = m_factories.size(); i-- > 0;)
        if (const char* name = m_factories[i]->getCreatableTypeNameOfType(type))
            return name;
    return nullptr;
}

void CSceneManager::setActiveCamera(const boost::intrusive_ptr<ICameraSceneNode>& camera)
{
    if (camera == m_activeCamera)
        return;
    // The new camera is taken before the old one goes.
    boost::intrusive_ptr<ICameraSceneNode> old = m_activeCamera;
    m_activeCamera = camera;
    old = nullptr;
    const std::vector<boost::intrusive_ptr<ICuller>> cullers = m_cullers;
    for (const boost::intrusive_ptr<ICuller>& culler : cullers)
        culler->onActiveCameraChanged(this);
}

void CSceneManager::setShadowColor(video::SColor color)
{
    for (video::SColor& corner : m_shadowColors)
        corner = color;
}

void CSceneManager::queueNodeForRemoval(const ISceneNode::Ptr& node)
{
    if (node)
        m_deletionQueue.push_back(node);
}

void CSceneManager::removeQueuedNodes()
{
    // By index: a removal may queue further nodes and grow the vector.
    for (std::size_t i = 0; i < m_deletionQueue.size(); ++i) {
        const ISceneNode::Ptr node = m_deletionQueue[i];
        node->remove();
    }
    std::vector<ISceneNode::Ptr>().swap(m_deletionQueue);
}

} // namespace scene
} // namespace zanith

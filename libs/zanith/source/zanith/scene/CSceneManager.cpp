/*
 * Runs a scene: it steps animation, collects what is visible into lists by render pass, draws
 * those lists in a fixed order, and reads and writes the node tree as XML. A frame goes from
 * renderFrame through updateActiveCamera to the cullers, whose nodes register into the lists;
 * drawRenderTargetPasses and drawRegisteredListsA then draw them through drawList. Batch
 * compilation fills the same lists without culling and draws them with drawRegisteredListsB. The
 * camera position must be set before registration, since distances are measured from it as entries
 * are added. Nodes queued for removal go after the last list is drawn.
 */
#include "zanith/scene/CSceneManager.h"

#include "zanith/TaskKinds.h"
#include "zanith/core/toNarrow.h"
#include "zanith/core/toWideString.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/io/CXMLAttributesWriter.h"
#include "zanith/io/IAttributes.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/io/IXMLWriter.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/io/contentName.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CDefaultSceneNodeFactory.h"
#include "zanith/scene/CSceneCollisionManager.h"
#include "zanith/scene/CSceneManagerRootNode.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/IRenderTargetPass.h"
#include "zanith/scene/ISceneNodeAnimator.h"
#include "zanith/scene/IShadowVolumeSceneNode.h"
#include "zanith/scene/IBatchCompiler.h"
#include "zanith/scene/ISceneNodeFactory.h"
#include "zanith/scene/ISceneUserDataHandler.h"
#include "zanith/scene/traverse.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/Condition.h"
#include "brum/Mutex.h"
#include "brum/ScopedLock.h"
#include "brum/Task.h"
#include "brum/TaskDirector.h"
#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace zanith {
namespace scene {

namespace {
constexpr std::uint8_t SceneStencilClearValue = 127;
constexpr std::uint32_t DefaultShadowColor = 0x96000000u;
// Passed to animate() as the time step to ask for the os timer instead. It is compared for exact
// equality, so a caller must pass this very value.
constexpr float TimerSentinel = -123456.0f;
// Upper bound in milliseconds for one animation step, so a long stall does not reach the nodes as
// one huge jump.
constexpr float MaxFrameDelta = 100.0f;
constexpr std::uint32_t ParticleEmitterType = makeTypeCode('d', 'a', 'e', 'g');
constexpr std::uint32_t TextNodeType = makeTypeCode('t', 'e', 'x', 't');
constexpr std::uint32_t ClearColorAndDepth = video::ECF_COLOR | video::ECF_DEPTH;
constexpr std::uint32_t OpaqueBlack = 0xFF000000u;

// Compares against the whole mask instead of testing for non-zero, so if the mask combines several
// bits, all of them must be set.
bool managerIsTrulyVisibleByFlags(const ISceneNode* node)
{
    return (node->getFlags() & ESNF_TRULY_VISIBLE) == ESNF_TRULY_VISIBLE;
}

// Registers a visible subtree without culling: a node whose renderable
// declines keeps its subtree out.
struct SRegisterVisibleVisitor
{
    // Visibility is tested first, so a hidden node's renderable is not called and its children are
    // not visited.
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        if (!managerIsTrulyVisibleByFlags(node))
            return ETA_SKIP;
        return node->getRenderable()->callRenderableSlot4(0) ? ETA_DESCEND : ETA_SKIP;
    }
    void leave(ISceneNode*) {}
};

// Scene time in whole milliseconds for the walks; negative and out-of-range
// values (a total lowered by negative steps) are clamped.
std::uint32_t toMilliseconds(float time)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also gives
    // 0 and never reaches the cast.
    if (!(time > 0.0f))
        return 0;
    // 4294967040 is the largest float below 2^32 and equals 0xFFFFFF00. Casting a float that does
    // not fit the integer type is undefined, so larger values stop here.
    if (time >= 4294967040.0f)
        return 0xFFFFFF00u;
    // The cast truncates: 16.9 gives 16, and a step below one millisecond gives 0.
    return static_cast<std::uint32_t>(time);
}

// Waits for the tasks of one multithreaded step.
struct SStepTasks
{
    SStepTasks() : condition(&mutex) {}
    // Declared before the condition that points to it, so it is constructed first and destroyed
    // last.
    brum::Mutex mutex;
    brum::Condition condition;
    // Tasks handed out and not yet finished; read and written under the mutex.
    std::uint32_t pending = 0;

    void finishOne()
    {
        // The notification is sent while the lock is held. The waiting thread owns this object on
        // its stack and may leave as soon as it sees pending at 0, so notifying after unlocking
        // could touch a destroyed condition.
        brum::ScopedLock<brum::Mutex> lock(mutex);
        --pending;
        condition.NotifyAll();
    }
};

// The body of one step task. It holds a reference on its subtree so a node
// removed meanwhile stays alive until the task is done with it.
struct SUpdateTask
{
    CSceneManager* sceneManager;
    ISceneNode::Ptr node;
    // Points into the stack frame of runMultithreadedStep, which stays until every task has called
    // finishOne.
    SStepTasks* tasks;

    void operator()()
    {
        sceneManager->updateTask(node.get());
        // The reference is dropped before the task reports itself finished, so once the step has
        // ended no task still holds a node.
        node = nullptr;
        tasks->finishOne();
    }
};

// The reader's name may be null, which matches nothing; b must not be null.
bool sameName(const wchar_t* a, const wchar_t* b) { return a && std::wcscmp(a, b) == 0; }

// Passes over the element the reader stands on, with everything inside it
// (the reader reports a self-closing element with an end of its own).
void skipElement(io::IZanithXMLReader<wchar_t, IReferenceCounted>* reader)
{
    // Counts open elements. Standing on a in <a><b/></a>, depth goes 1, then 2 at the start of b,
    // 1 at its end and 0 at the end of a, which leaves the reader on the closing tag of a. Running
    // out of input also ends the loop.
    std::uint32_t depth = 1;
    while (depth > 0 && reader->read()) {
        if (reader->getNodeType() == io::EXNT_ELEMENT)
            ++depth;
        else if (reader->getNodeType() == io::EXNT_ELEMENT_END)
            --depth;
    }
}

const wchar_t SceneElement[] = L"zanith_scene";
const wchar_t NodeElement[] = L"node";
const wchar_t TypeAttribute[] = L"type";
const wchar_t AttributesElement[] = L"attributes";
const wchar_t MaterialsElement[] = L"materials";
const wchar_t UserDataElement[] = L"userData";
} // namespace

// The driver is kept twice: m_driver holds the reference, while m_currentDriver is a plain pointer
// that can be switched to another driver, as the compile methods do.
CSceneManager::CSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                             const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                             const boost::intrusive_ptr<ICuller>& culler,
                             const boost::intrusive_ptr<IReferenceCounted>& fourth,
                             const boost::intrusive_ptr<IReferenceCounted>& fifth)
    : m_currentDriver(driver.get()), m_driver(driver), m_fileSystem(fileSystem), m_fifth(fifth), m_fourth(fourth),
      m_nodeRegisterer(this), m_ownerThread(pthread_self())
{
    // A null culler is not stored, because the loops over m_cullers call each entry without a null
    // test.
    if (culler)
        m_cullers.push_back(culler);
    if (m_driver)
        m_driver->setClearStencil(SceneStencilClearValue);

    m_root = new CSceneManagerRootNode(this);
    // The list takes the root node by reference, which is why the destructor empties it before it
    // lets go of the root.
    m_topLevel.push_back(*m_root);
    m_root->setSceneManager(this);

    m_collisionManager = new CSceneCollisionManager(this, m_driver.get());
    // Registered first, so it gets index 0, which getDefaultSceneNodeFactory relies on. Lookups
    // run from the last factory to the first, so one registered later takes precedence over it.
    registerSceneNodeFactory(new CDefaultSceneNodeFactory(this, m_fileSystem));
    setShadowColor(video::SColor(DefaultShadowColor));
}

CSceneManager::~CSceneManager()
{
    // Done first, while the root, the factories and the driver still exist for nodes that need
    // them as they are removed.
    removeQueuedNodes();
    // Holders of the collision manager (text nodes) may outlive the scene.
    if (m_collisionManager)
        m_collisionManager->detachSceneManager();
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
    // Does not own the driver, so it must not keep its value once m_driver has released its
    // reference.
    m_currentDriver = nullptr;
    m_topLevel.clear();
    // Nodes that outlive the scene manager (held elsewhere) must not reach it.
    m_root->setSceneManager(nullptr);
    m_root = nullptr;
}

// Files a node, or one part of it given by renderData, under a pass. Returns false for an unknown
// pass and for a camera that is already listed; the other passes accept repeated entries. Entries
// hold plain pointers, so a registered node must live until its list has been drawn.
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
        // The key is the squared distance to the camera minus half the squared box diagonal, so
        // large lights rank as nearer. A light 10 units away with a 2x2x2 box gets 100 - 0.5 * 12
        // = 94; one 3 units away with a 10x10x10 box gets 9 - 150 = -141.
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
        // findNodeList has a list for each of these four passes, so the result is not null here.
        findNodeList(pass)->push_back({node, renderData});
        return true;
    case ERP_SOLID:
        appendMaterialEntry(m_solidList, node, material, renderData, position, layer);
        return true;
    case ERP_SOLID_DISCARD:
        appendMaterialEntry(m_discardList, node, material, renderData, position, layer);
        return true;
    case ERP_TRANSPARENT:
        // While compiling, transparent parts join the solid list instead of their own.
        appendMaterialEntry(m_compiling ? m_solidList : m_transparentList, node, material, renderData, position, layer);
        return true;
    // Chooses the list from the material. Blending is tested before discard, so a material with
    // both goes to the transparent list. While compiling the blend test is off, and the same
    // material goes to the discard list. Without a material the part counts as solid.
    case ERP_AUTOMATIC: {
        std::vector<SMaterialEntry>* list = &m_solidList;
        if (material) {
            if (!m_compiling && isMaterialBlended(material))
                list = &m_transparentList;
            else if (materialHasDiscard(material))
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
    // NodeRenderingLayer is a marker meaning "use the node's own layer"; any other value overrides
    // that layer for this part.
    if (layer == NodeRenderingLayer)
        layer = node->getRenderingLayer();
    // A caller can give the position of one part, so that parts of a large node sort by where they
    // are and not all by the node's origin.
    const core::vector3df where = position ? *position : node->getAbsoluteTransformation().getTranslation();
    // The camera offset is added to a squared distance, so it works in squared units: a part 5
    // units away with an offset of 10 gets 25 + 10 = 35.
    const float distance = m_cameraPosition.getDistanceFromSQ(where) + node->getCameraOffset();
    list.push_back({node, renderData, material, layer, distance});
}

// Covers the passes stored as plain node entries. Lights and material passes use other entry
// types, so they give null, as does an unknown pass.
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
    // Gives callers a valid empty list to refer to when the pass has no node list.
    static const std::vector<SNodeEntry> none;
    const std::vector<SNodeEntry>* list = const_cast<CSceneManager*>(this)->findNodeList(pass);
    return list ? *list : none;
}

// A pass other than discard or transparent, even one that is not a material pass, gets the solid
// list.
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

// Takes name, id and ambient light from the attributes, then puts the root back into a neutral
// state: identity transform, visible, not culled and not a debug object. A root marked as debug
// would make writeSceneNode write nothing at all.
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
    // Comes last, so that the absolute transform is computed from the values just set.
    m_root->refreshAbsolutePosition(false);
}

// A null start searches the whole scene from the root; the other lookups below treat start the
// same way.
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

// Lets each culler walk the subtree and adds its counts to the frame's totals, which
// setCurrentVideoDriver set back to 0. Without an active camera nothing is registered.
void CSceneManager::cullFromNode(ISceneNode::Ptr& start)
{
    if (!m_activeCamera)
        return;
    // Loops over a copy, so that a change to m_cullers during a cull cannot invalidate the
    // iteration; the copied pointers also keep the cullers alive.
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

// Also starts new statistics, so drawFrameFromNodes calls it with the driver it already has just
// to zero the counts.
void CSceneManager::setCurrentVideoDriver(video::IVideoDriver* driver)
{
    m_currentDriver = driver;
    m_testedNodes = m_culledNodes = m_advancedNodes = m_animatedNodes = m_visitedNodes = 0;
}

// Must run before culling, because registration measures its distances from m_cameraPosition.
// Without a camera the position stays at the origin. It is read after the camera's renderable
// call, so that it includes whatever that call updates.
void CSceneManager::updateActiveCamera()
{
    m_cameraPosition = core::vector3df(0.0f, 0.0f, 0.0f);
    if (!m_activeCamera)
        return;
    m_activeCamera->callRenderableSlot4(0);
    m_cameraPosition = m_activeCamera->getAbsolutePosition();
}

// Empties the tree and drops the render target passes; swapping with a temporary also frees the
// vector's storage. The active camera, the factories and the cullers stay.
void CSceneManager::clear()
{
    m_root->detachAllChildren();
    std::vector<boost::intrusive_ptr<IRenderTargetPass>>().swap(m_renderTargetPasses);
}

// Asks the factories from newest to oldest and returns the first node made, or null if none of
// them knows the type. A null parent means the root.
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

// Changes the camera and tells the cullers, but only on a real change, so setting the same camera
// again costs nothing.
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

// For nodes that must not be removed at once, such as during drawing, when the lists still point
// to them. The queue holds a reference until removeQueuedNodes runs, after the last list or in the
// destructor.
void CSceneManager::queueNodeForRemoval(const ISceneNode::Ptr& node)
{
    if (node)
        m_deletionQueue.push_back(node);
}

void CSceneManager::removeQueuedNodes()
{
    // By index: a removal may queue further nodes and grow the vector.
    for (std::size_t i = 0; i < m_deletionQueue.size(); ++i) {
        // A copy, not a reference into the vector: if remove() queues another node, the vector may
        // move its elements.
        const ISceneNode::Ptr node = m_deletionQueue[i];
        node->remove();
    }
    // Drops the queue's references, which destroys nodes nobody else holds, and frees the storage.
    std::vector<ISceneNode::Ptr>().swap(m_deletionQueue);
}

// Drawing.

template <class Entry, class Extra, class Draw>
void CSceneManager::drawList(std::uint32_t pass, std::vector<Entry>& list, bool clear, Extra extraOf, Draw draw)
{
    // Draws a list while publishing the current and the following entry, so a node can look ahead
    // through getNextRenderEntry. For entries A and B: A is drawn with B as next, then B with the
    // marker, whose node is null, as next. If A's draw takes B into its own batch and sets the
    // next entry to a null node, B is skipped when its turn comes.
    m_currentRenderPass = pass;
    const std::size_t count = list.size();
    // The end marker lets a draw look at the next entry without a bounds test.
    Entry marker{};
    list.push_back(marker);
    m_currentEntry = m_nextEntry;
    // With an empty list this reads the marker, so list[0] exists even then.
    m_nextEntry = {list[0].node, list[0].renderData, extraOf(list[0])};
    for (std::size_t i = 0; i < count; ++i) {
        // A draw may have changed the next entry; it is taken as left.
        m_currentEntry = m_nextEntry;
        const Entry& next = list[i + 1];
        m_nextEntry = {next.node, next.renderData, extraOf(next)};
        // A null node means that the entry before it has already dealt with this one.
        if (m_currentEntry.node)
            draw(m_currentEntry.node, m_currentEntry.renderData);
    }
    m_currentEntry = m_nextEntry;
    m_nextEntry = SRenderContextEntry();
    // When the list is kept for another draw, the marker has to come off again. This expects it to
    // be the last element, so a draw must not register into the list being drawn.
    if (clear)
        list.clear();
    else
        list.pop_back();
}

namespace {
std::uint32_t noExtra(const SNodeEntry&) { return 0; }
// The signed layer travels as unsigned: -1 becomes 0xFFFFFFFF, and a reader of the extra value has
// to cast it back.
std::uint32_t layerOf(const SMaterialEntry& entry) { return static_cast<std::uint32_t>(entry.layer); }
std::uint32_t lightLayerOf(const SLightEntry& entry)
{
    // drawList also asks for the extra value of its end marker, whose node is null.
    return entry.node ? static_cast<std::uint32_t>(entry.node->getRenderingLayer()) : 0;
}
// The renderable's draw (slot 2) and its compilation draw (slot 3).
void drawRender(ISceneNode* node, std::uint32_t renderData) { node->getRenderable()->render(renderData); }
void drawCompiled(ISceneNode* node, std::uint32_t renderData)
{
    node->getRenderable()->callRenderableSlot2(renderData);
}
} // namespace

// Registers without a frustum test, for compilation. A null start means the root, so a null entry
// in the list given to registerVisibleSubtrees registers the whole scene.
void CSceneManager::registerVisibleSubtree(ISceneNode::Ptr& start)
{
    ISceneNode* root = start ? start.get() : m_root.get();
    SRegisterVisibleVisitor visitor;
    traverse(visitor, root);
}

void CSceneManager::registerVisibleSubtrees(std::vector<ISceneNode::Ptr>& starts)
{
    for (ISceneNode::Ptr& start : starts)
        registerVisibleSubtree(start);
}

// Draws with the current driver, unlike drawFrameFromNode, which first switches back to the
// scene's own. With skip set, neither the camera position nor the lists are refreshed and whatever
// is still registered is drawn; with clear off, the lists are kept for such a later call.
void CSceneManager::drawFrameFromNodes(std::vector<ISceneNode::Ptr>& starts, bool skip, bool clear)
{
    setCurrentVideoDriver(m_currentDriver);
    if (!skip) {
        updateActiveCamera();
        cullFromNodes(starts);
    }
    // Comes after culling, which fills the render target list, and before the main lists, so the
    // targets are ready when those draw.
    drawRenderTargetPasses();
    drawRegisteredListsA(m_currentDriver, clear);
    m_currentRenderPass = ERP_NONE;
}

void CSceneManager::drawFrameFromNode(ISceneNode::Ptr& start, bool skip, bool clear)
{
    setCurrentVideoDriver(m_driver.get());
    if (!skip) {
        updateActiveCamera();
        cullFromNode(start);
    }
    drawRenderTargetPasses();
    drawRegisteredListsA(m_currentDriver, clear);
    m_currentRenderPass = ERP_NONE;
}

// Draws the whole scene from the root. A null camera keeps the active one; with no active camera
// at all, culling registers nothing.
void CSceneManager::renderFrame(const boost::intrusive_ptr<ICameraSceneNode>& camera, bool skip, bool clear)
{
    if (!m_driver)
        return;
    if (camera)
        setActiveCamera(camera);
    updateGlobalParameters(m_driver.get());
    ISceneNode::Ptr start = m_root;
    drawFrameFromNode(start, skip, clear);
}

void CSceneManager::updateGlobalParameters(video::IVideoDriver* driver)
{
    if (!driver)
        return;
    driver->updateGlobalMaterialParameters();
    video::CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager();
    // An id of 0xFFFF means that there is no ambient light parameter to set.
    if (globals && driver->getSceneAmbientLightId() != 0xFFFF)
        globals->setParameter(driver->getSceneAmbientLightId(), 0u, m_ambientLight);
}

void CSceneManager::drawShadowQuad(video::IVideoDriver* driver)
{
    if (!driver)
        return;
    const boost::intrusive_ptr<video::CMaterial> material = IShadowVolumeSceneNode::Material;
    if (material)
        material->setTechnique(IShadowVolumeSceneNode::TechniqueDraw);
    driver->setMaterial(material, nullptr);
    driver->drawFullScreenQuad(m_shadowColors[0], m_shadowColors[1], m_shadowColors[2], m_shadowColors[3]);
}

template <class Draw>
void CSceneManager::drawCamerasAndLights(video::IVideoDriver* driver, bool clear, Draw draw)
{
    // Cameras come first, and the global parameters are refreshed after them, so that the lists
    // that follow see the state the cameras have left.
    drawList(ERP_CAMERA, m_cameraList, clear, noExtra, draw);
    updateGlobalParameters(driver);

    if (m_lightList.size() >= 2)
        sortLightList(m_lightList, 0xFFFFFFFFu);
    // The cut comes after the sort, so the entries at the front survive: with 12 lights and a
    // limit of 8, the last 4 are dropped. Without a driver the limit is 0 and no light is drawn.
    const std::uint32_t maxLights = driver ? driver->getLimits().MaxDynamicLights : 0;
    if (m_lightList.size() > maxLights)
        m_lightList.resize(maxLights);
    drawList(ERP_LIGHT, m_lightList, clear, lightLayerOf, draw);
}

// Shadow volumes draw into the stencil only, then one quad darkens what
// they marked.
template <class Draw>
void CSceneManager::drawShadowVolumes(video::IVideoDriver* driver, bool clear, Draw draw)
{
    // Returning early also leaves out the full screen quad, which would otherwise be drawn with no
    // volumes behind it.
    if (m_shadowVolumeList.empty())
        return;
    if (driver)
        driver->setColorMask(false, false, false, false);
    if (m_shadowVolumeList.size() >= 2)
        sortByRenderData(m_shadowVolumeList);
    drawList(ERP_SHADOW_VOLUME, m_shadowVolumeList, clear, noExtra, draw);
    // Colour writes must be on again before the quad, or it and everything after it would leave no
    // colour.
    if (driver)
        driver->setColorMask(true, true, true, true);
    drawShadowQuad(driver);
}

// Draws one frame's lists: cameras, lights, solid, discard, sky box, shadow volumes, ordered,
// transparent. The shadow quad darkens what is already in the picture, so solid parts and sky come
// before it and ordered and transparent parts after it.
void CSceneManager::drawRegisteredListsA(video::IVideoDriver* driver, bool clear)
{
    m_drawingLists = 1;
    drawCamerasAndLights(driver, clear, drawRender);

    if (m_solidList.size() >= 2)
        sortSolidList(m_solidList);
    drawList(ERP_SOLID, m_solidList, clear, layerOf, drawRender);
    if (m_discardList.size() >= 2)
        sortSolidList(m_discardList);
    drawList(ERP_SOLID_DISCARD, m_discardList, clear, layerOf, drawRender);

    if (!m_skyBoxList.empty())
        drawList(ERP_SKY_BOX, m_skyBoxList, clear, noExtra, drawRender);

    drawShadowVolumes(driver, clear, drawRender);

    if (m_orderedList.size() >= 2)
        sortByRenderData(m_orderedList);
    drawList(ERP_ORDERED, m_orderedList, clear, noExtra, drawRender);

    if (m_transparentList.size() >= 2)
        sortTransparentList(m_transparentList);
    // Consecutive particle and text entries can be drawn as one batch: each
    // particle entry hears whether the batch ends with it.
    for (std::size_t i = 0; i < m_transparentList.size(); ++i) {
        ISceneNode* node = m_transparentList[i].node;
        if (!node || node->getType() != ParticleEmitterType)
            continue;
        // Needs the sorted order, since neighbours decide the flag, and must run before the list
        // is drawn. For particle, particle, other, the first hears 0 and the second 1. A particle
        // followed by a text node hears 0, because the batch goes on.
        bool last = i + 1 == m_transparentList.size();
        if (!last) {
            const ISceneNode* next = m_transparentList[i + 1].node;
            const std::uint32_t nextType = next ? next->getType() : ESNT_UNKNOWN;
            last = nextType != ParticleEmitterType && nextType != TextNodeType;
        }
        node->spareHook64(last ? 1u : 0u, 0u);
    }
    drawList(ERP_TRANSPARENT, m_transparentList, clear, layerOf, drawRender);
    m_drawingLists = 0;

    // Waits until all lists are drawn, because their entries point to nodes without holding a
    // reference.
    removeQueuedNodes();
}

// The compile counterpart of drawRegisteredListsA: most lists go through drawCompiled. All lists
// are emptied, so nothing registered for a compile shows up in the next frame.
void CSceneManager::drawRegisteredListsB(video::IVideoDriver* driver)
{
    m_drawingLists = 1;
    drawCamerasAndLights(driver, true, drawCompiled);

    if (m_solidList.size() >= 2)
        sortSolidList(m_solidList);
    drawList(ERP_SOLID, m_solidList, true, layerOf, drawCompiled);
    if (m_discardList.size() >= 2)
        sortSolidList(m_discardList);
    drawList(ERP_SOLID_DISCARD, m_discardList, true, layerOf, drawRender);

    drawList(ERP_SKY_BOX, m_skyBoxList, true, noExtra, drawCompiled);

    drawShadowVolumes(driver, true, drawCompiled);

    if (m_orderedList.size() >= 2)
        sortByRenderData(m_orderedList);
    drawList(ERP_ORDERED, m_orderedList, true, noExtra, drawCompiled);

    if (m_transparentList.size() >= 2)
        sortTransparentList(m_transparentList);
    drawList(ERP_TRANSPARENT, m_transparentList, true, layerOf, drawCompiled);
    m_drawingLists = 0;

    removeQueuedNodes();
}

void CSceneManager::drawRenderTargetPasses()
{
    // Without passes or registered nodes there is nothing to do, and the camera and the clear
    // colour stay untouched.
    if (m_renderTargetPasses.empty() || m_renderTargetList.empty())
        return;
    video::IVideoDriver* driver = m_currentDriver;
    const boost::intrusive_ptr<ICameraSceneNode> savedCamera = m_activeCamera;
    const std::uint32_t savedClearColor = driver ? driver->getOutputState().ClearColor : 0;
    // A pass may change the list of passes: walk a copy.
    const std::vector<boost::intrusive_ptr<IRenderTargetPass>> passes = m_renderTargetPasses;
    for (const boost::intrusive_ptr<IRenderTargetPass>& pass : passes)
        drawRenderTargetPass(pass.get());
    if (driver)
        driver->setClearColor(savedClearColor);
    // Goes through setActiveCamera so that the cullers also hear that the main camera is back.
    setActiveCamera(savedCamera);
}

// Modes 0 and 1 draw each face with a mirrored projection and clear the buffers for each one.
// Modes 2 and 3 clear once, to opaque black, and draw with the projection unchanged. Other modes
// are ignored.
void CSceneManager::drawRenderTargetPass(IRenderTargetPass* pass)
{
    video::IVideoDriver* driver = m_currentDriver;
    const boost::intrusive_ptr<ICameraSceneNode> camera = pass->getCamera();
    // A pass without a camera has no view to draw.
    if (!camera || !driver)
        return;
    const std::uint32_t mode = pass->getMode();
    if (mode > 3)
        return;
    driver->setClearColor(pass->getClearColor());

    if (mode <= 1) {
        setActiveCamera(camera);
        pass->begin(driver);
        // Every face mirrors the camera's own projection, which it gets back
        // afterwards (mirroring the mirrored matrix would alternate faces).
        const core::CMatrix4 projection = camera->getProjectionMatrix();
        const bool orthogonal = camera->isOrthogonal();
        // Null for another camera class, which then gets no explicit view and frustum update
        // between faces.
        CCameraSceneNode* engineCamera = dynamic_cast<CCameraSceneNode*>(camera.get());
        const std::int32_t faces = pass->getFaceCount();
        for (std::int32_t face = 0; face < faces; ++face) {
            pass->selectFace(face);
            camera->refreshAbsolutePosition(false);
            if (engineCamera)
                engineCamera->updateViewAndFrustum();
            core::CMatrix4 mirrored = projection;
            for (unsigned i : {0u, 4u, 8u, 12u})
                mirrored[i] = -mirrored[i];
            camera->setProjectionMatrix(mirrored, orthogonal);
            camera->getRenderable()->render(0);
            pass->prepare(driver);
            driver->clearBuffers(ClearColorAndDepth);
            // Every face draws the same nodes, so the list is emptied only with the last one: with
            // 6 faces, 0 to 4 keep it and 5 clears it.
            drawList(ERP_RENDER_TARGET, m_renderTargetList, face + 1 == faces, noExtra, drawRender);
        }
        camera->setProjectionMatrix(projection, orthogonal);
        pass->end(driver);
        return;
    }

    // Read before begin(), which may switch the target. The viewport is put back at the end only
    // if there was a target here.
    video::IRenderTarget* target = driver->getCurrentRenderTarget();
    const core::recti savedViewport = target ? target->getViewPort() : core::recti(0, 0, 0, 0);
    pass->begin(driver);
    pass->prepare(driver);
    driver->setClearColor(OpaqueBlack);
    driver->clearBuffers(ClearColorAndDepth);
    // Mode 3 draws a single face, whatever the pass reports.
    const std::int32_t faces = mode == 3 ? 1 : pass->getFaceCount();
    for (std::int32_t face = 0; face < faces; ++face) {
        pass->selectFace(face);
        setActiveCamera(camera);
        camera->getRenderable()->render(0);
        drawList(ERP_RENDER_TARGET, m_renderTargetList, face + 1 == faces, noExtra, drawRender);
    }
    pass->end(driver);
    if (video::IRenderTarget* current = driver->getCurrentRenderTarget())
        if (target)
            current->setViewPort(savedViewport);
}

// Registers the visible subtrees without culling, draws them into the compiler's driver and then
// runs the compiler's passes. Sort distances use the camera position left by the last
// updateActiveCamera.
void CSceneManager::compileNodes(std::vector<ISceneNode::Ptr>& starts, IBatchCompiler* compiler)
{
    if (!compiler)
        return;
    video::IVideoDriver* driver = compiler->getDriver();
    setCurrentVideoDriver(driver);
    // m_compiling sends transparent parts to the opaque lists, so it covers just the registration.
    // The old value is restored, which keeps a call made from within another compile correct.
    const std::uint8_t wasCompiling = m_compiling;
    m_compiling = 1;
    registerVisibleSubtrees(starts);
    m_compiling = wasCompiling;
    drawRegisteredListsB(driver);
    // Pushes out what the driver still holds in its batch before the compiler's passes run.
    if (driver)
        driver->flushBatch();
    compiler->runPasses();
    // Assigned directly, because setCurrentVideoDriver would also zero the counts.
    m_currentDriver = m_driver.get();
}

void CSceneManager::compileNode(ISceneNode::Ptr& start, IBatchCompiler* compiler)
{
    if (!compiler)
        return;
    // Switches batching on itself, whereas compileNodes takes the driver as it is set.
    video::IVideoDriver* driver = compiler->getDriver();
    if (driver)
        driver->setFeatureEnabled(video::IVideoDriver::EVDF_BATCHING, true);
    setCurrentVideoDriver(driver);
    const std::uint8_t wasCompiling = m_compiling;
    m_compiling = 1;
    registerVisibleSubtree(start);
    m_compiling = wasCompiling;
    drawRegisteredListsB(driver);
    if (driver)
        driver->flushBatch();
    compiler->runPasses();
    m_currentDriver = m_driver.get();
}

// Returns the old pass so that a caller can put it back afterwards.
std::uint32_t CSceneManager::setCurrentRenderPass(std::uint32_t pass)
{
    const std::uint32_t previous = m_currentRenderPass;
    m_currentRenderPass = pass;
    return previous;
}

ISceneNode* CSceneManager::getCurrentRenderEntry(std::uint32_t* renderData, std::uint32_t* extra) const
{
    if (renderData)
        *renderData = m_currentEntry.renderData;
    if (extra)
        *extra = m_currentEntry.extra;
    return m_currentEntry.node;
}

ISceneNode* CSceneManager::getNextRenderEntry(std::uint32_t* renderData, std::uint32_t* extra) const
{
    if (renderData)
        *renderData = m_nextEntry.renderData;
    if (extra)
        *extra = m_nextEntry.extra;
    return m_nextEntry.node;
}

// Meant to be called from within a draw: drawList takes this entry as the next one to draw, and a
// null node makes it skip that entry.
void CSceneManager::setNextRenderEntry(ISceneNode* node, std::uint32_t renderData, std::uint32_t extra)
{
    m_nextEntry = {node, renderData, extra};
}

void CSceneManager::addRenderTargetPass(const boost::intrusive_ptr<IRenderTargetPass>& pass)
{
    if (!pass)
        return;
    // A pass is listed at most once, so removeRenderTargetPass can stop at the first match.
    for (const boost::intrusive_ptr<IRenderTargetPass>& listed : m_renderTargetPasses)
        if (listed == pass)
            return;
    m_renderTargetPasses.push_back(pass);
}

void CSceneManager::removeRenderTargetPass(const boost::intrusive_ptr<IRenderTargetPass>& pass)
{
    for (auto it = m_renderTargetPasses.begin(); it != m_renderTargetPasses.end(); ++it)
        if (*it == pass) {
            m_renderTargetPasses.erase(it);
            return;
        }
}

// Removes the first pass that draws to this target; further passes with the same target stay.
void CSceneManager::removeRenderTargetPassByTarget(const IReferenceCounted* target)
{
    for (auto it = m_renderTargetPasses.begin(); it != m_renderTargetPasses.end(); ++it)
        if ((*it)->getTarget() == target) {
            m_renderTargetPasses.erase(it);
            return;
        }
}

// The time step.

void CSceneManager::animate(float timeMs, bool animatorsOnly)
{
    ++m_frameCount;
    if (timeMs != TimerSentinel) {
        m_totalTime += timeMs;
        m_frameDelta = timeMs;
    } else {
        const float now = static_cast<float>(os::Timer::getTime());
        m_frameDelta = now - m_totalTime;
        m_totalTime = now;
    }
    // Only the step is limited, not the total: a timeMs of 250 moves m_totalTime by 250 but gives
    // the nodes a step of 100. With the timer, 5000 after a total of 4984 gives 16.
    if (m_frameDelta < 0.0f)
        m_frameDelta = 0.0f;
    else if (m_frameDelta >= MaxFrameDelta)
        m_frameDelta = MaxFrameDelta;

    bool handled = false;
    const std::vector<boost::intrusive_ptr<ICuller>> cullers = m_cullers;
    for (const boost::intrusive_ptr<ICuller>& culler : cullers)
        if (culler->animate(this, animatorsOnly)) {
            handled = true;
            (animatorsOnly ? m_advancedNodes : m_animatedNodes) += culler->getAnimatedNodeCount();
        }

    if (!handled) {
        if (animatorsOnly)
            m_advancedNodes += advanceSubtreeAnimators(toMilliseconds(m_totalTime), m_root.get());
        else if (!m_multithreadedAnimation)
            m_animatedNodes += animateSubtree(toMilliseconds(m_frameDelta), m_root.get());
        else
            runMultithreadedStep();
    }
    // Runs after the walk, and runMultithreadedStep returns only when its tasks are done, so
    // animators queued by the tasks of this step are included.
    runDeferredAnimators(m_frameDelta);
}

// Makes one task for each child of the root, covering that child's subtree, and returns when all
// of them have finished. The tasks point to a local object, so leaving earlier would let them
// write to a dead stack frame.
void CSceneManager::runMultithreadedStep()
{
    brum::TaskManager& manager = brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
    SStepTasks tasks;
    for (ISceneNode& child : m_root->getChildren()) {
        {
            // Counted before the task can start, or a fast one could lower the count first. The
            // lock ends with this block because a task run in place takes the same mutex in
            // finishOne.
            brum::ScopedLock<brum::Mutex> lock(tasks.mutex);
            ++tasks.pending;
        }
        brum::Task* task = new brum::Task(
            new brum::task_detail::TRunnable<SUpdateTask>(SUpdateTask{this, ISceneNode::Ptr(&child), &tasks}), true);
        // In this mode the task runs on the calling thread and is deleted here; a pushed task is
        // left to the manager.
        if (manager.m_RunInPlace) {
            task->Run();
            delete task;
        } else {
            manager.PushTask(task);
        }
    }
    // Help with the queue instead of sleeping, then wait for the tasks that
    // other threads took.
    for (;;) {
        while (brum::TaskHandlerConsumeSingle::ExecuteOne(manager)) {
        }
        if (!brum::TaskDirector::s_TaskDirectorInstance.ConsumeAll())
            break;
    }
    // Declared after tasks, so the mutex is released before it is destroyed. The count is checked
    // again after each wake-up, so waking early does no harm.
    brum::ScopedLock<brum::Mutex> lock(tasks.mutex);
    while (tasks.pending > 0)
        tasks.condition.Wait(100);
}

// Called from the step tasks. m_frameDelta is final before the first task is made, so all subtrees
// get the same step.
void CSceneManager::updateTask(ISceneNode* node)
{
    if (node)
        animateSubtree(toMilliseconds(m_frameDelta), node);
}

void CSceneManager::queueDeferredAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>& animator)
{
    // Needs the lock because several step tasks may queue animators at the same time.
    brum::ScopedLock<brum::SpinLock> lock(m_deferredAnimatorsLock);
    m_deferredAnimators.push_back(animator);
}

void CSceneManager::runDeferredAnimators(float deltaMs)
{
    const std::uint32_t delta = toMilliseconds(deltaMs);
    // By index: an animator may queue further animators, which run as well.
    for (std::size_t i = 0;; ++i) {
        boost::intrusive_ptr<ISceneNodeAnimator> animator;
        {
            // Held only to copy the pointer. animateNode runs without it, since an animator that
            // queues another one takes the same lock. The copy keeps the animator alive if the
            // vector grows meanwhile.
            brum::ScopedLock<brum::SpinLock> lock(m_deferredAnimatorsLock);
            if (i >= m_deferredAnimators.size())
                break;
            animator = m_deferredAnimators[i];
        }
        if (animator)
            animator->animateNode(nullptr, delta);
    }
    brum::ScopedLock<brum::SpinLock> lock(m_deferredAnimatorsLock);
    m_deferredAnimators.clear();
}

// Scene files.

bool CSceneManager::saveScene(const char* fileName, ISceneUserDataHandler* handler)
{
    if (!fileName || !m_fileSystem)
        return false;
    boost::intrusive_ptr<io::IWriteFile> file = m_fileSystem->createAndWriteFile(fileName, false, false);
    if (!file)
        return false;
    return saveSceneToFile(file.get(), handler);
}

bool CSceneManager::saveSceneToFile(io::IWriteFile* file, ISceneUserDataHandler* handler)
{
    if (!file || !m_fileSystem)
        return false;
    boost::intrusive_ptr<io::IXMLWriter> writer = m_fileSystem->createXMLWriter(io::IWriteFilePtr(file));
    if (!writer)
        return false;
    writer->writeXMLHeader();
    // The root is the first element written, and the rest of the tree is nested inside it.
    writeSceneNode(writer.get(), m_root.get(), handler);
    return true;
}

bool CSceneManager::loadScene(const char* fileName, ISceneUserDataHandler* handler)
{
    // Scene names come from content: they stay inside the data folders.
    io::IReadFilePtr file;
    if (fileName && m_fileSystem && io::isContainedName(fileName))
        file = m_fileSystem->createAndOpenFile(fileName);
    if (!file) {
        os::Printer::log("Unable to open scene file", fileName ? fileName : "", 3);
        return false;
    }
    return loadSceneFromReader(file.get(), handler);
}

bool CSceneManager::loadSceneFromReader(io::IReadFile* file, ISceneUserDataHandler* handler)
{
    if (!file || !m_fileSystem) {
        os::Printer::log("Unable to open scene file", 3);
        return false;
    }
    boost::intrusive_ptr<XMLReader> reader = m_fileSystem->createXMLReader(io::IReadFilePtr(file));
    if (!reader) {
        os::Printer::log("Scene is not a valid XML file", file->getFileName(), 3);
        return false;
    }
    // Handles each top-level element, but only zanith_scene is tied to the root; others are read
    // through without creating anything. The scene is not cleared first, so loaded nodes join the
    // existing ones. The result is true once the file could be parsed at all, whatever it
    // contained.
    while (reader->read())
        if (reader->getNodeType() == io::EXNT_ELEMENT)
            readSceneNode(reader.get(), nullptr, handler, 0);
    return true;
}

// Reads one element up to its end tag. Without a parent only zanith_scene gives a node, the root.
// Below a node of unknown type the parent is null as well, so nested node elements create nothing,
// yet the reader still moves past them.
void CSceneManager::readSceneNode(XMLReader* reader, ISceneNode* parent, ISceneUserDataHandler* handler,
                                  std::uint32_t depth)
{
    ISceneNode::Ptr node;
    const wchar_t* name = reader->getNodeName();
    if (!parent) {
        if (sameName(name, SceneElement))
            node = m_root;
    } else if (sameName(name, NodeElement)) {
        const std::string type = core::toNarrow(reader->getAttributeValueOrEmpty(TypeAttribute));
        for (std::size_t i = m_factories.size(); i-- > 0 && !node;)
            node = m_factories[i]->createSceneNodeByName(type.c_str(), parent);
        if (!node)
            os::Printer::log("Could not create scene node of unknown type", type.c_str(), 1);
    }

    while (reader->read()) {
        const io::E_XML_NODE_TYPE kind = reader->getNodeType();
        const wchar_t* element = reader->getNodeName();
        if (kind == io::EXNT_ELEMENT) {
            if (sameName(element, AttributesElement)) {
                boost::intrusive_ptr<io::IAttributes> attributes = m_fileSystem->createEmptyAttributes(m_currentDriver);
                io::CXMLAttributesReader attributesReader(reader, false, nullptr);
                attributesReader.read(attributes.get());
                if (node)
                    node->deserializeAttributes(attributes.get(), nullptr);
            } else if (sameName(element, MaterialsElement)) {
                readMaterials(reader, node.get());
            } else if (sameName(element, UserDataElement)) {
                readUserData(reader, node.get(), handler);
            } else if (sameName(element, NodeElement) || sameName(element, SceneElement)) {
                // Limits the recursion, and so the stack a deeply nested file can use. The top
                // element has depth 0, so depths 0 to MaxSceneFileDepth - 1 are read. skipElement
                // needs no recursion for the rest.
                if (depth + 1 >= MaxSceneFileDepth) {
                    os::Printer::logf(2, "Scene file nested deeper than %u elements: the deeper content is skipped",
                                      static_cast<unsigned>(MaxSceneFileDepth));
                    skipElement(reader);
                } else {
                    readSceneNode(reader, node.get(), handler, depth + 1);
                }
            } else {
                os::Printer::log("Found unknown element in zanith scene file",
                                 core::toNarrow(element).c_str(), 1);
                skipElement(reader);
            }
        } else if (kind == io::EXNT_ELEMENT_END && (sameName(element, NodeElement) || sameName(element, SceneElement))) {
            break;
        }
    }

    // Called after the children have been read, so a handler hears of children before their parent
    // and of the root last.
    if (node && handler)
        handler->onNodeLoaded(node.get());
}

void CSceneManager::readMaterials(XMLReader* reader, ISceneNode*)
{
    while (reader->read()) {
        const io::E_XML_NODE_TYPE kind = reader->getNodeType();
        if (kind == io::EXNT_ELEMENT_END && sameName(reader->getNodeName(), MaterialsElement))
            return;
        if (kind == io::EXNT_ELEMENT && sameName(reader->getNodeName(), AttributesElement)) {
            // Material blocks are read and discarded: materials are not restored from scene files.
            boost::intrusive_ptr<io::IAttributes> attributes = m_fileSystem->createEmptyAttributes(m_currentDriver);
            io::CXMLAttributesReader attributesReader(reader, false, nullptr);
            attributesReader.read(attributes.get());
        }
    }
}

// Hands each attribute block to the handler. Without a handler or a node the blocks are still
// read, so that the reader ends on the closing tag.
void CSceneManager::readUserData(XMLReader* reader, ISceneNode* node, ISceneUserDataHandler* handler)
{
    while (reader->read()) {
        const io::E_XML_NODE_TYPE kind = reader->getNodeType();
        if (kind == io::EXNT_ELEMENT_END && sameName(reader->getNodeName(), UserDataElement))
            return;
        if (kind == io::EXNT_ELEMENT && sameName(reader->getNodeName(), AttributesElement)) {
            boost::intrusive_ptr<io::IAttributes> attributes = m_fileSystem->createEmptyAttributes(m_currentDriver);
            io::CXMLAttributesReader attributesReader(reader, false, nullptr);
            attributesReader.read(attributes.get());
            if (handler && node)
                handler->onUserDataRead(node, attributes.get());
        }
    }
}

void CSceneManager::writeSceneNode(io::IXMLWriter* writer, ISceneNode* node, ISceneUserDataHandler* handler)
{
    // A debug node is left out together with everything below it.
    if (!writer || !node || node->isDebugObject())
        return;
    // Remembers which element was opened, so that the closing tag at the end matches it.
    const wchar_t* tag = SceneElement;
    if (node == m_root.get()) {
        writer->writeElement(SceneElement, false);
    } else {
        tag = NodeElement;
        const std::wstring type = core::toWideString(getSceneNodeTypeName(node->getType()));
        writer->writeElement(NodeElement, false, TypeAttribute, type.c_str());
    }
    writer->writeLineBreak();
    writer->writeLineBreak();

    // Attributes are written before the children, so that on loading a node has its own values
    // before its children are created.
    boost::intrusive_ptr<io::IAttributes> attributes = m_fileSystem->createEmptyAttributes(m_currentDriver);
    node->serializeAttributes(attributes.get(), nullptr);
    if (attributes->getAttributeCount() > 0) {
        io::CXMLAttributesWriter attributesWriter(writer, false, nullptr);
        attributesWriter.write(attributes.get());
        writer->writeLineBreak();
    }

    // Only an empty block is written; readMaterials passes over it.
    if (node->getMaterialCount() > 0 && m_currentDriver) {
        writer->writeElement(MaterialsElement, false);
        writer->writeLineBreak();
        writer->writeClosingTag(MaterialsElement);
        writer->writeLineBreak();
    }

    if (handler) {
        boost::intrusive_ptr<io::IAttributes> userData = handler->createUserDataAttributes(node);
        // A handler returns null for a node without user data, and then no block is written.
        if (userData) {
            writer->writeLineBreak();
            writer->writeElement(UserDataElement, false);
            writer->writeLineBreak();
            io::CXMLAttributesWriter attributesWriter(writer, false, nullptr);
            attributesWriter.write(userData.get());
            writer->writeClosingTag(UserDataElement);
            writer->writeLineBreak();
            writer->writeLineBreak();
        }
    }

    // Children are nested inside the open element, which is how readSceneNode finds their parent
    // again.
    for (ISceneNode& child : node->getChildren())
        writeSceneNode(writer, &child, handler);

    writer->writeClosingTag(tag);
    writer->writeLineBreak();
    writer->writeLineBreak();
}

} // namespace scene
} // namespace zanith

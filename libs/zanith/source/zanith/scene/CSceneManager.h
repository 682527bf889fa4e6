#pragma once

#include "zanith/core/vector3d.h"
#include "zanith/io/IAttributeExchangingObject.h"
#include "zanith/scene/ICuller.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/ISceneNodeObserver.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include "brum/SpinLock.h"

#include <pthread.h>

#include <cstdint>
#include <vector>

namespace zanith {

namespace io {
class IFileSystem;
class IReadFile;
class IWriteFile;
class IXMLWriter;
template <class char_type, class super_class>
class IZanithXMLReader;
}
namespace video {
class IVideoDriver;
}

namespace scene {

class CSceneCollisionManager;
class IBatchCompiler;
class ISceneUserDataHandler;
class ICameraSceneNode;
class IRenderTargetPass;
class ISceneNodeAnimator;
class ISceneNodeFactory;

// The owner of one scene graph: its root node, the driver and file system it
// works with, the cullers, the node factories and a collision manager. Visible
// nodes register into per-pass render lists through the node registerer
// (the scene manager itself unless replaced); the lists are sorted and drawn
// pass by pass. Used on the main thread; only the time step may run work on
// other threads.
class CSceneManager : public virtual io::IAttributeExchangingObject, public INodeRegisterer
{
public:
    CSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                  const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                  const boost::intrusive_ptr<ICuller>& culler,
                  const boost::intrusive_ptr<IReferenceCounted>& fourth = nullptr,
                  const boost::intrusive_ptr<IReferenceCounted>& fifth = nullptr);
    ~CSceneManager() override;

    bool registerNodeForRendering(ISceneNode* node, std::uint32_t context, video::CMaterial* material,
                                  std::uint32_t renderData, std::uint32_t pass, const core::vector3df* position,
                                  std::int32_t layer) override;

    // "Name", "Id" and "AmbientLight"; reading them back also resets the root's transformation.
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    // Searches of the start node's subtree (the root's when start is null);
    // null when nothing matches.
    virtual ISceneNode::Ptr getSceneNodeFromId(std::int32_t id, const ISceneNode::Ptr& start = nullptr);
    virtual ISceneNode::Ptr getSceneNodeFromUID(const char* uid, const ISceneNode::Ptr& start = nullptr);
    virtual ISceneNode::Ptr getSceneNodeFromName(const char* name, const ISceneNode::Ptr& start = nullptr);
    virtual ISceneNode::Ptr getSceneNodeFromType(std::uint32_t type, const ISceneNode::Ptr& start = nullptr);
    virtual void getSceneNodesFromType(std::uint32_t type, std::vector<ISceneNode::Ptr>& out,
                                       const ISceneNode::Ptr& start = nullptr);
    virtual void* getNullResult() { return nullptr; }

    // The frame: the active camera registers, every culler culls and lets the
    // visible nodes register, the render-target passes and the lists are drawn.
    virtual void cullFromNode(ISceneNode::Ptr& start);
    virtual void cullFromNodes(std::vector<ISceneNode::Ptr>& starts);
    virtual void registerVisibleSubtree(ISceneNode::Ptr& start);
    virtual void registerVisibleSubtrees(std::vector<ISceneNode::Ptr>& starts);
    // One frame into the current driver from the start nodes (skip leaves out
    // the camera step and culling; clear empties the lists after drawing).
    virtual void drawFrameFromNodes(std::vector<ISceneNode::Ptr>& starts, bool skip, bool clear);
    // One frame into the scene manager's own driver from one start node.
    virtual void drawFrameFromNode(ISceneNode::Ptr& start, bool skip, bool clear);
    // One frame of the whole scene into the current render target: the
    // camera, when given, becomes the active one; the driver's global
    // parameters are brought up to date and the tree is drawn from the root
    // (skip and clear as for drawFrameFromNode). Nothing without a driver.
    virtual void renderFrame(const boost::intrusive_ptr<ICameraSceneNode>& camera, bool skip, bool clear);
    virtual void setCurrentVideoDriver(video::IVideoDriver* driver);
    virtual void updateActiveCamera();
    virtual void drawRegisteredListsA(video::IVideoDriver* driver, bool clear);
    // The same order for compilation: always empties the lists.
    virtual void drawRegisteredListsB(video::IVideoDriver* driver);
    virtual void drawRenderTargetPasses();

    // The time step: a time of exactly -123456 reads the engine timer.
    virtual void animate(float timeMs, bool animatorsOnly);

    // Empties the scene: the root keeps no children and the render-target passes go.
    virtual void clear();
    // A node of a type name made by the factories (last registered first)
    // under parent (the root when null); null when no factory makes it.
    virtual ISceneNode::Ptr addSceneNode(const char* typeName, ISceneNode* parent = nullptr);

    // Scene files. The name of a scene to load must stay inside the data
    // folders (no absolute name, no ".." climbing out).
    virtual bool saveScene(const char* fileName, ISceneUserDataHandler* handler = nullptr);
    virtual bool saveSceneToFile(io::IWriteFile* file, ISceneUserDataHandler* handler = nullptr);
    virtual bool loadScene(const char* fileName, ISceneUserDataHandler* handler = nullptr);
    virtual bool loadSceneFromReader(io::IReadFile* file, ISceneUserDataHandler* handler = nullptr);
    // Elements nested deeper than this in a scene file are skipped with a log line.
    static constexpr std::uint32_t MaxSceneFileDepth = 256;

    // Draws the registration of the start nodes into the compiler's driver.
    void compileNodes(std::vector<ISceneNode::Ptr>& starts, IBatchCompiler* compiler);
    void compileNode(ISceneNode::Ptr& start, IBatchCompiler* compiler);

    // Answers the previous pass.
    std::uint32_t setCurrentRenderPass(std::uint32_t pass);
    // The node of the entry being drawn and of the one drawn next; the render
    // data and extra word go through the pointers that are not null.
    ISceneNode* getCurrentRenderEntry(std::uint32_t* renderData, std::uint32_t* extra) const;
    ISceneNode* getNextRenderEntry(std::uint32_t* renderData, std::uint32_t* extra) const;
    // Lets a draw change which entry comes next (a null node skips it).
    void setNextRenderEntry(ISceneNode* node, std::uint32_t renderData, std::uint32_t extra);

    // Listed once each.
    void addRenderTargetPass(const boost::intrusive_ptr<IRenderTargetPass>& pass);
    void removeRenderTargetPass(const boost::intrusive_ptr<IRenderTargetPass>& pass);
    void removeRenderTargetPassByTarget(const IReferenceCounted* target);
    const std::vector<boost::intrusive_ptr<IRenderTargetPass>>& getRenderTargetPasses() const
    {
        return m_renderTargetPasses;
    }

    // One task of the multithreaded time step: the full step of a subtree.
    void updateTask(ISceneNode* node);
    // Runs after the time step with a null node; callable from step tasks.
    void queueDeferredAnimator(const boost::intrusive_ptr<ISceneNodeAnimator>& animator);
    void runDeferredAnimators(float deltaMs);
    float getTotalTime() const { return m_totalTime; }
    float getFrameDelta() const { return m_frameDelta; }
    std::uint32_t getFrameCount() const { return m_frameCount; }
    std::uint32_t getDeferredAnimatorCount() const { return static_cast<std::uint32_t>(m_deferredAnimators.size()); }
    // True while the render lists are being drawn.
    bool isDrawingLists() const { return m_drawingLists != 0; }

    ISceneNode* getRootSceneNode() const { return m_root.get(); }
    video::IVideoDriver* getVideoDriver() const { return m_driver.get(); }
    video::IVideoDriver* getCurrentVideoDriver() const { return m_currentDriver; }
    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    CSceneCollisionManager* getSceneCollisionManager() const { return m_collisionManager.get(); }
    // The culler the scene manager was made with.
    ICuller* getCuller() const { return m_cullers.empty() ? nullptr : m_cullers.front().get(); }
    const std::vector<boost::intrusive_ptr<ICuller>>& getCullers() const { return m_cullers; }
    IReferenceCounted* getFourthCollaborator() const { return m_fourth.get(); }
    IReferenceCounted* getFifthCollaborator() const { return m_fifth.get(); }
    INodeRegisterer* getNodeRegisterer() const { return m_nodeRegisterer; }
    // Null puts the scene manager itself back.
    void setNodeRegisterer(INodeRegisterer* registerer) { m_nodeRegisterer = registerer ? registerer : this; }

    // Factories: null is ignored; an index at or past the count gives null.
    void registerSceneNodeFactory(const boost::intrusive_ptr<ISceneNodeFactory>& factory);
    std::uint32_t getRegisteredSceneNodeFactoryCount() const { return static_cast<std::uint32_t>(m_factories.size()); }
    boost::intrusive_ptr<ISceneNodeFactory> getSceneNodeFactory(std::uint32_t index) const;
    boost::intrusive_ptr<ISceneNodeFactory> getDefaultSceneNodeFactory() const;
    // The type name of a code from the factories (last registered first); null when none knows it.
    const char* getSceneNodeTypeName(std::uint32_t type) const;

    // The cullers hear of every change, null included; setting the active
    // camera again changes nothing.
    void setActiveCamera(const boost::intrusive_ptr<ICameraSceneNode>& camera);
    ICameraSceneNode* getActiveCamera() const { return m_activeCamera.get(); }
    // Node observers (not owned; an observer is removed before it dies).
    // Add and remove them outside the time step.
    void addNodeObserver(ISceneNodeObserver* observer) { m_nodeObservers.push_back(observer); }
    void removeNodeObserver(ISceneNodeObserver* observer)
    {
        for (auto it = m_nodeObservers.begin(); it != m_nodeObservers.end(); ++it)
            if (*it == observer) {
                m_nodeObservers.erase(it);
                return;
            }
    }
    const std::vector<ISceneNodeObserver*>& getNodeObservers() const { return m_nodeObservers; }
    // Where the active camera was when it last registered.
    const core::vector3df& getCameraPosition() const { return m_cameraPosition; }

    void setAmbientLight(const video::SColorf& color) { m_ambientLight = color; }
    const video::SColorf& getAmbientLight() const { return m_ambientLight; }
    // All four corners of the shadow quad take the colour.
    void setShadowColor(video::SColor color);
    const video::SColor* getShadowColors() const { return m_shadowColors; }
    void setMultithreadedAnimation(bool enabled) { m_multithreadedAnimation = enabled ? 1 : 0; }
    bool getMultithreadedAnimation() const { return m_multithreadedAnimation != 0; }
    bool isCompiling() const { return m_compiling != 0; }
    pthread_t getOwnerThread() const { return m_ownerThread; }

    // Nodes removed while the lists are drawn wait here until the frame ends.
    void queueNodeForRemoval(const ISceneNode::Ptr& node);
    void removeQueuedNodes();
    std::uint32_t getQueuedNodeCount() const { return static_cast<std::uint32_t>(m_deletionQueue.size()); }

    // The render lists of the frame.
    const std::vector<SNodeEntry>& getNodeList(E_RENDER_PASS pass) const;
    const std::vector<SLightEntry>& getLightList() const { return m_lightList; }
    const std::vector<SMaterialEntry>& getMaterialList(E_RENDER_PASS pass) const;
    std::uint32_t getCurrentRenderPass() const { return m_currentRenderPass; }

    // Frame statistics of the cullers.
    std::uint32_t getTestedNodeCount() const { return m_testedNodes; }
    std::uint32_t getCulledNodeCount() const { return m_culledNodes; }
    std::uint32_t getVisitedNodeCount() const { return m_visitedNodes; }
    std::uint32_t getAdvancedNodeCount() const { return m_advancedNodes; }
    std::uint32_t getAnimatedNodeCount() const { return m_animatedNodes; }

protected:
    struct SRenderContextEntry
    {
        ISceneNode* node = nullptr;
        std::uint32_t renderData = 0;
        std::uint32_t extra = 0;
    };

    std::vector<SNodeEntry>* findNodeList(std::uint32_t pass);
    // Draws one list with the render context; the extra word of each entry
    // comes from extraOf, the draw from draw(node, renderData).
    template <class Entry, class Extra, class Draw>
    void drawList(std::uint32_t pass, std::vector<Entry>& list, bool clear, Extra extraOf, Draw draw);
    // Cameras, the driver's global parameters, then the lights sorted and cut
    // to the driver's dynamic-light limit: the start of both drawing orders.
    template <class Draw>
    void drawCamerasAndLights(video::IVideoDriver* driver, bool clear, Draw draw);
    template <class Draw>
    void drawShadowVolumes(video::IVideoDriver* driver, bool clear, Draw draw);
    void drawRenderTargetPass(IRenderTargetPass* pass);
    void runMultithreadedStep();
    // Driver services of the drawing that the driver does not offer yet.
    void updateGlobalParameters(video::IVideoDriver* driver);
    void drawShadowQuad(video::IVideoDriver* driver);

    using XMLReader = io::IZanithXMLReader<wchar_t, IReferenceCounted>;
    void readSceneNode(XMLReader* reader, ISceneNode* parent, ISceneUserDataHandler* handler, std::uint32_t depth);
    void readMaterials(XMLReader* reader, ISceneNode* node);
    void readUserData(XMLReader* reader, ISceneNode* node, ISceneUserDataHandler* handler);
    void writeSceneNode(io::IXMLWriter* writer, ISceneNode* node, ISceneUserDataHandler* handler);
    void appendMaterialEntry(std::vector<SMaterialEntry>& list, ISceneNode* node, video::CMaterial* material,
                             std::uint32_t renderData, const core::vector3df* position, std::int32_t layer);

    // The members the game's scene manager works with keep these meanings.
    ISceneNode::Ptr m_root;
    ISceneNode::ChildList m_topLevel;
    video::IVideoDriver* m_currentDriver;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    boost::intrusive_ptr<IReferenceCounted> m_fifth;
    boost::intrusive_ptr<IReferenceCounted> m_fourth;
    boost::intrusive_ptr<CSceneCollisionManager> m_collisionManager;
    std::vector<boost::intrusive_ptr<ICuller>> m_cullers;
    INodeRegisterer* m_nodeRegisterer;
    std::vector<SNodeEntry> m_renderTargetList;
    std::vector<SNodeEntry> m_cameraList;
    std::vector<SLightEntry> m_lightList;
    std::vector<SNodeEntry> m_shadowVolumeList;
    std::vector<SNodeEntry> m_orderedList;
    std::vector<SNodeEntry> m_skyBoxList;
    std::vector<SMaterialEntry> m_solidList;
    std::vector<SMaterialEntry> m_discardList;
    std::vector<SMaterialEntry> m_transparentList;
    std::vector<boost::intrusive_ptr<IRenderTargetPass>> m_renderTargetPasses;
    std::vector<boost::intrusive_ptr<ISceneNodeAnimator>> m_deferredAnimators;
    SRenderContextEntry m_currentEntry;
    SRenderContextEntry m_nextEntry;
    std::vector<ISceneNode::Ptr> m_deletionQueue;
    std::vector<boost::intrusive_ptr<ISceneNodeFactory>> m_factories;
    boost::intrusive_ptr<ICameraSceneNode> m_activeCamera;
    std::vector<ISceneNodeObserver*> m_nodeObservers;
    core::vector3df m_cameraPosition{0.0f, 0.0f, 0.0f};
    video::SColor m_shadowColors[4];
    video::SColorf m_ambientLight{0.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t m_currentRenderPass = ERP_NONE;
    float m_totalTime = 0.0f;
    std::uint32_t m_frameCount = 0;
    float m_frameDelta = 0.0f;
    std::uint32_t m_testedNodes = 0;
    std::uint32_t m_culledNodes = 0;
    std::uint32_t m_advancedNodes = 0;
    std::uint32_t m_animatedNodes = 0;
    std::uint32_t m_visitedNodes = 0;
    std::uint8_t m_compiling = 0;
    std::uint8_t m_multithreadedAnimation = 0;
    pthread_t m_ownerThread;
    std::uint8_t m_drawingLists = 0;
    brum::SpinLock m_deferredAnimatorsLock;
};

} // namespace scene
} // namespace zanith

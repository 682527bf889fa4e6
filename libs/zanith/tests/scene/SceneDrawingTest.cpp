/*
 * Fills a scene manager's render lists by hand, by culling or by batch compilation, draws them and
 * compares the result with an expected log. Nodes, proxies, render-target passes and the batch
 * compiler append strings to one shared event log, so a single comparison checks the order of
 * calls across different objects. What leaves no log line is read back from the recording driver:
 * transforms, clears, flushes, the colour mask and the viewport. Most tests clear the log or the
 * driver's records after setup, so that only the call under test shows in them.
 */
#include "RecordingLogger.h"
#include "SceneManagerFixtures.h"

#include "zanith/scene/IBatchCompiler.h"
#include "zanith/scene/IRenderTargetPass.h"
#include "zanith/scene/IShadowVolumeSceneNode.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"

#include <gtest/gtest.h>

using namespace zanith;
using test::EventLog;
using test::ListedNode;

namespace {

// A driver with a 640x480 screen and a cap of two dynamic lights.
boost::intrusive_ptr<videotest::RecordingDriver> makeDriver()
{
    // The driver names its global parameters with shared strings.
    core::SSharedString::poolHook(true);
    boost::intrusive_ptr<videotest::RecordingDriver> driver(new videotest::RecordingDriver());
    video::SDriverLimits limits;
    // The reset comes before the light cap is set; the other way round it could overwrite the cap
    // of two that the light tests count on.
    video::IVideoDriver::resetLimits(limits);
    limits.MaxDynamicLights = 2;
    driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
    return driver;
}

// Logs its draws with the colour mask and the render context it sees; can
// skip the next entry, change type and hear the batching hook.
class DrawNode : public ListedNode
{
public:
    DrawNode(const char* name, EventLog* events, video::IVideoDriver* driver) : ListedNode(name, events), driver(driver)
    {
    }
    void render(std::uint32_t part) override
    {
        // The number in the log is the argument handed to the draw. For entries made with
        // DrawScene::put it is the renderData word, which is how several entries of one node are
        // told apart.
        std::string line = std::string("draw ") + getName() + " " + std::to_string(part);
        // Channel 0 stands for the whole mask here; the tests look at the other channels
        // themselves where they matter. A null driver simply leaves the mask out of the log.
        if (driver && !driver->getOutputState().getColorMask(0))
            line += " masked";
        if (logContext) {
            std::uint32_t data = 0, extra = 0;
            // The next entry is read before skipNext clears it below, so a node that skips its
            // neighbour still logs that neighbour's name.
            scene::ISceneNode* next = getSceneManager()->getNextRenderEntry(&data, &extra);
            line += std::string(" next ") + (next ? next->getName() : "null") + " " + std::to_string(data) + " " +
                std::to_string(extra);
        }
        events->push_back(line);
        // A null next entry drops just that one entry. With a, b and c in the list and a skipping,
        // b is not drawn but c still is.
        if (skipNext)
            getSceneManager()->setNextRenderEntry(nullptr, 0, 0);
        // Removes the node at once, while the lists are still being walked; the scene manager is
        // expected to log this.
        if (removeWhileDrawing)
            removeWhileDrawing->remove();
        // Queued removal is the deferred way to drop a node during a draw: the node is detached by
        // the time the list drawing returns.
        if (queueWhileDrawing)
            getSceneManager()->queueNodeForRemoval(queueWhileDrawing);
    }
    // Called for particle entries before the list is drawn. The first argument is logged because
    // it marks the end of a batch: 1 for the closing entry, 0 for the ones before it.
    void spareHook64(std::uint32_t last, std::uint32_t) override
    {
        events->push_back(std::string("batch ") + getName() + " " + std::to_string(last));
    }

    // A plain pointer that holds no reference. DrawScene owns the driver and has to outlive the
    // use of its nodes.
    video::IVideoDriver* driver;
    bool logContext = false;
    bool skipNext = false;
    scene::ISceneNode::Ptr removeWhileDrawing;
    scene::ISceneNode::Ptr queueWhileDrawing;
};

// A renderable that stands in for a node and tells which of its draws ran.
class ProxyRenderable : public scene::IRenderable
{
public:
    explicit ProxyRenderable(EventLog* events) : events(events) {}
    // The two drawing slots log different words, so the log shows whether the scene manager took
    // the normal draw or the compiling one.
    void render(std::uint32_t) override { events->push_back("proxy render"); }
    void callRenderableSlot2(std::uint32_t) override { events->push_back("proxy compile"); }
    bool onRegisterSceneNode(std::uint32_t) override { return true; }
    bool callRenderableSlot4(std::uint32_t) override { return true; }
    EventLog* events;
};

struct DrawScene
{
    // The scene is built from driver.get(), so the driver member must be declared, and therefore
    // initialised, before the scene member.
    DrawScene()
        : driver(makeDriver()), scene(new test::TestSceneManager(driver.get(), nullptr, new scene::CSceneGraphCuller))
    {
    }

    // The node is held both by the root node and by the returned pointer, so a test can still
    // inspect it after the scene has detached it.
    boost::intrusive_ptr<DrawNode> node(const char* name)
    {
        boost::intrusive_ptr<DrawNode> n(new DrawNode(name, &events, driver.get()));
        scene->getRootSceneNode()->addChild(n);
        return n;
    }
    // Registers directly with the node registerer, with part 0 and no material, so a test picks
    // pass, data word, depth and layer without any culling.
    void put(scene::ISceneNode* n, std::uint32_t pass, std::uint32_t renderData = 0, float z = 0.0f,
             std::int32_t layer = 0)
    {
        // With x and y at zero, z alone sets the depth used for sorting. The vector is a local, so
        // its address is good only during the registration call.
        const core::vector3df position(0, 0, z);
        scene->getNodeRegisterer()->registerNodeForRendering(n, 0, nullptr, renderData, pass, &position, layer);
    }

    // Members are destroyed in reverse order: the scene goes first, then the driver, and the log
    // last. Nodes keep plain pointers to the log and the driver, so this order must stay.
    EventLog events;
    boost::intrusive_ptr<videotest::RecordingDriver> driver;
    boost::intrusive_ptr<test::TestSceneManager> scene;
};

} // namespace

TEST(SceneDrawing, ListsAreDrawnInPassOrderAndEmptied)
{
    DrawScene s;
    auto camera = s.node("camera");
    auto light = s.node("light");
    auto solid = s.node("solid");
    auto discard = s.node("discard");
    auto sky = s.node("sky");
    auto shadow = s.node("shadow");
    auto ordered = s.node("ordered");
    auto transparent = s.node("transparent");
    auto doomed = s.node("doomed");
    // Put in reverse pass order: the drawing order is the pass order.
    s.put(transparent.get(), scene::ERP_TRANSPARENT);
    // Registered with data 2 before data 1 but expected as 1 and then 2: the ordered pass sorts by
    // the data word, not by the order of registration.
    s.put(ordered.get(), scene::ERP_ORDERED, 2);
    s.put(ordered.get(), scene::ERP_ORDERED, 1);
    s.put(shadow.get(), scene::ERP_SHADOW_VOLUME);
    s.put(sky.get(), scene::ERP_SKY_BOX);
    s.put(discard.get(), scene::ERP_SOLID_DISCARD);
    s.put(solid.get(), scene::ERP_SOLID);
    // Three lights with data 0, 1 and 2 meet the driver's cap of two, so \"draw light 2\" must be
    // missing from the log.
    for (int i = 0; i < 3; ++i)
        s.put(light.get(), scene::ERP_LIGHT, static_cast<std::uint32_t>(i));
    s.put(camera.get(), scene::ERP_CAMERA);
    // The doomed node is in no render list. It is queued by the last draw of the frame, and the
    // local pointer keeps it alive so that its lost parent can be checked.
    transparent->queueWhileDrawing = doomed;

    s.scene->drawRegisteredListsA(s.driver.get(), true);
    // Only the shadow volume sees the colour mask off, so the mask has to be switched off after
    // the sky box and back on before the ordered entries.
    EXPECT_EQ(s.events, (EventLog{"draw camera 0", "draw light 0", "draw light 1", "draw solid 0", "draw discard 0",
                                  "draw sky 0", "draw shadow 0 masked", "draw ordered 1", "draw ordered 2",
                                  "draw transparent 0"}));
    // The colour channels are all on again after the shadow volumes.
    for (std::uint32_t channel = 0; channel < 4; ++channel)
        EXPECT_TRUE(s.driver->getOutputState().getColorMask(channel));
    // Drawing the lists alone leaves the last pass as the current one. A full frame, tested
    // further down, ends with ERP_NONE instead.
    EXPECT_EQ(s.scene->getCurrentRenderPass(), scene::ERP_TRANSPARENT);
    EXPECT_EQ(doomed->getParent(), nullptr);
    EXPECT_EQ(s.scene->getQueuedNodeCount(), 0u);
    for (std::uint32_t pass = 0; pass < 10; ++pass)
        EXPECT_TRUE(s.scene->getNodeList(static_cast<scene::E_RENDER_PASS>(pass)).empty());
    EXPECT_TRUE(s.scene->getLightList().empty());
    EXPECT_TRUE(s.scene->getMaterialList(scene::ERP_SOLID).empty());

    // An empty frame draws nothing and leaves the colour mask alone.
    s.events.clear();
    // Channel 1 is switched off beforehand, so a frame that turned the mask on again without
    // having drawn shadow volumes would be caught.
    s.driver->setColorMask(true, false, true, false);
    s.scene->drawRegisteredListsA(s.driver.get(), true);
    EXPECT_TRUE(s.events.empty());
    EXPECT_FALSE(s.driver->getOutputState().getColorMask(1));
}

TEST(SceneDrawing, GlobalParametersBeforeTheLightsAndAShadowQuadAfterTheVolumes)
{
    DrawScene s;
    s.driver->createImmediateResources();
    s.scene->setAmbientLight(video::SColorf(0.25f, 0.5f, 0.75f, 1.0f));
    boost::intrusive_ptr<video::IShader> program(new materialtest::FakeShader(1, s.driver.get(), {}, 0));
    const materialtest::SPassSpec pass(program, {}, false);
    // Two techniques share the same pass: \"zpass\" has index 0 and \"draw\" index 1, which is the
    // value TechniqueDraw is set to below.
    auto renderer = materialtest::buildRenderer(s.driver.get(), "shadow", {}, {{"zpass", {pass}}, {"draw", {pass}}});
    auto material = video::CMaterial::allocate(renderer, "shadow", 0);
    scene::IShadowVolumeSceneNode::Material = material;
    scene::IShadowVolumeSceneNode::TechniqueDraw = 1;
    // The shadow material and technique are static and would leak into other tests. A destructor
    // resets them even when the ASSERT below returns early, and since this object is declared
    // after the scene, the material is let go while the driver still exists.
    struct SForgetShadowMaterial
    {
        ~SForgetShadowMaterial()
        {
            scene::IShadowVolumeSceneNode::Material.reset();
            scene::IShadowVolumeSceneNode::TechniqueDraw = 0xFF;
        }
    } forget;
    s.scene->setShadowColor(video::SColor(0x80000000u));

    auto shadow = s.node("shadow");
    s.put(shadow.get(), scene::ERP_SHADOW_VOLUME);
    // Forgets transforms set during setup, so that the list compared below holds only those of the
    // draw.
    s.driver->transforms.clear();
    s.scene->drawRegisteredListsA(s.driver.get(), true);

    video::SColorf ambient;
    // ASSERT rather than EXPECT, because comparing the channels says nothing if the parameter
    // could not be read.
    ASSERT_TRUE(s.driver->getGlobalMaterialParameterManager()->getParameter(s.driver->getSceneAmbientLightId(), 0u,
                                                                             ambient));
    EXPECT_EQ(ambient.r, 0.25f);
    EXPECT_EQ(ambient.b, 0.75f);
    // The shared shadow material draws its shadow zone over the whole screen:
    // the quad sets and restores World, View and Projection.
    EXPECT_EQ(material->getBaseTechnique(), 1);
    EXPECT_EQ(s.driver->getRequestedMaterial(), material);
    EXPECT_EQ(s.driver->getRequestedTechnique(), 1);
    std::vector<video::E_TRANSFORMATION_STATE> states;
    // Only the kinds of transform are compared, not the matrices: three sets for the quad and
    // three more to put the old ones back.
    for (const auto& t : s.driver->transforms)
        states.push_back(t.state);
    EXPECT_EQ(states, (std::vector<video::E_TRANSFORMATION_STATE>{video::ETS_WORLD, video::ETS_VIEW,
                                                                  video::ETS_PROJECTION, video::ETS_WORLD,
                                                                  video::ETS_VIEW, video::ETS_PROJECTION}));

    // Without shadow volumes there is no quad.
    s.driver->transforms.clear();
    // The first draw emptied the lists, so this frame has no shadow volume left.
    s.scene->drawRegisteredListsA(s.driver.get(), true);
    EXPECT_TRUE(s.driver->transforms.empty());
}

TEST(SceneDrawing, ListsKeptWithoutClearAreDrawnAgain)
{
    DrawScene s;
    auto light = s.node("light");
    auto solid = s.node("solid");
    for (int i = 0; i < 3; ++i)
        s.put(light.get(), scene::ERP_LIGHT, static_cast<std::uint32_t>(i));
    s.put(solid.get(), scene::ERP_SOLID);
    // With clearing off, the first draw still trims the light list from three entries to two, but
    // takes nothing else away, so the second draw logs the same three lines.
    s.scene->drawRegisteredListsA(s.driver.get(), false);
    s.scene->drawRegisteredListsA(s.driver.get(), false);
    EXPECT_EQ(s.events, (EventLog{"draw light 0", "draw light 1", "draw solid 0", "draw light 0", "draw light 1",
                                  "draw solid 0"}));
    EXPECT_EQ(s.scene->getLightList().size(), 2u); // already cut to the cap
    EXPECT_EQ(s.scene->getMaterialList(scene::ERP_SOLID).size(), 1u);
}

TEST(SceneDrawing, RenderContextShowsTheNextEntryAndLetsADrawSkipIt)
{
    DrawScene s;
    auto a = s.node("a");
    auto b = s.node("b");
    auto c = s.node("c");
    a->logContext = b->logContext = c->logContext = true;
    // Registered as c, a, b with layers 3, 7 and 5, so sorting by layer gives a, b, c. While a is
    // drawn the next entry is b with data 2 and layer 5, logged as \"next b 2 5\"; the last entry
    // sees null and two zeros.
    s.put(c.get(), scene::ERP_SOLID, 3, 1.0f, 3);
    s.put(a.get(), scene::ERP_SOLID, 1, 3.0f, 7);
    s.put(b.get(), scene::ERP_SOLID, 2, 2.0f, 5);
    s.scene->drawRegisteredListsA(s.driver.get(), true);
    // Higher layer first; the extra word of a material entry is its layer.
    EXPECT_EQ(s.events, (EventLog{"draw a 1 next b 2 5", "draw b 2 next c 3 3", "draw c 3 next null 0 0"}));

    s.events.clear();
    // These entries are put with the default layer 0, so the extra word logged for b is 0 where it
    // was 5 in the solid pass.
    s.put(a.get(), scene::ERP_ORDERED, 1);
    s.put(b.get(), scene::ERP_ORDERED, 2);
    s.put(c.get(), scene::ERP_ORDERED, 3);
    a->skipNext = true;
    s.scene->drawRegisteredListsA(s.driver.get(), true);
    EXPECT_EQ(s.events, (EventLog{"draw a 1 next b 2 0", "draw c 3 next null 0 0"}));
    // No next entry is left behind once the drawing is over. The call also shows that both output
    // pointers may be null.
    EXPECT_EQ(s.scene->getNextRenderEntry(nullptr, nullptr), nullptr);
}

TEST(SceneDrawing, ParticleEntriesHearWhereTheirBatchEnds)
{
    DrawScene s;
    auto first = s.node("particle1");
    auto second = s.node("particle2");
    auto text = s.node("text");
    auto mesh = s.node("mesh");
    auto last = s.node("particle3");
    // The type code alone makes an entry a particle for the batching hook; all five nodes are of
    // the same class.
    first->type = second->type = last->type = scene::makeTypeCode('d', 'a', 'e', 'g');
    text->type = scene::makeTypeCode('t', 'e', 'x', 't');
    // Farther entries are drawn first.
    s.put(first.get(), scene::ERP_TRANSPARENT, 0, 50.0f);
    s.put(second.get(), scene::ERP_TRANSPARENT, 0, 40.0f);
    s.put(text.get(), scene::ERP_TRANSPARENT, 0, 30.0f);
    s.put(mesh.get(), scene::ERP_TRANSPARENT, 0, 20.0f);
    s.put(last.get(), scene::ERP_TRANSPARENT, 0, 10.0f);
    s.scene->drawRegisteredListsA(s.driver.get(), true);
    // The hook runs over the whole list before the first draw. particle2 hears 0 although a text
    // and a mesh follow it, since particle3 is still to come; only particle3 hears 1.
    EXPECT_EQ(s.events, (EventLog{"batch particle1 0", "batch particle2 0", "batch particle3 1", "draw particle1 0",
                                  "draw particle2 0", "draw text 0", "draw mesh 0", "draw particle3 0"}));
}

TEST(SceneDrawing, CompilationDrawsThroughTheCompilingSlotsIntoTheCompilerDriver)
{
    struct Compiler : scene::IBatchCompiler
    {
        // Logged so that the test can show the compiler's passes run after the lists have been
        // drawn.
        void runPasses() override { events->push_back("run passes"); }
        video::IVideoDriver* getDriver() override { return driver; }
        void onSegmentCompiled(scene::SSegmentCompileInfo&) override {}
        void onEndOfBatch(scene::CMeshBuffer*, video::CMaterial*) override {}
        void onStartOfBatch(boost::intrusive_ptr<video::CMaterial>&) override {}
        // Neither pointer has an initial value, so both must be set before the compiler is handed
        // to the scene manager.
        video::IVideoDriver* driver;
        EventLog* events;
    };
    // Registers in pass 3 and notes whether the scene manager is compiling.
    class CompiledNode : public ListedNode
    {
    public:
        using ListedNode::ListedNode;
        bool onRegisterSceneNode(std::uint32_t part) override
        {
            // The compiling state is logged at registration, which proves that it is already on
            // while the nodes are being collected.
            events->push_back(std::string("register ") + getName() + (getSceneManager()->isCompiling() ? " compiling" : ""));
            getSceneManager()->getNodeRegisterer()->registerNodeForRendering(
                this, part, nullptr, 0, pass, nullptr, scene::INodeRegisterer::NodeRenderingLayer);
            return true;
        }
    };

    DrawScene s;
    boost::intrusive_ptr<videotest::RecordingDriver> compiling = makeDriver();
    Compiler compiler;
    compiler.driver = compiling.get();
    compiler.events = &s.events;
    boost::intrusive_ptr<CompiledNode> node(new CompiledNode("n", &s.events, scene::ERP_TRANSPARENT));
    boost::intrusive_ptr<CompiledNode> hidden(new CompiledNode("hidden", &s.events, scene::ERP_SOLID));
    s.scene->getRootSceneNode()->addChild(node);
    node->addChild(hidden);
    // An invisible child must not even be asked to register, so no line with its name may show up
    // in the log.
    hidden->setVisible(false);

    // A pass-9 registration lands in the solid list while compiling.
    scene::ISceneNode::Ptr start = node;
    const int flushesBefore = compiling->flushes;
    // The draws go to the compiler's driver, and the scene manager is back on its own driver when
    // the call returns.
    s.scene->compileNode(start, &compiler);
    EXPECT_EQ(s.events, (EventLog{"register n compiling", "draw n 0", "run passes"}));
    // Batching is on in the compiler's driver after compileNode, but off after compileNodes
    // further down. The two entry points differ here, so a change to one should not be copied
    // blindly to the other.
    EXPECT_TRUE(compiling->isFeatureEnabled(video::IVideoDriver::EVDF_BATCHING));
    EXPECT_GE(compiling->flushes - flushesBefore, 1);
    EXPECT_EQ(s.scene->getCurrentVideoDriver(), s.driver.get());
    EXPECT_FALSE(s.scene->isCompiling());
    EXPECT_TRUE(s.scene->getMaterialList(scene::ERP_SOLID).empty());

    // The discard list draws through the renderable's draw, the others
    // through its compiling draw.
    boost::intrusive_ptr<videotest::RecordingDriver> second = makeDriver();
    compiler.driver = second.get();
    ProxyRenderable proxy(&s.events);
    auto proxied = s.node("proxied");
    proxied->setRenderable(&proxy);
    // Entries registered before the compilation are not thrown away: they are drawn together with
    // what the compiled nodes register. The discard entry gives \"proxy render\" and the ordered
    // one \"proxy compile\".
    s.put(proxied.get(), scene::ERP_SOLID_DISCARD);
    s.put(proxied.get(), scene::ERP_ORDERED);
    s.events.clear();
    std::vector<scene::ISceneNode::Ptr> starts{node};
    const int secondBefore = second->flushes;
    s.scene->compileNodes(starts, &compiler);
    EXPECT_EQ(s.events,
              (EventLog{"register n compiling", "draw n 0", "proxy render", "proxy compile", "run passes"}));
    EXPECT_FALSE(second->isFeatureEnabled(video::IVideoDriver::EVDF_BATCHING));
    EXPECT_EQ(second->flushes - secondBefore, 1);
    EXPECT_EQ(s.scene->getCurrentVideoDriver(), s.driver.get());
    // The proxy lives on the stack and dies before the scene, which still holds the node, so the
    // node must let go of it first.
    proxied->setRenderable(nullptr);
}

namespace {

// A render-target pass that logs what the scene manager asks of it, with the
// clear colour and viewport it sees.
class LoggingPass : public scene::IRenderTargetPass
{
public:
    // The camera may be null, which makes a pass that the scene manager has to skip. The camera
    // and the clear colour go into the base class, where the scene manager finds them.
    LoggingPass(EventLog* events, videotest::RecordingDriver* driver, scene::ICameraSceneNode* camera,
                std::uint32_t mode, std::int32_t faces, std::uint32_t clearColor)
        : events(events), driver(driver), mode(mode), faces(faces)
    {
        m_camera = camera;
        m_clearColor = clearColor;
    }
    std::int32_t getFaceCount() const override { return faces; }
    // The colour in the log shows which clear colour is in force when the face is selected: the
    // pass colour or opaque black, depending on the mode.
    void selectFace(std::int32_t face) override { events->push_back("face " + std::to_string(face) + " " + colour()); }
    void begin(video::IVideoDriver*) override
    {
        events->push_back("begin");
        // Narrows the viewport on purpose, so the test can tell whether modes 2 and 3 put the full
        // one back.
        if (driver->getCurrentRenderTarget())
            driver->getCurrentRenderTarget()->setViewPort(core::recti(1, 2, 3, 4));
    }
    void prepare(video::IVideoDriver*) override { events->push_back("prepare " + colour()); }
    std::string colour() const
    {
        char text[16];
        // Eight hex digits and the terminator need nine bytes, so the buffer of sixteen is ample.
        // 0xAA comes out as \"000000AA\".
        std::snprintf(text, sizeof text, "%08X", driver->getOutputState().ClearColor);
        return text;
    }
    void end(video::IVideoDriver*) override { events->push_back("end"); }
    std::uint32_t getMode() const override { return mode; }

    EventLog* events;
    videotest::RecordingDriver* driver;
    std::uint32_t mode;
    std::int32_t faces;
};

// Logs the projection's first element it is drawn with.
class ProjectionProbe : public ListedNode
{
public:
    ProjectionProbe(EventLog* events, scene::CCameraSceneNode* camera) : ListedNode("probe", events), camera(camera) {}
    void render(std::uint32_t) override
    {
        // Mirroring flips the sign of the first element. The cast cuts towards zero, so both signs
        // give the same digits: 0.7509 logs 750 and its mirror -750.
        events->push_back("draw " + std::to_string(static_cast<int>(camera->getProjectionMatrix()[0] * 1000.0f)));
    }
    scene::CCameraSceneNode* camera;
};

} // namespace

TEST(SceneDrawing, RenderTargetPassesByMode)
{
    DrawScene s;
    boost::intrusive_ptr<scene::CCameraSceneNode> main(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), false));
    boost::intrusive_ptr<scene::CCameraSceneNode> mirror(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, -1), false));
    s.scene->getRootSceneNode()->addChild(main);
    s.scene->getRootSceneNode()->addChild(mirror);
    s.scene->setActiveCamera(main);
    // A copy, not a reference, so that the camera's projection can be compared with its old value
    // after each pass.
    const core::CMatrix4 projection = mirror->getProjectionMatrix();
    const int p0 = static_cast<int>(projection[0] * 1000.0f);
    boost::intrusive_ptr<ProjectionProbe> probe(new ProjectionProbe(&s.events, mirror.get()));
    s.scene->getRootSceneNode()->addChild(probe);
    s.driver->setClearColor(0x11223344u);

    const std::string mirrored = "draw " + std::to_string(-p0);
    const std::string plain = "draw " + std::to_string(p0);
    struct SCase
    {
        // The mode decides how faces, clears and mirroring combine. Modes 0 and 1 clear and mirror
        // for each face; mode 2 clears once and draws its faces unmirrored; mode 3 draws only face
        // 0 although five are reported; mode 4 draws nothing.
        std::uint32_t mode;
        std::int32_t faces;
        bool withCamera;
        // The clear colours expected, in order. An empty list also marks the cases in which the
        // pass is skipped.
        std::vector<std::uint32_t> clears;
        EventLog expected;
    } cases[] = {
        // Per face, after a clear to the pass colour: the mirror of the
        // camera's own projection, every time.
        {0, 2, true, {0xAA, 0xAA}, {"begin", "face 0 000000AA", "prepare 000000AA", mirrored, "face 1 000000AA",
                         "prepare 000000AA", mirrored, "end"}},
        {1, 1, true, {0xAA}, {"begin", "face 0 000000AA", "prepare 000000AA", mirrored, "end"}},
        // One clear to opaque black, then the faces.
        {2, 2, true, {0xFF000000u}, {"begin", "prepare 000000AA", "face 0 FF000000", plain, "face 1 FF000000", plain, "end"}},
        {3, 5, true, {0xFF000000u}, {"begin", "prepare 000000AA", "face 0 FF000000", plain, "end"}},
        {4, 1, true, {}, {}},
        // A pass without a camera is skipped.
        {0, 1, false, {}, {}},
    };
    for (const SCase& c : cases) {
        boost::intrusive_ptr<LoggingPass> pass(
            new LoggingPass(&s.events, s.driver.get(), c.withCamera ? mirror.get() : nullptr, c.mode, c.faces, 0xAA));
        s.scene->addRenderTargetPass(pass);
        // Adding the same pass twice must leave a single entry, or its faces would be drawn twice.
        s.scene->addRenderTargetPass(pass);
        EXPECT_EQ(s.scene->getRenderTargetPasses().size(), 1u);
        // Registered anew for each case, because a pass that is drawn empties this list.
        s.put(probe.get(), scene::ERP_RENDER_TARGET);
        s.events.clear();
        // Undoes the small viewport that begin() of an earlier case may have left.
        s.driver->getCurrentRenderTarget()->setViewPort(core::recti(0, 0, 640, 480));
        s.scene->drawRenderTargetPasses();
        EXPECT_EQ(s.events, c.expected) << "mode " << c.mode;
        // The recorded clears (colour and depth) run when the target is applied.
        s.driver->clearStates.clear();
        s.driver->calls.clear();
        s.driver->applyRenderTarget(0);
        std::vector<std::uint32_t> clears;
        for (const auto& state : s.driver->clearStates)
            clears.push_back(state.ClearColor);
        EXPECT_EQ(clears, c.clears) << "mode " << c.mode;
        for (const std::string& call : s.driver->calls)
            if (call.rfind("clear", 0) == 0) {
                EXPECT_EQ(call, "clear 3");
            }
        if (c.mode == 2 || c.mode == 3) {
            EXPECT_EQ(s.driver->getCurrentRenderTarget()->getViewPort(), core::recti(0, 0, 640, 480));
        }
        EXPECT_EQ(s.driver->getOutputState().ClearColor, 0x11223344u);
        // The pass draws with its own camera; the scene's active camera must be the main one again
        // afterwards.
        EXPECT_EQ(s.scene->getActiveCamera(), main.get());
        EXPECT_EQ(mirror->getProjectionMatrix(), projection);
        // The list is emptied after the last face; skipped passes leave it.
        EXPECT_EQ(s.scene->getNodeList(scene::ERP_RENDER_TARGET).empty(), !c.clears.empty());
        // The pass was given no target, so asking for the null target finds and removes it.
        s.scene->removeRenderTargetPassByTarget(nullptr);
        EXPECT_TRUE(s.scene->getRenderTargetPasses().empty());
        // Clears the probe that a skipped pass left in its list, so the next case starts with one
        // entry.
        s.scene->drawRegisteredListsA(s.driver.get(), true);
    }

    // Nothing happens without a render-target entry.
    DrawScene t;
    // The camera belongs to the first scene, which is still alive. The pass itself would be
    // drawable, so the empty log is due to the missing entry alone.
    boost::intrusive_ptr<LoggingPass> pass(new LoggingPass(&t.events, t.driver.get(), mirror.get(), 0, 1, 0xAA));
    t.scene->addRenderTargetPass(pass);
    t.scene->drawRenderTargetPasses();
    EXPECT_TRUE(t.events.empty());
    t.scene->removeRenderTargetPass(pass);
    EXPECT_TRUE(t.scene->getRenderTargetPasses().empty());
}

TEST(SceneDrawing, FrameFromNodeCullsDrawsAndEndsWithTheOwnDriver)
{
    DrawScene s;
    boost::intrusive_ptr<scene::CCameraSceneNode> camera(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), false));
    s.scene->getRootSceneNode()->addChild(camera);
    s.scene->setActiveCamera(camera);
    boost::intrusive_ptr<ListedNode> node(new ListedNode("n", &s.events, scene::ERP_SOLID));
    s.scene->getRootSceneNode()->addChild(node);
    boost::intrusive_ptr<videotest::RecordingDriver> other = makeDriver();
    // Another driver is made current first, to show that the frame switches back to the scene's
    // own.
    s.scene->setCurrentVideoDriver(other.get());

    // A null start node means the whole scene, so the count of three below is the root, the camera
    // and n.
    scene::ISceneNode::Ptr start;
    s.scene->drawFrameFromNode(start, false, true);
    EXPECT_EQ(s.events, (EventLog{"register n", "draw n 0"}));
    EXPECT_EQ(s.scene->getCurrentVideoDriver(), s.driver.get());
    EXPECT_EQ(s.scene->getCurrentRenderPass(), scene::ERP_NONE);
    EXPECT_EQ(s.scene->getVisitedNodeCount(), 3u);
    // The camera loaded its matrices into the driver.
    EXPECT_EQ(s.driver->getTransform(video::ETS_VIEW), camera->getViewMatrix());

    // Skipping the camera step and culling draws only what was registered.
    s.events.clear();
    std::vector<scene::ISceneNode::Ptr> starts;
    // The previous frame cleared the lists and this one registers nothing, so there is nothing to
    // draw.
    s.scene->drawFrameFromNodes(starts, true, true);
    EXPECT_TRUE(s.events.empty());
}

TEST(SceneDrawing, RenderFrameDrawsTheWholeSceneWithTheGivenOrActiveCamera)
{
    DrawScene s;
    boost::intrusive_ptr<scene::CCameraSceneNode> first(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), false));
    // Placed away from the first camera so that the two view matrices differ and the driver's view
    // transform shows which one was used.
    boost::intrusive_ptr<scene::CCameraSceneNode> second(
        new scene::CCameraSceneNode(-1, core::vector3df(5, 0, 0), core::vector3df(0, 0, 1), false));
    s.scene->getRootSceneNode()->addChild(first);
    s.scene->getRootSceneNode()->addChild(second);
    s.scene->setActiveCamera(first);
    boost::intrusive_ptr<ListedNode> node(new ListedNode("n", &s.events, scene::ERP_SOLID));
    s.scene->getRootSceneNode()->addChild(node);

    // Without a camera argument the active one is used and stays active. A camera that is passed
    // in, as below, becomes the active one and remains so after the frame.
    s.scene->renderFrame(nullptr, false, true);
    EXPECT_EQ(s.events, (EventLog{"register n", "draw n 0"}));
    EXPECT_EQ(s.scene->getActiveCamera(), first.get());
    EXPECT_EQ(s.driver->getTransform(video::ETS_VIEW), first->getViewMatrix());

    s.events.clear();
    s.scene->renderFrame(second, false, true);
    EXPECT_EQ(s.events, (EventLog{"register n", "draw n 0"}));
    EXPECT_EQ(s.scene->getActiveCamera(), second.get());
    EXPECT_EQ(s.driver->getTransform(video::ETS_VIEW), second->getViewMatrix());

    // Without a driver there is nothing to draw into.
    EventLog events;
    boost::intrusive_ptr<scene::CSceneManager> bare(new scene::CSceneManager(nullptr, nullptr, new scene::CSceneGraphCuller));
    bare->getRootSceneNode()->addChild(new ListedNode("m", &events, scene::ERP_SOLID));
    bare->renderFrame(nullptr, false, true);
    // Not even a registration is logged: without a driver the frame ends before the nodes are
    // visited.
    EXPECT_TRUE(events.empty());
}

TEST(SceneDrawing, RemovingANodeWhileTheListsAreDrawnIsReported)
{
    // Declared before the scene, so it exists before the scene is built and is destroyed after it.
    test::RecordingLogger logger;
    DrawScene s;
    auto drawer = s.node("drawer");
    auto victim = s.node("victim");
    drawer->removeWhileDrawing = victim;
    // Only the drawer is registered. The victim is in no list, so the report comes from removing
    // any scene node during the drawing, not from a list entry going missing.
    s.put(drawer.get(), scene::ERP_SOLID);
    s.scene->drawRegisteredListsA(s.driver.get(), true);
    bool reported = false;
    for (const auto& line : logger.lines)
        reported = reported || (line.second == 3 && line.first.find("removed while the render lists are drawn") != std::string::npos);
    EXPECT_TRUE(reported);
    // The drawing state has to be dropped at the end, or later ordinary removals would be reported
    // too.
    EXPECT_FALSE(s.scene->isDrawingLists());
}

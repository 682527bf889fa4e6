/*
 * Runs SDrawCompiler over small scenes and checks what it records and when its passes are called.
 * A DrawingNode draws into whichever driver the scene manager reports as current, so during a
 * compile its transform, material and primitives end up in an SDrawCall. RecordingPass objects
 * append to a shared EventLog, which turns the order of calls into a list that can be compared.
 * CompileScene ties driver, scene manager and compiler together; nodes are added and passes
 * registered before the compile that should see them.
 */
#include "MaterialBuilders.h"
#include "RecordingVideoDriver.h"
#include "SceneManagerFixtures.h"

#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/IDrawCompilationPass.h"
#include "zanith/scene/SDrawCompiler.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zanith;
using scene::SDrawCompiler;
using test::EventLog;

namespace {

// Colour is left out on purpose of the mask: the first test relies on EVA_COLOR0 having no stream
// and so mapping to 0xFF.
constexpr std::uint32_t Streams = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);

// Draws one indexed triangle list with its own world matrix (and material,
// when it has one) into the scene manager's current driver.
class DrawingNode : public test::ListedNode
{
public:
    // The range values 3, 6, 1 and 5 all differ, so a record that swapped two of them would fail
    // its test. The world matrix is derived from renderData: node 2 draws at x = 2, wherever the
    // node itself is placed.
    DrawingNode(const char* name, std::uint32_t renderData) : ListedNode(name, nullptr, scene::ERP_SOLID)
    {
        this->renderData = renderData;
        streams = video::CVertexStreams::allocate(Streams);
        primitives.IndexBuffer = new video::CNullDriver::CBuffer(nullptr, video::IBuffer::SCreationParameters());
        primitives.IndexType = video::EIT_16BIT;
        primitives.PrimitiveType = video::EPT_TRIANGLES;
        primitives.IndexOffset = 3;
        primitives.IndexCount = 6;
        primitives.VertexStart = 1;
        primitives.VertexEnd = 5;
        world.setTranslation(core::vector3df(float(renderData), 0, 0));
    }
    // The driver is fetched on each call rather than stored, because the current driver during a
    // compile is not the one the scene was created with.
    void render(std::uint32_t) override
    {
        video::IVideoDriver* driver = getSceneManager()->getCurrentVideoDriver();
        driver->setTransform(video::ETS_WORLD, world);
        // Without a material no setMaterial call is made, which is the case where the record has
        // to build its attribute table from the streams alone.
        if (material)
            driver->setMaterial(material, map);
        // The offset of 100 keeps the draw argument apart from renderData: node 2 passes 102, so
        // the two record fields can't be confused.
        driver->drawPrimitives(*streams, primitives, renderData + 100);
    }

    boost::intrusive_ptr<video::CVertexStreams> streams;
    video::CPrimitiveStream primitives;
    core::CMatrix4 world;
    boost::intrusive_ptr<video::CMaterial> material;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map;
};

class RecordingPass : public scene::IDrawCompilationPass
{
public:
    // The log is borrowed, not owned, and must outlive the pass. Passes given the same log show
    // how their calls interleave.
    RecordingPass(const char* name, EventLog* events) : name(name), events(events) {}
    void compile(scene::CSceneManager* manager, SDrawCompiler::SCompileData* data, std::uint32_t user) override
    {
        // Logs the number of records present at this moment and the user value, so "A compile 2
        // 42" means that both draws were already recorded when the pass ran.
        events->push_back(name + " compile " + std::to_string(data->records.size()) + " " + std::to_string(user));
        seenManager = manager;
        // Sampled only when a test has set the compiler; otherwise flushesSeen stays 0.
        if (compiler)
            flushesSeen = compiler->getFlushCount();
        // A pass may keep storage of its own in the segment map.
        data->segments[0x100000000ull + data->records.size()].assign(16, 7);
    }
    void postCompile(scene::CSceneManager*, SDrawCompiler::SCompileData* data, std::uint32_t user) override
    {
        events->push_back(name + " post " + std::to_string(data->records.size()) + " " + std::to_string(user));
    }
    void onCompileEnd() override { events->push_back(name + " end"); }

    std::string name;
    EventLog* events;
    scene::CSceneManager* seenManager = nullptr;
    const SDrawCompiler* compiler = nullptr;
    std::uint32_t flushesSeen = 0;
};

// Members are initialised in declaration order, and the scene needs the driver while the compiler
// needs both, so driver, scene and compiler must stay declared in this order.
struct CompileScene
{
    CompileScene()
        : driver(videotest::makeInitialisedDriver()),
          scene(new test::TestSceneManager(driver.get(), nullptr, new scene::CSceneGraphCuller)),
          compiler(new SDrawCompiler(scene.get(), driver.get()))
    {
    }
    boost::intrusive_ptr<DrawingNode> add(const char* name, std::uint32_t renderData)
    {
        boost::intrusive_ptr<DrawingNode> n(new DrawingNode(name, renderData));
        scene->getRootSceneNode()->addChild(n);
        // Brings the absolute transform up to date at once, so a node is ready to compile as soon
        // as it is added. A test that moves it later has to repeat this call.
        n->updateAbsolutePosition();
        return n;
    }

    boost::intrusive_ptr<videotest::RecordingDriver> driver;
    boost::intrusive_ptr<test::TestSceneManager> scene;
    boost::intrusive_ptr<SDrawCompiler> compiler;
};

} // namespace

// Three nodes are compiled, one of them hidden. Every compile call comes before the first
// postCompile, and each pass gets its onCompileEnd right after its own postCompile.
TEST(DrawCompiler, RecordsEveryDrawAndRunsThePassesInOrder)
{
    CompileScene s;
    EventLog events;
    RecordingPass first("A", &events), second("B", &events);
    s.compiler->addPass(&first);
    s.compiler->addPass(&second);
    s.compiler->userValue = 42;
    first.compiler = s.compiler.get();
    auto a = s.add("a", 1);
    auto b = s.add("b", 2);
    auto hidden = s.add("hidden", 3);
    hidden->setVisible(false);
    // Moves the node but not the matrix it draws with, so the record's box and world matrix must
    // come from different sources: the box starts at 10 - 1 = 9, while the translation stays at 2.
    b->setPosition(core::vector3df(10, 0, 0));
    b->updateAbsolutePosition();

    std::vector<scene::ISceneNode::Ptr> nodes{a, b, hidden};
    s.compiler->compileNodes(nodes);

    EXPECT_EQ(events, (EventLog{"A compile 2 42", "B compile 2 42", "A post 2 42", "A end", "B post 2 42", "B end"}));
    EXPECT_EQ(first.seenManager, s.scene.get());
    EXPECT_EQ(first.flushesSeen, 1u); // the scene manager's one flush, before the passes
    EXPECT_FALSE(s.compiler->isFeatureEnabled(video::IVideoDriver::EVDF_BATCHING)); // guard restored it
    EXPECT_EQ(s.scene->getCurrentVideoDriver(), s.driver.get());
    // Both passes ran with 2 records and so built the same key, 0x100000002; two passes share one
    // segment here.
    EXPECT_EQ(s.compiler->getCompileData().segments.size(), 1u);

    // Both visible nodes, in the solid list's order: without materials its
    // ties fall to the nodes' addresses, so only the set is known here.
    const auto& records = s.compiler->getCompileData().records;
    ASSERT_EQ(records.size(), 2u);
    std::vector<std::string> names;
    for (const SDrawCompiler::SDrawCall& r : records)
        names.push_back(r.node->getName());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"a", "b"}));
    // Finds b's record by node pointer since the order is open; with two records, 1 - ofB is then
    // the other one.
    const std::size_t ofB = records[0].node == b.get() ? 0 : 1;
    const SDrawCompiler::SDrawCall& r = records[ofB];
    EXPECT_EQ(r.renderData, 2u);
    EXPECT_EQ(r.drawArgument, 102u);
    EXPECT_EQ(r.streams, b->streams);
    EXPECT_EQ(r.indexBuffer, b->primitives.IndexBuffer);
    EXPECT_EQ(r.primitiveRange[0], 3u);
    EXPECT_EQ(r.primitiveRange[1], 6u);
    EXPECT_EQ(r.primitiveRange[2], 1u);
    EXPECT_EQ(r.primitiveRange[3], 5u);
    EXPECT_EQ(r.indexType, video::EIT_16BIT);
    EXPECT_EQ(r.primitiveType, video::EPT_TRIANGLES);
    EXPECT_EQ(r.world.getTranslation(), core::vector3df(2, 0, 0));
    EXPECT_EQ(r.box.MinEdge, core::vector3df(9, -1, -1)); // the node's transformed box
    EXPECT_EQ(r.spareFlag, 0);
    // Without a material the table comes from the streams' own records.
    EXPECT_FALSE(r.material);
    EXPECT_FALSE(r.attributeMap);
    ASSERT_TRUE(r.attributeTable);
    EXPECT_EQ(r.attributeTable->Map[video::EVA_POSITION], b->streams->findStream(video::EVA_POSITION));
    EXPECT_EQ(r.attributeTable->Map[video::EVA_NORMAL], b->streams->findStream(video::EVA_NORMAL));
    EXPECT_EQ(r.attributeTable->Map[video::EVA_COLOR0], 0xFF);
    EXPECT_NE(records[1 - ofB].attributeTable, r.attributeTable); // each record keeps its own
}

// Records survive from one compilation to the next, while the passes run again for each, even with
// nothing to draw.
TEST(DrawCompiler, RecordsAccumulateAndEmptyCompilationsStillRunThePasses)
{
    CompileScene s;
    EventLog events;
    RecordingPass pass("P", &events);
    s.compiler->addPass(&pass);
    auto a = s.add("a", 1);
    auto hidden = s.add("hidden", 2);
    hidden->setVisible(false);

    // Nothing visible: no record, the passes run once.
    std::vector<scene::ISceneNode::Ptr> none{hidden};
    s.compiler->compileNodes(none);
    EXPECT_EQ(events, (EventLog{"P compile 0 0", "P post 0 0", "P end"}));

    // A single node, then the root (null): records of both, in order.
    events.clear();
    // No userValue is set, so the log shows 0. The second call starts at the root, skips the
    // hidden node and records a again, which raises the count from 1 to 2.
    s.compiler->compileNode(a);
    s.compiler->compileNode(nullptr);
    EXPECT_EQ(events, (EventLog{"P compile 1 0", "P post 1 0", "P end", "P compile 2 0", "P post 2 0", "P end"}));
    ASSERT_EQ(s.compiler->getCompileData().records.size(), 2u);
    EXPECT_EQ(s.compiler->getCompileData().records[1].node, a);
}

// With a material set, the record takes its attribute table from the vertex attribute map instead
// of building one from the streams.
TEST(DrawCompiler, MaterialDrawsCarryTheMaterialAndItsMapTable)
{
    boost::intrusive_ptr<materialtest::MaterialDriver> materialDriver(new materialtest::MaterialDriver());
    CompileScene s;
    auto node = s.add("lit", 1);
    const materialtest::SPassSpec pass(new materialtest::FakeShader(1, materialDriver.get(), {}, 0), {}, false);
    boost::intrusive_ptr<video::CMaterialRenderer> renderer =
        materialtest::buildRenderer(materialDriver.get(), "r", {}, {{"main", {pass}}});
    node->material = video::CMaterial::allocate(renderer, "m", 0);
    // The map is allocated for the same renderer as the material and for the streams the node
    // draws, so the three belong together in the draw.
    node->map = video::CMaterialVertexAttributeMap::allocate(renderer, node->streams.get());

    s.compiler->compileNode(node);
    const auto& records = s.compiler->getCompileData().records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].material, node->material);
    EXPECT_EQ(records[0].attributeMap, node->map);
    // Compares pointers, not contents: the record must share the map's own table for its
    // driverFlag and pass 0.
    EXPECT_EQ(records[0].attributeTable.get(), node->map->get(records[0].driverFlag, 0));
}

// Covers ownership: buffers belong to the target driver, records hold references to streams and
// nodes, and passes stay the caller's.
TEST(DrawCompiler, BuffersComeFromTheTargetAndDestructionReleasesRecords)
{
    CompileScene s;
    EventLog events;
    auto node = s.add("a", 1);
    {
        RecordingPass pass("P", &events);
        s.compiler->addPass(&pass);
        const boost::intrusive_ptr<video::IBuffer> buffer =
            s.compiler->createBuffer(video::IBuffer::SCreationParameters());
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->getDriver(), s.driver.get());

        // Baselines are taken just before the compile, so any rise comes from the record and the
        // release can be checked against exact numbers.
        const int streamsBefore = node->streams->getReferenceCount();
        const int nodeBefore = node->getReferenceCount();
        s.compiler->compileNode(node);
        EXPECT_GT(node->streams->getReferenceCount(), streamsBefore);
        // The record holds its node: it never points at a destroyed one.
        EXPECT_GT(node->getReferenceCount(), nodeBefore);
        // Dropping the compiler must release its records, bringing both counts back to their
        // baselines. The pass is still in scope, so its name can be read afterwards.
        s.compiler.reset();
        EXPECT_EQ(node->streams->getReferenceCount(), streamsBefore);
        EXPECT_EQ(node->getReferenceCount(), nodeBefore);
        // The pass was not destroyed by the compiler.
        EXPECT_EQ(pass.name, "P");
    }
    // The target outlives the compiler and still works.
    EXPECT_TRUE(s.driver->createBuffer(video::IBuffer::SCreationParameters()));
}

// Building a scene of 10,000 nodes from a scene database (plain nodes, light
// and geometry instances, through a factory that answers cheap objects) beside
// creating the same nodes and attaching them directly, which reads no database
// (a self-check: both times, no ratio).

#include "SceneConstructionBuilders.h"
#include "TempFolder.h"
#include "brum/Fs.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"

#include <benchmark/benchmark.h>

using namespace zanith;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

constexpr std::uint32_t Roots = 100;
constexpr std::uint32_t ChildrenPerRoot = 99; // 100 + 100 * 99 = 10,000 nodes

class CheapFactory : public collada::CColladaFactory
{
public:
    MeshPtr createMesh(const collada::CColladaDatabase& database, video::IVideoDriver*,
                       const res::SRecord& geometry) override
    {
        return new FakeMesh(database, geometry.string(0));
    }
    NodePtr createMeshSceneNode(const collada::CColladaDatabase& database, const MeshPtr&) override
    {
        return new collada::CSceneNode(database, res::SRecord());
    }
};

// Node i: a light instance when i % 3 == 1, a geometry instance when i % 3 == 2.
std::uint32_t kindOf(std::uint32_t i) { return i % 3; }

struct SScene
{
    SScene()
    {
        core::SSharedString::poolHook(true);
        frameworkFs.SetDataPath(folder.path("").c_str());
        SceneDatabaseBuilder b;
        const Record light = b.table(b.root(), 96, 1, 48);
        b.string(light, 0, "lamp");
        const Record geometry = b.table(b.root(), 132, 1, 16);
        b.string(geometry, 0, "box");
        const Record roots = visualScene(b, "vs", "Bench", Roots);
        std::uint32_t index = 0;
        auto node = [&](Record at) {
            writeNode(b, at, {"n" + std::to_string(index), "node", {1, 2, 3}});
            if (kindOf(index) == 1) {
                const Record data = instance(b, instances(b, at, 1), 0, 4);
                b.string(data, 4, "#lamp");
            } else if (kindOf(index) == 2) {
                const Record data = instance(b, instances(b, at, 1), 0, 3);
                b.string(data, 4, "#box");
                b.u32(data, 24, 1);
            }
            ++index;
        };
        for (std::uint32_t r = 0; r < Roots; ++r) {
            const Record root = roots + r * collada::CSceneNode::RecordSize;
            node(root);
            const Record children = b.table(root, 56, ChildrenPerRoot, collada::CSceneNode::RecordSize);
            for (std::uint32_t c = 0; c < ChildrenPerRoot; ++c)
                node(children + c * collada::CSceneNode::RecordSize);
        }
        folder.write("bench.bsdb", b.buildText());
        database = collada::CColladaDatabase("bench.bsdb", &factory);
    }
    ~SScene()
    {
        database = collada::CColladaDatabase(boost::intrusive_ptr<collada::CResFile>());
        manager.reset();
        // The string pool stays on: other cases of the program make names in it.
    }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    CheapFactory factory;
    collada::CColladaDatabase database{boost::intrusive_ptr<collada::CResFile>()};
};

SScene& scene()
{
    static SScene instance;
    // Cases of other files make their own data folder current (and leave none
    // when theirs goes): these cases read from this one.
    brum::Fs::sFs = &instance.frameworkFs;
    return instance;
}

void BM_ConstructScene(benchmark::State& state)
{
    SScene& s = scene();
    for (auto _ : state) {
        boost::intrusive_ptr<collada::CRootSceneNode> root = s.database.constructScene(nullptr, 0);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * Roots * (ChildrenPerRoot + 1));
    state.SetLabel("check=BM_DirectNodes");
}
BENCHMARK(BM_ConstructScene)->Unit(benchmark::kMillisecond);

// The same nodes made by hand: the instance node for a node with one instance
// (as the construction merges them), named, placed and attached.
void BM_DirectNodes(benchmark::State& state)
{
    SScene& s = scene();
    const res::SRecord light = s.database.findLight("lamp");
    const res::SRecord geometry = s.database.findGeometry("box");
    for (auto _ : state) {
        boost::intrusive_ptr<collada::CRootSceneNode> root = s.factory.createRootSceneNode(s.database);
        std::uint32_t index = 0;
        auto make = [&]() -> scene::ISceneNode::Ptr {
            scene::ISceneNode::Ptr node;
            if (kindOf(index) == 1) {
                node = s.factory.createLightSceneNode(s.database, light);
                root->addLight(node);
            } else if (kindOf(index) == 2) {
                node = s.factory.createMeshSceneNode(s.database, s.factory.createMesh(s.database, nullptr, geometry));
            } else {
                node = new collada::CSceneNode(s.database, res::SRecord());
            }
            node->setName("node");
            node->setPosition(core::vector3df(1, 2, 3));
            node->setRotation(core::quaternion(0, 0, 0, 1));
            node->setScale(core::vector3df(1, 1, 1));
            node->setVisible(true);
            ++index;
            return node;
        };
        for (std::uint32_t r = 0; r < Roots; ++r) {
            scene::ISceneNode::Ptr top = make();
            for (std::uint32_t c = 0; c < ChildrenPerRoot; ++c)
                top->addChild(make());
            root->addChild(top);
        }
        root->finishConstruction();
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * Roots * (ChildrenPerRoot + 1));
}
BENCHMARK(BM_DirectNodes)->Unit(benchmark::kMillisecond);

} // namespace

// Scene databases from raw bytes through the resource-file manager: loading,
// one-time preparation, the database's lookups over every table, its clip
// table driving a timeline controller, cameras and coronas built from their
// records and driven through a frame, the scene built through the default
// factory, then its animation packages with their dictionaries and graphs.

#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/Fs.h"
#include "zanith/collada/animation/CAnimationGraph.h"
#include "zanith/collada/animation/CAnimationIO.h"
#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/collada/CCoronasSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/scene/CIKSolver.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/CNullDriver.h"

#include <cstring>

using namespace zanith;
using namespace zanith::collada;

namespace {

// An empty data folder: names the document gives find nothing on disk.
struct SEnvironment
{
    // The body runs after the members are built, so the folder exists by the time its path is set.
    SEnvironment() { frameworkFs.SetDataPath(folder.path("").c_str()); }
    test::TempFolder folder;
    brum::Fs frameworkFs;
    // Declaration order matters from here on: the file system takes the address of frameworkFs,
    // the manager takes the file system, and the scene takes the driver.
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    boost::intrusive_ptr<video::IVideoDriver> driver{video::createNullDriver(nullptr)};
    boost::intrusive_ptr<scene::CSceneManager> scene{new scene::CSceneManager(driver, nullptr, nullptr)};
};

// A scene root that takes IK solvers and lets them go again.
class CFuzzRoot : public scene::CEmptySceneNode
{
public:
    CFuzzRoot() : CEmptySceneNode(-1) {}
    // Holds a counted reference to each solver until the root itself is destroyed.
    void addIKSolver(const boost::intrusive_ptr<scene::CIKSolver>& solver) { solvers.push_back(solver); }
    std::vector<boost::intrusive_ptr<scene::CIKSolver>> solvers;
};

// Every name of every dictionary record looked up, and the global numbers
// around the entries.
void dictionaries(const CAnimationPackage& package, const res::SRecord& record)
{
    volatile std::int32_t sink = 0;
    const res::SRecordTable records = record.table(12, 16);
    const auto& built = package.getAnimationDictionaries();
    // Built dictionaries and their records are paired by index, so the loop stops at the shorter
    // of the two lists.
    for (std::uint32_t d = 0; d < built.size() && d < records.size(); ++d) {
        const res::SRecordTable entries = records[d].table(8, 12);
        for (std::uint32_t e = 0; e < entries.size() && e < 64; ++e)
            if (const SAnimationClipRef* entry = built[d]->getAnimation(entries[e].string(0)))
                sink = sink + entry->animation + entry->clip;
        // Runs one past each end: with 3 entries, i goes from -1 to 3. The result is read without
        // a check, so this overload must return a readable entry for numbers outside the range as
        // well.
        for (std::int32_t i = -1; i <= static_cast<std::int32_t>(built[d]->getEntryCount()) && i < 64; ++i)
            sink = sink + built[d]->getAnimation(i).clip;
    }
}

// The document's clip table driving a timeline controller through each clip,
// forwards and backwards, looping and clamped.
void timeline(const CColladaDatabase& db)
{
    volatile std::size_t sink = 0;
    const res::SRecordTable clips = db.getAnimationClipLibrary();
    boost::intrusive_ptr<CTimelineController> controller(new CTimelineController);
    // The controller is given the address of a local table. The table is declared first and
    // therefore destroyed last.
    controller->setClipTable(&clips);
    // With 2 clips the indices are -1, 0, 1 and 2, so the first and last name no clip. Index 15 is
    // the highest tried.
    for (std::int32_t i = -1; i <= controller->getClipCount() && i < 16; ++i) {
        // The name goes straight to strlen, so getClipName must return a string even for an index
        // outside the table.
        sink = sink + std::strlen(controller->getClipName(i));
        sink = sink + static_cast<std::size_t>(controller->findClip(controller->getClipName(i)));
        controller->setCurrentClip(i);
        for (const float speed : {1.0f, -2.5f}) {
            controller->setSpeed(speed);
            // Looping follows the sign of the speed: on at 1.0, off at -2.5.
            controller->setLoop(speed > 0);
            // An ordinary frame, a step far longer than a usual clip, and no time at all.
            for (const float dt : {16.0f, 1e6f, 0.0f})
                controller->update(dt);
        }
    }
}

// Every package of the document, each of its graphs built, driven through its
// parameters and drivers, and bound to a scene root.
void packages(const CColladaDatabase& db)
{
    for (std::uint32_t i = 0; i < 4; ++i) {
        const res::SRecord record = db.getAnimationPackage(i);
        // Packages are taken to be contiguous: the first missing index ends the search.
        if (!record)
            break;
        boost::intrusive_ptr<CAnimationPackage> package = db.getFactory()->createAnimationPackage(db, record);
        dictionaries(*package, record);
        const res::SRecordTable graphs = record.table(36, 36);
        for (std::uint32_t g = 0; g < graphs.size() && g < 4; ++g) {
            // Graphs are created by name, not by index. A name that yields no graph is skipped,
            // and the next one is tried.
            boost::intrusive_ptr<CAnimationGraph> graph = package->createAnimationGraph(graphs[g].string(0));
            if (!graph)
                continue;
            // A counted copy, because the parameters are used again after the graph is released
            // below.
            const boost::intrusive_ptr<CAnimationIO> io = graph->getAnimationIO();
            io->setAllChanged(true);
            io->notifyAll();
            const core::vector3d<float> point(0.3f, 0.2f, 0.1f);
            // Each node index is tried without asking whether the node is a sync blender, so the
            // calls below must accept other kinds of node.
            for (std::uint32_t n = 0; n < graph->getNodeCount() && n < 64; ++n) {
                core::vector3d<float> used;
                // The weights are resolved before a controller is assigned by name and updated
                // after it, so both states of the node are covered.
                graph->resolveControlledSyncBlenderNodeWeights(n, point, &used);
                graph->setSyncBlenderChildWeight(n, 0, 0.5f);
                graph->setSyncBlenderNodeController(n, "volume");
                graph->updateControlledSyncBlenderNodeWeights(n, point);
            }
            boost::intrusive_ptr<CFuzzRoot> root(new CFuzzRoot);
            graph->bindSceneNode(root, -1);
            graph->bindSceneNode(root, 0);
            // Drops this function's reference while the parameters and the root live on. The
            // notification that follows may run with the graph destroyed, so nothing it reaches
            // may still point into the graph.
            graph.reset();
            io->setAllChanged(true);
            io->notifyAll();
        }
    }
}

// Indices 0 to 3 are used without checking that the records exist. A document with fewer entries
// therefore passes false records on to the dependent lookups, which have to accept them.
void lookups(const CColladaDatabase& db)
{
    volatile std::uintptr_t sink = 0;
    const res::SRecord root = db.getRoot();
    for (std::uint32_t i = 0; i < 4; ++i) {
        const res::SRecord animation = db.getAnimation(i);
        // Starts as null so that the sum below reads a defined value even if the target is not
        // resolved. Only the address is used; it is not dereferenced.
        const void* value = nullptr;
        db.resolveAnimationTarget(animation, value);
        sink = sink + reinterpret_cast<std::uintptr_t>(value) + !!db.getTrackApplier(animation);
        sink = sink + !!db.findAnimationForAnimation(animation);
        const res::SRecord material = db.getMaterial(i);
        sink = sink + !!db.getMaterialEffect(material);
        const res::SRecordTable parameters = material.table(16, 24);
        // Word 20 of each 24-byte parameter is followed as a sampler, whatever type the parameter
        // has.
        for (std::uint32_t p = 0; p < parameters.size() && p < 8; ++p)
            sink = sink + !!db.getSamplerImage(parameters[p].relative(20));
        sink = sink + !!db.getMorphTarget(db.getController(i).relative(8, 32), i);
        if (const char* url = db.getParticleSystemNodeUrl(db.getParticleSystem(i)))
            sink = sink + static_cast<std::uintptr_t>(std::strlen(url));
        sink = sink + !!db.getSubRecord(db.getIKSolver(i), 0, static_cast<std::int32_t>(i));
    }
    std::uint32_t mask = 0xFF;
    sink = sink + !!db.findAny("a", mask) + !!db.findNode("a") + !!db.findNodeReference("a");
    sink = sink + !!db.getAnimationBlock(10) + !!root;

    // The document's animations merged into a set, once as they are and once
    // restricted by a template of the document's own nodes.
    for (int pass = 0; pass < 2; ++pass) {
        // A fresh set for each pass keeps the unrestricted result out of the restricted one.
        // Library, template and incomplete-track setting all go in before compile, and the counts
        // are read after it.
        boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());
        set->addAnimationLibrary(db);
        if (pass) {
            set->setTransformationTemplate(db);
            set->setKeepIncompleteTracks(0);
        }
        set->compile();
        sink = sink + set->TrackCount + static_cast<std::uint32_t>(set->Sources.size());
    }
}

// Every camera and corona record (up to four each): cameras registered from a
// few transformations, each in turn the scene's active camera while the
// coronas compute and draw their quads.
void views(const CColladaDatabase& db, scene::CSceneManager& scene)
{
    volatile std::uintptr_t sink = 0;
    std::vector<boost::intrusive_ptr<CCoronasSceneNode>> coronas;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const res::SRecord record = db.getCoronas(i);
        if (!record)
            break;
        const scene::ISceneNode::Ptr node =
            db.getFactory()->createCoronasSceneNode(db, scene.getVideoDriver(), record, nullptr);
        // The factory returns a general scene node, so the cast filters out anything that is not a
        // corona node, including null.
        boost::intrusive_ptr<CCoronasSceneNode> corona(dynamic_cast<CCoronasSceneNode*>(node.get()));
        if (!corona)
            continue;
        // Spreads the coronas in depth: z is -30, -60, -90 and -120 for indices 0 to 3.
        corona->setPosition(core::vector3df(1.0f, 2.0f, -30.0f * static_cast<float>(i + 1)));
        scene.getRootSceneNode()->addChild(corona);
        coronas.push_back(corona);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        const res::SRecord record = db.getCamera(i);
        if (!record)
            break;
        const scene::ISceneNode::Ptr node = db.getFactory()->createCameraSceneNode(db, record);
        boost::intrusive_ptr<scene::ICameraSceneNode> camera(dynamic_cast<scene::ICameraSceneNode*>(node.get()));
        if (!camera)
            continue;
        sink = sink + std::strlen(camera->getUID());
        scene.getRootSceneNode()->addChild(camera);
        // The camera has to be active before the coronas register and render, since they are to be
        // computed for its view.
        scene.setActiveCamera(camera);
        const core::vector3df positions[] = {{0, 0, 0}, {10, 250, 40}, {-500, -20, -3}};
        for (const core::vector3df& position : positions) {
            camera->setPosition(position);
            // setPosition changes the node's own position; the absolute one is refreshed before
            // registering so that the frame uses the new place.
            camera->updateAbsolutePosition();
            camera->onRegisterSceneNode(0);
            camera->render(0);
            for (const auto& corona : coronas) {
                corona->updateAbsolutePosition();
                corona->onRegisterSceneNode(0);
                corona->render(0);
                corona->render(1);
            }
        }
        // Cleared before the camera leaves the tree, so the scene is not left with a detached
        // camera as its active one.
        scene.setActiveCamera(nullptr);
        camera->remove();
    }
    // The scene outlives this input, so nodes left under its root would pile up and be met again
    // by later ones.
    for (const auto& corona : coronas)
        corona->remove();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SEnvironment environment;
    if (size > 0x1000000)
        return 0;
    // The read file gets its own copy, and the final true hands it the ownership, which is why
    // nothing here deletes the buffer.
    std::uint8_t* copy = new std::uint8_t[size + 1];
    std::memcpy(copy, data, size);
    io::IReadFilePtr file(new io::CMemoryReadFile(copy, static_cast<std::int32_t>(size), "fuzz.bsdb", true));
    {
        // The inner block ends the database's life before the manager unloads its files.
        CColladaDatabase db(file);
        // Input that did not load leaves no resource file, and all the steps below need one.
        if (db.getResFile()) {
            lookups(db);
            timeline(db);
            views(db, *environment.scene);
            db.constructScene(nullptr, 3);
            packages(db);
        }
    }
    // The manager is static, so files kept from this input would otherwise still be there for the
    // next.
    environment.manager->unloadAll();
    return 0;
}

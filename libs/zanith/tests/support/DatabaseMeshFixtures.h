/*
 * Drives database mesh nodes without a real renderer behind them: one mesh gives scripted answers
 * per buffer, and a registerer accepts and records what a node offers. A test sets the mesh's
 * answers, hangs it under the scene root with addNode, runs the scene, then reads the logged
 * calls, registrations and draws. Meshes from documents come in through openDatabase, which writes
 * a file into the temporary folder and opens it by the same name. The fixture's constructor joins
 * folder, file system, driver and scene, and its destructor takes the scene's links apart before
 * the members are destroyed.
 */
#pragma once

// A mesh whose buffer preparation is scripted, and a scene with a recording
// driver and registerer over files of a temporary data folder, for the
// database mesh and mesh node tests.

#include "DatabaseMeshFiles.h"
#include "DrawRecordingDriver.h"
#include "MaterialBuilders.h"
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"

#include "brum/Fs.h"
#include "brum/ThreadRegistry.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CMesh.h"
#include "zanith/collada/CMeshSceneNode.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/geometryCreator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace meshtest {

using namespace zanith;
using test::Bytes;
using test::Geometry;
using test::GeometryPrimitive;
using test::GeometryRecords;
using test::SceneDatabaseBuilder;

// Takes the registrations of a node.
class RecordingRegisterer : public scene::INodeRegisterer
{
public:
    struct SRegistration
    {
        // The node and material are raw pointers that keep nothing alive, so compare them while
        // the test still holds both objects.
        scene::ISceneNode* node;
        std::uint32_t context;
        video::CMaterial* material;
        std::uint32_t renderData;
        std::uint32_t pass;
        std::int32_t layer;
    };
    bool registerNodeForRendering(scene::ISceneNode* node, std::uint32_t context, video::CMaterial* material,
                                  std::uint32_t renderData, std::uint32_t pass, const core::vector3df*,
                                  std::int32_t layer) override
    {
        registrations.push_back({node, context, material, renderData, pass, layer});
        // Accepts whatever comes, so a test cannot script a refusal here. The vector argument is
        // the only one left out of the record.
        return true;
    }
    std::vector<SRegistration> registrations;
};

// A database mesh over buffers of its own whose preparation answers are
// scripted; it logs the hooks the node calls.
class ScriptedMesh : public collada::IMesh
{
public:
    // The base class wants a database, so it gets one over a null resource file. What the mesh
    // reports comes from the vectors below instead of a document.
    explicit ScriptedMesh(const char* identifier)
        : IMesh(collada::CColladaDatabase(boost::intrusive_ptr<collada::CResFile>()))
    {
        m_identifier = identifier;
    }

    boost::intrusive_ptr<scene::IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override
    {
        // Counted even though the method is const, hence the mutable counter; a test can check how
        // often the node asks.
        ++countCalls;
        return static_cast<std::uint32_t>(buffers.size());
    }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t i) const override
    {
        // An index past the end answers null instead of failing, so buffers, materials and maps
        // may differ in length.
        return i < buffers.size() ? buffers[i] : nullptr;
    }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t i) const override
    {
        return i < materials.size() ? materials[i] : nullptr;
    }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(std::uint32_t i) const override
    {
        return i < maps.size() ? maps[i] : nullptr;
    }
    // Ignores the assignment: materials and maps change only when a test edits the vectors itself.
    void setMaterial(std::uint32_t, const boost::intrusive_ptr<video::CMaterial>&,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>&) override
    {
    }
    const core::aabbox3df& getBoundingBox() const override
    {
        ++boxQueries;
        return box;
    }
    void setBoundingBox(const core::aabbox3df& b) override { box = b; }
    std::uint32_t getMeshType() const override { return 0; }
    const scene::SGeometryBlock* getGeometryData() const override { return nullptr; }

    void onRegisterSceneNode(std::uint32_t context) override { calls.push_back("register " + std::to_string(context)); }
    void onAnimate(std::uint32_t timeMs) override { calls.push_back("animate " + std::to_string(timeMs)); }
    std::uint32_t onPrepareBuffer(std::uint32_t pass, video::IVideoDriver*, std::uint32_t i) override
    {
        calls.push_back("prepare " + std::to_string(pass) + " " + std::to_string(i));
        // Pass 0 reads registerAnswers and any other pass reads drawAnswers, so the two stages can
        // be scripted apart.
        const std::vector<std::uint32_t>& answers = pass ? drawAnswers : registerAnswers;
        // A buffer without a scripted answer gets 16. With registerAnswers holding just {1}, pass
        // 0 answers 1 for buffer 0 and 16 for buffer 1.
        return i < answers.size() ? answers[i] : 16;
    }
    void onBufferDrawn(video::IVideoDriver*, std::uint32_t i) override { calls.push_back("drawn " + std::to_string(i)); }
    core::CMatrix4 getRenderTransformation(const core::CMatrix4& absolute) override
    {
        // Logged without the matrix, which goes back unchanged, so the node's own transformation
        // is what reaches the draw.
        calls.push_back("transform");
        return absolute;
    }

    // These three run in parallel: index i in each belongs to the same buffer.
    std::vector<boost::intrusive_ptr<scene::CMeshBuffer>> buffers;
    std::vector<boost::intrusive_ptr<video::CMaterial>> materials;
    std::vector<boost::intrusive_ptr<video::CMaterialVertexAttributeMap>> maps;
    std::vector<std::uint32_t> registerAnswers;
    std::vector<std::uint32_t> drawAnswers;
    // One text per hook in call order, such as "prepare 0 2" for pass 0 and buffer 2. Queries for
    // counts, buffers and boxes are not logged here.
    std::vector<std::string> calls;
    core::aabbox3df box{0, 0, 0, 0, 0, 0};
    mutable int countCalls = 0;
    mutable int boxQueries = 0;
};

// Files in a temporary data folder read through the resource-file manager; a
// recording driver reading through the same file system; a scene with a
// recording registerer; the test's thread is the main thread.
struct DatabaseMeshFixture : ::testing::Test
{
    DatabaseMeshFixture()
    {
        registry.StartThread();
        // Points the framework at the temporary folder, which is what lets openDatabase use bare
        // file names.
        frameworkFs.SetDataPath(folder.path("").c_str());
        // The driver keeps a raw pointer. The fileSystem member is declared before the driver and
        // so is released after it.
        driver->fileSystem = fileSystem.get();
        scene->setNodeRegisterer(&registerer);
        renderer = materialtest::buildRenderer(
            driver.get(), "r", {materialtest::param("f", video::ESPT_CONSTANT, video::ESPVT_FLOAT)},
            {{"main", {{nullptr, {}, false}}}});
    }
    ~DatabaseMeshFixture() override
    {
        // Detaches the nodes while the scene, driver and renderer still exist, and while this
        // thread is still registered.
        scene->getRootSceneNode()->removeAll();
        // The registerer is declared after the scene and is destroyed before it, so the scene must
        // let go of its pointer here.
        scene->setNodeRegisterer(nullptr);
        registry.EndThread();
    }

    collada::CColladaDatabase openDatabase(const std::string& name, const SceneDatabaseBuilder& b)
    {
        // The file has to be on disk before the database is constructed. Reusing a name within one
        // test addresses the same path again.
        folder.write(name, b.buildText());
        return collada::CColladaDatabase(name.c_str());
    }
    static boost::intrusive_ptr<collada::CMesh> meshOf(const boost::intrusive_ptr<scene::IMesh>& mesh)
    {
        // Gives null when the mesh is null or of another type, a ScriptedMesh for example.
        return boost::dynamic_pointer_cast<collada::CMesh>(mesh);
    }
    boost::intrusive_ptr<video::CMaterial> makeMaterial(const char* name)
    {
        return video::CMaterial::allocate(renderer, name, 0);
    }
    // count buffers of three positions and three indices, each with a
    // material and a map of its own.
    boost::intrusive_ptr<ScriptedMesh> makeScriptedMesh(std::uint32_t count, const char* identifier = "scripted")
    {
        // The answer lists stay empty, so until the test fills them onPrepareBuffer returns 16 for
        // each buffer. A count of 0 gives a mesh without buffers.
        boost::intrusive_ptr<ScriptedMesh> mesh(new ScriptedMesh(identifier));
        for (std::uint32_t i = 0; i < count; ++i) {
            mesh->buffers.push_back(scene::buildIndexedMeshBuffer(1, driver.get(), 3, 3, 4));
            mesh->materials.push_back(makeMaterial("m"));
            mesh->maps.push_back(video::CMaterialVertexAttributeMap::allocate(renderer));
        }
        return mesh;
    }
    // Writes the positions and makes them the buffer's vertex range.
    static void fillPositions(scene::CMeshBuffer& buffer, const std::vector<core::vector3df>& points)
    {
        scene::SMappedStream position;
        scene::mapVertexStreams(buffer, &position, nullptr, nullptr, nullptr, 1);
        // Copies 12 bytes, the three floats starting at X, for each point. The buffer must have
        // room for all the points; one from makeScriptedMesh holds three.
        for (std::uint32_t k = 0; k < points.size(); ++k)
            std::memcpy(position.at<float>(k), &points[k].X, 12);
        buffer.PrimitiveStream.VertexStart = 0;
        // The end is one past the last vertex: three points give the range 0 to 3.
        buffer.PrimitiveStream.VertexEnd = static_cast<std::uint32_t>(points.size());
    }
    boost::intrusive_ptr<collada::CMeshSceneNode> addNode(const boost::intrusive_ptr<collada::IMesh>& mesh)
    {
        // Empty record, default position and rotation, and unit scale, so the node adds no scaling
        // of its own.
        boost::intrusive_ptr<collada::CMeshSceneNode> node(new collada::CMeshSceneNode(
            mesh, res::SRecord(), 0, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1)));
        scene->getRootSceneNode()->addChild(node);
        return node;
    }

    // Declaration order matters from here on: the file system takes the address of frameworkFs,
    // the manager takes the file system and the scene takes the driver. Members are destroyed in
    // reverse, so each outlives those built on it.
    brum::ThreadRegistry registry;
    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    test::RecordingLogger log;
    collada::CColladaFactory factory;
    boost::intrusive_ptr<videotest::DrawRecordingDriver> driver{videotest::makeDrawRecordingDriver()};
    boost::intrusive_ptr<scene::CSceneManager> scene{
        new scene::CSceneManager(driver, nullptr, new scene::CSceneGraphCuller)};
    RecordingRegisterer registerer;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
};

} // namespace meshtest

// The forwarding factory: what reaches the wrapped factory, what comes back,
// and the answers the wrapper keeps for itself.

#include "RecordingLogger.h"
#include "SceneConstructionBuilders.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactoryWrapperBase.h"
#include "zanith/collada/CCommandSceneNode.h"
#include "zanith/collada/IMesh.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/SEffectSource.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/CRangedBasedLODSelector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;
using Words = std::vector<std::uintptr_t>;

namespace {

// The word overloads turn each kind of argument into one integer, so that a whole call can be
// noted and compared as a plain vector.
std::uintptr_t word(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
// A record is known by the data it points to, so a copy of the record gives the same word.
std::uintptr_t word(const res::SRecord& r) { return word(r.getData()); }
// A database is known by the address of the handle object, not by its file. A copy gives a
// different word, which is how a wrapper passing on a copy, or swapping two databases, would be
// noticed.
std::uintptr_t word(const CColladaDatabase& d) { return word(static_cast<const void*>(&d)); }
template <class T>
std::uintptr_t word(const boost::intrusive_ptr<T>& p)
{
    // Uses the object pointed to, so copies of the pointer give the same word. Where the very
    // handle must arrive, the recorder notes its address instead.
    return word(static_cast<const void*>(p.get()));
}
// Limited to integral types so that pointers go to the const void* overload. Without the limit a
// const char* would match this template better, and the cast from pointer to integer would not
// compile.
template <class T, class = std::enable_if_t<std::is_integral<T>::value>>
std::uintptr_t word(T value)
{
    return static_cast<std::uintptr_t>(value);
}

// A database mesh of no buffers.
class EmptyDatabaseMesh : public collada::IMesh
{
public:
    // Deriving from the database mesh, not just from the scene one, is what lets the command-node
    // test cast this object to collada::IMesh. The buffer and material getters ignore their index
    // and give null, in keeping with a buffer count of 0.
    explicit EmptyDatabaseMesh(const CColladaDatabase& db) : IMesh(db) {}
    boost::intrusive_ptr<scene::IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return 0; }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(std::uint32_t) const override
    {
        return nullptr;
    }
    void setMaterial(std::uint32_t, const boost::intrusive_ptr<video::CMaterial>&,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>&) override
    {
    }
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }
    std::uint32_t getMeshType() const override { return 0; }
    const scene::SGeometryBlock* getGeometryData() const override { return nullptr; }

private:
    core::aabbox3df m_box;
};

// Answers something other than the engine factory would for every operation,
// and notes each call with the addresses and values of its arguments.
class RecordingWrapped : public CColladaFactory
{
public:
    struct Call
    {
        // Must match the op text of the test case that makes the call, since the forwarding test
        // compares the two.
        std::string op;
        Words args;
    };
    // Calls in the order they arrived. Nothing here empties the list; a test that makes several
    // checks clears it itself.
    std::vector<Call> calls;

    // Creates the objects the operations will hand out once, so a test can compare a result with
    // the member by address. The scene node is given a null record, as nothing reads its contents.
    explicit RecordingWrapped(const CColladaDatabase& db)
        : node(new scene::CEmptySceneNode(7)), sceneNode(new CSceneNode(db, res::SRecord())),
          root(new CRootSceneNode(db)), mesh(new EmptyDatabaseMesh(db)), animator(new NullAnimator),
          set(new CAnimationSet), solver(new scene::CIKSolver("solver", 0)), selector(new scene::CRangedBasedLODSelector)
    {
    }

    // Takes its arguments by const reference, because a database passed by value would be noted
    // under the address of the copy. With no further arguments the noted list is empty.
    template <class... A>
    void note(const char* op, const A&... a)
    {
        calls.push_back({op, Words{word(a)...}});
    }

    // The comma operator runs note first, drops its void result and then yields the answer. Many
    // overrides below use this form to note and answer in one statement.
    bool getReservedFlagA() override { return note("A"), true; }
    AnimatorPtr createSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& s) override
    {
        return note("animatorSet", s), animator;
    }
    boost::intrusive_ptr<CLightSceneNode> createLightSceneNode(const CColladaDatabase& d, const res::SRecord& r) override
    {
        // A null answer would not prove that the call arrived, since a null could come from
        // elsewhere too. For the operations that answer null, the noted call is the proof.
        return note("light", d, r), nullptr;
    }
    bool useImageLoadFlags(const CColladaDatabase& d, const res::SRecord& r) override
    {
        return note("imageFlags", d, r), true;
    }
    boost::intrusive_ptr<video::ITexture> loadTexture(const CColladaDatabase& d, video::IVideoDriver* v,
                                                      const res::SRecord& r) override
    {
        return note("texture", d, v, r), nullptr;
    }
    void getEffectLibraries(const CColladaDatabase& d, const res::SRecord& r, SEffectSourceList& l) override
    {
        // Results written through a parameter are noted by the address of the caller's object, so
        // a wrapper that filled a temporary of its own would show.
        note("libraries", d, r, &l);
    }
    std::string getMaterialRendererName(const CColladaDatabase& d, const char* n, const char* f) override
    {
        // Both texts are noted as pointers, not by contents: equal text in another buffer would
        // count as a different argument.
        return note("rendererName", d, n, f), "wrapped name";
    }
    void overrideSamplerState(const CColladaDatabase& d, video::ITexture* t, SSamplerOverride& s) override
    {
        note("sampler", d, t, &s);
        // The engine factory leaves 255 in this place, so a 3 in the caller's object can come only
        // from here.
        s.Values[0] = 3;
    }
    std::uint32_t selectTechnique(const CColladaDatabase& d, const res::SRecord& e, const res::SRecord& s) override
    {
        // The engine factory answers with a row index such as 0 or 1; 77 cannot be mistaken for
        // one.
        return note("selectTechnique", d, e, s), 77;
    }
    void getTechniqueSelection(const CColladaDatabase& d, const res::SRecord& e, const res::SRecord& s,
                               SPassSelection& o) override
    {
        note("techniqueSelection", d, e, s, &o);
    }
    bool getReservedFlagB() override { return note("B"), true; }
    boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase& d,
                                                                          video::IVideoDriver* v,
                                                                          const res::SRecord& e, const char* n,
                                                                          const char* f, CRootSceneNode* r) override
    {
        return note("renderer", d, v, e, n, f, r), nullptr;
    }
    boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& d, video::IVideoDriver* v,
                                                          const res::SRecord& m, CRootSceneNode* r) override
    {
        return note("material", d, v, m, r), nullptr;
    }
    boost::intrusive_ptr<video::CMaterial> createMaterialFromRenderer(
        const CColladaDatabase& d, video::IVideoDriver* v, const boost::intrusive_ptr<video::CMaterialRenderer>& rr,
        const res::SRecord& m, CRootSceneNode* r) override
    {
        // Notes the address of the handle, because the test passes an empty one. The pointer
        // inside would be 0 for any empty handle and would tell nothing about which one arrived.
        return note("materialFromRenderer", d, v, &rr, m, r), nullptr;
    }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> createVertexAttributeMap(video::CMaterial* m,
                                                                                      std::uint32_t s,
                                                                                      const res::SRecord& i,
                                                                                      scene::CMeshBuffer* b,
                                                                                      bool force) override
    {
        return note("attributeMap", m, s, i, b, force), nullptr;
    }
    SMeshBufferConfig getMeshVertexBufferConfig(const CColladaDatabase& d, const res::SRecord& r) override
    {
        // Differs in all three fields from the engine's 4, false and 6. The index version below
        // answers 12 as target instead of 11, so a wrapper that mixed up the two calls would be
        // found out.
        return note("vertexConfig", d, r), SMeshBufferConfig{1, true, 11};
    }
    SMeshBufferConfig getMeshIndexBufferConfig(const CColladaDatabase& d, const res::SRecord& r) override
    {
        return note("indexConfig", d, r), SMeshBufferConfig{1, true, 12};
    }
    SSkinnedBufferConfig getControllerBufferConfig(const CColladaDatabase& d, const res::SRecord& r) override
    {
        // The three skinned configurations differ in Second, 13, 14 and 15, to tell them apart;
        // the engine factory answers 2, 2 and false for each.
        return note("controllerConfig", d, r), SSkinnedBufferConfig{0, 13, true};
    }
    SSkinnedBufferConfig getModularSkinBufferConfig(const CColladaDatabase& d, const res::SRecord& r) override
    {
        return note("modularConfig", d, r), SSkinnedBufferConfig{0, 14, true};
    }
    SSkinnedBufferConfig getExtraBufferConfig(const CColladaDatabase& d, const res::SRecord& r) override
    {
        return note("extraConfig", d, r), SSkinnedBufferConfig{0, 15, true};
    }
    // The engine factory answers true to this and to the buffer and merge switches below, so false
    // shows that the answer came from here.
    bool loadExternalFiles(const CColladaDatabase& d) override { return note("external", d), false; }
    std::uint32_t getExternalSceneFlags(const CColladaDatabase& d, const CColladaDatabase& e, std::uint32_t f) override
    {
        // A value that does not derive from the flags given in f, so a wrapper that worked out its
        // own flags would not match it.
        return note("externalFlags", d, e, f), 0x5A5A;
    }
    bool useSharedMeshBuffers(const CColladaDatabase& d, const res::SRecord& r) override
    {
        return note("shared", d, r), false;
    }
    bool getControllerBufferSwitch(const CColladaDatabase& d, const res::SRecord& r) override
    {
        return note("controllerSwitch", d, r), false;
    }
    bool getModularSkinBufferSwitch(const CColladaDatabase& d, const res::SRecord& r) override
    {
        return note("modularSwitch", d, r), false;
    }
    bool getEmitterBufferSwitch(const CColladaDatabase& d, const res::SRecord& r) override
    {
        return note("emitterSwitch", d, r), false;
    }
    bool mergeSingleInstanceNodes(const CColladaDatabase& d, const res::SRecord& r) override
    {
        return note("merge", d, r), false;
    }
    bool getReservedFlagC() override { return note("C"), true; }
    bool getReservedFlagD() override { return note("D"), true; }
    MeshPtr createMesh(const CColladaDatabase& d, video::IVideoDriver* v, const res::SRecord& g) override
    {
        // The member is copied into the result, not moved, so this factory keeps its own reference
        // and the caller gets a second one.
        return note("mesh", d, v, g), mesh;
    }
    MeshPtr createMorphingMesh(const CColladaDatabase& d, video::IVideoDriver* v, const res::SRecord& c,
                               CRootSceneNode* r) override
    {
        return note("morphing", d, v, c, r), mesh;
    }
    boost::intrusive_ptr<CSceneNode> createSceneNode(const CColladaDatabase& d, const res::SRecord& n,
                                                     bool* skip) override
    {
        // The skip pointer is noted but not written to, so the test can check that the caller's
        // own pointer was passed on.
        return note("sceneNode", d, n, skip), sceneNode;
    }
    NodePtr createBillboardSceneNode(const CColladaDatabase& d, const res::SRecord& n) override
    {
        return note("billboard", d, n), node;
    }
    NodePtr createCameraSceneNode(const CColladaDatabase& d, const res::SRecord& c) override
    {
        return note("camera", d, c), node;
    }
    NodePtr createMeshSceneNode(const CColladaDatabase& d, const MeshPtr& m) override
    {
        // The mesh handle is noted by address, so the wrapper has to pass on the caller's
        // reference and not a copy of the pointer.
        return note("meshNode", d, &m), node;
    }
    NodePtr createSkinnedMeshSceneNode(const CColladaDatabase& d, const MeshPtr& m) override
    {
        return note("skinnedNode", d, &m), node;
    }
    NodePtr createModularSkinnedMeshSceneNode(const CColladaDatabase& d, const MeshPtr& m) override
    {
        return note("modularNode", d, &m), node;
    }
    boost::intrusive_ptr<CRootSceneNode> createRootSceneNode(const CColladaDatabase& d) override
    {
        return note("root", d), root;
    }
    MeshPtr createSkinnedMesh(const CColladaDatabase& d, video::IVideoDriver* v, const res::SRecord& c,
                              CRootSceneNode* r) override
    {
        return note("skinned", d, v, c, r), mesh;
    }
    boost::intrusive_ptr<scene::ILODSelector> createLODSelector(const CColladaDatabase& d,
                                                                const res::SRecord& l) override
    {
        return note("lod", d, l), selector;
    }
    bool getReservedFlagE() override { return note("E"), true; }
    MeshPtr createModularSkinnedMesh(const CColladaDatabase& d, video::IVideoDriver* v, const res::SRecord& m,
                                     CRootSceneNode* r) override
    {
        return note("modular", d, v, m, r), mesh;
    }
    NodePtr createCoronasSceneNode(const CColladaDatabase& d, video::IVideoDriver* v, const res::SRecord& c,
                                   CRootSceneNode* r) override
    {
        return note("coronas", d, v, c, r), node;
    }
    NodePtr createCommandSceneNode(const CColladaDatabase& d, video::IVideoDriver* v, const res::SRecord& c) override
    {
        // The wrapper is not meant to reach this: it builds command nodes itself, and an entry
        // "command" in the list would show that it had forwarded the request.
        return note("command", d, v, c), node;
    }
    boost::intrusive_ptr<CAnimationPackage> createAnimationPackage(const CColladaDatabase& d,
                                                                   const res::SRecord& p) override
    {
        return note("package", d, p), nullptr;
    }
    AnimatorPtr createAnimator(const CColladaDatabase& d, scene::ISceneNode* t, const res::SRecord& a) override
    {
        // This overload and the one taking an animation set share a name in the interface. They
        // are noted as "animator" and "graphAnimator", so a call forwarded to the wrong one is
        // caught.
        return note("animator", d, t, a), animator;
    }
    boost::intrusive_ptr<CAnimationSet> createAnimationSet(const CColladaDatabase& d, const res::SRecord& s) override
    {
        return note("set", d, s), set;
    }
    boost::intrusive_ptr<scene::CIKSolver> createIKSolver(const CColladaDatabase& d, const res::SRecord& s) override
    {
        return note("ik", d, s), solver;
    }
    NodePtr createParticleSystemEmitterSceneNode(const CColladaDatabase& d, video::IVideoDriver* v,
                                                 const res::SRecord& e, const res::SRecord& i,
                                                 CRootSceneNode* r) override
    {
        // Two records of the same type stand side by side here. The test passes different ones, so
        // exchanging them would change the noted words.
        return note("emitter", d, v, e, i, r), node;
    }
    NodePtr createGravityForceSceneNode(const CColladaDatabase& d, const res::SRecord& f) override
    {
        return note("gravity", d, f), node;
    }
    NodePtr createWindForceSceneNode(const CColladaDatabase& d, const res::SRecord& f) override
    {
        return note("wind", d, f), node;
    }
    NodePtr createDeflectorForceSceneNode(const CColladaDatabase& d, const res::SRecord& f) override
    {
        return note("deflector", d, f), node;
    }
    NodePtr createVortexForceSceneNode(const CColladaDatabase& d, const res::SRecord& f) override
    {
        return note("vortex", d, f), node;
    }
    NodePtr resolveMaterialLight(const CColladaDatabase& d, video::CMaterial* m, std::uint16_t p, std::uint32_t i,
                                 const char* u) override
    {
        return note("materialLight", d, m, p, i, u), node;
    }
    NodePtr resolveRendererLight(const CColladaDatabase& d, video::CMaterialRenderer* r, std::uint16_t p,
                                 std::uint32_t i, const char* u) override
    {
        return note("rendererLight", d, r, p, i, u), node;
    }
    void getShaderHeader(const CColladaDatabase& d, const res::SRecord& e, const res::SRecord& t,
                         const res::SRecord& p, std::string& vs, std::string& fs) override
    {
        note("shaderHeader", d, e, t, p, &vs, &fs);
        // Only the vertex text is written. For the fragment text, the noted address has to show
        // that the caller's string was passed on.
        vs = "wrapped vs";
    }
    bool attachExternalAnimatorSets() override { return note("attachSets"), false; }
    AnimatorPtr createAnimator(const CColladaDatabase& d, const boost::intrusive_ptr<CAnimationSet>& s,
                               const res::SRecord& a) override
    {
        return note("graphAnimator", d, &s, a), animator;
    }

    // Held here once each, so a result handed back without an extra
    // reference leaves the count at 2 while the caller holds it.
    NodePtr node;
    boost::intrusive_ptr<CSceneNode> sceneNode;
    boost::intrusive_ptr<CRootSceneNode> root;
    MeshPtr mesh;
    AnimatorPtr animator;
    boost::intrusive_ptr<CAnimationSet> set;
    boost::intrusive_ptr<scene::CIKSolver> solver;
    boost::intrusive_ptr<scene::ILODSelector> selector;
};

// Sets up a loaded database, a recording factory and the wrapper around it. The wrapper is given a
// plain pointer, so the fixture owns both factories and has to keep the wrapped one alive while
// the wrapper is in use.
struct ColladaFactoryWrapperTest : ::testing::Test
{
    ColladaFactoryWrapperTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        // One geometry "geo" and a command record naming it.
        SceneDatabaseBuilder b;
        const Record geometry = b.table(b.root(), 132, 1, 16);
        b.string(geometry, 0, "geo");
        const Record command = b.add(32);
        // The reference is a URL: the part after the hash is the id of the geometry record above,
        // which the command node has to find to get its mesh.
        b.string(command, 0x08, "#geo");
        // A third record without contents. It serves as an argument whose address differs from the
        // other two, so that exchanged records can be seen.
        const Record other = b.add(16);
        folder.write("w.bsdb", b.buildText());
        // Opened after the file is written and with the manager already in place, as members are
        // constructed before this body runs.
        db.reset(new CColladaDatabase("w.bsdb"));
        geometryRecord = db->getRoot().advance(geometry, 16);
        commandRecord = db->getRoot().advance(command, 32);
        otherRecord = db->getRoot().advance(other, 16);
        wrapped.reset(new RecordingWrapped(*db));
        wrapper.reset(new CColladaFactoryWrapperBase(wrapped.get()));
    }
    ~ColladaFactoryWrapperTest() override
    {
        // Goes from user to used: the wrapper points to the recording factory, whose nodes were
        // made from the database, which in turn was loaded while the manager was in place.
        wrapper.reset();
        wrapped.reset();
        db.reset();
        manager.reset();
        brum::CrcChecker::Clear();
    }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
    std::unique_ptr<CColladaDatabase> db;
    // These point into the loaded file's data, so they have meaning only while db is open.
    res::SRecord geometryRecord, commandRecord, otherRecord;
    std::unique_ptr<RecordingWrapped> wrapped;
    // Held as the base type, so the tests call it through the virtual interface and destroy it
    // through the base class, as an engine user would.
    std::unique_ptr<CColladaFactory> wrapper;
};

// The caller's pointer is the wrapped factory's object and carries no
// reference beyond the caller's own.
template <class T, class U>
void expectHandedBack(const boost::intrusive_ptr<T>& result, const boost::intrusive_ptr<U>& held)
{
    // A failed ASSERT leaves just this helper, which keeps held from being followed below; the
    // calling test goes on.
    ASSERT_TRUE(held);
    EXPECT_EQ(static_cast<const void*>(result.get()), static_cast<const void*>(held.get()));
    // One reference belongs to the recording factory and one to the result, which lives until the
    // end of the calling statement. The check fits only objects that nobody else holds; the mesh
    // and the set have another holder in the forwarding test and are checked separately.
    EXPECT_EQ(held->getReferenceCount(), 2);
}

} // namespace

// Each operation reaches the wrapped factory once, with the very arguments
// it was given (narrow ones included), and its answer comes back unchanged.
TEST_F(ColladaFactoryWrapperTest, ForwardsEveryOperation)
{
    CColladaFactory& w = *wrapper;
    RecordingWrapped& f = *wrapped;
    const CColladaDatabase& d = *db;
    const res::SRecord r = geometryRecord, s = commandRecord, t = otherRecord;
    // Made-up addresses that must not be followed. Forwarding just passes them on and the recorder
    // turns them into numbers, so no real driver or material is needed; their different values
    // make exchanged arguments visible.
    auto* driver = reinterpret_cast<video::IVideoDriver*>(std::uintptr_t(0x1000));
    auto* rootArg = reinterpret_cast<CRootSceneNode*>(std::uintptr_t(0x2000));
    auto* material = reinterpret_cast<video::CMaterial*>(std::uintptr_t(0x3000));
    auto* renderer = reinterpret_cast<video::CMaterialRenderer*>(std::uintptr_t(0x4000));
    auto* buffer = reinterpret_cast<scene::CMeshBuffer*>(std::uintptr_t(0x5000));
    auto* texture = reinterpret_cast<video::ITexture*>(std::uintptr_t(0x6000));
    const char* name = "effect";
    const char* file = "file.bsdb";
    bool skip = false;
    SEffectSourceList sources;
    CColladaFactory::SSamplerOverride sampler;
    CColladaFactory::SPassSelection selection;
    std::string vs, fs;
    const boost::intrusive_ptr<video::CMaterialRenderer> noRenderer;
    // Holds a second reference to the mesh throughout the test, so a result in hand makes three.
    // This is why the mesh cases do not use expectHandedBack.
    const CColladaFactory::MeshPtr someMesh = f.mesh;
    const boost::intrusive_ptr<CAnimationSet> someSet = f.set;

    // A case makes one call through the wrapper, checks the answer and returns the words that the
    // recorder should have noted.
    struct Case
    {
        const char* op;
        std::function<Words()> call;
    };
    // createCommandSceneNode and the five reserved flags have no entry, because the wrapper
    // answers those itself; the tests further down cover them. The lambdas capture the locals
    // above by reference, which is sound because they run before this test returns.
    const std::vector<Case> cases = {
        {"animatorSet",
         [&] {
             // someSet holds the set too, so the count check uses the animator.
             expectHandedBack(w.createSceneNodeAnimatorSet(someSet), f.animator);
             // The recorder notes this handle by the object it points to, unlike the mesh and
             // graph animator cases, where the address of the handle is expected.
             return Words{word(someSet)};
         }},
        {"light", [&] { EXPECT_FALSE(w.createLightSceneNode(d, r)); return Words{word(d), word(r)}; }},
        {"imageFlags", [&] { EXPECT_TRUE(w.useImageLoadFlags(d, s)); return Words{word(d), word(s)}; }},
        {"texture",
         [&] { EXPECT_FALSE(w.loadTexture(d, driver, r)); return Words{word(d), word(driver), word(r)}; }},
        {"libraries",
         [&] { w.getEffectLibraries(d, r, sources); return Words{word(d), word(r), word(&sources)}; }},
        {"rendererName",
         [&] {
             EXPECT_EQ(w.getMaterialRendererName(d, name, file), "wrapped name");
             return Words{word(d), word(name), word(file)};
         }},
        {"sampler",
         [&] {
             w.overrideSamplerState(d, texture, sampler);
             // The value was written by the wrapped factory into the caller's own object, so
             // reading it here shows that the result arrives as well as the call.
             EXPECT_EQ(sampler.Values[0], 3u);
             return Words{word(d), word(texture), word(&sampler)};
         }},
        {"selectTechnique",
         [&] { EXPECT_EQ(w.selectTechnique(d, r, s), 77u); return Words{word(d), word(r), word(s)}; }},
        {"techniqueSelection",
         [&] {
             // The records go in as s and then r, the reverse of the case above, so each position
             // is tested with a record other than the first one.
             w.getTechniqueSelection(d, s, r, selection);
             return Words{word(d), word(s), word(r), word(&selection)};
         }},
        {"renderer",
         [&] {
             EXPECT_FALSE(w.createMaterialRenderer(d, driver, r, name, file, rootArg));
             return Words{word(d), word(driver), word(r), word(name), word(file), word(rootArg)};
         }},
        {"material",
         [&] {
             EXPECT_FALSE(w.createMaterial(d, driver, s, rootArg));
             return Words{word(d), word(driver), word(s), word(rootArg)};
         }},
        {"materialFromRenderer",
         [&] {
             EXPECT_FALSE(w.createMaterialFromRenderer(d, driver, noRenderer, t, rootArg));
             return Words{word(d), word(driver), word(&noRenderer), word(t), word(rootArg)};
         }},
        {"attributeMap",
         [&] {
             // 0xFFFFFFF3 has its upper bits set, so it would come out changed if the wrapper
             // narrowed it to 16 bits or widened it as a signed number. The final 1 in the list is
             // the bool argument.
             EXPECT_FALSE(w.createVertexAttributeMap(material, 0xFFFFFFF3u, r, buffer, true));
             return Words{word(material), 0xFFFFFFF3u, word(r), word(buffer), 1};
         }},
        {"vertexConfig",
         [&] {
             const auto c = w.getMeshVertexBufferConfig(d, r);
             EXPECT_EQ(c.Usage, 1u);
             EXPECT_TRUE(c.BindOnCreate);
             EXPECT_EQ(c.Target, 11u);
             return Words{word(d), word(r)};
         }},
        {"indexConfig", [&] { EXPECT_EQ(w.getMeshIndexBufferConfig(d, s).Target, 12u); return Words{word(d), word(s)}; }},
        {"controllerConfig",
         [&] {
             const auto c = w.getControllerBufferConfig(d, r);
             EXPECT_EQ(c.Usage, 0u);
             EXPECT_EQ(c.Second, 13u);
             EXPECT_TRUE(c.Flag);
             return Words{word(d), word(r)};
         }},
        {"modularConfig",
         [&] { EXPECT_EQ(w.getModularSkinBufferConfig(d, s).Second, 14u); return Words{word(d), word(s)}; }},
        {"extraConfig", [&] { EXPECT_EQ(w.getExtraBufferConfig(d, t).Second, 15u); return Words{word(d), word(t)}; }},
        {"external", [&] { EXPECT_FALSE(w.loadExternalFiles(d)); return Words{word(d)}; }},
        {"externalFlags",
         [&] {
             // A copy of the same database at another address. Both name the same file, so only
             // the address can tell whether the two arguments were exchanged.
             const CColladaDatabase other(d);
             // Sets the highest and the lowest bit, so a loss at either end of the flags would
             // show.
             EXPECT_EQ(w.getExternalSceneFlags(d, other, 0x80000001u), 0x5A5Au);
             return Words{word(d), word(other), 0x80000001u};
         }},
        {"shared", [&] { EXPECT_FALSE(w.useSharedMeshBuffers(d, r)); return Words{word(d), word(r)}; }},
        {"controllerSwitch", [&] { EXPECT_FALSE(w.getControllerBufferSwitch(d, s)); return Words{word(d), word(s)}; }},
        {"modularSwitch", [&] { EXPECT_FALSE(w.getModularSkinBufferSwitch(d, t)); return Words{word(d), word(t)}; }},
        {"emitterSwitch", [&] { EXPECT_FALSE(w.getEmitterBufferSwitch(d, r)); return Words{word(d), word(r)}; }},
        {"merge", [&] { EXPECT_FALSE(w.mergeSingleInstanceNodes(d, s)); return Words{word(d), word(s)}; }},
        {"mesh",
         [&] {
             // Kept in a variable so that the result is still alive when the references are
             // counted.
             const auto m = w.createMesh(d, driver, r);
             EXPECT_EQ(m, f.mesh);
             EXPECT_EQ(f.mesh->getReferenceCount(), 3); // f.mesh, someMesh, m
             return Words{word(d), word(driver), word(r)};
         }},
        {"morphing",
         [&] {
             EXPECT_EQ(w.createMorphingMesh(d, driver, s, rootArg), f.mesh);
             return Words{word(d), word(driver), word(s), word(rootArg)};
         }},
        {"sceneNode",
         [&] {
             expectHandedBack(w.createSceneNode(d, r, &skip), f.sceneNode);
             return Words{word(d), word(r), word(&skip)};
         }},
        {"billboard", [&] { expectHandedBack(w.createBillboardSceneNode(d, s), f.node); return Words{word(d), word(s)}; }},
        {"camera", [&] { expectHandedBack(w.createCameraSceneNode(d, t), f.node); return Words{word(d), word(t)}; }},
        {"meshNode",
         [&] { expectHandedBack(w.createMeshSceneNode(d, someMesh), f.node); return Words{word(d), word(&someMesh)}; }},
        {"skinnedNode",
         [&] {
             // Two counts are kept apart here: the node is held by the recorder alone and can be
             // checked for 2, while the mesh is merely an argument, compared by the address of
             // someMesh.
             expectHandedBack(w.createSkinnedMeshSceneNode(d, someMesh), f.node);
             return Words{word(d), word(&someMesh)};
         }},
        {"modularNode",
         [&] {
             expectHandedBack(w.createModularSkinnedMeshSceneNode(d, someMesh), f.node);
             return Words{word(d), word(&someMesh)};
         }},
        {"root", [&] { expectHandedBack(w.createRootSceneNode(d), f.root); return Words{word(d)}; }},
        {"skinned",
         [&] {
             EXPECT_EQ(w.createSkinnedMesh(d, driver, t, rootArg), f.mesh);
             return Words{word(d), word(driver), word(t), word(rootArg)};
         }},
        {"lod", [&] { expectHandedBack(w.createLODSelector(d, r), f.selector); return Words{word(d), word(r)}; }},
        {"modular",
         [&] {
             EXPECT_EQ(w.createModularSkinnedMesh(d, driver, r, rootArg), f.mesh);
             return Words{word(d), word(driver), word(r), word(rootArg)};
         }},
        {"coronas",
         [&] {
             expectHandedBack(w.createCoronasSceneNode(d, driver, s, rootArg), f.node);
             return Words{word(d), word(driver), word(s), word(rootArg)};
         }},
        {"package", [&] { EXPECT_FALSE(w.createAnimationPackage(d, t)); return Words{word(d), word(t)}; }},
        {"animator",
         [&] {
             // The node is passed as a plain pointer, which selects the overload for a target node
             // and adds no reference; the count check concerns the animator.
             expectHandedBack(w.createAnimator(d, f.node.get(), r), f.animator);
             return Words{word(d), word(f.node.get()), word(r)};
         }},
        {"set",
         [&] {
             const auto result = w.createAnimationSet(d, s);
             EXPECT_EQ(result, f.set);
             EXPECT_EQ(f.set->getReferenceCount(), 3); // f.set, someSet, result
             return Words{word(d), word(s)};
         }},
        {"ik", [&] { expectHandedBack(w.createIKSolver(d, t), f.solver); return Words{word(d), word(t)}; }},
        {"emitter",
         [&] {
             expectHandedBack(w.createParticleSystemEmitterSceneNode(d, driver, r, s, rootArg), f.node);
             return Words{word(d), word(driver), word(r), word(s), word(rootArg)};
         }},
        {"gravity", [&] { expectHandedBack(w.createGravityForceSceneNode(d, r), f.node); return Words{word(d), word(r)}; }},
        {"wind", [&] { expectHandedBack(w.createWindForceSceneNode(d, s), f.node); return Words{word(d), word(s)}; }},
        {"deflector",
         [&] { expectHandedBack(w.createDeflectorForceSceneNode(d, t), f.node); return Words{word(d), word(t)}; }},
        {"vortex", [&] { expectHandedBack(w.createVortexForceSceneNode(d, r), f.node); return Words{word(d), word(r)}; }},
        {"materialLight",
         [&] {
             // 0xBEEF has the top bit of its 16 set, so treating it as signed would fill the upper
             // bits of the noted word with ones. The name serves as a URL here and is compared as
             // a pointer; nothing resolves it.
             expectHandedBack(w.resolveMaterialLight(d, material, 0xBEEF, 0xFFFFFFFEu, name), f.node);
             return Words{word(d), word(material), 0xBEEF, 0xFFFFFFFEu, word(name)};
         }},
        {"rendererLight",
         [&] {
             // 0xFFFF is the largest 16-bit value. The other text is used as the URL, so this case
             // does not share its arguments with the material one.
             expectHandedBack(w.resolveRendererLight(d, renderer, 0xFFFF, 3, file), f.node);
             return Words{word(d), word(renderer), 0xFFFF, 3, word(file)};
         }},
        {"shaderHeader",
         [&] {
             // Three different records in a row, so any exchange among effect, technique and pass
             // changes the expected words.
             w.getShaderHeader(d, r, s, t, vs, fs);
             EXPECT_EQ(vs, "wrapped vs");
             return Words{word(d), word(r), word(s), word(t), word(&vs), word(&fs)};
         }},
        {"attachSets", [&] { EXPECT_FALSE(w.attachExternalAnimatorSets()); return Words{}; }},
        {"graphAnimator",
         [&] {
             // Passing a set handle selects the other createAnimator overload, and the recorder
             // notes the address of that handle.
             expectHandedBack(w.createAnimator(d, someSet, s), f.animator);
             return Words{word(d), word(&someSet), word(s)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Drops the calls of the case before, so the count below belongs to this case alone.
        f.calls.clear();
        const Words expected = c.call();
        // Stops the test if nothing arrived, because the next lines read element 0. It also
        // catches an operation that is forwarded twice.
        ASSERT_EQ(f.calls.size(), 1u);
        EXPECT_EQ(f.calls[0].op, c.op);
        // Comparing the vectors checks the number of arguments, their order and their values at
        // once.
        EXPECT_EQ(f.calls[0].args, expected);
    }
}

// The reserved flags are the wrapper's own: false, and never asked of the
// wrapped factory, which would answer true.
TEST_F(ColladaFactoryWrapperTest, ReservedFlagsAnswerFalseWithoutForwarding)
{
    CColladaFactory& w = *wrapper;
    EXPECT_FALSE(w.getReservedFlagA());
    EXPECT_FALSE(w.getReservedFlagB());
    EXPECT_FALSE(w.getReservedFlagC());
    EXPECT_FALSE(w.getReservedFlagD());
    EXPECT_FALSE(w.getReservedFlagE());
    // Has to come before the next line, which asks the wrapped factory directly and so adds calls
    // to the list.
    EXPECT_TRUE(wrapped->calls.empty());
    EXPECT_TRUE(wrapped->getReservedFlagA() && wrapped->getReservedFlagE());
}

// A command node made through the wrapper is built by the engine's own code,
// with the mesh the wrapped factory makes for the record's geometry.
TEST_F(ColladaFactoryWrapperTest, CommandNodeBuildsItsMeshThroughTheWrappedFactory)
{
    // An address that must not be followed; it only has to reach createMesh unchanged.
    auto* driver = reinterpret_cast<video::IVideoDriver*>(std::uintptr_t(0x1000));
    const CColladaFactory::NodePtr node = wrapper->createCommandSceneNode(*db, driver, commandRecord);
    // The recorder's own answer would be an empty scene node, for which this cast gives null, so
    // success shows who built the node.
    const auto command = boost::dynamic_pointer_cast<CCommandSceneNode>(node);
    ASSERT_TRUE(command);
    // Exactly one call: the mesh was asked for, and the request for the command node itself was
    // not passed on.
    ASSERT_EQ(wrapped->calls.size(), 1u);
    EXPECT_EQ(wrapped->calls[0].op, "mesh");
    // The third word is the geometry record, not the command record that was passed in, so "#geo"
    // was resolved before the mesh was requested.
    EXPECT_EQ(wrapped->calls[0].args, (Words{word(*db), word(driver), word(geometryRecord)}));
    // The cast brings the recorder's mesh to the type that the node returns, so both sides are
    // compared as the same class.
    EXPECT_EQ(command->getMesh().get(), dynamic_cast<collada::IMesh*>(wrapped->mesh.get()));
}

// Destroying a wrapper, through the base factory, leaves the wrapped factory
// whole and usable.
TEST_F(ColladaFactoryWrapperTest, DestructionLeavesTheWrappedFactory)
{
    wrapper.reset();
    // Uses the recorder after its wrapper is gone. Its answer of false differs from the engine's
    // true, so the recording object still works as itself.
    EXPECT_TRUE(wrapped->mergeSingleInstanceNodes(*db, geometryRecord) == false);
    std::unique_ptr<CColladaFactory> again(new CColladaFactoryWrapperBase(wrapped.get()));
    // The returned pointer is a temporary that ends with this statement, so it no longer counts
    // when the references are checked below.
    EXPECT_EQ(again->createRootSceneNode(*db), wrapped->root);
    again.reset();
    // Only the recorder's own reference is left: neither the wrapper nor its destruction kept or
    // dropped one.
    EXPECT_EQ(wrapped->root->getReferenceCount(), 1);
    // The two calls are the merge question and the root node. Creating and destroying the wrappers
    // made none of their own.
    EXPECT_EQ(wrapped->calls.size(), 2u);
}

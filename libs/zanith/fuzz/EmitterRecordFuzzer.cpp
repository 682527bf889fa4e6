// Emitter records from raw bytes: the builder wraps the input as an emitter
// record (its strings and block offsets set), its shape block, render-type
// block, force references and force records, next to a small mesh "geo". The
// factory builds the emitter and the force nodes; the emitter binds its
// curves and forces, takes 30 steps and bakes into the null driver's buffers.
//
// Input: 372 record bytes, 28 shape-block bytes, 28 render-type-block bytes,
// one byte of force-reference count (0 to 7), then per force a kind byte, an
// isAbsolute byte and a 52-byte parameter block; missing bytes read as 0.

#include "DatabaseMeshFiles.h"
#include "DatabaseFuzzEnvironment.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/material/CMaterial.h"

#include <algorithm>
#include <string>

using namespace zanith;
using namespace zanith::collada;
using Record = test::SceneDatabaseBuilder::Record;

namespace {

using SEnvironment = test::DatabaseFuzzEnvironment;

// Reads input bytes in order; past the end, zeros.
struct SInput
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : (++at, 0); }
    void copy(test::SceneDatabaseBuilder& b, Record r, std::uint32_t from, std::uint32_t to)
    {
        for (std::uint32_t i = from; i < to; ++i)
            b.u8(r, i, next());
    }
};

// The scene-database image of the input.
test::SceneDatabaseBuilder wrap(SInput& in, std::uint32_t& forceCount, Record& instance)
{
    test::SceneDatabaseBuilder b = meshtest::buildMemoryDatabase();
    const Record r = b.table(b.root(), 152, 1, CParticleSystemEmitterSceneNode::RecordSize);
    in.copy(b, r, 0, CParticleSystemEmitterSceneNode::RecordSize);
    // Work grows with the capacity (forces × particles × steps): the clamp to
    // what the bakers reach is tested elsewhere, here a few hundred will do.
    const std::uint32_t capacity = b.body()[r + 48] | b.body()[r + 49] << 8;
    b.u32(r, 48, capacity % 512);
    b.string(r, 0, "fx");
    b.string(r, 4, "sparks");
    const Record shape = b.add(28);
    in.copy(b, shape, 0, 28);
    if (b.body()[r + 56] == 7)
        b.string(shape, 0, "geo-node");
    b.relative(r, 60, shape);
    const Record block = b.add(28);
    in.copy(b, block, 0, 28);
    if (b.body()[r + 92] == 1)
        b.string(block, 0, "#geo");
    b.relative(r, 96, block);

    forceCount = in.next() % 8;
    std::vector<test::SceneDatabaseBuilder::ForceField> fields;
    for (std::uint32_t i = 0; i < forceCount; ++i) {
        test::SceneDatabaseBuilder::ForceField f;
        f.id = "force" + std::to_string(i);
        f.kind = in.next() % 4;
        f.isAbsolute = in.next() & 1;
        for (int k = 0; k < 52; ++k)
            f.block.push_back(in.next());
        fields.push_back(f);
    }
    if (forceCount)
        b.forceFields(fields);
    // Every force is named twice: by its own UID (a node without force
    // children) and by the group that holds all of them.
    const Record references = b.add(8);
    b.u32(references, 0, 2 * forceCount);
    if (forceCount) {
        const Record array = b.add(8 * forceCount);
        b.relative(references, 4, array);
        for (std::uint32_t i = 0; i < forceCount; ++i) {
            b.string(array, 8 * i, "#force" + std::to_string(i));
            b.string(array, 8 * i + 4, "#forces");
        }
    }
    // The instance whose settings (at 8) are the force references.
    instance = b.add(12);
    b.relative(instance, 8, references);
    return b;
}

// A group node that answers a UID, as the scene's nodes do.
struct SNamedNode : scene::CEmptySceneNode
{
    explicit SNamedNode(const char* uid) : CEmptySceneNode(0), uid(uid) {}
    const char* getUID() const override { return uid; }
    const char* uid;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SEnvironment environment;
    if (size > 0x10000)
        return 0;
    SInput in{data, size};
    std::uint32_t forceCount = 0;
    Record instanceRecord = 0;
    test::SceneDatabaseBuilder b = wrap(in, forceCount, instanceRecord);
    environment.folder.write("fuzz.bsdb", b.buildText());
    const CColladaDatabase db("fuzz.bsdb", &environment.factory);
    if (!db.getResFile())
        return 0;
    const boost::intrusive_ptr<CRootSceneNode> root(new CRootSceneNode(db));
    const boost::intrusive_ptr<SNamedNode> group(new SNamedNode("forces"));
    root->addChild(group);
    for (std::uint32_t i = 0; i < forceCount; ++i)
        if (const scene::ISceneNode::Ptr force = db.createForceField(db.getForceField(i)))
            group->addChild(force);
    const res::SRecord instance = db.getRoot().advance(instanceRecord, 12);
    const scene::ISceneNode::Ptr node = environment.factory.createParticleSystemEmitterSceneNode(
        db, environment.driver.get(), db.getParticleSystem(0), instance, root.get());
    if (auto* emitter = dynamic_cast<CParticleSystemEmitterSceneNode*>(node.get())) {
        emitter->setMaterial(video::CMaterial::allocate(environment.renderer, "m", 0));
        emitter->bindAnimations(false, {});
        root->bindEmitters();
        root->addChild(node);
        for (int step = 0; step < 30; ++step) {
            root->refreshAbsolutePosition(true);
            node->onAnimate(33);
            if (ps::CParticleSystem* system = emitter->getParticleSystem())
                if (system->prepareStreams() == 4) {
                    system->bake();
                    system->releaseProcessBuffers();
                }
            node->getBoundingBox(0);
        }
    }
    root->removeAll();
    return 0;
}

// Scene-database containers from raw bytes: loaded through a reader and adopted in
// place, then walked through the accessors the way the database reads them.

#include "SceneDatabaseBuilder.h"
#include "zanith/collada/animation/CAnimationIO.h"
#include "zanith/collada/animation/CCircularParametricController1d.h"
#include "zanith/collada/animation/CCylindricalParametricController3D.h"
#include "zanith/collada/animation/CPlanarParametricController2d.h"
#include "zanith/collada/animation/CSphericalParametricController2d.h"
#include "zanith/collada/animation/CEventsManager.h"
#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/CEmitterTracks.h"
#include "zanith/collada/animation/CFloatEx.h"
#include "zanith/collada/animation/CWeightEx.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/video/material/CLight.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/core/SSharedString.h"
#include "zanith/res/File.h"
#include "zanith/res/ISharedFileSource.h"

#include <cstring>
#include <memory>

using namespace zanith;

namespace {

// Runs a parametric controller of the description behind root word 212 at a few points.
void controllers(const res::SRecord& root)
{
    // A false record here means the file offers no controller description, and the whole step is
    // skipped.
    const res::SRecord description = root.relative(212, 12);
    if (!description)
        return;
    // The controllers are given this database along with their description. Being static, it is
    // built once and outlives each controller made here.
    static const collada::CColladaDatabase database(static_cast<const char*>(nullptr));
    boost::intrusive_ptr<collada::IParametricController> controller;
    // Word 4 of the description picks the class. Any value above 4 returns at the default case, so
    // the pointer is set whenever the loop below uses it.
    switch (description.u32(4)) {
    case 0: controller = new collada::CCircularParametricController1d(database, description, nullptr); break;
    case 1: controller = new collada::CPlanarParametricController2d(database, description, nullptr); break;
    case 2: controller = new collada::CSphericalParametricController2d(database, description, nullptr); break;
    case 3: controller = new collada::CParametricController3d(database, description, nullptr); break;
    case 4: {
        // The concrete type is kept for a moment because the ring ids are asked for through it;
        // afterwards the shared pointer goes into the base pointer like the others.
        boost::intrusive_ptr<collada::CCylindricalParametricController3D> cylinder(
            new collada::CCylindricalParametricController3D(database, description, nullptr));
        // The ring ids the parametric blender looks its circular controllers up by.
        volatile std::size_t sink = 0;
        // Rings 0 to 3 are asked for whatever the description holds, so a null id is expected and
        // skipped.
        for (std::uint32_t ring = 0; ring < 4; ++ring)
            if (const char* id = cylinder->getRingId(ring))
                sink = sink + std::strlen(id);
        controller = cylinder;
        break;
    }
    default: return;
    }
    // The points lie inside the unit range, on its edge, outside it on both sides, and at the
    // origin.
    const core::vector3d<float> points[] = {{0.1f, 0.2f, 0.3f}, {0.9f, 0.5f, 0.f}, {-1.f, 2.f, 0.5f}, {0, 0, 0}};
    for (const auto& p : points) {
        // No count is passed to computeWeights, so four entries is all the room a controller has
        // for its weights.
        collada::SClipWeight out[4];
        core::vector3d<float> resolved;
        controller->computeWeights(p, out, &resolved);
    }
}

// Puts a reference count around a plain File, so that a source can hand out shared ownership of
// it.
struct SHeld : IReferenceCounted
{
    res::File file;
};

// Every name gets the same small shared file.
struct SSharedSource : res::ISharedFileSource
{
    // Builds a container with one 16-byte record naming "shared" and loads it with a null source,
    // so this file has no source of its own to ask for further files.
    SSharedSource()
    {
        test::SceneDatabaseBuilder shared(true);
        const auto record = shared.add(16);
        shared.string(record, 0, "shared");
        bytes = shared.build();
        held = new SHeld;
        test::BytesReader reader(bytes);
        held->file.load(reader, nullptr);
    }
    // The name is ignored. The raw file pointer points into the returned holder, so a caller must
    // keep that holder for as long as it uses the file.
    boost::intrusive_ptr<IReferenceCounted> getSharedFile(const char*, const res::File*& file) override
    {
        file = &held->file;
        return held;
    }
    // Declared before the holder, so the bytes are destroyed after the file that was loaded from
    // them.
    test::Bytes bytes;
    boost::intrusive_ptr<SHeld> held;
};

// Evaluates the animation track behind root word 208 over the key data behind
// root word 192, as the animators would, and applies it to a node.
void track(const res::SRecord& root)
{
    collada::SAnimationAccessor accessor;
    accessor.animation = root.relative(208, 32);
    accessor.keyData = root.relative(192, 8);
    // The applier is chosen from the animation record alone. Without one there is nothing to
    // evaluate, and the key data is left unread.
    const collada::IAnimationTrackEx* applier = collada::getAnimationTrackEx(accessor.animation);
    if (!applier)
        return;
    // Each kind gets the target its applier drives: a camera, a light, an
    // emitter parameter's or a float's storage, none for materials and texture
    // transforms (their appliers refuse it), a scene node otherwise.
    static boost::intrusive_ptr<scene::CEmptySceneNode> node(new scene::CEmptySceneNode(-1));
    // The targets are static and shared by successive inputs, so values applied for one input are
    // still there for the next.
    static boost::intrusive_ptr<scene::CCameraSceneNode> camera(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), false));
    static boost::intrusive_ptr<video::CLight> light = video::CLight::allocate();
    static float emitterStorage[5] = {};
    // The kind is word 4 of the record that the animation's word 16 leads to.
    const std::uint32_t kind = accessor.animation.relative(16, 12).u32(4);
    void* target = node.get();
    // The explicit kinds are tested first, and -2 from the component lookup counts as "not an
    // emitter track". A kind that matches no branch keeps the scene node set above.
    if (kind >= 14 && kind <= 17)
        target = camera.get();
    else if (kind == 19 || kind == 20)
        target = light.get();
    else if (kind == 83 || kind == 109 || (kind >= 110 && kind <= 114))
        target = nullptr;
    else if (collada::animation_track::getEmitterTrackComponent(kind) != -2 ||
             applier == &collada::animation_track::CFloatEx::s_Instance ||
             applier == &collada::animation_track::CWeightEx::s_Instance)
        target = emitterStorage;
    float value[16] = {};
    // The hint starts at 1000 instead of at a key found earlier, and its address is passed each
    // time, so each lookup starts from whatever the last one left.
    std::int32_t hint = 1000;
    collada::SAnimationAccessorCookie cookie;
    cookie.cacheEnabled = 1;
    // The cookie is attached at the end of each pass: time -5 runs without it, and the five later
    // times share the same one.
    for (float time : {-5.f, 0.f, 17.f, 333.f, 1000.f, 1e9f}) {
        applier->getValueAtTime(accessor, time, value, 1);
        applier->getValueAtTimeFromHint(accessor, time, value, &hint, 1);
        applier->applyValueAtTime(accessor, time, target, nullptr, 1);
        accessor.cookie = &cookie;
    }
    const float weights[2] = {0.5f, 0.5f};
    // Room for two of the largest values (five floats).
    float pair[16] = {0, 0, 0, 1, 0, 0, 0, 1};
    // Both calls read two values laid end to end in the array. At five floats each they take 10 of
    // its 16.
    applier->getBlendedValue(pair, weights, 2, value);
    applier->getAddedValue(pair, weights, 2, value);
    // The cast is unchecked, so each applier that getAnimationTrackEx returns must derive from
    // CAnimationTrackEx.
    static_cast<const collada::CAnimationTrackEx*>(applier)->getValueDifference(pair, value);
}

// Expects a file that has loaded successfully; both callers test for that first.
void walk(const res::File& file)
{
    const res::SRecord root = file.getRoot();
    std::uint32_t sink = 0;
    if (const char* version = root.string(0))
        sink = sink + static_cast<std::uint32_t>(std::strlen(version));
    // Table headers are taken to be 8 bytes each, from word 24 up to five scratch headers. Every
    // table is read with the same 12-byte record shape, so a word may be followed as a string or
    // an offset without being one.
    for (std::uint32_t offset = 24; offset + 8 <= res::File::ScratchHeaderSize * 5; offset += 8) {
        const res::SRecordTable table = root.table(offset, 12);
        for (std::uint32_t i = 0; i < table.size() && i < 64; ++i) {
            const res::SRecord record = table[i];
            if (const char* id = record.string(0))
                sink = sink + static_cast<std::uint32_t>(std::strlen(id));
            sink = sink + record.pointer(4, 8).u32(4) + record.relative(8, 4).u32(0);
        }
    }
    // The seeds keep an events block behind root word 200 and a graph parameter
    // description behind root word 204.
    boost::intrusive_ptr<collada::CEventsManager> events(new collada::CEventsManager(
        [](const scene::SAnimationEvent* event, void* data) { *static_cast<volatile std::uint32_t*>(data) += event->name[0]; },
        const_cast<std::uint32_t*>(&sink), root.relative(200, 24)));
    // The callback adds the first character of each event name to sink through the data pointer.
    // Sink is a local, so the events manager must not outlive this function.
    events->fireEvents(-10.f, 5000.f);
    events->update(900.f, 100.f, 0.f, 1000.f);
    events->update(900.f, 100.f, 0.f, 1000.f, true);
    sink = sink + static_cast<std::uint32_t>(events->getEventTime("a"));
    boost::intrusive_ptr<collada::CAnimationIO> io(new collada::CAnimationIO(nullptr, root.relative(204, 8)));
    sink = sink + io->getParameterType("a") + static_cast<std::uint32_t>(io->getInt("b")) + io->getString("c").size();
    io->setAllChanged(true);
    io->notifyAll();
    controllers(root);
    track(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Hooks the string pool once, and before the shared source is built, since statics in a
    // function are initialised in order. The comma expression only gives the call a value to
    // store.
    static bool started = (core::SSharedString::poolHook(true), true);
    static SSharedSource source;
    (void)started;
    const test::Bytes bytes(data, data + size);
    for (bool extract : {false, true}) {
        // This flag is shared by all files, so it has to be set before the load it is meant for.
        res::File::ExtractStringTable = extract;
        test::BytesReader reader(bytes);
        res::File file;
        // Here 0 means success, while init below reports success as true.
        if (file.load(reader, &source) == 0)
            walk(file);
    }
    // The loop ends with the flag on; without this reset the in-place load would run with
    // extraction too.
    res::File::ExtractStringTable = false;
    if (size >= 4 && size < 0x10000000) {
        // Word storage gives the buffer 4-byte alignment, and the rounding always leaves room: 10
        // bytes get 3 words, or 12 bytes. It is declared before the file that adopts it, so it is
        // freed after it.
        std::unique_ptr<std::uint32_t[]> aligned(new std::uint32_t[size / 4 + 1]);
        std::memcpy(aligned.get(), data, size);
        res::File file;
        if (file.init(reinterpret_cast<std::uint8_t*>(aligned.get()), static_cast<std::uint32_t>(size), &source))
            walk(file);
    }
    return 0;
}

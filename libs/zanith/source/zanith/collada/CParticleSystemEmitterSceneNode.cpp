/*
 * Turns an emitter record of the scene database into a running particle system and ties it to the
 * scene graph. createParticleSystem comes first: it copies the record into the system's
 * parameters, and the binding, animating and drawing methods do nothing until it has succeeded or
 * a system was set. bindAnimations then attaches the curves and resets the system, and bindForces
 * attaches the force nodes once. On each frame onAnimate advances the simulation,
 * onRegisterSceneNode queues the node while there are particles, and render draws them. A batched
 * system is baked in spareHook64 instead, and render only flushes the batch.
 */
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"

#include "zanith/collada/CForceSceneNode.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/collada/particlesystem/bakers/CParticleSystemGeometryBaker.h"
#include "zanith/collada/particlesystem/drawParticleGeometry.h"
#include "zanith/os/Printer.h"
#include "zanith/os/rand15.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"

#include <cfloat>
#include <cstring>
#include <string>

namespace zanith {
namespace collada {

namespace {

// How a record field reaches its parameter.
enum E_COPY : std::uint8_t {
    EC_WORDS,       // count 32-bit words as they are
    EC_LOW_BYTE,    // one byte into the parameter's low byte
    EC_BOOL,        // one byte as 0 or 1 into the parameter's low byte
    EC_WIDENED,     // one byte, zero-extended to 32 bits
    EC_SIGNED64,    // one signed byte, sign-extended to 64 bits
    EC_REVERSED,    // a 32-bit colour with its bytes in reverse order
};

// One copy rule: offset is in bytes from the start of the record it is applied to, and id is the
// key for getParameterAddress. words matters only to EC_WORDS, as the other kinds have a fixed
// width.
struct SField
{
    std::uint16_t offset;
    std::uint8_t id;
    E_COPY copy;
    std::uint8_t words = 1;
};

// The emitter record, field by field.
constexpr SField RecordFields[] = {
    {8, 4, EC_BOOL},       {9, 6, EC_BOOL},       {10, 7, EC_BOOL},      {12, 26, EC_REVERSED},
    {16, 27, EC_WORDS, 4}, {32, 28, EC_WORDS, 4}, {48, 14, EC_WORDS},    {56, 34, EC_WORDS},
    {64, 8, EC_WORDS},     {68, 12, EC_WORDS},    {72, 13, EC_WORDS},    {76, 10, EC_WORDS},
    {80, 66, EC_WORDS},    {84, 67, EC_WORDS},    {88, 68, EC_WORDS},    {92, 3, EC_LOW_BYTE},
    {93, 5, EC_BOOL},      {100, 15, EC_WORDS, 3}, {112, 17, EC_WORDS, 3}, {124, 18, EC_WORDS, 3},
    {136, 19, EC_WORDS, 3}, {148, 16, EC_LOW_BYTE}, {149, 21, EC_LOW_BYTE}, {152, 42, EC_WORDS},
    {156, 43, EC_WORDS},   {160, 44, EC_WORDS},   {164, 45, EC_WORDS},   {168, 47, EC_LOW_BYTE},
    {172, 39, EC_WORDS, 3}, {184, 40, EC_WORDS, 3}, {196, 41, EC_WORDS, 3}, {208, 48, EC_WORDS},
    {212, 49, EC_BOOL},    {216, 57, EC_WIDENED}, {217, 64, EC_LOW_BYTE}, {220, 56, EC_WORDS},
    {224, 58, EC_WORDS},   {228, 59, EC_WORDS},   {232, 50, EC_WORDS},   {236, 51, EC_WORDS},
    {240, 52, EC_WORDS},   {244, 53, EC_WORDS},   {248, 55, EC_LOW_BYTE}, {253, 63, EC_LOW_BYTE},
    {256, 60, EC_WORDS, 3}, {268, 61, EC_WORDS, 3}, {280, 62, EC_WORDS, 3}, {292, 65, EC_WORDS, 3},
    {304, 32, EC_SIGNED64}, {305, 33, EC_SIGNED64}, {308, 69, EC_WORDS},  {312, 70, EC_WORDS},
    {316, 71, EC_WORDS},   {320, 74, EC_WORDS},   {324, 77, EC_WORDS},   {328, 73, EC_LOW_BYTE},
    {332, 29, EC_WIDENED}, {333, 30, EC_WIDENED}, {334, 31, EC_SIGNED64}, {336, 88, EC_WORDS},
    {340, 89, EC_WORDS},   {344, 90, EC_WORDS},   {348, 91, EC_WORDS},   {352, 25, EC_WORDS},
    {356, 23, EC_WORDS},   {360, 2, EC_LOW_BYTE}, {364, 92, EC_WORDS, 2},
};

// The curves bound by the UID followed by the suffix.
struct SCurve
{
    const char* suffix;
    std::uint8_t id;
};
// The parameters with these ids are treated as SRecord objects by bindAnimations, so an id may be
// listed here only if its parameter has that type.
constexpr SCurve Curves[] = {
    {"_rate_value", 9},
    {"_particle_size_scale", 20},
    {"_particle_speed_scale", 46},
    {"_spin_scale", 54},
    {"_motion_random_scale", 72},
    {"_motion_random_change_time", 75},
    {"_motion_random_randomness", 78},
    {"_birth_rate_lod", 94},
    {"_size_lod", 95},
    {"_uv", 22},
    {"_diffuse_color", 24},
    {"_update_rate_lod", 93},
};
// Must stay equal to the id of the "_update_rate_lod" entry, because bindAnimations compares
// against it to turn buffer sharing off.
constexpr std::uint8_t UpdateRateLodId = 93;

// Parameters are reached as untyped addresses, so the copy kind alone decides how many bytes are
// written; a kind wider than the parameter would overwrite its neighbours. An id without an
// address is skipped.
void copyField(const res::SRecord& from, const SField& field, ps::CParticleSystem& system)
{
    void* to = system.getParameterAddress(field.id);
    if (!to)
        return;
    const std::uint8_t byte = from.u8(field.offset);
    switch (field.copy) {
    case EC_WORDS:
        // The entry {16, 27, EC_WORDS, 4}, for example, reads the words at 16, 20, 24 and 28 and
        // stores them at bytes 0, 4, 8 and 12 of parameter 27. memcpy keeps the bits unchanged,
        // whether they are an integer or a float.
        for (std::uint32_t i = 0; i < field.words; ++i) {
            const std::uint32_t word = from.u32(field.offset + 4 * i);
            std::memcpy(static_cast<std::uint8_t*>(to) + 4 * i, &word, 4);
        }
        break;
    case EC_LOW_BYTE:
        // Just one byte is written; the rest of a wider parameter keeps its earlier contents.
        std::memcpy(to, &byte, 1);
        break;
    case EC_BOOL: {
        const std::uint8_t flag = byte != 0;
        std::memcpy(to, &flag, 1);
        break;
    }
    case EC_WIDENED: {
        // Unlike EC_LOW_BYTE this sets all four bytes, so 0xFF becomes 255 whatever the parameter
        // held before.
        const std::uint32_t value = byte;
        std::memcpy(to, &value, 4);
        break;
    }
    case EC_SIGNED64: {
        // A -1 in the file selects the random rules of these parameters.
        const std::int64_t value = static_cast<std::int8_t>(byte);
        // All eight bytes are written: 0xFF in the record becomes -1, while 0x05 stays 5.
        std::memcpy(to, &value, 8);
        break;
    }
    case EC_REVERSED: {
        // A word read as 0x11223344 is stored as 0x44332211.
        const std::uint32_t word = __builtin_bswap32(from.u32(field.offset));
        std::memcpy(to, &word, 4);
        break;
    }
    }
}

// Shorthand for an EC_WORDS copy outside the table. The casts drop high bits silently, so offset
// must stay below 65536, and id and words below 256.
void setWords(ps::CParticleSystem& system, std::uint32_t id, const res::SRecord& from, std::uint32_t offset,
              std::uint32_t words = 1)
{
    copyField(from, SField{static_cast<std::uint16_t>(offset), static_cast<std::uint8_t>(id), EC_WORDS,
                           static_cast<std::uint8_t>(words)},
              system);
}

// Looks at the mesh's first buffer only. A missing mesh, buffer or stream set counts as 0
// vertices, which getParticleLimit turns into a limit of 0 for mesh particles.
std::uint32_t meshVertexCount(const boost::intrusive_ptr<scene::IMesh>& mesh)
{
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh ? mesh->getMeshBuffer(0) : nullptr;
    return buffer && buffer->VertexStreams ? buffer->VertexStreams->vertexCount : 0;
}

} // namespace

// Sets up the node alone; the particle system is made later by createParticleSystem. The record's
// string at 0 is the UID and the one at 4 the optional name. Without a root the emitter is not
// added to any list.
CParticleSystemEmitterSceneNode::CParticleSystemEmitterSceneNode(const CColladaDatabase& database,
                                                                 const res::SRecord& record,
                                                                 const res::SRecord& forceReferences,
                                                                 CRootSceneNode* root)
    : scene::ISceneNode(-1, core::vector3df(0.f, 0.f, 0.f), core::quaternion(0.f, 0.f, 0.f, 1.f),
                        core::vector3df(1.f, 1.f, 1.f)),
      IObject(database), m_Record(record), m_ForceReferences(forceReferences), m_Root(root)
{
    m_identifier = getUID();
    if (const char* name = record.string(4))
        setName(name);
    if (root)
        root->addEmitter(this);
}

CParticleSystemEmitterSceneNode::~CParticleSystemEmitterSceneNode() { destroyParticleSystem(); }

// The node takes ownership: the system passed in is deleted by destroyParticleSystem later.
// Setting the current system again must return early, or it would be destroyed and then kept as a
// dangling pointer. Null just drops the current one.
void CParticleSystemEmitterSceneNode::setParticleSystem(ps::CParticleSystem* system)
{
    if (system == m_ParticleSystem)
        return;
    destroyParticleSystem();
    m_ParticleSystem = system;
}

void CParticleSystemEmitterSceneNode::restartParticleSystem()
{
    if (m_ParticleSystem)
        m_ParticleSystem->reset();
}

// The manager gets the particles back and lets go of the system before the delete, since both
// calls need a live object. Clearing the pointer makes a second call, such as the destructor's,
// harmless.
void CParticleSystemEmitterSceneNode::destroyParticleSystem()
{
    if (!m_ParticleSystem)
        return;
    ps::CParticleSystemManager& manager = ps::CParticleSystemManager::getInstance();
    // Capacity is tested rather than size, so storage is also returned when no particle is alive
    // at the moment.
    if (m_ParticleSystem->m_Particles.capacity() > 0)
        manager.freeParticles(m_ParticleSystem);
    manager.releaseParticleSystem(m_ParticleSystem);
    delete m_ParticleSystem;
    m_ParticleSystem = nullptr;
}

// Gives an empty string instead of null, because callers pass the result to %s and build a
// std::string from it.
const char* CParticleSystemEmitterSceneNode::getUID() const
{
    const char* uid = m_Record.string(0);
    return uid ? uid : "";
}

// The largest particle count the drawing of a render type can index. An unknown type gives 0,
// which makes createParticleSystem cut the particle count to 0.
std::uint32_t CParticleSystemEmitterSceneNode::getParticleLimit(std::uint32_t renderType, bool centreVertex,
                                                                std::uint32_t meshVertices)
{
    switch (renderType) {
    case 0:
        return ps::IParticleSystemBaker::getMaxIndexedParticles(centreVertex ? ps::IParticleSystemBaker::EIK_CENTER_VERTEX
                                                                             : ps::IParticleSystemBaker::EIK_QUADS);
    case 1:
        // The division rounds down, since a particle needs its whole mesh: room for 2.9 meshes
        // allows 2 particles. The test also avoids dividing by zero.
        return meshVertices ? ps::CParticleSystemGeometryBaker::MaxVertices / meshVertices : 0;
    case 2:
        return ps::IParticleSystemBaker::getMaxIndexedParticles(ps::IParticleSystemBaker::EIK_STRIPS);
    default:
        return 0;
    }
}

// Does nothing when a system exists already, so destroyParticleSystem must run before a record can
// be applied anew. The mask argument counts only without a mesh.
void CParticleSystemEmitterSceneNode::createParticleSystem(std::uint32_t mask,
                                                           const boost::intrusive_ptr<scene::IMesh>& mesh)
{
    if (m_ParticleSystem)
        return;
    // The copying below uses fixed offsets, the furthest table entry ending at byte 372 (364 plus
    // two words), so the range is tested before any field is read. On failure m_ParticleSystem
    // stays null and the other methods return early.
    if (!m_Record.advance(0, RecordSize)) {
        os::Printer::logf(3, "Particle emitter %s: its record does not lie in the file; it draws nothing", getUID());
        return;
    }
    m_ParticleMesh = mesh;
    const boost::intrusive_ptr<scene::CMeshBuffer> geometry = mesh ? mesh->getMeshBuffer(0) : nullptr;
    // A mesh brings its own vertex layout, so the mask of its first buffer replaces the caller's;
    // without streams it becomes 0.
    if (mesh)
        mask = geometry && geometry->VertexStreams ? geometry->VertexStreams->attributeMask : 0;
    m_ParticleSystem = ps::CParticleSystemManager::getInstance().createParticleSystem();
    ps::CParticleSystem& system = *m_ParticleSystem;

    const std::int32_t seed = m_Record.i32(52);
    system.m_RandomSeed = seed;
    // A seed of 0 takes its starting state from rand15; any other seed is the starting state
    // itself, which makes the sequence repeatable. m_RandomSeed keeps the record's value in both
    // cases.
    system.m_RandomState = seed ? seed : os::rand15();

    copyRecord();

    system.m_ParticleGeometry = geometry;
    system.m_VertexAttributeMask = mask;
    // The system holds a pointer to this node's matrix and so follows the node's movement, while
    // the line below takes a copy as the starting point. Because of the pointer the system must
    // not outlive the node; the destructor sees to that.
    system.m_WorldMatrix = &ISceneNode::getAbsoluteTransformation();
    system.m_LastWorldMatrix = ISceneNode::getAbsoluteTransformation();

    // Past what 16-bit indices reach, particles would be drawn with another
    // particle's vertices.
    const std::uint32_t renderType = m_Record.u8(92);
    // The normal attribute's bit selects the centre-vertex layout for render type 0. The vertex
    // count matters only to type 1.
    const std::uint32_t limit =
        getParticleLimit(renderType, (mask >> video::EVA_NORMAL) & 1, meshVertexCount(mesh));
    if (system.m_MaxParticles > limit) {
        os::Printer::logf(2, "Particle emitter %s: %u particles are more than its drawing reaches; using %u", getUID(),
                          system.m_MaxParticles, limit);
        system.m_MaxParticles = limit;
    }
}

// Relies on createParticleSystem having made the system and checked the record's range. Blocks
// outside the record are range-checked here one by one; if one cannot be reached, its parameters
// keep their earlier values.
void CParticleSystemEmitterSceneNode::copyRecord()
{
    ps::CParticleSystem& system = *m_ParticleSystem;
    // Has to come before the switch, which takes the shape from the system and not from the
    // record.
    for (const SField& field : RecordFields)
        copyField(m_Record, field, system);

    // The shape block, by shape.
    switch (system.m_Shape) {
    // The field at 60 refers to a block whose size and layout depend on the shape. Parameters 35,
    // 36 and 37 are shared by the shapes, so each case maps its own words onto them.
    case 0:
        if (const res::SRecord block = m_Record.relative(60, 12)) {
            setWords(system, 35, block, 0);
            setWords(system, 36, block, 4);
            setWords(system, 37, block, 8);
        }
        break;
    case 1:
    case 4:
    case 6:
        if (const res::SRecord block = m_Record.relative(60, 4))
            setWords(system, 35, block, 0);
        break;
    // Two words only: the second goes to 37, and 36 is left alone.
    case 2:
        if (const res::SRecord block = m_Record.relative(60, 8)) {
            setWords(system, 35, block, 0);
            setWords(system, 37, block, 4);
        }
        break;
    // The same three parameters as shape 0 in another order: the word at 0 goes to 36, the one at
    // 4 to 37 and the one at 8 to 35.
    case 5:
        if (const res::SRecord block = m_Record.relative(60, 12)) {
            setWords(system, 36, block, 0);
            setWords(system, 37, block, 4);
            setWords(system, 35, block, 8);
        }
        break;
    default:
        break; // the point has no block; the mesh's block names a node, read when the scene is complete
    }

    // The render-type block.
    switch (m_Record.u8(92)) {
    // The 28 bytes are two single bytes, three words from 4 and three words from 16, which end at
    // 28.
    case 0:
        if (const res::SRecord block = m_Record.relative(96, 28)) {
            copyField(block, SField{0, 96, EC_LOW_BYTE}, system);
            copyField(block, SField{1, 97, EC_BOOL}, system);
            setWords(system, 98, block, 4, 3);
            setWords(system, 99, block, 16, 3);
        }
        break;
    case 2:
        if (const res::SRecord block = m_Record.relative(96, 16)) {
            // No copy kind covers a 16-bit value, so its two bytes are written directly, with the
            // same null check that copyField makes.
            const std::uint16_t length = block.u16(0);
            if (void* to = system.getParameterAddress(101))
                std::memcpy(to, &length, 2);
            // The parameter is a bool: any non-zero byte is true.
            copyField(block, SField{2, 100, EC_BOOL}, system);
            system.m_OrientationMode = block.u8(3) != 0 ? 1 : 0;
            setWords(system, 98, block, 4, 3);
        }
        break;
    default:
        break; // mesh particles: the block names the mesh, which the factory looks up
    }
}

// May run again on the same system, as rebindAnimations does. Without a resource file the curves
// are skipped, but the material, the settings and the reset still apply.
void CParticleSystemEmitterSceneNode::bindAnimations(bool shareProcessBuffer,
                                                     const ps::CParticleSystemRenderDataModel::SBufferSettings& settings)
{
    if (!m_ParticleSystem)
        return;
    ps::CParticleSystem& system = *m_ParticleSystem;
    if (m_database.getResFile()) {
        const res::SRecord clip = m_database.getAnimationClip(0);
        if (CAnimationStreamingManager::Instance)
            CAnimationStreamingManager::Instance->getBlock(m_database, clip, clip ? clip.i32(4) : 0,
                                                           system.m_AnimationBlock);
        const std::string uid = getUID();
        for (const SCurve& curve : Curves) {
            // Curves are found by name alone: an emitter with the UID "smoke" looks for
            // "smoke_uv", "smoke_size_lod" and so on. One that is not found leaves its parameter
            // as it was.
            const res::SRecord animation = m_database.findAnimation((uid + curve.suffix).c_str());
            if (!animation)
                continue;
            if (auto* track = static_cast<res::SRecord*>(system.getParameterAddress(curve.id)))
                *track = animation;
            // An update-rate curve overrides the caller's choice. The lowered flag is the one
            // stored below, so a later rebindAnimations passes false and the warning is not
            // repeated.
            if (curve.id == UpdateRateLodId && shareProcessBuffer) {
                os::Printer::logf(2,
                                  "[%s] shareProcessBuffer[true] is incompatible with update rate lod. Using "
                                  "shareProcessBuffer[false].",
                                  getName());
                shareProcessBuffer = false;
            }
        }
    }
    system.m_Material = m_Material;
    system.m_ShareProcessBuffer = shareProcessBuffer;
    system.m_BufferSettings = settings;
    // Comes last so that the system restarts with the curves, material and buffer settings
    // assigned above.
    system.reset();
}

// Passes the system's stored settings back in, so only the curve lookup, the material and the
// restart are renewed.
void CParticleSystemEmitterSceneNode::rebindAnimations()
{
    if (m_ParticleSystem)
        bindAnimations(m_ParticleSystem->m_ShareProcessBuffer, m_ParticleSystem->m_BufferSettings);
}

// Returns false only when the reference table does not lie in the file. Having no system, no root
// or no references counts as success, and a reference that finds no node is passed over.
bool CParticleSystemEmitterSceneNode::bindForces(scene::ISceneNode* root)
{
    // An emitter of a referenced node tree is bound by its own tree's root
    // and again by the scene's: its forces are attached once.
    if (!m_ParticleSystem || !root || !m_ForceReferences || m_ForcesBound)
        return true;
    // Set before the table is checked, so a bad table is reported once and later calls return true
    // without trying again.
    m_ForcesBound = true;
    const std::uint32_t count = m_ForceReferences.u32(0);
    if (!count)
        return true;
    // The count comes from the file: its references must lie in it.
    const res::SRecord references = count <= 0x3FFFFFFF ? m_ForceReferences.relative(4, count * 4) : res::SRecord();
    // The bound on the count keeps count * 4 within 32 bits: 0x3FFFFFFF gives 0xFFFFFFFC, whereas
    // 0x40000000 would wrap to 0 and pass as an empty range.
    if (!references) {
        os::Printer::logf(3, "Particle emitter %s: its %u force references do not lie in the file; no force attached",
                          getUID(), count);
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* reference = references.string(4 * i);
        if (!reference || !*reference)
            continue;
        // The lookup leaves out the reference's first character. The test for an empty string
        // above keeps this pointer inside the text.
        const Ptr node = root->getSceneNodeFromUID(reference + 1);
        if (!node)
            continue;
        // Forces are sought among the direct children of the referenced node, not deeper. The type
        // test is what makes the static_cast valid.
        for (ISceneNode& child : node->getChildren())
            if (child.getType() == ESNT_DAE_FORCE)
                static_cast<CForceSceneNode&>(child).addForceToEmitter(*m_ParticleSystem);
    }
    return true;
}

void CParticleSystemEmitterSceneNode::onAnimate(std::uint32_t timeMs)
{
    ISceneNode::onAnimate(timeMs);
    if (!m_ParticleSystem)
        return;
    ps::CParticleSystem& system = *m_ParticleSystem;
    // Fetched on every call, as the root's animators can change. While the root has none, the
    // system keeps the animator it had.
    if (m_Root && !m_Root->getAnimators().empty())
        system.m_Animator = m_Root->getAnimators().front();
    const scene::CSceneManager* sceneManager = getSceneManager();
    const scene::ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : nullptr;
    // The pointer is renewed on each call to follow the active camera; the identity matrix
    // replaces it when there is none, so it is never null during update.
    system.m_CameraMatrix = camera ? &camera->getViewMatrix() : &core::IdentityMatrix;
    // The system counts in seconds: 1500 ms is passed as 1.5.
    system.update(static_cast<float>(timeMs) * 0.001f, video::SColor(0xFFFFFFFFu));
}

// Comparing with the whole flag value demands all of its bits, not just one of them. The result is
// true even when nothing is registered.
bool CParticleSystemEmitterSceneNode::onRegisterSceneNode(std::uint32_t part)
{
    if (!m_ParticleSystem || (getFlags() & scene::ESNF_TRULY_VISIBLE) != scene::ESNF_TRULY_VISIBLE ||
        m_ParticleSystem->m_Particles.empty())
        return true;
    if (scene::CSceneManager* sceneManager = getSceneManager())
        if (scene::INodeRegisterer* registerer = sceneManager->getNodeRegisterer())
            registerer->registerNodeForRendering(this, part, m_Material.get(), 0, 9, nullptr,
                                                 scene::INodeRegisterer::NodeRenderingLayer);
    return true;
}

void CParticleSystemEmitterSceneNode::render(std::uint32_t)
{
    scene::CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    // prepareStreams stands last so that it runs only with a system and a driver at hand. Drawing
    // goes on only if it returns 4.
    if (!m_ParticleSystem || !driver || m_ParticleSystem->prepareStreams() != 4)
        return;
    ps::CParticleSystem& system = *m_ParticleSystem;
    // An unbatched system is baked and drawn here. A batched one had its particles baked and added
    // by spareHook64, so only the flush remains.
    if (!system.isDrawnBatched()) {
        system.bake();
        if (m_Material && system.m_VertexStreams)
            ps::drawParticleGeometry(*driver, *m_Material, *system.m_VertexStreams, system.m_PrimitiveStream);
    } else {
        system.flushBatch();
    }
    // Follows the drawing, which still reads the streams prepared above.
    system.releaseProcessBuffers();
}

// The batched half of drawing: bakes the particles and adds them to the batch that render flushes.
// Unbatched systems are left to render, which bakes them itself. A non-zero close is handed on as
// true.
void CParticleSystemEmitterSceneNode::spareHook64(std::uint32_t close, std::uint32_t)
{
    if (!m_ParticleSystem || !m_ParticleSystem->isDrawnBatched())
        return;
    m_ParticleSystem->bake();
    m_ParticleSystem->addToBatch(close != 0);
}

// Moves the system's box from world space to one relative to the node by removing the position
// only, not rotation or scale: a minimum x of 12 with the node at 10 gives 2. The reference is to
// m_Box, which the next call overwrites.
const core::aabbox3df& CParticleSystemEmitterSceneNode::getBoundingBox(std::uint32_t) const
{
    if (!m_ParticleSystem) {
        // Minimum above maximum marks an empty box, so merging it into another box by minimum and
        // maximum adds nothing.
        m_Box = core::aabbox3df(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
        return m_Box;
    }
    const core::vector3df position = getAbsolutePosition();
    m_Box = m_ParticleSystem->m_BoundingBox;
    m_Box.MinEdge -= position;
    m_Box.MaxEdge -= position;
    return m_Box;
}

// The system's box is in world space already, so it is returned without a transform. Without a
// system the empty box is used.
const core::aabbox3df& CParticleSystemEmitterSceneNode::getTransformedBoundingBox(std::uint32_t part)
{
    return m_ParticleSystem ? m_ParticleSystem->m_BoundingBox : getBoundingBox(part);
}

void CParticleSystemEmitterSceneNode::registerNode(scene::ICullingDataConsumer& consumer)
{
    consumer.process(this, 0);
}

} // namespace collada
} // namespace zanith

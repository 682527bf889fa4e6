/*
 * Reads records in place from one loaded resource file: a root offset and a record size select a
 * table, then an index or an id selects the record. A lookup that finds nothing answers an empty
 * record. Handles share the file by reference count, and the last one to let go has the manager
 * unload it. Animation targets are resolved in both directions: resolveTarget leads from a target
 * to the address of its value, findAnimationForTarget from a target to the animation that drives
 * it.
 */
#include "zanith/collada/CColladaDatabase.h"

#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/os/Printer.h"

#include <cstring>
#include <functional>
#include <vector>

namespace zanith {
namespace collada {

const char* const ZanithMotionNodeUID = "Zanith_MotionNode-node";

namespace {

CColladaFactory defaultFactoryInstance;

constexpr std::uint32_t NodeSize = 80;

// Rest values of the motion node when no visual scene holds it.
const float MotionNodeZero[4] = {0.f, 0.f, 0.f, 0.f};
// The identity quaternion with w last; all zeros would not be a rotation.
const float MotionNodeRotation[4] = {0.f, 0.f, 0.f, 1.f};

// Null matches nothing, not even another null, so records without an id are passed over.
bool sameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Visits nodes depth-first (each node, then its children in order) until visit
// answers true. A file can only hold so many distinct 80-byte nodes, so a walk
// that visits more has met a cycle of child tables and stops.
res::SRecord walkNodes(const res::SRecordTable& roots, const std::function<bool(const res::SRecord&)>& visit)
{
    if (roots.empty())
        return res::SRecord();
    // An 800-byte image gives 800 / 80 + 1 = 11: eleven nodes are visited and the twelfth ends the
    // walk with an empty record.
    std::uint64_t budget = roots[0].getFile()->getImageSize() / NodeSize + 1;
    // Each entry pairs a table of siblings with the index of the next one to visit, so a deep tree
    // grows this vector and not the call stack.
    std::vector<std::pair<res::SRecordTable, std::uint32_t>> stack;
    stack.emplace_back(roots, 0);
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.second >= top.first.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the children are pushed, because emplace_back may relocate the
        // entries and leave top dangling.
        const res::SRecord node = top.first[top.second++];
        if (budget-- == 0)
            return res::SRecord();
        if (visit(node))
            return node;
        const res::SRecordTable children = node.table(56, NodeSize);
        if (!children.empty())
            stack.emplace_back(children, 0);
    }
    return res::SRecord();
}

} // namespace

// Taken by constructors that are given a null factory. Each database keeps its own copy of the
// pointer, so changing this one affects only databases built later.
CColladaFactory* CColladaDatabase::DefaultFactory = &defaultFactoryInstance;

// Turns "#door" into "door" and leaves other text, or null, as it is. The result points into the
// caller's string, so it lives no longer than that.
const char* skipUrlHash(const char* url) { return url && url[0] == '#' ? url + 1 : url; }

CColladaDatabase::CColladaDatabase(const char* name, CColladaFactory* factory)
    : m_factory(factory ? factory : DefaultFactory)
{
    // Without a manager or a name the handle stays empty, and getRoot then answers an empty
    // record.
    if (CResFileManager::Inst && name)
        m_resFile = CResFileManager::Inst->load(name);
}

CColladaDatabase::CColladaDatabase(const io::IReadFilePtr& file, CColladaFactory* factory)
    : CColladaDatabase(file, false, factory)
{
}

CColladaDatabase::CColladaDatabase(const io::IReadFilePtr& file, bool inPlace, CColladaFactory* factory)
    : m_factory(factory ? factory : DefaultFactory)
{
    if (CResFileManager::Inst && file)
        m_resFile = CResFileManager::Inst->load(file, inPlace);
}

CColladaDatabase::CColladaDatabase(const CColladaDatabase& base, const char* name, CColladaFactory* factory)
    : m_factory(factory ? factory : DefaultFactory)
{
    if (CResFileManager::Inst && name)
        m_resFile = CResFileManager::Inst->getRelative(base.m_resFile.get(), name, true);
}

CColladaDatabase::CColladaDatabase(const boost::intrusive_ptr<CResFile>& file, CColladaFactory* factory)
    : m_resFile(file), m_factory(factory ? factory : DefaultFactory)
{
}

// The copy counts as one more holder of the file, so release on either handle leaves the file
// loaded while the other still has it.
CColladaDatabase::CColladaDatabase(const CColladaDatabase& other)
    : m_resFile(other.m_resFile), m_factory(other.m_factory)
{
}

CColladaDatabase::~CColladaDatabase()
{
    release();
    m_objects.clear();
}

CColladaDatabase& CColladaDatabase::operator=(const CColladaDatabase& other)
{
    if (this != &other) {
        // The new file is referenced before the old one is released. When both handles name the
        // same file, the count is then above 2 and release does not unload it.
        boost::intrusive_ptr<CResFile> next = other.m_resFile;
        release();
        m_resFile = next;
        m_factory = other.m_factory;
    }
    return *this;
}

// Lets the file go; when only the cache holds it besides this handle, its
// streamed animation data goes and the manager unloads it. Two handles let go on
// two threads at once may both see a third holder: the file then stays cached
// until unloadAll.
void CColladaDatabase::release()
{
    if (!m_resFile)
        return;
    if (m_resFile->getReferenceCount() == 2) {
        // The path is copied because unload needs it after this handle's reference, and with it
        // the right to use the file, has gone. The streamed blocks are removed first, while the
        // identity can still be read.
        const std::string path = m_resFile->getPath();
        if (CAnimationStreamingManager::Instance)
            CAnimationStreamingManager::Instance->removeFileFromCache(m_resFile->getIdentity());
        m_resFile.reset();
        if (CResFileManager::Inst)
            CResFileManager::Inst->unload(path.c_str(), false);
    }
    m_resFile.reset();
}

res::SRecord CColladaDatabase::getRoot() const { return m_resFile ? m_resFile->getRoot() : res::SRecord(); }

const char* CColladaDatabase::getVersion() const { return getRoot().string(0); }

std::uint32_t CColladaDatabase::getUpAxis() const { return getRoot().u32(12); }

res::SRecordTable CColladaDatabase::getAnimationClipLibrary() const { return getRoot().table(56, 12); }

res::SRecord CColladaDatabase::getAnimationClip(std::uint32_t index) const { return record(56, 12, index); }

res::SRecordTable CColladaDatabase::getSceneInstances() const { return getRoot().table(208, 8); }

// Shared by the index getters below. getCamera(2), for example, takes the table at root offset 80
// and answers its third 52-byte record.
res::SRecord CColladaDatabase::record(std::uint32_t rootOffset, std::uint32_t recordSize, std::uint32_t index) const
{
    return getRoot().table(rootOffset, recordSize)[index];
}

// Offsets and sizes here must agree with those in the find functions further down, which read the
// same tables; a wrong size would make every record after the first start at the wrong byte.
res::SRecord CColladaDatabase::getAnimation(std::uint32_t i) const { return record(36, 32, i); }
res::SRecord CColladaDatabase::getAnimationPackage(std::uint32_t i) const { return record(64, 44, i); }
res::SRecord CColladaDatabase::getAnimationGraph(std::uint32_t i) const { return record(72, 16, i); }
res::SRecord CColladaDatabase::getCamera(std::uint32_t i) const { return record(80, 52, i); }
res::SRecord CColladaDatabase::getIKSolver(std::uint32_t i) const { return record(88, 16, i); }
res::SRecord CColladaDatabase::getLight(std::uint32_t i) const { return record(96, 48, i); }
res::SRecord CColladaDatabase::getImage(std::uint32_t i) const { return record(104, 12, i); }
res::SRecord CColladaDatabase::getEffect(std::uint32_t i) const { return record(112, 260, i); }
std::uint32_t CColladaDatabase::getEffectCount() const { return getRoot().table(112, 260).size(); }
res::SRecord CColladaDatabase::getMaterial(std::uint32_t i) const { return record(120, 36, i); }
res::SRecord CColladaDatabase::getGeometry(std::uint32_t i) const { return record(132, 16, i); }
res::SRecord CColladaDatabase::getController(std::uint32_t i) const { return record(144, 12, i); }
res::SRecord CColladaDatabase::getParticleSystem(std::uint32_t i) const { return record(152, 372, i); }
res::SRecord CColladaDatabase::getForceField(std::uint32_t i) const { return record(160, 16, i); }
res::SRecord CColladaDatabase::getCoronas(std::uint32_t i) const { return record(168, 36, i); }
res::SRecord CColladaDatabase::getVisualScene(std::uint32_t i) const { return record(176, 16, i); }
res::SRecord CColladaDatabase::getExternalFile(std::uint32_t i) const { return record(184, 4, i); }
res::SRecord CColladaDatabase::getBinding(std::uint32_t i) const { return record(192, 8, i); }
res::SRecord CColladaDatabase::getCommandNode(std::uint32_t i) const { return record(200, 32, i); }

// A lookup in two levels: i selects an 8-byte entry in the owner's table at offset 8, and j a
// 24-byte record in the table which that entry holds.
res::SRecord CColladaDatabase::getSubRecord(const res::SRecord& owner, std::int32_t i, std::int32_t j) const
{
    // Negative indexes are refused before the casts, which would turn -1 into 4294967295.
    if (i < 0 || j < 0)
        return res::SRecord();
    const res::SRecord subTable = owner.table(8, 8)[static_cast<std::uint32_t>(i)];
    return subTable.table(0, 24)[static_cast<std::uint32_t>(j)];
}

// Finds the block that covers a frame. The blocks must be sorted by start frame for the search to
// work. The start of block 0 is never read: it serves every frame before the start of block 1.
res::SRecord CColladaDatabase::getAnimationBlock(std::int32_t frame) const
{
    const res::SRecordTable blocks = getRoot().relative(48, 8).table(0, 28);
    if (blocks.empty())
        return res::SRecord();
    if (blocks.size() == 1)
        return blocks[0];
    // The last of records 1..count-1 whose start frame is not above frame.
    std::uint32_t low = 1, high = blocks.size();
    // With starts 0, 10, 20, 30 and frame 25, low goes from 1 to 3 at middle 2, then high drops to
    // 3, and block 2 is the answer. With frame 5, low stays at 1 and block 0 is taken.
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (blocks[middle].i32(0) <= frame)
            low = middle + 1;
        else
            high = middle;
    }
    return low > 1 ? blocks[low - 1] : blocks[0];
}

// A linear scan on each call, comparing whole strings, so callers that need a record often should
// keep it. When two records share an id, the first in the table wins.
res::SRecord CColladaDatabase::findById(std::uint32_t rootOffset, std::uint32_t recordSize, std::uint32_t idOffset,
                                        const char* id) const
{
    if (!id)
        return res::SRecord();
    const res::SRecordTable table = getRoot().table(rootOffset, recordSize);
    for (std::uint32_t i = 0; i < table.size(); ++i)
        if (sameText(table[i].string(idOffset), id))
            return table[i];
    return res::SRecord();
}

res::SRecord CColladaDatabase::findAnimation(const char* id) const { return findById(36, 32, 0, id); }
res::SRecord CColladaDatabase::findAnimationClip(const char* id) const { return findById(56, 12, 0, id); }
res::SRecord CColladaDatabase::findAnimationPackage(const char* id) const { return findById(64, 44, 0, id); }

boost::intrusive_ptr<CAnimationSet> CColladaDatabase::createAnimationSet(const char* name) const
{
    const res::SRecord package = findAnimationPackage(name);
    // The factory can be null too, if DefaultFactory was null when this handle took it.
    if (!package || !m_factory)
        return nullptr;
    return m_factory->createAnimationSet(*this, package);
}

boost::intrusive_ptr<CAnimationPackage> CColladaDatabase::createAnimationPackage(const char* name) const
{
    const res::SRecord package = findAnimationPackage(name);
    if (!package || !m_factory)
        return nullptr;
    return m_factory->createAnimationPackage(*this, package);
}
// The id lies at offset 4 here, as it does for controllers and coronas; the other finders read it
// at 0.
res::SRecord CColladaDatabase::findAnimationGraph(const char* id) const { return findById(72, 16, 4, id); }
res::SRecord CColladaDatabase::findCamera(const char* id) const { return findById(80, 52, 0, id); }
res::SRecord CColladaDatabase::findIKSolver(const char* id) const { return findById(88, 16, 0, id); }
res::SRecord CColladaDatabase::findLight(const char* id) const { return findById(96, 48, 0, id); }
res::SRecord CColladaDatabase::findImage(const char* id) const { return findById(104, 12, 0, id); }
res::SRecord CColladaDatabase::findEffect(const char* id) const { return findById(112, 260, 0, id); }
res::SRecord CColladaDatabase::findMaterial(const char* id) const { return findById(120, 36, 0, id); }
res::SRecord CColladaDatabase::findGeometry(const char* id) const { return findById(132, 16, 0, id); }
res::SRecord CColladaDatabase::findController(const char* id) const { return findById(144, 12, 4, id); }
res::SRecord CColladaDatabase::findParticleSystem(const char* id) const { return findById(152, 372, 0, id); }
res::SRecord CColladaDatabase::findForceField(const char* id) const { return findById(160, 16, 0, id); }
// Corona records carry their id after a leading word.
res::SRecord CColladaDatabase::findCoronas(const char* id) const { return findById(168, 36, 4, id); }
res::SRecord CColladaDatabase::findVisualScene(const char* id) const { return findById(176, 16, 0, id); }

// The mask goes in as the set of kinds to search and comes back as the one kind found. It is left
// alone when nothing matches, so the caller must test the record and not the mask.
res::SRecord CColladaDatabase::findAny(const char* id, std::uint32_t& mask) const
{
    using Finder = res::SRecord (CColladaDatabase::*)(const char*) const;
    // The order decides between kinds that share an id: with both bits set, a material "door" is
    // found before a geometry "door".
    static const std::pair<std::uint32_t, Finder> kinds[] = {
        {ERK_ANIMATION, &CColladaDatabase::findAnimation},   {ERK_ANIMATION_CLIP, &CColladaDatabase::findAnimationClip},
        {ERK_IMAGE, &CColladaDatabase::findImage},           {ERK_EFFECT, &CColladaDatabase::findEffect},
        {ERK_MATERIAL, &CColladaDatabase::findMaterial},     {ERK_GEOMETRY, &CColladaDatabase::findGeometry},
        {ERK_CONTROLLER, &CColladaDatabase::findController}, {ERK_VISUAL_SCENE, &CColladaDatabase::findVisualScene},
    };
    for (const auto& kind : kinds) {
        if (!(mask & kind.first))
            continue;
        const res::SRecord found = (this->*kind.second)(id);
        if (found) {
            mask = kind.first;
            return found;
        }
    }
    return res::SRecord();
}

void CColladaDatabase::forEachNode(void (*visit)(const res::SRecord& node, void* context), void* context) const
{
    // The table's count is its first word. An empty record ends the loop early, so a count larger
    // than the table can serve does not keep it running.
    const std::uint32_t scenes = getRoot().u32(176);
    for (std::uint32_t i = 0; i < scenes; ++i) {
        const res::SRecord scene = getVisualScene(i);
        if (!scene)
            break;
        // Answering false keeps the walk going through the whole scene. Each scene starts with a
        // fresh visit budget.
        walkNodes(scene.table(8, NodeSize), [&](const res::SRecord& node) {
            visit(node, context);
            return false;
        });
    }
}

// Searches the first visual scene only, unlike forEachNode; among nodes with the same id the first
// in depth-first order wins.
res::SRecord CColladaDatabase::findNode(const char* id) const
{
    if (!id)
        return res::SRecord();
    return walkNodes(getVisualScene(0).table(8, NodeSize),
                     [id](const res::SRecord& node) { return sameText(node.string(0), id); });
}

res::SRecord CColladaDatabase::findNodeReference(const char* nodeId) const
{
    res::SRecord found;
    if (!nodeId)
        return found;
    // walkNodes answers the node that holds the instance, not the instance's data, so the match is
    // carried out through found. Only instances of kind 10 are considered, and a url of "#door"
    // matches the id "door".
    walkNodes(getVisualScene(0).table(8, NodeSize), [&](const res::SRecord& node) {
        const res::SRecordTable instances = node.table(64, 8);
        for (std::uint32_t i = 0; i < instances.size(); ++i) {
            if (instances[i].u32(0) != 10)
                continue;
            const res::SRecord data = instances[i].relative(4, 8);
            if (sameText(skipUrlHash(data.string(4)), nodeId)) {
                found = data;
                return true;
            }
        }
        return false;
    });
    return found;
}

res::SRecord CColladaDatabase::getMaterialEffect(const res::SRecord& material) const
{
    if (!m_resFile || !material)
        return res::SRecord();
    // A reference prepared for this record takes precedence over the index stored in it. The
    // lookup goes by the record's address, so the material must be the one inside this file's
    // image.
    if (const res::SRecord bound = m_resFile->getPreparedReference(material.getData()))
        return bound;
    // A negative index means that the material names no effect in this file.
    const std::int32_t index = material.i32(24);
    return index >= 0 ? getEffect(static_cast<std::uint32_t>(index)) : res::SRecord();
}

res::SRecord CColladaDatabase::getSamplerImage(const res::SRecord& samplerValue) const
{
    // The sampler value does not hold the index itself but a reference to it; a negative index
    // stands for no image.
    const res::SRecord indexRecord = samplerValue.relative(0, 4);
    if (!indexRecord || indexRecord.i32(0) < 0)
        return res::SRecord();
    return getImage(static_cast<std::uint32_t>(indexRecord.i32(0)));
}

res::SRecord CColladaDatabase::getMorphTarget(const res::SRecord& morphData, std::uint32_t index) const
{
    // The entries are plain indexes into this file's geometry table and are used only while the
    // root's word at 140 is 0. resolveTarget makes the same test before it hands out a morph
    // weight.
    if (getRoot().u32(140) != 0)
        return res::SRecord();
    const res::SRecord entry = morphData.table(16, 4)[index];
    return entry ? getGeometry(entry.u32(0)) : res::SRecord();
}

const char* CColladaDatabase::getParticleSystemNodeUrl(const res::SRecord& particleSystem) const
{
    const res::SRecord slot = particleSystem.relative(96, 4);
    if (!slot)
        return nullptr;
    // A string prepared for this slot's address replaces the one stored in the record.
    if (m_resFile)
        if (const char* bound = m_resFile->getPreparedString(slot.getData()))
            return bound;
    return slot.string(0);
}

// The record has no fallback of its own: without a prepared reference the answer is empty.
res::SRecord CColladaDatabase::getLODSelector(const res::SRecord& group) const
{
    return m_resFile && group ? m_resFile->getPreparedReference(group.getData()) : res::SRecord();
}

// Finds the address that an animation of this target drives. Apart from the motion node's static
// rest values, it points into the loaded file, so it holds only while the file stays loaded. On
// failure value is null. Only type 18 uses extra, and only type 109 uses parameterName.
bool CColladaDatabase::resolveTarget(const char* id, std::uint32_t type, const void*& value, std::uint32_t extra,
                                     const char* parameterName) const
{
    value = nullptr;
    if (type >= 1 && type <= 13) {
        // Types 1 to 4 share offset 12, types 5 to 9 offset 24 and types 10 to 13 offset 40, so
        // type 7 leads to the node's rotation at 24.
        const std::uint32_t offset = type <= 4 ? 12 : type <= 9 ? 24 : 40;
        // A node in the scene comes first. The motion node is the one id that may be missing from
        // it: static rest values then take its place, so its tracks still resolve.
        if (const res::SRecord node = findNode(id))
            value = node.getData() + offset;
        else if (sameText(id, ZanithMotionNodeUID))
            value = offset == 24 ? MotionNodeRotation : MotionNodeZero;
    } else if (type == 24) {
        if (const res::SRecord node = findNode(id))
            value = node.getData() + 52;
    } else if (type >= 14 && type <= 17) {
        // Types 14 and 15 both lead to the float at 8, which is a field of view or a magnification
        // depending on the camera; 16 leads to the near plane and 17 to the far plane.
        if (const res::SRecord camera = findCamera(id))
            value = camera.getData() + (type <= 15 ? 8 : type == 16 ? 16 : 20);
    } else if (type == 18) {
        // The animation writes the weight every frame: only a weight inside the
        // morph data's own table will do.
        const res::SRecord controller = findController(id);
        if (controller && controller.u32(0) == 1 && getRoot().u32(140) == 0) {
            const res::SRecord weight = controller.relative(8, 32).table(24, 4)[extra];
            if (weight)
                value = weight.getData();
        }
    } else if (type == 19 || type == 20) {
        if (const res::SRecord light = findLight(id))
            value = light.getData() + (type == 19 ? 12 : 16);
    } else if (type == 109) {
        const res::SRecord material = findMaterial(id);
        // A missing material is logged, while a material without the named parameter just gives
        // false.
        if (!material) {
            os::Printer::logf(2, "database %s: material \"%s\" not found", m_resFile ? m_resFile->getPath().c_str() : "",
                              id ? id : "");
            return false;
        }
        const res::SRecordTable parameters = material.table(16, 24);
        for (std::uint32_t i = 0; i < parameters.size(); ++i)
            if (sameText(parameters[i].string(0), parameterName)) {
                // The parameter holds a reference to its value at offset 20; the address handed
                // out is that of the value, not of the reference.
                value = parameters[i].relative(20).getData();
                break;
            }
    }
    return value != nullptr;
}

bool CColladaDatabase::resolveTarget(const res::SRecord& target, const void*& value) const
{
    // The place at offset 8 depends on the type: a parameter name for type 109, otherwise a single
    // byte of extra data. It may be read as a string only for type 109.
    const std::uint32_t type = target.u32(4);
    return resolveTarget(target.string(0), type, value, target.u8(8), type == 109 ? target.string(8) : nullptr);
}

bool CColladaDatabase::resolveAnimationTarget(const res::SRecord& animation, const void*& value) const
{
    return resolveTarget(animation.relative(16, 12), value);
}

// Goes through the animations in table order and answers the first whose target has the same id
// and a matching type, so with several tracks on one target the later ones are not seen.
res::SRecord CColladaDatabase::findAnimationForTarget(const char* id, std::uint32_t type, std::uint32_t extra,
                                                      const char* parameterName) const
{
    auto within = [](std::uint32_t t, std::uint32_t low, std::uint32_t high) { return t >= low && t <= high; };
    const res::SRecordTable animations = getRoot().table(36, 32);
    for (std::uint32_t i = 0; i < animations.size(); ++i) {
        const res::SRecord target = animations[i].relative(16, 12);
        if (!target || !sameText(target.string(0), id))
            continue;
        const std::uint32_t t = target.u32(4);
        // Some types match as groups, with extra ignored: 5 with 9, any of 1 to 4, any of 110 to
        // 114. Asking for type 2 thus finds an animation of type 4. Other types must be equal and
        // agree in extra, which is cut to the one byte the file stores: 258 is compared as 2.
        bool match;
        if (type == 5 || type == 9)
            match = t == 5 || t == 9;
        else if (within(type, 1, 4))
            match = within(t, 1, 4);
        else if (type == 109)
            match = t == 109 && sameText(target.string(8), parameterName);
        else if (within(type, 110, 114))
            match = within(t, 110, 114);
        else
            match = t == type && target.u8(8) == (extra & 0xFF);
        if (match)
            return animations[i];
    }
    return res::SRecord();
}

res::SRecord CColladaDatabase::findAnimationForTarget(const res::SRecord& target) const
{
    const std::uint32_t type = target.u32(4);
    return findAnimationForTarget(target.string(0), type, target.u8(8), type == 109 ? target.string(8) : nullptr);
}

// Useful for matching an animation from another database with the one here that drives the same
// target. Given one of this database's own animations, it may answer that same record.
res::SRecord CColladaDatabase::findAnimationForAnimation(const res::SRecord& animation) const
{
    return findAnimationForTarget(animation.relative(16, 12));
}

const IAnimationTrackEx* CColladaDatabase::getTrackApplier(const res::SRecord& animation) const
{
    return getAnimationTrackEx(animation);
}

} // namespace collada
} // namespace zanith

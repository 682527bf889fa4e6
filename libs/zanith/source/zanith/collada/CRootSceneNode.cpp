/*
 * Keeps the registry of a scene built from a database and completes that scene once its tree
 * stands. While nodes are being made, emitters, cameras, lights, skins and materials are added to
 * lists here. Afterwards finishConstruction binds skins, camera targets and emitters,
 * resolveLightParameters works off the queued light bindings, and loadExternalScenes builds
 * further roots and hangs them below this one. Lookups by name walk the lists from the front, so
 * the first of several equal names wins. Only the materials list has a lock, and materials are
 * made, given their owner and released outside it.
 */
#include "zanith/collada/CRootSceneNode.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CMorphingMesh.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/animation/CRootMotion.h"
#include "zanith/collada/animation/ISkinnedMesh.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/io/IAttributes.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/contentName.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/scene/CCameraTargetTrackerSceneNode.h"
#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CSceneNodeAnimatorIK.h"
#include "zanith/scene/ILODSelector.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/sceneNodeWalks.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <strings.h>

namespace zanith {
namespace collada {

namespace {

// Files whose external scenes this thread is loading: two files that name each
// other as external files would otherwise open and build each other forever.
thread_local std::set<const CResFile*> t_loadingExternalScenes;

// Whether target is among the files that from depends on, directly or not.
bool dependsOn(const CResFile* from, const CResFile* target, std::set<const CResFile*>& seen)
{
    // A file counts as depending on itself, so one that lists itself as external gets no
    // dependency on itself.
    if (from == target)
        return true;
    // Ends the walk on cycles and on files reached by two ways: if B and C name each other and
    // neither leads to the target, the second visit to B returns false instead of recursing for
    // ever.
    if (!seen.insert(from).second)
        return false;
    for (const auto& dependency : from->getDependencies())
        if (dependsOn(dependency.get(), target, seen))
            return true;
    return false;
}

// Null compares as the empty string, so a null name matches an entry whose UID is null or empty.
bool equalsNoCase(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }
bool equals(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

} // namespace

// The root has no record of its own, so the base class gets an empty one; the content comes from
// the database.
CRootSceneNode::CRootSceneNode(const CColladaDatabase& database) : CSceneNode(database, res::SRecord()) {}

CRootSceneNode::~CRootSceneNode()
{
    // The children go while the lists below still stand, so a child whose release calls back, for
    // example into removeMorphingMesh, meets intact members.
    detachAllChildren();
    m_ikAnimator.reset();
    std::vector<std::pair<res::SRecord, MaterialPtr>> materials;
    {
        // The entries are only swapped out under the lock and released later without it.
        // removeMaterial takes the same mutex, which is not recursive, so a release that came back
        // here with the lock held would deadlock.
        std::lock_guard<std::mutex> lock(m_materialsLock);
        materials.swap(m_materials);
    }
    // Their release must not call back into this node.
    for (const auto& entry : materials)
        entry.second->setOwner(nullptr);
    m_namedNodes.clear();
    m_animationTargets.reset();
    m_pendingLightBindings.clear();
    m_lodSelectors.clear();
    m_lights.clear();
    materials.clear();
    m_cameras.clear();
    // Morphing meshes that outlive the scene must not reach back into it.
    for (scene::IMesh* mesh : m_morphingMeshes)
        if (auto* morph = dynamic_cast<CMorphingMesh*>(mesh))
            morph->forgetRoot();
    m_morphingMeshes.clear();
    m_pendingSkins.clear();
    m_emitters.clear();
}

const char* CRootSceneNode::getUID() const
{
    // A database without a file gives an empty string rather than null.
    const CResFile* file = m_database.getResFile().get();
    return file ? file->getPath().c_str() : "";
}

void CRootSceneNode::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    CSceneNode::serializeAttributes(out, options);
    if (out)
        out->addString("Source", getUID(), false);
}

void CRootSceneNode::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    // "Source" is written but not read back here: getUID takes the path from the database.
    CSceneNode::deserializeAttributes(in, options);
}

CRootSceneNode::MaterialPtr CRootSceneNode::getMaterial(std::uint32_t index) const
{
    // The counted pointer is copied under the lock, so the caller's material stays alive even if
    // another thread removes the entry right after.
    std::lock_guard<std::mutex> lock(m_materialsLock);
    return index < m_materials.size() ? m_materials[index].second : MaterialPtr();
}

std::uint32_t CRootSceneNode::getMaterialCount() const
{
    // The count can be out of date once the lock is gone; a loop up to it must accept an empty
    // pointer from getMaterial.
    std::lock_guard<std::mutex> lock(m_materialsLock);
    return static_cast<std::uint32_t>(m_materials.size());
}

// The part index is ignored: one mode holds for the whole root.
void CRootSceneNode::setAutomaticCulling(std::uint32_t, std::uint32_t mode) { m_automaticCulling = mode; }

std::uint32_t CRootSceneNode::getAutomaticCulling(std::uint32_t) const { return m_automaticCulling; }

void CRootSceneNode::onAnimate(std::uint32_t timeMs)
{
    if (getFlags() & scene::ESNF_ANIMATION_ENABLED)
        ISceneNode::onAnimate(timeMs);
    // Outside the flag test on purpose of order: the solvers are queued even when the base
    // animation is switched off, as long as the root has a scene manager.
    if (m_ikAnimator && getSceneManager())
        getSceneManager()->queueDeferredAnimator(m_ikAnimator);
}

void CRootSceneNode::finishConstruction()
{
    std::vector<boost::intrusive_ptr<scene::IMesh>> skins;
    // Swapping leaves the member empty, so a second call would not bind the same skins again.
    skins.swap(m_pendingSkins);
    for (const auto& mesh : skins)
        bindSkin(mesh.get());

    for (SCamera& camera : m_cameras) {
        // A camera whose node is no target tracker, or whose record names no target, is left as it
        // is. For "#door" the search below runs for "door".
        const char* target = camera.record.string(48);
        auto* tracker = dynamic_cast<scene::CCameraTargetTrackerSceneNode*>(camera.node.get());
        if (!tracker || !target || !*target)
            continue;
        // The target is a URL: its first character is the "#".
        tracker->setTrackedNode(scene::findSceneNodeFromUID(this, target + 1));
    }

    // Needs the whole tree, since a shape may name a node built after its emitter.
    bindEmitters();
    // Absolute positions are brought up to date before the box is computed from the scene.
    refreshAbsolutePosition(true);
    computeBoundingBox();
    // From here on addPendingSkin binds a mesh at once instead of queueing it.
    m_constructed = 1;
    setFlagBits(scene::ESNF_BOX_DIRTY);
}

void CRootSceneNode::resolveLightParameters()
{
    CColladaFactory* factory = m_database.getFactory();
    std::vector<SLightBinding> bindings;
    // The queue is worked off once. A binding queued while the loop runs lands in the emptied
    // member and does not disturb the iteration.
    bindings.swap(m_pendingLightBindings);
    for (const SLightBinding& binding : bindings) {
        Ptr light;
        // "#sun" is looked up as "sun" among the lights already listed. A URL without "#" goes
        // straight to the factory, as does a name that is not found.
        if (binding.url && binding.url[0] == '#')
            light = findLight(binding.url + 1);
        if (!light && factory) {
            // The target is stored as void*, and the kind is the only record of its type, so each
            // cast must match what the queue method stored.
            if (binding.kind == ELBK_MATERIAL)
                light = factory->resolveMaterialLight(m_database, static_cast<video::CMaterial*>(binding.target),
                                                      binding.parameter, binding.index, binding.url);
            else
                light = factory->resolveRendererLight(m_database,
                                                      static_cast<video::CMaterialRenderer*>(binding.target),
                                                      binding.parameter, binding.index, binding.url);
        }
        // The cast gives null both for a missing light and for a node of another type. That
        // parameter stays unset and the remaining bindings go on.
        auto* lightNode = dynamic_cast<scene::CLightSceneNode*>(light.get());
        if (!lightNode) {
            os::Printer::logf(3, "failed to resolve light parameter");
            continue;
        }
        // A light without a parent is in no tree yet. Adding it here keeps it with the scene, and
        // listing it lets a later "#" binding find it through findLight.
        if (!light->getParent()) {
            addChild(light);
            m_lights.push_back(light);
        }
        if (binding.kind == ELBK_MATERIAL)
            static_cast<video::CMaterial*>(binding.target)
                ->setParameter(binding.parameter, binding.index, lightNode->getLight());
        else
            static_cast<video::CMaterialRenderer*>(binding.target)
                ->setParameter(binding.parameter, binding.index, lightNode->getLight());
    }
}

void CRootSceneNode::loadExternalScenes(video::IVideoDriver* driver, std::uint32_t flags)
{
    CColladaFactory* factory = m_database.getFactory();
    const boost::intrusive_ptr<CResFile>& file = m_database.getResFile();
    if (!factory || !file || !factory->loadExternalFiles(m_database))
        return;
    const res::SRecordTable externals = m_database.getRoot().table(184, 4);
    if (externals.empty())
        return;
    // The insert fails when this thread is already in this method for the same file: A loads B, B
    // names A, and the scene built for A is refused its externals, which ends the recursion.
    if (!t_loadingExternalScenes.insert(file.get()).second) {
        os::Printer::logf(3, "External scenes of %s refused: the file is already loading them",
                          file->getPath().c_str());
        return;
    }
    // Erases the mark on every way out, exceptions included; otherwise later loads of this file on
    // this thread would be refused. It is created only after a successful insert, so a refused
    // inner call cannot erase the outer call's mark.
    struct SLoadingGuard
    {
        const CResFile* file;
        ~SLoadingGuard() { t_loadingExternalScenes.erase(file); }
    } guard{file.get()};

    for (std::uint32_t i = 0; i < externals.size(); ++i) {
        const char* name = externals[i].string(0);
        // Starts without a file, so a null or refused name ends in the "not found" branch below.
        CColladaDatabase external((boost::intrusive_ptr<CResFile>()), factory);
        // Names come from the file: one that leaves the data folders counts as
        // not found.
        if (name && io::isContainedName(name)) {
            // The name is tried as given first, then beside the main file: with the main file in
            // folder "levels", the name "rock" is tried next as "levels/rock".
            external = CColladaDatabase(name, factory);
            if (!external.getResFile() && driver && driver->getFileSystem()) {
                const std::string folder = driver->getFileSystem()->getFileDir(file->getPath());
                external = CColladaDatabase((folder + "/" + name).c_str(), factory);
            }
        } else if (name) {
            os::Printer::logf(3, "Scene database name refused: %s", name);
        }
        // A file that cannot be opened ends the loop, so later entries are not tried, while roots
        // attached earlier stay. A root that cannot be built, further down, skips just its own
        // entry.
        if (!external.getResFile()) {
            os::Printer::logf(3, "External file [%s] not found", name ? name : "");
            break;
        }
        // Files that name each other would keep each other loaded for ever:
        // a file the external one already depends on is not held back by it.
        const auto& dependencies = file->getDependencies();
        std::set<const CResFile*> seen;
        // The first test keeps a file that is listed twice from being added as a dependency twice.
        if (std::find(dependencies.begin(), dependencies.end(), external.getResFile()) == dependencies.end() &&
            !dependsOn(external.getResFile().get(), file.get(), seen))
            file->addDependency(external.getResFile());

        const std::uint32_t externalFlags = factory->getExternalSceneFlags(m_database, external, flags);
        boost::intrusive_ptr<CRootSceneNode> root = external.constructScene(driver, externalFlags);
        if (!root)
            continue;

        // The bindings come from the external file, not from this one: each pairs a node of the
        // external scene with a node of this scene that becomes its parent.
        const res::SRecordTable bindings = external.getRoot().table(192, 8);
        for (std::uint32_t b = 0; b < bindings.size(); ++b) {
            const char* sourceId = bindings[b].string(0);
            const char* targetId = bindings[b].string(4);
            Ptr source = scene::findSceneNodeFromUID(root.get(), sourceId);
            Ptr target = scene::findSceneNodeFromUID(this, targetId);
            if (!source || !target) {
                os::Printer::logf(3, "Binding [%s] to [%s] failed, one of those 2 nodes was not found.",
                                  sourceId ? sourceId : "", targetId ? targetId : "");
                continue;
            }
            // The local pointer holds the node between leaving its old parent and joining the new
            // one; without it the removal could drop the last reference.
            source->remove();
            target->addChild(source);
        }

        // Hidden after the bindings are done: moved nodes now sit below their targets and are not
        // under this root, while unbound ones stay beneath it.
        root->setVisible(false);
        root->clearFlagBits(scene::ESNF_SKIP_WHILE_HIDDEN);
        addChild(root);
    }
}

void CRootSceneNode::bindEmitters()
{
    for (const Ptr& node : m_emitters) {
        auto* emitter = dynamic_cast<CParticleSystemEmitterSceneNode*>(node.get());
        if (!emitter)
            continue;
        // Forces are bound for each emitter, whatever its shape; the mesh step below is for shape
        // 7 alone.
        emitter->bindForces(this);
        ps::CParticleSystem* system = emitter->getParticleSystem();
        if (!system || system->m_Shape != 7)
            continue;
        // The shape block of a mesh-shaped emitter names the node whose mesh it emits from.
        const char* shape = emitter->getRecord().relative(60, 4).string(0);
        // If the name is missing, unknown or not that of a mesh node, the system keeps the shape
        // mesh it had.
        const Ptr source = shape ? getSceneNodeFromUID(shape) : nullptr;
        if (auto* meshNode = dynamic_cast<scene::IMeshSceneNode*>(source.get()))
            system->setShapeMesh(meshNode->getMesh());
    }
}

void CRootSceneNode::addEmitter(const Ptr& emitter)
{
    // Null is kept out because findEmitter calls the entries without a check; the camera and light
    // lists keep the same rule.
    if (emitter)
        m_emitters.push_back(emitter);
}

scene::ISceneNode::Ptr CRootSceneNode::findEmitter(const char* name) const
{
    for (const Ptr& emitter : m_emitters)
        if (equalsNoCase(emitter->getUID(), name))
            return emitter;
    return nullptr;
}

void CRootSceneNode::addPendingSkin(const boost::intrusive_ptr<scene::IMesh>& mesh)
{
    if (!mesh)
        return;
    if (m_constructed)
        bindSkin(mesh.get());
    else
        m_pendingSkins.push_back(mesh);
}

void CRootSceneNode::bindSkin(scene::IMesh* mesh)
{
    // The skin looks its joints up below this root from now on.
    if (auto* skin = dynamic_cast<ISkinnedMesh*>(mesh))
        skin->bindRoot(this);
}

void CRootSceneNode::addMorphingMesh(scene::IMesh* mesh)
{
    if (mesh)
        m_morphingMeshes.push_back(mesh);
}

void CRootSceneNode::removeMorphingMesh(scene::IMesh* mesh)
{
    // Only addresses are compared and the mesh is not touched, so this works for one in the middle
    // of its destruction. An unlisted mesh is ignored.
    auto it = std::find(m_morphingMeshes.begin(), m_morphingMeshes.end(), mesh);
    if (it != m_morphingMeshes.end())
        m_morphingMeshes.erase(it);
}

scene::IMesh* CRootSceneNode::findMorphingMesh(const char* identifier) const
{
    for (scene::IMesh* mesh : m_morphingMeshes) {
        // A mesh that is not also an IObject has no identifier to compare and is passed over.
        const auto* object = dynamic_cast<const IObject*>(mesh);
        if (object && equals(object->getIdentifier(), identifier))
            return mesh;
    }
    return nullptr;
}

void CRootSceneNode::addCamera(const Ptr& camera, const res::SRecord& record)
{
    if (camera)
        m_cameras.push_back({camera, record});
}

scene::ISceneNode::Ptr CRootSceneNode::findCamera(const char* name) const
{
    for (const SCamera& camera : m_cameras)
        if (equalsNoCase(camera.node->getUID(), name))
            return camera.node;
    return nullptr;
}

void CRootSceneNode::addLight(const Ptr& light)
{
    if (light)
        m_lights.push_back(light);
}

scene::ISceneNode::Ptr CRootSceneNode::findLight(const char* uid) const
{
    // Case counts here, unlike for cameras and emitters: "Sun" does not find "sun".
    for (const Ptr& light : m_lights)
        if (equals(light->getUID(), uid))
            return light;
    return nullptr;
}

CRootSceneNode::MaterialPtr CRootSceneNode::findMaterial(const char* identifier) const
{
    std::lock_guard<std::mutex> lock(m_materialsLock);
    for (const auto& entry : m_materials)
        if (equals(entry.first.string(0), identifier))
            return entry.second;
    return nullptr;
}

CRootSceneNode::MaterialPtr CRootSceneNode::createSceneMaterial(const res::SRecord& material,
                                                                video::IVideoDriver* driver)
{
    CColladaFactory* factory = m_database.getFactory();
    // Runs without the materials lock, which addMaterial takes for itself. There is no search for
    // an existing entry: a second call with the same record lists a second material, and
    // findMaterial goes on returning the first.
    MaterialPtr made = factory ? factory->createMaterial(m_database, driver, material, this) : MaterialPtr();
    if (made)
        addMaterial(material, made);
    return made;
}

CRootSceneNode::MaterialPtr CRootSceneNode::getOrCreateMaterial(const res::SRecord& material,
                                                                video::IVideoDriver* driver)
{
    MaterialPtr found = findMaterial(material.string(0));
    // Without a driver this is a pure lookup and nothing is made.
    if (found || !driver)
        return found;
    return createSceneMaterial(material, driver);
}

CRootSceneNode::MaterialPtr CRootSceneNode::getOrCreateMaterialById(const char* identifier,
                                                                    video::IVideoDriver* driver)
{
    MaterialPtr found = findMaterial(identifier);
    if (found || !driver)
        return found;
    std::uint32_t kind = CColladaDatabase::ERK_MATERIAL;
    const res::SRecord record = m_database.findAny(identifier, kind);
    // An identifier the database does not know gives an empty pointer, and nothing is listed.
    return record ? createSceneMaterial(record, driver) : MaterialPtr();
}

void CRootSceneNode::addMaterial(const res::SRecord& record, const MaterialPtr& material)
{
    if (!material)
        return;
    {
        std::lock_guard<std::mutex> lock(m_materialsLock);
        m_materials.emplace_back(record, material);
    }
    // Set after listing, so an owner hook that calls removeMaterial finds the entry.
    material->setOwner(this);
}

void CRootSceneNode::removeMaterial(video::CMaterial* material)
{
    MaterialPtr released;
    {
        std::lock_guard<std::mutex> lock(m_materialsLock);
        for (auto it = m_materials.begin(); it != m_materials.end(); ++it) {
            if (it->second.get() == material) {
                // The reference is moved out so that erasing the entry cannot destroy the material
                // while the lock is held.
                released = std::move(it->second);
                m_materials.erase(it);
                break;
            }
        }
    }
    // Dropped here, unlocked: the release rule asks this list again and must
    // find the entry gone.
}

CRootSceneNode::SelectorPtr CRootSceneNode::getLODSelector(const res::SRecord& controller) const
{
    // The key is the address of the record's data, not its content: an equal record at another
    // address finds nothing.
    auto it = m_lodSelectors.find(controller.getData());
    return it == m_lodSelectors.end() ? SelectorPtr() : it->second;
}

void CRootSceneNode::setLODSelector(const res::SRecord& controller, const SelectorPtr& selector)
{
    // Replaces an earlier selector for the same record. An empty one is stored too and reads back
    // like a missing entry.
    m_lodSelectors[controller.getData()] = selector;
}

void CRootSceneNode::addIKSolver(const boost::intrusive_ptr<scene::CIKSolver>& solver)
{
    if (!solver)
        return;
    if (!m_ikAnimator)
        m_ikAnimator = new scene::CSceneNodeAnimatorIK(Ptr(this));
    m_ikAnimator->addIKSolver(solver);
}

void CRootSceneNode::removeIKSolver(const boost::intrusive_ptr<scene::CIKSolver>& solver)
{
    if (!m_ikAnimator)
        return;
    m_ikAnimator->removeIKSolver(solver);
    // With the animator gone, onAnimate has nothing left to queue.
    if (m_ikAnimator->getIKSolverCount() == 0)
        m_ikAnimator.reset();
}

void CRootSceneNode::queueMaterialLightBinding(video::CMaterial* material, std::uint16_t parameter,
                                               std::uint32_t index, const char* url)
{
    // The material and the URL text are kept as bare pointers, so both must stay valid until
    // resolveLightParameters has run.
    m_pendingLightBindings.push_back({ELBK_MATERIAL, url, material, parameter, index});
}

void CRootSceneNode::queueRendererLightBinding(video::CMaterialRenderer* renderer, std::uint16_t parameter,
                                               std::uint32_t index, const char* url)
{
    // The same lifetime rule holds for the renderer and its URL.
    m_pendingLightBindings.push_back({ELBK_RENDERER, url, renderer, parameter, index});
}

void CRootSceneNode::addNamedNode(const char* name, const Ptr& node)
{
    // A null name is stored as an empty one. Repeated names are kept as separate entries, in the
    // order they were added.
    m_namedNodes.emplace_back(core::SSharedString::acquire(name ? name : "", true), node);
}

void CRootSceneNode::clearNamedNodes() { m_namedNodes.clear(); }

void CRootSceneNode::setRootMotion(const boost::intrusive_ptr<CRootMotion>& motion)
{
    // Copy first: the argument may be the member itself.
    boost::intrusive_ptr<CRootMotion> held(motion);
    // The previous motion ends up in the local and is released on return, when the member already
    // holds the new one.
    m_rootMotion.swap(held);
}

} // namespace collada
} // namespace zanith

// The scene database's object creation and scene construction: records become
// engine objects through the database's factory, and visual scenes become node
// trees under a root scene node that registers what the scene holds.

#include "zanith/collada/CColladaDatabase.h"

#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CCoronasSceneNode.h"
#include "zanith/collada/CLODMeshSceneNode.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/IMesh.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/io/contentName.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CLODSceneNode.h"
#include "zanith/scene/SLodNode.h"
#include "zanith/scene/ILODSelector.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/ISceneNodeAnimator.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/ITexture.h"

#include <set>

namespace zanith {
namespace collada {

namespace {

using NodePtr = boost::intrusive_ptr<scene::ISceneNode>;
using MeshPtr = boost::intrusive_ptr<scene::IMesh>;

// Node records this thread is building (a record's address names the file and
// the node) and the nesting depth: content can make a node reference name its
// own ancestor, LOD groups contain each other, or nest without end.
// A file's records can also be shared by many parents (tables overlapping):
// without cycles or depth such a file still multiplies into more nodes than it
// could ever describe, so each outermost construction gets a budget of nodes
// in proportion to the file's size.
thread_local std::set<const std::uint8_t*> t_nodesUnderConstruction;
// Guards now alive on this thread. Zero tells the next guard that it is the outermost one, which
// is when the node budget is set anew.
thread_local std::uint32_t t_nodeDepth = 0;
// Nodes the outermost construction may still admit. Guards take from it and do not give back, so
// it limits the total built, while t_nodeDepth limits the nesting.
thread_local std::uint64_t t_nodeBudget = 0;
// Multiplied by the image size divided by 80, plus one. An image of 8000 bytes gives 64 * (100 +
// 1) = 6464 nodes, and a database without a file gets 64.
constexpr std::uint64_t NodesPerRecord = 64;

// Scope guard around the building of one record. The constructor either admits the record, and
// then holds its address, one depth level and one unit of budget, or logs a refusal and tests
// false. It must stay alive until the record's children are done, because the destructor ends the
// protection against cycles.
class SConstructionGuard
{
public:
    SConstructionGuard(const res::SRecord& node, const CResFile* file)
    {
        // The outermost guard sets the budget. Nodes of another file, reached through a reference,
        // are built while the depth is above zero and so spend what the first file was granted.
        if (t_nodeDepth == 0)
            t_nodeBudget = NodesPerRecord * (file ? file->getContainer().getImageSize() / 80 + 1 : 1);
        // The budget and depth tests come before the insert below because they change nothing; a
        // refusal after the insert would leave the address in the set with no guard to erase it.
        if (t_nodeBudget == 0) {
            os::Printer::logf(3, "Scene node %s refused: the scene holds more nodes than its file describes",
                              textOf(node.string(0)));
            return;
        }
        if (t_nodeDepth >= CColladaDatabase::MaxNodeDepth) {
            os::Printer::logf(3, "Scene node %s refused: nested deeper than %u", textOf(node.string(0)),
                              CColladaDatabase::MaxNodeDepth);
            return;
        }
        // The insert reports false when an ancestor is already building this same record. Two
        // siblings that share a record pass, since the first one's guard has erased the address
        // before the second begins.
        if (!t_nodesUnderConstruction.insert(node.getData()).second) {
            os::Printer::logf(3, "Scene node %s refused: it contains itself", textOf(node.string(0)));
            return;
        }
        m_data = node.getData();
        ++t_nodeDepth;
        --t_nodeBudget;
    }
    ~SConstructionGuard()
    {
        // A refused guard must undo nothing. After a cycle the address in the set belongs to the
        // ancestor's guard, and erasing it here would let the next repeat through.
        if (!m_data)
            return;
        t_nodesUnderConstruction.erase(m_data);
        --t_nodeDepth;
    }
    explicit operator bool() const { return m_data != nullptr; }

private:
    static const char* textOf(const char* value) { return value ? value : ""; }

    const std::uint8_t* m_data = nullptr;
};

const char* text(const char* value) { return value ? value : ""; }

// The node's transform and visibility from its record, through the setters.
void applyNodeRecord(scene::ISceneNode& node, const res::SRecord& record)
{
    if (const char* name = record.string(4))
        node.setName(name);
    // Position lies at 12 to 20, rotation at 24 to 36 and scale at 40 to 48; a non-zero word at 52
    // shows the node.
    node.setPosition(core::vector3df(record.f32(12), record.f32(16), record.f32(20)));
    node.setRotation(core::quaternion(record.f32(24), record.f32(28), record.f32(32), record.f32(36)));
    node.setScale(core::vector3df(record.f32(40), record.f32(44), record.f32(48)));
    node.setVisible(record.i32(52) != 0);
}

} // namespace

// Opens a file named by content, relative to this database and with the same factory. A refused
// name leaves out untouched, while a name that fails to open has already replaced it with a
// database without a file, so callers go by the return value.
bool CColladaDatabase::openRelative(const char* name, CColladaDatabase& out) const
{
    if (!name || !io::isContainedName(name)) {
        os::Printer::logf(3, "Scene database name refused: %s", text(name));
        return false;
    }
    out = CColladaDatabase(*this, name, m_factory);
    return out.getResFile() != nullptr;
}

// Builds a material straight from an effect id: first a renderer, then a material from it with an
// empty material record. An unknown effect is logged but does not stop the work.
boost::intrusive_ptr<video::CMaterial> CColladaDatabase::createMaterial(video::IVideoDriver* driver,
                                                                        const char* effectId,
                                                                        CRootSceneNode* root) const
{
    if (!m_factory)
        return nullptr;
    const res::SRecord effect = findEffect(effectId);
    const char* path = m_resFile ? m_resFile->getPath().c_str() : "";
    if (!effect)
        os::Printer::logf(3, "Effect \"%s\" not found in databease \"%s\", using pink wireframe.", text(effectId),
                          path);
    // Without an effect record the factory builds its fallback renderer.
    auto renderer = m_factory->createMaterialRenderer(*this, driver, effect, text(effectId), path, root);
    if (!renderer)
        return nullptr;
    return m_factory->createMaterialFromRenderer(*this, driver, renderer, res::SRecord(), root);
}

boost::intrusive_ptr<video::ITexture> CColladaDatabase::loadTexture(video::IVideoDriver* driver,
                                                                    const res::SRecord& image) const
{
    if (!image || !m_factory)
        return nullptr;
    return m_factory->loadTexture(*this, driver, image);
}

void CColladaDatabase::loadAllTextures(video::IVideoDriver* driver,
                                       std::vector<boost::intrusive_ptr<video::ITexture>>* out) const
{
    const res::SRecordTable images = getRoot().table(104, 12);
    // Sizing the vector before the loop keeps the indices aligned: an image that fails to load
    // leaves a null entry instead of moving later ones down.
    if (out)
        out->assign(images.size(), nullptr);
    for (std::uint32_t i = 0; i < images.size(); ++i) {
        auto texture = loadTexture(driver, images[i]);
        if (out)
            (*out)[i] = texture;
    }
}

MeshPtr CColladaDatabase::createMesh(video::IVideoDriver* driver, const res::SRecord& geometry) const
{
    if (!geometry || !m_factory || geometry.u32(8) != 0)
        return nullptr;
    return m_factory->createMesh(*this, driver, geometry);
}

// The light is entered with the root here but not attached to the tree; the caller does that.
// constructScene and constructNodeTree resolve light parameters after building their nodes, so
// this registration has happened by then.
NodePtr CColladaDatabase::createLight(const res::SRecord& light, CRootSceneNode* root) const
{
    if (!light || !m_factory)
        return nullptr;
    NodePtr node = m_factory->createLightSceneNode(*this, light);
    if (node && root)
        root->addLight(node);
    return node;
}

NodePtr CColladaDatabase::createCamera(const res::SRecord& camera, CRootSceneNode* root) const
{
    if (!camera || !m_factory)
        return nullptr;
    NodePtr node = m_factory->createCameraSceneNode(*this, camera);
    if (node && root)
        root->addCamera(node, camera);
    return node;
}

NodePtr CColladaDatabase::createForceField(const res::SRecord& force) const
{
    if (!force || !m_factory)
        return nullptr;
    switch (force.u8(8)) {
    case 0:
        return m_factory->createGravityForceSceneNode(*this, force);
    case 1:
        return m_factory->createWindForceSceneNode(*this, force);
    case 2:
        return m_factory->createDeflectorForceSceneNode(*this, force);
    case 3:
        return m_factory->createVortexForceSceneNode(*this, force);
    default:
        return nullptr;
    }
}

NodePtr CColladaDatabase::createForceField(const char* url) const { return createForceField(findForceField(skipUrlHash(url))); }

NodePtr CColladaDatabase::createCoronas(video::IVideoDriver* driver, const res::SRecord& instance,
                                        CRootSceneNode* root) const
{
    const res::SRecord coronas = findCoronas(skipUrlHash(instance.string(4)));
    if (!coronas || !m_factory)
        return nullptr;
    NodePtr node = m_factory->createCoronasSceneNode(*this, driver, coronas, root);
    // Each material binding of the instance names a material of this database by index.
    if (auto* corona = dynamic_cast<CCoronasSceneNode*>(node.get())) {
        const res::SRecordTable bindings = instance.table(12, 68);
        for (std::uint32_t i = 0; i < bindings.size(); ++i)
            if (const res::SRecord material = getMaterial(bindings[i].u32(8)))
                corona->bindMaterial(material, driver);
    }
    return node;
}

// The emitter is made from two records: the particle system found by id, and the instance, which
// carries the material bindings. Without a root no material is made, but the animations are still
// bound.
NodePtr CColladaDatabase::createParticleSystemEmitter(video::IVideoDriver* driver, const res::SRecord& instance,
                                                      CRootSceneNode* root) const
{
    const res::SRecord system = findParticleSystem(skipUrlHash(instance.string(4)));
    if (!system || !m_factory)
        return nullptr;
    NodePtr node = m_factory->createParticleSystemEmitterSceneNode(*this, driver, system, instance, root);
    auto* emitter = dynamic_cast<CParticleSystemEmitterSceneNode*>(node.get());
    if (!emitter)
        return node;
    // Each material binding's material is made by the root; the last one is the emitter's.
    const res::SRecordTable bindings = instance.table(12, 68);
    for (std::uint32_t i = 0; root && i < bindings.size(); ++i)
        if (const res::SRecord material = getMaterial(bindings[i].u32(8)))
            if (CRootSceneNode::MaterialPtr made = root->createSceneMaterial(material, driver))
                emitter->setMaterial(made);
    const CColladaFactory::SSkinnedBufferConfig config = m_factory->getExtraBufferConfig(*this, system);
    ps::CParticleSystemRenderDataModel::SBufferSettings settings;
    settings.usage = config.Usage;
    settings.count = config.Second;
    settings.keepClientCopy = config.Flag;
    emitter->bindAnimations(m_factory->getEmitterBufferSwitch(*this, system), settings);
    return node;
}

// Turns a controller record into a mesh, chosen by its first word: 0 skinned, 1 morphing. Kind 3
// describes a LOD selector, which is stored in the root under the controller record while null is
// returned, so null need not mean failure; prepareLODSelector fetches the stored result.
MeshPtr CColladaDatabase::createController(video::IVideoDriver* driver, const res::SRecord& controller,
                                           CRootSceneNode* root) const
{
    if (!controller || !m_factory)
        return nullptr;
    switch (controller.u32(0)) {
    case 0: {
        MeshPtr mesh = m_factory->createSkinnedMesh(*this, driver, controller, root);
        if (mesh && root)
            root->addPendingSkin(mesh);
        return mesh;
    }
    case 1: {
        MeshPtr mesh = m_factory->createMorphingMesh(*this, driver, controller, root);
        if (mesh && root)
            root->addMorphingMesh(mesh.get());
        return mesh;
    }
    // A selector is made when the root has none for this controller yet, and later groups naming
    // the controller share it. Without a root there is nowhere to keep it.
    case 3:
        if (root && !root->getLODSelector(controller))
            root->setLODSelector(controller, m_factory->createLODSelector(*this, controller));
        return nullptr;
    default:
        return nullptr;
    }
}

// Gives mesh slot i the material of binding i in three steps whose order matters: materials first,
// then the buffer usage of a deforming mesh, then the vertex attribute maps. A map is made from
// both a material and a buffer, so it has to wait for the other two steps.
void CColladaDatabase::bindMaterials(video::IVideoDriver* driver, const res::SRecord& instance, scene::IMesh* mesh,
                                     CRootSceneNode* root, const res::SRecord& controller) const
{
    const res::SRecordTable bindings = instance.table(12, 68);
    for (std::uint32_t i = 0; i < bindings.size(); ++i) {
        const res::SRecord binding = bindings[i];
        // The material's file stays open until the material is made.
        CColladaDatabase other((boost::intrusive_ptr<CResFile>()), m_factory);
        res::SRecord material;
        if (const char* file = binding.string(0)) {
            if (openRelative(file, other))
                material = other.findMaterial(skipUrlHash(binding.string(4)));
        } else {
            material = getMaterial(binding.u32(8));
        }
        if (!material || !root)
            continue;
        auto made = root->getOrCreateMaterial(material, driver);
        // The map is left null for now; the last loop sets the same material again together with
        // its map.
        if (made)
            mesh->setMaterial(i, made, nullptr);
    }
    if (!m_factory)
        return;
    // Skinned and morphing meshes learn how to keep the data they write (a
    // morphing mesh makes its buffers then) before maps are made over them.
    if (controller)
        if (auto* deforming = dynamic_cast<IMesh*>(mesh))
            deforming->setBufferUsage(driver, m_factory->getControllerBufferSwitch(*this, controller),
                                      m_factory->getControllerBufferConfig(*this, controller), nullptr);
    // Slots lacking a material or a buffer are skipped, so a binding that failed above does not
    // hold up the rest.
    for (std::uint32_t i = 0; i < bindings.size(); ++i) {
        auto material = mesh->getMaterial(i);
        auto buffer = mesh->getMeshBuffer(i);
        if (!material || !buffer)
            continue;
        auto map = m_factory->createVertexAttributeMap(material.get(), 0, bindings[i], buffer.get(), false);
        if (map)
            mesh->setMaterial(i, material, map);
    }
}

MeshPtr CColladaDatabase::instantiateController(video::IVideoDriver* driver, const res::SRecord& instance,
                                                CRootSceneNode* root) const
{
    const res::SRecord controller = findController(skipUrlHash(instance.string(4)));
    MeshPtr mesh = createController(driver, controller, root);
    if (!mesh)
        return nullptr;
    bindMaterials(driver, instance, mesh.get(), root, controller);
    return mesh;
}

// Makes the mesh from this file's geometry or from that of the file the instance names. The
// bindings are resolved against this database in both cases, because the instance record belongs
// to it.
MeshPtr CColladaDatabase::instantiateGeometry(video::IVideoDriver* driver, const res::SRecord& instance,
                                              CRootSceneNode* root) const
{
    const char* file = instance.string(0);
    const char* id = skipUrlHash(instance.string(4));
    MeshPtr mesh;
    if (file) {
        CColladaDatabase other((boost::intrusive_ptr<CResFile>()), m_factory);
        if (!openRelative(file, other)) {
            os::Printer::logf(3, "database %s: geometry file not found: %s",
                              m_resFile ? m_resFile->getPath().c_str() : "", file);
            return nullptr;
        }
        const res::SRecord geometry = other.findGeometry(id);
        if (!geometry) {
            os::Printer::logf(3, "Geometry not found");
            os::Printer::logf(3, "%s", file);
            os::Printer::logf(3, "%s", text(id));
            return nullptr;
        }
        mesh = other.createMesh(driver, geometry);
    } else {
        mesh = createMesh(driver, findGeometry(id));
    }
    if (!mesh)
        return nullptr;
    bindMaterials(driver, instance, mesh.get(), root);
    return mesh;
}

// Unlike instantiateController and instantiateGeometry, this does not call bindMaterials; the
// factory receives the whole instance record and the root instead.
MeshPtr CColladaDatabase::createModularSkinnedMesh(video::IVideoDriver* driver, const res::SRecord& instance,
                                                   CRootSceneNode* root) const
{
    if (!instance || !m_factory)
        return nullptr;
    return m_factory->createModularSkinnedMesh(*this, driver, instance, root);
}

NodePtr CColladaDatabase::createCommandNode(video::IVideoDriver* driver, const res::SRecord& instance) const
{
    const res::SRecord command = getCommandNode(instance.u32(0));
    if (!command || !m_factory)
        return nullptr;
    return m_factory->createCommandSceneNode(*this, driver, command);
}

boost::intrusive_ptr<scene::ISceneNodeAnimator> CColladaDatabase::createAnimatorSet() const
{
    const res::SRecord root = getRoot();
    if (!m_factory || (root.i32(36) <= 0 && root.u32(44) == 0))
        return nullptr;
    // The player's set holds this document's animations.
    boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());
    set->addAnimationLibrary(*this);
    // Compiled after the library has been added and before the animator receives the set.
    set->compile();
    return m_factory->createSceneNodeAnimatorSet(set);
}

// Builds the whole scene under a new root. Bit 1 of flags loads the document's textures beforehand
// and bit 0 adds its animations, so 3 does both. Steps that need the complete tree follow the
// loop, and external scenes come last with the same flags.
boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructScene(video::IVideoDriver* driver,
                                                                      std::uint32_t flags) const
{
    if (!m_resFile || !m_factory)
        return nullptr;
    if (flags & 2)
        loadAllTextures(driver);
    boost::intrusive_ptr<CRootSceneNode> root = m_factory->createRootSceneNode(*this);
    if (!root)
        return nullptr;
    const res::SRecordTable instances = getSceneInstances();
    for (std::uint32_t i = 0; i < instances.size(); ++i) {
        // An instance entry is a kind and a self-relative offset. Entries of kind 6 are followed,
        // and several of them end up under the one root.
        if (instances[i].u32(0) != 6)
            continue;
        const res::SRecord data = instances[i].relative(4, 8);
        constructVisualScene(driver, skipUrlHash(data.string(4)), root.get());
    }
    // Both calls wait until the visual scenes are built, because skins, lights and cameras are
    // entered with the root along the way.
    root->finishConstruction();
    root->resolveLightParameters();
    if (flags & 1) {
        if (auto animators = createAnimatorSet())
            root->addAnimator(animators);
    }
    root->loadExternalScenes(driver, flags);
    return root;
}

boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructVisualScene(video::IVideoDriver* driver,
                                                                            const char* id,
                                                                            CRootSceneNode* root) const
{
    return constructVisualScene(driver, findVisualScene(id), root);
}

// Adds a visual scene's nodes to the given root, or to a new one when root is null. It does not
// finish the root: constructScene does that after the last visual scene. An empty scene record
// leaves the root unchanged.
boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructVisualScene(video::IVideoDriver* driver,
                                                                            const res::SRecord& scene,
                                                                            CRootSceneNode* root) const
{
    boost::intrusive_ptr<CRootSceneNode> target(root);
    if (!target && m_factory)
        target = m_factory->createRootSceneNode(*this);
    if (!target || !scene)
        return target;
    if (const char* name = scene.string(4))
        target->setName(name);
    const res::SRecordTable nodes = scene.table(8, CSceneNode::RecordSize);
    for (std::uint32_t i = 0; i < nodes.size(); ++i)
        if (NodePtr node = constructNode(driver, nodes[i], target.get()))
            target->addChild(node);
    return target;
}

// Builds one node record and, by recursion, everything below it. The factory makes the node, the
// instance table supplies its content, the record's transform is applied and the child records
// follow. On null, which an empty or refused record gives, callers leave the branch out.
NodePtr CColladaDatabase::constructNode(video::IVideoDriver* driver, const res::SRecord& record,
                                        CRootSceneNode* root) const
{
    if (!record || !m_factory)
        return nullptr;
    SConstructionGuard guard(record, m_resFile.get());
    if (!guard)
        return nullptr;

    const res::SRecordTable instances = record.table(64, 8);
    NodePtr node;
    bool skipInstances = false;
    bool merge = false;
    if (record.i32(76) != 0) {
        node = m_factory->createBillboardSceneNode(*this, record);
    } else {
        node = m_factory->createSceneNode(*this, record, &skipInstances);
        // With a single instance the built content can take the node's place. A record holding one
        // mesh then becomes one mesh node with the record's name and transform, instead of a plain
        // node with a mesh node below it. Two or more instances need the plain node as their
        // parent.
        merge = instances.size() < 2 && m_factory->mergeSingleInstanceNodes(*this, record);
    }
    if (!node)
        return nullptr;
    // A database node the factory made holds its own name and transformation:
    // its record's, or what a node of the program's that stands for the
    // record chose.
    const bool ownState = dynamic_cast<CSceneNode*>(node.get()) != nullptr;
    // Kept for comparison and not dereferenced, as a merge below may release this node. The
    // content exists alongside the node before replacing it, so their addresses differ.
    const scene::ISceneNode* made = node.get();

    if (!skipInstances) {
        for (std::uint32_t i = 0; i < instances.size(); ++i) {
            const res::SRecord entry = instances[i];
            NodePtr built = buildInstance(driver, entry.u32(0), entry.relative(4), root);
            // Content that cannot be built is dropped. In the merge case the plain node then
            // remains and still carries the transform and the children.
            if (!built)
                continue;
            // The replacing node was not made from this record, so the root is told here which
            // record string it stands for. Children added later hang from it.
            if (merge) {
                if (root)
                    root->addNamedNode(record.string(0), built);
                node = built;
            } else {
                node->addChild(built);
            }
        }
    }

    // Runs after the merge so that the transform lands on the node that stays; a merged mesh node
    // was created with an identity transform.
    if (!ownState || node.get() != made)
        applyNodeRecord(*node, record);

    // A node kept without its content has no child nodes either.
    if (skipInstances)
        return node;
    const res::SRecordTable children = record.table(56, CSceneNode::RecordSize);
    for (std::uint32_t i = 0; i < children.size(); ++i)
        if (NodePtr child = constructNode(driver, children[i], root))
            node->addChild(child);
    return node;
}

// Turns one instance entry into a node that the caller attaches or merges. The type decides both
// the builder and the layout of data, so offsets differ between cases: the rendering layer sits at
// 20 for meshes and emitters, 8 for lights and 16 for modular skins.
NodePtr CColladaDatabase::buildInstance(video::IVideoDriver* driver, std::uint32_t type, const res::SRecord& data,
                                        CRootSceneNode* root) const
{
    if (!data)
        return nullptr;
    switch (type) {
    case 1:
        return createCamera(findCamera(skipUrlHash(data.string(4))), root);
    case 2: {
        // The controller is looked up again to choose the node class. instantiateController
        // returns a mesh for kinds 0 and 1, so one that is not skinned is a morphing mesh, which
        // uses the plain mesh node.
        const res::SRecord controller = findController(skipUrlHash(data.string(4)));
        MeshPtr mesh = instantiateController(driver, data, root);
        if (!mesh)
            return nullptr;
        NodePtr built = controller.u32(0) == 0 ? m_factory->createSkinnedMeshSceneNode(*this, mesh)
                                               : m_factory->createMeshSceneNode(*this, mesh);
        if (!built)
            return nullptr;
        built->setVisible(data.u32(24) != 0);
        built->setRenderingLayer(static_cast<std::int32_t>(data.u32(20)));
        built->setAutomaticCulling(0, scene::EAC_FRUSTUM_BOX);
        return built;
    }
    case 3: {
        MeshPtr mesh = instantiateGeometry(driver, data, root);
        if (!mesh)
            return nullptr;
        NodePtr built = m_factory->createMeshSceneNode(*this, mesh);
        if (!built)
            return nullptr;
        built->setVisible(data.u32(24) != 0);
        built->setRenderingLayer(static_cast<std::int32_t>(data.u32(20)));
        return built;
    }
    case 4: {
        NodePtr built = createLight(findLight(skipUrlHash(data.string(4))), root);
        if (built)
            built->setRenderingLayer(static_cast<std::int32_t>(data.u32(8)));
        return built;
    }
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
        NodePtr built = createParticleSystemEmitter(driver, data, root);
        if (built)
            built->setRenderingLayer(static_cast<std::int32_t>(data.u32(20)));
        return built;
    }
    // A reference to a node of this file or of another one. The target is built as a complete tree
    // with its own root. A tree that refers back to itself meets the guard, because the nested
    // construction runs on the same thread.
    case 10: {
        const char* file = data.string(0);
        const char* id = skipUrlHash(data.string(4));
        boost::intrusive_ptr<CRootSceneNode> tree;
        bool other = false;
        if (!file) {
            tree = constructNodeTree(driver, id);
        } else {
            CColladaDatabase database((boost::intrusive_ptr<CResFile>()), m_factory);
            if (openRelative(file, database)) {
                // A reference may name its own file. Comparing the open files recognises that, and
                // such a tree gets no animator set of its own.
                other = database.getResFile() != m_resFile;
                tree = database.constructNodeTree(driver, id);
                if (tree && other && m_factory->attachExternalAnimatorSets())
                    if (auto animators = database.createAnimatorSet())
                        tree->addAnimator(animators);
            }
        }
        if (!tree)
            return nullptr;
        if (root && !tree->getEmitters().empty())
            root->addEmitter(tree->getEmitters().front());
        return tree;
    }
    case 11:
        return createCoronas(driver, data, root);
    case 12:
        return createForceField(data.string(4));
    case 13: {
        MeshPtr mesh = createModularSkinnedMesh(driver, data, root);
        if (!mesh)
            return nullptr;
        NodePtr built = m_factory->createModularSkinnedMeshSceneNode(*this, mesh);
        if (!built)
            return nullptr;
        built->setRenderingLayer(static_cast<std::int32_t>(data.u32(16)));
        built->setAutomaticCulling(0, scene::EAC_FRUSTUM_BOX);
        return built;
    }
    case 15: {
        // A group naming another file was bound to that file's controller when
        // the file was prepared; otherwise the slot refers into this file.
        const char* file = data.string(0);
        const res::SRecord controller = file && *file ? getLODSelector(data) : data.relative(104, 12);
        auto selector = prepareLODSelector(driver, controller, root);
        if (!selector)
            return nullptr;
        // constructLODGroup fills the node's records in place, from the root record down, and
        // rebuildChildren runs once when the whole structure is known.
        boost::intrusive_ptr<scene::CLODSceneNode> lod(new scene::CLODSceneNode(selector, -1));
        constructLODGroup(driver, data, lod->getRoot(), *lod, root);
        lod->rebuildChildren();
        return lod;
    }
    case 14: {
        const res::SRecord controller = findController(skipUrlHash(data.string(0)));
        auto selector = prepareLODSelector(driver, controller, root);
        if (!selector)
            return nullptr;
        boost::intrusive_ptr<CLODMeshSceneNode> lod(new CLODMeshSceneNode(
            selector, res::SRecord(), 0, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)));
        // Entry i of the level table gives the mesh of level i.
        const res::SRecordTable levels = data.table(4, 8);
        // The index is passed along, so a level whose mesh is missing does not shift the others.
        // With levels 0 and 2 built and 1 failed, the meshes are still entered as 0 and 2.
        for (std::uint32_t i = 0; i < levels.size(); ++i) {
            const std::uint32_t kind = levels[i].u32(0);
            const res::SRecord instance = levels[i].relative(4);
            if (!instance)
                continue;
            MeshPtr mesh = kind == 2   ? instantiateController(driver, instance, root)
                           : kind == 3 ? instantiateGeometry(driver, instance, root)
                                       : nullptr;
            if (auto* built = dynamic_cast<IMesh*>(mesh.get()))
                lod->appendMesh(i, built);
        }
        return lod;
    }
    case 16:
        return createCommandNode(driver, data);
    default:
        return nullptr;
    }
}

// Fills one LOD record: the main node, its alternatives, then a child record for each nested
// group. Groups can form loops, so a group passes through the same guard as nodes and uses a depth
// level and a unit of budget.
void CColladaDatabase::constructLODGroup(video::IVideoDriver* driver, const res::SRecord& group,
                                         scene::SLodNode& record, scene::CLODSceneNode& lod,
                                         CRootSceneNode* root) const
{
    SConstructionGuard guard(group, m_resFile.get());
    if (!guard)
        return;
    // The node record is embedded 8 bytes into the group. Its address therefore differs from the
    // group's, and the guard in constructNode does not take it for a repeat.
    record.node = constructNode(driver, group.advance(8, CSceneNode::RecordSize), root);
    const res::SRecordTable alternatives = group.table(88, CSceneNode::RecordSize);
    for (std::uint32_t i = 0; i < alternatives.size(); ++i)
        if (NodePtr node = constructNode(driver, alternatives[i], root))
            record.nodes.push_back(node);
    const res::SRecordTable children = group.table(96, 8);
    for (std::uint32_t i = 0; i < children.size(); ++i) {
        // 108 bytes reach past the child table at 96 and the selector offset at 104, so a group
        // cut short by the end of the file is skipped.
        const res::SRecord child = children[i].relative(4, 108);
        if (!child)
            continue;
        if (scene::SLodNode* childRecord = lod.addLodNode(record))
            constructLODGroup(driver, child, *childRecord, lod, root);
    }
}

// Makes sure the root holds the selector for this controller and returns it. createController
// stores it as a side effect and returns null for this kind, so its result is ignored and the root
// is asked instead.
boost::intrusive_ptr<scene::ILODSelector> CColladaDatabase::prepareLODSelector(
    video::IVideoDriver* driver, const res::SRecord& controller, CRootSceneNode* root) const
{
    if (!root || !controller)
        return nullptr;
    createController(driver, controller, root);
    return root->getLODSelector(controller);
}

// Builds one named node and what lies below it under a root of its own. The root is finished as in
// constructScene, but without preloaded textures, animations or external scenes. A refused node
// still leaves an empty root; an unknown id gives null.
boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructNodeTree(video::IVideoDriver* driver,
                                                                         const char* nodeId) const
{
    if (!m_resFile || !m_factory)
        return nullptr;
    const res::SRecord record = findNode(nodeId);
    if (!record)
        return nullptr;
    boost::intrusive_ptr<CRootSceneNode> root = m_factory->createRootSceneNode(*this);
    if (!root)
        return nullptr;
    if (NodePtr node = constructNode(driver, record, root.get()))
        root->addChild(node);
    root->finishConstruction();
    root->resolveLightParameters();
    return root;
}

boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::openAndConstructScene(video::IVideoDriver* driver,
                                                                             const char* name, std::uint32_t flags,
                                                                             CColladaFactory* factory)
{
    CColladaDatabase database(name, factory);
    return database.constructScene(driver, flags);
}

boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::openAndConstructNodeTree(video::IVideoDriver* driver,
                                                                                const char* name,
                                                                                const char* nodeId)
{
    CColladaDatabase database(name);
    return database.constructNodeTree(driver, nodeId);
}

boost::intrusive_ptr<scene::ISceneNodeAnimator> CColladaDatabase::openAndCreateAnimatorSet(const char* name,
                                                                                           CColladaFactory* factory)
{
    CColladaDatabase database(name, factory);
    return database.createAnimatorSet();
}

} // namespace collada
} // namespace zanith

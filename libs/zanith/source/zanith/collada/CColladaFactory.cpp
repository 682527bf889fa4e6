/*
 * Turns the records of a scene database into engine objects: nodes, meshes, lights, textures,
 * animators, LOD selectors and IK solvers. The database code looks a record up and passes it here;
 * a creator answers null for what it cannot use and otherwise returns a new object in a counted
 * pointer. Small policy methods beside the creators settle questions such as buffer settings, node
 * merging and technique choice, so such a decision can change without touching a creator. Shared
 * state is limited to three static switches, read when shader headers are built, and the global
 * file manager, through which lights are found.
 */
#include "zanith/collada/CColladaFactory.h"

#include "zanith/IDevice.h"
#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/CBillboardSceneNode.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/collada/CMorphingMesh.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CCommandSceneNode.h"
#include "zanith/collada/CCoronasSceneNode.h"
#include "zanith/collada/CDeflectorForceSceneNode.h"
#include "zanith/collada/CGravityForceSceneNode.h"
#include "zanith/collada/CMesh.h"
#include "zanith/collada/CMeshSceneNode.h"
#include "zanith/collada/animation/CModularSkinnedMesh.h"
#include "zanith/collada/CModularSkinnedMeshSceneNode.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSnapShot.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorTrackBlender.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/animation/CSkinnedMesh.h"
#include "zanith/collada/CSkinnedMeshSceneNode.h"
#include "zanith/collada/CVortexForceSceneNode.h"
#include "zanith/collada/CWindForceSceneNode.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/contentName.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/scene/CProjectionBasedLODSelector.h"
#include "zanith/scene/CRangedBasedLODSelector.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/ISceneNodeAnimator.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace collada {

// These three switches hold for the whole program and are read when a shader header is built, so a
// change does not reach headers that were handed out before it.
bool CColladaFactory::g_useColorCorrection = false;
bool CColladaFactory::g_useMediumpPrecision = false;
bool CColladaFactory::g_maliGPU = false;

namespace {

// The folder of a path: everything before its last "/" or "\", empty without one.
std::string folderOf(const std::string& path)
{
    // "a/b/c" gives "a/b" and "c" gives an empty string. find_last_of matches either separator, so
    // mixed paths work too.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const char* textOr(const char* text) { return text ? text : ""; }

// The folder of a loaded file as the texture manager names files: relative to
// the data folder when it lies inside it (texture names are confined there).
std::string textureFolderOf(io::IFileSystem& fileSystem, const std::string& path)
{
    std::string folder = fileSystem.getFileDir(path);
    const std::string data = fileSystem.getFileDir(fileSystem.getAbsolutePath("x"));
    // The separator test makes sure that a real parent is cut off. With the data folder
    // "/game/data", "/game/data/scenes" becomes "scenes", as the 10 characters and the separator
    // go, while "/game/database" stays whole. A folder equal to the data folder becomes ".", so
    // the "/" joined on later does not make the name absolute.
    if (!data.empty() && folder.size() > data.size() && folder.compare(0, data.size(), data) == 0 &&
        (folder[data.size()] == '/' || folder[data.size()] == '\\'))
        folder.erase(0, data.size() + 1);
    else if (folder == data)
        folder = ".";
    return folder;
}

} // namespace

CColladaFactory::AnimatorPtr CColladaFactory::createSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& set)
{
    return new CSceneNodeAnimatorSet(set);
}

boost::intrusive_ptr<CLightSceneNode> CColladaFactory::createLightSceneNode(const CColladaDatabase& database,
                                                                            const res::SRecord& light)
{
    if (!light)
        return nullptr;
    return new CLightSceneNode(database, light);
}

bool CColladaFactory::useImageLoadFlags(const CColladaDatabase&, const res::SRecord&) { return false; }

// Looks for the image's file first in the folder of the scene file and then by its bare name. For
// "wood.tga" in a scene from "scenes" that means "scenes/wood.tga", then "wood.tga". Without a
// driver, texture manager or file name it returns null.
boost::intrusive_ptr<video::ITexture> CColladaFactory::loadTexture(const CColladaDatabase& database,
                                                                    video::IVideoDriver* driver,
                                                                    const res::SRecord& image)
{
    video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    const char* fileName = image.string(8);
    if (!textures || !fileName || !*fileName)
        return nullptr;
    // Names come from the file: one that leaves the data folders counts as not found.
    if (!io::isContainedName(fileName)) {
        os::Printer::logf(3, "Scene database name refused: %s", fileName);
        return nullptr;
    }
    // The texture manager loads with its own options; the image's load flags
    // (when useImageLoadFlags asks for them) have no way into it yet.
    (void)(useImageLoadFlags(database, image) ? image.u32(0) : 0u);
    io::IFileSystem* fileSystem = driver->getFileSystem();
    if (fileSystem && database.getResFile()) {
        const std::string folder = textureFolderOf(*fileSystem, database.getResFile()->getPath());
        if (auto texture = textures->getTexture((folder + "/" + fileName).c_str()))
            return texture;
    }
    return textures->getTexture(fileName);
}

std::string CColladaFactory::getMaterialRendererName(const CColladaDatabase&, const char* effectName, const char*)
{
    return textOr(effectName);
}

void CColladaFactory::overrideSamplerState(const CColladaDatabase&, video::ITexture*, SSamplerOverride&) {}

// Returns the index of the first row named exactly "LowEnd". Without one it answers row 0, even
// when the table is empty, so getTechniqueSelection checks the row against the table's size.
std::uint32_t CColladaFactory::selectTechnique(const CColladaDatabase&, const res::SRecord&,
                                               const res::SRecord& selection)
{
    const res::SRecordTable rows = selection.table(0x18, 4);
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
        const char* name = rows[i].string(0);
        if (name && std::strcmp(name, "LowEnd") == 0)
            return i;
    }
    return 0;
}

// Reads one row from a byte matrix that has a technique number per column, and returns it beside
// the column names. Out is cleared first, so the early returns leave an empty selection.
void CColladaFactory::getTechniqueSelection(const CColladaDatabase& database, const res::SRecord& effect,
                                            const res::SRecord& selection, SPassSelection& out)
{
    out = SPassSelection();
    if (selection.u32(0x28) == 0)
        return;
    const std::uint32_t row = selectTechnique(database, effect, selection);
    // The matrix is stored row after row. With 3 columns, row 2 starts at byte 6 and covers bytes
    // 6 to 8.
    const res::SRecordTable columns = selection.table(0x20, 4);
    // The row's bytes are read only when the whole row lies in the image.
    const res::SRecord bytes =
        selection.relative(0x2C).advance(static_cast<std::uint32_t>(static_cast<std::uint64_t>(row) * columns.size()),
                                         columns.size());
    // Covers a table without rows, for which selectTechnique still answers 0, as well as a row
    // that runs past the image.
    if (!bytes || row >= selection.table(0x18, 4).size())
        return;
    for (std::uint32_t c = 0; c < columns.size(); ++c) {
        out.Names.push_back(textOr(columns[c].string(0)));
        out.Techniques.push_back(bytes.u8(c));
    }
}

// This method and the next four answer with default-constructed settings. The record they receive
// allows an answer that differs from mesh to mesh.
CColladaFactory::SMeshBufferConfig CColladaFactory::getMeshVertexBufferConfig(const CColladaDatabase&,
                                                                              const res::SRecord&)
{
    return SMeshBufferConfig();
}

CColladaFactory::SMeshBufferConfig CColladaFactory::getMeshIndexBufferConfig(const CColladaDatabase&,
                                                                             const res::SRecord&)
{
    return SMeshBufferConfig();
}

CColladaFactory::SSkinnedBufferConfig CColladaFactory::getControllerBufferConfig(const CColladaDatabase&,
                                                                                 const res::SRecord&)
{
    return SSkinnedBufferConfig();
}

CColladaFactory::SSkinnedBufferConfig CColladaFactory::getModularSkinBufferConfig(const CColladaDatabase&,
                                                                                  const res::SRecord&)
{
    return SSkinnedBufferConfig();
}

CColladaFactory::SSkinnedBufferConfig CColladaFactory::getExtraBufferConfig(const CColladaDatabase&,
                                                                            const res::SRecord&)
{
    return SSkinnedBufferConfig();
}

bool CColladaFactory::loadExternalFiles(const CColladaDatabase&) { return true; }

// Sets bit 0 on top of the given flags, so 2 becomes 3. constructScene reads that bit as the wish
// to add animations, so an external scene built with these flags gets its animator set.
std::uint32_t CColladaFactory::getExternalSceneFlags(const CColladaDatabase&, const CColladaDatabase&,
                                                     std::uint32_t flags)
{
    return flags | 1u;
}

bool CColladaFactory::useSharedMeshBuffers(const CColladaDatabase&, const res::SRecord&) { return true; }
bool CColladaFactory::getControllerBufferSwitch(const CColladaDatabase&, const res::SRecord&) { return true; }
bool CColladaFactory::getModularSkinBufferSwitch(const CColladaDatabase&, const res::SRecord&) { return true; }
bool CColladaFactory::getEmitterBufferSwitch(const CColladaDatabase&, const res::SRecord&) { return true; }
// Lets constructNode put the content of a record with one instance in the place of the plain node.
// Answering false keeps the two apart, with the content as a child, which costs one more node per
// such record.
bool CColladaFactory::mergeSingleInstanceNodes(const CColladaDatabase&, const res::SRecord&) { return true; }

CColladaFactory::MeshPtr CColladaFactory::createMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                                                     const res::SRecord& geometry)
{
    if (!geometry)
        return nullptr;
    return new CMesh(database, driver, geometry, getMeshVertexBufferConfig(database, geometry),
                     getMeshIndexBufferConfig(database, geometry), useSharedMeshBuffers(database, geometry), 0);
}

CColladaFactory::MeshPtr CColladaFactory::createMorphingMesh(const CColladaDatabase& database,
                                                             video::IVideoDriver* driver,
                                                             const res::SRecord& controller, CRootSceneNode* root)
{
    // The root stays alive while the mesh builds its base through it.
    const boost::intrusive_ptr<CRootSceneNode> hold(root);
    return new CMorphingMesh(database, driver, controller, root);
}

// The ignored last parameter is constructNode's skipInstances flag. Leaving it alone keeps the
// false that the caller set, so instances and children are built.
boost::intrusive_ptr<CSceneNode> CColladaFactory::createSceneNode(const CColladaDatabase& database,
                                                                  const res::SRecord& node, bool*)
{
    return new CSceneNode(database, node);
}

CColladaFactory::NodePtr CColladaFactory::createBillboardSceneNode(const CColladaDatabase& database,
                                                                   const res::SRecord& node)
{
    return new CBillboardSceneNode(database, node);
}

CColladaFactory::NodePtr CColladaFactory::createCameraSceneNode(const CColladaDatabase& database,
                                                                const res::SRecord& camera)
{
    if (!camera)
        return nullptr;
    return new CCameraFreeSceneNode(database, camera);
}

// Accepts a null mesh, which gives a node without one, but refuses a mesh that is not this
// namespace's IMesh. The skinned and modular variants below refuse null as well.
CColladaFactory::NodePtr CColladaFactory::createMeshSceneNode(const CColladaDatabase&, const MeshPtr& mesh)
{
    boost::intrusive_ptr<IMesh> databaseMesh(dynamic_cast<IMesh*>(mesh.get()));
    if (mesh && !databaseMesh) {
        os::Printer::log("A database mesh node needs a mesh built from a scene database", 3);
        return nullptr;
    }
    // The node starts with an empty record and an identity transform. Its place comes later from
    // the node it is attached to or, after a merge, from applyNodeRecord in the database code.
    return new CMeshSceneNode(databaseMesh, res::SRecord(), 0, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
                              core::vector3df(1, 1, 1));
}

CColladaFactory::NodePtr CColladaFactory::createSkinnedMeshSceneNode(const CColladaDatabase&, const MeshPtr& mesh)
{
    boost::intrusive_ptr<ISkinnedMesh> skinnedMesh(dynamic_cast<ISkinnedMesh*>(mesh.get()));
    if (!skinnedMesh) {
        os::Printer::log("A skinned mesh node needs a skinned mesh built from a scene database", 3);
        return nullptr;
    }
    return new CSkinnedMeshSceneNode(skinnedMesh, res::SRecord(), 0, core::vector3df(0, 0, 0),
                                     core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1));
}

CColladaFactory::NodePtr CColladaFactory::createModularSkinnedMeshSceneNode(const CColladaDatabase&, const MeshPtr& mesh)
{
    boost::intrusive_ptr<CModularSkinnedMesh> modular(dynamic_cast<CModularSkinnedMesh*>(mesh.get()));
    if (!modular) {
        os::Printer::log("A modular skinned mesh node needs a modular skinned mesh", 3);
        return nullptr;
    }
    return new CModularSkinnedMeshSceneNode(modular, res::SRecord(), 0, core::vector3df(0, 0, 0),
                                            core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1));
}

boost::intrusive_ptr<CRootSceneNode> CColladaFactory::createRootSceneNode(const CColladaDatabase& database)
{
    return new CRootSceneNode(database);
}

CColladaFactory::MeshPtr CColladaFactory::createSkinnedMesh(const CColladaDatabase& database,
                                                            video::IVideoDriver* driver,
                                                            const res::SRecord& controller, CRootSceneNode* root)
{
    return new CSkinnedMesh(database, driver, controller, root, true);
}

boost::intrusive_ptr<scene::ILODSelector> CColladaFactory::createLODSelector(const CColladaDatabase&,
                                                                             const res::SRecord& lod)
{
    // {kind, count, self-relative offset to the thresholds, the offsets right
    // after them}; count - 1 values each.
    const res::SRecord data = lod.relative(8, 12);
    const std::uint32_t kind = data.u32(0);
    const std::uint32_t count = data.u32(4);
    // A count of zero must be refused because count - 1 would wrap around. The upper bound keeps
    // the sizes below in range: 0x10000 levels have 65535 values, and 8 * 65535 = 524280 bytes fit
    // easily in 32 bits.
    if (!data || count == 0 || count > 0x10000 || kind > 1)
        return nullptr;
    const std::uint32_t values = count - 1;
    // The size passed covers both arrays, 8 bytes per value, so a short file is refused before the
    // loop reads it. A missing array is accepted when no values are expected.
    const res::SRecord arrays = data.relative(8, 8 * values);
    if (!arrays && values != 0)
        return nullptr;
    std::vector<float> thresholds(values), offsets(values);
    // The thresholds come first and the offsets straight after them. With 3 values the thresholds
    // are at 0, 4 and 8 and the offsets at 12, 16 and 20.
    for (std::uint32_t i = 0; i < values; ++i) {
        thresholds[i] = arrays.f32(4 * i);
        offsets[i] = arrays.f32(4 * (values + i));
    }
    // data() of an empty vector may be null, so a selector with one level gets the address of this
    // zero together with a count of 0.
    static const float none = 0.0f;
    const float* first = values ? thresholds.data() : &none;
    const float* second = values ? offsets.data() : &none;
    if (kind == 0)
        return new scene::CRangedBasedLODSelector(first, second, values);
    return new scene::CProjectionBasedLODSelector(first, second, values);
}

CColladaFactory::MeshPtr CColladaFactory::createModularSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver*,
                                                                   const res::SRecord& modularSkin, CRootSceneNode* root)
{
    if (!modularSkin)
        return nullptr;
    return new CModularSkinnedMesh(database, 0, modularSkin, root, getModularSkinBufferSwitch(database, modularSkin),
                                   getModularSkinBufferConfig(database, modularSkin), true);
}

CColladaFactory::NodePtr CColladaFactory::createCoronasSceneNode(const CColladaDatabase& database,
                                                                 video::IVideoDriver* driver,
                                                                 const res::SRecord& coronas, CRootSceneNode* root)
{
    if (!coronas)
        return nullptr;
    return new CCoronasSceneNode(database, driver, coronas, root);
}

// A record whose geometry is missing gives a node without mesh, which
// registers and draws nothing.
CColladaFactory::NodePtr CColladaFactory::createCommandSceneNode(const CColladaDatabase& database,
                                                                 video::IVideoDriver* driver,
                                                                 const res::SRecord& command)
{
    if (!command)
        return nullptr;
    const char* url = command.string(0x08);
    // A url that is missing and one that finds nothing both end in an empty geometry record, so
    // they share the log line and the path without a mesh.
    const res::SRecord geometry = url ? database.findGeometry(skipUrlHash(url)) : res::SRecord();
    if (!geometry)
        os::Printer::logf(3, "Command node: no geometry \"%s\"", url ? url : "");
    const MeshPtr mesh = geometry ? createMesh(database, driver, geometry) : nullptr;
    return new CCommandSceneNode(boost::intrusive_ptr<IMesh>(dynamic_cast<IMesh*>(mesh.get())),
                                 command.string(0x18), command.string(0x1C));
}

boost::intrusive_ptr<CAnimationPackage> CColladaFactory::createAnimationPackage(const CColladaDatabase& database,
                                                                                const res::SRecord& package)
{
    if (!package)
        return nullptr;
    return new CAnimationPackage(database, package);
}

// The scene node is not used. The animator is made with an empty set pointer, which the set,
// snapshot and synchronized kinds receive in place of real animations.
CColladaFactory::AnimatorPtr CColladaFactory::createAnimator(const CColladaDatabase& database, scene::ISceneNode*,
                                                             const res::SRecord& animator)
{
    return createAnimator(database, boost::intrusive_ptr<CAnimationSet>(), animator);
}

// The word at offset 4 selects the class. Kinds 3, 5 and 6 share the synchronized blender, while 2
// and 4 are built without the set, so a set passed for them is ignored. An unknown kind gives
// null.
CColladaFactory::AnimatorPtr CColladaFactory::createAnimator(const CColladaDatabase&,
                                                             const boost::intrusive_ptr<CAnimationSet>& set,
                                                             const res::SRecord& animator)
{
    if (!animator)
        return nullptr;
    switch (animator.u32(4)) {
    case 0:
        return new CSceneNodeAnimatorSet(set);
    case 1:
        return new CSceneNodeAnimatorSnapShot(set);
    case 2:
        return new CSceneNodeAnimatorBlender;
    case 3:
    case 5:
    case 6:
        return new CSceneNodeAnimatorSynchronizedBlender(set);
    case 4:
        return new CSceneNodeAnimatorTrackBlender;
    default:
        return nullptr;
    }
}

// Gathers the libraries listed in a record into one set, with names taken relative to the scene
// file's folder. A refused name is logged and left out. The set is compiled once, after the last
// library, and returned even if nothing was added, so the result is not null.
boost::intrusive_ptr<CAnimationSet> CColladaFactory::createAnimationSet(const CColladaDatabase& database,
                                                                        const res::SRecord& animationSet)
{
    const std::string folder = database.getResFile() ? folderOf(database.getResFile()->getPath()) : std::string();
    boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet);
    const res::SRecordTable libraries = animationSet.table(4, 8);
    for (std::uint32_t i = 0; i < libraries.size(); ++i) {
        const char* name = libraries[i].string(4);
        // Names come from the file: one that leaves the folder is refused and
        // counts as a library that cannot be had.
        if (!name || !io::isContainedName(name)) {
            os::Printer::logf(3, "Scene database name refused: %s", textOr(name));
            continue;
        }
        set->addAnimationLibrary((folder + "/" + name).c_str());
    }
    set->compile();
    return set;
}

// Builds a two-bone solver from nested records and narrows its joint limits. It returns null when
// a nested kind differs from the one value handled: 0 for the solver record, 1 for the chain and 1
// for its data. Once the solver exists, unusable entries are skipped and it is still returned.
boost::intrusive_ptr<scene::CIKSolver> CColladaFactory::createIKSolver(const CColladaDatabase& database,
                                                                        const res::SRecord& solver)
{
    // Solver record: 8 u32 0, 12 self-relative chain record {u32 kind, i32
    // self-relative solver record, 8 table of per-joint axis tables}; solver
    // record {u32 kind, name, 8 table of 12-byte joint entries}.
    if (!solver || solver.u32(8) != 0)
        return nullptr;
    const res::SRecord chain = solver.relative(12, 16);
    if (chain.u32(0) != 1)
        return nullptr;
    const res::SRecord data = chain.relative(4, 16);
    if (data.u32(0) != 1)
        return nullptr;
    const char* name = data.string(4);
    boost::intrusive_ptr<scene::CIKSolver> result(new scene::CIKSolver(name, scene::CIKSolver::TwoBoneLimb));
    // Without a node of that name in this database the solver keeps the limits it was constructed
    // with.
    if (!database.findNode(name))
        return result;
    const res::SRecordTable joints = data.table(8, 12);
    for (std::uint32_t i = 0; i < joints.size(); ++i) {
        // A 12-byte entry holds a switch at byte 0, a flag handed to the solver at byte 1, the
        // joint at 2, the axis at 3, and the lower and upper limits as floats at 4 and 8.
        const res::SRecord entry = joints[i];
        const std::uint32_t joint = entry.u8(2);
        const std::uint32_t axis = entry.u8(3);
        // Joint and axis come from the file: only those the solver has.
        if (entry.u8(0) == 0 || joint >= result->getJointCount() || axis >= 3)
            continue;
        const scene::SIKAxisConstraint& defaults = result->getJointConstraint(joint, axis);
        if (!defaults.enabled)
            continue;
        // The axis vector is not in the entry but in the chain's axis tables, found by joint and
        // axis. A record of another kind than 1 leaves the constraint as it was.
        const res::SRecord axisRecord =
            database.getSubRecord(chain, static_cast<std::int32_t>(joint), static_cast<std::int32_t>(axis));
        if (axisRecord.u32(0) != 1)
            continue;
        // Limits from the file can narrow the solver's range but not widen it. With a range of -1
        // to 1 and an entry of -2 to 0.5, the result is -1 to 0.5.
        const float minimum = std::max(entry.f32(4), defaults.limitMin);
        const float maximum = std::min(entry.f32(8), defaults.limitMax);
        result->setJointConstraint(joint, axis,
                                   core::vector3df(axisRecord.f32(4), axisRecord.f32(8), axisRecord.f32(12)),
                                   entry.u8(1) != 0, minimum, maximum);
    }
    return result;
}

// Creates the node first and then gives it a particle system according to the kind at byte 92. The
// instance supplies the force references; the emitter record supplies the kind and its settings
// block.
CColladaFactory::NodePtr CColladaFactory::createParticleSystemEmitterSceneNode(const CColladaDatabase& database,
                                                                               video::IVideoDriver* driver,
                                                                               const res::SRecord& emitter,
                                                                               const res::SRecord& instance,
                                                                               CRootSceneNode* root)
{
    if (!emitter)
        return nullptr;
    // The instance's settings begin with the force references.
    const boost::intrusive_ptr<CParticleSystemEmitterSceneNode> node(
        new CParticleSystemEmitterSceneNode(database, emitter, instance.relative(8, 8), root));
    const res::SRecord block = emitter.relative(96, 4);
    switch (emitter.u8(92)) {
    case 0:
        // Byte 2 of the block decides whether bit 0x10000 is added, the one difference between the
        // two values.
        node->createParticleSystem(block.u8(2) ? 0x30003u : 0x20003u, nullptr);
        break;
    case 1: {
        // The mesh's id is written with a leading "#".
        const char* id = block.string(0);
        // The null and empty tests come first because id + 1 would otherwise step past the end of
        // the string. If no mesh results, the particle system is still created, with a null mesh.
        const boost::intrusive_ptr<scene::IMesh> mesh =
            id && *id ? database.createMesh(driver, database.findGeometry(id + 1)) : nullptr;
        node->createParticleSystem(0, mesh);
        break;
    }
    case 2:
        node->createParticleSystem(0x20003u, nullptr);
        break;
    default:
        break; // no particle system: the node does nothing
    }
    return node;
}

CColladaFactory::NodePtr CColladaFactory::createGravityForceSceneNode(const CColladaDatabase& database,
                                                               const res::SRecord& force)
{
    if (!force)
        return nullptr;
    return new CGravityForceSceneNode(database, force);
}

CColladaFactory::NodePtr CColladaFactory::createWindForceSceneNode(const CColladaDatabase& database,
                                                               const res::SRecord& force)
{
    if (!force)
        return nullptr;
    return new CWindForceSceneNode(database, force);
}

CColladaFactory::NodePtr CColladaFactory::createDeflectorForceSceneNode(const CColladaDatabase& database,
                                                               const res::SRecord& force)
{
    if (!force)
        return nullptr;
    return new CDeflectorForceSceneNode(database, force);
}

CColladaFactory::NodePtr CColladaFactory::createVortexForceSceneNode(const CColladaDatabase& database,
                                                               const res::SRecord& force)
{
    if (!force)
        return nullptr;
    return new CVortexForceSceneNode(database, force);
}

// Finds the light node that a material parameter refers to. The search goes by uid through the
// scene manager and not through the database, so the light has to be known there already.
CColladaFactory::NodePtr CColladaFactory::resolveMaterialLight(const CColladaDatabase&, video::CMaterial*,
                                                               std::uint16_t, std::uint32_t, const char* lightUrl)
{
    if (!lightUrl)
        return nullptr;
    // "lamps#key" and "#key" both give "key", and a url without "#" is used whole.
    const char* hash = std::strchr(lightUrl, '#');
    const char* uid = hash ? hash + 1 : lightUrl;
    // Each link of this chain may be missing; the tests pass null along so that one check at the
    // end is enough.
    CResFileManager* manager = CResFileManager::Inst;
    IDevice* device = manager ? manager->getDevice() : nullptr;
    scene::CSceneManager* sceneManager = device ? device->getSceneManager() : nullptr;
    if (!sceneManager)
        return nullptr;
    NodePtr node = sceneManager->getSceneNodeFromUID(uid);
    // A uid can belong to some other node; without the type test a mesh or a camera would be
    // returned as a light.
    if (!node || node->getType() != scene::ESNT_LIGHT)
        return nullptr;
    return node;
}

// Renderer parameters are resolved by the same search. The material argument is null here, so code
// in resolveMaterialLight must not rely on having one.
CColladaFactory::NodePtr CColladaFactory::resolveRendererLight(const CColladaDatabase& database,
                                                               video::CMaterialRenderer*, std::uint16_t parameter,
                                                               std::uint32_t arrayIndex, const char* lightUrl)
{
    return resolveMaterialLight(database, nullptr, parameter, arrayIndex, lightUrl);
}

// Overwrites both strings with the pass's own headers and then appends defines. Each addition
// starts with a line break, since the text before it may not end in one and a preprocessor
// directive needs its own line.
void CColladaFactory::getShaderHeader(const CColladaDatabase&, const res::SRecord&, const res::SRecord&,
                                      const res::SRecord& pass, std::string& vertexHeader,
                                      std::string& fragmentHeader)
{
    vertexHeader = textOr(pass.string(0x0C));
    fragmentHeader = textOr(pass.string(0x18));
    if (g_useColorCorrection) {
        vertexHeader += "\n#define USE_COLOR_CORRECTION";
        fragmentHeader += "\n#define USE_COLOR_CORRECTION";
    }
    // Added to the fragment header alone and regardless of the switches. The #ifndef avoids a
    // second definition when the pass's header already has one.
    fragmentHeader += "\n#ifndef SPLIT_ALPHA\n#define SPLIT_ALPHA\n#endif";
    if (g_useMediumpPrecision) {
        vertexHeader += "\n#define USE_MEDIUMP_PRECISION";
        fragmentHeader += "\n#define USE_MEDIUMP_PRECISION";
    }
    if (g_maliGPU) {
        vertexHeader += "\n#define MALI";
        fragmentHeader += "\n#define MALI";
    }
}

} // namespace collada
} // namespace zanith

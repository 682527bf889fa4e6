// SceneObject's work on the materials and buffers of its nodes: the node
// set-up after a tree is built or re-linked, the shared highlight material,
// the forced material type and the vertex colour.

#include "level/SceneObject.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "level/CanBatchDraw.h"
#include "level/SceneNodeKinds.h"
#include "render/CustomColladaFactory.h"
#include "resources/AKLogger.h"
#include "services/GameServices.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/core/vector4d.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/STechnique.h"

using zanith::scene::ISceneNode;
using MaterialPtr = boost::intrusive_ptr<zanith::video::CMaterial>;
using AttributeMapPtr = boost::intrusive_ptr<zanith::video::CMaterialVertexAttributeMap>;

namespace {

using namespace scenenodekinds;

// Marks a parameter id that has not been looked up. HighlightMeshBuffer leaves a parameter alone
// while its id has this value.
constexpr std::uint16_t kNoParameter = 0xFFFF;
// The buffer map access for writing.
constexpr std::uint32_t kSceneObjectMaterialsMapWrite = 2;
// About 1/255, which turns a colour byte into the range 0 to 1: 255 gives about 1.0 and 128 about
// 0.502.
constexpr float kByteToUnit = 0.003921569f;
// The share of the normal the highlight pushes vertices out by, for meshes
// that have normals.
constexpr float kHighlightNormalFactor = 0.65f;

// The one highlight material of the process, with its parameter ids.
MaterialPtr g_highlightMaterial;
// Both ids belong to the renderer of the current g_highlightMaterial. ReleaseHighlightMaterial
// leaves them as they are, because CreateHighlightMaterial sets them again before their next use.
std::uint16_t g_highlightColourId = kNoParameter;
std::uint16_t g_highlightNormalFactorId = kNoParameter;

// What a highlight replaced, per mesh buffer, so that each highlight can be
// restored whatever was highlighted in between. The mesh is held until the
// restore so that its key cannot be reused by another mesh.
struct SavedMaterial
{
    boost::intrusive_ptr<zanith::scene::IMesh> mesh;
    MaterialPtr material;
    // The highlight is set with a null attribute map, so the old map has to be kept here to be
    // handed back with the old material.
    AttributeMapPtr attributeMap;
    // Stays 0xFF for a buffer that had no material; the restore then sets no technique.
    std::uint8_t technique = 0xFF;
};
// The key is the mesh and the index of the buffer in it. HighlightMeshBuffer adds the entry and
// RestoreHighlightedMaterial takes it out again.
std::map<std::pair<const zanith::scene::IMesh*, std::uint32_t>, SavedMaterial> g_savedMaterials;

// The search is case-sensitive and finds the part at any position. A null text counts as no match,
// so callers can pass the results of the two name helpers below without a check; the part itself
// must not be null.
bool SceneObjectMaterialsContains(const char* text, const char* part)
{
    return text && std::strstr(text, part) != nullptr;
}

const char* SceneObjectMaterialsRendererName(const zanith::video::CMaterial& material)
{
    const auto& renderer = material.getMaterialRenderer();
    return renderer ? renderer->getName() : nullptr;
}

// The result points into the technique's own string, so it is meant for use at once and not for
// keeping. It is null when the material has no renderer or the renderer has no such technique.
const char* SceneObjectMaterialsTechniqueName(const zanith::video::CMaterial& material)
{
    const auto& renderer = material.getMaterialRenderer();
    const zanith::video::STechnique* technique = renderer ? renderer->getTechnique(material.getTechnique()) : nullptr;
    return technique ? technique->Name.c_str() : nullptr;
}

// Either name is enough, the renderer's or the material's. A material named "x_PostDistortion"
// does not match by its own name: it contains "Distortion", but not directly after an underscore.
// That keeps the two layers apart in SetupNodes, which asks this question first.
bool IsDistortion(const zanith::video::CMaterial& material)
{
    return SceneObjectMaterialsContains(SceneObjectMaterialsRendererName(material), "GL_Distortion") ||
        SceneObjectMaterialsContains(material.getName().c_str(), "_Distortion");
}

bool SceneObjectMaterialsIsMeshKind(std::uint32_t type)
{
    return type == kTypeMesh || type == kTypeSkinned || type == kTypeModular;
}

bool HasAttribute(const zanith::scene::CMeshBuffer* buffer, std::uint32_t attribute)
{
    // findStream reports a missing attribute with an index past the end of the stream list, so the
    // comparison with the size is the test for presence. A null buffer or one without streams has
    // no attributes.
    const zanith::video::CVertexStreams* streams = buffer ? buffer->VertexStreams.get() : nullptr;
    return streams && streams->findStream(attribute) < streams->streams.size();
}

zanith::video::IVideoDriver* ApplicationDriver()
{
    return GameServices::CurrentDriver();
}

// Builds the highlight material from its effect; its parameter ids are looked
// up once per creation.
void CreateHighlightMaterial()
{
    zanith::collada::CColladaDatabase database("Highlight.bsdb");
    g_highlightMaterial = database.createMaterial(ApplicationDriver(), "Highlight-fx", nullptr);
    // The ids are reset before the material is checked, so a failed creation cannot leave ids that
    // belonged to an earlier material.
    g_highlightColourId = kNoParameter;
    g_highlightNormalFactorId = kNoParameter;
    if (!g_highlightMaterial) {
        // The material stays null here, so the next HighlightMeshBuffer call tries the creation
        // again.
        AKLogger::LogGeneral("ERROR: no Highlight-fx effect in Highlight.bsdb\n");
        return;
    }
    if (const auto& renderer = g_highlightMaterial->getMaterialRenderer()) {
        g_highlightColourId = renderer->getParameterID("HighlightColor");
        g_highlightNormalFactorId = renderer->getParameterID("HighlightNormalFactor");
    }
}

// The colour stream of a buffer gets a buffer of its own, 4 bytes a vertex;
// false when none could be made.
bool SceneObjectMaterialsGiveColourItsOwnBuffer(zanith::video::CVertexStreams& streams,
                                                zanith::video::SVertexStream& colour,
                                                zanith::video::IVideoDriver* driver)
{
    if (!driver)
        return false;
    zanith::video::IBuffer::SCreationParameters parameters;
    parameters.Type = zanith::video::EBT_VERTEX;
    // A colour is one 32-bit word, so 100 vertices need 400 bytes.
    parameters.Size = streams.vertexCount * 4;
    parameters.InitialState = 1;
    if (zanith::video::g_isLGP920) {
        parameters.Usage = zanith::video::EBU_NONE;
        // An empty stream still asks for 1 byte, so that a null result can be read as a failed
        // allocation. The memory is cleared afterwards, which gives vertices a defined colour
        // until the caller writes one.
        parameters.ClientData = ZanithAlloc(parameters.Size ? parameters.Size : 1, 0);
        if (!parameters.ClientData)
            return false;
        std::memset(parameters.ClientData, 0, parameters.Size);
        parameters.HostBufferCount = 1;
    } else {
        parameters.Usage = zanith::video::EBU_DYNAMIC;
        parameters.HostBufferCount = 2;
    }
    boost::intrusive_ptr<zanith::video::IBuffer> buffer = driver->createBuffer(parameters);
    if (!buffer) {
        // The buffer did not take the memory.
        if (parameters.ClientData)
            ZanithFree(parameters.ClientData);
        return false;
    }
    if (!zanith::video::g_isLGP920)
        buffer->bind(2);
    // The stream is changed only after the new buffer exists, so on failure it still describes the
    // old data. The new buffer holds nothing but colours, hence offset 0 and a stride of 4, the
    // size of one colour.
    colour.buffer = buffer;
    colour.offset = 0;
    colour.valueType = zanith::video::EVAVT_UBYTE;
    colour.componentCount = 4;
    colour.stride = 4;
    // The colours have left the buffer they may have shared with the other streams, so the flag
    // that records a single shared buffer has to be brought up to date.
    streams.updateSingleBufferFlag(false);
    return true;
}

} // namespace

// Drops the reference held here. Meshes that are still highlighted keep their own, and the saved
// materials stay in place, so those meshes can still be restored. The next highlight builds a new
// material.
void SceneObject::ReleaseHighlightMaterial()
{
    g_highlightMaterial = nullptr;
}

bool SceneObject::HasHighlightMaterial() { return g_highlightMaterial != nullptr; }

// Null until the first highlight has built the material, and again after a release.
MaterialPtr SceneObject::GetHighlightMaterial() { return g_highlightMaterial; }

// The root must exist, because the box computation uses it without a check. The mesh nodes are
// collected once, and both the flag pass and the buffer pass work on that list.
void SceneObject::SetupNodes(std::uint32_t flags)
{
    ForEachNode(&_CallSetupSceneNode, nullptr, m_rootNode.get());
    // Content types cached before a re-link may describe children that have since moved, so they
    // are dropped and worked out again on demand.
    ClearNodeContentTypes(m_rootNode.get());
    // The boxes with the root at identity; the root's becomes the object's.
    RecomputeBoundingBox();

    std::vector<NodePtr> meshes;
    ForEachNodeInModel(&_CollectMeshNodes, &meshes, m_rootNode.get());
    // A main node exists only when the choice is unambiguous. With no mesh or with several it is
    // null, and methods such as ModularNode turn to the level-of-detail selector instead.
    m_mainNode = meshes.size() == 1 ? meshes.front().get() : nullptr;

    // Flags from the materials: dirt-only flares go on low-end devices, the
    // distortion, post-distortion and reflection layers are marked.
    for (const NodePtr& node : meshes) {
        const std::uint32_t count = node->getMaterialCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            const MaterialPtr material = node->getMaterial(i);
            if (!material)
                continue;
            const char* name = material->getName().c_str();
            // A flare material is not tested for the layer names further down, because those tests
            // hang on this one failing.
            if (SceneObjectMaterialsContains(SceneObjectMaterialsRendererName(*material), "Flare")) {
                if (!CustomColladaFactory::ActiveProfile().HighEndShaders() &&
                    SceneObjectMaterialsContains(SceneObjectMaterialsTechniqueName(*material), "DirtOnly")) {
                    // The list of meshes holds a reference, so the node outlives its removal from
                    // the tree while the loop still uses it. Its other materials no longer matter,
                    // hence the break.
                    node->remove();
                    break;
                }
            } else if (IsDistortion(*material)) {
                // One matching material marks the whole node and the nodes below it. The loop goes
                // on, so a node with several materials can collect more than one of these flags.
                SetGameData(node.get(), kGameDataDistortion, true);
            } else if (SceneObjectMaterialsContains(name, "_PostDistortion")) {
                SetGameData(node.get(), kGameDataPostDistortion, true);
            } else if (SceneObjectMaterialsContains(name, "_Reflection")) {
                SetGameData(node.get(), kGameDataReflection, true);
            }
        }
    }

    // Emitters are taken from the root's own list and not from the mesh list. Only the two
    // distortion layers are looked for here, not flares or reflections. A root of another class
    // has no such list and is skipped.
    if (auto* root = dynamic_cast<zanith::collada::CRootSceneNode*>(m_rootNode.get())) {
        for (const NodePtr& node : root->getEmitters()) {
            const std::uint32_t count = node->getMaterialCount();
            for (std::uint32_t i = 0; i < count; ++i) {
                const MaterialPtr material = node->getMaterial(i);
                if (!material)
                    continue;
                if (IsDistortion(*material))
                    SetGameData(node.get(), kGameDataDistortion, true);
                else if (SceneObjectMaterialsContains(material->getName().c_str(), "_PostDistortion"))
                    SetGameData(node.get(), kGameDataPostDistortion, true);
            }
        }
    }

    // Static buffers go to the GPU once, here.
    if (CustomColladaFactory::ActiveProfile().GpuOnlyMeshBuffers() && !(flags & kNoBufferPreparation)) {
        for (const NodePtr& node : meshes) {
            // Modular meshes are in the list as well, but their buffers are left as they are.
            const std::uint32_t type = node->getType();
            if (type != kTypeMesh && type != kTypeSkinned)
                continue;
            const auto mesh = MeshOf(node.get());
            if (!mesh)
                continue;
            for (std::uint32_t j = 0; j < mesh->getMeshBufferCount(); ++j) {
                const auto buffer = mesh->getMeshBuffer(j);
                if (!buffer)
                    continue;
                // Asked separately for each mesh buffer. The answer selects the bind argument for
                // the index data and for the vertices of a plain mesh, and it decides whether a
                // skinned stream is reset below.
                const bool accepted = CanBatchDraw(node.get(), j + 1);
                const std::uint32_t target = accepted ? 2 : 3;
                if (const auto& indices = buffer->PrimitiveStream.IndexBuffer) {
                    indices->setUsage(zanith::video::EBU_STATIC);
                    indices->bind(target);
                }
                // Only the buffer of the first stream is prepared. Streams that share it are
                // covered by that; streams with a buffer of their own are not touched.
                zanith::video::IBuffer* vertices =
                    buffer->VertexStreams && !buffer->VertexStreams->streams.empty()
                        ? buffer->VertexStreams->streams.front().buffer.get()
                        : nullptr;
                if (!vertices)
                    continue;
                // A plain mesh does not rewrite its vertices, so they can become static. Skinned
                // vertices can change each frame and must not get that usage.
                if (type == kTypeMesh) {
                    vertices->setUsage(zanith::video::EBU_STATIC);
                    vertices->bind(target);
                } else if (vertices->getUsage() == zanith::video::EBU_STREAM && !accepted) {
                    // The skinned mesh writes this data each frame: the host
                    // copy is all it needs.
                    vertices->reset(vertices->getSize(), nullptr, true);
                    vertices->bind(6);
                }
            }
        }
    }
}

// Saves what the buffer has now and then puts the shared highlight material in its place. Each
// call needs a matching RestoreHighlightedMaterial with the same mesh and index, which also frees
// the saved entry and its reference to the mesh.
void SceneObject::HighlightMeshBuffer(const boost::intrusive_ptr<zanith::scene::IMesh>& mesh, std::uint32_t i)
{
    if (!mesh || i >= mesh->getMeshBufferCount())
        return;
    SavedMaterial& saved = g_savedMaterials[{mesh.get(), i}];
    saved.mesh = mesh;
    saved.material = mesh->getMaterial(i);
    saved.attributeMap = mesh->getMaterialVertexAttributeMap(i);
    saved.technique = saved.material ? saved.material->getBaseTechnique() : 0xFF;

    if (!g_highlightMaterial)
        CreateHighlightMaterial();
    // Without a highlight material the buffer keeps its own. The saved entry stays, so the
    // matching restore still finds it and sets the same material again.
    if (!g_highlightMaterial)
        return;
    if (g_highlightColourId != kNoParameter) {
        // The colour is read again at each highlight, so a change made through SetHighlightColor
        // takes effect from the next call on.
        const zanith::core::vector4df colour(
            c_highlightColour[0] * kByteToUnit, c_highlightColour[1] * kByteToUnit,
            c_highlightColour[2] * kByteToUnit, c_highlightColour[3] * kByteToUnit);
        g_highlightMaterial->setParameterCvt(g_highlightColourId, 0, colour);
    }
    if (g_highlightNormalFactorId != kNoParameter) {
        // A mesh without normals has no direction to push its vertices in, so its factor is 0 and
        // the highlight keeps the original shape.
        const float factor = HasAttribute(mesh->getMeshBuffer(i).get(), zanith::video::EVA_NORMAL)
                                 ? kHighlightNormalFactor
                                 : 0.0f;
        g_highlightMaterial->setParameterCvt(g_highlightNormalFactorId, 0, factor);
    }
    mesh->setMaterial(i, g_highlightMaterial, nullptr);
}

void SceneObject::RestoreHighlightedMaterial(const boost::intrusive_ptr<zanith::scene::IMesh>& mesh,
                                             std::uint32_t i)
{
    // Looking up a null mesh is harmless, as the pointer is only compared as a key. It ends in the
    // warning below.
    auto found = g_savedMaterials.find({mesh.get(), i});
    if (!mesh || found == g_savedMaterials.end()) {
        AKLogger::LogGeneral("WARNING: restore of a mesh buffer that was not highlighted\n");
        return;
    }
    // The entry is moved out before it is erased, since erasing destroys it. The local copy also
    // keeps the mesh alive until the end of the call.
    SavedMaterial saved = std::move(found->second);
    g_savedMaterials.erase(found);
    // The material goes back first and its technique second. A buffer that had no material gets
    // null again.
    mesh->setMaterial(i, saved.material, saved.attributeMap);
    if (saved.material)
        saved.material->setTechnique(saved.technique);
}

// Works on buffer 0 of the node's mesh and leaves further buffers as they are. UnhighlightNode
// uses the same index, so the two form a pair.
void SceneObject::HighlightNode(ISceneNode* node)
{
    if (const auto mesh = MeshOf(node))
        HighlightMeshBuffer(mesh, 0);
}

void SceneObject::UnhighlightNode(ISceneNode* node)
{
    if (const auto mesh = MeshOf(node))
        RestoreHighlightedMaterial(mesh, 0);
}

// A visitor for ForEachNode. It returns true on the failing paths too, so a node without a mesh
// does not stop the walk over the others.
bool SceneObject::_ForceMaterialType(ISceneNode* node, void* type)
{
    if (!node || !type || !SceneObjectMaterialsIsMeshKind(node->getType()))
        return true;
    const auto mesh = MeshOf(node);
    zanith::video::IVideoDriver* driver = ApplicationDriver();
    zanith::video::CMaterialRendererManager* manager = driver ? driver->getMaterialRendererManager() : nullptr;
    if (!mesh || !manager)
        return true;
    const auto kind = static_cast<std::uint32_t>(*static_cast<const std::int32_t*>(type));
    // Each buffer gets a new material of its own, so a later change to one does not reach the
    // others. Nothing is saved here, so RestoreHighlightedMaterial cannot undo it.
    for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
        mesh->setMaterial(i, manager->createMaterial(driver, kind), nullptr);
    return true;
}

void SceneObject::SetVertexColor(ISceneNode* node, std::uint32_t colour)
{
    if (!node)
        return;
    const std::uint32_t type = node->getType();
    // For a grouping node the plain meshes found under it are coloured, one call each. Skinned and
    // modular meshes are coloured when they are passed in directly.
    if (type == kTypeNode || type == kTypeRoot || type == kTypeBillboard) {
        std::vector<NodePtr> meshes;
        node->getSceneNodesFromType(kTypeMesh, meshes);
        for (const NodePtr& mesh : meshes)
            SetVertexColor(mesh.get(), colour);
    } else if (SceneObjectMaterialsIsMeshKind(type)) {
        if (const auto mesh = MeshOf(node))
            for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
                SetVertexColorOfBuffer(mesh, i, colour);
    }
}

void SceneObject::SetVertexColorOfBuffer(const boost::intrusive_ptr<zanith::scene::IMesh>& mesh, std::uint32_t i,
                                         std::uint32_t colour)
{
    const auto buffer = mesh ? mesh->getMeshBuffer(i) : nullptr;
    zanith::video::CVertexStreams* streams = buffer ? buffer->VertexStreams.get() : nullptr;
    if (!streams)
        return;
    // A buffer without a colour stream is left unchanged; no stream is added for it.
    const std::uint32_t index = streams->findStream(zanith::video::EVA_COLOR0);
    if (index >= streams->streams.size())
        return;
    zanith::video::SVertexStream& stream = streams->streams[index];
    // The loop at the end writes packed words from the start of the buffer. If the colours shared
    // the first stream's buffer, those words would overwrite its data, so they are first moved to
    // a buffer of their own. A stream that has no buffer yet gets one in the same way.
    if (!stream.buffer || (index != 0 && stream.buffer == streams->streams.front().buffer)) {
        zanith::video::IVideoDriver* driver = stream.buffer ? stream.buffer->getDriver() : ApplicationDriver();
        if (!SceneObjectMaterialsGiveColourItsOwnBuffer(*streams, stream, driver)) {
            AKLogger::LogGeneral("ERROR: no colour buffer for a mesh buffer of %u vertices\n", streams->vertexCount);
            return;
        }
    }
    // The buffer may be smaller than the vertex count says: only whole words
    // that fit are written.
    const std::uint32_t count = std::min(streams->vertexCount, stream.buffer->getSize() / 4);
    // Nothing to write, so the buffer is not mapped for an empty range.
    if (count == 0)
        return;
    auto* words = static_cast<std::uint32_t*>(stream.buffer->map(kSceneObjectMaterialsMapWrite, 0, count * 4));
    if (!words) {
        AKLogger::LogGeneral("ERROR: the colour buffer could not be mapped\n");
        return;
    }
    for (std::uint32_t k = 0; k < count; ++k)
        words[k] = colour;
    stream.buffer->unmap();
}

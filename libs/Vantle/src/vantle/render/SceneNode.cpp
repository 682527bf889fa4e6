/*
 * Shows movie characters on a mesh by drawing them into a texture that is swapped into the mesh's
 * material, and turns the screen pointer back into movie coordinates by casting a ray at that
 * mesh. The constructor reads the surface and swaps the texture in; the destructor puts the old
 * one back. The link between node and character is kept on both sides, weakly in m_attached and as
 * a plain pointer in the character's extras, so attach, detach and clearCharacters must change
 * both. onRegisterSceneNode blanks the extras entry of a character while that character draws.
 * Pointer queries go through updateMouse, which caches its result, to intersect.
 */
#include "vantle/render/SceneNode.h"

#include "vantle/core/log.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/Character.h"
#include "vantle/display/CharacterExtras.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Point.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/script/ClassId.h"

#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/CSceneCollisionManager.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CTriangleSelector.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace vantle {

using namespace zanith;

const char* const SCENE_NODE_NAME = "vantle_render_node";

namespace {

// One component of a vertex stream as its numeric value.
bool readComponent(const std::uint8_t* p, std::uint32_t valueType, float* out)
{
    // The multi-byte types are copied out because a vertex attribute need not lie at an address
    // aligned for its type. Integers are converted, not normalised: a USHORT of 65535 becomes
    // 65535.0, not 1.0. An unlisted type leaves *out untouched and returns false, which ends the
    // loop in readTexCoords.
    switch (valueType) {
    case video::EVAVT_BYTE: *out = float(std::int8_t(*p)); return true;
    case video::EVAVT_UBYTE: *out = float(*p); return true;
    case video::EVAVT_SHORT: { std::int16_t v; std::memcpy(&v, p, 2); *out = float(v); return true; }
    case video::EVAVT_USHORT: { std::uint16_t v; std::memcpy(&v, p, 2); *out = float(v); return true; }
    case video::EVAVT_INT: { std::int32_t v; std::memcpy(&v, p, 4); *out = float(v); return true; }
    case video::EVAVT_UINT: { std::uint32_t v; std::memcpy(&v, p, 4); *out = float(v); return true; }
    case video::EVAVT_FLOAT: std::memcpy(out, p, 4); return true;
    default: return false;
    }
}

// A buffer mapped for reading for the life of the object.
class MappedBuffer
{
public:
    // A null buffer is accepted and behaves like a failed mapping: data() is null and size() is 0,
    // so callers test data() before reading.
    explicit MappedBuffer(video::IBuffer* buffer)
        : m_buffer(buffer)
        , m_data(buffer ? static_cast<const std::uint8_t*>(buffer->map(0, 0, buffer->getSize())) : nullptr)
    {
    }
    ~MappedBuffer()
    {
        // Only a mapping that succeeded is undone. A non-null m_data also implies a non-null
        // m_buffer.
        if (m_data)
            m_buffer->unmap();
    }
    // A copy would unmap the same buffer a second time.
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;
    const std::uint8_t* data() const { return m_data; }
    std::uint64_t size() const { return m_data ? m_buffer->getSize() : 0; }

private:
    video::IBuffer* m_buffer;
    const std::uint8_t* m_data;
};

} // namespace

// Each early return leaves a node that can still be attached to and destroyed. Without a texture
// there is no render target, so onRegisterSceneNode draws nothing; without a usable material
// m_textureParameter stays 0xFFFF, so the destructor has nothing to restore.
SceneNode::SceneNode(Player* player, scene::IMeshSceneNode* target, const SceneNodeParams& params)
    : ISceneNode(-1, core::vector3df(0.0f, 0.0f, 0.0f), core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
          core::vector3df(1.0f, 1.0f, 1.0f))
    , m_target(target)
    , m_player(player)
{
    setName(SCENE_NODE_NAME);
    // The node draws into its texture only: the culler must not judge it by
    // its (empty) box.
    setAutomaticCulling(0, scene::EAC_OFF);
    initSurface();

    // Held by a counted pointer because the destructor needs the texture manager, and the player,
    // held only weakly, may be gone by then.
    m_driver = driver();
    video::CTextureManager* manager = m_driver ? m_driver->getTextureManager() : nullptr;
    if (manager && params.textureWidth > 0 && params.textureHeight > 0) {
        // The guard lives to the end of this block, so it spans the addTexture call below.
        video::SScopedDriverFeature noMipmaps(m_driver.get(), video::IVideoDriver::EVDF_AUTOMATIC_MIPMAPS, false);
        // The full address: the name stays unique on 64-bit (no fixed buffer).
        char suffix[32];
        // A 64-bit address takes at most 16 hex digits; with the three-character prefix and the
        // terminator that is 20 of the 32 bytes.
        std::snprintf(suffix, sizeof suffix, "_0x%" PRIxPTR, std::uintptr_t(this));
        const std::string name = std::string(target ? target->getUID() : "") + suffix;
        video::STextureDesc desc;
        desc.Type = video::ETT_2D;
        desc.PixelFormat = video::EPF_R8G8B8A8;
        desc.Width = std::uint32_t(params.textureWidth);
        desc.Height = std::uint32_t(params.textureHeight);
        desc.IsRenderTarget = true;
        m_texture = manager->addTexture(name.c_str(), desc, false).first;
    }
    // One test covers a missing driver, a missing manager, a size that is not positive and a
    // failed addTexture. Past it m_driver is known to be non-null.
    if (!m_texture) {
        logError("error: scene node texture of %d x %d could not be made\n", params.textureWidth,
            params.textureHeight);
        return;
    }
    m_renderTarget = m_driver->createRenderTarget(video::EAAS_INHERITED);
    if (auto* target3 = dynamic_cast<video::IMultipleRenderTarget*>(m_renderTarget.get())) {
        target3->setTarget(video::EAT_COLOR, m_texture);
        if (params.depth) {
            m_depthBuffer = m_driver->createRenderBuffer(
                core::dimension2di(params.textureWidth, params.textureHeight), video::EPF_DEPTH16);
            if (m_depthBuffer)
                target3->setTarget(video::EAT_DEPTH, m_depthBuffer);
        }
    }

    const boost::intrusive_ptr<scene::IMesh> mesh = target ? target->getMesh() : nullptr;
    const boost::intrusive_ptr<video::CMaterial> material = mesh ? mesh->getMaterial(0) : nullptr;
    if (!material || !material->getMaterialRenderer())
        return;
    const std::uint16_t id = material->getMaterialRenderer()->getParameterIDBySemantic(video::ESPT_TEXTURE, 0, true);
    // No texture parameter in this material: m_textureParameter keeps its 0xFFFF, which marks that
    // nothing was replaced.
    if (id == 0xFFFF)
        return;
    m_textureParameter = id;
    // The old texture has to be read before the next call overwrites it; m_savedTexture is what
    // the destructor hands back.
    material->getParameter(id, 0, m_savedTexture);
    material->setParameter(id, 0, m_texture);
}

SceneNode::~SceneNode()
{
    // The original texture goes back first, so that the material no longer names the render
    // texture when that is released below. The material is looked up again through the target
    // because the node keeps no pointer to it.
    if (m_textureParameter != 0xFFFF && m_target) {
        const boost::intrusive_ptr<scene::IMesh> mesh = m_target->getMesh();
        if (const boost::intrusive_ptr<video::CMaterial> material = mesh ? mesh->getMaterial(0) : nullptr)
            material->setParameter(m_textureParameter, 0, m_savedTexture);
    }
    // No character may keep naming a node that is gone.
    clearCharacters();
    m_drawList.clear();
    // The render target and depth buffer are let go before the texture that was set on the target.
    m_renderTarget.reset();
    m_depthBuffer.reset();
    // The texture leaves the manager with the node that made it.
    if (m_texture && m_driver && m_driver->getTextureManager())
        m_driver->getTextureManager()->releaseTexture(m_texture);
    m_texture.reset();
    m_savedTexture.reset();
    m_target.reset();
}

// Null when the player is gone, or has no context; the constructor then makes no texture.
video::IVideoDriver* SceneNode::driver() const
{
    Player* player = m_player.get();
    PlayerContext* context = player ? player->getContext() : nullptr;
    return context ? context->getVideoDriver() : nullptr;
}

SceneNode* SceneNode::attach(Character* character, scene::ISceneNode* target, const SceneNodeParams& params)
{
    auto* mesh = dynamic_cast<scene::IMeshSceneNode*>(target);
    if (!character || !mesh || !character->getPlayer()) {
        logError("error: a character can be shown only on a mesh node\n");
        return nullptr;
    }
    SceneNode* node = nullptr;
    // Both tests must hold: the name picks the candidate, and the cast makes sure that a foreign
    // child with the same name is not used as a SceneNode.
    for (scene::ISceneNode& child : mesh->getChildren())
        if (std::strcmp(child.getName(), SCENE_NODE_NAME) == 0 && (node = dynamic_cast<SceneNode*>(&child)))
            break;
    // A node that exists is reused with the texture it has; the size and depth in params count
    // only when one is made here.
    if (!node) {
        // The counted pointer owns the new node until addChild has put it among the target's
        // children, after which the plain pointer stays usable.
        boost::intrusive_ptr<SceneNode> made(new SceneNode(character->getPlayer(), mesh, params));
        mesh->addChild(made);
        node = made.get();
    } else if (params.replace) {
        // This may clear the entry of the very character being attached; the lines below add it
        // and set its entry again.
        node->clearCharacters();
    }
    CharacterExtras* extras = character->getExtras();
    // A character belongs to one node at a time, so it leaves the list of its former node before
    // its entry is overwritten. Otherwise both nodes would count it.
    if (extras->sceneNode && extras->sceneNode != node)
        extras->sceneNode->removeCharacter(character);
    node->addCharacter(character);
    extras->sceneNode = node;
    return node;
}

SceneNode* SceneNode::nearest(Character* character)
{
    // The search starts with the character itself. While onRegisterSceneNode draws a character its
    // entry is null, so a search made during that drawing passes over it and goes on to its
    // parents.
    for (Character* c = character; c; c = c->getParent())
        if (const CharacterExtras* extras = c->findExtras())
            if (extras->sceneNode)
                return extras->sceneNode;
    return nullptr;
}

void SceneNode::detach(Character* character)
{
    CharacterExtras* extras = character ? character->findExtras() : nullptr;
    if (!extras || !extras->sceneNode)
        return;
    // Held until it is off its target: the target may hold the last reference.
    boost::intrusive_ptr<SceneNode> node(extras->sceneNode);
    // removeCharacter changes only the node's list, so the character's own entry has to be cleared
    // separately.
    node->removeCharacter(character);
    extras->sceneNode = nullptr;
    // The count covers living characters only, so expired list entries do not keep an empty node
    // on its target. The local reference keeps the node valid through removeChild.
    if (node->getCharacterCount() == 0 && node->getParent())
        node->getParent()->removeChild(node);
}

void SceneNode::addCharacter(Character* character)
{
    // Attaching twice keeps a single entry, so the count stays right and a lone character still
    // takes the single-character path when drawn.
    for (const weak_ptr<Character>& attached : m_attached)
        if (attached.get() == character)
            return;
    m_attached.emplace_back(character);
}

void SceneNode::removeCharacter(Character* character)
{
    // Entries whose character has died are swept out in the same pass.
    m_attached.erase(std::remove_if(m_attached.begin(), m_attached.end(),
                         [character](const weak_ptr<Character>& c) { return !c.get() || c.get() == character; }),
        m_attached.end());
}

void SceneNode::clearCharacters()
{
    // An entry is cleared only if it still names this node: the character may have been given to
    // another node, whose link must survive.
    for (const weak_ptr<Character>& attached : m_attached)
        if (Character* character = attached.get())
            if (CharacterExtras* extras = character->findExtras())
                if (extras->sceneNode == this)
                    extras->sceneNode = nullptr;
    m_attached.clear();
}

std::int32_t SceneNode::getCharacterCount() const
{
    std::int32_t count = 0;
    for (const weak_ptr<Character>& attached : m_attached)
        if (attached.get())
            ++count;
    return count;
}

void SceneNode::registerNode(scene::ICullingDataConsumer& consumer)
{
    consumer.process(this, 0);
}

void SceneNode::initSurface()
{
    const boost::intrusive_ptr<scene::IMesh> mesh = m_target ? m_target->getMesh() : nullptr;
    if (!mesh)
        return;
    // Two copies of the first two triangles: kept in the mesh's own
    // coordinates for the texture positions, and in a selector that places
    // them where the target is at each hit test.
    boost::intrusive_ptr<scene::CTriangleSelector> selector(new scene::CTriangleSelector(mesh, nullptr, false));
    // The selector may report fewer than two triangles, or none. The clamp keeps m_triangleCount
    // within m_triangles, and with 0 there is no hit selector and intersect refuses at once.
    std::int32_t count = 0;
    selector->getTriangles(m_triangles, 2, count, nullptr);
    m_triangleCount = std::clamp(count, 0, 2);
    if (m_triangleCount > 0)
        m_hitSelector = new scene::CTriangleSelector(mesh->getMeshBuffer(0), m_target.get(), false, 0, 6);

    // Room for three vertices of each of two triangles, which is also the most that is asked for.
    float uv[6][2];
    const std::int32_t read = readTexCoords(uv, 3 * m_triangleCount);
    // Each vertex is sorted into the quadrant of texture space it lies in, so positions slightly
    // inside the edge still work: (0.02, 0.98) goes to entry 0 and (1, 0) to entry 3. In a quad
    // the two triangles share two corners, so six vertices fill four entries. An entry that no
    // vertex matches stays 0.
    for (std::int32_t k = 0; k < read; ++k) {
        const float u = uv[k][0];
        const float v = uv[k][1];
        // The last vertex to match a corner wins.
        if (u < 0.5f)
            m_corners[v > 0.5f ? 0 : 1] = std::uint16_t(k);
        else
            m_corners[v > 0.5f ? 2 : 3] = std::uint16_t(k);
    }
}

// Fills uv from the front and returns how many pairs are valid; it stops at the first vertex that
// cannot be read. Entries from the returned number on must not be used.
std::int32_t SceneNode::readTexCoords(float (*uv)[2], std::int32_t count) const
{
    const boost::intrusive_ptr<scene::IMesh> mesh = m_target ? m_target->getMesh() : nullptr;
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh ? mesh->getMeshBuffer(0) : nullptr;
    if (!buffer || !buffer->VertexStreams || count <= 0)
        return 0;
    const video::CVertexStreams& streams = *buffer->VertexStreams;
    const std::uint32_t at = streams.findStream(video::EVA_TEXCOORD0);
    // An index past the end of the stream list means the mesh has no texture coordinates.
    if (at >= streams.streams.size())
        return 0;
    const video::SVertexStream& texCoords = streams.streams[at];
    // The type is checked against the table's length before it is used as an index; an unknown
    // type gets size 0 and is refused below.
    const std::uint32_t componentSize = texCoords.valueType < video::EVAVT_COUNT
        ? video::detail::SVertexAttributeTypeInspection::ValueTypeSize[texCoords.valueType]
        : 0;
    if (!texCoords.buffer || componentSize == 0 || texCoords.componentCount < 2)
        return 0;
    MappedBuffer vertices(texCoords.buffer.get());
    if (!vertices.data())
        return 0;
    const video::CPrimitiveStream& primitives = buffer->PrimitiveStream;
    // Size 0 stands for a mesh without an index buffer, whose vertices are taken in order.
    const std::uint32_t indexSize =
        primitives.IndexBuffer ? video::getIndexTypeSize(primitives.IndexType) : 0;
    MappedBuffer indices(indexSize ? primitives.IndexBuffer.get() : nullptr);
    // An index buffer that exists but has an unknown index size or cannot be mapped ends the read.
    // Falling back to vertices in order would pair the wrong corners.
    if (primitives.IndexBuffer && !indices.data())
        return 0;

    // Every read is bounded by the buffers' sizes and the index and vertex
    // counts: a mesh that is no quad reads no byte outside its data.
    const std::int32_t available = std::int32_t(std::min<std::uint32_t>(primitives.IndexCount, std::uint32_t(count)));
    std::int32_t read = 0;
    for (std::int32_t k = 0; k < available; ++k) {
        std::uint32_t index = std::uint32_t(k);
        if (indexSize) {
            // Widened to 64 bits before multiplying, so a large index offset or stride cannot wrap
            // round and slip past the size test.
            const std::uint64_t offset = primitives.IndexOffset + std::uint64_t(k) * indexSize;
            if (offset + indexSize > indices.size())
                break;
            const std::uint8_t* p = indices.data() + offset;
            if (indexSize == 1)
                index = *p;
            else if (indexSize == 2) {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                index = v;
            } else
                std::memcpy(&index, p, 4);
        }
        // A vertex count of 0 gives no limit here; the byte test below still applies.
        if (streams.vertexCount && index >= streams.vertexCount)
            break;
        const std::uint64_t offset = texCoords.offset + std::uint64_t(index) * texCoords.stride;
        // Both components must fit. With floats, an offset of 12, a stride of 20 and index 3, the
        // pair starts at byte 72 and the buffer must hold at least 80.
        if (offset + 2ull * componentSize > vertices.size())
            break;
        if (!readComponent(vertices.data() + offset, texCoords.valueType, &uv[k][0])
            || !readComponent(vertices.data() + offset + componentSize, texCoords.valueType, &uv[k][1]))
            break;
        ++read;
    }
    return read;
}

bool SceneNode::onRegisterSceneNode(std::uint32_t)
{
    bool anyVisible = false;
    // Plain pointers are enough for the choice made below; what gets drawn is held by SmartPtr in
    // the draw list.
    std::vector<Character*> attached;
    for (const weak_ptr<Character>& c : m_attached)
        if (Character* character = c.get()) {
            attached.push_back(character);
            anyVisible = anyVisible || character->isVisible();
        }
    // Leaving before the target is pushed and cleared is what preserves the last image. A render
    // target exists only if the constructor had a driver, so m_driver needs no test further down.
    if (!anyVisible || !m_renderTarget)
        return false;
    Player* player = m_player.get();
    // Held by a counted pointer because root is used again after each character's display call.
    SmartPtr<Root> root(player ? player->getRoot() : nullptr);
    if (!root)
        return false;

    m_drawList.clear();
    // A lone character needs no ordering. With several, the order of attachment says nothing about
    // which lies on top, so the movie is walked and they are drawn in display-list order; one that
    // the walk does not reach is not drawn.
    if (attached.size() == 1)
        m_drawList.emplace_back(attached[0]);
    else if (Character* movie = root->getRootMovie())
        collectCharacters(movie);

    // A drawing may take the node off its target: it stays until it is done.
    const boost::intrusive_ptr<SceneNode> self(this);
    if (!m_driver->pushRenderTarget(m_renderTarget)) {
        m_drawList.clear();
        return false;
    }
    m_driver->clearBuffers(video::ECF_COLOR);
    // Taken out of the field: a drawing that registers the scene again
    // builds a list of its own.
    std::vector<SmartPtr<Character>> drawing;
    drawing.swap(m_drawList);
    for (const SmartPtr<Character>& character : drawing) {
        CharacterExtras* extras = character->getExtras();
        // Cleared while it draws: the display pass skips characters whose
        // record names a node.
        extras->sceneNode = nullptr;
        // Each character gets its own begin and end pair, even when several share the texture.
        root->beginDisplay();
        character->display();
        root->endDisplay();
        // Put back unless the drawing took the character off this node.
        for (const weak_ptr<Character>& c : m_attached)
            if (c.get() == character.get()) {
                character->getExtras()->sceneNode = this;
                break;
            }
    }
    // Balances the push above; no return may be added between the two without popping first.
    m_driver->popRenderTarget();
    return true;
}

void SceneNode::collectCharacters(Character* character)
{
    // Returning here drops the whole subtree, so an attached character below a hidden parent is
    // not drawn.
    if (!character->isVisible() || character->getWorldCxForm().m[3][0] < 0.0f)
        return;
    const CharacterExtras* extras = character->findExtras();
    // The walk goes on below an attached character. One attached further down is skipped while its
    // ancestor draws, because its entry names this node, so it needs a place of its own in the
    // list, after the ancestor.
    if (extras && extras->sceneNode == this)
        m_drawList.emplace_back(character);
    // Sprites, and every other container, are walked in display-list order.
    if (!character->is(CLASS_DISPLAY_OBJECT_CONTAINER))
        return;
    DisplayList& list = static_cast<ASDisplayObjectContainer*>(character)->getDisplayList();
    for (std::int32_t i = 0; i < list.size(); ++i)
        if (Character* child = list.getCharacter(i))
            collectCharacters(child);
}

void SceneNode::getMouse(std::int32_t* x, std::int32_t* y)
{
    updateMouse();
    *x = std::int32_t(m_pointer[0]);
    *y = std::int32_t(m_pointer[1]);
}

void SceneNode::getMouseInParent(Character* character, std::int32_t* x, std::int32_t* y)
{
    updateMouse();
    // Without a parent the movie position is returned as it is. Otherwise the inverse of the
    // parent's world matrix takes it into the parent's coordinates, and a kNoPointer pair is
    // transformed like any other point.
    Point point{m_pointer[0], m_pointer[1]};
    if (Character* parent = character ? character->getParent() : nullptr) {
        Matrix inverse;
        inverse.setInverse(parent->getWorldMatrix());
        inverse.transform(&point);
    }
    *x = std::int32_t(point.x);
    *y = std::int32_t(point.y);
}

void SceneNode::updateMouse()
{
    Player* player = m_player.get();
    Root* root = player ? player->getRoot() : nullptr;
    if (!root || !m_target)
        return;
    const float raw[2] = {root->pointerScreenX, root->pointerScreenY};
    const core::CMatrix4& placement = m_target->getAbsoluteTransformation();
    // The ray is cast again only when the pointer or the target's placement differs from the last
    // query. m_pointerKnown forces the first one, whatever the stored values are.
    if (m_pointerKnown && raw[0] == m_lastPointer[0] && raw[1] == m_lastPointer[1]
        && placement == m_lastTargetTransformation)
        return;

    // Set before the test, so each way of missing the surface leaves kNoPointer rather than an old
    // position.
    m_pointer[0] = kNoPointer;
    m_pointer[1] = kNoPointer;
    scene::CSceneManager* scene = m_target->getSceneManager();
    scene::CSceneCollisionManager* collisions = scene ? scene->getSceneCollisionManager() : nullptr;
    float s = 0.0f;
    float t = 0.0f;
    if (collisions) {
        const core::line3df ray =
            collisions->screenPointToRay(core::vector2di(std::int32_t(raw[0]), std::int32_t(raw[1])), nullptr);
        if (intersect(ray, &s, &t)) {
            // The texture position is scaled to the viewport and then converted like a screen
            // point. In a viewport of 800 by 600, s = 0.25 and t = 0.5 give (200, 300) before
            // screenToMovie.
            Point point{float(root->getViewport().width) * s, float(root->getViewport().height) * t};
            root->screenToMovie(&point);
            m_pointer[0] = point.x;
            m_pointer[1] = point.y;
        }
    }
    // Recorded after a miss as well, so a resting pointer off the surface costs no further ray.
    m_lastPointer[0] = raw[0];
    m_lastPointer[1] = raw[1];
    m_lastTargetTransformation = placement;
    m_pointerKnown = true;
}

bool SceneNode::intersect(const core::line3df& segment, float* s, float* t) const
{
    // Also guarantees that m_triangleCount - 1 is a valid index in the corner lookup below.
    if (!m_target || !m_hitSelector || m_triangleCount == 0)
        return false;
    scene::CSceneManager* scene = m_target->getSceneManager();
    scene::CSceneCollisionManager* collisions = scene ? scene->getSceneCollisionManager() : nullptr;
    core::vector3df hit;
    core::triangle3df triangle;
    // The engine's segment test over the surface as the target is placed
    // now; the nearer hit counts.
    if (!collisions || !collisions->findRayCollision(segment, m_hitSelector, hit, triangle))
        return false;
    // The hit is in world coordinates while m_triangles are in the mesh's own, so it is taken back
    // through the inverse placement before the two are compared.
    const core::CMatrix4& placement = m_target->getAbsoluteTransformation();
    core::CMatrix4 inverse;
    if (!placement.getInverse(inverse))
        inverse = placement;
    const core::vector3df p = inverse.transformVect(hit);
    // The corners' untransformed positions, by vertex number 0 to 5.
    auto corner = [this](std::uint16_t k) -> const core::vector3df& {
        // Vertex 4, for example, is in triangle 4 / 3 = 1 and is its pointB, since 4 % 3 = 1. The
        // minimum keeps to the first triangle when there is only one.
        const core::triangle3df& surface = m_triangles[std::min<std::int32_t>(k / 3, m_triangleCount - 1)];
        return k % 3 == 0 ? surface.pointA : k % 3 == 1 ? surface.pointB : surface.pointC;
    };
    const core::vector3df& p00 = corner(m_corners[1]);
    const core::vector3df& p10 = corner(m_corners[3]);
    const core::vector3df& p01 = corner(m_corners[0]);
    // The hit is projected on the two sides that leave texture position (0,0). With across = (10,
    // 0, 0) and a hit 2.5 along it, s = 25 / 100 = 0.25. The results are not clamped to 0 to 1.
    const core::vector3df across = p10 - p00;
    const core::vector3df down = p01 - p00;
    // These squared lengths are the divisors. The test below is written as "not greater than zero"
    // so that it refuses NaN as well as 0.
    const float acrossSquared = across.dotProduct(across);
    const float downSquared = down.dotProduct(down);
    // A surface without extent along either side has no texture position.
    if (!(acrossSquared > 0.0f) || !(downSquared > 0.0f))
        return false;
    *s = (p - p00).dotProduct(across) / acrossSquared;
    *t = (p - p00).dotProduct(down) / downSquared;
    return true;
}

} // namespace vantle

// The level scene's render queues: the registration override that sends
// nodes with a game layer to the game's eighteen queues, the queue
// operations of the frame and the one routine that draws every list.
#include "level/CustomSceneManager.h"

#include <algorithm>

#include "level/CanBatchDraw.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "graphics/RenderSettings.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/scene/IMesh.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"

namespace {

using zanith::scene::ISceneNode;
using zanith::scene::SMaterialEntry;
using zanith::scene::SNodeEntry;
using zanith::video::CMaterial;

// Collects nodes for drawing and draws what was collected. registerNodeForRendering reads a node's
// game-data flags and files it in a pass-4 queue (solid), a pass-9 queue (transparent) or the
// engine's own lists. The draw methods sort a queue and hand it to DrawRenderList, which prepares
// materials, switches batching, draws the entries and empties the list. A queue therefore draws
// once per registration, and its distances date from when the nodes were registered.
// drawRegisteredListsA runs the engine's lists first, then deals with whatever the game's queues
// still hold.
constexpr std::uint32_t kFlagFirstPerson = SceneObject::kGameDataFirstPersonOverlay;
constexpr std::uint32_t kFlagDistortion = SceneObject::kGameDataDistortion;
constexpr std::uint32_t kFlagHighlighted = SceneObject::kGameDataHighlighted;
constexpr std::uint32_t kFlagSky = 0x800;
constexpr std::uint32_t kFlagHighlightOnly = SceneObject::kGameDataHighlightOnly;
constexpr std::uint32_t kFlagPostDistortion = SceneObject::kGameDataPostDistortion;
constexpr std::uint32_t kFlagReflection = SceneObject::kGameDataReflection;
constexpr std::uint32_t kFlagShadowCaster = 0x10000;
constexpr std::uint32_t kFlagOutlined = 0x20000;

// Shadow casters farther than the shadow map reaches, or too large for it,
// are left out of the shadow pass.
constexpr float kShadowCasterMaxExtent = 900.0f;
// The square of 2750, because it is compared with a squared distance and no root is taken.
constexpr float kShadowCasterMaxDistanceSq = 7562500.0f;

constexpr std::int32_t kNoGameLayer = -1;

// The tests run in order of priority and the first match wins: first-person with distortion gives
// 2, distortion with reflection gives 3. The result indexes both queue arrays, so each value
// returned here, other than kNoGameLayer, has to stay below k_gameLayerCount.
std::int32_t GameLayerOf(std::uint32_t flags)
{
    if (flags & kFlagFirstPerson)
        return (flags & kFlagDistortion) ? 2 : 0;
    if (flags & kFlagDistortion)
        return 3;
    if (flags & kFlagPostDistortion)
        return 4;
    if (flags & kFlagReflection)
        return 5;
    return kNoGameLayer;
}

bool IsMeshKind(std::uint32_t type)
{
    return type == scenenodekinds::kTypeMesh || type == scenenodekinds::kTypeSkinned ||
           type == scenenodekinds::kTypeModular;
}

// The name the refusal message gives: the node's, else its nearest named
// ancestor's.
const char* DisplayName(const ISceneNode* node)
{
    for (const ISceneNode* at = node; at; at = at->getParent()) {
        const char* name = at->getName();
        if (name && *name)
            return name;
    }
    return "";
}

// What the draw routine reads of each kind of entry.
CMaterial* MaterialOf(const SNodeEntry&) { return nullptr; }
// The overload is picked by entry type. Node and light entries answer null, which keeps them out
// of batching, because DrawRenderList needs a material on both neighbours before it joins them.
CMaterial* MaterialOf(const SMaterialEntry& entry) { return entry.material; }
std::uint32_t LayerOf(const SNodeEntry&) { return 0; }
CMaterial* MaterialOf(const zanith::scene::SLightEntry&) { return nullptr; }
std::uint32_t LayerOf(const zanith::scene::SLightEntry&) { return 0; }
std::uint32_t LayerOf(const SMaterialEntry& entry) { return static_cast<std::uint32_t>(entry.layer); }

void Render(ISceneNode* node, std::uint32_t part)
{
    if (zanith::scene::IRenderable* renderable = node->getRenderable())
        renderable->render(part);
}

} // namespace

std::uint32_t CustomSceneManager::GameDataFlags(const ISceneNode* node)
{
    const SceneObject::UserData* data = SceneObject::UserData::Of(node);
    return data ? data->m_flags : 0;
}

template <class Entry>
static void AppendEntry(std::vector<Entry>& queue, ISceneNode* node, const zanith::core::vector3df& camera,
                        CMaterial* material, std::uint32_t part, const zanith::core::vector3df* position,
                        std::int32_t layer)
{
    Entry entry;
    entry.node = node;
    entry.renderData = part;
    entry.material = material;
    entry.layer = layer == zanith::scene::INodeRegisterer::NodeRenderingLayer ? node->getRenderingLayer() : layer;
    const zanith::core::vector3df where = position ? *position : node->getAbsoluteTransformation().getTranslation();
    // The offset is added to the squared distance, so it counts in squared units: a node 30 away
    // with an offset of 100 is stored as 900 + 100 = 1000.
    entry.distance = camera.getDistanceFromSQ(where) + node->getCameraOffset();
    queue.push_back(entry);
}

// Gives false for a null node or a refused one. The checks depend on their order: the shadow
// branch ends the call, the outline branch adds an entry and goes on, and the game layer is looked
// at last.
bool CustomSceneManager::registerNodeForRendering(ISceneNode* node, std::uint32_t context, CMaterial* material,
                                                  std::uint32_t renderData, std::uint32_t pass,
                                                  const zanith::core::vector3df* position, std::int32_t layer)
{
    if (!node)
        return false;
    // A batch compilation draws what registers through the engine's lists.
    if (isCompiling())
        return CSceneManager::registerNodeForRendering(node, context, material, renderData, pass, position, layer);
    const std::uint32_t flags = GameDataFlags(node);
    const std::int32_t gameLayer = GameLayerOf(flags);
    // Set before the other tests, so a sky node does not count as opaque for shadows and, if it
    // has a game layer, can still reach the engine's list through the last return.
    if (flags & kFlagSky)
        pass = zanith::scene::ERP_SKY_BOX;
    if (flags & kFlagHighlighted)
        layer = -1;

    if (m_shadowRegistration && RenderSettings::s_shadowMaps && (flags & kFlagShadowCaster)) {
        // An automatic pass needs a material to be judged, so a null one casts no shadow.
        const bool opaque = pass == zanith::scene::ERP_SOLID ||
                            (pass == zanith::scene::ERP_AUTOMATIC && material &&
                             !zanith::scene::isMaterialBlended(material));
        if (opaque) {
            const zanith::core::aabbox3df& box = node->getBoundingBox(renderData);
            const zanith::core::vector3df extent = box.getExtent();
            if (extent.X < kShadowCasterMaxExtent && extent.Y < kShadowCasterMaxExtent &&
                extent.Z < kShadowCasterMaxExtent &&
                box.getCenter().getDistanceFromSQ(m_cameraPosition) < kShadowCasterMaxDistanceSq)
                AppendEntry(m_pass4Queues[k_shadowLayer], node, m_cameraPosition, material, renderData, position,
                            layer);
        }
        // A caster is finished here whether or not it was queued, which keeps it out of the
        // visible queues during shadow registration.
        return true;
    }

    // An extra entry: the node goes on to its normal queue as well.
    if (flags & kFlagOutlined)
        AppendEntry(m_pass4Queues[k_outlineLayer], node, m_cameraPosition, material, renderData, position, layer);

    if (gameLayer == kNoGameLayer)
        return CSceneManager::registerNodeForRendering(node, context, material, renderData, pass, position, layer);

    const auto* batch = dynamic_cast<const ManualBatchSceneNode*>(m_batchNode.get());
    // A game layer is accepted with no batch node or with a manual batch that is compiled. In
    // other cases the node is refused altogether and does not fall back to the engine's lists.
    if (m_batchNode && !(batch && batch->IsCompiled())) {
        AKLogger::LogGeneral("ERROR: Special layer is not supported on batched meshes (\"%s\" is using layer %i)",
                             DisplayName(node), gameLayer);
        return false;
    }

    // The game's queues take solid and transparent alone, so an automatic pass is settled first; a
    // null material counts as solid.
    if (pass == zanith::scene::ERP_AUTOMATIC)
        pass = material && zanith::scene::isMaterialBlended(material) ? zanith::scene::ERP_TRANSPARENT
                                                                      : zanith::scene::ERP_SOLID;
    if (pass == zanith::scene::ERP_SOLID) {
        AppendEntry(m_pass4Queues[gameLayer], node, m_cameraPosition, material, renderData, position, layer);
        return true;
    }
    if (pass == zanith::scene::ERP_TRANSPARENT) {
        AppendEntry(m_pass9Queues[gameLayer], node, m_cameraPosition, material, renderData, position, layer);
        return true;
    }
    return CSceneManager::registerNodeForRendering(node, context, material, renderData, pass, position, layer);
}

bool CustomSceneManager::HasPass4Entries(std::uint32_t layer) const
{
    return layer < k_gameLayerCount && !m_pass4Queues[layer].empty();
}

bool CustomSceneManager::HasPass9Entries(std::uint32_t layer) const
{
    return layer < k_gameLayerCount && !m_pass9Queues[layer].empty();
}

void CustomSceneManager::ClearPass4Queue(std::uint32_t layer)
{
    if (layer < k_gameLayerCount)
        m_pass4Queues[layer].clear();
}

void CustomSceneManager::ClearPass9Queue(std::uint32_t layer)
{
    if (layer < k_gameLayerCount)
        m_pass9Queues[layer].clear();
}

void CustomSceneManager::DrawPass4Queue(std::uint32_t layer)
{
    PassQueue<SolidRenderEntry> none;
    PassQueue<SolidRenderEntry>& queue = layer < k_gameLayerCount ? m_pass4Queues[layer] : none;
    SortSolidEntries(queue);
    DrawRenderList(zanith::scene::ERP_SOLID, queue);
}

void CustomSceneManager::DrawPass9Queue(std::uint32_t layer)
{
    PassQueue<TransparentRenderEntry> none;
    PassQueue<TransparentRenderEntry>& queue = layer < k_gameLayerCount ? m_pass9Queues[layer] : none;
    std::sort(queue.begin(), queue.end(), LessTransparentRenderEntry);
    DrawRenderList(zanith::scene::ERP_TRANSPARENT, queue);
}

void CustomSceneManager::drawRegisteredListsA(zanith::video::IVideoDriver* driver, bool clear)
{
    CSceneManager::drawRegisteredListsA(driver, clear);
    for (std::uint32_t layer = 0; layer < k_gameLayerCount; ++layer) {
        // These two queues are dropped undrawn, so their entries do not carry over into a later
        // frame.
        if (layer == k_shadowLayer || layer == k_outlineLayer)
            ClearPass4Queue(layer);
        else if (HasPass4Entries(layer))
            DrawPass4Queue(layer);
    }
    // A second loop, so that the solid entries of all layers are drawn before the first
    // transparent one.
    for (std::uint32_t layer = 0; layer < k_gameLayerCount; ++layer)
        if (HasPass9Entries(layer))
            DrawPass9Queue(layer);
    setCurrentRenderPass(zanith::scene::ERP_NONE);
}

void CustomSceneManager::ClearUndrawnEngineLists()
{
    m_discardList.clear();
    m_shadowVolumeList.clear();
    m_orderedList.clear();
    m_renderTargetList.clear();
}

template <class Entry>
void CustomSceneManager::DrawRenderList(std::uint32_t pass, std::vector<Entry>& list)
{
    constexpr std::uint32_t batching = zanith::video::IVideoDriver::EVDF_BATCHING;
    zanith::video::IVideoDriver* driver = m_currentDriver ? m_currentDriver : m_driver.get();
    auto* batchNode = dynamic_cast<ManualBatchSceneNode*>(m_batchNode.get());
    setCurrentRenderPass(pass);

    const std::size_t count = list.size();
    // An empty entry closes the list so that list[i + 1] exists for the last real one, and its
    // null node ends the last batch run. The count was taken before, so it is never drawn.
    list.push_back(Entry{});
    const auto cursorOf = [](const Entry& entry) {
        return SRenderContextEntry{entry.node, entry.renderData, LayerOf(entry)};
    };
    m_currentEntry = m_nextEntry;
    m_nextEntry = cursorOf(list[0]);

    bool previousNotSame = true;
    // Each entry is asked once whether it can batch: as the next entry, the
    // answer carried to its own turn.
    bool nextCanBatch = count > 0 && list[0].node && CanBatchDraw(list[0].node, list[0].renderData);
    for (std::size_t i = 0; i < count; ++i) {
        const bool batchingWasOn = driver && (driver->getFeatures() & batching);
        const boost::intrusive_ptr<CMaterial> material(MaterialOf(list[i]));
        m_currentEntry = m_nextEntry;
        // The cursors move before the null-node test, so a skipped entry does not put them out of
        // step with the loop.
        m_nextEntry = cursorOf(list[i + 1]);
        const Entry& next = list[i + 1];
        const bool canBatch = nextCanBatch;
        nextCanBatch = next.node && CanBatchDraw(next.node, next.renderData);
        ISceneNode* node = m_currentEntry.node;
        if (!node)
            continue;
        const std::uint32_t part = m_currentEntry.renderData;

        CMaterial* nextMaterial = MaterialOf(next);
        const bool sameAsNext = canBatch && nextCanBatch && material &&
                                nextMaterial &&
                                (material.get() == nextMaterial ||
                                 GetMaterialStateKey(material.get()) == GetMaterialStateKey(nextMaterial));
        // Switched before the materials are prepared, as PrepareMaterial reads the feature. For
        // batchable entries A, A, B starting with batching off: the first A matches its neighbour
        // and turns it on, the second ends the run but still draws batched, and B, with no match
        // on either side, turns it off.
        if (driver) {
            if (batchingWasOn) {
                if (!canBatch || (previousNotSame && !sameAsNext))
                    driver->setFeatureEnabled(batching, false);
            } else if (sameAsNext) {
                driver->setFeatureEnabled(batching, true);
            }
        }
        previousNotSame = !sameAsNext;

        const std::uint32_t type = node->getType();
        const boost::intrusive_ptr<zanith::scene::IMesh> batchMesh =
            node == m_batchNode.get() && batchNode ? batchNode->GetBatchMesh() : nullptr;
        if (batchMesh) {
            // Transparent parts are segments; the others are buffers.
            const std::uint32_t buffer =
                pass == zanith::scene::ERP_TRANSPARENT ? batchNode->GetBatchMesh()->getSegmentBufferIndex(part) : part;
            // No owner is passed, so a batch buffer takes the default lighting sample instead of
            // one node's position.
            PrepareMaterial(batchMesh->getMaterial(buffer), nullptr);
        } else if (IsMeshKind(type) || type == zanith::collada::ESNT_DAE_PARTICLE_EMITTER) {
            PrepareNodeMaterials(node);
        }

        const std::uint32_t flags = GameDataFlags(node);
        if (!(flags & kFlagHighlightOnly))
            Render(node, part);

        if (batchMesh) {
            // Outside the transparent pass a part is a buffer index, which is what the marks are
            // indexed by; the size test covers buffers past their end.
            if (pass != zanith::scene::ERP_TRANSPARENT && part < batchNode->GetFirstBufferMarks().size() &&
                batchNode->GetFirstBufferMarks()[part]) {
                SceneObject::HighlightMeshBuffer(batchMesh, part);
                Render(node, part);
                SceneObject::RestoreHighlightedMaterial(batchMesh, part);
            }
        } else if ((flags & kFlagHighlighted) && IsMeshKind(type)) {
            // The highlight is put on for this second draw alone and taken off at once; otherwise
            // the node's next plain draw would show it.
            SceneObject::HighlightNode(node);
            Render(node, part);
            SceneObject::UnhighlightNode(node);
        }
    }

    // Both cursors now hold the closing entry, so they keep no node of this list. It has to happen
    // before clear(), since the closing entry is read from the list.
    m_currentEntry = m_nextEntry;
    m_nextEntry = cursorOf(list[count]);
    list.clear();
    if (driver)
        driver->flushBatch();
}

// The template body is defined in this source file, so an entry type used from elsewhere needs its
// own line here to link.
template void CustomSceneManager::DrawRenderList(std::uint32_t, std::vector<NodeRenderEntry>&);
template void CustomSceneManager::DrawRenderList(std::uint32_t, std::vector<LightRenderEntry>&);
template void CustomSceneManager::DrawRenderList(std::uint32_t, std::vector<SMaterialEntry>&);
template void CustomSceneManager::DrawRenderList(std::uint32_t, std::vector<SolidRenderEntry>&);
template void CustomSceneManager::DrawRenderList(std::uint32_t, std::vector<TransparentRenderEntry>&);

// The terrain's patches: cutting the grid, patch bounds, level distances, the
// per-frame level choice and index rebuild, registration and drawing.

#include "zanith/scene/CTerrainSceneNode.h"

#include "zanith/os/Printer.h"
#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/SViewFrustum.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <cmath>

namespace zanith {
namespace scene {

namespace {

// Cuts the terrain's vertex grid into square patches, gives each one a level from its squared
// distance to the camera, and writes one index list for the patches in view. Each frame starts in
// onRegisterSceneNode, which picks the levels and then rebuilds the indices; render later draws
// the buffer this leaves behind. CurrentLOD in the patches is the shared state: the selection and
// the hand setters write it, and the index writer reads it for a patch and its neighbours.
// createPatches has to run before computePatchBounds, which fills the boxes and neighbour pointers
// that the later steps read.
constexpr double RadiansToDegrees = 57.29577951308232;

// Level L steps by 2^L vertices; hand-set levels above the limit step as the limit.
std::int32_t stepOf(std::int32_t level)
{
    // The level must be 0 or more, because a negative shift is undefined; callers rule out undrawn
    // patches before they get here. Level 3 gives a step of 8.
    return std::int32_t(1) << std::min(level, CTerrainSceneNode::MaxLevelOfDetail);
}

// Corrects by one turn at most, which is enough for the atan2 results passed in: -45 becomes 315.
float wrapDegrees(float angle)
{
    if (angle < 0.0f)
        angle += 360.0f;
    else if (angle >= 360.0f)
        angle -= 360.0f;
    return angle;
}

} // namespace

bool CTerrainSceneNode::isPatchInGrid(std::int32_t patchX, std::int32_t patchZ) const
{
    return patchX >= 0 && patchZ >= 0 && patchX < m_data.PatchCount && patchZ < m_data.PatchCount;
}

// With 16 quads per patch, 257 vertices a side give 256 / 16 = 16 patches a side, while 100
// vertices give 99 / 16 = 6, reaching vertex 96. Replacing the array also resets the levels and
// neighbour pointers, so computePatchBounds has to follow.
void CTerrainSceneNode::createPatches()
{
    // Vertices past the last whole patch belong to none and are never drawn.
    m_data.PatchCount = m_data.Size > 0 ? (m_data.Size - 1) / m_data.CalcPatchSize : 0;
    m_data.Patches.assign(static_cast<std::size_t>(m_data.PatchCount) * m_data.PatchCount, SPatch());
}

// Reads the render copy, so the boxes already include the node's transformation and go stale when
// that copy is rewritten. It also puts each patch back at level 0. The neighbour links are raw
// pointers into the Patches vector and hold only until that vector is reallocated.
void CTerrainSceneNode::computePatchBounds()
{
    m_data.BoundingBox = core::aabbox3df(999999.9f, 999999.9f, 999999.9f, -999999.9f, -999999.9f, -999999.9f);
    const video::CVertexStreams& streams = *m_renderBuffer->VertexStreams;
    const std::uint32_t p = streams.findStream(video::EVA_POSITION);
    const video::SVertexStream* position = p < streams.streams.size() ? &streams.streams[p] : nullptr;
    const std::uint8_t* data = nullptr;
    if (position && position->buffer && position->valueType == video::EVAVT_FLOAT && m_data.PatchCount > 0)
        data = static_cast<const std::uint8_t*>(position->buffer->map(0, 0, position->buffer->getSize()));

    const std::int32_t q = m_data.CalcPatchSize;
    const std::int32_t count = m_data.PatchCount;
    const std::int32_t size = m_data.Size;
    for (std::int32_t px = 0; px < count; ++px) {
        for (std::int32_t pz = 0; pz < count; ++pz) {
            SPatch& patch = m_data.Patches[static_cast<std::size_t>(px) * count + pz];
            patch.CurrentLOD = 0;
            patch.BoundingBox = core::aabbox3df(1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f);
            if (data) {
                // Both edges are included: neighbours share their edge vertices.
                for (std::int32_t i = 0; i <= q; ++i) {
                    for (std::int32_t j = 0; j <= q; ++j) {
                        // Vertex (x, z) has the number x * size + z. Here i runs along x and j
                        // along z, the other way round from getVertexIndex. With 257 vertices a
                        // side and 16 quads per patch, patch (1, 2) starts at 16 * 257 + 32 =
                        // 4144.
                        const std::size_t v = static_cast<std::size_t>(px * q + i) * size + pz * q + j;
                        const float* at =
                            reinterpret_cast<const float*>(data + position->offset + v * position->stride);
                        patch.BoundingBox.addInternalPoint(core::vector3df(at[0], at[1], at[2]));
                    }
                }
            }
            patch.Center = (patch.BoundingBox.MinEdge + patch.BoundingBox.MaxEdge) * 0.5f;
            m_data.BoundingBox.addInternalBox(patch.BoundingBox);
            auto at = [&](std::int32_t x, std::int32_t z) {
                return isPatchInGrid(x, z) ? &m_data.Patches[static_cast<std::size_t>(x) * count + z] : nullptr;
            };
            patch.PreviousX = at(px - 1, pz);
            patch.NextX = at(px + 1, pz);
            patch.NextZ = at(px, pz + 1);
            patch.PreviousZ = at(px, pz - 1);
        }
    }
    if (data)
        position->buffer->unmap();
    m_data.Center = (m_data.BoundingBox.MinEdge + m_data.BoundingBox.MaxEdge) * 0.5f;
    if (m_centerAsPivot)
        m_data.RotationPivot = m_data.Center;
}

// The factor k runs 1, 2, 4, 5, 7 for levels 0 to 4, and the result is already squared. With a
// patch size of 17 and a scale of 1, level 2 gives 16 * 289 = 4624, a distance of 68.
double CTerrainSceneNode::getDefaultLODDistance(std::int32_t level) const
{
    const std::int32_t k = level + 1 + level / 2;
    const float area = m_data.Scale.X * m_data.Scale.Z * static_cast<float>(m_data.PatchSize * m_data.PatchSize);
    return static_cast<double>(k * k) * static_cast<double>(area);
}

// The defaults depend on scale and patch size, so they need recomputing when either changes;
// distances set by hand are left alone.
void CTerrainSceneNode::computeLODDistances()
{
    if (m_customDistances)
        return;
    m_data.LODDistanceThreshold.clear();
    for (std::int32_t i = 0; i < m_data.MaxLOD; ++i)
        m_data.LODDistanceThreshold.push_back(getDefaultLODDistance(i));
}

// The hand-set mark is made before the level is checked, so even a refused level stops later
// recomputation.
bool CTerrainSceneNode::setLODDistance(std::int32_t level, double distance)
{
    m_customDistances = true;
    if (level < 0 || level >= m_data.MaxLOD)
        return false;
    // A distance set before any list was computed (or for a level the list
    // does not reach) must not leave the lower levels without one.
    std::vector<double>& list = m_data.LODDistanceThreshold;
    // Fills up to and including the asked level, whose default is then overwritten. Setting level
    // 2 on an empty list adds three entries and replaces the third.
    while (list.size() <= static_cast<std::size_t>(level))
        list.push_back(getDefaultLODDistance(static_cast<std::int32_t>(list.size())));
    list[static_cast<std::size_t>(level)] = distance * distance;
    return true;
}

// The list can be shorter than the maximum level once distances are set by hand, so this bound
// keeps the selection from reading past its end. With 0 usable levels, patches in view stay at
// level 0.
std::int32_t CTerrainSceneNode::getUsableLODCount() const
{
    return std::max(0, std::min(m_data.MaxLOD, static_cast<std::int32_t>(m_data.LODDistanceThreshold.size())));
}

// The levels must be chosen before the indices are built, since the index writer compares each
// patch with its neighbours. The force flag is cleared only after the selection has seen it.
bool CTerrainSceneNode::onRegisterSceneNode(std::uint32_t)
{
    CSceneManager* sceneManager = getSceneManager();
    if (!sceneManager || !sceneManager->getActiveCamera())
        return true;
    selectPatchLODs();
    buildRenderIndices();
    m_forceRecalculation = false;
    return true;
}

void CTerrainSceneNode::registerNode(ICullingDataConsumer& consumer) { consumer.process(this, 0); }

void CTerrainSceneNode::selectPatchLODs()
{
    CSceneManager* sceneManager = getSceneManager();
    ICameraSceneNode* camera = sceneManager->getActiveCamera();
    // Registration comes before the unchanged-camera return below; after it, the terrain would
    // drop out of every frame in which the camera rests.
    if (INodeRegisterer* registerer = sceneManager->getNodeRegisterer())
        registerer->registerNodeForRendering(this, 0, m_mesh->getMaterial(0).get(), 1, ERP_AUTOMATIC, nullptr,
                                             INodeRegisterer::NodeRenderingLayer);

    const core::vector3df position = camera->getAbsolutePosition();
    const core::vector3df target = camera->getTarget();
    const float fov = camera->getFOV();
    const float dx = target.X - position.X;
    const float dy = target.Y - position.Y;
    const float dz = target.Z - position.Z;
    // Yaw is 0 when looking along +Z and 90 along +X. Pitch is 0 for a level view, 45 when looking
    // halfway down and 315 when looking halfway up.
    const float yaw = wrapDegrees(static_cast<float>(std::atan2(dx, dz) * RadiansToDegrees));
    const float pitch =
        wrapDegrees(static_cast<float>(std::atan2(std::sqrt(dx * dx + dz * dz), dy) * RadiansToDegrees) - 90.0f);

    // A camera that stayed within every delta keeps the previous choice.
    if (!m_forceRecalculation && std::fabs(pitch - m_lastCameraRotation[0]) < m_cameraRotationDelta &&
        std::fabs(yaw - m_lastCameraRotation[1]) < m_cameraRotationDelta &&
        std::fabs(position.X - m_lastCameraPosition.X) < m_cameraMovementDelta &&
        std::fabs(position.Y - m_lastCameraPosition.Y) < m_cameraMovementDelta &&
        std::fabs(position.Z - m_lastCameraPosition.Z) < m_cameraMovementDelta &&
        std::fabs(fov - m_lastCameraFOV) < m_cameraFOVDelta)
        return;
    // The reference view is stored only when a new choice is made, so small moves add up. With the
    // initial movement delta of 10, steps of 4 along one axis reach 12 on the third frame and
    // trigger a new choice.
    m_lastCameraRotation[0] = pitch;
    m_lastCameraRotation[1] = yaw;
    m_lastCameraRotation[2] = 0.0f;
    m_lastCameraPosition = position;
    m_lastCameraFOV = fov;

    const core::aabbox3df& frustum = camera->getViewFrustum().boundingBox;
    const std::int32_t levels = getUsableLODCount();
    const std::vector<double>& distances = m_data.LODDistanceThreshold;
    for (SPatch& patch : m_data.Patches) {
        // This tests against the box around the view frustum, so a patch just outside the frustum
        // itself may still be drawn.
        if (!frustum.intersectsWithBox(patch.BoundingBox)) {
            patch.CurrentLOD = -1;
            continue;
        }
        const double ex = static_cast<double>(position.X) - patch.Center.X;
        const double ey = static_cast<double>(position.Y) - patch.Center.Y;
        const double ez = static_cast<double>(position.Z) - patch.Center.Z;
        const double distance = ex * ex + ey * ey + ez * ez;
        patch.CurrentLOD = 0;
        // Searches from the coarsest level down, so the first threshold reached wins. With
        // thresholds 289, 1156 and 4624, a distance of 40 gives 1600 and picks level 1; a distance
        // of 10 reaches none and keeps level 0.
        for (std::int32_t i = levels - 1; i >= 0; --i) {
            if (distance >= distances[static_cast<std::size_t>(i)]) {
                patch.CurrentLOD = i;
                break;
            }
        }
    }
}

// Here i counts vertices along z and j along x, both from the patch's own corner.
std::uint32_t CTerrainSceneNode::getVertexIndex(std::int32_t patchZ, std::int32_t patchX, const SPatch& patch,
                                                std::int32_t i, std::int32_t j) const
{
    const std::int32_t q = m_data.CalcPatchSize;
    // Steps past the patch's far edge end on it; done first so that an edge
    // reached this way snaps like any other.
    if (i >= m_data.PatchSize)
        i = q;
    if (j >= m_data.PatchSize)
        j = q;
    // Along an edge shared with a coarser neighbour, fall back onto its grid.
    const std::int32_t level = patch.CurrentLOD;
    // Rounds down to the neighbour's step: beside a level 2 neighbour, 5, 6 and 7 all become 4,
    // and triangles between them collapse to nothing. An undrawn neighbour has level -1, which is
    // never coarser, so it causes no snapping.
    auto snap = [level](const SPatch* neighbour, std::int32_t& coordinate) {
        if (neighbour && neighbour->CurrentLOD > level)
            coordinate -= coordinate % stepOf(neighbour->CurrentLOD);
    };
    // An edge at j = 0 or j = q is shared with an x neighbour, so the position along it, i, is
    // what snaps; the z edges work the other way round.
    if (j == 0)
        snap(patch.PreviousX, i);
    else if (j == q)
        snap(patch.NextX, i);
    if (i == 0)
        snap(patch.PreviousZ, j);
    else if (i == q)
        snap(patch.NextZ, j);
    return static_cast<std::uint32_t>((patchX * q + j) * m_data.Size + patchZ * q + i);
}

// Writes six indices per quad and returns how many were written, stopping before a quad that would
// not fit, so no triangle is left half written. The patch's level must be 0 or more. Sixteen quads
// a side at level 2 give 4 * 4 * 6 = 96 indices. Indices are narrowed to T, so 16-bit output suits
// grids of at most 65536 vertices.
template <class T>
std::uint32_t CTerrainSceneNode::writePatchIndices(T* out, std::uint32_t capacity, std::int32_t patchX,
                                                   std::int32_t patchZ) const
{
    const SPatch& patch = m_data.Patches[static_cast<std::size_t>(patchX) * m_data.PatchCount + patchZ];
    const std::int32_t q = m_data.CalcPatchSize;
    const std::int32_t step = stepOf(patch.CurrentLOD);
    const std::int32_t size = m_data.Size;
    const std::uint32_t origin = static_cast<std::uint32_t>(patchX * q * size + patchZ * q);
    std::uint32_t n = 0;
    for (std::int32_t j = 0; j < q; j += step) {
        const bool innerRow = j > 0 && q - j > step;
        for (std::int32_t i = 0; i < q; i += step) {
            if (capacity - n < 6)
                return n;
            T a, b, c, d;
            if (innerRow && i > 0 && q - i > step) {
                // Away from every edge no vertex snaps.
                b = static_cast<T>(origin + static_cast<std::uint32_t>(j * size + i));
                a = static_cast<T>(b + static_cast<std::uint32_t>(step * size));
                d = static_cast<T>(b + static_cast<std::uint32_t>(step));
                c = static_cast<T>(a + static_cast<std::uint32_t>(step));
            } else {
                a = static_cast<T>(getVertexIndex(patchZ, patchX, patch, i, j + step));
                b = static_cast<T>(getVertexIndex(patchZ, patchX, patch, i, j));
                c = static_cast<T>(getVertexIndex(patchZ, patchX, patch, i + step, j + step));
                d = static_cast<T>(getVertexIndex(patchZ, patchX, patch, i + step, j));
            }
            // Two triangles, a-b-c and c-b-d, share the diagonal b-c and keep the same winding.
            out[n++] = a;
            out[n++] = b;
            out[n++] = c;
            out[n++] = c;
            out[n++] = b;
            out[n++] = d;
        }
    }
    return n;
}

// Packs the drawn patches one after another from IndexOffset on. An absent buffer or unknown index
// type leaves the previous counts untouched.
void CTerrainSceneNode::buildRenderIndices()
{
    video::CPrimitiveStream& primitives = m_renderBuffer->PrimitiveStream;
    video::IBuffer* buffer = primitives.IndexBuffer.get();
    if (!buffer || (primitives.IndexType != video::EIT_16BIT && primitives.IndexType != video::EIT_32BIT))
        return;
    const std::uint32_t indexSize = video::getIndexTypeSize(primitives.IndexType);
    const std::uint32_t bytes = buffer->getSize();
    std::uint32_t written = 0;
    if (primitives.IndexOffset < bytes) {
        // Capacity counts indices, not bytes, and is held to what really remains in the buffer.
        // The writer never returns more than it was offered, so the unsigned capacity - written
        // cannot wrap below zero.
        const std::uint32_t capacity = std::min(m_indexCapacity, (bytes - primitives.IndexOffset) / indexSize);
        void* mapped = buffer->map(1, primitives.IndexOffset, bytes - primitives.IndexOffset);
        if (mapped) {
            const std::int32_t count = m_data.PatchCount;
            for (std::int32_t px = 0; px < count; ++px) {
                for (std::int32_t pz = 0; pz < count; ++pz) {
                    if (m_data.Patches[static_cast<std::size_t>(px) * count + pz].CurrentLOD < 0)
                        continue;
                    if (primitives.IndexType == video::EIT_16BIT)
                        written += writePatchIndices(static_cast<std::uint16_t*>(mapped) + written,
                                                     capacity - written, px, pz);
                    else
                        written += writePatchIndices(static_cast<std::uint32_t*>(mapped) + written,
                                                     capacity - written, px, pz);
                }
            }
            buffer->unmap();
        }
    }
    // Also reached when mapping failed, so the count becomes 0 and the previous frame's indices
    // are not drawn again.
    m_indicesToRender = written;
    primitives.IndexCount = written;
}

// Borrows CurrentLOD of the whole grid for the call and restores it before returning, so it must
// not run while something else reads the levels.
std::int32_t CTerrainSceneNode::getPatchIndices(std::vector<std::uint32_t>& indices, std::int32_t patchX,
                                                std::int32_t patchZ, std::int32_t level)
{
    if (!isPatchInGrid(patchX, patchZ) || level < -1 || level >= m_data.MaxLOD)
        return -1;
    // Every patch at the asked level, so that the neighbours count as equally fine.
    std::vector<std::int32_t> saved;
    if (level != -1) {
        getPatchLODs(saved);
        setPatchLODs(level);
    }
    std::int32_t result = -2;
    if (m_data.Patches[static_cast<std::size_t>(patchX) * m_data.PatchCount + patchZ].CurrentLOD >= 0) {
        // Sized for the finest level with room to spare: a patch size of 17 gives 1734 entries, of
        // which 16 quads a side fill 1536. Only the first entries, as many as the returned count,
        // belong to the patch.
        indices.resize(static_cast<std::size_t>(m_data.PatchSize) * m_data.PatchSize * 6);
        result = static_cast<std::int32_t>(
            writePatchIndices(indices.data(), static_cast<std::uint32_t>(indices.size()), patchX, patchZ));
    }
    if (level != -1)
        setPatchLODs(saved);
    return result;
}

std::int32_t CTerrainSceneNode::getPatchLODs(std::vector<std::int32_t>& levels) const
{
    levels.clear();
    for (const SPatch& patch : m_data.Patches)
        levels.push_back(patch.CurrentLOD);
    return static_cast<std::int32_t>(levels.size());
}

// Levels set by hand last until the selection next runs in full; while the camera stays within its
// deltas they are kept.
void CTerrainSceneNode::setPatchLODs(std::int32_t level)
{
    for (SPatch& patch : m_data.Patches)
        patch.CurrentLOD = level;
}

// Entries beyond the number of patches are ignored.
bool CTerrainSceneNode::setPatchLODs(const std::vector<std::int32_t>& levels)
{
    if (levels.size() < m_data.Patches.size()) {
        os::Printer::logf(3, "Terrain patch levels refused: %lu levels for %lu patches", levels.size(),
                          m_data.Patches.size());
        return false;
    }
    for (std::size_t i = 0; i < m_data.Patches.size(); ++i)
        m_data.Patches[i].CurrentLOD = levels[i];
    return true;
}

bool CTerrainSceneNode::setPatchLOD(std::int32_t patchX, std::int32_t patchZ, std::int32_t level)
{
    if (!isPatchInGrid(patchX, patchZ))
        return false;
    m_data.Patches[static_cast<std::size_t>(patchX) * m_data.PatchCount + patchZ].CurrentLOD = level;
    return true;
}

const core::aabbox3df& CTerrainSceneNode::getPatchBoundingBox(std::int32_t patchX, std::int32_t patchZ) const
{
    // Static so that the returned reference outlives the call. A reference to a real patch's box
    // lasts only until the patches are rebuilt.
    static const core::aabbox3df Empty;
    if (!isPatchInGrid(patchX, patchZ))
        return Empty;
    return m_data.Patches[static_cast<std::size_t>(patchX) * m_data.PatchCount + patchZ].BoundingBox;
}

void CTerrainSceneNode::render(std::uint32_t part)
{
    CSceneManager* sceneManager = getSceneManager();
    // The flag is compared with the whole mask, so every bit in it has to be set.
    if ((getFlags() & ESNF_TRULY_VISIBLE) != ESNF_TRULY_VISIBLE || !sceneManager ||
        !sceneManager->getActiveCamera() || m_mesh->getMeshBufferCount() == 0)
        return;
    video::IVideoDriver* driver = sceneManager->getCurrentVideoDriver();
    if (!driver)
        return;
    // The render copy's vertices already carry the node's transformation; another world matrix
    // would apply it twice. Part 0 sets only this matrix and draws nothing.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    if (part == 0)
        return;
    driver->setMaterial(m_mesh->getMaterial(0), m_mesh->getMaterialVertexAttributeMap(0));
    // Held for the draw: a draw may run code that drops the node's references.
    const boost::intrusive_ptr<CMeshBuffer> buffer = m_renderBuffer;
    driver->drawMeshBuffer(buffer);
}

} // namespace scene
} // namespace zanith

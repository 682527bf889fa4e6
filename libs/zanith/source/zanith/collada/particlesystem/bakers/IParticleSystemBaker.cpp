/*
 * Shares one index buffer per kind between the particle systems of the process and reads the atlas
 * transform that bakers apply to texture coordinates. registerSystem records a capacity and grows
 * the buffer, after which the caller fills and binds it; unregisterSystem shrinks or drops it
 * again. The block is sized from the largest registered capacity, so fewer particles simply use
 * its beginning. The registry has no lock, and registering and unregistering assert the drawing
 * thread.
 */
#include "zanith/collada/particlesystem/bakers/IParticleSystemBaker.h"

#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/drawingThread.h"
#include "zanith/collada/particlesystem/particleBuffers.h"
#include "zanith/os/Printer.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/texture/ITexture.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zanith {
namespace collada {
namespace ps {

namespace {

using SEntry = std::pair<const CParticleSystem*, std::uint32_t>;

// Both arrays are indexed by kind. A buffer stays null until the first registration of its kind,
// and an entry pairs a system's address, used only for comparison, with its capacity.
struct SRegistry
{
    boost::intrusive_ptr<video::IBuffer> buffers[IParticleSystemBaker::EIK_COUNT];
    std::vector<SEntry> entries[IParticleSystemBaker::EIK_COUNT];
};

SRegistry& registry()
{
    static SRegistry instance;
    return instance;
}

std::vector<SEntry>::iterator findEntry(std::vector<SEntry>& entries, const CParticleSystem* system)
{
    return std::find_if(entries.begin(), entries.end(), [system](const SEntry& e) { return e.first == system; });
}

std::uint32_t largestCount(const std::vector<SEntry>& entries)
{
    // Stays 0 for an empty list, which callers take as no particles.
    std::uint32_t largest = 0;
    for (const SEntry& e : entries)
        largest = std::max(largest, e.second);
    return largest;
}

} // namespace

std::uint32_t IParticleSystemBaker::getMaxIndexedParticles(std::uint32_t kind)
{
    // 65,536 index values divided by the vertices per particle, rounded down: 65,536 / 5 gives
    // 13,107, whose highest index is 65,534.
    static const std::uint32_t limits[EIK_COUNT] = {13107, 16384, 32768};
    return kind < EIK_COUNT ? limits[kind] : 0;
}

std::uint32_t IParticleSystemBaker::getPatternVertexCount(std::uint32_t kind)
{
    static const std::uint32_t counts[EIK_COUNT] = {5, 4, 2};
    return kind < EIK_COUNT ? counts[kind] : 0;
}

std::uint32_t IParticleSystemBaker::getPatternIndexCount(std::uint32_t kind)
{
    // Has to agree with what writeIndexPattern emits per particle, because buffer sizes and the
    // fill limit are computed from it.
    static const std::uint32_t counts[EIK_COUNT] = {12, 6, 2};
    return kind < EIK_COUNT ? counts[kind] : 0;
}

IParticleSystemBaker::~IParticleSystemBaker() = default;

void IParticleSystemBaker::createVertexStreams(CParticleSystem*, scene::CMeshBuffer*, std::uint32_t attributeMask,
                                               boost::intrusive_ptr<video::CVertexStreams>& out)
{
    out = video::CVertexStreams::allocate(attributeMask);
    if (out)
        out->setStreams(nullptr, attributeMask, false, false);
}

void IParticleSystemBaker::updateTextureTransform(CParticleSystem* system)
{
    // Cleared first, so every early return leaves texture coordinates untouched, whatever scale
    // and offset an earlier call stored.
    m_HasTextureTransform = false;
    video::CMaterial* material = system ? system->m_Material.get() : nullptr;
    if (!material || !material->getMaterialRenderer())
        return;
    const std::uint16_t id = material->getMaterialRenderer()->getParameterIDBySemantic(video::ESPT_TEXTURE, 0, true);
    if (id == 0xFFFF)
        return;
    boost::intrusive_ptr<video::ITexture> texture;
    if (!material->getParameter(id, 0, texture) || !texture)
        return;
    texture->getUVTransform(m_TextureScale, m_TextureOffset);
    m_HasTextureTransform = texture->getParent() != nullptr;
}

bool IParticleSystemBaker::registerSystem(std::uint32_t kind, CParticleSystem* system)
{
    assertDrawingThread();
    if (kind >= EIK_COUNT || !system)
        return false;
    // The capacity counts, not the live particles, so the buffer need not grow as particles are
    // born.
    const std::uint32_t count = system->m_MaxParticles;
    if (count > getMaxIndexedParticles(kind)) {
        os::Printer::logf(3, "Particle system of %u particles refused: index kind %u reaches at most %u", count, kind,
                          getMaxIndexedParticles(kind));
        return false;
    }
    SRegistry& r = registry();
    std::vector<SEntry>& entries = r.entries[kind];
    boost::intrusive_ptr<video::IBuffer>& buffer = r.buffers[kind];
    if (!buffer) {
        buffer = createParticleBuffer(system->m_Driver, video::EBT_INDEX, video::EBU_STATIC,
                                      video::IBuffer::EBS_OWNS_CLIENT_DATA, 1);
        if (!buffer)
            return false;
    }
    const auto entry = findEntry(entries, system);
    // A system that registers again replaces its count instead of gaining a second entry.
    if (entry != entries.end())
        entry->second = count;
    else
        entries.emplace_back(system, count);
    // Two bytes per index: a largest count of 100 quads needs 100 * 6 * 2 = 1,200 bytes. The limit
    // checked above keeps the product far below 32-bit overflow.
    const std::uint32_t need = largestCount(entries) * getPatternIndexCount(kind) * 2;
    if (need > buffer->getSize() && !giveNewBlock(*buffer, need)) {
        os::Printer::logf(3, "Particle index buffer of %u bytes could not be had", need);
        // Searched again because emplace_back may have invalidated the earlier iterator. Without
        // the erase, later sizes would count a system that was refused.
        entries.erase(findEntry(entries, system));
        return false;
    }
    return true;
}

void IParticleSystemBaker::unregisterSystem(std::uint32_t kind, CParticleSystem* system)
{
    assertDrawingThread();
    if (kind >= EIK_COUNT)
        return;
    SRegistry& r = registry();
    std::vector<SEntry>& entries = r.entries[kind];
    const auto entry = findEntry(entries, system);
    if (entry == entries.end())
        return;
    // Copied out because the erase invalidates the iterator.
    const std::uint32_t removed = entry->second;
    entries.erase(entry);
    boost::intrusive_ptr<video::IBuffer>& buffer = r.buffers[kind];
    if (!buffer)
        return;
    // Held by the registry and the primitive stream being torn down, or by no
    // system any more: the registry lets go, so no buffer outlives the systems
    // (and the driver) it was made for.
    if (buffer->getReferenceCount() <= 2 || entries.empty()) {
        buffer.reset();
        return;
    }
    const std::uint32_t largest = largestCount(entries);
    // Shrinks only if the removed count was larger than all the others: with quads, 500 leaving
    // 200 goes from 6,000 to 2,400 bytes, while an equal count changes nothing. The new block must
    // be filled before it is bound.
    if (largest > 0 && largest < removed && giveNewBlock(*buffer, largest * getPatternIndexCount(kind) * 2) &&
        fillStaticIndexBuffer(kind))
        buffer->bind(2, 0);
}

bool IParticleSystemBaker::fillStaticIndexBuffer(std::uint32_t kind)
{
    if (kind >= EIK_COUNT)
        return false;
    SRegistry& r = registry();
    video::IBuffer* buffer = r.buffers[kind].get();
    if (!buffer)
        return false;
    // Limited to the whole particles that fit the buffer, so the pattern cannot run past the
    // mapped block.
    const std::uint32_t count = std::min(largestCount(r.entries[kind]),
                                         buffer->getSize() / (getPatternIndexCount(kind) * 2));
    void* data = buffer->map(1, 0, buffer->getSize());
    if (!data)
        return false;
    writeIndexPattern(kind, static_cast<std::uint16_t*>(data), count);
    buffer->unmap();
    return true;
}

// The caller provides room for count times the kind's pattern index count; an unknown kind writes
// nothing.
void IParticleSystemBaker::writeIndexPattern(std::uint32_t kind, std::uint16_t* out, std::uint32_t count)
{
    for (std::uint32_t p = 0; p < count; ++p) {
        switch (kind) {
        case EIK_CENTER_VERTEX: {
            // Vertex b is the centre and b + 1 to b + 4 the rim; the last triangle returns to b +
            // 1 to close the fan. Particle 2 gives 10 11 12, 10 12 13, 10 13 14, 10 14 11.
            const auto b = static_cast<std::uint16_t>(5 * p);
            const std::uint16_t fan[12] = {b,
                                           static_cast<std::uint16_t>(b + 1),
                                           static_cast<std::uint16_t>(b + 2),
                                           b,
                                           static_cast<std::uint16_t>(b + 2),
                                           static_cast<std::uint16_t>(b + 3),
                                           b,
                                           static_cast<std::uint16_t>(b + 3),
                                           static_cast<std::uint16_t>(b + 4),
                                           b,
                                           static_cast<std::uint16_t>(b + 4),
                                           static_cast<std::uint16_t>(b + 1)};
            std::copy(fan, fan + 12, out);
            out += 12;
            break;
        }
        case EIK_QUADS: {
            // Both triangles share the diagonal from b to b + 2: particle 3 gives 12 13 14, 12 14
            // 15.
            const auto b = static_cast<std::uint16_t>(4 * p);
            const std::uint16_t quad[6] = {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                           b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
            std::copy(quad, quad + 6, out);
            out += 6;
            break;
        }
        // Plain ascending values without a break, so each particle's pair joins onto the one
        // before.
        case EIK_STRIPS:
            *out++ = static_cast<std::uint16_t>(2 * p);
            *out++ = static_cast<std::uint16_t>(2 * p + 1);
            break;
        default:
            return;
        }
    }
}

const boost::intrusive_ptr<video::IBuffer>& IParticleSystemBaker::getStaticIndexBuffer(std::uint32_t kind)
{
    // An empty pointer that outlives the call, since a reference is returned. For a valid kind the
    // reference is to the registry's own slot, which unregisterSystem may empty; copy it to keep
    // the buffer.
    static const boost::intrusive_ptr<video::IBuffer> none;
    return kind < EIK_COUNT ? registry().buffers[kind] : none;
}

std::uint32_t IParticleSystemBaker::getLargestRegisteredCount(std::uint32_t kind)
{
    return kind < EIK_COUNT ? largestCount(registry().entries[kind]) : 0;
}

std::uint32_t IParticleSystemBaker::getRegisteredCount(std::uint32_t kind, const CParticleSystem* system)
{
    // The result 0 stands for an unknown kind, an unregistered system or a registered capacity of
    // 0.
    if (kind >= EIK_COUNT)
        return 0;
    std::vector<SEntry>& entries = registry().entries[kind];
    const auto entry = findEntry(entries, system);
    return entry != entries.end() ? entry->second : 0;
}

} // namespace ps
} // namespace collada
} // namespace zanith

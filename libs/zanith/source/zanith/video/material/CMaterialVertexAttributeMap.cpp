/*
 * Keeps one counted attribute table per renderer pass in a single memory block: the object first,
 * then an array of table pointers. create builds the block with every slot empty, and allocate or
 * copy may then fill the slots. set and get turn a technique and pass into a slot number through
 * placeOf, which asks the renderer, so the map holds a reference to it. The last release destroys
 * the object and frees the block.
 */
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

#include "Memory/CustomAlloc.h"

#include <new>

namespace zanith {
namespace video {

namespace {

std::size_t tablesOffset()
{
    // Rounds the object size up so that the array behind it is aligned: with alignment 8, 32 bytes
    // stay 32, while 33 would become 40.
    const std::size_t align = alignof(boost::intrusive_ptr<SAttributeStreamMap>);
    return (sizeof(CMaterialVertexAttributeMap) + align - 1) / align * align;
}

} // namespace

CMaterialVertexAttributeMap::CMaterialVertexAttributeMap(const boost::intrusive_ptr<CMaterialRenderer>& renderer)
    : m_renderer(renderer), m_passCount(renderer->getPassCount())
{
}

CMaterialVertexAttributeMap* CMaterialVertexAttributeMap::create(const boost::intrusive_ptr<CMaterialRenderer>& renderer)
{
    if (!renderer)
        return nullptr;
    const std::size_t size =
        tablesOffset() + sizeof(boost::intrusive_ptr<SAttributeStreamMap>) * renderer->getPassCount();
    auto* memory = static_cast<std::uint8_t*>(ZanithAlloc(size, 0));
    if (!memory)
        return nullptr;
    auto* map = new (memory) CMaterialVertexAttributeMap(renderer);
    map->m_tables = reinterpret_cast<boost::intrusive_ptr<SAttributeStreamMap>*>(memory + tablesOffset());
    // The slots are raw memory until here. Assigning to one that was not constructed would release
    // a garbage pointer.
    for (std::uint32_t i = 0; i < map->m_passCount; ++i)
        new (map->m_tables + i) boost::intrusive_ptr<SAttributeStreamMap>();
    return map;
}

CMaterialVertexAttributeMap::~CMaterialVertexAttributeMap()
{
    // The array lies behind the object, not among its members, so its references must be dropped
    // by hand.
    for (std::uint32_t i = 0; i < m_passCount; ++i)
        m_tables[i].~intrusive_ptr();
    // The renderer goes with the members.
}

boost::intrusive_ptr<CMaterialVertexAttributeMap>
CMaterialVertexAttributeMap::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                      const CVertexStreams* streams)
{
    CMaterialVertexAttributeMap* map = create(renderer);
    if (!map)
        return nullptr;
    for (std::uint32_t i = 0; i < map->m_passCount; ++i) {
        boost::intrusive_ptr<SAttributeStreamMap> table(new SAttributeStreamMap());
        makeAttributeStreamMap(*table, streams);
        map->m_tables[i] = table;
    }
    // create hands over a count of zero; this pointer raises it to one.
    return boost::intrusive_ptr<CMaterialVertexAttributeMap>(map);
}

boost::intrusive_ptr<CMaterialVertexAttributeMap>
CMaterialVertexAttributeMap::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer)
{
    return boost::intrusive_ptr<CMaterialVertexAttributeMap>(create(renderer));
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CMaterialVertexAttributeMap::copy(const CMaterialVertexAttributeMap& source,
                                                                                   bool ownCopies)
{
    CMaterialVertexAttributeMap* map = create(source.m_renderer);
    if (!map)
        return nullptr;
    for (std::uint32_t i = 0; i < map->m_passCount; ++i) {
        // With shared tables, a change inside a table shows in both maps, but set replaces the
        // slot of one map only. An empty slot stays empty either way.
        const boost::intrusive_ptr<SAttributeStreamMap>& table = source.m_tables[i];
        if (ownCopies && table)
            map->m_tables[i] = new SAttributeStreamMap(*table);
        else
            map->m_tables[i] = table;
    }
    return boost::intrusive_ptr<CMaterialVertexAttributeMap>(map);
}

std::uint32_t CMaterialVertexAttributeMap::placeOf(std::uint8_t technique, std::uint8_t pass) const
{
    const STechnique* entry = m_renderer->getTechnique(technique);
    // m_passCount is no valid slot, so set and get can test for it. With a first pass index of 3,
    // pass 1 gets slot 4.
    if (!entry || pass >= entry->PassCount)
        return m_passCount;
    return m_renderer->getFirstPassIndex(technique) + pass;
}

bool CMaterialVertexAttributeMap::set(std::uint8_t technique, std::uint8_t pass,
                                      const boost::intrusive_ptr<SAttributeStreamMap>& table)
{
    const std::uint32_t place = placeOf(technique, pass);
    if (place >= m_passCount)
        return false;
    m_tables[place] = table;
    return true;
}

SAttributeStreamMap* CMaterialVertexAttributeMap::get(std::uint8_t technique, std::uint8_t pass) const
{
    const std::uint32_t place = placeOf(technique, pass);
    return place < m_passCount ? m_tables[place].get() : nullptr;
}

void intrusive_ptr_add_ref(const CMaterialVertexAttributeMap* map)
{
    map->m_referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void intrusive_ptr_release(const CMaterialVertexAttributeMap* map)
{
    // fetch_sub returns the count before the step, so 1 means the last reference is gone.
    if (map->m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    auto* self = const_cast<CMaterialVertexAttributeMap*>(map);
    // The object was placed in ZanithAlloc memory, so delete would be wrong here.
    self->~CMaterialVertexAttributeMap();
    ZanithFree(self);
}

} // namespace video
} // namespace zanith

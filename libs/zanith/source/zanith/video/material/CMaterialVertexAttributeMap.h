#pragma once

#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/CVertexStreams.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>

namespace zanith {
namespace video {

// For every pass of one renderer (technique by technique), the table that says
// which vertex stream carries each vertex attribute, so that a mesh buffer is
// connected to a pass without a search. One allocation; counted.
class CMaterialVertexAttributeMap
{
public:
    // Every pass gets its own table made from the streams.
    static boost::intrusive_ptr<CMaterialVertexAttributeMap> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                                      const CVertexStreams* streams);
    // No table in any pass.
    static boost::intrusive_ptr<CMaterialVertexAttributeMap> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer);
    // Same renderer; the passes share the source's tables, or hold copies of them.
    static boost::intrusive_ptr<CMaterialVertexAttributeMap> copy(const CMaterialVertexAttributeMap& source,
                                                                  bool ownCopies);

    CMaterialVertexAttributeMap(const CMaterialVertexAttributeMap&) = delete;
    CMaterialVertexAttributeMap& operator=(const CMaterialVertexAttributeMap&) = delete;

    // Puts the table in the place of (technique, pass), releasing the one there;
    // false for a technique or pass the renderer does not have.
    bool set(std::uint8_t technique, std::uint8_t pass, const boost::intrusive_ptr<SAttributeStreamMap>& table);
    // The table of (technique, pass); none when unset or out of range.
    SAttributeStreamMap* get(std::uint8_t technique, std::uint8_t pass) const;

    const boost::intrusive_ptr<CMaterialRenderer>& getMaterialRenderer() const { return m_renderer; }
    std::uint32_t getPassCount() const { return m_passCount; }
    std::uint32_t getReferenceCount() const { return m_referenceCount.load(std::memory_order_acquire); }

private:
    friend void intrusive_ptr_add_ref(const CMaterialVertexAttributeMap* map);
    friend void intrusive_ptr_release(const CMaterialVertexAttributeMap* map);

    explicit CMaterialVertexAttributeMap(const boost::intrusive_ptr<CMaterialRenderer>& renderer);
    ~CMaterialVertexAttributeMap();
    static CMaterialVertexAttributeMap* create(const boost::intrusive_ptr<CMaterialRenderer>& renderer);
    // Place of (technique, pass); getPassCount() when out of range.
    std::uint32_t placeOf(std::uint8_t technique, std::uint8_t pass) const;

    mutable std::atomic<std::uint32_t> m_referenceCount{0};
    boost::intrusive_ptr<CMaterialRenderer> m_renderer;
    std::uint32_t m_passCount = 0;
    boost::intrusive_ptr<SAttributeStreamMap>* m_tables = nullptr;
};

void intrusive_ptr_add_ref(const CMaterialVertexAttributeMap* map);
void intrusive_ptr_release(const CMaterialVertexAttributeMap* map);

} // namespace video
} // namespace zanith

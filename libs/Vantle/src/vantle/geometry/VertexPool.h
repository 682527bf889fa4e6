#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vantle {

// The points of one tessellation pass, in twips: every point fed to the
// tessellator and every vertex it makes at an intersection takes the next
// entry (x, y, z with z = 0), and the entry's address is the vertex data the
// tessellator hands back. Entries live in chunks of 8192 that are never moved,
// so the addresses stay valid for the whole pass however many it takes.
// Process-wide, used on the thread that builds the mesh sets.
class VertexPool
{
public:
    static constexpr std::int32_t kChunkSize = 8192;

    static VertexPool& instance();

    // Starts a pass: the entries are taken again from the first one; the
    // chunks stay allocated.
    void reset() { m_count = 0; }
    double* take(double x, double y, double z);
    std::int32_t getCount() const { return m_count; }

private:
    std::vector<std::unique_ptr<double[]>> m_chunks;
    std::int32_t m_count = 0;
};

} // namespace vantle

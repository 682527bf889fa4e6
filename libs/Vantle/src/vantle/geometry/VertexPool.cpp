/*
 * Hands out three-double vertex entries from one shared pool; it grows by whole chunks and never
 * moves existing ones, so pointers given to the tessellator stay valid.
 */
#include "vantle/geometry/VertexPool.h"

namespace vantle {

VertexPool& VertexPool::instance()
{
    static VertexPool pool;
    return pool;
}

double* VertexPool::take(double x, double y, double z)
{
    const std::size_t chunk = std::size_t(m_count / kChunkSize);
    if (chunk == m_chunks.size())
        m_chunks.emplace_back(new double[std::size_t(kChunkSize) * 3]);
    double* entry = m_chunks[chunk].get() + std::size_t(m_count % kChunkSize) * 3;
    entry[0] = x;
    entry[1] = y;
    entry[2] = z;
    ++m_count;
    return entry;
}

} // namespace vantle

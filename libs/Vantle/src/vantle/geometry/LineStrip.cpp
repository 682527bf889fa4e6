/*
 * Keeps a copy of a line's points with their bounds, and draws it by applying the style and
 * sending the handler a record that points at the stored coordinates.
 */
#include "vantle/geometry/LineStrip.h"

#include "vantle/core/log.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/geometry/LineStyle.h"
#include "vantle/geometry/Mesh.h"

namespace vantle {

LineStrip::LineStrip(std::int32_t style, const float* points, int count)
    : m_style(style)
{
    // Points are x, y pairs, so a count of 3 copies 6 floats; a negative count copies none.
    for (int i = 0; i < 2 * count; ++i)
        m_points.push_back(points[i]);
    m_bounds = pointBounds(m_points.data(), count < 0 ? 0 : count);
}

void LineStrip::display(LineStyle& style, float ratio) const
{
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    style.apply(ratio);
    const int count = m_points.size() / 2;
    // The record's count has 16 bits, so 65536 points would wrap to 0.
    if (count > 65535) {
        logError("line of %d points is too long to draw\n", count);
        return;
    }
    DrawRecord record;
    record.kind = DrawRecord::LINE_STRIP;
    record.vertices = m_points.data();
    record.vertexCount = std::uint16_t(count);
    record.bounds = m_bounds;
    handler->drawIndexed(record);
}

} // namespace vantle

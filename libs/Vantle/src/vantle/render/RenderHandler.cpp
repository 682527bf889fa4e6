#include "vantle/render/RenderHandler.h"

#include <cmath>

namespace vantle {

RenderHandler* s_render_handler = nullptr;

void flushRendering()
{
    if (s_render_handler)
        s_render_handler->flush();
}

void RenderHandler::pushMatrix3D(const Matrix4& matrix, Character* owner)
{
    Transform3D entry;
    entry.matrix = matrix;
    entry.owner = owner;
    m_3DStack.push_back(entry);
}

void RenderHandler::popMatrix3D()
{
    if (m_3DStack.size() > 0)
        m_3DStack.resize(m_3DStack.size() - 1);
}

} // namespace vantle

namespace vantle {

void RenderHandler::setPerspective(float fov, std::int32_t width, std::int32_t height)
{
    const double half = double(fov) * M_PI / 360.0;
    stageWidth = width;
    stageHeight = height;
    fieldOfView = fov;
    // A field of view of 0 has no focal length: the previous one stays.
    const double tangent = std::tan(half);
    if (tangent != 0.0)
        focalLength = float(double(width) / tangent);
    cosHalfFieldOfView = float(std::cos(half));
    m_3DStack.resize(0);
    clipRect[0] = 0.0f;
    clipRect[1] = float(width);
    clipRect[2] = 0.0f;
    clipRect[3] = float(height);
}

} // namespace vantle

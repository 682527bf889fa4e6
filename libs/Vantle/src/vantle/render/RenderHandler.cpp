#include "vantle/render/RenderHandler.h"

namespace vantle {

RenderHandler* s_render_handler = nullptr;

void flushRendering()
{
    if (s_render_handler)
        s_render_handler->flush();
}

void RenderHandler::push3DMatrix(const Matrix4& matrix, Character* owner)
{
    Transform3D entry;
    entry.matrix = matrix;
    entry.owner = owner;
    m_3DStack.push_back(entry);
}

void RenderHandler::pop3DMatrix()
{
    if (m_3DStack.size() > 0)
        m_3DStack.resize(m_3DStack.size() - 1);
}

} // namespace vantle

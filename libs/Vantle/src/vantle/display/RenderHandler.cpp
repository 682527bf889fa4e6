/*
 * Holds the installed renderer and forwards flushes to it, if any.
 */
#include "vantle/display/RenderHandler.h"

namespace vantle {

RenderHandler* s_render_handler = nullptr;

void flushRendering()
{
    if (s_render_handler)
        s_render_handler->flush();
}

} // namespace vantle

#include "vantle/display/RenderHandler.h"

namespace vantle {

RenderHandler* s_render_handler = nullptr;

} // namespace vantle

/*
 * Keeps one handler pointer for the whole program and hides it from callers while it is unusable.
 */
#include "vantle/standin/SoundHandler.h"

namespace vantle {

namespace {
SoundHandler* s_handler = nullptr;
}

SoundHandler* getSoundHandler()
{
    return s_handler && s_handler->isUsable() ? s_handler : nullptr;
}

void setSoundHandler(SoundHandler* handler)
{
    s_handler = handler;
}

} // namespace vantle

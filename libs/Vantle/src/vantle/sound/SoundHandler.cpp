/*
 * Keeps one process-wide pointer to a handler that it does not own, and turns rate codes into Hz.
 */
#include "vantle/sound/SoundHandler.h"

namespace vantle {

namespace {
SoundHandler* s_handler = nullptr;
}

SoundHandler* getSoundHandler()
{
    return s_handler && s_handler->isUsable() ? s_handler : nullptr;
}

SoundHandler* getInstalledSoundHandler()
{
    return s_handler;
}

void setSoundHandler(SoundHandler* handler)
{
    s_handler = handler;
}

int getSampleRate(int rateCode)
{
    static const int kRates[4] = {5512, 11025, 22050, 44100};
    // The mask keeps the index in 0 to 3: code 5 gives entry 1, 11025.
    return kRates[rateCode & 3];
}

} // namespace vantle

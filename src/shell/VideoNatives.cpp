#include "shell/VideoNatives.h"

#include "shell/FlashSubtitlesManager.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cmath>
#include <cstdint>

namespace {

const char* VideoName(const vantle::FunctionCall& fn)
{
    const char* text = fn.nargs > 0 ? fn.arg(0).toCStr() : nullptr;
    return text != nullptr ? text : "";
}

// Seconds from the movie to whole milliseconds, in single precision as the
// movies' timing expects; a time that is not a number or does not fit is
// no time on screen.
std::int32_t ToMilliseconds(double seconds)
{
    const float ms = static_cast<float>(seconds) * 1000.0f;
    if (!std::isfinite(ms) || ms < -2147483648.0f || ms >= 2147483648.0f)
        return -1;
    return static_cast<std::int32_t>(ms);
}

} // namespace

void NativeGetVideoPath(const vantle::FunctionCall& fn)
{
    const char* name = VideoName(fn);
    FlashSubtitlesManager::GetInstance()->Load(name);
    if (fn.result != nullptr)
        fn.result->setString(name);
}

void NativeGetVideoSubtitle(const vantle::FunctionCall& fn)
{
    const char* name = VideoName(fn);
    const std::int32_t ms = ToMilliseconds(fn.nargs > 1 ? fn.arg(1).toNumber() : 0.0);
    const char* text = FlashSubtitlesManager::GetInstance()->GetText(name, ms);
    if (fn.result != nullptr)
        fn.result->setString(text != nullptr ? text : "");
}

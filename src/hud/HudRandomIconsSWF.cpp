/*
 * Maps a stage index to a clip label, widening to 64 bits so adding one cannot overflow.
 */
#include "hud/HudRandomIconsSWF.h"

#include <string>

void HudRandomIconsSWF::SetClipState(std::int32_t index, std::int32_t flag)
{
    if (index == -1) {
        m_clipState = -1;
        return;
    }
    const std::string label = "stage" + std::to_string(static_cast<std::int64_t>(index) + 1);
    PlayClipAnim(index, label.c_str(), flag);
}

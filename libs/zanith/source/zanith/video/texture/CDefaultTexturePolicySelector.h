#pragma once

#include "zanith/video/texture/CSimpleTexturePolicySelector.h"

#include <cstdint>

namespace zanith {
namespace video {

class CTextureManager;

// The engine's selector: one default policy over a new video-memory budget.
class CDefaultTexturePolicySelector : public CSimpleTexturePolicySelector
{
public:
    static constexpr std::uint32_t DefaultBudget = 0x4000000; // 64 MiB

    explicit CDefaultTexturePolicySelector(CTextureManager* manager);
    CDefaultTexturePolicySelector(std::uint32_t budget, CTextureManager* manager);
};

} // namespace video
} // namespace zanith

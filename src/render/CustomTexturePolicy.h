#pragma once

#include <cstdint>

#include "zanith/video/texture/CDefaultTexturePolicy.h"

namespace Structs {
class PerformanceProfile;
}

// The game's one texture policy: the default policy's budget and answers,
// except that a texture with mip levels is represented by its reduced
// companion, every level but the largest, and its full data never loads,
// unless the profile's texture mip flag asks for whole textures; nothing
// streams.
class CustomTexturePolicy : public zanith::video::CDefaultTexturePolicy
{
public:
    // The texture mip flag: field 33 of the profile record, its flag 23.
    static constexpr int kTextureMipFlag = 23;

    // Takes ownership of budget; reads the profile, which outlives it, at
    // every query (the application's active profile is loaded later).
    CustomTexturePolicy(zanith::video::CTextureMemoryBudget* budget, const Structs::PerformanceProfile* profile);

    // False with the texture mip flag set; else whether the texture has more
    // than one mip level.
    bool isReducedOnly(const boost::intrusive_ptr<zanith::video::ITexture>& texture) override;
    bool isStreamingAllowed(const boost::intrusive_ptr<zanith::video::ITexture>& texture) override;
    // The texture's level count minus 1 (0 for a texture without levels).
    std::uint32_t getReducedLevelCount(const boost::intrusive_ptr<zanith::video::ITexture>& texture) override;

private:
    const Structs::PerformanceProfile* m_profile;
};

// The game's texture policy and its selector.

#include "render/CustomTexturePolicySelector.h"

#include <gtest/gtest.h>

#include "records/PerformanceProfile.h"
#include "zanith/video/texture/CTextureMemoryBudget.h"
#include "zanith/video/texture/ITexture.h"

namespace {

using zanith::video::ITexture;

boost::intrusive_ptr<ITexture> Texture(std::uint32_t side, bool mipmaps)
{
    zanith::video::STextureDesc desc;
    desc.Width = side;
    desc.Height = side;
    desc.HasMipmaps = mipmaps;
    return new ITexture("t", nullptr, desc);
}

TEST(CustomTexturePolicy, AnswersByTheMipLevelsAndTheProfileFlag)
{
    Structs::PerformanceProfile profile;
    CustomTexturePolicySelector selector(nullptr, &profile);
    CustomTexturePolicy* policy = selector.GetPolicy();
    ASSERT_NE(policy, nullptr);
    ASSERT_NE(policy->getBudget(), nullptr);
    EXPECT_EQ(policy->getBudget()->getBudget(), 0x4000000u);

    const auto eight = Texture(8, true);
    const auto single = Texture(8, false);
    ASSERT_EQ(eight->getLevelCount(), 4u);
    ASSERT_EQ(single->getLevelCount(), 1u);
    EXPECT_EQ(selector.getTexturePolicy(eight), policy);
    EXPECT_EQ(selector.getTexturePolicy(single), policy) << "one policy for every texture";

    const struct {
        const boost::intrusive_ptr<ITexture>* texture;
        bool mipFlag;
        bool reducedOnly;
        std::uint32_t reducedLevels;
    } cases[] = {{&eight, false, true, 3}, {&single, false, false, 0}, {&eight, true, false, 3},
                 {&single, true, false, 0}};
    for (const auto& c : cases) {
        profile.SetFlag(CustomTexturePolicy::kTextureMipFlag, c.mipFlag);
        const auto& texture = *c.texture;
        EXPECT_EQ(policy->isReducedOnly(texture), c.reducedOnly) << texture->getLevelCount() << " " << c.mipFlag;
        EXPECT_FALSE(policy->isStreamingAllowed(texture));
        EXPECT_EQ(policy->getReducedLevelCount(texture), c.reducedLevels);
        // The others keep the default answers.
        EXPECT_EQ(policy->getSkippedLevelCount(texture), 0u);
        EXPECT_FALSE(policy->isMipmappingDisabled(texture));
        EXPECT_FALSE(policy->isLoadedInBackgroundAtOnce(texture));
    }
    EXPECT_FALSE(policy->isReducedOnly(nullptr));
    EXPECT_EQ(policy->getReducedLevelCount(nullptr), 0u);
}

} // namespace

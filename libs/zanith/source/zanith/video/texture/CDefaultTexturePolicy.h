#pragma once

#include "zanith/video/texture/ITexturePolicy.h"

namespace zanith {
namespace video {

class CTextureMemoryBudget;

// Loads every texture whole, with its mipmaps, streaming allowed, a companion
// of two levels; counts resident textures against a budget it owns.
class CDefaultTexturePolicy : public ITexturePolicy
{
public:
    // Takes ownership of budget.
    explicit CDefaultTexturePolicy(CTextureMemoryBudget* budget);
    ~CDefaultTexturePolicy() override;

    std::uint32_t getSkippedLevelCount(const boost::intrusive_ptr<ITexture>& texture) override;
    bool isMipmappingDisabled(const boost::intrusive_ptr<ITexture>& texture) override;
    bool isReducedOnly(const boost::intrusive_ptr<ITexture>& texture) override;
    bool isLoadedInBackgroundAtOnce(const boost::intrusive_ptr<ITexture>& texture) override;
    bool isStreamingAllowed(const boost::intrusive_ptr<ITexture>& texture) override;
    std::uint32_t getReducedLevelCount(const boost::intrusive_ptr<ITexture>& texture) override;
    boost::intrusive_ptr<ITexture> getReducedTexture(const boost::intrusive_ptr<ITexture>& texture) override;

    bool addResidentTexture(ITexture* texture) override;
    bool removeResidentTexture(ITexture* texture) override;
    void touchTexture(ITexture* texture, std::uint32_t stamp) override;
    bool makeRoom(std::uint32_t bytes) override;

    CTextureMemoryBudget* getBudget() const { return m_budget; }

private:
    CTextureMemoryBudget* m_budget;
};

} // namespace video
} // namespace zanith

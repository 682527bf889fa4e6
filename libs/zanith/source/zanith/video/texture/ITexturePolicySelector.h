#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace video {

class ITexture;
class ITexturePolicy;

// Chooses the policy of each texture the texture manager loads.
class ITexturePolicySelector : public IReferenceCounted
{
public:
    // The caller takes its own reference to the policy.
    virtual ITexturePolicy* getTexturePolicy(const boost::intrusive_ptr<ITexture>& texture) = 0;
};

} // namespace video
} // namespace zanith

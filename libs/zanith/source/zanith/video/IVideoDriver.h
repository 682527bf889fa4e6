#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace video {

class CTextureManager;

// The rendering device. So far it offers what attribute values need of it, its
// texture manager; drawing, materials and resource creation come with the
// driver code.
class IVideoDriver : public IReferenceCounted
{
public:
    virtual CTextureManager* getTextureManager() const = 0;
};

} // namespace video
} // namespace zanith

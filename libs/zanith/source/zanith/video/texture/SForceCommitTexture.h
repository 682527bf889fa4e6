#pragma once

#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace video {

// The body of a task that commits a texture on the thread that owns the
// context; holds the texture until the task has run or is destroyed.
struct SForceCommitTexture
{
    boost::intrusive_ptr<ITexture> Texture;

    void operator()() const;
};

} // namespace video
} // namespace zanith

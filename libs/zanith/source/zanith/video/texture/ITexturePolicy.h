#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {

class ITexture;

// Decides, per texture, how the texture manager loads it (mip levels dropped,
// mipmaps at all, a reduced companion while the full data loads in the
// background) and keeps the textures counted as resident in video memory
// within a budget. The game derives its own policies from the default one.
class ITexturePolicy : public IReferenceCounted
{
public:
    // Top mip levels dropped before the texture's data is read.
    virtual std::uint32_t getSkippedLevelCount(const boost::intrusive_ptr<ITexture>& texture) = 0;
    // The texture is created with one level.
    virtual bool isMipmappingDisabled(const boost::intrusive_ptr<ITexture>& texture) = 0;
    // The reduced companion stands for the texture; its full data is never loaded.
    virtual bool isReducedOnly(const boost::intrusive_ptr<ITexture>& texture) = 0;
    // The background load of the full data starts as soon as the texture is registered.
    virtual bool isLoadedInBackgroundAtOnce(const boost::intrusive_ptr<ITexture>& texture) = 0;
    // A reduced companion and background loading may be used.
    virtual bool isStreamingAllowed(const boost::intrusive_ptr<ITexture>& texture) = 0;
    // The number of smallest mip levels the reduced companion keeps.
    virtual std::uint32_t getReducedLevelCount(const boost::intrusive_ptr<ITexture>& texture) = 0;
    virtual bool isReserved(const boost::intrusive_ptr<ITexture>&) { return false; }
    // A ready companion to use instead of building a reduced one; null for none.
    virtual boost::intrusive_ptr<ITexture> getReducedTexture(const boost::intrusive_ptr<ITexture>& texture) = 0;

    // The video-memory budget. Adding and making room run on the loading worker
    // threads, touching on the thread that binds, removal on whichever thread
    // destroys or re-initialises the texture.
    virtual bool addResidentTexture(ITexture* texture) = 0;
    virtual bool removeResidentTexture(ITexture* texture) = 0;
    virtual void touchTexture(ITexture* texture, std::uint32_t stamp) = 0;
    virtual bool makeRoom(std::uint32_t bytes) = 0;
};

} // namespace video
} // namespace zanith

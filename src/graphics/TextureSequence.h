#pragma once

#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "zanith/video/texture/ITexture.h"

namespace zanith::video {
class CMaterial;
}

// True when the name contains "_sequence_": such a texture stands for a
// flip-book of every resource of its folder whose name begins with the same
// text up to and including "_sequence_".
bool IsTextureSequenceName(const char* name);

// A material texture parameter that flips through the images of a sequence,
// each shown for its own milliseconds, looping. Built once per parameter when
// the material's user data is built; the draw-time preparation applies it
// with the game time.
class TextureSequence
{
public:
    using TexturePtr = boost::intrusive_ptr<zanith::video::ITexture>;

    struct Frame
    {
        std::int32_t start = 0;
        std::int32_t duration = 0;
        std::int32_t end = 0;
        // Empty when the frame's file failed to load.
        TexturePtr texture;
    };

    // The folder listing holds at most this many frames; further files are
    // left out (the last ones in name order).
    static constexpr std::int32_t k_maxFrames = 256;
    // A frame without "_time" in its name inherits the duration of the frame
    // before it; the first one gets this.
    static constexpr std::int32_t k_defaultDuration = 100;

    // Finds the sequence's files through the resource index and loads their
    // textures through the texture manager of the given texture's driver. No
    // matching resource (or no index, or a path without folder) gives an
    // empty sequence.
    TextureSequence(std::uint16_t parameterId, zanith::video::ITexture* texture);

    // The texture shown at the time; empty when the sequence has no frame.
    // Consecutive times within a loop search on from the frame found last.
    TexturePtr GetFrame(std::int32_t timeMs) const;
    // Sets the parameter (array index 0) to the frame of the time; an empty
    // sequence leaves the parameter as it is.
    void Apply(zanith::video::CMaterial* material, std::int32_t timeMs) const;

    std::uint16_t GetParameterId() const { return m_parameterId; }
    const std::vector<Frame>& GetFrames() const { return m_frames; }
    std::int32_t GetTotalDuration() const { return m_totalDuration; }

private:
    std::uint16_t m_parameterId;
    std::vector<Frame> m_frames;
    std::int32_t m_totalDuration = 0;
    // A search cache only: the draw-time preparation applies sequences
    // through the material's read-only user data.
    mutable std::int32_t m_currentFrame = 0;
};

#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "standin/CallLog.h"
#include "zanith/video/texture/ITexture.h"

namespace zanith::video {
class CMaterial;
}

// Stand-in for the graphics layer's texture sequences until they exist: a
// sequence of one frame, the texture that names it, for the parameter it
// drives. Its making is recorded.
class TextureSequence
{
public:
    struct Frame
    {
        std::int32_t start = 0;
        std::int32_t duration = 0;
        std::int32_t end = 0;
        boost::intrusive_ptr<zanith::video::ITexture> texture;
    };

    // A texture whose name contains "_sequence_" starts a sequence.
    static bool IsTextureSequenceName(const char* name) { return name && std::strstr(name, "_sequence_"); }

    TextureSequence(std::uint16_t parameterId, zanith::video::ITexture* texture) : m_parameterId(parameterId)
    {
        Frame frame;
        frame.texture = texture;
        m_frames.push_back(frame);
        CallLog::Record("TextureSequence " + std::to_string(parameterId) + " " +
                        (texture && texture->getName() ? texture->getName() : ""));
    }

    // The frame of the game time into the material's parameter (recorded).
    void Apply(zanith::video::CMaterial* material, std::int32_t timeMs) const
    {
        CallLog::Record("TextureSequence::Apply " + std::to_string(m_parameterId) + " " + std::to_string(timeMs) +
                        (material ? "" : " (null)"));
    }

    std::uint16_t GetParameterId() const { return m_parameterId; }
    const std::vector<Frame>& GetFrames() const { return m_frames; }

private:
    std::uint16_t m_parameterId;
    std::vector<Frame> m_frames;
};

#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"

#include <cstdint>

namespace vantle {

class ASNetStream;
class CharacterDef;

// A video on the stage, as far as the script class Video reaches it: its
// picture size and the net stream it shows. Without a definition (a
// script-made video) it is 1 by 1.
class VideoStreamInstance : public Character
{
public:
    VideoStreamInstance(Player* player, CharacterDef* definition, Character* parent, std::int32_t id);
    ~VideoStreamInstance() override;

    bool is(int classId) const override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;

    // Shows stream when it is a net stream; anything else, null included,
    // detaches the stream shown.
    void attachStream(ASObject* stream);
    ASNetStream* getStream() const { return m_netStream.get(); }
    std::uint16_t getPictureWidth() const { return m_width; }
    std::uint16_t getPictureHeight() const { return m_height; }
    void setPictureSize(std::uint16_t width, std::uint16_t height)
    {
        m_width = width;
        m_height = height;
    }

private:
    std::uint16_t m_width = 1;
    std::uint16_t m_height = 1;
    SmartPtr<ASNetStream> m_netStream;
};

} // namespace vantle

#pragma once

#include "vantle/display/CharacterDef.h"

#include <cstdint>

namespace vantle {

class MovieDefinitionSub;

// A video stream of a movie: the picture size, decoding hints and frame
// count of its DefineVideoStream tag. The frames embedded in the movie are
// not kept; pictures come from a net stream attached to an instance.
class VideoStreamDefinition : public CharacterDef
{
public:
    explicit VideoStreamDefinition(Player* player);
    ~VideoStreamDefinition() override;

    bool is(int classId) const override;
    // (0, width) by (0, height).
    void getBound(Rect* bounds) override;
    // A video instance; none once the player is gone.
    Character* createCharacterInstance(Character* parent, std::int32_t id) override;
    // The body after the id of DefineVideoStream (60) or VideoFrame (61);
    // other tags are ignored.
    void read(Stream* in, int tagType, MovieDefinitionSub* definition);

    std::uint16_t getWidth() const { return m_width; }
    std::uint16_t getHeight() const { return m_height; }
    std::uint8_t getDeblocking() const { return m_deblocking; }
    bool getSmoothing() const { return m_smoothing; }
    std::uint8_t getCodecId() const { return m_codecId; }
    std::int32_t getFrameCount() const { return m_frameCount; }

private:
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::uint8_t m_deblocking = 0;
    bool m_smoothing = false;
    std::uint8_t m_codecId = 0;
    // The frames themselves are not kept, so the frame table is only its
    // length.
    std::int32_t m_frameCount = 0;
};

} // namespace vantle

#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

class ASNetStream;
class VideoStreamDefinition;

// A video on the stage: a width by height rectangle that shows the current
// picture of the net stream a script attached, advancing that stream each
// frame. Without a definition (a script-made video) it is 1 by 1.
class VideoStreamInstance : public Character
{
public:
    VideoStreamInstance(Player* player, VideoStreamDefinition* definition, Character* parent, std::int32_t id);
    ~VideoStreamInstance() override;

    bool is(int classId) const override;
    // Script members first, then "attachVideo" in any case.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;
    // Delivers the attached stream's status events.
    void advance(float deltaTime) override;
    // The stream's picture over the rectangle; nothing without a stream.
    void display() override;
    // The rectangle through the local matrix, attached or not.
    void getLocalBounds(Rect* bounds) override;
    CharacterDef* getCharacterDef() override;

    // Shows stream when it is a net stream; anything else, null included,
    // detaches the stream shown.
    void attachStream(ASObject* stream);
    ASNetStream* getStream() const { return m_netStream.get(); }
    std::uint16_t getPictureWidth() const { return m_width; }
    std::uint16_t getPictureHeight() const { return m_height; }
    // The picture size a script gives a video it makes.
    void setPictureSize(std::uint16_t width, std::uint16_t height)
    {
        m_width = width;
        m_height = height;
    }

private:
    SmartPtr<VideoStreamDefinition> m_definition;
    std::uint16_t m_width = 1;
    std::uint16_t m_height = 1;
    SmartPtr<ASNetStream> m_netStream;
};

// The script method attachVideo(stream) of video instances.
void attachVideo(const FunctionCall& fn);

} // namespace vantle

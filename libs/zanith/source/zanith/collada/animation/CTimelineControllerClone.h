#pragma once

#include "zanith/scene/ITimelineController.h"

namespace zanith {
namespace collada {

// The controller of a copied animator: it follows the controller of the
// original, to which every clip, range, loop and speed operation goes. Its own
// update does nothing (the original's owner advances it), and so does giving it
// events; its own time and range fields stay at 0.
class CTimelineControllerClone : public scene::ITimelineController
{
public:
    explicit CTimelineControllerClone(scene::ITimelineController& source);
    ~CTimelineControllerClone() override;

    bool willPassEnd(float frameTimeMs) const override { return m_source->willPassEnd(frameTimeMs); }
    void setCurrentTime(float time) override { m_source->setCurrentTime(time); }
    void setCurrentClip(std::int32_t index) override { m_source->setCurrentClip(index); }
    std::int32_t setCurrentClipByName(const char* name) override { return m_source->setCurrentClipByName(name); }
    std::int32_t findClip(const char* name) override { return m_source->findClip(name); }
    std::int32_t getClipCount() const override { return m_source->getClipCount(); }
    float getClipStart(std::int32_t index) const override { return m_source->getClipStart(index); }
    float getClipEnd(std::int32_t index) const override { return m_source->getClipEnd(index); }
    float getClipLength(std::int32_t index) const override { return m_source->getClipLength(index); }
    float getCurrentClipStart() const override { return m_source->getCurrentClipStart(); }
    float getCurrentClipEnd() const override { return m_source->getCurrentClipEnd(); }
    float getCurrentClipLength() const override { return m_source->getCurrentClipLength(); }
    std::int32_t getCurrentClip() const override { return m_source->getCurrentClip(); }
    const char* getClipName(std::int32_t index) const override { return m_source->getClipName(index); }
    void setLoop(bool loop) override { m_source->setLoop(loop); }
    bool isLooping() const override { return m_source->isLooping(); }
    void setSpeed(float speed) override { m_source->setSpeed(speed); }
    float getSpeed() const override { return m_source->getSpeed(); }
    void setRange(float start, float end, bool moveToStart) override { m_source->setRange(start, end, moveToStart); }

    const boost::intrusive_ptr<scene::ITimelineController>& getSource() const { return m_source; }

private:
    boost::intrusive_ptr<scene::ITimelineController> m_source;
};

} // namespace collada
} // namespace zanith

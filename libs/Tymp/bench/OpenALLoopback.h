#pragma once

// An OpenAL Soft loopback device that renders 16-bit stereo at 32 kHz into
// memory (the rate the mixer benchmarks use): the peer they measure against.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <initializer_list>
#include <vector>

class OpenALLoopback
{
public:
    // extra: context attributes after the output format, without the final 0.
    explicit OpenALLoopback(std::initializer_list<ALCint> extra)
    {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        m_device = open ? open(nullptr) : nullptr;
        if (!m_device || !m_render)
            return;
        std::vector<ALCint> attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                          ALC_SHORT_SOFT,           ALC_FREQUENCY,   32000};
        attributes.insert(attributes.end(), extra);
        attributes.push_back(0);
        m_context = alcCreateContext(m_device, attributes.data());
        alcMakeContextCurrent(m_context);
    }
    ~OpenALLoopback()
    {
        if (!m_device)
            return;
        alcMakeContextCurrent(nullptr);
        if (m_context)
            alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }
    OpenALLoopback(const OpenALLoopback&) = delete;
    OpenALLoopback& operator=(const OpenALLoopback&) = delete;

    bool isOpen() const { return m_device && m_render; }
    void render(void* out, ALCsizei frames) { m_render(m_device, out, frames); }

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
};

#pragma once

namespace tymp {
// Base of the effect plug-ins that a mixing bus runs over its 32-bit stereo frames.
class CustomDSP {
public:
    virtual ~CustomDSP();
    virtual void Process(int* in, int* out, int frames) = 0;
    // Stores the sample rate; a plug-in works on stereo frames of format 0 only.
    virtual bool Configure(float sampleRate, int channels, int format);
    // Called when the plug-in is taken off its bus or replaced.
    virtual void OnDetach();
    // Asked before each pass whether the plug-in still has work while its bus
    // has input or not.
    virtual bool KeepAlive(bool hasInput);

    float GetSampleRate() const { return m_sampleRate; }

protected:
    float m_sampleRate = -1.0f;
};
}

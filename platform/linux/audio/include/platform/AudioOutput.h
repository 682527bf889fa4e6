#pragma once

#include <string>
#include <utility>

// Sound output over SDL2: one playback device of signed 16-bit stereo frames,
// fed by a callback on SDL's audio thread.
namespace platform {
class AudioOutput {
public:
    // Fills frames stereo frames at the device rate.
    typedef void (*FillFunction)(void* user, short* out, int frames);

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Starts SDL's audio subsystem and opens the default device, asking for
    // wantedRate (a different rate is accepted) and blocks of about wantedFrames.
    // The device starts paused. On failure answers false with SDL's error text.
    bool Open(int wantedRate, int wantedFrames, FillFunction fill, void* user, std::string* error);
    void Close();
    void SetPaused(bool paused);
    bool IsOpen() const { return m_device != 0; }
    int GetRate() const { return m_rate; }
    int GetFrames() const { return m_frames; }

    // One line on the program's console.
    static void ConsoleLine(const char* text);

private:
    std::pair<FillFunction, void*> m_target{nullptr, nullptr};
    unsigned m_device = 0;
    int m_rate = 0;
    int m_frames = 0;
    bool m_subsystemStarted = false;
};
}

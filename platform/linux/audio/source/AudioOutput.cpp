/*
 * Plays sound through one SDL device, whose callback hands each buffer to the caller's fill
 * function. Open first closes what an earlier call left, and a failure once the subsystem runs
 * goes back through Close, so no half-open state remains.
 */
#include "platform/AudioOutput.h"

#include "brum/Console.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

namespace {

// libasound writes each failure of a device search to standard error (eight
// lines on a machine without sound); SDL2's error says why no device opened,
// and the audio engine says that once.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

namespace platform {
AudioOutput::~AudioOutput()
{
    Close();
}

bool AudioOutput::Open(int wantedRate, int wantedFrames, FillFunction fill, void* user, std::string* error)
{
    Close();
    snd_lib_error_set_handler(&IgnoreAlsaError);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    m_subsystemStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = wantedRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(wantedFrames);
    wanted.callback = [](void* userdata, Uint8* stream, int bytes) {
        auto* self = static_cast<std::pair<FillFunction, void*>*>(userdata);
        // A stereo frame is two 16-bit samples, 4 bytes, so a 4096-byte buffer asks for 1024
        // frames.
        self->first(self->second, reinterpret_cast<short*>(stream), bytes / 4);
    };
    // SDL keeps a pointer to this member, not a copy, so it is filled before the device opens and
    // must outlive it.
    m_target = {fill, user};
    wanted.userdata = &m_target;
    SDL_AudioSpec obtained{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_device == 0 || obtained.format != AUDIO_S16SYS || obtained.channels != 2 || obtained.freq <= 0) {
        // The error text is taken before Close, whose own SDL calls could replace it.
        if (error)
            *error = m_device == 0 ? SDL_GetError() : "unsupported device format";
        Close();
        return false;
    }
    m_rate = obtained.freq;
    m_frames = obtained.samples;
    return true;
}

void AudioOutput::Close()
{
    // The device goes before its subsystem; once it is closed, SDL no longer calls the fill
    // function.
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemStarted = false;
    }
    m_rate = 0;
    m_frames = 0;
}

void AudioOutput::SetPaused(bool paused)
{
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void AudioOutput::ConsoleLine(const char* text)
{
    brum::Println("%s", text);
}
}

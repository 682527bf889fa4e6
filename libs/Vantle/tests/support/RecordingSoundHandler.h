/*
 * Takes the place of a real sound backend. Constructing the object installs it through
 * setSoundHandler, and from then on the sound calls of the library land here. Except for isUsable,
 * each handler method appends a text line to calls in order of arrival, so a test can compare a
 * whole sequence. Answers come from fields the test sets beforehand: loadable, position and
 * usable.
 */
#pragma once

#include "vantle/sound/SoundHandler.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vantle_test {

// A sound handler that records every call, installed for its lifetime.
// Created sounds keep a copy of their data; handles count from 100.
class RecordingSoundHandler : public vantle::SoundHandler
{
public:
    struct Sound
    {
        int handle;
        std::vector<std::uint8_t> data;
        int sampleCount;
        int format;
        int sampleRate;
        bool stereo;
    };

    RecordingSoundHandler() { vantle::setSoundHandler(this); }
    // Installs null rather than an earlier handler, so the lifetimes of two recorders must not
    // overlap.
    ~RecordingSoundHandler() override { vantle::setSoundHandler(nullptr); }
    RecordingSoundHandler(const RecordingSoundHandler&) = delete;
    RecordingSoundHandler& operator=(const RecordingSoundHandler&) = delete;

    int createSound(const void* data, int byteCount, int sampleCount, int format, int sampleRate,
        bool stereo) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Taken before the push, so the first sound gets 100 and the second 101. deleteSound keeps
        // the entry, which leaves handles unique and sounds[handle - 100] valid.
        int handle = 100 + int(sounds.size());
        // With null data the range is empty whatever byteCount says, while sampleCount is stored
        // as given.
        sounds.push_back(Sound{handle, std::vector<std::uint8_t>(bytes, bytes + (bytes ? byteCount : 0)),
            sampleCount, format, sampleRate, stereo});
        calls.push_back("create " + std::to_string(handle));
        return handle;
    }
    void appendSound(int handle, const void* data, int byteCount) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Bytes for all handles share this one buffer; the handle and byte count in the call line
        // tell them apart.
        appended.insert(appended.end(), bytes, bytes + byteCount);
        calls.push_back("append " + std::to_string(handle) + " " + std::to_string(byteCount));
    }
    void playSound(int handle, int loops) override
    {
        calls.push_back("play " + std::to_string(handle) + " " + std::to_string(loops));
    }
    void stopSound(int handle) override { calls.push_back("stop " + std::to_string(handle)); }
    void pauseSound(int handle, bool pause) override
    {
        // The bool is promoted to int, so pausing handle 100 gives "pause 100 1".
        calls.push_back("pause " + std::to_string(handle) + " " + std::to_string(pause));
    }
    void deleteSound(int handle) override { calls.push_back("delete " + std::to_string(handle)); }
    bool isUsable() const override { return usable; }
    // Files named in loadable answer their handle; any other name fails.
    int loadSound(const char* fileName) override
    {
        // Logged before the lookup, so failed loads appear too. fileName must not be null.
        calls.push_back(std::string("load ") + fileName);
        auto it = loadable.find(fileName);
        return it == loadable.end() ? -1 : it->second;
    }
    void setVolume(int handle, int volume) override
    {
        calls.push_back("volume " + std::to_string(handle) + " " + std::to_string(volume));
    }
    int getPosition(int handle) override
    {
        calls.push_back("position " + std::to_string(handle));
        return position;
    }

    std::vector<Sound> sounds;
    std::vector<std::uint8_t> appended;
    std::vector<std::string> calls;
    std::map<std::string, int> loadable;
    int position = 0;
    bool usable = true;
};

} // namespace vantle_test

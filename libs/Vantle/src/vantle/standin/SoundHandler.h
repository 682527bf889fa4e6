#pragma once

namespace vantle {

// The movie sounds' player that a host may install; none is installed yet.
class SoundHandler
{
public:
    virtual ~SoundHandler() = default;
    virtual bool isUsable() const { return true; }
    virtual void stopAllSounds() {}
    // A sound by its handle, played with a loop count, stopped, or paused
    // (true) and resumed (false).
    virtual void playSound(int /*handle*/, int /*loops*/) {}
    virtual void stopSound(int /*handle*/) {}
    virtual void pauseSound(int /*handle*/, bool /*pause*/) {}
};

// The installed handler when it reports itself usable, else null.
SoundHandler* getSoundHandler();
// Installs a handler (null removes it); not owned.
void setSoundHandler(SoundHandler* handler);

} // namespace vantle

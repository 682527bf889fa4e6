#pragma once

namespace vantle {

// The movie sounds' player that a host may install (the program installs
// none). The player hands it decoded or raw sound data and keeps only the
// integer handles it gives back; the handler keeps its own copy of the data.
class SoundHandler
{
public:
    // Format codes of the data handed over.
    enum Format {
        FORMAT_ADPCM = 1,
        FORMAT_MP3 = 2,
        FORMAT_NATIVE8 = 3,  // uncompressed little-endian 8-bit
        FORMAT_NATIVE16 = 7, // uncompressed 16-bit samples in the machine's order
    };

    virtual ~SoundHandler() = default;
    // A new sound from byteCount bytes of data (none for a stream that is
    // appended to later), sampleCount samples per channel; its handle.
    virtual int createSound(const void* /*data*/, int /*byteCount*/, int /*sampleCount*/, int /*format*/,
        int /*sampleRate*/, bool /*stereo*/)
    {
        return -1;
    }
    // More data for a stream sound.
    virtual void appendSound(int /*handle*/, const void* /*data*/, int /*byteCount*/) {}
    // A sound by its handle, played with a loop count, stopped, or paused
    // (true) and resumed (false).
    virtual void playSound(int /*handle*/, int /*loops*/) {}
    virtual void stopAllSounds() {}
    virtual void stopSound(int /*handle*/) {}
    virtual void pauseSound(int /*handle*/, bool /*pause*/) {}
    virtual void deleteSound(int /*handle*/) {}
    virtual bool isUsable() const { return true; }
    // A sound read from the file of that full name; its handle, negative
    // when the file gives no sound.
    virtual int loadSound(const char* /*fileName*/) { return -1; }
    // The volume of a sound, 0 to 100.
    virtual void setVolume(int /*handle*/, int /*volume*/) {}
    // How far a sound has played, in the handler's own unit.
    virtual int getPosition(int /*handle*/) { return 0; }
};

// The installed handler when it reports itself usable, else null.
SoundHandler* getSoundHandler();
// The installed handler, usable or not (null when none is installed).
SoundHandler* getInstalledSoundHandler();
// Installs a handler (null removes it); not owned.
void setSoundHandler(SoundHandler* handler);
// The rate in Hz of the movie format's 2-bit sample-rate code.
int getSampleRate(int rateCode);

} // namespace vantle

#pragma once

#include "brum/ByteArray.h"
#include "brum/EventReceiver.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace brum {

class EventManager;

// Records the events that reach the event manager as lines of text and plays
// such text back later, frame by frame, as if the events happened again. The
// text lives in memory and is loaded from or saved to a file, or carried in a
// byte array. Main thread only.
//
// Text form: a frame marker "NEW_FRAME 99 <count>" says how many frames pass
// before the records after it; the other records are events in the form of
// WriteEventText, or input played as the platform's own (PlayedInput), which
// takes the path a real mouse or game controller takes:
//   "MOUSE_BUTTON 98 <down 0|1> <x> <y>"  the left button at a share of the
//                                         screen (each 0 to 1)
//   "PAD_BUTTON 97 <pad_a ...> <down 0|1>" a controller button by the name
//                                         the bindings give it, A to the
//                                         D-pad (the macro's controller is
//                                         plugged in at its first step)
//   "PAD_STICK 96 <0|1> <x> <y>"          the left or right stick moved to
//                                         a deflection (each -1 to 1)
//   "MOUSE_MOVE 95 <dx> <dy>"             the mouse moved by whole pixels of
//                                         its own (each -32767 to 32767),
//                                         the same look in a window of any
//                                         size
// A step that does not read as its form ends the playback, with a line
// saying so; what came before it was played.
class Macro : public EventReceiver
{
public:
    enum State
    {
        STATE_IDLE = 0,
        STATE_RECORDING = 1,
        STATE_PLAYING = 2,
        STATE_PAUSED = 3,
    };

    enum EventType
    {
        EVENT_PLAY_STARTED = 0,
        EVENT_PAUSE_TOGGLED = 1,
        EVENT_PLAY_RESUMED = 2,
        EVENT_PLAY_STOPPED = 3,
        EVENT_PLAY_FINISHED = 4,
        EVENT_RECORD_STARTED = 5,
        EVENT_RECORD_STOPPED = 6,
    };

    // The third argument is always null; the result is ignored.
    using Callback = bool (*)(Macro* macro, EventType type, void* unused, void* userData);

    static constexpr std::int32_t kRecordingPriority = 300;
    static constexpr std::int32_t kFrameMarker = 99;
    static constexpr std::int32_t kMouseButtonStep = 98;
    static constexpr std::int32_t kPadButtonStep = 97;
    static constexpr std::int32_t kPadStickStep = 96;
    static constexpr std::int32_t kMouseMoveStep = 95;

    // Loads the named file. A set home flag with open flags 0 loads from the
    // data folder and saves under the home folder.
    Macro(EventManager* manager, const char* name, bool home, std::uint32_t openFlags);
    // Takes name and text from the byte form (see ReadData).
    Macro(EventManager* manager, ByteArrayReader<>& reader);
    ~Macro() override;
    Macro(const Macro&) = delete;
    Macro& operator=(const Macro&) = delete;

    // Replaces the text with the file's content; a file that does not open
    // leaves the text as it was. Ends recording and playback.
    bool Load(const char* path, std::uint32_t openFlags);
    // The byte form: home flag (32 bits), the name and a zero byte, then, unless
    // the home flag is set, the text's length (32 bits) and the text. False,
    // with the text left empty, when the data ends early.
    bool ReadData(ByteArrayReader<>& reader);
    void WriteData(ByteArrayWriter<>& writer) const;
    void SetData(const void* bytes, std::uint32_t count);
    // Writes the text to "macros/<name>" in the macro's folder.
    bool Save();
    bool SaveAs(const char* path, std::uint32_t openFlags);

    void AddCallback(Callback callback, void* userData);
    // Only events of these kinds are recorded.
    void SetRecordedKinds(const std::int32_t* kinds, std::size_t count);

    void StartRecording();
    void StopRecording();
    // Records the event while recording; never consumes it.
    bool OnEvent(const CoreEvent& event) override;

    void Play();
    void TogglePause();
    void StopPlayback();
    // The sum of every frame marker's count.
    std::int32_t CountFrames();
    // Whether the macro is a recorded run to play: its file was read, and
    // its text holds frames and nothing but records of the text form. False
    // with what is wrong in why: the file's absence or the reason it could
    // not be read (the path named), or the first line that is no record.
    bool IsRecordedRun(std::string& why);
    // Called once per frame by the event manager before the queue is delivered.
    void Update();

    State GetState() const { return mState; }
    std::int32_t GetFramesPlayed() const { return mFramesPlayed; }
    std::int32_t GetTotalFrames() const { return mTotalFrames; }
    const std::string& GetName() const { return mName; }
    bool IsHome() const { return mHome; }
    std::uint32_t GetOpenFlags() const { return mOpenFlags; }
    std::string GetText() const { return mText.str(); }

private:
    void Notify(EventType type);
    void WriteFrameMarker(std::int32_t count);
    void FinishPlayback();
    void ResetText(const std::string& text);
    // Walks the text's records from its start, adding up the frames; answers
    // where the walk stopped, at the text's end or at the first record that
    // does not read.
    std::streampos WalkRecords(std::int64_t& frames);

    EventManager* mManager;
    bool mHome = false;
    std::string mName;
    std::uint32_t mOpenFlags = 0;
    std::stringstream mText;
    std::int32_t mFramesPlayed = 0;
    std::int32_t mTotalFrames = 0;
    // Why the last load read no file, empty once one was read.
    std::string mLoadProblem;
    std::vector<std::int32_t> mRecordedKinds;
    State mState = STATE_IDLE;
    std::int32_t mFrameCounter = 0;
    std::int32_t mEventsThisFrame = 0;
    std::vector<std::pair<Callback, void*>> mCallbacks;
};

} // namespace brum

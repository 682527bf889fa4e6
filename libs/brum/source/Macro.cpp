/*
 * Records chosen events as lines of text and replays them frame by frame. The text holds frame
 * markers, event records and played-input steps, and one stream, mText, serves loading, recording,
 * checking and playback. Update has to run once per frame: while recording it counts frames
 * without events, and while playing it waits out the marker counts and then sends the records that
 * follow. mFrameCounter serves both purposes, which works because the state allows either
 * recording or playback, not both. Callbacks hear of each change of state.
 */
#include "brum/Macro.h"

#include "brum/App.h"
#include "brum/Console.h"
#include "brum/EventManager.h"
#include "brum/EventText.h"
#include "brum/FileStream.h"
#include "brum/Fs.h"
#include "brum/InputManager.h"
#include "brum/PlatformEvent.h"
#include "brum/ReplaceFile.h"
#include "brum/input/InputBindings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <locale>

#include <sys/stat.h>

namespace brum {

namespace {

constexpr const char* kMacroFolder = "macros";

// A name from outside (the command line, a byte form) must stay inside its
// folder.
bool IsInsideFolder(const char* name, std::uint32_t flags)
{
    // Only the answer matters; the resolved path is thrown away.
    char resolved[2048];
    return name && name[0] && fs::ResolveOutsidePath(name, flags, resolved, sizeof(resolved));
}

bool WriteAll(const char* path, std::uint32_t flags, const std::string& text)
{
    return ReplaceFileAtomically(path, flags | ios::WRITE, text.data(), text.size());
}

// Why the file at path did not open for reading, error the open's answer.
std::string WhyNotRead(const char* path, int error)
{
    // A null path becomes an empty one, which stat reports as missing.
    const std::string where = path != nullptr ? path : "";
    struct stat info;
    if (::stat(where.c_str(), &info) != 0)
        return errno == ENOENT ? "there is no such file (" + where + ")"
                               : "it cannot be reached (" + where + ": " + std::strerror(errno) + ")";
    if (S_ISDIR(info.st_mode))
        return "it is a folder, not a file (" + where + ")";
    // An open that left no error number is described as a denied access.
    return "it cannot be read (" + where + ": " + std::strerror(error != 0 ? error : EACCES) + ")";
}

bool IsTextKind(std::int32_t type)
{
    // Both ranges include their ends and depend on the order of the event enum.
    return (type >= AET_ORIENTATION && type <= AET_DISPLAY) || (type >= IET_MOUSE_BTN_DOWN && type <= IET_TOUCHPAD_ENDED);
}

// The name a played-input step's number goes with, null for a number that
// is no such step.
const char* StepName(std::uint16_t number)
{
    switch (number) {
    case Macro::kMouseButtonStep:
        return "MOUSE_BUTTON";
    case Macro::kPadButtonStep:
        return "PAD_BUTTON";
    case Macro::kPadStickStep:
        return "PAD_STICK";
    case Macro::kMouseMoveStep:
        return "MOUSE_MOVE";
    default:
        return nullptr;
    }
}

bool ReadDown(std::istream& in, bool& down)
{
    int value = -1;
    in >> value;
    down = value == 1;
    // Only 0 and 1 count; a 2, a word or a missing number is refused.
    return in && (value == 0 || value == 1);
}

// A pair of shares from low to 1, finite.
bool ReadShares(std::istream& in, float low, float (&xy)[2])
{
    in >> xy[0] >> xy[1];
    // A failed read can leave a 0 that would pass the range test, so the stream is tested as well.
    for (const float v : xy)
        if (!in || !std::isfinite(v) || v < low || v > 1.0f)
            return false;
    return true;
}

// The rest of a played-input step after its name and number.
bool ReadStep(std::istream& in, std::uint16_t number, PlayedInput& input)
{
    input = PlayedInput();
    if (number == Macro::kMouseButtonStep) {
        input.kind = PlayedInput::MOUSE_BUTTON;
        float share[2] = {};
        if (!ReadDown(in, input.down) || !ReadShares(in, 0.0f, share))
            return false;
        // Without an App the position keeps its default but the step still reads well, so a text
        // can be checked before an App exists.
        if (App* app = App::GetInstance()) {
            const std::uint32_t packed = app->DenormalizePosition(share);
            // x is in the low half and y in the high half: 0x00F00140 gives 320 and 240.
            input.position[0] = static_cast<std::int16_t>(packed & 0xFFFF);
            input.position[1] = static_cast<std::int16_t>(packed >> 16);
        }
        return true;
    }
    if (number == Macro::kPadButtonStep) {
        input.kind = PlayedInput::PAD_BUTTON;
        std::string name;
        in >> name;
        // Stays -1 when no pad has the name read, which refuses the step below.
        input.control = -1;
        for (std::int32_t pad = InputBindings::PAD_A; pad <= InputBindings::PAD_DPAD_RIGHT; ++pad)
            if (const char* known = InputBindings::GetPadName(pad))
                if (name == known)
                    input.control = pad;
        return in && input.control >= 0 && ReadDown(in, input.down);
    }
    if (number == Macro::kMouseMoveStep) {
        input.kind = PlayedInput::MOUSE_MOVE;
        std::int32_t motion[2] = {0, 0};
        in >> motion[0] >> motion[1];
        for (int axis = 0; axis < 2; ++axis) {
            // Mouse motion is read as whole numbers, and -32768 is refused, so the range is the
            // same in both directions.
            if (!in || motion[axis] < -32767 || motion[axis] > 32767)
                return false;
            input.xy[axis] = static_cast<float>(motion[axis]);
        }
        return true;
    }
    // Whatever number is left is taken as a stick, so callers must first make sure that StepName
    // knows the number.
    input.kind = PlayedInput::PAD_STICK;
    in >> input.control;
    return in && (input.control == 0 || input.control == 1) && ReadShares(in, -1.0f, input.xy);
}

// A step read from the text; false (with the line said) when it does not
// read as its form.
bool ReadNamedStep(std::istream& in, const std::string& token, std::uint16_t number, PlayedInput& input)
{
    // Name and number must agree; a known number under another name is refused before its values
    // are read.
    if (token == StepName(number) && ReadStep(in, number, input))
        return true;
    Println("Macro step refused: \"%.64s\" %u does not read as its form", token.c_str(), unsigned(number));
    return false;
}

} // namespace

Macro::Macro(EventManager* manager, const char* name, bool home, std::uint32_t openFlags)
    : mManager(manager), mHome(home), mName(name ? name : ""), mOpenFlags(openFlags)
{
    // Keeps numbers in one form, with a point for decimals, whatever the program's global locale
    // is.
    mText.imbue(std::locale::classic());
    if (mManager)
        mManager->AddMacro(this);
    if (mOpenFlags == 0 && mHome)
        mOpenFlags = ios::LOC_HOME;
    if (IsInsideFolder(mName.c_str(), openFlags))
        Load(mName.c_str(), openFlags);
    else
        mLoadProblem = "the name leads outside its folder";
}

Macro::Macro(EventManager* manager, ByteArrayReader<>& reader) : mManager(manager)
{
    mText.imbue(std::locale::classic());
    if (mManager)
        mManager->AddMacro(this);
    // The result is not looked at: refused data leaves a registered macro with an empty text.
    ReadData(reader);
}

Macro::~Macro()
{
    if (mManager)
        mManager->RemoveMacro(this);
    // Stopping can still write a marker and call the callbacks, so whatever they use, and the
    // manager, must outlive the macro.
    StopRecording();
    StopPlayback();
}

void Macro::ResetText(const std::string& text)
{
    mText.str(text);
    // Seeking does nothing on a stream in a failed state, so the state is cleared first.
    mText.clear();
    mText.seekg(0);
    // Writing continues at the end, so a recording adds to the loaded text instead of overwriting
    // its start.
    mText.seekp(0, std::ios::end);
}

bool Macro::Load(const char* path, std::uint32_t openFlags)
{
    // Recording and playback both use mText, so they end before it is replaced.
    StopRecording();
    StopPlayback();
    FileStream file(path, openFlags | ios::READ);
    if (!file.IsOpen()) {
        // Saved at once, because the calls that follow may change errno.
        const int error = errno;
        std::uint32_t location = 0;
        mLoadProblem = WhyNotRead(file.GetPath(location), error);
        return false;
    }
    mLoadProblem.clear();
    const std::uint32_t size = file.GetSize();
    if (size != 0) {
        std::string content(size, '\0');
        std::uint32_t got = 0;
        // Stop when the file delivers less than it announced.
        while (got < size) {
            const std::int32_t read = file.Read(&content[got], size - got);
            if (read <= 0)
                break;
            got += static_cast<std::uint32_t>(read);
        }
        // Cuts off the unread part: 60 bytes delivered out of 100 announced leave a text of 60.
        content.resize(got);
        ResetText(content);
    }
    file.Close();
    mFrameCounter = 0;
    return true;
}

// Reads what WriteData writes: a home word, the name with its zero byte and, unless home is set, a
// length and the text. The two must change together.
bool Macro::ReadData(ByteArrayReader<>& reader)
{
    StopRecording();
    StopPlayback();
    ResetText(std::string());

    std::uint32_t home = 0;
    if (!reader.ReadU32(home))
        return false;
    mHome = home != 0;
    // The name must end in its zero byte before the data does.
    const std::uint32_t remaining = reader.GetRemaining();
    reader.ReadString(mName);
    // A proper name leaves room for its zero byte: with 5 bytes left, a size of 4 is accepted and
    // 5 means that no end was found.
    if (mName.size() >= remaining) {
        Println("Macro data refused: its name has no end");
        mName.clear();
        mHome = false;
        return false;
    }
    if (mHome) {
        mOpenFlags = ios::LOC_HOME;
        return true;
    }
    std::uint32_t length = 0;
    // The length is tested against the data left before that much memory is reserved.
    if (!reader.ReadU32(length) || length > reader.GetRemaining())
        return false;
    std::string text(length, '\0');
    reader.Read(&text[0], length);
    ResetText(text);
    return true;
}

void Macro::WriteData(ByteArrayWriter<>& writer) const
{
    writer.WriteU32(mHome ? 1 : 0);
    writer.Write(mName.data(), static_cast<std::uint32_t>(mName.size()));
    writer.WriteU8(0);
    // A home macro travels as its name alone, without its text.
    if (mHome)
        return;
    const std::string text = mText.str();
    writer.WriteU32(static_cast<std::uint32_t>(text.size()));
    writer.Write(text.data(), static_cast<std::uint32_t>(text.size()));
}

void Macro::SetData(const void* bytes, std::uint32_t count)
{
    // Null bytes give an empty text, whatever the count.
    ResetText(std::string(static_cast<const char*>(bytes), bytes ? count : 0));
}

bool Macro::Save()
{
    // Tested again here because a name set by ReadData has not been tested yet.
    if (!IsInsideFolder(mName.c_str(), mOpenFlags))
        return false;
    const std::string path = fs::MakePath(kMacroFolder, mName);
    return WriteAll(path.c_str(), mOpenFlags, mText.str());
}

bool Macro::SaveAs(const char* path, std::uint32_t openFlags)
{
    return path && WriteAll(path, openFlags, mText.str());
}

void Macro::AddCallback(Callback callback, void* userData)
{
    mCallbacks.emplace_back(callback, userData);
}

void Macro::SetRecordedKinds(const std::int32_t* kinds, std::size_t count)
{
    // A null list clears the selection, after which OnEvent records nothing.
    mRecordedKinds.assign(kinds, kinds + (kinds ? count : 0));
}

void Macro::Notify(EventType type)
{
    // A callback must not add another one, since growing the list may invalidate this loop.
    for (const auto& entry : mCallbacks) {
        if (entry.first)
            entry.first(this, type, nullptr, entry.second);
    }
}

void Macro::WriteFrameMarker(std::int32_t count)
{
    mText << "NEW_FRAME " << kFrameMarker << ' ' << count << '\n';
}

// Works as a switch: a second call stops the recording. During playback or a pause it does
// nothing.
void Macro::StartRecording()
{
    if (mState == STATE_RECORDING) {
        StopRecording();
        return;
    }
    if (mState != STATE_IDLE)
        return;
    mState = STATE_RECORDING;
    if (mManager)
        mManager->AddEventReceiver(this, kRecordingPriority);
    Notify(EVENT_RECORD_STARTED);
}

void Macro::StopRecording()
{
    if (mState != STATE_RECORDING)
        return;
    // A frame without events has no marker yet, so the idle frames at the end are written before
    // the recording closes.
    if (mEventsThisFrame == 0) {
        WriteFrameMarker(mFrameCounter + 1);
        mFrameCounter = 0;
    }
    // Callbacks still see STATE_RECORDING here; the state changes after the receiver is removed.
    Notify(EVENT_RECORD_STOPPED);
    if (mManager)
        mManager->RemoveEventReceiver(this);
    mState = STATE_IDLE;
}

bool Macro::OnEvent(const CoreEvent& event)
{
    if (mState != STATE_RECORDING)
        return false;
    if (std::find(mRecordedKinds.begin(), mRecordedKinds.end(), static_cast<std::int32_t>(event.type)) ==
        mRecordedKinds.end())
        return false;
    // The first recorded event of a frame writes the marker: after three idle updates its count is
    // 4. Later events of the frame follow without one.
    if (mEventsThisFrame++ == 0) {
        WriteFrameMarker(mFrameCounter + 1);
        mFrameCounter = 0;
    }
    WriteEventText(mText, event, 0);
    return false;
}

void Macro::Play()
{
    if (mState == STATE_IDLE) {
        mState = STATE_PLAYING;
        // After an earlier playback the stream may be in a failed state, and the seek would then
        // have no effect.
        mText.clear();
        mText.seekg(0);
        mFramesPlayed = 0;
        mFrameCounter = 0;
        // Counting restores the read position, so playback still begins at the start.
        mTotalFrames = CountFrames();
        Notify(EVENT_PLAY_STARTED);
    } else if (mState == STATE_PAUSED) {
        mState = STATE_PLAYING;
        Notify(EVENT_PLAY_RESUMED);
    }
}

void Macro::TogglePause()
{
    if (mState == STATE_PLAYING)
        mState = STATE_PAUSED;
    else if (mState == STATE_PAUSED)
        mState = STATE_PLAYING;
    else
        return;
    // Resuming this way reports EVENT_PAUSE_TOGGLED, while resuming through Play reports
    // EVENT_PLAY_RESUMED.
    Notify(EVENT_PAUSE_TOGGLED);
}

void Macro::StopPlayback()
{
    if (mState != STATE_PLAYING && mState != STATE_PAUSED)
        return;
    // Set before the callbacks run, so one that calls StopPlayback again returns at once.
    mState = STATE_IDLE;
    Notify(EVENT_PLAY_STOPPED);
}

// Reads the whole text without playing it, adds up the marker counts and returns where the first
// unreadable record starts. Callers must save and restore the read position themselves.
std::streampos Macro::WalkRecords(std::int64_t& frames)
{
    frames = 0;
    mText.clear();
    mText.seekg(0);
    for (;;) {
        const std::streampos start = mText.tellg();
        std::string token;
        std::uint16_t number = 0;
        if (!(mText >> token >> number))
            return start;
        if (number == kFrameMarker) {
            std::int32_t count = 0;
            if (!(mText >> count))
                return start;
            // Summed in 64 bits, so that many large counts do not overflow.
            frames += count;
            continue;
        }
        if (StepName(number) != nullptr) {
            PlayedInput input;
            if (token != StepName(number) || !ReadStep(mText, number, input))
                return start;
            continue;
        }
        mText.clear();
        // ReadEventText reads a record from its beginning, so the token and number already taken
        // are given back.
        mText.seekg(start);
        EventSlot record;
        std::uint32_t flags = 0;
        if (!ReadEventText(record, mText, flags))
            return start;
    }
}

std::int32_t Macro::CountFrames()
{
    mText.clear();
    const std::streampos saved = mText.tellg();
    std::int64_t total = 0;
    WalkRecords(total);
    mText.clear();
    mText.seekg(saved);
    // A total of 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

// Decides whether the text can be replayed as a whole, and puts the reason in why when it cannot.
// A failed load is reported first, since its text says nothing about the file.
bool Macro::IsRecordedRun(std::string& why)
{
    why.clear();
    if (!mLoadProblem.empty()) {
        why = mLoadProblem;
        return false;
    }
    mText.clear();
    const std::streampos saved = mText.tellg();
    std::int64_t frames = 0;
    const std::streampos stop = WalkRecords(frames);
    mText.clear();
    mText.seekg(saved);
    const std::string text = mText.str();
    // When the last number ends the text without a line break, the stream is at its end and the
    // position comes back as -1; that means everything was read.
    const std::size_t at = stop < 0 ? text.size() : std::min(text.size(), static_cast<std::size_t>(stop));
    // The walk ends where the records do; anything but blanks after that is
    // a line that is no record.
    const std::size_t rest = text.find_first_not_of(" \t\r\n", at);
    if (rest != std::string::npos) {
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + rest, '\n'));
        why = "it is not a recorded run: its line " + std::to_string(line) + " is no record of recorded input";
        return false;
    }
    // An empty text ends here, and so do event records without any frame marker.
    if (frames <= 0) {
        why = "it is not a recorded run: it holds no frames of recorded input";
        return false;
    }
    return true;
}

void Macro::FinishPlayback()
{
    // Finished is reported before stopped. If a callback already stops the playback here, the call
    // below does nothing and stopped is reported once.
    Notify(EVENT_PLAY_FINISHED);
    StopPlayback();
}

void Macro::Update()
{
    if (mState == STATE_RECORDING) {
        // Only frames in which nothing was recorded are counted; the marker adds the current one.
        if (mEventsThisFrame == 0)
            ++mFrameCounter;
        mEventsThisFrame = 0;
        return;
    }
    if (mState != STATE_PLAYING)
        return;

    // Frames spent waiting count too; paused ones do not.
    ++mFramesPlayed;
    if (mFrameCounter > 0) {
        --mFrameCounter;
        return;
    }
    mText.clear();
    const std::streamoff end = static_cast<std::streamoff>(mText.str().size());
    for (;;) {
        const std::streampos start = mText.tellg();
        // A negative position means that the previous record ended exactly at the end of the text.
        if (start < 0 || static_cast<std::streamoff>(start) >= end) {
            FinishPlayback();
            return;
        }
        std::string token;
        std::uint16_t number = 0;
        // Also ends a text whose last line break is all that is left to read.
        if (!(mText >> token >> number)) {
            FinishPlayback();
            return;
        }
        if (number == kFrameMarker) {
            std::int32_t count = 0;
            if (!(mText >> count)) {
                FinishPlayback();
                return;
            }
            // The marker closes this update: with a count of 2, the next two updates only count
            // down and the third reads on.
            mFrameCounter = count;
            return;
        }
        if (StepName(number) != nullptr) {
            PlayedInput input;
            if (!ReadNamedStep(mText, token, number, input)) {
                FinishPlayback();
                return;
            }
            App* app = App::GetInstance();
            InputManager* inputs = app != nullptr ? app->GetInputManager() : nullptr;
            // A step that cannot be played is reported and skipped; the playback goes on.
            if (inputs == nullptr || !inputs->PlayPlatformInput(input))
                Println("Macro step \"%s\" not played: the platform cannot play it", token.c_str());
            if (mState != STATE_PLAYING)
                return;
            continue;
        }
        mText.seekg(start);
        EventSlot record;
        std::uint32_t flags = 0;
        // An unreadable record ends the playback, since the start of the next one is not known.
        if (!ReadEventText(record, mText, flags)) {
            FinishPlayback();
            return;
        }
        CoreEvent& event = record.Get();
        // The flags are read apart from the event, so they are put into it before it is sent.
        event.flags = static_cast<std::uint16_t>(flags);
        // Only kinds with a text form replay: a record of another kind would
        // reach its receivers with an empty payload.
        if (mManager && IsTextKind(event.type))
            mManager->SendEvent(event);
        // A receiver may have stopped the playback.
        if (mState != STATE_PLAYING)
            return;
    }
}

} // namespace brum

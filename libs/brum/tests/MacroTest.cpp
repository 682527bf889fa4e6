/*
 * Checks Macro, which holds a text of records and either plays it back frame by frame or writes it
 * while recording. Text comes in through SetData, a file or a byte form. After Play, each
 * DispatchEvents or direct Update advances one frame, and steps end up as events in the app's log
 * or, for mouse and controller steps, in PlatformEventSource::Play. Callbacks report each change
 * of state, so most playback tests check the order of notifications as well as the output.
 * NEW_FRAME markers separate the frames, and their last number is how many frames to wait.
 */
#include "brum/Macro.h"

#include "FileTestSupport.h"
#include "TestApp.h"
#include "brum/EventText.h"
#include "brum/PlatformEvent.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using brum::Macro;

// The base class supplies the data, home, temp and root folders used by the file tests, and the
// framework member supplies the event queue, input and app.
class MacroTest : public filetest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        // Positions in a macro's text are fractions of the screen, so the expected pixel values in
        // the tests depend on this size.
        framework.app.SetWindowSize(640, 480);
    }

    // Serves as a plain function pointer, so it is static and gets its target list through the
    // user pointer. That lets a test give each macro its own list.
    static bool Record(Macro*, Macro::EventType type, void* unused, void* user)
    {
        EXPECT_EQ(unused, nullptr);
        static_cast<std::vector<int>*>(user)->push_back(type);
        return true;
    }

    void Watch(Macro& macro) { macro.AddCallback(&MacroTest::Record, &notifications); }

    brum::KeyEvent Key(std::uint16_t type, std::uint32_t code)
    {
        brum::KeyEvent key;
        key.type = type;
        key.SetDevice(framework.input.GetKeyboard(0));
        key.keyCode = code;
        // Code 10 maps to 'a', which is 97, and code 12 to 'c', which is 99. In the text form the
        // character comes before the code, as in "97 10".
        key.character = 'a' + code - 10;
        return key;
    }

    // Uses the library's own writer, so the playback tests follow its record format instead of
    // spelling it out by hand.
    static std::string Text(const brum::CoreEvent& event)
    {
        std::ostringstream out;
        brum::WriteEventText(out, event, 0);
        return out.str();
    }

    // Lists presses and releases alike, in log order. The cast relies on the type check just
    // before it.
    std::vector<std::uint32_t> KeyCodes() const
    {
        std::vector<std::uint32_t> codes;
        for (const brum::EventSlot& record : framework.app.log.records) {
            const brum::CoreEvent& event = record.Get();
            if (event.type == brum::IET_KEY_PRESSED || event.type == brum::IET_KEY_RELEASED)
                codes.push_back(static_cast<const brum::KeyEvent&>(event).keyCode);
        }
        return codes;
    }

    brumtest::Framework framework;
    std::vector<int> notifications;
};

TEST_F(MacroTest, PlaysRecordsFrameByFrame)
{
    brum::GamepadButtonEvent button;
    button.type = brum::IET_GAMEPAD_BUTTON_PRESSED;
    // The button record carries no payload and no line break, so the key record after it sits on
    // the same line. Both have to be read in the same frame.
    const std::string text = "NEW_FRAME 99 2\n" + Text(Key(brum::IET_KEY_PRESSED, 10)) +
        Text(Key(brum::IET_KEY_RELEASED, 10)) + "NEW_FRAME 99 1\n" + Text(button) +
        Text(Key(brum::IET_KEY_PRESSED, 11));
    Macro macro(&framework.events, "", false, 0);
    Watch(macro);
    macro.SetData(text.data(), static_cast<std::uint32_t>(text.size()));

    macro.Play();
    // The total is the sum of the marker counts, 2 + 1. It is not the number of frames a playback
    // takes, which is six here.
    EXPECT_EQ(macro.GetTotalFrames(), 3);
    // Play only changes the state and notifies. Nothing is read from the text until the next
    // frame.
    EXPECT_EQ(notifications, (std::vector<int>{Macro::EVENT_PLAY_STARTED}));

    // Frame 1 reads the first marker, frames 2 and 3 wait, and frame 4 plays both keys and reads
    // the second marker. Frame 5 waits and frame 6 plays the rest.
    const std::size_t keysAfterFrame[] = {0, 0, 0, 2, 2, 3};
    for (int frame = 0; frame < 6; ++frame) {
        // The dispatch itself drives the macro, which was given this event manager, so no call to
        // Update is needed.
        framework.events.DispatchEvents();
        EXPECT_EQ(KeyCodes().size(), keysAfterFrame[frame]) << "frame " << frame + 1;
        EXPECT_EQ(macro.GetFramesPlayed(), frame + 1);
    }
    EXPECT_EQ(KeyCodes(), (std::vector<std::uint32_t>{10, 10, 11}));
    EXPECT_EQ(framework.app.log.Types().at(2), brum::IET_GAMEPAD_BUTTON_PRESSED)
        << "a record without payload and the next one on its line both replay";
    EXPECT_EQ(framework.app.log.records.at(0).Get().flags, 0) << "replayed events are sent, not posted";
    EXPECT_EQ(notifications, (std::vector<int>{Macro::EVENT_PLAY_STARTED, Macro::EVENT_PLAY_FINISHED,
                                               Macro::EVENT_PLAY_STOPPED}));
    EXPECT_EQ(macro.GetState(), Macro::STATE_IDLE);

    // An empty text finishes on the first playing update.
    Macro empty(&framework.events, "", false, 0);
    std::vector<int> emptyNotifications;
    empty.AddCallback(&MacroTest::Record, &emptyNotifications);
    empty.Play();
    EXPECT_EQ(empty.GetTotalFrames(), 0);
    // Update moves only this macro, whereas a dispatch would also reach the other one on the same
    // event manager.
    empty.Update();
    EXPECT_EQ(emptyNotifications, (std::vector<int>{Macro::EVENT_PLAY_STARTED, Macro::EVENT_PLAY_FINISHED,
                                                    Macro::EVENT_PLAY_STOPPED}));
    EXPECT_EQ(empty.GetState(), Macro::STATE_IDLE);
}

TEST_F(MacroTest, TextThatStopsParsingEndsPlayback)
{
    // In turn: a key record cut short after a marker, a complete record followed by a word that is
    // none, a marker without its count, and blanks alone.
    const char* const texts[] = {
        "NEW_FRAME 99 1\nIET_KEY_PRESSED 204 none 0 0 97",
        "IET_KEY_PRESSED 204 none 0 0 97 10 0\nrubbish",
        "NEW_FRAME 99",
        "\n\n   \n",
    };
    for (const char* text : texts) {
        Macro macro(&framework.events, "", false, 0);
        std::vector<int> seen;
        macro.AddCallback(&MacroTest::Record, &seen);
        macro.SetData(text, static_cast<std::uint32_t>(std::strlen(text)));
        macro.Play();
        // The first text needs three updates: one for the marker, one to wait and one to meet the
        // broken record. The limit keeps the loop finite should a macro keep playing.
        for (int frame = 0; frame < 4 && macro.GetState() == Macro::STATE_PLAYING; ++frame)
            macro.Update();
        EXPECT_EQ(macro.GetState(), Macro::STATE_IDLE) << text;
        EXPECT_EQ(seen.back(), Macro::EVENT_PLAY_STOPPED) << text;
    }
}

// A platform that keeps the input a macro plays as its own, one line each.
struct PlayedInputs : brum::PlatformEventSource
{
    // Offers no events of its own, so whatever it records can only have come from a macro.
    bool GetEvent(brum::PlatformEvent&) override { return false; }
    bool Play(const brum::PlayedInput& input) override
    {
        std::ostringstream line;
        // Only the fields that belong to the step's kind are written out: position for a mouse
        // button, control for the pad, xy for motion and sticks.
        if (input.kind == brum::PlayedInput::MOUSE_BUTTON)
            line << "mouse " << input.down << ' ' << input.position[0] << ' ' << input.position[1];
        else if (input.kind == brum::PlayedInput::PAD_BUTTON)
            line << "pad " << input.control << ' ' << input.down;
        else if (input.kind == brum::PlayedInput::MOUSE_MOVE)
            line << "move " << input.xy[0] << ' ' << input.xy[1];
        else
            line << "stick " << input.control << ' ' << input.xy[0] << ' ' << input.xy[1];
        played.push_back(line.str());
        return true;
    }
    std::vector<std::string> played;
};

// The mouse's and a controller's steps reach the platform, in their frames,
// the mouse's button at its share of the screen (640 x 480), its motion in
// its own pixels; a frame marker counts past them.
TEST_F(MacroTest, MouseAndControllerStepsArePlayedByThePlatform)
{
    PlayedInputs platform;
    framework.input.SetPlatformEventSource(&platform);
    // On the 640 by 480 window, 0.5 and 0.25 become pixel 320, 120. The pad names turn into
    // control numbers: pad_b is 1 and pad_dpad_down is 12.
    const std::string text = "MOUSE_BUTTON 98 1 0.5 0.25\nNEW_FRAME 99 2\nMOUSE_BUTTON 98 0 0.5 0.25\n"
                             "PAD_BUTTON 97 pad_b 1\nPAD_BUTTON 97 pad_dpad_down 0\nNEW_FRAME 99 1\n"
                             "PAD_STICK 96 0 0 -1\nPAD_STICK 96 1 0.5 1\nMOUSE_MOVE 95 -3455 12\n";
    Macro macro(&framework.events, "", false, 0);
    macro.SetData(text.data(), static_cast<std::uint32_t>(text.size()));
    macro.Play();
    EXPECT_EQ(3, macro.GetTotalFrames());
    // The first step precedes any marker and is played in frame 1, which also reads the marker.
    // Frames 2 and 3 wait, frame 4 plays three steps, frame 5 waits and frame 6 plays the last
    // three. Frame 7 shows that nothing follows.
    const std::size_t playedAfterFrame[] = {1, 1, 1, 4, 4, 7, 7};
    for (int frame = 0; frame < 7; ++frame) {
        framework.events.DispatchEvents();
        EXPECT_EQ(playedAfterFrame[frame], platform.played.size()) << "frame " << frame + 1;
    }
    EXPECT_EQ((std::vector<std::string>{"mouse 1 320 120", "mouse 0 320 120", "pad 1 1", "pad 12 0", "stick 0 0 -1",
                                        "stick 1 0.5 1", "move -3455 12"}),
              platform.played);
    EXPECT_EQ(Macro::STATE_IDLE, macro.GetState());
    EXPECT_TRUE(framework.app.log.records.empty()) << "the steps are the platform's, no events of the macro's";
    // The platform is a local object, so the input manager must let go of it before the test
    // returns.
    framework.input.SetPlatformEventSource(nullptr);
}

// A step that does not read as its form ends the playback there: what came
// before it is played, nothing after.
TEST_F(MacroTest, AStepThatDoesNotReadAsItsFormEndsThePlayback)
{
    // Several values sit just past a limit, such as 1.01 for a stick. A NaN needs care because it
    // compares false with both bounds, so a check for "below 0 or above 1" would let it through.
    // The motion limit is the same both ways: -32768 is refused although it fits in 16 bits.
    const char* const refused[] = {
        "MOUSE_BUTTON 98 2 0.5 0.5",     // down is 0 or 1
        "MOUSE_BUTTON 98 1 1.5 0.5",     // off the screen
        "MOUSE_BUTTON 98 1 -0.1 0.5",
        "MOUSE_BUTTON 98 1 nan 0.5",
        "MOUSE_BUTTON 98 1 0.5",         // cut short
        "PAD_BUTTON 98 1 0.5 0.5",       // a name that is not the number's
        "PAD_BUTTON 97 pad_left_trigger 1", // a trigger is no button
        "PAD_BUTTON 97 pad_q 1",
        "PAD_BUTTON 97 pad_a",
        "PAD_STICK 96 2 0 0",            // two sticks
        "PAD_STICK 96 0 0 1.01",
        "PAD_STICK 96 0 inf 0",
        "MOUSE_MOVE 95 32768 0",         // past a step's motion
        "MOUSE_MOVE 95 0 -32768",
        "MOUSE_MOVE 95 1.5 0",           // whole pixels
        "MOUSE_MOVE 95 4",               // cut short
    };
    for (const char* step : refused) {
        PlayedInputs platform;
        framework.input.SetPlatformEventSource(&platform);
        // The step under test stands between a press and a release of the same button, with no
        // marker between them. Seeing only the press proves that neither the bad step nor the one
        // after it was played.
        const std::string text = std::string("PAD_BUTTON 97 pad_a 1\n") + step + "\nPAD_BUTTON 97 pad_a 0\n";
        Macro macro(&framework.events, "", false, 0);
        std::vector<int> seen;
        macro.AddCallback(&MacroTest::Record, &seen);
        macro.SetData(text.data(), static_cast<std::uint32_t>(text.size()));
        macro.Play();
        for (int frame = 0; frame < 4 && macro.GetState() == Macro::STATE_PLAYING; ++frame)
            macro.Update();
        EXPECT_EQ((std::vector<std::string>{"pad 0 1"}), platform.played) << step;
        EXPECT_EQ(Macro::STATE_IDLE, macro.GetState()) << step;
        EXPECT_EQ(Macro::EVENT_PLAY_STOPPED, seen.back()) << step;
        framework.input.SetPlatformEventSource(nullptr);
    }
}

TEST_F(MacroTest, OnlyKindsWithATextFormReplay)
{
    // The two records without a text form are passed over and do not end the playback, so the key
    // after them on the same line still replays in the first update.
    const std::string text = "UserEvent 1000 none 0 Unknown 150 none 0 " + Text(Key(brum::IET_KEY_PRESSED, 12));
    Macro macro(&framework.events, "", false, 0);
    macro.SetData(text.data(), static_cast<std::uint32_t>(text.size()));
    macro.Play();
    macro.Update();
    EXPECT_EQ(framework.app.log.Types(), (std::vector<int>{brum::IET_KEY_PRESSED}));
}

TEST_F(MacroTest, RecordsFrameMarkersAndReplaysAtAnotherScreenSize)
{
    Macro macro(&framework.events, "", false, 0);
    Watch(macro);
    const std::int32_t kinds[] = {brum::IET_KEY_PRESSED, brum::IET_TOUCHPAD_BEGAN};
    // Only the listed kinds are written. The mouse move below is left out on purpose, to show that
    // it still reaches the app but not the text.
    macro.SetRecordedKinds(kinds, 2);
    macro.StartRecording();
    EXPECT_EQ(macro.GetState(), Macro::STATE_RECORDING);

    // Frame 1: two key presses; frame 2: a touch and an unrecorded mouse move;
    // frames 3 and 4: nothing.
    framework.events.PostEvent(Key(brum::IET_KEY_PRESSED, 10));
    framework.events.PostEvent(Key(brum::IET_KEY_PRESSED, 11));
    framework.events.DispatchEvents();
    brum::TouchEvent touch;
    touch.type = brum::IET_TOUCHPAD_BEGAN;
    touch.SetDevice(framework.input.GetGamepad(0));
    touch.touchId = 5;
    touch.position.x = 320;
    touch.position.y = 240;
    framework.events.PostEvent(touch);
    brum::MouseEvent move;
    move.type = brum::IET_MOUSE_MOVED;
    framework.events.PostEvent(move);
    framework.events.DispatchEvents();
    framework.events.DispatchEvents();
    framework.events.DispatchEvents();
    macro.StopRecording();

    // The first marker says 2 although the keys came in the first dispatched frame. Later markers
    // count the frames since the one before: 1 for the touch and 2 for the quiet frames at the
    // end, written when recording stops. The touch at 320, 240 is stored as 0.5, 0.5 of the
    // screen.
    EXPECT_EQ(macro.GetText(), "NEW_FRAME 99 2\n"
                               "IET_KEY_PRESSED 204 none 0 0 97 10 0\n"
                               "IET_KEY_PRESSED 204 none 0 0 98 11 0\n"
                               "NEW_FRAME 99 1\n"
                               "IET_TOUCHPAD_BEGAN 214 none 0 0 0 5 0.5 0.5\n"
                               "NEW_FRAME 99 2\n");
    EXPECT_EQ(framework.app.log.records.size(), 4u) << "recording consumes nothing";
    EXPECT_EQ(notifications, (std::vector<int>{Macro::EVENT_RECORD_STARTED, Macro::EVENT_RECORD_STOPPED}));

    // Replayed on a larger screen, the touch lands at the same place.
    framework.app.SetWindowSize(1280, 720);
    // Emptied so that the indexes below count replayed events only, not the ones posted while
    // recording.
    framework.app.log.records.clear();
    macro.Play();
    EXPECT_EQ(macro.GetTotalFrames(), 5);
    for (int frame = 0; frame < 12 && macro.GetState() == Macro::STATE_PLAYING; ++frame)
        framework.events.DispatchEvents();
    EXPECT_EQ(macro.GetState(), Macro::STATE_IDLE);
    // Five frames of waiting (2 + 1 + 2), three that read a marker and a last one that finds the
    // end of the text make nine.
    EXPECT_EQ(macro.GetFramesPlayed(), 9) << "each marker is read in a frame of its own";
    ASSERT_EQ(framework.app.log.Types(),
              (std::vector<int>{brum::IET_KEY_PRESSED, brum::IET_KEY_PRESSED, brum::IET_TOUCHPAD_BEGAN}));
    const auto& replayed = framework.app.log.At<brum::TouchEvent>(2);
    // Half of 1280 and half of 720: the stored fractions are scaled by the window size at replay
    // time, not the one at recording time.
    EXPECT_EQ(replayed.position.x, 640);
    EXPECT_EQ(replayed.position.y, 360);

    // Stopping in a frame that had events writes no final marker.
    Macro busy(&framework.events, "", false, 0);
    busy.SetRecordedKinds(kinds, 2);
    busy.StartRecording();
    framework.events.PostEvent(Key(brum::IET_KEY_PRESSED, 12));
    framework.events.DispatchEvents();
    busy.StopRecording();
    EXPECT_EQ(busy.GetText(), "NEW_FRAME 99 2\nIET_KEY_PRESSED 204 none 0 0 99 12 0\n");

    // Without recorded kinds nothing is written.
    Macro silent(&framework.events, "", false, 0);
    silent.StartRecording();
    framework.events.PostEvent(Key(brum::IET_KEY_PRESSED, 13));
    framework.events.DispatchEvents();
    silent.StartRecording(); // a second start stops
    EXPECT_EQ(silent.GetState(), Macro::STATE_IDLE);
    // The text holds just the closing marker. The key left no record, because no kinds were set.
    EXPECT_EQ(silent.GetText(), "NEW_FRAME 99 2\n");
}

TEST_F(MacroTest, PauseAndResume)
{
    const std::string text = "NEW_FRAME 99 5\n";
    Macro macro(&framework.events, "", false, 0);
    Watch(macro);
    macro.SetData(text.data(), static_cast<std::uint32_t>(text.size()));
    macro.TogglePause();
    EXPECT_TRUE(notifications.empty()) << "nothing to pause while idle";

    macro.Play();
    // Reads the marker, which leaves the macro inside its wait of five frames when it is paused.
    macro.Update();
    macro.TogglePause();
    EXPECT_EQ(macro.GetState(), Macro::STATE_PAUSED);
    macro.Update();
    EXPECT_EQ(macro.GetFramesPlayed(), 1) << "a paused macro does not advance";
    macro.TogglePause();
    EXPECT_EQ(macro.GetState(), Macro::STATE_PLAYING);
    macro.TogglePause();
    // On a paused macro, Play continues instead of starting over, and reports this as resumed, not
    // as started or toggled.
    macro.Play();
    EXPECT_EQ(macro.GetState(), Macro::STATE_PLAYING);
    macro.StartRecording();
    EXPECT_EQ(macro.GetState(), Macro::STATE_PLAYING) << "no recording while playing";
    macro.StopPlayback();
    // The three toggles are pause, resume and pause again; Play then ends the second pause.
    // Stopping by hand gives only the stopped notification, without the finished one that comes at
    // the end of the text.
    EXPECT_EQ(notifications,
              (std::vector<int>{Macro::EVENT_PLAY_STARTED, Macro::EVENT_PAUSE_TOGGLED, Macro::EVENT_PAUSE_TOGGLED,
                                Macro::EVENT_PAUSE_TOGGLED, Macro::EVENT_PLAY_RESUMED, Macro::EVENT_PLAY_STOPPED}));
}

TEST_F(MacroTest, FolderFlagsChooseWhereToLoadAndSave)
{
    // The same name holds 1 frame in the data folder and 7 in the home folder, so the frame count
    // tells which file was loaded.
    filetest::WriteAll(data / "m.txt", "NEW_FRAME 99 1\n");
    filetest::WriteAll(home / "m.txt", "NEW_FRAME 99 7\n");
    struct Case
    {
        bool home;
        std::uint32_t flags;
        int loadedFrames;
        std::filesystem::path savedIn;
    };
    // The home flag and the open flags act separately. With the flag alone, the macro loads from
    // the data folder but saves to home; with LOC_HOME in the flags, it both loads from and saves
    // to home.
    const Case cases[] = {
        {true, 0, 1, home},
        {false, 0, 1, data},
        {false, brum::ios::LOC_HOME, 7, home},
    };
    for (const Case& c : cases) {
        // Both folders are prepared afresh for each case, so the folder that should not be written
        // can be checked for its untouched filler. Loading reads m.txt beside the macros folder,
        // while Save writes inside it.
        for (const auto& folder : {data, home}) {
            std::filesystem::remove_all(folder / "macros");
            // A longer file where the macro is saved: saving replaces it whole.
            filetest::WriteAll(folder / "macros" / "m.txt", std::string(100, 'x'));
        }
        // The constructor already loads the named file, so no call to Load is needed before
        // counting.
        Macro macro(&framework.events, "m.txt", c.home, c.flags);
        EXPECT_EQ(macro.CountFrames(), c.loadedFrames) << c.home << ' ' << c.flags;
        ASSERT_TRUE(macro.Save());
        EXPECT_EQ(filetest::ReadAll(c.savedIn / "macros" / "m.txt"), macro.GetText());
        const auto& other = c.savedIn == home ? data : home;
        EXPECT_EQ(filetest::ReadAll(other / "macros" / "m.txt"), std::string(100, 'x'));
    }

    // A file that does not open leaves the text as it was.
    Macro macro(&framework.events, "m.txt", false, 0);
    EXPECT_FALSE(macro.Load("missing.txt", 0));
    EXPECT_EQ(macro.GetText(), "NEW_FRAME 99 1\n");
    // SaveAs with the temp location writes straight into that folder, without the macros subfolder
    // that Save uses.
    ASSERT_TRUE(macro.SaveAs("copy.txt", brum::ios::LOC_TEMP));
    EXPECT_EQ(filetest::ReadAll(temp / "copy.txt"), "NEW_FRAME 99 1\n");
}

TEST_F(MacroTest, NamesThatLeaveTheirFolderAreRefused)
{
    filetest::WriteAll(root / "outside.txt", "NEW_FRAME 99 3\n");
    // The third name passes through this folder, so it has to exist. Otherwise opening could fail
    // for a missing folder and not for leaving the data folder.
    std::filesystem::create_directories(data / "macros");
    for (const std::string& name : std::vector<std::string>{"../outside.txt", (root / "outside.txt").string(), "macros/../../outside.txt"}) {
        Macro macro(&framework.events, name.c_str(), false, 0);
        EXPECT_EQ(macro.GetText(), "") << name;
        // Gives the macro something to save, so that the name is what makes Save fail. The file
        // outside must keep its content, which is checked after the loop.
        macro.SetData("x", 1);
        EXPECT_FALSE(macro.Save()) << name;
    }
    EXPECT_EQ(filetest::ReadAll(root / "outside.txt"), "NEW_FRAME 99 3\n");
}

// A macro to play as a recorded run is a file that was read, of records
// with frames; else what is wrong, the path or the first line that is no
// record.
TEST_F(MacroTest, ARecordedRunIsAFileOfRecordsWithFramesAndWhatIsWrongIsSaid)
{
    std::filesystem::create_directories(data / "macros" / "folder.macro");
    const struct
    {
        const char* name;
        // Written when there.
        std::optional<std::string> text;
        // A part of the expected message; an empty one marks the case that is accepted. Line
        // numbers in the messages start at 1. A marker with a count of 0 is a valid record but
        // adds no frames, so that file is refused for holding none.
        const char* said;
    } cases[] = {
        {"run.macro", "NEW_FRAME 99 2\nMOUSE_MOVE 95 10 -4\nNEW_FRAME 99 1\n\n", ""},
        {"absent.macro", std::nullopt, "there is no such file ("},
        {"folder.macro", std::nullopt, "it is a folder, not a file ("},
        {"../../outside.macro", std::nullopt, "the name leads outside its folder"},
        {"empty.macro", "", "it holds no frames of recorded input"},
        {"still.macro", "NEW_FRAME 99 0\n", "it holds no frames of recorded input"},
        {"words.macro", "NEW_FRAME 99 2\nhello there\nNEW_FRAME 99 1\n", "its line 2 is no record"},
        {"picture.macro", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "its line 1 is no record"},
        {"late.macro", "NEW_FRAME 99 2\nMOUSE_MOVE 95 10\n", "its line 2 is no record"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string("macros/") + c.name;
        // No text means that no file is written, which differs from an empty text, where a file of
        // zero bytes exists.
        if (c.text)
            filetest::WriteAll(data / path, *c.text);
        Macro macro(&framework.events, path.c_str(), false, 0);
        const bool run = c.said[0] == '\0';
        // Filled beforehand, so an accepted run must clear the message, not merely leave it alone.
        std::string why = "stale";
        EXPECT_EQ(run, macro.IsRecordedRun(why)) << c.name;
        EXPECT_EQ(run, why.empty()) << c.name;
        // Searching for an empty string always succeeds, so for the accepted case the check above
        // is the one that counts.
        EXPECT_NE(std::string::npos, why.find(c.said)) << c.name << ": " << why;
        if (std::string(c.said).find("file (") != std::string::npos) {
            EXPECT_NE(std::string::npos, why.find((data / path).string())) << "the path named: " << why;
        }
    }
}

TEST_F(MacroTest, ByteFormCarriesFlagNameAndText)
{
    Macro source(&framework.events, "", false, 0);
    source.SetData("NEW_FRAME 99 4\n", 15);
    brum::ByteArrayWriter<> writer;
    source.WriteData(writer);
    // Four bytes of flag, the zero that ends an empty name, then the text length as four bytes,
    // lowest first: 0x0F is 15. The explicit size of 9 is needed because the literal contains
    // zeros.
    const std::string expected = std::string("\0\0\0\0\0\x0F\0\0\0", 9) + "NEW_FRAME 99 4\n";
    ASSERT_EQ(writer.GetSize(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()), expected);

    brum::ByteArrayReader<> reader(writer.GetData(), writer.GetData() + writer.GetSize());
    Macro copy(&framework.events, reader);
    EXPECT_EQ(copy.GetText(), "NEW_FRAME 99 4\n");
    EXPECT_FALSE(copy.IsHome());

    // In the home form the bytes stop after the name and its zero: 4 + 8 + 1 = 13. Neither a
    // length nor a text follows.
    const std::string homeBytes = std::string("\x01\0\0\0name.txt\0", 13);
    brum::ByteArrayReader<> homeReader(homeBytes.data(), homeBytes.data() + homeBytes.size());
    Macro homeMacro(&framework.events, homeReader);
    EXPECT_TRUE(homeMacro.IsHome());
    EXPECT_EQ(homeMacro.GetName(), "name.txt");
    EXPECT_EQ(homeMacro.GetOpenFlags(), brum::ios::LOC_HOME);
    brum::ByteArrayWriter<> homeWriter;
    homeMacro.WriteData(homeWriter);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(homeWriter.GetData()), homeWriter.GetSize()), homeBytes);

    // A length beyond the data is refused.
    const std::string truncated = std::string("\0\0\0\0n\0\x64\0\0\0abcde", 15);
    // The length field says 0x64, which is 100, but only five bytes follow it.
    brum::ByteArrayReader<> shortReader(truncated.data(), truncated.data() + truncated.size());
    EXPECT_FALSE(copy.ReadData(shortReader));
    // The text read earlier is gone as well: a refused read leaves the macro empty, not in its
    // former state.
    EXPECT_EQ(copy.GetText(), "");

    // A name that runs to the end of the data without its zero is refused, in
    // both forms.
    for (const std::string& unterminated : {std::string("\x01\0\0\0name.txt", 12), std::string("\0\0\0\0name", 8)}) {
        brum::ByteArrayReader<> nameReader(unterminated.data(), unterminated.data() + unterminated.size());
        EXPECT_FALSE(copy.ReadData(nameReader));
        EXPECT_EQ(copy.GetName(), "");
        // Holds even for the first input, whose flag byte is 1: a refused read does not keep the
        // part it had already taken in.
        EXPECT_FALSE(copy.IsHome());
    }
}

} // namespace

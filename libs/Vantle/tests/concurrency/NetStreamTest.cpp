/*
 * Runs ASNetStream against generated Theora clips. A play request goes to the stream's decode
 * thread, which opens the file through the host, hands frames to the VideoHandler and queues
 * status events; the test thread delivers those with deliverStatus, and a StatusRecorder writes
 * them into `heard`. Most tests step the decode thread with a clock: hold, wait until it sleeps,
 * release one sleep, and open to let it run. State shared with that thread is read under the
 * handler's lock or while the thread sleeps. Streams must be gone before the player and the
 * library are shut down.
 */
#include "support/NativeCall.h"
#include "support/NetStreamFixtures.h"
#include "support/TheoraClip.h"

#include "vantle/core/Mutex.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASNetStream.h"
#include "vantle/script/ClassId.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace netstream_test {

using vantle::ASNetStream;
using vantle::ASObject;
using vantle::ASValue;
using vantle::FunctionCall;
using vantle::SmartPtr;
using vantle::String;
using vantle::VideoHandler;
using vantle_test::TheoraClip;
using vantle_test::eventually;

// A script function that keeps "code/level" of each info object it gets
// (which holds those two members and nothing else), and may act on the call.
class StatusRecorder : public vantle::ASCppFunction
{
public:
    using Action = std::function<void(const std::string& code)>;

    // Passes no native function to the base class, as the override of call does the work. `heard`
    // is kept by reference and has to outlive the recorder.
    StatusRecorder(vantle::Player* player, std::vector<std::string>& heard, Action action = nullptr)
        : vantle::ASCppFunction(player, nullptr)
        , m_heard(heard)
        , m_action(std::move(action))
    {
    }
    // Takes both ways a status arrives: onStatus gets the info object itself, while a listener
    // gets an event that carries it in "info". The event form adds an extra entry with the type
    // and a colon, so one event leaves two entries, such as "netStatus:" and then
    // "NetStream.Pause.Notify/status".
    void call(const FunctionCall& fn) override
    {
        ASObject* info = fn.arg(0).toObject();
        if (info && info->is(vantle::CLASS_EVENT)) {
            ASValue inner;
            info->getMember(String("info"), &inner);
            m_heard.push_back(std::string(static_cast<vantle::ASEvent*>(info)->m_type.c_str()) + ":");
            info = inner.toObject();
        }
        // Covers a missing argument and an event whose "info" is no object. The "?" makes the
        // comparison in the test fail, where going on would use a null pointer.
        if (!info) {
            m_heard.push_back("?");
            return;
        }
        vantle::array<ASValue> keys;
        info->enumerateKeys(keys);
        // An info object with more or fewer than two members gets a prefix that no expected string
        // has, so the test fails without a check of its own.
        const std::string names = keys.size() == 2 ? "" : "members?";
        ASValue code;
        ASValue level;
        info->getMember(String("code"), &code);
        info->getMember(String("level"), &level);
        m_heard.push_back(names + std::string(code.toString().c_str()) + "/" + level.toString().c_str());
        // Runs after the entry is stored and still inside deliverStatus, so an action that seeks
        // does so while the stream is delivering its stop event.
        if (m_action)
            m_action(code.toString().c_str());
    }

private:
    std::vector<std::string>& m_heard;
    Action m_action;
};

// Owns all that a decode thread can reach: host, clock and plane buffers. The destructor's body
// gets rid of the streams while these members are still alive, so their declaration order does not
// have to protect the threads.
class VantleNetStream : public ::testing::Test
{
protected:
    // The library is initialised with the host before the player is made, and it keeps using the
    // host until shutdown, which is why the host is a member and not a local.
    VantleNetStream()
    {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
        player = new vantle::Player();
    }
    // The order matters. The clock is opened first, because a decode thread held in a stepped
    // sleep would never end and joining it would hang. Then the streams go, then the player they
    // belong to, and the library last.
    ~VantleNetStream() override
    {
        clock.open();
        destroyStreams();
        player = nullptr;
        vantle::shutdown();
    }

    // new NetStream() of the version-2 player, on the stepped clock unless
    // realClock; its "onStatus" records.
    ASNetStream* stream(bool realClock = false, StatusRecorder::Action action = nullptr)
    {
        // The constructor is called as script would call it, with no object, and returns the new
        // stream.
        ASObject* made = call(ASNetStream::ctor, nullptr, {}).toObject();
        EXPECT_TRUE(made && made->is(vantle::CLASS_NET_STREAM));
        auto* netStream = static_cast<ASNetStream*>(made);
        // This reference keeps the stream alive; the raw pointer returned below is valid until
        // destroyStreams.
        streams.push_back(netStream);
        // The clock is set before the caller can play anything, so no frame is timed by the real
        // clock.
        if (!realClock)
            netStream->setClock(clock.clock());
        ASValue onStatus;
        onStatus.setObject(new StatusRecorder(player.get(), heard, std::move(action)));
        netStream->setMember(String("onStatus"), onStatus);
        return netStream;
    }
    // Calls a native method as script would, in a fresh environment. A null self is passed as an
    // undefined value, not as an object value that holds null.
    ASValue call(vantle::NativeFunction method, ASObject* self, const std::vector<ASValue>& args)
    {
        vantle::ASEnvironment env(player.get());
        ASValue value;
        value.setObject(self);
        if (!self)
            value = ASValue();
        return vantle_test::callNative(env, method, value, args);
    }
    void play(ASNetStream* s, const char* name) { call(ASNetStream::play, s, {ASValue(name)}); }
    // Delivers the stream's status events until n requests are done, and
    // then once more: a request pushes its last status before it counts as
    // done, so a delivery made before the count was read may miss it.
    bool finish(ASNetStream* s, int n = 1)
    {
        // n is compared with the stream's running total since it was made, not since the last
        // call. Delivering on each try is also needed for progress: at the end of a file the
        // decode thread waits until its stop event has been delivered, because the handler may ask
        // for a replay.
        return eventually([&] {
            const bool done = s->getFinishedRequestCount() >= n;
            s->deliverStatus();
            return done;
        });
    }
    // The streams made so far go: out of the collector's list, then their
    // last reference.
    void destroyStreams()
    {
        for (const SmartPtr<ASNetStream>& made : streams)
            player->unregisterObject(made.get());
        // Pointers returned by stream() are dangling after this.
        streams.clear();
    }
    // Hands over the entries and leaves `heard` empty, so each check sees only what arrived since
    // the one before.
    std::vector<std::string> takeHeard()
    {
        std::vector<std::string> taken;
        taken.swap(heard);
        return taken;
    }
    std::vector<vantle_test::CapturingHost::Line> lines() { return host.takeLines(); }

    vantle_test::LockedLogHost host;
    SmartPtr<vantle::Player> player;
    vantle_test::SteppedClock clock;
    // Decode threads write into these buffers, so they must stay in place until the streams are
    // destroyed.
    vantle_test::PlaneBuffers planes;
    std::vector<SmartPtr<ASNetStream>> streams;
    std::vector<std::string> heard;
};

using Line = vantle_test::CapturingHost::Line;

TEST_F(VantleNetStream, ANewStreamWaitsWithItsDefaultsAndHiddenMembers)
{
    ASNetStream* s = stream();
    EXPECT_TRUE(s->is(vantle::CLASS_EVENT_DISPATCHER));
    EXPECT_EQ(s->getTime(), 0.0);
    EXPECT_EQ(s->getPath().length(), 0);
    EXPECT_FALSE(s->isPaused());
    // -1 means that no seek is waiting; a seek that has been carried out returns to this value.
    EXPECT_EQ(s->getSeekRequest(), -1.0);
    EXPECT_EQ(s->getLoopCount(), 0);
    EXPECT_NE(s->getVideoHandler(), nullptr);
    EXPECT_EQ(s->getDecodeStackSize(), 256u * 1024u);
    // These members answer to getMember although the enumeration below does not list them.
    for (const char* name : {"time", "close", "pause", "play", "seek", "setBufferTime", "setLoopCount"}) {
        ASValue member;
        EXPECT_TRUE(s->getMember(String(name), &member)) << name;
    }
    ASValue member;
    EXPECT_FALSE(s->getMember(String("resume"), &member));
    // "time" is read-only, and only "onStatus" (the test's) is enumerated.
    s->setMember(String("time"), ASValue(5));
    ASSERT_TRUE(s->getMember(String("time"), &member));
    EXPECT_EQ(member.toNumber(), 0.0);
    vantle::array<ASValue> keys;
    s->enumerateKeys(keys);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_STREQ(keys[0].toString().c_str(), "onStatus");

    // The version-3 class has "resume" too; each instance is a new stream.
    player->setAS3(true);
    SmartPtr<ASObject> a(player->getAS3Engine().createObject(String("flash.net"), String("NetStream")));
    SmartPtr<ASObject> b(player->getAS3Engine().createObject(String("flash.net"), String("NetStream")));
    ASSERT_TRUE(a && a->is(vantle::CLASS_NET_STREAM));
    EXPECT_NE(a.get(), b.get());
    // The version-2 stream above did not have this member, so it comes with the class and not with
    // the shared stream code.
    EXPECT_TRUE(a->getMember(String("resume"), &member));
    EXPECT_TRUE(member.isFunction());
    EXPECT_TRUE(a->getMember(String("time"), &member));
}

TEST_F(VantleNetStream, MethodsSetTheRequestsAndCheckTheirArguments)
{
    ASNetStream* s = stream();
    // Version 2: toggles without an argument, sets with one.
    const struct
    {
        // The rows depend on each other: a call without an argument inverts the state that the row
        // before left. From unpaused, the first three toggles give true, false, true; then false,
        // 1 and true set the state outright, and repeating true does not toggle it back.
        std::vector<ASValue> args;
        bool paused;
    } pauses[] = {{{}, true}, {{}, false}, {{}, true}, {{ASValue(false)}, false}, {{ASValue(1)}, true},
        {{ASValue(true)}, true}};
    for (const auto& p : pauses) {
        call(ASNetStream::pause, s, p.args);
        EXPECT_EQ(s->isPaused(), p.paused);
    }
    call(ASNetStream::resume, s, {});
    EXPECT_FALSE(s->isPaused());
    player->setAS3(true);
    call(ASNetStream::pause, s, {ASValue(false)});
    call(ASNetStream::pause, s, {});
    EXPECT_TRUE(s->isPaused());
    player->setAS3(false);

    call(ASNetStream::seek, s, {ASValue(12.5)});
    EXPECT_EQ(s->getSeekRequest(), 12.5);
    // Without an argument the earlier request of 12.5 stays, and only the message is logged.
    call(ASNetStream::seek, s, {});
    EXPECT_EQ(s->getSeekRequest(), 12.5);
    // The count is cut to a whole number, not rounded: 2.9 gives 2. Negative counts are stored as
    // they are.
    call(ASNetStream::setLoopCount, s, {ASValue(2.9)});
    EXPECT_EQ(s->getLoopCount(), 2);
    call(ASNetStream::setLoopCount, s, {ASValue(-1)});
    EXPECT_EQ(s->getLoopCount(), -1);
    call(ASNetStream::setBufferTime, s, {ASValue(3)});
    call(ASNetStream::play, s, {});
    // The first number of each line is the level passed to the host's log: 1 for the two errors, 0
    // for the notice. The valid calls before them logged nothing, and the lines come in the order
    // of the calls.
    EXPECT_EQ(lines(), (std::vector<Line>{{1, "NetStream seek needs args\n"}, {0, "setBufferTime:unimplemented \n"},
                           {1, "NetStream play needs args\n"}}));

    // A method on anything else does nothing.
    SmartPtr<ASObject> plain(new ASObject(player.get()));
    // On a stream, play without arguments logs an error. Here even that is silent, so the type of
    // the object is checked before the arguments.
    call(ASNetStream::play, plain.get(), {});
    call(ASNetStream::setBufferTime, plain.get(), {});
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(s->getFinishedRequestCount(), 0);
}

TEST_F(VantleNetStream, PlayOpensOnlyNamesInsideThePlayersFolder)
{
    // The folder is put in front of a name that passes the check, so "clip.ogv" is requested from
    // the host as "data/clip.ogv".
    player->setWorkdir("data/");
    ASNetStream* s = stream();
    VideoHandler* handler = s->getVideoHandler();
    // Requests expected to be done so far. Refused names do not count, so it grows only for names
    // that reach the host.
    int finished = 0;
    const struct
    {
        const char* name;
        const char* opened;
    } cases[] = {
        {"clip.ogv", "data/clip.ogv"},
        {"video/intro.ogv", "data/video/intro.ogv"},
        {"/etc/passwd", nullptr},
        {"c:/clip.ogv", nullptr},
        {"file://clip.ogv", nullptr},
        {"../clip.ogv", nullptr},
        {"video/../../clip.ogv", nullptr},
    };
    for (const auto& c : cases) {
        {
            // Pretends that a picture is on screen, so that the empty state checked after play is
            // this call's doing and not left from the last case. The state is shared with the
            // decode thread, hence the lock.
            std::lock_guard<vantle::Mutex> lock(handler->getLock());
            handler->setState(VideoHandler::STATE_SHOWN);
        }
        // Cleared while the decode thread is idle: the previous request was either finished or
        // refused.
        host.requested.clear();
        play(s, c.name);
        // The old picture goes at once, whatever the name.
        {
            std::lock_guard<vantle::Mutex> lock(handler->getLock());
            EXPECT_EQ(handler->getState(), VideoHandler::STATE_EMPTY) << c.name;
        }
        if (c.opened) {
            ASSERT_TRUE(eventually([&] { return s->getFinishedRequestCount() == finished + 1; })) << c.name;
            ++finished;
            // Read only once the request counts as finished, when the decode thread has stopped
            // asking the host for files.
            EXPECT_EQ(host.requested, std::vector<std::string>{c.opened});
            // A file that does not open: nothing logged, nothing queued.
            EXPECT_TRUE(lines().empty());
        } else {
            // Checked without waiting, so the refusal has to happen inside play itself and not
            // later on the decode thread.
            EXPECT_EQ(lines(), (std::vector<Line>{{1, std::string("error: refused file name '") + c.name + "'\n"}}));
            EXPECT_EQ(s->getPath().length(), 0);
        }
    }
    // Gives a refused name that was queued by mistake time to reach the decode thread, which would
    // raise the count or ask the host for a file.
    brum::Thread::Sleep(5);
    EXPECT_EQ(s->getFinishedRequestCount(), finished);
    EXPECT_TRUE(host.requested.empty());
    EXPECT_EQ(s->getStatusCount(), 0);
}

TEST_F(VantleNetStream, StatusGoesToOnStatusOrAsNetStatusEventsAndIsDroppedWithoutAHandler)
{
    ASNetStream* s = stream();
    // pushStatus only queues. The count stays at 2 and nothing is heard until deliverStatus runs,
    // and then the events arrive in the order they were pushed.
    s->pushStatus("NetStream.Play.Start", "status");
    s->pushStatus("NetStream.Play.StreamNotFound", "error");
    EXPECT_EQ(s->getStatusCount(), 2);
    s->deliverStatus();
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"NetStream.Play.Start/status",
                               "NetStream.Play.StreamNotFound/error"}));
    // The first delivery emptied the queue, so no event is reported twice.
    s->deliverStatus();
    EXPECT_TRUE(takeHeard().empty());

    s->deleteMember(String("onStatus"));
    s->pushStatus("NetStream.Play.Stop", "status");
    s->deliverStatus();
    // Without a handler the event is taken off the queue all the same; it is not kept for a
    // handler set later.
    EXPECT_EQ(s->getStatusCount(), 0);
    EXPECT_TRUE(takeHeard().empty());
    EXPECT_TRUE(lines().empty());

    // Version 3: one reusable event object, type "netStatus", with "info".
    player->setAS3(true);
    SmartPtr<ASObject> made(player->getAS3Engine().createObject(String("flash.net"), String("NetStream")));
    auto* as3 = static_cast<ASNetStream*>(made.get());
    as3->addListener(String("netStatus"), new StatusRecorder(player.get(), heard), false, 0, false);
    as3->pushStatus("NetStream.Pause.Notify", "status");
    as3->pushStatus("NetStream.Unpause.Notify", "status");
    as3->deliverStatus();
    // Two events give four entries, as the recorder writes the event's type separately. The second
    // one has its own code, so the reused event object was filled again for it.
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"netStatus:", "NetStream.Pause.Notify/status",
                               "netStatus:", "NetStream.Unpause.Notify/status"}));
}

// ------------------------------------------------------------ decoding

TEST_F(VantleNetStream, AClipPlaysAtItsPaceAndFramesAreCopiedOnceThePlanesFit)
{
    // The size is not a power of two, so the planes are larger than the frame and have a border
    // that can be checked. Ten frames at 10 per second last one second.
    TheoraClip clip;
    clip.width = 320;
    clip.height = 240;
    clip.frames = 10;
    host.files["clip.ogv"] = clip.write();
    ASNetStream* s = stream();
    VideoHandler* handler = s->getVideoHandler();
    // Held before play, so the decode thread stops at its first sleep, just after the first frame.
    clock.hold();
    play(s, "clip.ogv");

    // The first frame is handed over before any plane exists: its pixels are
    // dropped, its sizes kept.
    ASSERT_TRUE(clock.waitForSleep());
    EXPECT_EQ(s->getHandedOverFrameCount(), 1);
    {
        std::lock_guard<vantle::Mutex> lock(handler->getLock());
        // A frame without planes to copy into leaves no picture, so the display side must not be
        // told that there is one.
        EXPECT_EQ(handler->getState(), VideoHandler::STATE_EMPTY);
        EXPECT_EQ(handler->getFrameWidth(), 320);
        EXPECT_EQ(handler->getFrameHeight(), 240);
        // Planes are the frame's size rounded up to powers of two: 320 x 240 becomes 512 x 256,
        // and the halved chroma, 160 x 120, becomes 256 x 128.
        EXPECT_EQ(handler->getPlaneWidth(0), 512);
        EXPECT_EQ(handler->getPlaneHeight(0), 256);
        for (int p = 1; p < 3; ++p) {
            EXPECT_EQ(handler->getPlaneWidth(p), 256);
            EXPECT_EQ(handler->getPlaneHeight(p), 128);
        }
    }
    // The planes are put in place while the decode thread sleeps, and releasing one sleep then
    // lets exactly the second frame through to be copied.
    planes.provide(*handler);
    clock.release();
    ASSERT_TRUE(clock.waitForSleep());
    {
        std::lock_guard<vantle::Mutex> lock(handler->getLock());
        EXPECT_EQ(handler->getState(), VideoHandler::STATE_NEW_FRAME);
        float x0, x1, y0, y1;
        handler->getPicture(&x0, &x1, &y0, &y1);
        EXPECT_EQ(x1, 320.0f);
        EXPECT_EQ(y1, 240.0f);
    }
    // The luma is that of frame 1, counted from 0, as the pixels of frame 0 were dropped. Theora
    // is lossy, so values may be off by up to 3.
    EXPECT_NEAR(planes.at(*handler, 0, 0, 0), TheoraClip::lumaOf(1), 3);
    EXPECT_NEAR(planes.at(*handler, 0, 319, 239), TheoraClip::lumaOf(1), 3);
    EXPECT_NEAR(planes.at(*handler, 1, 159, 119), TheoraClip::kCb, 3);
    EXPECT_NEAR(planes.at(*handler, 2, 0, 0), TheoraClip::kCr, 3);
    // Outside the frame the buffers keep the display side's grey.
    EXPECT_EQ(planes.at(*handler, 0, 320, 0), 0x80);
    // The first column and the first row past the frame: a copy that took the plane's size for the
    // frame's would have overwritten them.
    EXPECT_EQ(planes.at(*handler, 0, 0, 240), 0x80);
    EXPECT_EQ(planes.at(*handler, 1, 160, 0), 0x80);
    EXPECT_EQ(planes.at(*handler, 2, 0, 120), 0x80);

    clock.open();
    ASSERT_TRUE(finish(s));
    EXPECT_EQ(takeHeard(),
        (std::vector<std::string>{"NetStream.Play.Start/status", "NetStream.Play.Stop/status"}));
    // Both sentences arrive as one log call, so there is one entry with two line breaks.
    EXPECT_EQ(lines(), (std::vector<Line>{{0, "Ogg logical stream 5eed is Theora 320x240 10.00 fps video\n"
                                              "Encoded frame content is 320x240 with 0x0 offset\n"}}));
    // A fast decoder sleeps out every frame's time and drops none.
    EXPECT_EQ(s->getDecodedFrameCount(), 10);
    EXPECT_EQ(s->getHandedOverFrameCount(), 10);
    // Frames are 100 ms apart. Ten frames have nine gaps, 900 ms, and waiting out the last frame
    // as well gives at most 1000.
    EXPECT_GE(clock.slept.load(), 900);
    EXPECT_LE(clock.slept.load(), 1000);
    // The time follows the frames and not the wall clock: 10 frames / 10 per second = 1.0.
    EXPECT_DOUBLE_EQ(s->getTime(), 1.0);
}

TEST_F(VantleNetStream, PlanesFollowThePixelFormatAndThePicture)
{
    const struct
    {
        // The chroma planes expected for a 64 x 48 frame: 4:2:0 halves both sides, 32 x 24,
        // rounded up to 32 x 32; 4:2:2 halves the width only, 32 x 48, giving 32 x 64. In the
        // 4:4:4 case chroma has the full 48 x 48 of the frame, giving 64 x 64.
        int format;
        int pictureX, pictureY, width, height;
        int chromaWidth, chromaHeight;
        const char* log;
    } cases[] = {
        {TH_PF_420, 0, 0, 64, 48, 32, 32,
            "Ogg logical stream 5eed is Theora 64x48 10.00 fps video\nEncoded frame content is 64x48 with 0x0 offset\n"},
        {TH_PF_422, 0, 0, 64, 48, 32, 64,
            "Ogg logical stream 5eed is Theora 64x48 10.00 fps video\nEncoded frame content is 64x48 with 0x0 offset\n"},
        {TH_PF_444, 8, 4, 40, 30, 64, 64,
            "Ogg logical stream 5eed is Theora 48x48 10.00 fps video\nEncoded frame content is 40x30 with 8x4 offset\n"},
    };
    for (const auto& c : cases) {
        TheoraClip clip;
        clip.pixelFormat = c.format;
        clip.pictureX = c.pictureX;
        clip.pictureY = c.pictureY;
        clip.width = c.width;
        clip.height = c.height;
        clip.frames = 3;
        host.files["clip.ogv"] = clip.write();
        // Local to one pass, so the stream that writes into it has to be destroyed before the pass
        // ends.
        vantle_test::PlaneBuffers buffers;
        ASNetStream* s = stream();
        VideoHandler* handler = s->getVideoHandler();
        clock.hold();
        play(s, "clip.ogv");
        ASSERT_TRUE(clock.waitForSleep());
        buffers.provide(*handler);
        clock.release();
        ASSERT_TRUE(clock.waitForSleep());
        // Theora codes whole blocks of 16 pixels, so the frame is the end of the picture rounded
        // up to a multiple of 16: 4 + 30 = 34 rows give (34 + 15) & ~15 = 48.
        const int frameWidth = (c.pictureX + c.width + 15) & ~15;
        const int frameHeight = (c.pictureY + c.height + 15) & ~15;
        const int chromaFrameWidth = c.format == TH_PF_444 ? frameWidth : frameWidth / 2;
        const int chromaFrameHeight = c.format == TH_PF_420 ? frameHeight / 2 : frameHeight;
        {
            std::lock_guard<vantle::Mutex> lock(handler->getLock());
            EXPECT_EQ(handler->getState(), VideoHandler::STATE_NEW_FRAME) << c.format;
            EXPECT_EQ(handler->getPlaneWidth(1), c.chromaWidth);
            EXPECT_EQ(handler->getPlaneHeight(2), c.chromaHeight);
            float x0, x1, y0, y1;
            handler->getPicture(&x0, &x1, &y0, &y1);
            // The picture is given as edges within the frame and not as a size: for the offset
            // case x runs from 8 to 48 and y from 4 to 34.
            EXPECT_EQ(x0, float(c.pictureX));
            EXPECT_EQ(x1, float(c.pictureX + c.width));
            EXPECT_EQ(y0, float(c.pictureY));
            EXPECT_EQ(y1, float(c.pictureY + c.height));
        }
        // The last chroma pixel of the whole frame, not of the picture: the area around the
        // picture is copied too.
        EXPECT_NEAR(buffers.at(*handler, 1, chromaFrameWidth - 1, chromaFrameHeight - 1), TheoraClip::kCb, 3);
        EXPECT_NEAR(buffers.at(*handler, 2, chromaFrameWidth - 1, chromaFrameHeight - 1), TheoraClip::kCr, 3);
        // A border exists only where the plane is larger than the frame. In the first two cases
        // the chroma is 32 wide in a plane 32 wide, and reading column 32 would leave the row.
        if (chromaFrameWidth < c.chromaWidth) {
            EXPECT_EQ(buffers.at(*handler, 1, chromaFrameWidth, 0), 0x80);
        }
        if (chromaFrameHeight < c.chromaHeight) {
            EXPECT_EQ(buffers.at(*handler, 2, 0, chromaFrameHeight), 0x80);
        }
        clock.open();
        ASSERT_TRUE(finish(s));
        EXPECT_EQ(lines(), (std::vector<Line>{{0, c.log}}));
        takeHeard();
        // Joins the decode thread before `buffers` goes out of scope.
        destroyStreams();
    }
}

TEST_F(VantleNetStream, LateFramesAreDroppedAndPausedTimeDoesNotCount)
{
    TheoraClip clip;
    clip.frames = 20;
    host.files["clip.ogv"] = clip.write();
    // The third sleep lasts 350 ms too long: the frames whose time has gone
    // by are dropped, and the clock does not race ahead: the next ones are
    // shown again.
    clock.stallAt = 3;
    // At 10 frames per second, 350 ms cover three whole frames, so 20 - 3 = 17 are handed over.
    clock.stallBy = 350;
    ASNetStream* slow = stream();
    play(slow, "clip.ogv");
    ASSERT_TRUE(finish(slow));
    // Late frames are still decoded, because later frames are coded as changes to earlier ones;
    // only the handover is skipped.
    EXPECT_EQ(slow->getDecodedFrameCount(), 20);
    EXPECT_EQ(slow->getHandedOverFrameCount(), 17);
    takeHeard();

    // Otherwise the stall could also hit the second stream, which expects to lose no frame.
    clock.stallAt = 0;
    ASNetStream* s = stream();
    clock.hold();
    play(s, "clip.ogv");
    ASSERT_TRUE(clock.waitForSleep());
    clock.release();
    ASSERT_TRUE(clock.waitForSleep());
    call(ASNetStream::pause, s, {});
    // The count is taken while the decode thread is known to be asleep, so it cannot change
    // between the pause and this line.
    const int shown = s->getHandedOverFrameCount();
    // Five sleeps pass while paused. The thread keeps sleeping and looking for a change, but must
    // not hand over a frame.
    for (int i = 0; i < 5; ++i) {
        clock.release();
        ASSERT_TRUE(clock.waitForSleep());
    }
    EXPECT_EQ(s->getHandedOverFrameCount(), shown);
    call(ASNetStream::pause, s, {ASValue(false)});
    clock.open();
    ASSERT_TRUE(finish(s));
    // All 20 frames arrive, so the time spent paused did not make the ones after it late.
    EXPECT_EQ(s->getHandedOverFrameCount(), 20);
    EXPECT_EQ(takeHeard(),
        (std::vector<std::string>{"NetStream.Play.Start/status", "NetStream.Pause.Notify/status",
            "NetStream.Unpause.Notify/status", "NetStream.Play.Stop/status"}));
}

TEST_F(VantleNetStream, SeekLoopsAReplayFromTheStopHandlerAndClose)
{
    TheoraClip clip;
    clip.frames = 8;
    host.files["clip.ogv"] = clip.write();

    // Two further plays: the file is read three times, one stop at the end.
    ASNetStream* looped = stream();
    // The count is of further plays: 1 + 2 = 3 passes of 8 frames give 24. It is used up on the
    // way and ends at 0.
    call(ASNetStream::setLoopCount, looped, {ASValue(2)});
    play(looped, "clip.ogv");
    ASSERT_TRUE(finish(looped));
    EXPECT_EQ(looped->getDecodedFrameCount(), 24);
    EXPECT_EQ(looped->getHandedOverFrameCount(), 24);
    EXPECT_EQ(looped->getLoopCount(), 0);
    EXPECT_EQ(takeHeard(),
        (std::vector<std::string>{"NetStream.Play.Start/status", "NetStream.Play.Stop/status"}));

    // seek(0) in the stop handler plays the file once more.
    ASNetStream* replayed = nullptr;
    // Limits the replay to one. Without the flag each stop would seek again and the request would
    // never finish.
    bool replay = true;
    // The lambda captures `replayed` by reference, because the pointer is known only when stream()
    // returns. It first runs during finish, when the pointer has been set.
    replayed = stream(false, [&](const std::string& code) {
        if (code == "NetStream.Play.Stop" && replay) {
            replay = false;
            call(ASNetStream::seek, replayed, {ASValue(0)});
        }
    });
    play(replayed, "clip.ogv");
    // The request counts as done only after the second stop, so finish has to go on delivering
    // after the first one.
    ASSERT_TRUE(finish(replayed));
    EXPECT_EQ(replayed->getDecodedFrameCount(), 16);
    EXPECT_EQ(replayed->getHandedOverFrameCount(), 16);
    EXPECT_EQ(takeHeard(),
        (std::vector<std::string>{"NetStream.Play.Start/status", "NetStream.Play.Stop/status",
            "NetStream.Play.Stop/status"}));

    // Mid-play: a negative seek changes nothing; any other reads the file
    // again from its start (after the packets already read).
    for (double offset : {-2.0, 3.5}) {
        ASNetStream* s = stream();
        clock.hold();
        play(s, "clip.ogv");
        // Lets three sleeps pass, so that the seek comes in the middle of the playback.
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_TRUE(clock.waitForSleep());
            clock.release();
        }
        call(ASNetStream::seek, s, {ASValue(offset)});
        clock.open();
        ASSERT_TRUE(finish(s));
        // The negative request is left standing at -2, while the other is carried out and reset to
        // -1.
        EXPECT_EQ(s->getSeekRequest(), offset < 0 ? offset : -1.0);
        // The packets already read are still decoded, so the rewind adds a full pass: 8 + 8 = 16.
        EXPECT_EQ(s->getDecodedFrameCount(), offset < 0 ? 8 : 16) << offset;
        // The frames after the rewind keep their pace: none is late.
        EXPECT_EQ(s->getHandedOverFrameCount(), s->getDecodedFrameCount());
        // The close case below starts its playback without holding the clock itself and relies on
        // this line.
        clock.hold();
    }
    takeHeard();

    // close ends the playback at its next pass; the last frame stays.
    ASNetStream* closed = stream();
    VideoHandler* handler = closed->getVideoHandler();
    play(closed, "clip.ogv");
    ASSERT_TRUE(clock.waitForSleep());
    planes.provide(*handler);
    clock.release();
    ASSERT_TRUE(clock.waitForSleep());
    call(ASNetStream::close, closed, {});
    clock.open();
    ASSERT_TRUE(finish(closed));
    // One frame before the first sleep and one after it. The close is seen at the next pass,
    // before a third frame is handed over.
    EXPECT_EQ(closed->getHandedOverFrameCount(), 2);
    // Closing is not the end of the file, so no stop event is sent.
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"NetStream.Play.Start/status"});
    // Held to the end of the test body and released before the fixture's destructor destroys the
    // stream.
    std::lock_guard<vantle::Mutex> lock(handler->getLock());
    EXPECT_EQ(handler->getState(), VideoHandler::STATE_NEW_FRAME);
}

TEST_F(VantleNetStream, FilesThatAreNotPlayableSayWhyAndReportStreamNotFound)
{
    TheoraClip clip;
    // A sound clip, from which "cut.ogv" below keeps only the first page: the video stream is
    // announced, but its remaining headers never come.
    const std::vector<std::uint8_t> good = clip.write();
    TheoraClip spoilt;
    spoilt.spoilHeader = 1;
    TheoraClip huge;
    // A multiple of 16, so the frame is not padded and the refusal names the same size for frame
    // and picture.
    huge.width = 4112;
    huge.height = 16;
    huge.frames = 1;
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<Line> log;
        // Header errors go to the process's standard error and not to the host's log, so the two
        // are checked separately; each case uses one or the other.
        const char* standardError;
    } cases[] = {
        {"other.ogv", TheoraClip::otherStream(), {{1, "Couldn't open file 'other.ogv'\n"}}, ""},
        {"empty.ogv", {}, {{1, "Couldn't open file 'empty.ogv'\n"}}, ""},
        {"spoilt.ogv", spoilt.write(), {}, "Error parsing Theora stream headers; corrupt stream?\n"},
        {"cut.ogv", std::vector<std::uint8_t>(good.begin(), good.begin() + TheoraClip::firstPageLength(good)), {},
            "End of file while searching for codec headers.\n"},
        {"huge.ogv", huge.write(),
            {{1, "error: video 'huge.ogv': frame 4112 x 16 (picture 4112 x 16 at 0, 0) refused\n"}}, ""},
    };
    for (const auto& c : cases) {
        host.files[c.name] = c.bytes;
        ASNetStream* s = stream();
        // Capturing starts before play, because the decode thread may write its message at once,
        // and ends after the request is finished, when the message is complete.
        testing::internal::CaptureStderr();
        play(s, c.name);
        ASSERT_TRUE(finish(s)) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.standardError) << c.name;
        EXPECT_EQ(lines(), c.log) << c.name;
        // The only status is the error: a file that fails in its headers or by its size must not
        // announce a start first.
        EXPECT_EQ(takeHeard(), std::vector<std::string>{"NetStream.Play.StreamNotFound/error"}) << c.name;
        EXPECT_EQ(s->getDecodedFrameCount(), 0);
    }
}

TEST_F(VantleNetStream, DestructionJoinsTheDecodeThreadInEveryState)
{
    TheoraClip slowClip;
    // One frame per second keeps the decode thread waiting between frames nearly all the time,
    // while the 100 per second of the other clip bring it to the end of its file within
    // milliseconds.
    slowClip.fpsNumerator = 1;
    slowClip.frames = 5;
    host.files["slow.ogv"] = slowClip.write();
    TheoraClip shortClip;
    shortClip.fpsNumerator = 100;
    shortClip.frames = 3;
    host.files["short.ogv"] = shortClip.write();

    // Waiting for a request.
    stream(true);
    // No request was made, so the decode thread has to be woken from its wait for one.
    destroyStreams();
    // Playing, between two frames a second apart.
    ASNetStream* s = stream(true);
    play(s, "slow.ogv");
    ASSERT_TRUE(eventually([&] { return s->getDecodedFrameCount() >= 1; }));
    destroyStreams();
    // Paused.
    s = stream(true);
    play(s, "slow.ogv");
    ASSERT_TRUE(eventually([&] { return s->getDecodedFrameCount() >= 1; }));
    call(ASNetStream::pause, s, {});
    // The two events are the start and the pause notice. Nothing delivers them, so they stay
    // queued, and the second shows that the decode thread has noticed the pause.
    ASSERT_TRUE(eventually([&] { return s->getStatusCount() == 2; }));
    destroyStreams();
    // At the end of the file, waiting for the stop to be delivered, and
    // destroyed by a thread that holds the player lock.
    s = stream(true);
    play(s, "short.ogv");
    // Start and stop are queued and undelivered, so the thread is now waiting for a delivery that
    // will not come.
    ASSERT_TRUE(eventually([&] { return s->getStatusCount() == 2 && s->getDecodedFrameCount() == 3; }));
    {
        // Destroying the stream waits for its decode thread. If that thread needed the player lock
        // to end, this would deadlock.
        std::lock_guard<vantle::Mutex> lock(vantle::getPlayerMutex());
        destroyStreams();
    }
    lines();

    // Requests and destruction at random moments.
    std::mt19937 random(1234);
    for (int round = 0; round < 24; ++round) {
        s = stream(true);
        // Watches the stream without keeping it alive, so it can tell whether the stream is really
        // gone.
        vantle::weak_ptr<ASNetStream> made(s);
        play(s, round % 2 ? "short.ogv" : "slow.ogv");
        brum::Thread::Sleep(random() % 6);
        switch (random() % 4) {
        case 0:
            call(ASNetStream::pause, s, {});
            break;
        case 1:
            // A second request while the first may still be running, so the thread can be caught
            // changing files.
            play(s, "short.ogv");
            break;
        case 2:
            call(ASNetStream::close, s, {});
            break;
        default:
            s->deliverStatus();
            break;
        }
        brum::Thread::Sleep(random() % 3);
        destroyStreams();
        // Null only if the last reference was dropped, so no queue, thread or script object kept
        // the stream alive past destroyStreams.
        ASSERT_EQ(made.get(), nullptr);
    }
}

} // namespace netstream_test

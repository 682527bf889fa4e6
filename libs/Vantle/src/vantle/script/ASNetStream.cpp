/*
 * Plays Ogg Theora files on a decode thread owned by each stream and hands the pictures to a
 * VideoHandler. Script methods such as play, pause and seek leave requests in fields under
 * m_requestLock; the thread takes the path, opens the file and paces its frames while watching
 * those fields. Status codes go back through m_statusQueue, guarded by the player mutex, and
 * deliverStatus passes them to script. The thread only tries for the player mutex, and not while
 * holding m_requestLock, since a script call may own that mutex while it takes the lock or waits
 * for the thread to end.
 */
#include "vantle/script/ASNetStream.h"

#include "vantle/core/Mutex.h"
#include "vantle/core/Thread.h"
#include "vantle/core/log.h"
#include "vantle/io/File.h"
#include "vantle/player/Player.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/render/VideoHandler.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/call_method.h"
#include "vantle/script/geomObject.h"

#include "brum/Clock.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace vantle {

namespace {

// The file is read in pieces of this size, only when no packet is left.
constexpr int kReadSize = 4096;

ASNetStream* streamOf(const FunctionCall& fn)
{
    // Null for a this of any other class; the script methods then do nothing.
    return fn.thisPtr && fn.thisPtr->is(CLASS_NET_STREAM) ? static_cast<ASNetStream*>(fn.thisPtr) : nullptr;
}

// Holds a framework mutex for one scope.
class RequestLock
{
public:
    explicit RequestLock(brum::Mutex& mutex)
        : m_mutex(mutex)
    {
        m_mutex.Lock();
    }
    ~RequestLock() { m_mutex.Unlock(); }
    // A copy would unlock the mutex a second time.
    RequestLock(const RequestLock&) = delete;
    RequestLock& operator=(const RequestLock&) = delete;

private:
    brum::Mutex& m_mutex;
};

std::int64_t systemMilliseconds(void*)
{
    return brum::GetMilliseconds();
}

// What the stripe callback writes into: the stream's own planes, rows
// without gaps, and the decoder's pixel format.
struct StripeTarget
{
    th_img_plane* planes;
    int pixelFormat;
};

// The rows the decoder has finished (fragment rows of 8 luma rows), from its
// planes into the stream's; no row or byte past either plane.
void stripeDecoded(void* context, th_ycbcr_buffer source, int firstFragmentRow, int endFragmentRow)
{
    const auto* target = static_cast<const StripeTarget*>(context);
    for (int p = 0; p < 3; ++p) {
        const th_img_plane& from = source[p];
        const th_img_plane& to = target->planes[p];
        // Chroma rows are halved only in 4:2:0.
        const int shift = p == 0 || (target->pixelFormat & 2) ? 3 : 2;
        // Fragment rows 2 up to 4 are luma rows 16 to 31; 4:2:0 chroma has a shift of 2 and gets
        // rows 8 to 15.
        const int first = std::max(0, firstFragmentRow << shift);
        const int end = std::min({endFragmentRow << shift, to.height, from.height});
        const int bytes = std::min(from.width, to.width);
        // Row by row, because the decoder's stride may differ from the width or even be negative,
        // which is also why the offsets are signed.
        for (int row = first; row < end; ++row)
            std::memcpy(to.data + std::int64_t(row) * to.stride, from.data + std::int64_t(row) * from.stride,
                std::size_t(bytes));
    }
}

} // namespace

// One playback's state, on the decode thread's stack.
struct ASNetStream::DecodeState
{
    std::unique_ptr<File> file;
    String name;
    ogg_packet packet{};
    ogg_sync_state sync{};
    ogg_page page{};
    ogg_stream_state theora{};
    th_info info{};
    th_comment comment{};
    // Filled by the header parser and needed by th_decode_alloc; freed right after that, or by
    // closeStream when opening fails.
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    // 0 until a Theora stream is found, then one more per header packet.
    int theoraCount = 0;
    // The last answer of the header parser: positive while headers remain.
    int headersToCome = 0;
    bool firstDataPage = false;
    bool frameReady = false;
    // A read answered nothing: the file has no more bytes.
    bool atEnd = false;
    ogg_int64_t granule = 0;
    // Where the frame ends on the video's time line, in seconds, worked out from granule.
    double frameTime = 0.0;
    // The stream's own planes, rows without gaps; the stripe callback fills
    // them as the decoder finishes rows.
    th_ycbcr_buffer planes{};
    // The memory behind planes. Resizing a buffer later would leave its plane with a stale data
    // pointer.
    std::vector<std::uint8_t> buffers[3];
    // Points at planes in this same object, so a state has to stay where it was built.
    StripeTarget stripes{planes, 0};
};

namespace {

// A piece of the file into the sync state; 0 at the end of the file.
int readChunk(ogg_sync_state& sync, File& file, bool& atEnd)
{
    char* buffer = ogg_sync_buffer(&sync, kReadSize);
    // A buffer that could not be had counts as the end of the file, as a read error does.
    int got = buffer ? file.read(buffer, kReadSize) : 0;
    if (got <= 0) {
        atEnd = true;
        return 0;
    }
    ogg_sync_wrote(&sync, got);
    return got;
}

// Every complete page of the sync state into the Theora stream state (pages
// of other logical streams are refused there).
void movePages(ogg_sync_state& sync, ogg_page& page, ogg_stream_state& theora)
{
    int result;
    // 0 means that more bytes are needed. A negative answer means bytes were skipped to find the
    // next page, so the loop goes on.
    while ((result = ogg_sync_pageout(&sync, &page)) != 0) {
        if (result > 0)
            ogg_stream_pagein(&theora, &page);
    }
}

} // namespace

ASNetStream::ASNetStream(Player* player)
    : ASEventDispatcher(player)
    , m_requestSignal(&m_requestLock)
    , m_videoHandler(new VideoHandler())
{
    // The thread starts last: it may run before the constructor returns and reads the clock, the
    // lock and the video handler.
    m_clock.now = systemMilliseconds;
    m_decodeThread.reset(new Thread(threadEntry, this, kDecodeStackSize));
    m_decodeThread->start(brum::Thread::PRIORITY_NORM);
}

ASNetStream::~ASNetStream()
{
    {
        // The flag changes under the lock, so the thread cannot test it and then miss the wake-up.
        // The join has to come before the video handler is released, because the thread hands
        // frames to it.
        RequestLock lock(m_requestLock);
        m_running = false;
        m_requestSignal.NotifyAll();
    }
    m_decodeThread->join();
    m_decodeThread.reset();
    m_videoHandler = nullptr;
}

bool ASNetStream::is(int classId) const
{
    return classId == CLASS_NET_STREAM || ASEventDispatcher::is(classId);
}

VideoHandler* ASNetStream::getVideoHandler()
{
    return m_videoHandler.get();
}

void ASNetStream::setClock(const Clock& clock)
{
    RequestLock lock(m_requestLock);
    m_clock = clock;
    // A clock without a time function gets the system time but keeps its own sleep function, if it
    // has one.
    if (!m_clock.now)
        m_clock.now = systemMilliseconds;
}

std::int32_t ASNetStream::getStatusCount()
{
    // The queue belongs to the player mutex, not to m_requestLock that guards the request fields.
    std::lock_guard<Mutex> lock(getPlayerMutex());
    return m_statusQueue.size();
}

std::uint32_t ASNetStream::getDecodeStackSize() const
{
    return m_decodeThread->getStackSize();
}

bool ASNetStream::isPaused()
{
    RequestLock lock(m_requestLock);
    return m_paused;
}

double ASNetStream::getSeekRequest()
{
    RequestLock lock(m_requestLock);
    return m_seekRequest;
}

std::int32_t ASNetStream::getLoopCount()
{
    RequestLock lock(m_requestLock);
    return m_loopCount;
}

String ASNetStream::getPath()
{
    RequestLock lock(m_requestLock);
    return m_path;
}

// ------------------------------------------------------------ status

void ASNetStream::pushStatus(const char* code, const char* level)
{
    // The script thread may hold the player lock while it destroys this
    // stream and waits for this thread: it is only tried for, as long as the
    // stream lives.
    while (m_running) {
        if (getPlayerMutex().try_lock()) {
            // Tested again under the lock, as the stream may have begun to end since the loop's
            // test; the status is then dropped.
            if (m_running)
                m_statusQueue.push_back({String(code), String(level)});
            getPlayerMutex().unlock();
            return;
        }
        brum::Thread::Sleep(1);
    }
}

void ASNetStream::deliverStatus()
{
    // Held until the handlers have returned. waitStatusDelivered relies on that: once it gets this
    // mutex and finds the queue empty, the handlers have run and their requests are in place.
    std::lock_guard<Mutex> lock(getPlayerMutex());
    if (m_statusQueue.size() == 0)
        return;
    // Taken first: a handler may reach this stream again.
    array<StatusEntry> entries = m_statusQueue;
    m_statusQueue.clear();
    Player* player = getPlayer();
    if (!player)
        return;
    // A handler may drop the last other reference to the stream while entries are still to be
    // delivered.
    SmartPtr<ASNetStream> hold(this);
    ASValue self;
    self.setObject(this);
    ASValue handler;
    // A version-2 movie without onStatus loses the entries, which have already left the queue. The
    // handler is read once, so one replaced during a callback takes effect at the next delivery.
    if (!player->isAS3() && !ASObject::readMember(this, String("onStatus"), &handler))
        return;
    for (const StatusEntry& entry : entries) {
        ASValue info;
        info.setObject(new ASObject(player));
        info.toObject()->setMember(String("level"), ASValue(entry.level.c_str()));
        info.toObject()->setMember(String("code"), ASValue(entry.code.c_str()));
        if (!player->isAS3()) {
            // Each call gets a fresh environment with the info object as its one argument, on top
            // of the stack.
            ASEnvironment env(player);
            env.push(info);
            call_method(handler, &env, self, 1, env.getTopIndex(), "onStatus");
            continue;
        }
        ASEvent* event = player->getAS3Engine().getNetStatusEvent(String("netStatus"));
        if (!event)
            continue;
        event->setMember(String("info"), info);
        dispatchEvent(event);
    }
}

// ------------------------------------------------------------ decode thread

int ASNetStream::threadEntry(void* stream)
{
    static_cast<ASNetStream*>(stream)->decodeThreadMain();
    return 0;
}

void ASNetStream::decodeThreadMain()
{
    while (true) {
        // A new state for each request, so nothing of the last file's parser or decoder carries
        // over.
        DecodeState state;
        {
            RequestLock lock(m_requestLock);
            // The loop tests again after each wake-up, since close also signals and leaves no path
            // to play.
            while (m_running && m_path.length() == 0)
                m_requestSignal.Wait(0);
            if (!m_running)
                return;
            // The request is taken at once: one made while this file opens
            // stops this playback and is played next.
            state.name = m_path;
            // An emptied path marks the request as taken; otherwise the same file would start
            // again after its end.
            m_path = String();
            m_stopRequest = false;
            m_paused = false;
        }
        state.file.reset(new File(state.name.c_str(), "rb"));
        if (state.file->error() == File::kNoError) {
            // closeStream runs whether or not opening succeeded, because openStream has set up the
            // Ogg and Theora structures either way. For a file that did not open they were not set
            // up, and it is skipped.
            if (openStream(state)) {
                pushStatus("NetStream.Play.Start", "status");
                state.firstDataPage = false;
                // Pages left over from the header search go to the stream first: the play loop
                // tests for the end of the file before it reads, and a short file may already be
                // at its end.
                movePages(state.sync, state.page, state.theora);
                playLoop(state);
            }
            closeStream(state);
        }
        state.file->close();
        state.file.reset();
        // Counts requests that have ended in whatever way, a file that did not open included.
        ++m_finishedRequests;
    }
}

bool ASNetStream::openStream(DecodeState& state)
{
    // Works in three stages: find the Theora stream among the start pages, parse its remaining
    // headers, then check the sizes and set up the decoder with its output planes. On false the
    // caller still has to run closeStream.
    File& file = *state.file;
    ogg_sync_init(&state.sync);
    th_comment_init(&state.comment);
    th_info_init(&state.info);

    // Start pages: a Theora stream announces itself on one of them.
    while (!state.firstDataPage) {
        if (readChunk(state.sync, file, state.atEnd) == 0)
            break;
        int result;
        while (!state.firstDataPage && (result = ogg_sync_pageout(&state.sync, &state.page)) != 0) {
            if (result < 0)
                continue;
            // Start pages of all streams come before other pages, so the first page without the
            // mark ends the search. It may hold header packets and is therefore kept for the
            // Theora stream.
            if (!ogg_page_bos(&state.page)) {
                if (state.theoraCount)
                    ogg_stream_pagein(&state.theora, &state.page);
                state.firstDataPage = true;
                break;
            }
            ogg_stream_state test;
            // A trial stream for this page's serial number; only its first packet can tell whether
            // it is Theora.
            ogg_stream_init(&test, ogg_page_serialno(&state.page));
            ogg_stream_pagein(&test, &state.page);
            if (ogg_stream_packetpeek(&test, &state.packet) == 1 && !state.theoraCount) {
                const int headers = th_decode_headerin(&state.info, &state.comment, &state.setup, &state.packet);
                if (headers >= 0) {
                    // The copy takes over the trial stream's memory, which is why the clear below
                    // is skipped. Later Theora streams fail the theoraCount test and are cleared.
                    state.theora = test;
                    state.theoraCount = 1;
                    state.headersToCome = headers;
                    if (headers > 0)
                        ogg_stream_packetout(&state.theora, nullptr);
                    continue;
                }
            }
            ogg_stream_clear(&test);
        }
    }

    // The other headers. A rejected packet or the end of the file ends the
    // search: the file is not playable.
    bool failed = false;
    while (state.theoraCount && state.headersToCome > 0 && !failed) {
        int result;
        while (state.headersToCome > 0 && (result = ogg_stream_packetpeek(&state.theora, &state.packet)) != 0) {
            if (result < 0) {
                ogg_stream_packetout(&state.theora, nullptr);
                continue;
            }
            // The packet is only peeked at. The parser answers 0 at the first video packet, which
            // then stays queued as the first one for the decoder; real headers are taken out
            // afterwards.
            state.headersToCome = th_decode_headerin(&state.info, &state.comment, &state.setup, &state.packet);
            if (state.headersToCome < 0) {
                std::fprintf(stderr, "Error parsing Theora stream headers; corrupt stream?\n");
                failed = true;
                break;
            }
            if (state.headersToCome > 0)
                ogg_stream_packetout(&state.theora, nullptr);
            ++state.theoraCount;
        }
        if (failed || state.headersToCome == 0)
            break;
        // Pages already in memory are used up before another piece of the file is read.
        result = ogg_sync_pageout(&state.sync, &state.page);
        if (result > 0) {
            ogg_stream_pagein(&state.theora, &state.page);
        } else if (result == 0 && readChunk(state.sync, file, state.atEnd) == 0) {
            std::fprintf(stderr, "End of file while searching for codec headers.\n");
            failed = true;
        }
    }

    if (!state.theoraCount) {
        logError("Couldn't open file '%s'\n", state.name.c_str());
        pushStatus("NetStream.Play.StreamNotFound", "error");
        return false;
    }
    const th_info& info = state.info;
    // Keeps bad sizes away from the plane buffers and a zero rate out of the divisions. The sums
    // are 64 bits wide so that they cannot wrap: a picture at x 16 and 320 wide does not fit a
    // frame 320 wide, as 336 is more than 320.
    if (!failed
        && (info.frame_width == 0 || info.frame_height == 0 || info.frame_width > kMaxFrameSide
            || info.frame_height > kMaxFrameSide || std::uint64_t(info.pic_x) + info.pic_width > info.frame_width
            || std::uint64_t(info.pic_y) + info.pic_height > info.frame_height || info.fps_numerator == 0
            || info.fps_denominator == 0
            || (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444))) {
        logError("error: video '%s': frame %u x %u (picture %u x %u at %u, %u) refused\n", state.name.c_str(),
            info.frame_width, info.frame_height, info.pic_width, info.pic_height, info.pic_x, info.pic_y);
        failed = true;
    }
    if (failed) {
        pushStatus("NetStream.Play.StreamNotFound", "error");
        return false;
    }

    state.decoder = th_decode_alloc(&state.info, state.setup);
    if (!state.decoder) {
        pushStatus("NetStream.Play.StreamNotFound", "error");
        return false;
    }
    logMsg("Ogg logical stream %lx is Theora %dx%d %.02f fps video\nEncoded frame content is %dx%d with %dx%d "
           "offset\n",
        static_cast<unsigned long>(state.theora.serialno), int(info.frame_width), int(info.frame_height),
        double(float(info.fps_numerator) / float(info.fps_denominator)), int(info.pic_width), int(info.pic_height),
        int(info.pic_x), int(info.pic_y));
    // The decoder no longer needs the setup data once it exists. The null keeps closeStream from
    // freeing it twice.
    th_setup_free(state.setup);
    state.setup = nullptr;

    // For a 320 x 240 frame the chroma planes are 160 x 120 in 4:2:0, 160 x 240 in 4:2:2 and 320 x
    // 240 in 4:4:4.
    const int xShift = (info.pixel_fmt & 1) ? 0 : 1;
    const int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    for (int p = 0; p < 3; ++p) {
        th_img_plane& plane = state.planes[p];
        plane.width = int(info.frame_width) >> (p ? xShift : 0);
        plane.height = int(info.frame_height) >> (p ? yShift : 0);
        plane.stride = plane.width;
        state.buffers[p].assign(std::size_t(plane.width) * std::size_t(plane.height), 0);
        plane.data = state.buffers[p].data();
    }
    // Has to be set before the first packet is decoded, since the stripe callback derives its
    // chroma rows from it.
    state.stripes.pixelFormat = info.pixel_fmt;
    th_stripe_callback callback;
    callback.ctx = &state.stripes;
    callback.stripe_decoded = stripeDecoded;
    th_decode_ctl(state.decoder, TH_DECCTL_SET_STRIPE_CB, &callback, sizeof(callback));
    return true;
}

void ASNetStream::closeStream(DecodeState& state)
{
    for (auto& buffer : state.buffers)
        std::vector<std::uint8_t>().swap(buffer);
    // Without a Theora stream this state was never set up. A null setup pointer further down is
    // fine for th_setup_free.
    if (state.theoraCount)
        ogg_stream_clear(&state.theora);
    if (state.decoder)
        th_decode_free(state.decoder);
    state.decoder = nullptr;
    th_setup_free(state.setup);
    state.setup = nullptr;
    th_comment_clear(&state.comment);
    th_info_clear(&state.info);
    ogg_sync_clear(&state.sync);
    state.theoraCount = 0;
}

double ASNetStream::seconds(std::int64_t start) const
{
    // The clock counts milliseconds: 250 after start gives 0.25.
    return double(m_clock.now(m_clock.context) - start) * 0.001;
}

void ASNetStream::sleepFor(std::uint32_t milliseconds)
{
    // A sleep function from setClock replaces the wait entirely, so a request does not cut that
    // sleep short.
    if (m_clock.sleep) {
        m_clock.sleep(m_clock.context, milliseconds);
        return;
    }
    // A request or the stream's end wakes the thread early.
    RequestLock lock(m_requestLock);
    // The flags are tested under the lock, so a stop made just before is not slept through. Zero
    // becomes 1 ms because the idle wait for a request passes 0 for no time limit.
    if (m_running && !m_stopRequest)
        m_requestSignal.Wait(milliseconds ? milliseconds : 1);
}

void ASNetStream::playLoop(DecodeState& state)
{
    // The stop request and the paused flag were cleared when the request
    // was taken: a play made while the file opened ends this playback.
    const std::int64_t start = m_clock.now(m_clock.context);
    // A frame's time stamp is its end, so time stamp minus duration is its start. At 25 fps a
    // replayed first frame has the stamp 0.04; met at 10.0 seconds it sets base to 10.0, and
    // elapsed begins at 0 again.
    const double frameDuration = double(state.info.fps_denominator) / double(state.info.fps_numerator);
    m_time = 0.0;
    double base = seconds(start);
    double lastFrameTime = 0.0;
    bool lastPaused = false;
    while (state.theoraCount && m_running) {
        const double now = seconds(start);
        bool paused;
        bool rewind;
        {
            RequestLock lock(m_requestLock);
            if (m_stopRequest)
                break;
            paused = m_paused;
            // While paused the seek request stays in place and is carried out on the first pass
            // after the pause.
            rewind = m_seekRequest >= 0.0;
            if (rewind && !paused)
                m_seekRequest = -1.0;
        }
        // Pushed after the lock is released, because pushStatus may have to wait for the player
        // mutex and script must be able to make requests meanwhile.
        if (paused != lastPaused) {
            pushStatus(paused ? "NetStream.Pause.Notify" : "NetStream.Unpause.Notify", "status");
            lastPaused = paused;
        }
        if (paused) {
            // The time spent paused does not count.
            base -= now;
            // Paused at 10.0 with base 2.0 and awake at 10.1, base becomes 2.1: the video time
            // stays at 8.0. The flag is looked at again after each such sleep.
            sleepFor(100);
            base += seconds(start);
            continue;
        }
        if (rewind) {
            // The end flag has to go with the file position, or the loop would take the rewound
            // file for finished.
            state.file->seek(0);
            state.atEnd = false;
        }

        while (!state.frameReady) {
            // Packets are drained before the end of the file is considered, so the last frames are
            // not lost.
            const int result = ogg_stream_packetout(&state.theora, &state.packet);
            if (result == 0)
                break;
            // A gap in the page numbers, as after a rewind; the next call goes on behind it.
            if (result < 0)
                continue;
            const int decoded = th_decode_packetin(state.decoder, &state.packet, &state.granule);
            // A duplicate frame counts too: it has its own time, and the planes still hold its
            // picture. Other answers, as for header packets met again after a rewind, just lead to
            // the next packet.
            if (decoded == 0 || decoded == TH_DUPFRAME) {
                state.frameReady = true;
                state.frameTime = th_granule_time(state.decoder, state.granule);
                ++m_decodedFrames;
                m_time = state.frameTime;
            }
        }

        if (!state.frameReady) {
            if (state.atEnd || state.file->get_eof()) {
                std::int32_t loops;
                {
                    RequestLock lock(m_requestLock);
                    // The number of replays left: 2 plays the file three times in all. A negative
                    // count is not counted down and replays until the playback is stopped.
                    loops = m_loopCount;
                    if (loops > 0)
                        --m_loopCount;
                }
                if (loops == 0) {
                    pushStatus("NetStream.Play.Stop", "status");
                    // Without this wait the test below would run before a handler could ask for a
                    // seek, and the playback would end.
                    waitStatusDelivered();
                    RequestLock lock(m_requestLock);
                    // A status handler may have asked to play again.
                    if (m_seekRequest < 0.0)
                        break;
                    continue;
                }
                state.file->seek(0);
                state.atEnd = false;
            }
            // One piece per pass, so a stop or pause is noticed even while a long stretch of the
            // file yields no frame.
            readChunk(state.sync, *state.file, state.atEnd);
            movePages(state.sync, state.page, state.theora);
            continue;
        }

        // Time stamps that start again (a rewound file) restart the clock
        // base with them, so the replay keeps its pace.
        if (state.frameTime < lastFrameTime)
            base = now - std::max(0.0, state.frameTime - frameDuration);
        lastFrameTime = state.frameTime;
        const double elapsed = now - base;
        // A frame is handed over when its time starts and shown until its end: with the stamp 0.08
        // it is still good at 0.05 and dropped at 0.09.
        if (elapsed < state.frameTime) {
            handOverFrame(state);
        } else {
            // A late frame is dropped, and the work of this pass does not
            // count against the video clock.
            base += seconds(start) - now;
        }
        // With frame time 0.5 and the video clock at 0.25 the thread sleeps 250 ms. The limit is a
        // little over 1 ms, so the cut to whole milliseconds leaves at least 1. A dropped frame
        // has nothing remaining and the next one follows at once.
        const double remaining = state.frameTime - (seconds(start) - base);
        if (remaining > double(0.001f))
            sleepFor(std::uint32_t(remaining * 1000.0));
        state.frameReady = false;
    }
}

void ASNetStream::handOverFrame(DecodeState& state)
{
    const th_info& info = state.info;
    // Describes the planes without copying them; the pointers lead into the decode state, whose
    // rows the next decoded packet overwrites.
    VideoFrame frame;
    frame.format = info.pixel_fmt == TH_PF_420 ? VideoFrame::FORMAT_420
        : info.pixel_fmt == TH_PF_422          ? VideoFrame::FORMAT_422
                                               : VideoFrame::FORMAT_444;
    frame.width = int(info.frame_width);
    frame.height = int(info.frame_height);
    for (int p = 0; p < 3; ++p) {
        frame.planes[p].stride = state.planes[p].stride;
        frame.planes[p].width = state.planes[p].width;
        frame.planes[p].height = state.planes[p].height;
        frame.planes[p].data = state.planes[p].data;
    }
    // The visible part of the frame. Theora frames are multiples of 16, so a video of 1920 x 1080
    // has a frame 1088 high and a picture rectangle 1080 high.
    frame.xMin = float(info.pic_x);
    frame.xMax = float(info.pic_x + info.pic_width);
    frame.yMin = float(info.pic_y);
    frame.yMax = float(info.pic_y + info.pic_height);
    m_videoHandler->setFrame(frame);
    ++m_handedFrames;
}

void ASNetStream::waitStatusDelivered()
{
    while (true) {
        {
            // Looked at on each turn, so that a new play, a close or the stream's end is not held
            // up by a status that script has not fetched. The lock is released again before the
            // player mutex is tried.
            RequestLock lock(m_requestLock);
            if (m_stopRequest || !m_running)
                return;
        }
        if (getPlayerMutex().try_lock()) {
            const std::int32_t waiting = m_statusQueue.size();
            getPlayerMutex().unlock();
            if (waiting == 0)
                return;
        }
        brum::Thread::Sleep(1);
    }
}

// ------------------------------------------------------------ script methods

void ASNetStream::request(const String& path, bool stop)
{
    RequestLock lock(m_requestLock);
    // Path and stop flag change under one lock, so the thread sees both or neither. A path not yet
    // taken is replaced, and an empty one ends the playback and leaves the thread waiting.
    m_path = path;
    // A stop already asked for is kept when this call does not ask for one.
    m_stopRequest = m_stopRequest || stop;
    m_requestSignal.NotifyAll();
}

void ASNetStream::ctor(const FunctionCall& fn)
{
    constructGeomObject<ASNetStream>(fn, init);
}

namespace {

void storeTime(ASObject* stream)
{
    ASValue getter;
    getter.setCppFunction(ASNetStream::time);
    ASValue property;
    // The getter makes each read of time call into the stream; the setter's place holds a default
    // value.
    property.setProperty(new ASProperty(getter, ASValue()), nullptr);
    stream->builtinMember(String("time"), property);
}

} // namespace

ASObject* ASNetStream::newOp(Player* player)
{
    ASNetStream* stream = new ASNetStream(player);
    // Gives the object its time only; the methods are added by init.
    storeTime(stream);
    return stream;
}

void ASNetStream::init(const FunctionCall& fn)
{
    ASNetStream* stream = streamOf(fn);
    if (!stream)
        return;
    storeTime(stream);
    static const BuiltinFunction kMethods[] = {{"close", close}, {"pause", pause}, {"play", play}, {"seek", seek},
        {"setBufferTime", setBufferTime}, {"setLoopCount", setLoopCount}};
    stream->builtinFunctions(kMethods);
}

void ASNetStream::play(const FunctionCall& fn)
{
    ASNetStream* stream = streamOf(fn);
    if (!stream)
        return;
    if (fn.nargs < 1) {
        logError("NetStream play needs args\n");
        return;
    }
    const String name = fn.arg(0).toString();
    Player* player = stream->getPlayer();
    // Only files inside the player's folder play; any other name ends the
    // playback as a file that does not open would.
    String path = combinePath(player ? player->getWorkdir() : "", name.c_str());
    if (path.length() == 0)
        logError("error: refused file name '%s'\n", name.c_str());
    stream->request(path, true);
    stream->m_videoHandler->clear();
}

void ASNetStream::pause(const FunctionCall& fn)
{
    ASNetStream* stream = streamOf(fn);
    if (!stream)
        return;
    Player* player = stream->getPlayer();
    // Nothing is signalled: the thread sees the change on its next pass. In a version-2 movie
    // pause() toggles and pause(false) resumes, while an AS3 movie only ever pauses here.
    RequestLock lock(stream->m_requestLock);
    if (player && player->isAS3())
        stream->m_paused = true;
    else if (fn.nargs == 0)
        stream->m_paused = !stream->m_paused;
    else
        stream->m_paused = fn.arg(0).toBool();
}

void ASNetStream::resume(const FunctionCall& fn)
{
    ASNetStream* stream = streamOf(fn);
    if (!stream)
        return;
    // Clears the flag whatever it was, where a repeated version-2 pause would toggle it.
    RequestLock lock(stream->m_requestLock);
    stream->m_paused = false;
}

void ASNetStream::seek(const FunctionCall& fn)
{
    ASNetStream* stream = streamOf(fn);
    if (!stream)
        return;
    if (fn.nargs < 1) {
        logError("NetStream seek needs args\n");
        return;
    }
    // Converted before the lock is taken, as the conversion may run script. A negative offset
    // reads as no request in the play loop.
    const double offset = fn.arg(0).toNumber();
    RequestLock lock(stream->m_requestLock);
    stream->m_seekRequest = offset;
}

void ASNetStream::close(const FunctionCall& fn)
{
    ASNetStream* stream = streamOf(fn);
    if (!stream)
        return;
    RequestLock lock(stream->m_requestLock);
    stream->m_stopRequest = true;
    // Wakes a thread that is waiting for a frame's time, so the playback ends without finishing
    // that sleep.
    stream->m_requestSignal.NotifyAll();
}

void ASNetStream::time(const FunctionCall& fn)
{
    ASNetStream* stream = streamOf(fn);
    if (stream)
        fn.result->setNumber(stream->getTime());
}

void ASNetStream::setBufferTime(const FunctionCall& fn)
{
    if (streamOf(fn))
        logMsg("%s:unimplemented \n", "setBufferTime");
}

void ASNetStream::setLoopCount(const FunctionCall& fn)
{
    ASNetStream* stream = streamOf(fn);
    if (!stream || fn.nargs < 1)
        return;
    const std::int32_t count = fn.arg(0).toInt();
    RequestLock lock(stream->m_requestLock);
    // Takes effect when the current playback next reaches the end of its file. Replays are counted
    // down in this same field, so a later file finds what is left.
    stream->m_loopCount = count;
}

} // namespace vantle

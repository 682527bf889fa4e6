/*
 * Moves GL binds and buffer uploads from the calling thread onto the graphics queue, and gives the
 * GL drivers extension lookup, rectangle conversion and 2D drawing. A queued request holds a
 * counted reference to its buffer or texture, travels as a small functor through
 * runOnGraphicsThread and reaches the queue in submitGraphicsTask. A caller that wants to wait
 * blocks on a completion object shared with the task, except on the main thread while the queue
 * does not run in place. The 2D quad takes its positions as given and does not set a projection
 * itself, so pixel coordinates rely on an earlier set2DProjection.
 */
#include "zanith/video/gl/CCommonGLDriverBase.h"

#include "zanith/TaskKinds.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Printer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/driverNames.h"

#include "Memory/CustomAlloc.h"
#include "brum/App.h"
#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/Thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zanith {
namespace video {

namespace {

// Completion of a waited graphics task. The waiter and the task share it, so a
// waiter whose time limit ends first leaves nothing behind that the task
// still needs: the task itself always deletes itself after its run.
struct SCompletion
{
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;

    void signal()
    {
        {
            // Finished changes under the lock, so it cannot slip in between a waiter's check of
            // the flag and its going to sleep, which would lose the wake-up.
            std::lock_guard<std::mutex> locked(Lock);
            Finished = true;
        }
        Done.notify_all();
    }

    // False when the time limit (milliseconds, 0 = none) ended first.
    bool wait(std::uint32_t timeout)
    {
        std::unique_lock<std::mutex> locked(Lock);
        if (timeout == 0) {
            // The predicate is tested before sleeping, so a task that finished before the wait
            // began lets the caller through at once, and spurious wake-ups are ignored.
            Done.wait(locked, [this] { return Finished; });
            return true;
        }
        return Done.wait_for(locked, std::chrono::milliseconds(timeout), [this] { return Finished; });
    }
};

// Runs the work first and signals afterwards, so a released waiter can rely on the work being
// done. Completion is null when nobody waits.
template <class Work>
struct SGraphicsTask
{
    Work Body;
    std::shared_ptr<SCompletion> Completion;

    void operator()()
    {
        Body();
        if (Completion)
            Completion->signal();
    }
};

// Wraps the work in a heap task that is deleted after its run and optionally waits for it. A wait
// that times out only logs: the task stays queued and still runs later, so the work must not point
// at data that the caller may release by then. When the queue runs in place, the work is already
// finished before the wait starts.
template <class Work>
void runOnGraphicsThread(Work work, bool wait, std::uint32_t timeout, const char* what)
{
    std::shared_ptr<SCompletion> completion;
    if (wait)
        completion = std::make_shared<SCompletion>();
    SGraphicsTask<Work> body{std::move(work), completion};
    CCommonGLDriverBase::submitGraphicsTask(
        new brum::Task(new brum::task_detail::TRunnable<SGraphicsTask<Work>>(std::move(body)), true));
    if (completion && !completion->wait(timeout))
        os::Printer::logf(2, "%s: wait of %u ms ended before the graphics thread ran the task", what, timeout);
}

// Whether a waited request may wait: the main thread consumes the graphics
// queue itself, so it would wait for its own queue.
bool mayWait()
{
    // With an in-place queue even the main thread may wait, because the task has run inside the
    // submit call and the completion is already signalled.
    return !brum::IsMainThread() ||
           brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance.m_RunInPlace;
}

} // namespace

// The driver's part of a buffer the graphics thread still has to bind or
// update; friends of the buffer so they reach its protected operations.
struct SBufferBindWork
{
    boost::intrusive_ptr<CCommonGLDriverBase::CBufferBase> Buffer;
    std::uint32_t Flags;
    void operator()() const { Buffer->bind(Flags, 0); }
};

// Move-only, because it may own a memory block. The block is freed by the destructor rather than
// after the upload, so it is also released if the task is destroyed without having run.
struct SBufferSubDataWork
{
    boost::intrusive_ptr<CCommonGLDriverBase::CBufferBase> Buffer;
    std::uint32_t Offset;
    std::uint32_t Size;
    const void* Data;
    // The block the task frees after its run (copied or handed over); null otherwise.
    void* Owned;

    SBufferSubDataWork(const boost::intrusive_ptr<CCommonGLDriverBase::CBufferBase>& buffer, std::uint32_t offset,
                       std::uint32_t size, const void* data, void* owned)
        : Buffer(buffer), Offset(offset), Size(size), Data(data), Owned(owned)
    {
    }
    SBufferSubDataWork(SBufferSubDataWork&& other) noexcept
        : Buffer(std::move(other.Buffer)), Offset(other.Offset), Size(other.Size), Data(other.Data), Owned(other.Owned)
    {
        // The work is moved several times on its way into the task; clearing the source leaves
        // exactly one object to free the block.
        other.Owned = nullptr;
    }
    SBufferSubDataWork(const SBufferSubDataWork&) = delete;
    ~SBufferSubDataWork()
    {
        if (Owned)
            ZanithFree(Owned);
    }

    // Immediate: the bytes reach GL now, whether or not the buffer keeps a
    // client copy to upload from later.
    void operator()() { Buffer->runSubData(Offset, Size, Data); }
};

struct STextureBindWork
{
    boost::intrusive_ptr<CCommonGLDriverBase::CTextureBase> Texture;
    std::uint32_t Flags;
    void operator()() const { Texture->bind(Flags, 0); }
};

// Takes over a heap-allocated task. Once pushed, the task may run and be deleted on another
// thread, so the caller must not touch it afterwards.
void CCommonGLDriverBase::submitGraphicsTask(brum::Task* task)
{
    brum::TaskManager& queue = brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    if (queue.m_RunInPlace) {
        // Read before Execute, so the decision to delete does not depend on what the run does to
        // the task.
        const bool remove = task->GetDeleteAfterRun();
        task->Execute();
        if (remove)
            delete task;
        return;
    }
    queue.PushTask(task);
}

// Extensions ------------------------------------------------------------------

std::uint32_t CCommonGLDriverBase::getExtensionIndex(const char* name)
{
    // Built once, on the first call, and only read afterwards. The name table must hold
    // ExtensionCount non-null strings. ExtensionCount itself is never a valid index, so it serves
    // as the answer for "unknown".
    static const std::unordered_map<std::string, std::uint32_t> index = [] {
        std::unordered_map<std::string, std::uint32_t> map;
        const char* const* names = getGLExtensionNames();
        for (std::uint32_t i = 0; i < ExtensionCount; ++i)
            map.emplace(names[i], i); // the first of equal names wins
        return map;
    }();
    if (!name)
        return ExtensionCount;
    const auto found = index.find(name);
    return found == index.end() ? ExtensionCount : found->second;
}

// Splits a private copy in place, since the caller's string is const. For "A B " it handles A,
// then B, and stops at the trailing space. Bits are only ever set here, so a second call adds to
// the earlier result instead of replacing it.
void CCommonGLDriverBase::parseExtensions(const char* extensions)
{
    if (!extensions)
        return;
    os::Printer::log("Available OpenGL extensions:", 1);
    const std::size_t length = std::strlen(extensions);
    char* work = static_cast<char*>(core::allocProcessBuffer(static_cast<std::uint32_t>(length + 1)));
    if (!work)
        return;
    std::memcpy(work, extensions, length + 1);
    char line[1024];
    char* name = work;
    for (;;) {
        char* end = std::strchr(name, ' ');
        if (end)
            *end = 0;
        const std::uint32_t i = getExtensionIndex(name);
        if (i < ExtensionCount)
            m_extensions.set(i);
        // A longer name is cut to the line.
        std::snprintf(line, sizeof line, "\t%s", name);
        os::Printer::log(line, 1);
        if (!end)
            break;
        name = end + 1;
        // A trailing space ends the list; it does not add an empty name.
        if (*name == 0)
            break;
    }
    core::releaseProcessBuffer(work);
}

// 2D operations ---------------------------------------------------------------

bool CCommonGLDriverBase::convertToGLRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                          std::int32_t bottom, std::int32_t& x, std::int32_t& y,
                                          std::int32_t& width, std::int32_t& height, bool allowEmpty,
                                          bool force) const
{
    // The size is taken before any rotation. With allowEmpty, zero and even negative sizes pass
    // through; on a false return the output arguments stay untouched.
    const std::int32_t w = right - left;
    const std::int32_t h = bottom - top;
    if (!allowEmpty && (w < 1 || h < 1))
        return false;
    width = w;
    height = h;
    if (!isBaseOnTop() && !force) {
        x = left;
        y = top;
        return true;
    }
    IFramebuffer* screen = getBaseFramebuffer();
    core::recti r(left, top, right, bottom);
    if (!screen) {
        x = left;
        y = top;
        return true;
    }
    screen->toPhysical(r);
    x = r.UpperLeftCorner.X;
    // A quarter turn swaps the sides, and the physical vertical extent is then the screen's full
    // width. GL counts y from the bottom up: with a physical top of 10, a height of 20 and an
    // extent of 480, y becomes 480 - 10 - 20 = 450.
    if (isBaseOnTop() && (screen->getOrientation() & 1)) {
        std::swap(width, height);
        y = screen->getFullWidth() - r.UpperLeftCorner.Y - height;
    } else {
        y = screen->getFullHeight() - r.UpperLeftCorner.Y - height;
    }
    return true;
}

// Maps x to 2(x + 0.375)/w - 1 and y to 1 - 2(y + 0.375)/h, so y grows downwards. With w = 800, x
// = 400 lands at 0.0009375, just right of the centre. Without a target or with an empty viewport
// the previous projection stays in force.
void CCommonGLDriverBase::set2DProjection()
{
    IRenderTarget* target = getCurrentRenderTarget();
    if (!target)
        return;
    const core::recti& v = target->getViewPort();
    const float w = static_cast<float>(v.LowerRightCorner.X - v.UpperLeftCorner.X);
    const float h = static_cast<float>(v.LowerRightCorner.Y - v.UpperLeftCorner.Y);
    // An empty viewport has no pixels to map.
    if (w <= 0.0f || h <= 0.0f)
        return;
    core::CMatrix4 m;
    for (float& e : m.M)
        e = 0.0f;
    m[0] = 2.0f / w;
    m[5] = -2.0f / h;
    m[10] = -1.0f;
    m[12] = -1.0f + 0.375f * 2.0f / w;
    m[13] = 1.0f - 0.375f * 2.0f / h;
    m[15] = 1.0f;
    m_matrices[ETS_PROJECTION] = m;
    setTransformImpl(ETS_PROJECTION, m, m_sceneBounds, 0);
}

void CCommonGLDriverBase::adjustProjection(core::CMatrix4& matrix) const
{
    // Elements 1, 5, 9 and 13 produce the clip-space y, so negating them mirrors the image
    // vertically. This comes before the orientation, so that it acts on the projection's own y
    // axis.
    if (m_flipY) {
        matrix[1] = -matrix[1];
        matrix[5] = -matrix[5];
        matrix[9] = -matrix[9];
        matrix[13] = -matrix[13];
    }
    applyScreenOrientation(matrix);
}

void CCommonGLDriverBase::draw2DQuad(const std::int32_t position[4], const float texture[4],
                                     const std::uint32_t colors[4])
{
    const float p[4] = {static_cast<float>(position[0]), static_cast<float>(position[1]),
                        static_cast<float>(position[2]), static_cast<float>(position[3])};
    draw2DQuad(p, texture, colors);
}

void CCommonGLDriverBase::draw2DQuad(const float position[4], const float texture[4], const std::uint32_t colors[4])
{
    const float left = position[0], top = position[1], right = position[2], bottom = position[3];
    const float s0 = texture[0], t0 = texture[1], s1 = texture[2], t1 = texture[3];
    // Strip order is bottom right, top right, bottom left, top left: the two triangles share the
    // diagonal between vertices 1 and 2. The colours arrive in another order, hence the indices 2,
    // 3, 1, 0. The vertices are stored even when the streams are missing and nothing is drawn.
    m_quadVertices[0] = {s1, t1, colors[2], right, bottom, 0.0f};
    m_quadVertices[1] = {s1, t0, colors[3], right, top, 0.0f};
    m_quadVertices[2] = {s0, t1, colors[1], left, bottom, 0.0f};
    m_quadVertices[3] = {s0, t0, colors[0], left, top, 0.0f};
    if (!m_quadStreams || !m_scratchVertices)
        return;
    // The quad stays in the driver: the buffer only points at it.
    m_scratchVertices->reset(sizeof m_quadVertices, m_quadVertices, false);
    m_quadStreams->vertexCount = 4;
    CPrimitiveStream strip;
    strip.IndexType = EIT_NONE;
    strip.IndexCount = 4;
    strip.VertexStart = 0;
    strip.VertexEnd = 4;
    strip.PrimitiveType = EPT_TRIANGLE_STRIP;
    drawPrimitives(*m_quadStreams, strip, 0);
}

// Buffers ---------------------------------------------------------------------

CCommonGLDriverBase::CBufferBase::CBufferBase(IVideoDriver* driver, const SCreationParameters& parameters)
    : IBuffer(driver, parameters)
{
    // With several host buffers, writing starts one ahead of the current index 0; with a single
    // one both indices are 0.
    m_write = getHostBufferCount() >= 2 ? 1 : 0;
}

CCommonGLDriverBase::CBufferBase::~CBufferBase()
{
    for (CDirtyRangeSet& set : m_ranges)
        set.clear();
}

std::uint32_t CCommonGLDriverBase::CBufferBase::advanceHostBuffer()
{
    // A count of zero is treated as one to avoid a modulo by zero. With three buffers the current
    // index runs 1, 2, 0 and the write index 2, 0, 1. The count must not exceed the three entries
    // of m_names.
    const std::uint32_t count = getHostBufferCount() ? getHostBufferCount() : 1;
    m_current = m_write;
    m_write = static_cast<std::uint8_t>((m_current + 1) % count);
    // The mark belonged to the host buffer just left; the new current one has not been drawn from
    // since the switch.
    m_glState &= static_cast<std::uint16_t>(~EGS_USED_BY_DRAW);
    return m_names[m_current];
}

void CCommonGLDriverBase::CBufferBase::runSubData(std::uint32_t offset, std::uint32_t size, const void* data)
{
    subDataImpl(offset, size, data, 8, 0);
}

void CCommonGLDriverBase::CBufferBase::queueBind(CBufferBase* buffer, std::uint32_t flags, std::uint32_t timeout)
{
    if (!buffer)
        return;
    const boost::intrusive_ptr<CBufferBase> held(buffer);
    // EQF_WAIT concerns only the queueing, so it is removed before the flags reach bind. The
    // reference inside the work keeps the buffer alive until the task has run.
    runOnGraphicsThread(SBufferBindWork{held, flags & ~std::uint32_t(EQF_WAIT)}, (flags & EQF_WAIT) && mayWait(),
                        timeout, "buffer bind");
}

void CCommonGLDriverBase::CBufferBase::queueSubData(CBufferBase* buffer, std::uint32_t offset, std::uint32_t size,
                                                    const void* data, std::uint32_t flags, std::uint32_t timeout)
{
    if (!buffer)
        return;
    const boost::intrusive_ptr<CBufferBase> held(buffer);
    // Updates wait by default, unlike binds, which wait only on request.
    const bool wait = !(flags & EQF_NO_WAIT) && mayWait();
    // The caller's bytes are used in place only while the caller certainly
    // waits for the run; otherwise the task uploads its own copy.
    const bool copy = (flags & EQF_COPY) || !wait || timeout != 0;
    void* owned = nullptr;
    if (flags & EQF_HAND_OVER) {
        // Handing over takes precedence over copying. The block is later released with ZanithFree,
        // so it must come from the matching allocator, and the caller must not free it.
        owned = const_cast<void*>(data);
    } else if (copy && size) {
        owned = ZanithAlloc(size, 0);
        if (!owned) {
            os::Printer::logf(3, "buffer update of %u bytes could not be queued: out of memory", size);
            return;
        }
        std::memcpy(owned, data, size);
        data = owned;
    }
    runOnGraphicsThread(SBufferSubDataWork(held, offset, size, data, owned), wait, timeout, "buffer update");
}

// Textures --------------------------------------------------------------------

void CCommonGLDriverBase::CTextureBase::queueBind(CTextureBase* texture, std::uint32_t flags, std::uint32_t timeout)
{
    if (!texture)
        return;
    // These marks are set on the calling thread, before the bind is queued, so they are visible
    // even if the caller does not wait.
    if (flags & 1)
        texture->m_state->DirtyMask |= ETD_DISCARD_CLIENT_DATA;
    if (flags & 4)
        texture->m_state->DirtyMask |= ETD_COUNT_RESIDENT;
    const boost::intrusive_ptr<CTextureBase> held(texture);
    runOnGraphicsThread(STextureBindWork{held, flags & ~std::uint32_t(EQF_WAIT)}, (flags & EQF_WAIT) && mayWait(),
                        timeout, "texture bind");
}

void* CCommonGLDriverBase::CTextureBase::mapImpl(std::uint32_t access, std::uint32_t face, std::uint32_t level)
{
    STextureState& s = *m_state;
    if (s.ClientData) {
        markLevelDirty(face, level, false);
    } else {
        reloadClientDataForMap();
        if (!s.ClientData) {
            // Zeroed, so a texture whose data is gone uploads black rather than
            // whatever the allocator left there.
            setClientData(new std::uint8_t[getDataSize() ? getDataSize() : 1](), true, (s.Flags & ETF_ONLY_LEVEL0) != 0);
            os::Printer::log("CTexture::mapImpl", "reallocating client data", 2);
        }
    }
    void* address = getFaceLevelData(face, level);
    // The access bits go to bits 5 to 7 and bit 0 marks the texture as mapped: access 2 gives 65.
    s.MapState = static_cast<std::uint8_t>((access & 7) << 5 | 1);
    // The face takes the low three bits and the level the five above: face 5 of level 3 gives 29.
    // The face must stay below 8 and the level below 32 to fit the byte.
    s.MappedFaceLevel = static_cast<std::uint8_t>(face | level << 3);
    if (face == 0 && level == 0)
        s.Flags |= ETF_LEVEL0_MAPPED;
    return address;
}

} // namespace video
} // namespace zanith

// The GL buffer: host buffers as GL buffer objects, whole and range uploads,
// maps, and deletion from any thread.

#include "zanith/video/gl/CCommonGLDriver.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Printer.h"
#include "zanith/video/gl/SGLSLFunctions.h"

#include "Memory/CustomAlloc.h"
#include "brum/App.h"
#include "brum/Task.h"
#include "brum/Thread.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <cstring>

namespace zanith {
namespace video {

namespace {

bool hasGLContext()
{
    if (brum::App* app = brum::App::GetInstance())
        return app->HasGraphicsContext();
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

GLenum glUsage(std::uint8_t usage)
{
    switch (usage & 7) {
    case EBU_STATIC:
        return GL_STATIC_DRAW;
    case EBU_DYNAMIC:
        return GL_DYNAMIC_DRAW;
    case EBU_STREAM:
        return GL_STREAM_DRAW;
    default:
        return 0;
    }
}

GLbitfield mapRangeAccess(std::uint32_t access)
{
    switch (access) {
    case 0:
        return GL_MAP_READ_BIT_EXT;
    case 1:
        return GL_MAP_WRITE_BIT_EXT;
    default:
        return GL_MAP_READ_BIT_EXT | GL_MAP_WRITE_BIT_EXT;
    }
}

GLenum mapAccess(std::uint32_t access)
{
    switch (access) {
    case 0:
        return 0x88B8; // GL_READ_ONLY
    case 1:
        return GL_WRITE_ONLY_OES;
    default:
        return 0x88BA; // GL_READ_WRITE
    }
}

// A result of 0 marks a kind without a GL target: bindForDraw and mapImpl stop on it, and bindImpl
// creates nothing for it.
GLenum targetOf(std::uint32_t type)
{
    return type == EBT_VERTEX ? GL_ARRAY_BUFFER : type == EBT_INDEX ? GL_ELEMENT_ARRAY_BUFFER : 0;
}

// Deletes the GL names of a buffer on the thread owning the context.
struct SDeleteBuffer
{
    // Held so that the driver outlives the task.
    boost::intrusive_ptr<CCommonGLDriver> Driver;
    std::uint32_t Type;
    // Copied, since the buffer zeroes its own names right after queueing this task and may be gone
    // before it runs.
    std::uint32_t Names[3];
    std::uint32_t Count;
    std::uint32_t Current;

    void operator()() const
    {
        // GL may hand a deleted name out again. Clearing the cached binding keeps bindName from
        // taking a new buffer with the same number for one already bound.
        if (Driver->getBoundBuffer(Type) == Names[Current] && Names[Current]) {
            glsl().bindBuffer(targetOf(Type), 0);
            Driver->setBoundBuffer(Type, 0);
        }
        glsl().deleteBuffers(static_cast<GLsizei>(Count), Names);
        CCommonGLDriver::noteBuffersDeleted();
    }
};

} // namespace

CCommonGLDriver::CBuffer::CBuffer(CCommonGLDriver* driver, const SCreationParameters& parameters)
    : CBufferBase(driver, parameters)
{
}

// Ends an open map first, because unmapImpl still needs the names that resetHostImpl deletes. A
// temporary copy is just freed, without an upload.
CCommonGLDriver::CBuffer::~CBuffer()
{
    if (m_state & EBS_MAPPED_HOST) {
        if (m_glState & EGS_TEMPORARY_COPY)
            freeTemporaryCopy();
        else
            unmapImpl();
    }
    if (m_state & EBS_HOST)
        resetHostImpl(6, 0);
}

std::uint32_t CCommonGLDriver::CBuffer::target() const { return targetOf(getType()); }

// On the main thread the cached binding saves repeated GL calls, unless EGS_CACHE_UNKNOWN demands
// a real bind. Other threads bind each time and leave the cache alone, since it describes the main
// context.
void CCommonGLDriver::CBuffer::bindName(std::uint32_t name)
{
    if (brum::IsMainThread()) {
        CCommonGLDriver* driver = glDriver();
        if (driver->getBoundBuffer(getType()) != name || (m_glState & EGS_CACHE_UNKNOWN)) {
            glsl().bindBuffer(target(), name);
            driver->setBoundBuffer(getType(), name);
        }
        m_glState &= static_cast<std::uint16_t>(~EGS_CACHE_UNKNOWN);
    } else {
        glsl().bindBuffer(target(), name);
    }
}

// Does nothing on the main thread, so the buffer stays bound there, as bindForDraw needs. Another
// thread unbinds and flushes, so that its commands do not sit queued while the main context uses
// the buffer.
void CCommonGLDriver::CBuffer::endBinding(bool succeeded)
{
    if (brum::IsMainThread())
        return;
    // The main context's cache does not know what this context did.
    glsl().bindBuffer(target(), 0);
    // GL guarantees that a context sees changes made in another one only after binding the object
    // again, so the flag forces that bind even when the cached name matches.
    if (succeeded)
        m_glState |= EGS_CACHE_UNKNOWN;
    glsl().flush();
}

// After a draw has used the current host buffer, a buffer with several moves on, so that new data
// does not go into storage GL may still be reading.
std::uint32_t CCommonGLDriver::CBuffer::nameInUse()
{
    if (getHostBufferCount() > 1 && (m_glState & EGS_USED_BY_DRAW))
        return advanceHostBuffer();
    return m_names[m_current];
}

// Bit 0 of flags drops the client copy once GL holds the data; bit 2 lets upload map the buffer.
// Without a context the request is queued with its flags and timeout.
void CCommonGLDriver::CBuffer::bindImpl(std::uint32_t flags, std::uint32_t timeout)
{
    if (!hasGLContext()) {
        queueBind(this, flags, timeout);
        return;
    }
    const bool dropClientCopy = (flags & 1) && m_clientData;
    if (m_state & EBS_HOST) {
        if (m_state & (EBS_DIRTY | EBS_RANGES_PENDING))
            upload(flags & 4);
        if (dropClientCopy)
            setDataImpl(nullptr, false);
        return;
    }
    // Kinds without a GL target keep their data only in the client copy,
    // which therefore stays.
    if (!target())
        return;
    create();
    // A failed create leaves EBS_HOST unset, so the client copy stays and draws can read from it.
    if ((m_state & EBS_HOST) && dropClientCopy)
        setDataImpl(nullptr, false);
}

// Gives each host buffer the same full contents, all or nothing: if the second of three fails, all
// three names are deleted and EBS_HOST_FAILED keeps bindStreamBuffer from trying again at each
// draw. A null client copy makes bufferData reserve storage with undefined contents.
void CCommonGLDriver::CBuffer::create()
{
    const std::uint32_t count = getHostBufferCount();
    const GLenum usage = glUsage(m_usage);
    glsl().genBuffers(static_cast<GLsizei>(count), m_names);
    // Clears an error left by earlier calls, which the check after bufferData would otherwise
    // blame on this buffer.
    glsl().getError();
    bool ok = true;
    std::uint32_t last = 0;
    for (std::uint32_t i = 0; i < count && ok; ++i) {
        if (m_names[i] == 0) {
            ok = false;
            break;
        }
        glsl().bindBuffer(target(), m_names[i]);
        last = m_names[i];
        glsl().bufferData(target(), static_cast<GLsizeiptr>(m_size), m_clientData, usage);
        if (reportGLError(glsl().getError()))
            ok = false;
    }
    if (!ok) {
        glsl().deleteBuffers(static_cast<GLsizei>(count), m_names);
        CCommonGLDriver::noteBuffersDeleted();
        for (std::uint32_t& name : m_names)
            name = 0;
        m_state |= EBS_HOST_FAILED;
    } else {
        m_state |= EBS_HOST;
        m_state &= static_cast<std::uint8_t>(~(EBS_DIRTY | EBS_RANGES_PENDING | EBS_HOST_FAILED));
        for (CDirtyRangeSet& set : m_ranges)
            set.clear();
    }
    if (brum::IsMainThread()) {
        glDriver()->setBoundBuffer(getType(), ok ? last : 0);
        m_glState &= static_cast<std::uint16_t>(~EGS_CACHE_UNKNOWN);
    } else {
        endBinding(ok);
    }
}

// False sends the caller to client memory. EGS_USED_BY_DRAW is set last, so that it marks the host
// buffer this draw reads and the next write can move on to another.
bool CCommonGLDriver::CBuffer::bindForDraw()
{
    if (!target() || !(m_state & EBS_HOST))
        return false;
    if (m_state & (EBS_DIRTY | EBS_RANGES_PENDING))
        upload(0);
    else
        bindName(nameInUse());
    m_glState |= EGS_USED_BY_DRAW;
    return true;
}

// Sends the recorded ranges if the receiving set has some, otherwise the whole client copy. Bit 2
// of flags permits an unsynchronised map and bit 0 lets GL discard the old contents; if the map
// fails, bufferSubData sends the data instead. With neither ranges nor client copy it just binds
// and clears the state bits.
void CCommonGLDriver::CBuffer::upload(std::uint32_t flags)
{
    const std::uint8_t receiving = m_write;
    const bool advanced = getHostBufferCount() > 1 && (m_glState & EGS_USED_BY_DRAW);
    bindName(nameInUse());
    if (!m_ranges[receiving].empty()) {
        uploadRanges(flags, advanced);
    } else if (m_clientData) {
        const auto& f = glDriver()->m_functions;
        void* mapped = nullptr;
        if ((flags & 4) && f.MapBufferRange && f.UnmapBuffer) {
            GLbitfield access = GL_MAP_WRITE_BIT_EXT | GL_MAP_UNSYNCHRONIZED_BIT_EXT;
            if (flags & 1)
                access |= GL_MAP_INVALIDATE_RANGE_BIT_EXT;
            mapped = f.MapBufferRange(target(), 0, static_cast<GLsizeiptr>(m_size), access);
        }
        if (mapped) {
            std::memcpy(mapped, m_clientData, m_size);
            f.UnmapBuffer(target());
        } else {
            glsl().bufferSubData(target(), 0, static_cast<GLsizeiptr>(m_size), m_clientData);
        }
        // The other host buffers catch up at their turn.
        if (getHostBufferCount() > 1)
            m_ranges[m_current].addRange(0, m_size, m_driver->getDirtyRangeMergeDistance());
    }
    m_state &= static_cast<std::uint8_t>(~(EBS_DIRTY | EBS_RANGES_PENDING));
    endBinding(true);
}

// Fills the host buffer that upload has bound. With several host buffers the sets are merged,
// because this one missed the ranges that went to the others. The list holds offset and size pairs
// and must go back through releaseProcessBuffer on both ways out.
void CCommonGLDriver::CBuffer::uploadRanges(std::uint32_t flags, bool advanced)
{
    const std::uint32_t gap = m_driver->getDirtyRangeMergeDistance();
    std::uint32_t* ranges = nullptr;
    std::uint32_t count = 0;
    const std::uint8_t receiving = advanced ? m_current : m_write;
    if (getHostBufferCount() == 1) {
        m_ranges[0].normalize(gap);
        count = m_ranges[0].extractRanges(&ranges);
    } else {
        const CDirtyRangeSet* sets[3] = {&m_ranges[0], &m_ranges[1], &m_ranges[2]};
        count = CDirtyRangeSet::mergeSets(sets, getHostBufferCount(), gap, &ranges);
        if (advanced)
            m_ranges[receiving].clear();
    }
    if (!m_clientData) {
        if (ranges)
            core::releaseProcessBuffer(ranges);
        return;
    }
    const auto& f = glDriver()->m_functions;
    const bool mapping = (flags & 4) && f.MapBufferRange && f.UnmapBuffer;
    const auto* bytes = static_cast<const std::uint8_t*>(m_clientData);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t offset = ranges[2 * i];
        std::uint32_t size = ranges[2 * i + 1];
        // Ranges come from callers' offsets: never read past the client copy.
        if (offset >= m_size)
            continue;
        // Comparing with the space left avoids the sum of offset and size, which could wrap. With
        // m_size 100, a range at 90 of size 20 is cut to 10; one at 100 was skipped above.
        if (size > m_size - offset)
            size = m_size - offset;
        void* mapped = nullptr;
        if (mapping) {
            GLbitfield access = GL_MAP_WRITE_BIT_EXT | GL_MAP_UNSYNCHRONIZED_BIT_EXT;
            if (flags & 1)
                access |= GL_MAP_INVALIDATE_RANGE_BIT_EXT;
            mapped = f.MapBufferRange(target(), offset, size, access);
        }
        if (mapped) {
            std::memcpy(mapped, bytes + offset, size);
            f.UnmapBuffer(target());
        } else {
            glsl().bufferSubData(target(), offset, size, bytes + offset);
        }
    }
    if (ranges)
        core::releaseProcessBuffer(ranges);
}

// Prefers range maps, then whole-buffer maps, then a temporary copy. Access 1 writes, 0 reads and
// other values do both; those that read need capability 36.
void* CCommonGLDriver::CBuffer::mapImpl(std::uint32_t access, std::uint32_t offset, std::uint32_t size,
                                        std::uint32_t flags)
{
    if (!target())
        return nullptr;
    CCommonGLDriver* driver = glDriver();
    const auto& f = driver->m_functions;
    if (access != 1 && !driver->hasCapability(36))
        return nullptr;
    const bool rangeMaps = driver->hasCapability(37) && f.MapBufferRange;
    const bool plainMaps = driver->hasCapability(35) && f.MapBuffer;
    if (!rangeMaps && !plainMaps) {
        if (access != 1 || !(flags & 1))
            return nullptr;
        // A write that discards the range can go through a copy uploaded at unmap.
        const bool fromHeap = !(flags & 2);
        // The copy does not start with the buffer's contents, yet unmapImpl uploads the full
        // range, so it suits only writes that discard the old bytes. At least one byte is
        // requested, so that null can mean failure alone.
        m_temporary = fromHeap ? core::allocProcessBuffer(size ? size : 1) : ZanithAlloc(size ? size : 1, 0);
        if (!m_temporary)
            return nullptr;
        m_glState |= EGS_TEMPORARY_COPY;
        if (fromHeap)
            m_glState |= EGS_COPY_FROM_HEAP;
        return m_temporary;
    }
    bindName(nameInUse());
    void* pointer = nullptr;
    if (rangeMaps) {
        GLbitfield bits = mapRangeAccess(access);
        if (flags & 1)
            bits |= GL_MAP_INVALIDATE_RANGE_BIT_EXT;
        if (flags & 4)
            bits |= GL_MAP_UNSYNCHRONIZED_BIT_EXT;
        pointer = f.MapBufferRange(target(), offset, size, bits);
    } else if (void* whole = f.MapBuffer(target(), mapAccess(access))) {
        pointer = static_cast<std::uint8_t*>(whole) + offset;
    }
    // A worker thread unbinds while the map is open, which GL allows because a map belongs to the
    // buffer object. unmapImpl binds the name again.
    endBinding(pointer != nullptr);
    return pointer;
}

void CCommonGLDriver::CBuffer::freeTemporaryCopy()
{
    if (m_glState & EGS_COPY_FROM_HEAP)
        core::releaseProcessBuffer(m_temporary);
    else
        ZanithFree(m_temporary);
    m_temporary = nullptr;
    m_glState &= static_cast<std::uint16_t>(~(EGS_TEMPORARY_COPY | EGS_COPY_FROM_HEAP));
}

// Binds the current name directly, because nameInUse could advance to a buffer that was not
// mapped.
void CCommonGLDriver::CBuffer::unmapImpl()
{
    bindName(m_names[m_current]);
    if (m_glState & EGS_TEMPORARY_COPY) {
        glsl().bufferSubData(target(), m_mapOffset, m_mapSize, m_temporary);
        freeTemporaryCopy();
    } else if (const auto& f = glDriver()->m_functions; f.UnmapBuffer) {
        f.UnmapBuffer(target());
    }
    endBinding(true);
}

// Without a client copy the contents are read back from GL. A read map does not get a temporary
// copy, so unmapImpl does not need m_mapOffset or m_mapSize here. If the map or the allocation
// fails, the clone comes back without this data.
boost::intrusive_ptr<IBuffer> CCommonGLDriver::CBuffer::cloneImpl(const SCreationParameters& parameters)
{
    boost::intrusive_ptr<CBuffer> copy(new CBuffer(glDriver(), parameters));
    if (!m_clientData && (m_state & EBS_HOST) && m_driver->hasCapability(36) && m_size) {
        if (const void* host = mapImpl(0, 0, m_size, 0)) {
            void* data = ZanithAlloc(m_size, 0);
            if (data) {
                std::memcpy(data, host, m_size);
                copy->reset(m_size, data, true);
            }
            unmapImpl();
        }
    }
    return copy;
}

// Bit 3 of flags asks for the upload now; without it the range is recorded for later. When a
// client copy exists, upload takes the bytes from m_clientData, which must already hold them.
// Otherwise data itself goes to GL.
void CCommonGLDriver::CBuffer::subDataImpl(std::uint32_t offset, std::uint32_t size, const void* data,
                                           std::uint32_t flags, std::uint32_t timeout)
{
    const std::uint32_t gap = m_driver->getDirtyRangeMergeDistance();
    if (!(flags & 8)) {
        if (flags & 128)
            m_state |= EBS_RANGES_PENDING;
        else
            commitImpl(0);
        if (!m_ranges[m_write].addRange(offset, size, gap))
            commitImpl(0);
        return;
    }
    if (!hasGLContext()) {
        queueSubData(this, offset, size, data, flags, timeout);
        return;
    }
    if (!m_clientData) {
        if (!(m_state & EBS_HOST) || !target())
            return;
        bindName(nameInUse());
        glsl().bufferSubData(target(), offset, size, data);
        endBinding(true);
        return;
    }
    if (!(m_state & EBS_HOST)) {
        // Nothing on the host yet: the first bind uploads the whole copy.
        commitImpl(0);
        return;
    }
    if (!m_ranges[m_write].addRange(offset, size, gap))
        commitImpl(0);
    upload(0);
}

void CCommonGLDriver::CBuffer::commitRangesImpl(CDirtyRangeSet& ranges, std::uint32_t mergeDistance,
                                                std::uint32_t flags)
{
    m_ranges[m_write].mergeFrom(mergeDistance, ranges);
    const CCommonGLDriver* driver = glDriver();
    // The unsynchronised map needs both capabilities; without them bit 2 is removed and upload
    // uses bufferSubData.
    if (!(driver->hasCapability(37) && driver->hasCapability(38)))
        flags &= ~4u;
    if (m_state & EBS_HOST)
        upload(flags);
    else
        commitImpl(0);
}

// Deletes the names at once when a context is at hand, unless another thread than the main one
// finds the current name in the main binding cache, which it must not change. In that case, or
// without a context, a task does the work. Both arguments are ignored.
void CCommonGLDriver::CBuffer::resetHostImpl(std::uint32_t, std::uint32_t)
{
    m_glState &= static_cast<std::uint16_t>(~EGS_CACHE_UNKNOWN);
    const std::uint32_t count = getHostBufferCount();
    CCommonGLDriver* driver = glDriver();
    const bool main = brum::IsMainThread();
    const bool cachedHere = driver->getBoundBuffer(getType()) == m_names[m_current] && m_names[m_current];
    if (hasGLContext() && (main || !cachedHere)) {
        if (main && cachedHere) {
            glsl().bindBuffer(target(), 0);
            driver->setBoundBuffer(getType(), 0);
        }
        glsl().deleteBuffers(static_cast<GLsizei>(count), m_names);
        CCommonGLDriver::noteBuffersDeleted();
    } else {
        SDeleteBuffer body{boost::intrusive_ptr<CCommonGLDriver>(driver), getType(), {m_names[0], m_names[1], m_names[2]}, count, m_current};
        submitGraphicsTask(new brum::Task(new brum::task_detail::TRunnable<SDeleteBuffer>(body), true));
    }
    for (std::uint32_t& name : m_names)
        name = 0;
    for (CDirtyRangeSet& set : m_ranges)
        set.clear();
}

} // namespace video
} // namespace zanith

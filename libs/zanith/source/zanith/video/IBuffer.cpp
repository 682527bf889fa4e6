/*
 * Keeps the driver-independent half of a buffer: the optional client copy, the state bits that say
 * whether host storage exists and is out of date, and the lists of byte ranges awaiting upload. A
 * change goes into the client copy first when there is one, then to the host through subDataImpl,
 * or through bindImpl once commitImpl has set EBS_DIRTY. The derived class does the device work in
 * the Impl methods; the code here decides when they run. The buffer registry and the range node
 * pool are shared by all threads, each behind its own lock, while a buffer's own fields have none.
 */
#include "zanith/video/IBuffer.h"

#include "Memory/CustomAlloc.h"
#include "brum/SpinLock.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Printer.h"
#include "zanith/video/IVideoDriver.h"

#include <boost/pool/pool.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace zanith {
namespace video {

namespace {

// Indexed directly by the usage byte: the kind picks the column, and read (8) and write (16) pick
// the row, so 17 is "Dynamic (W)". The null entries fill kinds 5 to 7 and keep the rows eight
// apart.
const char* const UsageNames[29] = {
    "Static",     "Dynamic",     "Stream",     "System",     "None",     nullptr, nullptr, nullptr,
    "Static (R)", "Dynamic (R)", "Stream (R)", "System (R)", "None (R)", nullptr, nullptr, nullptr,
    "Static (W)", "Dynamic (W)", "Stream (W)", "System (W)", "None (W)", nullptr, nullptr, nullptr,
    "Static (R,W)", "Dynamic (R,W)", "Stream (R,W)", "System (R,W)", "None (R,W)",
};

// Turns a code from needsClientData into log text; the case values must stay equal to the ones
// returned there.
const char* reasonText(std::uint32_t reason)
{
    switch (reason) {
    case 8:
        return "driver does not support mapping buffers in read mode";
    case 16:
        return "driver does not support mapping buffers";
    case 32:
        return "syncing multiple host buffers is currently only possible via client data";
    default:
        return "";
    }
}

// The live buffers. Buffers are made on loading threads too, so the registry
// has a lock of its own.
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}
std::map<const IBuffer*, bool>& registry()
{
    static std::map<const IBuffer*, bool> buffers;
    return buffers;
}

using Node = IBuffer::CDirtyRangeSet::CNode;

// boost::pool does no locking of its own, so each malloc and free on the node pool has to hold
// this lock.
brum::SpinLock& poolLock()
{
    static brum::SpinLock lock;
    return lock;
}
// The node pool: first block of 32 nodes, each further block twice as large.
boost::pool<>& nodePool()
{
    static boost::pool<> pool(sizeof(Node), 32, 0);
    return pool;
}
std::atomic<std::uint32_t> nodesInUse{0};

struct SRange
{
    std::uint32_t offset;
    std::uint32_t size;
    std::uint64_t end() const { return std::uint64_t(offset) + size; }
};

// Puts the longer of two ranges with the same offset first, so that {0,100} comes before {0,10}
// and the shorter one is then absorbed by it.
bool rangeOrder(const SRange& a, const SRange& b)
{
    return a.offset < b.offset || (a.offset == b.offset && a.size > b.size);
}

// Range arrays live in the calling thread's process buffer; the heap serves
// when it has no room.
std::uint32_t* allocateRanges(std::uint32_t** ranges, std::uint32_t count)
{
    // The old array is released before anything else, even when count is 0, so *ranges must be
    // initialised before the first call.
    core::releaseProcessBuffer(*ranges);
    *ranges = nullptr;
    if (count == 0)
        return nullptr;
    // The fallback setting is put back afterwards, so other users of the process buffer do not
    // inherit the heap fallback.
    const bool fallback = core::getProcessBufferFallback();
    core::setProcessBufferFallback(true);
    *ranges = static_cast<std::uint32_t*>(core::allocProcessBuffer(count * 2 * sizeof(std::uint32_t)));
    core::setProcessBufferFallback(fallback);
    return *ranges;
}

// Ends are computed in 64 bits because offset + size can pass the 32-bit limit. Offset 0xFFFFFFF0
// with size 0x20 ends at 0x100000010, is cut to 0xFFFFFFFF and leaves a size of 0xF.
std::uint32_t clampEnd(std::uint64_t end) { return end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(end); }

} // namespace

const char* getBufferUsageName(std::uint32_t usage)
{
    // The bound check must come first. A usage with EBU_SYNC_HOST_BUFFERS (32) set lies past the
    // table and gives "unknown".
    return usage < 29 && UsageNames[usage] ? UsageNames[usage] : "unknown";
}

// ---- dirty ranges ----

Node* Node::allocate()
{
    poolLock().Lock();
    void* memory = nodePool().malloc();
    poolLock().Unlock();
    if (!memory)
        return nullptr;
    nodesInUse.fetch_add(1, std::memory_order_relaxed);
    return new (memory) Node{nullptr, 0, 0};
}

// A node is plain data, so its memory goes back to the pool without a destructor call. Null is
// accepted and leaves the counter alone.
void Node::release(Node* node)
{
    if (!node)
        return;
    poolLock().Lock();
    nodePool().free(node);
    poolLock().Unlock();
    nodesInUse.fetch_sub(1, std::memory_order_relaxed);
}

std::uint32_t Node::getNodesInUse() { return nodesInUse.load(std::memory_order_relaxed); }

// Compares the new range with the head alone, which keeps the call cheap but can leave older
// neighbours unjoined until normalize runs. With d = 16, a head covering 0 to 100 and a new range
// 110 to 130, 110 lies within 116, so the head grows to 0 to 130.
bool IBuffer::CDirtyRangeSet::addRange(std::uint32_t offset, std::uint32_t size, std::uint32_t d)
{
    const std::uint64_t end = std::uint64_t(offset) + size;
    if (m_head) {
        const std::uint64_t headEnd = std::uint64_t(m_head->Offset) + m_head->Size;
        if (m_head->Offset <= end + d && headEnd + d >= offset) {
            const std::uint32_t start = std::min(m_head->Offset, offset);
            m_head->Size = clampEnd(std::max(headEnd, end)) - start;
            m_head->Offset = start;
            return true;
        }
    }
    Node* node = Node::allocate();
    if (!node)
        return false;
    node->Offset = offset;
    node->Size = size;
    node->Next = m_head;
    m_head = node;
    return true;
}

void IBuffer::CDirtyRangeSet::clear()
{
    while (m_head) {
        // Next has to be read before the node is released, since the pool may reuse its memory at
        // once.
        Node* next = m_head->Next;
        Node::release(m_head);
        m_head = next;
    }
}

std::uint32_t IBuffer::CDirtyRangeSet::count() const
{
    std::uint32_t n = 0;
    for (const Node* node = m_head; node; node = node->Next)
        ++n;
    return n;
}

std::uint32_t IBuffer::CDirtyRangeSet::extractRanges(std::uint32_t** ranges)
{
    const std::uint32_t n = count();
    std::uint32_t* out = allocateRanges(ranges, n);
    std::uint32_t i = 0;
    for (const Node* node = m_head; node && out; node = node->Next, ++i) {
        out[2 * i] = node->Offset;
        out[2 * i + 1] = node->Size;
    }
    // The set is emptied even when no array could be had; the return value is then 0 and the
    // ranges are gone.
    clear();
    return out ? n : 0;
}

// Sorts copies of the ranges, joins them in one pass and writes the result back into the existing
// nodes, so it takes no new nodes from the pool. With d = 8, {100,10}, {0,50} and {55,5} become
// {0,60} and {100,10}, because 55 lies within 58 while 100 lies beyond 68.
void IBuffer::CDirtyRangeSet::normalize(std::uint32_t d)
{
    if (!m_head || !m_head->Next)
        return;
    std::vector<SRange> sorted;
    for (const Node* node = m_head; node; node = node->Next)
        sorted.push_back({node->Offset, node->Size});
    std::sort(sorted.begin(), sorted.end(), rangeOrder);
    std::vector<SRange> joined;
    SRange current = sorted[0];
    std::uint64_t currentEnd = current.end();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].offset <= currentEnd + d) {
            currentEnd = std::max(currentEnd, sorted[i].end());
        } else {
            joined.push_back({current.offset, clampEnd(currentEnd) - current.offset});
            current = sorted[i];
            currentEnd = current.end();
        }
    }
    joined.push_back({current.offset, clampEnd(currentEnd) - current.offset});
    // Joining cannot raise the number of ranges and leaves at least one, so the old nodes suffice
    // and last is not null after the loop. The nodes left over are cut off and released.
    Node* node = m_head;
    Node* last = nullptr;
    for (const SRange& r : joined) {
        node->Offset = r.offset;
        node->Size = r.size;
        last = node;
        node = node->Next;
    }
    last->Next = nullptr;
    while (node) {
        Node* next = node->Next;
        Node::release(node);
        node = next;
    }
}

namespace {

// Takes the smallest range at the sets' current positions until all are used.
template <class Emit>
void mergeWalk(std::vector<const Node*> positions, Emit emit)
{
    for (;;) {
        std::size_t best = positions.size();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (!positions[i])
                continue;
            // The comparison is strict, so of two identical ranges the one from the earlier set is
            // emitted first. The size of positions serves as the "none found" mark.
            if (best == positions.size() ||
                rangeOrder({positions[i]->Offset, positions[i]->Size}, {positions[best]->Offset, positions[best]->Size}))
                best = i;
        }
        if (best == positions.size())
            return;
        emit(SRange{positions[best]->Offset, positions[best]->Size});
        positions[best] = positions[best]->Next;
    }
}

} // namespace

// Merges several sets into one array without changing them. Each set must already be ascending,
// since the walk looks only at the current node of each. With d = 4, {0,10}, {50,10} merged with
// {8,10} gives the pairs 0,18 and 50,10 and returns 2.
std::uint32_t IBuffer::CDirtyRangeSet::mergeSets(const CDirtyRangeSet* const* sets, std::uint32_t count,
                                                 std::uint32_t d, std::uint32_t** ranges)
{
    std::vector<const Node*> positions;
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (sets[i] && sets[i]->m_head) {
            positions.push_back(sets[i]->m_head);
            total += sets[i]->count();
        }
    }
    // With nothing to merge, *ranges is left as it was, so callers must go by the returned count
    // and not by the pointer.
    if (total == 0)
        return 0;
    // The total of all input ranges is the upper bound for the output, so the writes below need no
    // bounds check.
    std::uint32_t* out = allocateRanges(ranges, total);
    if (!out)
        return 0;
    std::uint32_t written = 0;
    // A single non-empty set is copied as it stands: no ranges are joined here, even those within
    // d of each other.
    if (positions.size() == 1) {
        for (const Node* node = positions[0]; node; node = node->Next, ++written) {
            out[2 * written] = node->Offset;
            out[2 * written + 1] = node->Size;
        }
        return written;
    }
    bool open = false;
    SRange current{0, 0};
    std::uint64_t currentEnd = 0;
    mergeWalk(positions, [&](const SRange& r) {
        if (open && r.offset <= currentEnd + d) {
            currentEnd = std::max(currentEnd, r.end());
            return;
        }
        if (open) {
            out[2 * written] = current.offset;
            out[2 * written + 1] = clampEnd(currentEnd) - current.offset;
            ++written;
        }
        current = r;
        currentEnd = r.end();
        open = true;
    });
    // The walk writes a range when the next separate one begins, so the last is still open here.
    // One is certain to exist because total is not 0.
    out[2 * written] = current.offset;
    out[2 * written + 1] = clampEnd(currentEnd) - current.offset;
    return written + 1;
}

void IBuffer::CDirtyRangeSet::mergeFrom(std::uint32_t d, const CDirtyRangeSet& other)
{
    if (!m_head && !other.m_head)
        return;
    std::vector<SRange> merged;
    bool open = false;
    SRange current{0, 0};
    std::uint64_t currentEnd = 0;
    mergeWalk({m_head, other.m_head}, [&](const SRange& r) {
        // Joins only ranges that end within the current one (plus the
        // distance); overlapping ranges that reach further stay apart.
        if (open && r.end() <= currentEnd + d) {
            currentEnd = std::max(currentEnd, r.end());
            return;
        }
        if (open)
            merged.push_back({current.offset, clampEnd(currentEnd) - current.offset});
        current = r;
        currentEnd = r.end();
        open = true;
    });
    merged.push_back({current.offset, clampEnd(currentEnd) - current.offset});
    // The new list is built beside the old one and appended at its tail, which keeps it ascending;
    // addRange would put each range at the front and reverse the order.
    CDirtyRangeSet rebuilt;
    Node** tail = &rebuilt.m_head;
    for (const SRange& r : merged) {
        Node* node = Node::allocate();
        if (!node)
            break;
        node->Offset = r.offset;
        node->Size = r.size;
        *tail = node;
        tail = &node->Next;
    }
    clear();
    m_head = rebuilt.m_head;
    // The nodes now belong to this set. Without this line the destructor of rebuilt would release
    // them a second time.
    rebuilt.m_head = nullptr;
}

// ---- buffers ----

IBuffer::IBuffer(IVideoDriver* driver, const SCreationParameters& p)
    : m_driver(driver), m_clientData(p.ClientData), m_size(p.Size), m_usage(static_cast<std::uint8_t>(p.Usage)),
      m_state(p.InitialState)
{
    // The host buffer count is held between 1 and 3 and shares a byte with the type: count 2 and
    // type 1 are stored as 0x21. A request for 0 becomes 1 and is logged.
    std::uint32_t count = p.HostBufferCount;
    if (count == 0)
        count = 1;
    if (count > ZANITH_MAX_HOST_BUFFER_COUNT)
        count = ZANITH_MAX_HOST_BUFFER_COUNT;
    m_typeAndCount = static_cast<std::uint8_t>((count << 4) | (p.Type & 0xF));
    if (count != p.HostBufferCount)
        os::Printer::logf(2, "buffer count %d clamped between 1 and ZANITH_MAX_HOST_BUFFER_COUNT (= %d)",
                          static_cast<int>(p.HostBufferCount), static_cast<int>(ZANITH_MAX_HOST_BUFFER_COUNT));
    // During construction this call reaches IBuffer's own commitImpl, not an override, because the
    // derived part does not exist yet.
    commitImpl(0);
    std::lock_guard<std::mutex> lock(registryLock());
    registry()[this] = true;
}

IBuffer::~IBuffer()
{
    {
        std::lock_guard<std::mutex> lock(registryLock());
        registry().erase(this);
    }
    // A client copy without the ownership bit belongs to the caller and is left alone.
    if ((m_state & EBS_OWNS_CLIENT_DATA) && m_clientData)
        freeClientData(m_clientData);
}

// Looks up the address without touching the object, so it can be asked about a buffer that may
// already be gone. A new buffer at the same address also answers true.
bool IBuffer::isRegistered(const IBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(registryLock());
    return registry().count(buffer) != 0;
}

std::uint32_t IBuffer::getRegisteredCount()
{
    std::lock_guard<std::mutex> lock(registryLock());
    return static_cast<std::uint32_t>(registry().size());
}

void* IBuffer::allocateClientData() const
{
    // An empty buffer still asks for one byte, so its request is not for zero bytes.
    void* data = ZanithAlloc(m_size ? m_size : 1, 0);
    if (data)
        std::memset(data, 0, m_size);
    return data;
}

void IBuffer::freeClientData(void* data) { ZanithFree(data); }

// Checks read access first, so a usage with both accesses on a driver lacking both capabilities
// reports 8. A missing driver counts as having neither capability. Host syncing matters from two
// host buffers upwards.
std::uint32_t IBuffer::needsClientData(std::uint8_t usage) const
{
    if ((usage & EBU_READ) && !(m_driver && m_driver->hasCapability(36)))
        return 8;
    if ((usage & EBU_WRITE) && !(m_driver && m_driver->hasCapability(35)))
        return 16;
    if ((usage & EBU_SYNC_HOST_BUFFERS) && getHostBufferCount() >= 2)
        return 32;
    return 0;
}

// Records that the contents changed. Buffers of kind EBU_NONE keep their state untouched.
void IBuffer::commitImpl(std::uint8_t extraFlags)
{
    if ((m_usage & 7) == EBU_NONE)
        return;
    // Without a client copy the host holds the sole contents, so there is nothing newer to upload
    // and EBS_DIRTY stays as it is.
    if (!m_clientData && (m_state & EBS_HOST))
        m_state |= extraFlags;
    else
        m_state |= extraFlags | EBS_DIRTY;
}

// Installs new client data and settles who frees it. Null is accepted where the usage can do
// without a client copy; otherwise a copy is allocated, duplicated or kept, and a warning names
// which.
void IBuffer::setDataImpl(void* data, bool takeOwnership)
{
    bool kept = false;
    if (!data && m_size != 0) {
        const std::uint32_t reason = needsClientData(m_usage);
        if (reason == 0) {
            if ((m_state & EBS_HOST) && (m_state & (EBS_DIRTY | EBS_RANGES_PENDING)))
                os::Printer::logf(2, "setting data of buffer to NULL but buffer is bound and dirty; did you forget to bind?");
        } else {
            const char* consequence;
            if (!m_clientData) {
                consequence = (m_state & EBS_HOST) ? "new client data allocated but host content is lost"
                                                   : "forced allocation of client data";
                m_clientData = allocateClientData();
                m_state |= EBS_OWNS_CLIENT_DATA;
            } else if (!(m_state & EBS_OWNS_CLIENT_DATA)) {
                consequence = "created a copy of current client data for safety";
                ownClientData();
            } else {
                consequence = "current data kept";
            }
            os::Printer::logf(3, "can not assign null client data to buffer with usage %s because %s; %s",
                              getBufferUsageName(m_usage), reasonText(reason), consequence);
            // Pointing data at the copy just chosen makes the comparison below equal, so that copy
            // is not freed.
            data = m_clientData;
            kept = true;
        }
    }
    // Passing the pointer the buffer already holds changes ownership alone; freeing it here would
    // leave the buffer with a dangling pointer.
    if (data != m_clientData) {
        if ((m_state & EBS_OWNS_CLIENT_DATA) && m_clientData)
            freeClientData(m_clientData);
        m_clientData = data;
    }
    if (!m_clientData || takeOwnership || kept)
        m_state |= EBS_OWNS_CLIENT_DATA;
    else
        m_state &= static_cast<std::uint8_t>(~EBS_OWNS_CLIENT_DATA);
    commitImpl(0);
}

bool IBuffer::reset(std::uint32_t size, void* data, bool takeOwnership)
{
    if (size == m_size) {
        setDataImpl(data, takeOwnership);
        return false;
    }
    resetHost(6, 0);
    // The old copy was sized for the old size: it must not be kept or copied
    // for the new one.
    if (!data && m_clientData) {
        if (m_state & EBS_OWNS_CLIENT_DATA)
            freeClientData(m_clientData);
        m_clientData = nullptr;
    }
    // The size has to change before setDataImpl, which may call allocateClientData, and that takes
    // its length from m_size.
    m_size = size;
    setDataImpl(data, takeOwnership);
    return true;
}

void IBuffer::resetHost(std::uint32_t a, std::uint32_t b)
{
    if (!(m_state & EBS_HOST))
        return;
    resetHostImpl(a, b);
    // Both bits must go before commitImpl runs: with EBS_HOST still set and no client copy it
    // would not mark the buffer dirty.
    m_state &= static_cast<std::uint8_t>(~(EBS_HOST | EBS_HOST_FAILED));
    commitImpl(0);
}

// Hands out a pointer into the client copy if there is one, otherwise into mapped host storage.
// Nested calls share the outermost mapping: inside a map of offset 100 and size 200, asking for
// offset 150 gives the outer pointer plus 50. The access and flags of a nested call are not used.
void* IBuffer::map(std::uint32_t access, std::uint32_t offset, std::uint32_t size, std::uint32_t flags)
{
    if (m_mappedPointer) {
        const std::uint64_t end = std::uint64_t(offset) + size;
        // The nesting depth has five bits, so it stops at 31; one more step would carry into the
        // access bits above it.
        if ((m_mapState & 0x1F) >= 31 || offset < m_mapOffset || end > std::uint64_t(m_mapOffset) + m_mapSize) {
            os::Printer::log("buffer map refused: nested range outside the outer map or nested too deep", 3);
            return nullptr;
        }
        ++m_mapState;
        return static_cast<std::uint8_t*>(m_mappedPointer) + (offset - m_mapOffset);
    }
    if (std::uint64_t(offset) + size > m_size) {
        os::Printer::logf(3, "buffer map refused: range %u+%u outside a buffer of %u bytes", offset, size, m_size);
        return nullptr;
    }
    void* pointer;
    if (m_clientData) {
        pointer = static_cast<std::uint8_t*>(m_clientData) + offset;
    } else {
        if (!(m_state & EBS_HOST))
            return nullptr;
        pointer = mapImpl(access, offset, size, flags);
        if (!pointer)
            return nullptr;
        m_state |= EBS_MAPPED_HOST;
    }
    m_mapOffset = offset;
    m_mapSize = size;
    // The low five bits hold the depth and the top three the access, so access 2 at depth 1 is
    // stored as 0x41.
    m_mapState = static_cast<std::uint8_t>(((access & 7) << 5) | 1);
    m_mappedPointer = pointer;
    // Writes into the client copy reach the host at the final unmap, so the upload choice is kept
    // in the state until then. Flag 8 wins over 128.
    if (m_clientData) {
        if (flags & 8)
            m_state |= EBS_MAP_UPLOAD_NOW;
        else if (flags & 128)
            m_state |= EBS_MAP_RECORD;
    }
    return pointer;
}

// Inner calls just lower the depth; the outermost one ends the mapping. For a client copy it then
// sends the whole outer range to the host, unless the access was 0 or needsUpload says no.
void IBuffer::unmap()
{
    if ((m_mapState & 0x1F) >= 2) {
        --m_mapState;
        return;
    }
    if (m_state & EBS_MAPPED_HOST) {
        unmapImpl();
        m_state &= static_cast<std::uint8_t>(~EBS_MAPPED_HOST);
    } else if (m_mappedPointer && needsUpload() && (m_mapState >> 5) != 0) {
        const std::uint32_t uploadFlags = (m_state & EBS_MAP_UPLOAD_NOW) ? 8 : (m_state & EBS_MAP_RECORD) ? 128 : 0;
        subDataImpl(m_mapOffset, m_mapSize, m_mappedPointer, uploadFlags, 0);
    }
    // The map fields are cleared last because the upload above still reads the offset, size,
    // pointer and flags.
    m_state &= static_cast<std::uint8_t>(~(EBS_MAP_UPLOAD_NOW | EBS_MAP_RECORD));
    m_mappedPointer = nullptr;
    m_mapState = 0;
    m_mapSize = 0;
    m_mapOffset = 0;
}

bool IBuffer::subData(std::uint32_t offset, std::uint32_t size, const void* data, std::uint32_t flags,
                      std::uint32_t timeout)
{
    if (std::uint64_t(offset) + size > m_size || (!data && size)) {
        os::Printer::logf(3, "buffer update refused: range %u+%u outside a buffer of %u bytes", offset, size, m_size);
        return false;
    }
    if (m_clientData) {
        // The source may lie inside the client copy itself, hence memmove; when it is already the
        // target address there is nothing to copy.
        if (size && static_cast<std::uint8_t*>(m_clientData) + offset != data)
            std::memmove(static_cast<std::uint8_t*>(m_clientData) + offset, data, size);
    } else {
        // With no client copy the caller's data is the one source of the bytes, so the upload-now
        // flag 8 is forced and the record flag 128 is dropped.
        flags = (flags | 8) & ~128u;
    }
    if (m_state & EBS_HOST)
        subDataImpl(offset, size, data, flags, timeout);
    return true;
}

// Does nothing while the host storage is present with no change pending. After bindImpl it also
// supplies the client copy that the usage calls for but the buffer lacks.
void IBuffer::bind(std::uint32_t flags, std::uint32_t timeout)
{
    if ((m_state & EBS_HOST) && !(m_state & (EBS_DIRTY | EBS_RANGES_PENDING)))
        return;
    if ((m_usage & 7) == EBU_NONE)
        return;
    bindImpl(flags, timeout);
    if (m_clientData)
        return;
    const std::uint32_t reason = needsClientData(m_usage);
    if (reason == 0)
        return;
    os::Printer::logf(2, "binding buffer with usage %s with no client data forced reallocation of client data %s",
                      getBufferUsageName(m_usage), reasonText(reason));
    void* data = allocateClientData();
    // Keep the contents the host holds when it can be read back.
    if (data && (m_state & EBS_HOST) && m_driver && m_driver->hasCapability(36) && m_size) {
        // mapImpl is called directly so that the map nesting fields stay untouched. When the
        // reason is 8, capability 36 is missing, this step is skipped and the copy stays zeroed.
        if (const void* host = mapImpl(0, 0, m_size, 0)) {
            std::memcpy(data, host, m_size);
            unmapImpl();
        }
    }
    m_clientData = data;
    m_state |= EBS_OWNS_CLIENT_DATA;
}

void IBuffer::changeUsage(std::uint8_t usage)
{
    // The mask 0xE7 leaves out read (8) and write (16), so going from 1 to 9 keeps the host
    // storage, while going from 1 to 2 drops it.
    if ((usage & 0xE7) == (m_usage & 0xE7))
        return;
    resetHost(6, 0);
    m_usage = static_cast<std::uint8_t>(usage & 0xE7);
    commitImpl(0);
}

void IBuffer::setUsage(std::uint8_t usage)
{
    const std::uint8_t old = m_usage;
    changeUsage(usage);
    if ((usage & (EBU_READ | EBU_WRITE)) != (old & (EBU_READ | EBU_WRITE)) && !m_clientData) {
        const std::uint32_t reason = needsClientData(usage);
        if (reason) {
            os::Printer::logf(2, "changing buffer usage from %s to %s forced reallocation of client data because %s%s",
                              getBufferUsageName(old), getBufferUsageName(usage), reasonText(reason),
                              (m_state & EBS_HOST) ? "; host copy content is lost" : "");
            // changeUsage may have stored the usage without its access bits, so the full value is
            // set before reset, whose setDataImpl reads m_usage. The size is unchanged, so reset
            // just installs the zeroed copy.
            m_usage = usage;
            reset(m_size, allocateClientData(), true);
        }
    }
    m_usage = usage;
}

bool IBuffer::ownClientData()
{
    if ((m_state & EBS_OWNS_CLIENT_DATA) && m_clientData)
        return false;
    if (!m_clientData || m_size == 0)
        return false;
    void* copy = ZanithAlloc(m_size, 0);
    if (!copy)
        return false;
    std::memcpy(copy, m_clientData, m_size);
    // The old pointer is not freed, because it was borrowed from the caller.
    m_clientData = copy;
    m_state |= EBS_OWNS_CLIENT_DATA;
    return true;
}

boost::intrusive_ptr<IBuffer> IBuffer::clone()
{
    SCreationParameters p;
    p.Type = getType();
    p.Usage = m_usage;
    p.Size = m_size;
    // The clone is first given the same pointer without the ownership bit. It gets its own copy
    // below if this buffer owns the data; otherwise the caller's memory is what both are given.
    p.ClientData = m_clientData;
    p.InitialState = 0;
    p.HostBufferCount = getHostBufferCount();
    boost::intrusive_ptr<IBuffer> copy = cloneImpl(p);
    if (copy && (m_state & EBS_OWNS_CLIENT_DATA) && m_clientData)
        copy->ownClientData();
    return copy;
}

} // namespace video
} // namespace zanith

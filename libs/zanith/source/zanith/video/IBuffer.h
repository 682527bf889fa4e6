#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {

class IVideoDriver;

enum E_BUFFER_TYPE : std::uint8_t
{
    EBT_VERTEX = 0,
    EBT_INDEX,
    EBT_PIXEL_PACK,
    EBT_PIXEL_UNPACK,
    EBT_TEXTURE_REFERENCE,
    EBT_VERTEX_STATE_COLLECTION
};

// Bits 0-2 the kind, 8 read access, 16 write access, 32 host buffers kept in step.
enum E_BUFFER_USAGE : std::uint8_t
{
    EBU_STATIC = 0,
    EBU_DYNAMIC = 1,
    EBU_STREAM = 2,
    EBU_SYSTEM = 3,
    EBU_NONE = 4,
    EBU_READ = 8,
    EBU_WRITE = 16,
    EBU_SYNC_HOST_BUFFERS = 32
};

constexpr std::uint32_t ZANITH_MAX_HOST_BUFFER_COUNT = 3;

// The name of a usage byte ("Static", "Dynamic (R,W)" ...), "unknown" without one.
const char* getBufferUsageName(std::uint32_t usage);

// A block of vertex, index or pixel data of a fixed size that its driver keeps
// in host storage, optionally mirrored by a client copy. The interface holds
// every rule that does not depend on the driver: client-copy needs, nested
// maps, dirty ranges and host buffer counts. Used by one thread at a time.
class IBuffer : public IReferenceCounted
{
public:
    enum E_STATE : std::uint8_t
    {
        EBS_OWNS_CLIENT_DATA = 1,
        EBS_DIRTY = 2,
        EBS_HOST = 4,
        EBS_HOST_FAILED = 8,
        EBS_MAPPED_HOST = 16,
        EBS_MAP_UPLOAD_NOW = 32,
        EBS_RANGES_PENDING = 64,
        EBS_MAP_RECORD = 128
    };

    struct SCreationParameters
    {
        E_BUFFER_TYPE Type = EBT_VERTEX;
        std::uint32_t Usage = EBU_STATIC;
        std::uint32_t Size = 0;
        void* ClientData = nullptr;
        std::uint8_t InitialState = 0;
        std::uint8_t HostBufferCount = 1;
    };

    // Byte ranges still to be uploaded, newest first; nodes come from one
    // shared pool guarded by a spin lock and never go back to the heap.
    class CDirtyRangeSet
    {
    public:
        struct CNode
        {
            CNode* Next;
            std::uint32_t Offset;
            std::uint32_t Size;

            // A node from the pool; null when the pool cannot grow.
            static CNode* allocate();
            static void release(CNode* node);
            // Nodes taken and not returned, for leak checks.
            static std::uint32_t getNodesInUse();
        };

        CDirtyRangeSet() = default;
        ~CDirtyRangeSet() { clear(); }
        CDirtyRangeSet(const CDirtyRangeSet&) = delete;
        CDirtyRangeSet& operator=(const CDirtyRangeSet&) = delete;

        // Joins the newest range when the two are within mergeDistance; false
        // when no node could be had (the caller then marks the buffer dirty).
        bool addRange(std::uint32_t offset, std::uint32_t size, std::uint32_t mergeDistance);
        void clear();
        bool empty() const { return m_head == nullptr; }
        std::uint32_t count() const;
        // Moves the ranges, newest first, into *ranges (pairs of offset and
        // size in the calling thread's process buffer; the array it held is
        // released first) and empties the set.
        std::uint32_t extractRanges(std::uint32_t** ranges);
        // Sorts ascending and joins ranges within mergeDistance.
        void normalize(std::uint32_t mergeDistance);
        // Merges another ascending set into this ascending one.
        void mergeFrom(std::uint32_t mergeDistance, const CDirtyRangeSet& other);
        static std::uint32_t mergeSets(const CDirtyRangeSet* const* sets, std::uint32_t count,
                                       std::uint32_t mergeDistance, std::uint32_t** ranges);

        const CNode* head() const { return m_head; }

    private:
        CNode* m_head = nullptr;
    };

    IBuffer(IVideoDriver* driver, const SCreationParameters& parameters);
    ~IBuffer() override;
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // New contents; true when the size changed (the host storage then goes).
    bool reset(std::uint32_t size, void* data, bool takeOwnership);
    // A pointer to the range, null when it lies outside the buffer (or, for a
    // nested map, outside the outer one), when nesting is exhausted, or when
    // there is neither client copy nor host storage to map.
    void* map(std::uint32_t access, std::uint32_t offset, std::uint32_t size, std::uint32_t flags = 0);
    void unmap();
    // False, with a log line, for a range outside the buffer.
    bool subData(std::uint32_t offset, std::uint32_t size, const void* data, std::uint32_t flags = 0,
                 std::uint32_t timeout = 0);
    void bind(std::uint32_t flags = 0, std::uint32_t timeout = 0);
    void setUsage(std::uint8_t usage);
    void changeUsage(std::uint8_t usage);
    void resetHost(std::uint32_t a = 6, std::uint32_t b = 0);
    bool ownClientData();
    boost::intrusive_ptr<IBuffer> clone();
    // 8, 16 or 32 when the usage needs a client copy on this buffer, else 0.
    std::uint32_t needsClientData(std::uint8_t usage) const;

    IVideoDriver* getDriver() const { return m_driver; }
    void* getClientData() const { return m_clientData; }
    std::uint32_t getSize() const { return m_size; }
    std::uint8_t getUsage() const { return m_usage; }
    E_BUFFER_TYPE getType() const { return static_cast<E_BUFFER_TYPE>(m_typeAndCount & 0xF); }
    std::uint8_t getHostBufferCount() const { return m_typeAndCount >> 4; }
    std::uint8_t getState() const { return m_state; }
    std::uint32_t getMapNesting() const { return m_mapState & 0x1F; }
    void* getMappedPointer() const { return m_mappedPointer; }

    // Live buffers; creation and destruction may happen on loading threads.
    static bool isRegistered(const IBuffer* buffer);
    static std::uint32_t getRegisteredCount();

protected:
    virtual void setDataImpl(void* data, bool takeOwnership);
    virtual bool needsUpload() const { return (m_state & EBS_HOST) != 0; }
    virtual void commitImpl(std::uint8_t extraFlags);
    virtual void bindImpl(std::uint32_t flags, std::uint32_t timeout) = 0;
    virtual void resetHostImpl(std::uint32_t a, std::uint32_t b) = 0;
    virtual void* mapImpl(std::uint32_t access, std::uint32_t offset, std::uint32_t size, std::uint32_t flags) = 0;
    virtual void unmapImpl() = 0;
    virtual boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters& parameters) = 0;
    virtual void subDataImpl(std::uint32_t offset, std::uint32_t size, const void* data, std::uint32_t flags,
                             std::uint32_t timeout) = 0;
    virtual void commitRangesImpl(CDirtyRangeSet& ranges, std::uint32_t mergeDistance, std::uint32_t flags) = 0;

    // Zero-filled storage for a client copy of the buffer's size; the engine
    // allocator's, freed with freeClientData.
    void* allocateClientData() const;
    static void freeClientData(void* data);

    IVideoDriver* m_driver;
    void* m_clientData;
    void* m_mappedPointer = nullptr;
    std::uint32_t m_size;
    std::uint32_t m_mapOffset = 0;
    std::uint32_t m_mapSize = 0;
    std::uint8_t m_typeAndCount;
    std::uint8_t m_usage;
    std::uint8_t m_state;
    std::uint8_t m_mapState = 0;
};

} // namespace video
} // namespace zanith

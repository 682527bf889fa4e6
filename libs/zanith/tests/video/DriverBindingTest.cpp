// Driver bindings: compiling vertex data into one interleaved buffer, updating
// and releasing it, the stream operations they use, and queries.

#include "RecordingVideoDriver.h"

#include "zanith/video/CDriverBinding.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IQuery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// A buffer whose bind records its flags and can fail to make host storage.
class BindingBuffer : public CNullDriver::CBuffer
{
public:
    // Takes a pointer to a log it does not own, so the buffers of one driver all write to one
    // list, which must outlive them.
    BindingBuffer(IVideoDriver* driver, const SCreationParameters& p, bool failHost, std::vector<std::uint32_t>* binds)
        : CBuffer(driver, p), failHost(failHost), binds(binds)
    {
    }

protected:
    void bindImpl(std::uint32_t flags, std::uint32_t) override
    {
        binds->push_back(flags);
        // Stands in for the upload: clears the dirty bit and marks the host storage as present or
        // as failed. compile has only this state to learn the outcome from, since the bind returns
        // nothing.
        m_state = static_cast<std::uint8_t>((m_state & ~EBS_DIRTY) | (failHost ? EBS_HOST_FAILED : EBS_HOST));
    }

    bool failHost;
    std::vector<std::uint32_t>* binds;
};

// Driver whose buffers are BindingBuffers and which logs what bindings ask of it. The two switches
// make buffer creation or host storage fail, and have to be set before the compile they are meant
// for.
class BindingDriver : public videotest::RecordingDriver
{
public:
    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& p) override
    {
        // Logged ahead of the refusal, so created counts requests and not just buffers that were
        // made.
        created.push_back(p);
        if (refuseBuffers)
            return nullptr;
        // The failure switch is copied into the buffer, so changing it later affects only buffers
        // created afterwards.
        return new BindingBuffer(this, p, failHost, &binds);
    }
    void storeCompileData(std::uint32_t mode, void* data, std::uint32_t size, CDriverBinding* binding) override
    {
        stores.push_back({mode, data, size, binding});
        // Logs first and then does the real work, so that lent buffers still return to the
        // driver's stack.
        IVideoDriver::storeCompileData(mode, data, size, binding);
    }

    // One call's arguments as they came. The pointers are kept for comparison only, as the binding
    // may be gone by the time a test looks.
    struct SStore
    {
        std::uint32_t mode;
        void* data;
        std::uint32_t size;
        CDriverBinding* binding;
    };
    std::vector<IBuffer::SCreationParameters> created;
    std::vector<std::uint32_t> binds;
    std::vector<SStore> stores;
    bool refuseBuffers = false;
    bool failHost = false;
};

// One bit for each attribute. At three floats each, the pair takes 24 bytes a vertex, the figure
// behind the buffer sizes in these tests.
constexpr std::uint32_t PositionNormal = (1u << EVA_POSITION) | (1u << EVA_NORMAL);

// Streams of Position and Normal, three floats each, not in a buffer yet.
boost::intrusive_ptr<CVertexStreams> positionNormalStreams()
{
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(PositionNormal);
    streams->setStreams(nullptr, PositionNormal, false, false);
    return streams;
}

// The index found is used unchecked, so the attribute must be one the streams were allocated with.
const SVertexStream& record(const CVertexStreams& streams, std::uint32_t attribute)
{
    return streams.streams[streams.findStream(attribute)];
}

class DriverBindings : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: a compiled binding still in the slot calls
    // storeCompileData on this driver when it is destroyed.
    BindingDriver driver;
    boost::intrusive_ptr<CVertexStreams> streams = positionNormalStreams();
    std::unique_ptr<CDriverBinding> slot;
};

} // namespace

TEST_F(DriverBindings, CompileLaysOutOneInterleavedBufferAndUpdateChecksTheRequest)
{
    // Ten vertices of 24 bytes make 240. The buffer is requested with size 0 and gets its real
    // size afterwards, which is why the creation record and the buffer differ below.
    EXPECT_EQ(driver.compileWithBinding(slot, 10, PositionNormal, *streams, EBU_STATIC, 1, false), ECS_DONE);
    ASSERT_TRUE(slot);
    CDriverBinding& binding = *slot;
    ASSERT_EQ(driver.created.size(), 1u);
    EXPECT_EQ(driver.created[0].Type, EBT_VERTEX);
    EXPECT_EQ(driver.created[0].Size, 0u);
    EXPECT_EQ(driver.created[0].InitialState, IBuffer::EBS_OWNS_CLIENT_DATA);
    ASSERT_NE(binding.getBuffer(), nullptr);
    EXPECT_EQ(binding.getBuffer()->getSize(), 240u);
    EXPECT_EQ(driver.binds, std::vector<std::uint32_t>{6});
    EXPECT_EQ(binding.getVertexCount(), 10u);
    EXPECT_EQ(binding.getAttributeMask(), PositionNormal);
    EXPECT_EQ(binding.getStride(), 0u); // compile leaves the stride to update

    const SVertexStream& position = record(*streams, EVA_POSITION);
    const SVertexStream& normal = record(*streams, EVA_NORMAL);
    EXPECT_EQ(position.offset, 0u);
    // Normal follows the three floats of Position, 12 bytes in, and both streams step by the full
    // 24.
    EXPECT_EQ(normal.offset, 12u);
    EXPECT_EQ(position.stride, 24u);
    EXPECT_EQ(normal.stride, 24u);
    EXPECT_EQ(position.buffer.get(), binding.getBuffer());
    EXPECT_EQ(normal.buffer.get(), binding.getBuffer());
    // Sharing one buffer through a binding does not set this flag.
    EXPECT_EQ(streams->flags & CVertexStreams::EVSF_SINGLE_BUFFER, 0);

    // Fewer vertices than compiled are accepted. Eleven exceed the ten compiled, and a mask with
    // Position alone differs from the compiled one; both are mismatches.
    EXPECT_EQ(binding.update(8, PositionNormal, *streams), ECS_DONE);
    EXPECT_EQ(binding.getStride(), 24u);
    EXPECT_EQ(binding.update(11, PositionNormal, *streams), ECS_MISMATCH);
    EXPECT_EQ(binding.update(8, 1u << EVA_POSITION, *streams), ECS_MISMATCH);
    CDriverBinding fresh(&driver);
    EXPECT_EQ(fresh.update(8, PositionNormal, *streams), ECS_NO_BUFFER);

    // A later compile that fits reuses the buffer.
    EXPECT_EQ(binding.compile(5, PositionNormal, *streams, EBU_STATIC, 1, false), ECS_DONE);
    EXPECT_EQ(driver.created.size(), 1u);
    EXPECT_EQ(binding.getBuffer()->getSize(), 240u);

    // Returns the binding to its uncompiled state: no buffer, no vertices and an empty mask.
    binding.reset();
    EXPECT_EQ(binding.getBuffer(), nullptr);
    EXPECT_EQ(binding.getVertexCount(), 0u);
    EXPECT_EQ(binding.getAttributeMask(), 0u);
}

TEST_F(DriverBindings, UsageNoneKeepsAClientCopyOfOneHostBufferAndNeverBinds)
{
    CDriverBinding binding(&driver);
    // Three host buffers are asked for and the client copy is declined, but this usage overrides
    // both: one host buffer, and a client copy owned by the buffer.
    ASSERT_EQ(binding.compile(4, PositionNormal, *streams, EBU_NONE, 3, false), ECS_DONE);
    ASSERT_EQ(driver.created.size(), 1u);
    EXPECT_EQ(driver.created[0].HostBufferCount, 1u);
    EXPECT_EQ(driver.created[0].Usage, EBU_NONE);
    IBuffer* buffer = binding.getBuffer();
    EXPECT_EQ(buffer->getSize(), 96u);
    ASSERT_NE(buffer->getClientData(), nullptr);
    EXPECT_TRUE(buffer->getState() & IBuffer::EBS_OWNS_CLIENT_DATA);
    EXPECT_TRUE(driver.binds.empty());

    // A smaller compile keeps the client copy as it is; a larger one gets a new one.
    void* copy = buffer->getClientData();
    // Needs 48 of the 96 bytes. The count of 1 here is no change from the 3 before, since both
    // come down to one host buffer.
    ASSERT_EQ(binding.compile(2, PositionNormal, *streams, EBU_NONE, 1, false), ECS_DONE);
    EXPECT_EQ(buffer->getClientData(), copy);
    EXPECT_EQ(buffer->getSize(), 96u);
    // Eight vertices need 192 bytes, so the storage grows inside the same buffer object. Only the
    // presence of the new copy is checked, as an allocator may or may not return the old address.
    ASSERT_EQ(binding.compile(8, PositionNormal, *streams, EBU_NONE, 1, false), ECS_DONE);
    EXPECT_EQ(binding.getBuffer(), buffer);
    EXPECT_EQ(buffer->getSize(), 192u);
    EXPECT_NE(buffer->getClientData(), nullptr);
    EXPECT_TRUE(driver.binds.empty());
    EXPECT_EQ(driver.created.size(), 1u);
}

TEST_F(DriverBindings, ResizesReusesOrReplacesTheBufferByTheRequest)
{
    CDriverBinding binding(&driver);
    // The last argument asks for a client copy, which leaves the data on the client side and makes
    // a bind unnecessary.
    ASSERT_EQ(binding.compile(4, PositionNormal, *streams, EBU_DYNAMIC, 2, true), ECS_DONE);
    IBuffer* first = binding.getBuffer();
    EXPECT_EQ(first->getSize(), 96u);
    EXPECT_NE(first->getClientData(), nullptr);
    EXPECT_TRUE(driver.binds.empty()); // a client copy is kept, nothing bound

    // Same host buffer count: the buffer stays and takes the new usage.
    ASSERT_EQ(binding.compile(4, PositionNormal, *streams, EBU_STREAM, 2, true), ECS_DONE);
    EXPECT_EQ(binding.getBuffer(), first);
    // Only the low three bits are compared, so other bits in the usage value do not disturb the
    // check.
    EXPECT_EQ(first->getUsage() & 7, EBU_STREAM);

    // Growing without a client copy: resized without data, then bound.
    ASSERT_EQ(binding.compile(6, PositionNormal, *streams, EBU_STREAM, 2, false), ECS_DONE);
    EXPECT_EQ(first->getSize(), 144u);
    EXPECT_EQ(driver.binds, std::vector<std::uint32_t>{6});

    // Another host buffer count makes a new buffer.
    ASSERT_EQ(binding.compile(6, PositionNormal, *streams, EBU_STREAM, 3, false), ECS_DONE);
    EXPECT_EQ(driver.created.size(), 2u);
    EXPECT_NE(binding.getBuffer(), first);

    // A given buffer is taken as it is.
    IBuffer::SCreationParameters p;
    // Larger than the 144 bytes needed. It is built directly, not through createBuffer, so it does
    // not show up in created.
    p.Size = 1024;
    boost::intrusive_ptr<IBuffer> given(new CNullDriver::CBuffer(&driver, p));
    ASSERT_EQ(binding.compile(6, PositionNormal, *streams, EBU_STATIC, 1, true, given.get()), ECS_DONE);
    EXPECT_EQ(binding.getBuffer(), given.get());
    // The streams point at the given buffer too, not only the binding.
    EXPECT_EQ(record(*streams, EVA_NORMAL).buffer, given);
}

TEST_F(DriverBindings, NothingCompiledIsStatusEight)
{
    struct Case
    {
        const char* name;
        std::uint32_t vertices, mask, count;
        bool refuse, failHost;
    };
    // Each row breaks one condition and keeps the others valid. In the last, 178956971 vertices of
    // 24 bytes make 4294967304, which is 8 when cut to 32 bits; unchecked, a tiny buffer would
    // pass for a huge one.
    const Case cases[] = {
        {"no vertices", 0, PositionNormal, 1, false, false},
        {"empty mask", 4, 0, 1, false, false},
        {"no host buffers", 4, PositionNormal, 0, false, false},
        {"no buffer from the driver", 4, PositionNormal, 1, true, false},
        {"host storage failed", 4, PositionNormal, 1, false, true},
        // 24 bytes a vertex: the size does not fit 32 bits.
        {"size overflows", 0x0AAAAAABu, PositionNormal, 1, false, false},
    };
    for (const Case& c : cases) {
        // A new driver, stream set and binding for each case, so one failure cannot colour the
        // next. The binding is declared after its driver and so is destroyed before it.
        BindingDriver d;
        d.refuseBuffers = c.refuse;
        d.failHost = c.failHost;
        boost::intrusive_ptr<CVertexStreams> s = positionNormalStreams();
        CDriverBinding binding(&d);
        EXPECT_EQ(binding.compile(c.vertices, c.mask, *s, EBU_STATIC, c.count, false), ECS_NOTHING) << c.name;
        EXPECT_EQ(binding.getVertexCount(), 0u) << c.name;
        // A failure must leave the streams untouched, even where a buffer was created and only its
        // host storage failed.
        EXPECT_EQ(record(*s, EVA_POSITION).buffer, nullptr) << c.name;
    }
}

TEST_F(DriverBindings, StreamOperationsFollowTheMask)
{
    // The result is the size of one vertex, so an empty mask gives 0.
    EXPECT_EQ(computeStreamLayout(0, *streams), 0u);
    EXPECT_EQ(computeStreamLayout(1u << EVA_NORMAL, *streams), 12u);
    // Offsets count only the attributes in the mask: Normal alone starts at 0, not at the 12 it
    // has behind Position.
    EXPECT_EQ(record(*streams, EVA_NORMAL).offset, 0u);

    IBuffer::SCreationParameters p;
    p.Size = 48;
    boost::intrusive_ptr<IBuffer> a(new CNullDriver::CBuffer(&driver, p));
    setStreamsBuffer(a, 24, 0, PositionNormal, *streams);
    // Names Normal only, so Position must keep the offset from the call before.
    setStreamsBuffer(a, 24, 100, 1u << EVA_NORMAL, *streams);
    EXPECT_EQ(record(*streams, EVA_NORMAL).offset, 100u);
    EXPECT_EQ(record(*streams, EVA_POSITION).offset, 0u);
    // The local pointer and the two streams hold one reference each.
    EXPECT_EQ(a->getReferenceCount(), 3);

    // Neither an empty mask nor missing streams may empty the buffer, whose size is checked after
    // both calls.
    releaseStreamsBuffer(streams.get(), 0); // nothing for an empty mask
    releaseStreamsBuffer(nullptr, PositionNormal);
    EXPECT_EQ(a->getSize(), 48u);

    // Detaching hands the buffer back with its contents and clears the streams, leaving two
    // references: a and detached. A second call finds nothing to return.
    boost::intrusive_ptr<IBuffer> detached = detachStreamsBuffer(PositionNormal, *streams);
    EXPECT_EQ(detached, a);
    EXPECT_EQ(record(*streams, EVA_POSITION).buffer, nullptr);
    EXPECT_EQ(record(*streams, EVA_NORMAL).stride, 0u);
    EXPECT_EQ(a->getReferenceCount(), 2);
    EXPECT_EQ(detachStreamsBuffer(PositionNormal, *streams), nullptr);

    setStreamsBuffer(a, 24, 0, PositionNormal, *streams);
    // Unlike detaching, releasing empties the buffer itself, although two pointers here still hold
    // it.
    releaseStreamsBuffer(streams.get(), PositionNormal);
    EXPECT_EQ(a->getSize(), 0u);
    EXPECT_EQ(a->getClientData(), nullptr);
    EXPECT_EQ(record(*streams, EVA_NORMAL).buffer, nullptr);
}

TEST_F(DriverBindings, DestroyingACompiledBindingStoresItsDataOnce)
{
    {
        // Destroyed at the end of this block without having compiled anything, so nothing may be
        // stored.
        std::unique_ptr<CDriverBinding> empty(driver.createDriverBinding());
    }
    EXPECT_TRUE(driver.stores.empty());
    ASSERT_EQ(driver.compileWithBinding(slot, 4, PositionNormal, *streams, EBU_STATIC, 1, false), ECS_DONE);
    // Keeps the buffer alive past its binding so that its size can still be checked.
    boost::intrusive_ptr<IBuffer> buffer(slot->getBuffer());
    // Saved for comparing addresses only; the object is gone after the next line.
    CDriverBinding* binding = slot.get();
    slot.reset();
    ASSERT_EQ(driver.stores.size(), 1u);
    EXPECT_EQ(driver.stores[0].mode, 1u);
    EXPECT_EQ(driver.stores[0].data, nullptr);
    EXPECT_EQ(driver.stores[0].size, 0u);
    EXPECT_EQ(driver.stores[0].binding, binding);
    EXPECT_EQ(buffer->getSize(), 96u); // mask 0: nothing emptied
}

TEST_F(DriverBindings, CompilePathLendsStackBuffersAndRedirectsIntoCompiledBindings)
{
    // Mode 0 lends a buffer laid out for the mask that reaches to the end of
    // the range (vertices keep their own indices).
    EXPECT_EQ(driver.drawPrimitivesBatched(0, 2, 12, PositionNormal, *streams, nullptr), ECS_DONE);
    IBuffer* lent = record(*streams, EVA_POSITION).buffer.get();
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->getSize(), 288u);
    EXPECT_NE(lent->getClientData(), nullptr);
    EXPECT_EQ(record(*streams, EVA_NORMAL).offset, 12u);
    EXPECT_EQ(record(*streams, EVA_NORMAL).stride, 24u);
    EXPECT_EQ(driver.getCompileDataStackSize(), 0u);

    // Given back emptied, it is lent again.
    driver.storeCompileData(0, streams.get(), PositionNormal, nullptr);
    EXPECT_EQ(driver.getCompileDataStackSize(), 1u);
    EXPECT_EQ(record(*streams, EVA_POSITION).buffer, nullptr);
    EXPECT_EQ(lent->getSize(), 0u);
    // The buffer comes off the stack and is laid out anew. The created count below still being 1
    // confirms that no second one was made.
    EXPECT_EQ(driver.drawPrimitivesBatched(0, 0, 4, PositionNormal, *streams, nullptr), ECS_DONE);
    EXPECT_EQ(record(*streams, EVA_POSITION).buffer.get(), lent);
    EXPECT_EQ(driver.created.size(), 1u);

    // Nothing to lay out; an empty mask given back is a null entry, which a
    // new buffer replaces.
    EXPECT_EQ(driver.drawPrimitivesBatched(0, 4, 4, PositionNormal, *streams, nullptr), ECS_NOTHING);
    EXPECT_EQ(driver.drawPrimitivesBatched(0, 0, 4, 0, *streams, nullptr), ECS_NOTHING);
    EXPECT_EQ(driver.created.size(), 1u);
    driver.storeCompileData(0, streams.get(), 0, nullptr);
    EXPECT_EQ(driver.getCompileDataStackSize(), 1u);
    // Another stream set, because the first one still holds the lent buffer.
    auto fresh = positionNormalStreams();
    EXPECT_EQ(driver.drawPrimitivesBatched(0, 0, 4, 1u << EVA_POSITION, *fresh, nullptr), ECS_DONE);
    EXPECT_EQ(driver.created.size(), 2u);

    // Mode 1 redirects into the slot's compiled buffer when it covers the range.
    auto other = positionNormalStreams();
    // The slot has no compiled buffer yet, so there is nothing to redirect into.
    EXPECT_EQ(driver.drawPrimitivesBatched(1, 0, 8, PositionNormal, *other, &slot), ECS_NO_BUFFER);
    ASSERT_EQ(driver.compileWithBinding(slot, 10, PositionNormal, *other, EBU_STATIC, 1, false), ECS_DONE);
    // Mode 0 combined with a slot gets the same answer, even though the slot is compiled by now.
    EXPECT_EQ(driver.drawPrimitivesBatched(0, 0, 8, PositionNormal, *other, &slot), ECS_NO_BUFFER);
    auto redirected = positionNormalStreams();
    // What counts is the end of the range: 10 is within the ten compiled vertices, while 11 two
    // calls later is not.
    EXPECT_EQ(driver.drawPrimitivesBatched(1, 2, 10, PositionNormal, *redirected, &slot), ECS_REDIRECTED);
    EXPECT_EQ(record(*redirected, EVA_NORMAL).buffer.get(), slot->getBuffer());
    EXPECT_EQ(driver.drawPrimitivesBatched(1, 0, 11, PositionNormal, *redirected, &slot), ECS_MISMATCH);
    // The same range that was just refused is accepted under mode 7, so the coverage check does
    // not apply there.
    EXPECT_EQ(driver.drawPrimitivesBatched(7, 0, 11, PositionNormal, *redirected, &slot), ECS_DONE);
}

TEST(Queries, KeepTheirKindAndStartInStateZero)
{
    // The smallest concrete query: it answers the two result calls with constants and inherits the
    // constructors, leaving the base class's own state as the thing tested.
    class Query : public IQuery
    {
    public:
        using IQuery::IQuery;
        std::uint32_t getResult() override { return 7; }
        bool isResultAvailable() override { return true; }
    };
    boost::intrusive_ptr<IQuery> q(new Query(EQT_ANY_SAMPLES_PASSED));
    EXPECT_EQ(q->getKind(), EQT_ANY_SAMPLES_PASSED);
    EXPECT_EQ(q->getState(), 0u);
    // The pointer adds a reference when it takes the new object, so a count of 1 means the query
    // itself starts at zero.
    EXPECT_EQ(q->getReferenceCount(), 1);
}

/*
 * Exercises IBuffer through a subclass whose host storage is a plain byte vector, so the binds,
 * resets, maps and uploads requested by the base class can be checked as recorded calls. Buffers
 * are built by makeBuffer on a recording driver, and log text and severity are read back from a
 * RecordingLogger. The fixture compares the number of dirty-range nodes in use before and after a
 * test, which catches a set or buffer that leaks nodes. The last test leaves buffers aside and
 * drives the dirty-range set directly.
 */
#include "zanith/video/IBuffer.h"

#include "RecordingLogger.h"
#include "RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using videotest::makeInitialisedDriver;
using videotest::RecordingDriver;

namespace {

// A driver buffer whose host storage is a byte vector; it records the calls
// the interface makes.
class TestBuffer : public IBuffer
{
public:
    TestBuffer(IVideoDriver* driver, const SCreationParameters& p) : IBuffer(driver, p) {}

    std::vector<std::string> calls;
    std::vector<std::uint8_t> host;
    struct SSubData
    {
        std::uint32_t offset, size;
        const void* data;
        std::uint32_t flags;
    };
    std::vector<SSubData> subDatas;

    using IBuffer::setDataImpl;

protected:
    // Stands in for a full upload: the storage is sized and zeroed first, so a buffer without a
    // client copy still gets m_size defined bytes, and then overwritten from the client copy if
    // there is one.
    void bindImpl(std::uint32_t flags, std::uint32_t) override
    {
        calls.push_back("bind " + std::to_string(flags));
        host.assign(m_size, 0);
        if (m_clientData)
            std::memcpy(host.data(), m_clientData, m_size);
        // Other state bits survive. Both pending bits are dropped because the whole buffer has
        // just been copied, so no single range is left to upload.
        m_state = static_cast<std::uint8_t>((m_state | EBS_HOST) & ~(EBS_DIRTY | EBS_RANGES_PENDING));
    }
    // Leaves m_state alone, so the EBS_HOST bit that the reset test expects to vanish has to be
    // cleared by the caller.
    void resetHostImpl(std::uint32_t a, std::uint32_t b) override
    {
        calls.push_back("resetHost " + std::to_string(a) + " " + std::to_string(b));
        host.clear();
    }
    void* mapImpl(std::uint32_t access, std::uint32_t offset, std::uint32_t, std::uint32_t) override
    {
        calls.push_back("mapImpl " + std::to_string(access));
        // The pointer goes into the vector itself and is good only until the next bind or host
        // reset, which refill or clear it.
        return host.data() + offset;
    }
    void unmapImpl() override { calls.push_back("unmapImpl"); }
    // The parameters are passed on unchanged, so whether a clone shares or duplicates the client
    // data is settled before this hook runs. The returned pointer takes its first reference on
    // conversion.
    boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters& p) override { return new TestBuffer(m_driver, p); }
    // Only records the request and copies nothing into host. Tests must therefore compare the
    // recorded arguments, and the data pointer by address.
    void subDataImpl(std::uint32_t offset, std::uint32_t size, const void* data, std::uint32_t flags,
                     std::uint32_t) override
    {
        subDatas.push_back({offset, size, data, flags});
    }
    void commitRangesImpl(CDirtyRangeSet&, std::uint32_t, std::uint32_t) override {}
};

boost::intrusive_ptr<TestBuffer> makeBuffer(IVideoDriver* driver, std::uint32_t usage, std::uint32_t size,
                                            void* data = nullptr, std::uint8_t state = 0, std::uint8_t count = 1)
{
    IBuffer::SCreationParameters p;
    p.Usage = usage;
    p.Size = size;
    p.ClientData = data;
    p.InitialState = state;
    p.HostBufferCount = count;
    return new TestBuffer(driver, p);
}

using Set = IBuffer::CDirtyRangeSet;

// Flattens the list into half-open start and end pairs, so offset 100 with size 10 becomes {100,
// 110}. List order is kept, which lets the expectations check ordering as well as content.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges(const Set& set)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (const Set::CNode* n = set.head(); n; n = n->Next)
        out.emplace_back(n->Offset, n->Offset + n->Size);
    return out;
}

class HardwareBuffers : public ::testing::Test
{
protected:
    // Taken once the driver member exists, so nodes held by the driver itself belong to the
    // baseline.
    void SetUp() override { nodesBefore = Set::CNode::getNodesInUse(); }
    // Runs after the test body's local buffers and sets are gone but while the driver is still
    // alive; a higher count means nodes were not returned.
    void TearDown() override { EXPECT_EQ(Set::CNode::getNodesInUse(), nodesBefore); }

    boost::intrusive_ptr<RecordingDriver> driver = makeInitialisedDriver();
    // Declared after driver, so lines written while the driver starts cannot land here and tests
    // can count from zero.
    test::RecordingLogger logger;
    std::uint32_t nodesBefore = 0;
};

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

} // namespace

TEST(BufferUsage, Names)
{
    EXPECT_STREQ(getBufferUsageName(0), "Static");
    // 25 and 20 share the bit 16, and both names carry W. A value without a name gives the text
    // "unknown" instead of a null pointer.
    EXPECT_STREQ(getBufferUsageName(25), "Dynamic (R,W)");
    EXPECT_STREQ(getBufferUsageName(20), "None (W)");
    EXPECT_STREQ(getBufferUsageName(5), "unknown");
    EXPECT_STREQ(getBufferUsageName(255), "unknown");
    EXPECT_STREQ(getBufferUsageName(32), "unknown");
}

TEST_F(HardwareBuffers, CreationClampsCountsAndRegisters)
{
    // Count 0 is raised to 1 and count 7 lowered to 3, each with one warning, which makes two
    // lines. The later count of 2 is in range and adds none.
    auto one = makeBuffer(driver.get(), EBU_STATIC, 16, nullptr, 0, 0);
    EXPECT_EQ(one->getHostBufferCount(), 1);
    auto three = makeBuffer(driver.get(), EBU_STATIC, 16, nullptr, 0, 7);
    EXPECT_EQ(three->getHostBufferCount(), 3);
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[1].first, "buffer count 7 clamped between 1 and ZANITH_MAX_HOST_BUFFER_COUNT (= 3)");
    EXPECT_EQ(logger.lines[1].second, 2);
    auto two = makeBuffer(driver.get(), EBU_STATIC, 16, nullptr, 0, 2);
    EXPECT_EQ(logger.lines.size(), 2u);

    EXPECT_TRUE(IBuffer::isRegistered(two.get()));
    // Once the only reference is dropped this is just an address to look up; it must not be
    // dereferenced.
    const IBuffer* gone = two.get();
    two.reset();
    EXPECT_FALSE(IBuffer::isRegistered(gone));

    std::uint8_t data[16] = {};
    // Client data given at creation has not reached the host yet, hence the dirty bit. With
    // EBU_NONE there is no upload to wait for, and bind() never gets as far as bindImpl.
    auto dirty = makeBuffer(driver.get(), EBU_STATIC, 16, data);
    EXPECT_TRUE(dirty->getState() & IBuffer::EBS_DIRTY);
    auto none = makeBuffer(driver.get(), EBU_NONE, 16, data);
    EXPECT_FALSE(none->getState() & IBuffer::EBS_DIRTY);
    none->bind();
    EXPECT_TRUE(none->calls.empty());
}

TEST_F(HardwareBuffers, NestedMapsShareTheOuterRange)
{
    std::vector<std::uint8_t> data(64, 0);
    auto b = makeBuffer(driver.get(), EBU_DYNAMIC, 64, data.data());
    std::uint8_t* outer = static_cast<std::uint8_t*>(b->map(1, 16, 8));
    EXPECT_EQ(outer, data.data() + 16);
    // Inner offsets count from the start of the buffer, not of the outer map. The outer map covers
    // 16 to 24, so 20 + 4 just fits while 20 + 8 = 28 does not. A refused map leaves the nesting
    // count as it was and needs no unmap.
    EXPECT_EQ(b->map(0, 20, 4), data.data() + 20);
    EXPECT_EQ(b->getMapNesting(), 2u);
    EXPECT_EQ(b->map(0, 8, 4), nullptr);  // outside the outer map
    EXPECT_EQ(b->map(0, 20, 8), nullptr); // reaches past it
    b->unmap();
    EXPECT_EQ(b->getMapNesting(), 1u);
    b->unmap(); // no host storage: nothing uploaded
    EXPECT_TRUE(b->subDatas.empty());

    b->bind();
    // Only the outermost unmap uploads, and it sends the outer range of 8 bytes at 16, not the
    // inner 4 bytes at 20.
    b->map(1, 16, 8);
    b->map(0, 20, 4);
    b->unmap();
    b->unmap();
    ASSERT_EQ(b->subDatas.size(), 1u);
    EXPECT_EQ(b->subDatas[0].offset, 16u);
    EXPECT_EQ(b->subDatas[0].size, 8u);
    EXPECT_EQ(b->subDatas[0].data, data.data() + 16);
    EXPECT_EQ(b->subDatas[0].flags, 0u);

    struct Case
    {
        std::uint32_t mapFlags, uploadFlags;
    };
    // Each flag reaches the upload by itself, but when 8 and 128 are combined only 8 is passed on.
    for (const Case c : {Case{8, 8}, Case{128, 128}, Case{8 | 128, 8}}) {
        b->subDatas.clear();
        b->map(2, 0, 4, c.mapFlags);
        b->unmap();
        ASSERT_EQ(b->subDatas.size(), 1u);
        EXPECT_EQ(b->subDatas[0].flags, c.uploadFlags);
    }
    // A read-only map uploads nothing; an unpaired unmap changes nothing.
    b->subDatas.clear();
    b->map(0, 0, 4);
    b->unmap();
    b->unmap();
    EXPECT_TRUE(b->subDatas.empty());

    // Ranges outside the buffer are refused.
    EXPECT_EQ(b->map(1, 60, 8), nullptr);
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which is below 64, so a bounds check on the sum
    // alone would accept this range.
    EXPECT_EQ(b->map(1, 0xFFFFFFF0u, 0x20), nullptr);
    EXPECT_EQ(b->getMapNesting(), 0u);

    // Thirty-one levels at most.
    ASSERT_TRUE(b->map(1, 0, 64));
    // Starts at 1 because the full-size map above is already the first level; thirty more make 31.
    // The refused one does not count, so 31 unmaps bring the nesting back to zero.
    for (int i = 1; i < 31; ++i)
        ASSERT_TRUE(b->map(1, 0, 4)) << i;
    EXPECT_EQ(b->map(1, 0, 4), nullptr);
    EXPECT_EQ(b->getMapNesting(), 31u);
    for (int i = 0; i < 31; ++i)
        b->unmap();
    EXPECT_EQ(b->getMapNesting(), 0u);
}

TEST_F(HardwareBuffers, MapsOfTheHostStorage)
{
    auto b = makeBuffer(driver.get(), EBU_DYNAMIC, 32);
    EXPECT_EQ(b->map(1, 0, 4), nullptr); // neither client copy nor host storage
    b->bind();
    // Without a client copy the map goes through mapImpl to the host storage. EBS_MAPPED_HOST
    // records that, and the matching unmap calls unmapImpl and clears the bit.
    void* mapped = b->map(1, 4, 4);
    EXPECT_EQ(mapped, b->host.data() + 4);
    EXPECT_TRUE(b->getState() & IBuffer::EBS_MAPPED_HOST);
    b->unmap();
    EXPECT_EQ(b->calls.back(), "unmapImpl");
    EXPECT_FALSE(b->getState() & IBuffer::EBS_MAPPED_HOST);
}

TEST_F(HardwareBuffers, SubDataChecksItsRange)
{
    std::vector<std::uint8_t> data(16, 0);
    auto b = makeBuffer(driver.get(), EBU_DYNAMIC, 16, data.data());
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    // 12 + 4 ends exactly at the size of 16 and is accepted, with the last byte landing in
    // data[15]. 13 + 4 goes one past the end, and 0xFFFFFFFF + 2 wraps to 1, yet both must be
    // refused.
    EXPECT_TRUE(b->subData(12, 4, bytes));
    EXPECT_EQ(data[15], 4);
    EXPECT_FALSE(b->subData(13, 4, bytes));
    EXPECT_FALSE(b->subData(0xFFFFFFFFu, 2, bytes));
    EXPECT_EQ(logger.lines.back().second, 3);

    // Without a client copy only an upload at once can carry the bytes.
    auto hostOnly = makeBuffer(driver.get(), EBU_DYNAMIC, 16);
    hostOnly->bind();
    // The caller passes 128, but the upload hook receives 8.
    EXPECT_TRUE(hostOnly->subData(0, 4, bytes, 128));
    ASSERT_EQ(hostOnly->subDatas.size(), 1u);
    EXPECT_EQ(hostOnly->subDatas[0].flags, 8u);
}

TEST_F(HardwareBuffers, ResetKeepsOrDropsTheHost)
{
    std::vector<std::uint8_t> data(16, 7);
    auto b = makeBuffer(driver.get(), EBU_STATIC, 16, data.data());
    b->bind();
    // Same size and same pointer: the host storage stays and the result is false. The second reset
    // changes both, returns true and drops the storage, so the buffer has to be bound again.
    EXPECT_FALSE(b->reset(16, data.data(), false));
    EXPECT_TRUE(b->getState() & IBuffer::EBS_HOST);
    std::vector<std::uint8_t> bigger(32, 1);
    EXPECT_TRUE(b->reset(32, bigger.data(), false));
    EXPECT_FALSE(b->getState() & IBuffer::EBS_HOST);
    EXPECT_EQ(b->getSize(), 32u);
    EXPECT_EQ(b->calls.back(), "resetHost 6 0");
}

TEST_F(HardwareBuffers, ClientCopiesThatTheUsageNeeds)
{
    // No mapping support: a write-access buffer must keep a client copy.
    EXPECT_EQ(makeBuffer(driver.get(), EBU_STATIC | EBU_WRITE, 8)->needsClientData(EBU_STATIC | EBU_WRITE), 16u);
    // The result holds the usage bits that force a client copy, not a plain yes or no. The
    // question is about the usage passed in, so a plain static buffer can be asked about read
    // access. Syncing host buffers counts only when there is more than one: 32 for two, 0 for one.
    EXPECT_EQ(makeBuffer(driver.get(), EBU_STATIC, 8)->needsClientData(EBU_READ), 8u);
    EXPECT_EQ(makeBuffer(driver.get(), EBU_STATIC, 8, nullptr, 0, 2)->needsClientData(EBU_SYNC_HOST_BUFFERS), 32u);
    EXPECT_EQ(makeBuffer(driver.get(), EBU_STATIC, 8)->needsClientData(EBU_SYNC_HOST_BUFFERS), 0u);

    auto b = makeBuffer(driver.get(), EBU_STATIC | EBU_WRITE, 8);
    logger.lines.clear();
    // Null is not taken literally here: the buffer allocates its own zeroed bytes, since without
    // mapping support a writer would have nowhere to write.
    b->setDataImpl(nullptr, false);
    ASSERT_NE(b->getClientData(), nullptr);
    EXPECT_EQ(static_cast<std::uint8_t*>(b->getClientData())[7], 0); // zero-filled, not garbage
    EXPECT_TRUE(b->getState() & IBuffer::EBS_OWNS_CLIENT_DATA);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, "can not assign null client data to buffer with usage Static (W) because driver "
                                     "does not support mapping buffers; forced allocation of client data");
    EXPECT_EQ(logger.lines[0].second, 3);

    // A borrowed copy is copied for safety.
    std::vector<std::uint8_t> borrowed(8, 5);
    b->setDataImpl(borrowed.data(), false);
    logger.lines.clear();
    // This time there are contents to keep, so they are carried into an allocation of the buffer's
    // own, and the caller's vector is no longer referenced.
    b->setDataImpl(nullptr, false);
    EXPECT_NE(b->getClientData(), borrowed.data());
    EXPECT_EQ(static_cast<std::uint8_t*>(b->getClientData())[3], 5);
    EXPECT_NE(logger.lines[0].first.find("created a copy of current client data for safety"), std::string::npos);

    // Dropping the copy of a bound buffer whose new contents never reached the host.
    std::vector<std::uint8_t> fresh(8, 9);
    auto plain = makeBuffer(driver.get(), EBU_STATIC, 8, fresh.data());
    plain->bind();
    plain->setDataImpl(fresh.data(), false); // dirty again
    logger.lines.clear();
    // Plain static usage needs no client copy, so null is accepted, but the only up-to-date
    // contents go with it. That is why a warning is logged.
    plain->setDataImpl(nullptr, false);
    EXPECT_EQ(plain->getClientData(), nullptr);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, "setting data of buffer to NULL but buffer is bound and dirty; did you forget to bind?");
    EXPECT_EQ(logger.lines[0].second, 2);

    // A size-0 buffer asks nothing.
    auto empty = makeBuffer(driver.get(), EBU_STATIC | EBU_WRITE, 0);
    logger.lines.clear();
    empty->setDataImpl(nullptr, false);
    EXPECT_TRUE(logger.lines.empty());

    // Bound without a client copy when one is needed: a zero-filled copy.
    auto bound = makeBuffer(driver.get(), EBU_DYNAMIC | EBU_READ, 8);
    logger.lines.clear();
    // The logger was cleared after creation, so the first line comes from bind itself, which
    // supplies the missing copy.
    bound->bind();
    ASSERT_NE(bound->getClientData(), nullptr);
    EXPECT_EQ(logger.lines[0].first, "binding buffer with usage Dynamic (R) with no client data forced reallocation "
                                     "of client data driver does not support mapping buffers in read mode");
}

TEST_F(HardwareBuffers, UsageChanges)
{
    driver->enableCapability(35);
    driver->enableCapability(36);
    auto b = makeBuffer(driver.get(), EBU_DYNAMIC | EBU_READ, 8);
    b->bind();
    // Moving from dynamic to static discards the host storage even though the access bits stay the
    // same; the next bind has to create it again.
    b->setUsage(EBU_STATIC | EBU_READ);
    EXPECT_EQ(b->getUsage(), EBU_STATIC | EBU_READ);
    EXPECT_FALSE(b->getState() & IBuffer::EBS_HOST);
    b->calls.clear();
    b->changeUsage(EBU_STATIC | EBU_WRITE); // same kind: nothing
    EXPECT_TRUE(b->calls.empty());

    // With this capability off the driver counts as unable to map buffers, so write access forces
    // a client copy. The usage change still goes through, and the message names the old usage
    // before the new one.
    driver->disableCapability(35);
    logger.lines.clear();
    b->setUsage(EBU_STATIC | EBU_WRITE);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, "changing buffer usage from Static (R) to Static (W) forced reallocation of "
                                     "client data because driver does not support mapping buffers");
    EXPECT_NE(b->getClientData(), nullptr);
    EXPECT_EQ(b->getUsage(), EBU_STATIC | EBU_WRITE);
}

TEST_F(HardwareBuffers, OwnershipAndClones)
{
    std::vector<std::uint8_t> data(8, 3);
    auto b = makeBuffer(driver.get(), EBU_STATIC, 8, data.data());
    // A borrowed copy is shared by address, so the vector must outlive both buffers. Once b owns
    // its data a clone gets a duplicate instead, as two owners of one allocation would both
    // release it.
    auto shared = b->clone();
    EXPECT_EQ(shared->getClientData(), data.data());
    EXPECT_TRUE(b->ownClientData());
    // False means nothing was done: the data is already owned here, and in the last check there is
    // none to own.
    EXPECT_FALSE(b->ownClientData());
    auto owned = b->clone();
    EXPECT_NE(owned->getClientData(), b->getClientData());
    EXPECT_EQ(static_cast<std::uint8_t*>(owned->getClientData())[7], 3);
    EXPECT_FALSE(makeBuffer(driver.get(), EBU_STATIC, 8)->ownClientData());
}

TEST_F(HardwareBuffers, DirtyRangeSets)
{
    {
        Set s;
        // The third argument is the largest gap that may be bridged. From 70 to 100 is 30, within
        // 32, so one range results and includes the clean bytes between.
        s.addRange(0, 70, 32);
        s.addRange(100, 10, 32);
        EXPECT_EQ(ranges(s), (Pairs{{0, 110}}));
        Set t;
        // Here the gap is 40 and the ranges stay apart, newest first. With a tolerance of 0,
        // ranges that merely touch still join.
        t.addRange(0, 60, 32);
        t.addRange(100, 10, 32);
        EXPECT_EQ(ranges(t), (Pairs{{100, 110}, {0, 60}}));
        Set touching;
        touching.addRange(0, 10, 0);
        touching.addRange(10, 10, 0);
        EXPECT_EQ(ranges(touching), (Pairs{{0, 20}}));
    }
    {
        Set s;
        s.addRange(10, 10, 0);
        s.addRange(0, 100, 0); // joins the newest
        EXPECT_EQ(ranges(s), (Pairs{{0, 100}}));
        Set n;
        n.addRange(200, 10, 0);
        n.addRange(10, 10, 0);
        n.addRange(0, 100, 0);
        // Sorts by offset what was stored newest first. The gap from 100 to 200 exceeds 32, so
        // nothing is joined; the same goes for the gap of 40 in the next set.
        n.normalize(32);
        EXPECT_EQ(ranges(n), (Pairs{{0, 100}, {200, 210}}));
        Set apart;
        apart.addRange(50, 10, 0);
        apart.addRange(0, 10, 0);
        apart.normalize(32);
        EXPECT_EQ(ranges(apart), (Pairs{{0, 10}, {50, 60}}));
    }
    {
        Set a;
        a.addRange(0, 100, 0);
        Set b;
        b.addRange(50, 100, 0);
        std::uint32_t* array = nullptr;
        const Set* both[2] = {&a, &b};
        // Returns the number of ranges and fills the array with start and end values, two per
        // range. The overlap of 0 to 100 and 50 to 150 becomes 0 to 150, and the source sets are
        // not changed.
        ASSERT_EQ(Set::mergeSets(both, 2, 32, &array), 1u);
        EXPECT_EQ(array[0], 0u);
        EXPECT_EQ(array[1], 150u);
        // Unlike mergeSets, this takes over b's range without joining it to the overlapping one,
        // and b keeps its own.
        a.mergeFrom(32, b);
        EXPECT_EQ(ranges(a), (Pairs{{0, 100}, {50, 150}}));
        EXPECT_EQ(ranges(b), (Pairs{{50, 150}}));

        // Two ranges fill four entries, so index 2 is the start of the second. Extraction empties
        // the set; a repeat returns 0 and sets the array pointer to null.
        ASSERT_EQ(a.extractRanges(&array), 2u);
        EXPECT_EQ(array[2], 50u);
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(a.extractRanges(&array), 0u);
        EXPECT_EQ(array, nullptr);
        const Set* none[1] = {&a};
        EXPECT_EQ(Set::mergeSets(none, 1, 32, &array), 0u);
    }
}

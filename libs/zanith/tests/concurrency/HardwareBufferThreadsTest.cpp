#include "zanith/video/IBuffer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace zanith::video;

namespace {

class Plain : public IBuffer
{
public:
    Plain() : IBuffer(nullptr, SCreationParameters()) {}

protected:
    void bindImpl(std::uint32_t, std::uint32_t) override {}
    void resetHostImpl(std::uint32_t, std::uint32_t) override {}
    void* mapImpl(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return nullptr; }
    void unmapImpl() override {}
    boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters&) override { return nullptr; }
    void subDataImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {}
    void commitRangesImpl(CDirtyRangeSet&, std::uint32_t, std::uint32_t) override {}
};

} // namespace

// Loading threads make buffers and record ranges at the same time: the node
// pool and the registry of live buffers are shared.
TEST(HardwareBufferThreads, RangeNodesAndTheRegistryTakeTheirLocks)
{
    const std::uint32_t nodesBefore = IBuffer::CDirtyRangeSet::CNode::getNodesInUse();
    const std::uint32_t buffersBefore = IBuffer::getRegisteredCount();
    auto work = [] {
        for (int round = 0; round < 200; ++round) {
            boost::intrusive_ptr<IBuffer> buffer(new Plain);
            IBuffer::CDirtyRangeSet set;
            for (std::uint32_t i = 0; i < 20; ++i)
                set.addRange(i * 100, 10, 0);
            set.normalize(32);
            EXPECT_TRUE(IBuffer::isRegistered(buffer.get()));
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(IBuffer::CDirtyRangeSet::CNode::getNodesInUse(), nodesBefore);
    EXPECT_EQ(IBuffer::getRegisteredCount(), buffersBefore);
}

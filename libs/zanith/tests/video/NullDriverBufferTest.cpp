/*
 * Checks buffers made by the null driver, where a map can only hand out the client copy because no
 * other storage stands behind it. A small helper fills in the creation parameters for both tests.
 * The first test covers which parameters are kept, cut down or clamped at creation, and the second
 * follows a buffer through mapping, writing and cloning.
 */
#include "zanith/video/CNullDriver.h"

#include "RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zanith;
using video::IBuffer;

namespace {

IBuffer::SCreationParameters parameters(video::E_BUFFER_TYPE type, std::uint32_t usage, std::uint32_t size,
                                        void* data, std::uint8_t state, std::uint8_t hostCount)
{
    IBuffer::SCreationParameters p;
    p.Type = type;
    p.Usage = usage;
    p.Size = size;
    p.ClientData = data;
    p.InitialState = state;
    p.HostBufferCount = hostCount;
    return p;
}

} // namespace

TEST(NullDriverBuffer, CreatedFromTheParametersWithTheHostCountClamped)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    struct Case
    {
        std::uint8_t requested;
        std::uint8_t kept;
        // Null means that no log line at all is expected for the case.
        const char* warning;
    };
    const Case cases[] = {
        {0, 1, "buffer count 0 clamped between 1 and ZANITH_MAX_HOST_BUFFER_COUNT (= 3)"},
        {1, 1, nullptr},
        {3, 3, nullptr},
        {7, 3, "buffer count 7 clamped between 1 and ZANITH_MAX_HOST_BUFFER_COUNT (= 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.requested));
        // Built anew for each case and after the driver, so neither startup lines nor an earlier
        // case's warning affect the count.
        test::RecordingLogger logger;
        // Only the usage's low byte is kept.
        boost::intrusive_ptr<IBuffer> buffer =
            driver->createBuffer(parameters(video::EBT_INDEX, 0x100 | video::EBU_DYNAMIC, 64, nullptr, 0, c.requested));
        ASSERT_TRUE(buffer);
        // The returned pointer holds the only reference; the driver keeps none of its own.
        EXPECT_EQ(buffer->getReferenceCount(), 1);
        EXPECT_EQ(buffer->getDriver(), driver.get());
        EXPECT_EQ(buffer->getType(), video::EBT_INDEX);
        EXPECT_EQ(buffer->getUsage(), video::EBU_DYNAMIC);
        EXPECT_EQ(buffer->getSize(), 64u);
        EXPECT_EQ(buffer->getHostBufferCount(), c.kept);
        EXPECT_TRUE(IBuffer::isRegistered(buffer.get()));
        if (c.warning) {
            ASSERT_EQ(logger.lines.size(), 1u);
            EXPECT_EQ(logger.lines[0].first, c.warning);
            EXPECT_EQ(logger.lines[0].second, 2);
        } else {
            EXPECT_TRUE(logger.lines.empty());
        }
    }
}

TEST(NullDriverBuffer, DataLivesOnlyInTheClientCopy)
{
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);

    // Without a client copy there is nothing to map.
    boost::intrusive_ptr<IBuffer> bare =
        driver->createBuffer(parameters(video::EBT_VERTEX, video::EBU_STATIC, 16, nullptr, 0, 1));
    EXPECT_EQ(bare->map(video::EBU_READ, 0, 16), nullptr);

    // With one, a map hands out the copy itself and writes stay there.
    std::uint8_t bytes[16] = {};
    // The array is borrowed, not copied, so it must outlive the buffer.
    boost::intrusive_ptr<IBuffer> buffer =
        driver->createBuffer(parameters(video::EBT_VERTEX, video::EBU_NONE, sizeof bytes, bytes, 0, 1));
    // Covers bytes 4 to 11. Byte 4 is therefore the first one changed and byte 12 the first one
    // left at zero.
    auto* mapped = static_cast<std::uint8_t*>(buffer->map(video::EBU_WRITE, 4, 8));
    ASSERT_EQ(mapped, bytes + 4);
    std::memset(mapped, 0xAB, 8);
    buffer->unmap();
    EXPECT_EQ(bytes[4], 0xAB);
    EXPECT_EQ(bytes[12], 0);

    // A clone is a null buffer of the same driver with a copy of its own
    // when the source owned its copy.
    buffer->ownClientData();
    // Had the source still borrowed its bytes, the clone would share the same address and the
    // inequality below would fail.
    boost::intrusive_ptr<IBuffer> copy = buffer->clone();
    ASSERT_TRUE(copy);
    // The cast gives null for any other buffer class, which pins the concrete type of the clone.
    EXPECT_NE(dynamic_cast<video::CNullDriver::CBuffer*>(copy.get()), nullptr);
    EXPECT_EQ(copy->getDriver(), driver.get());
    ASSERT_NE(copy->getClientData(), buffer->getClientData());
    EXPECT_EQ(std::memcmp(copy->getClientData(), buffer->getClientData(), sizeof bytes), 0);
}

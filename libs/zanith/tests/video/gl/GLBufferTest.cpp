// GL buffers on Mesa: creation on first bind, uploads of what changed, maps
// with and without mapping support, several host buffers, and deletion.

#include "FakeGL.h"
#include "GLTestDriver.h"
#include "RecordingLogger.h"

#include "brum/ThreadRegistry.h"
#include "zanith/core/SSharedString.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

using GLBufferTest = test::GLDriverFixture;

} // namespace

TEST_F(GLBufferTest, FirstBindCreatesOnceAndLaterBindsUploadOnlyWhatChanged)
{
    std::vector<std::uint8_t> bytes(64);
    std::iota(bytes.begin(), bytes.end(), 0);
    auto buffer = makeBuffer(64, bytes.data());

    buffer->bind();
    buffer->bind();
    EXPECT_EQ(fake->bufferDataCalls, 1u);
    EXPECT_TRUE(buffer->getState() & IBuffer::EBS_HOST);
    EXPECT_FALSE(buffer->getState() & IBuffer::EBS_DIRTY);
    const std::uint32_t name = buffer->getGLName(0);
    EXPECT_NE(name, 0u);
    EXPECT_EQ(driver->getBoundBuffer(EBT_VERTEX), name);
    EXPECT_TRUE(fake->subData.empty());

    // A recorded range reaches GL at the next bind, and only that range.
    const std::uint8_t patch[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    ASSERT_TRUE(buffer->subData(8, 4, patch));
    EXPECT_TRUE(buffer->getState() & IBuffer::EBS_DIRTY);
    buffer->bind();
    ASSERT_EQ(fake->subData.size(), 1u);
    EXPECT_EQ(fake->subData[0].offset, 8u);
    EXPECT_EQ(fake->subData[0].bytes, std::vector<std::uint8_t>(patch, patch + 4));
    EXPECT_EQ(fake->bufferDataCalls, 1u);

    // The buffer's own bind is not repeated while the cache names it.
    const std::size_t binds = fake->bound.size();
    EXPECT_TRUE(buffer->bindForDraw());
    EXPECT_EQ(fake->bound.size(), binds);

    // Flag 1 lets the client copy go once the host holds the contents.
    buffer->subData(0, 4, patch);
    buffer->bind(1);
    EXPECT_EQ(buffer->getClientData(), nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Kinds without a GL target keep their only copy.
    auto pixels = makeBuffer(16, bytes.data(), 1, EBT_PIXEL_PACK);
    pixels->bind(1);
    EXPECT_EQ(pixels->getClientData(), bytes.data());
    EXPECT_EQ(pixels->getGLName(0), 0u);
}

TEST_F(GLBufferTest, CreationErrorIsReportedAndLeavesNoGLObjects)
{
    std::vector<std::uint8_t> bytes(32, 7);
    auto buffer = makeBuffer(32, bytes.data(), 2);
    fake->bufferDataError = GL_OUT_OF_MEMORY;
    logger.lines.clear();
    buffer->bind();
    EXPECT_NE(std::find(logger.lines.begin(), logger.lines.end(), std::make_pair(std::string("GL_OUT_OF_MEMORY"), 3)),
              logger.lines.end());
    EXPECT_TRUE(buffer->getState() & IBuffer::EBS_HOST_FAILED);
    EXPECT_FALSE(buffer->getState() & IBuffer::EBS_HOST);
    EXPECT_EQ(buffer->getGLName(0), 0u);
    EXPECT_EQ(buffer->getGLName(1), 0u);
    EXPECT_EQ(fake->deleted.size(), 2u); // every generated name
    EXPECT_EQ(driver->getBoundBuffer(EBT_VERTEX), 0u);
}

TEST_F(GLBufferTest, WriteMapWithoutMappingSupportGoesThroughATemporaryCopy)
{
    auto buffer = makeBuffer(32, nullptr);
    buffer->bind();
    ASSERT_TRUE(buffer->getState() & IBuffer::EBS_HOST);
    for (std::uint32_t bit : {35u, 36u, 37u, 38u})
        driver->disableCapability(bit);

    EXPECT_EQ(buffer->map(0, 0, 8), nullptr); // reading needs capability 36
    EXPECT_EQ(buffer->map(1, 8, 8, 0), nullptr); // only a write that discards the range
    auto* p = static_cast<std::uint8_t*>(buffer->map(1, 8, 8, 1));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(buffer->getGLState() & CCommonGLDriverBase::CBufferBase::EGS_TEMPORARY_COPY);
    for (int i = 0; i < 8; ++i)
        p[i] = std::uint8_t(0x50 + i);
    buffer->unmap();
    ASSERT_EQ(fake->subData.size(), 1u);
    EXPECT_EQ(fake->subData[0].offset, 8u);
    EXPECT_EQ(fake->subData[0].bytes, (std::vector<std::uint8_t>{0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57}));
    EXPECT_FALSE(buffer->getGLState() & CCommonGLDriverBase::CBufferBase::EGS_TEMPORARY_COPY);

    // A buffer dropped while mapped frees its copy.
    ASSERT_NE(buffer->map(1, 0, 4, 1 | 2), nullptr);
    buffer.reset();
}

TEST_F(GLBufferTest, MappedRangesReachTheHostWhereMesaMapsBuffers)
{
    if (!driver->hasCapability(37))
        GTEST_SKIP() << "no buffer range maps";
    auto buffer = makeBuffer(16, nullptr);
    buffer->bind();
    auto* p = static_cast<std::uint8_t*>(buffer->map(1, 4, 4, 1));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x3C, 4);
    buffer->unmap();

    // A clone of a buffer without client data reads the host contents back.
    auto copy = buffer->clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getClientData(), nullptr);
    const auto* c = static_cast<const std::uint8_t*>(copy->getClientData());
    EXPECT_EQ((std::vector<std::uint8_t>(c + 4, c + 8)), (std::vector<std::uint8_t>(4, 0x3C)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLBufferTest, SeveralHostBuffersTakeTurnsAfterDraws)
{
    std::vector<std::uint8_t> bytes(48, 1);
    auto buffer = makeBuffer(48, bytes.data(), 3);
    buffer->bind();
    EXPECT_EQ(fake->bufferDataCalls, 3u);
    const std::uint32_t names[3] = {buffer->getGLName(0), buffer->getGLName(1), buffer->getGLName(2)};
    for (std::uint32_t n : names)
        EXPECT_NE(n, 0u);
    EXPECT_EQ(buffer->getCurrentIndex(), 0u);
    EXPECT_EQ(buffer->getWriteIndex(), 1u);

    // Used by a draw, then changed: the change goes to the next host buffer.
    EXPECT_TRUE(buffer->bindForDraw());
    buffer->subData(0, 4, bytes.data());
    buffer->bind();
    EXPECT_EQ(buffer->getCurrentIndex(), 1u);
    EXPECT_EQ(buffer->getWriteIndex(), 2u);
    EXPECT_EQ(driver->getBoundBuffer(EBT_VERTEX), names[1]);
    EXPECT_FALSE(buffer->getGLState() & CCommonGLDriverBase::CBufferBase::EGS_USED_BY_DRAW);

    // The rotation itself, from in use 1 / writing 2.
    EXPECT_EQ(buffer->advanceHostBuffer(), names[2]);
    EXPECT_EQ(buffer->getWriteIndex(), 0u);
    EXPECT_EQ(buffer->advanceHostBuffer(), names[0]);
    EXPECT_EQ(buffer->getWriteIndex(), 1u);
    EXPECT_EQ(buffer->advanceHostBuffer(), names[1]);
    EXPECT_EQ(buffer->getWriteIndex(), 2u);

    // Releasing the host buffers deletes all three and forgets the binding.
    fake->deleted.clear();
    buffer->resetHost();
    EXPECT_EQ(fake->deleted.size(), 3u);
    EXPECT_EQ(driver->getBoundBuffer(EBT_VERTEX), 0u);
    EXPECT_EQ(buffer->getGLName(0), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Two host buffers alternate; a single one has nothing to switch to.
    auto pair = makeBuffer(16, bytes.data(), 2);
    pair->bind();
    const std::uint32_t two[2] = {pair->getGLName(0), pair->getGLName(1)};
    EXPECT_EQ(pair->advanceHostBuffer(), two[1]);
    EXPECT_EQ(pair->advanceHostBuffer(), two[0]);
    EXPECT_EQ(pair->advanceHostBuffer(), two[1]);
    auto single = makeBuffer(16, bytes.data(), 1);
    EXPECT_EQ(single->getWriteIndex(), 0u);
}

TEST_F(GLBufferTest, UpdatesBetweenDrawsAlternateHostBuffersAndDrawsReadTheLastWritten)
{
    std::vector<std::uint8_t> bytes(16, 2);
    const std::uint8_t patch[4] = {9, 9, 9, 9};
    // One update after a draw: what the update wrote and what the next draw binds.
    const auto updateThenDraw = [&](CCommonGLDriver::CBuffer& buffer) {
        buffer.subData(0, 4, patch);
        buffer.bind();
        const GLuint written = fake->bound.back();
        EXPECT_FALSE(fake->subData.empty());
        EXPECT_TRUE(buffer.bindForDraw());
        EXPECT_EQ(driver->getBoundBuffer(EBT_VERTEX), written);
        return written;
    };

    auto pair = makeBuffer(16, bytes.data(), 2);
    pair->bind();
    const GLuint names[2] = {pair->getGLName(0), pair->getGLName(1)};
    ASSERT_TRUE(pair->bindForDraw());
    EXPECT_EQ(updateThenDraw(*pair), names[1]);
    EXPECT_EQ(updateThenDraw(*pair), names[0]);
    EXPECT_EQ(updateThenDraw(*pair), names[1]);

    // Two updates without a draw between them switch once.
    pair->subData(0, 4, patch);
    pair->bind();
    EXPECT_EQ(pair->getCurrentIndex(), 0u);
    pair->subData(4, 4, patch);
    pair->bind();
    EXPECT_EQ(pair->getCurrentIndex(), 0u);
    EXPECT_EQ(fake->bound.back(), names[0]);

    // One host buffer never switches.
    auto single = makeBuffer(16, bytes.data(), 1);
    single->bind();
    ASSERT_TRUE(single->bindForDraw());
    EXPECT_EQ(updateThenDraw(*single), single->getGLName(0));
    EXPECT_EQ(single->getCurrentIndex(), 0u);
    EXPECT_EQ(single->getWriteIndex(), 0u);

    // The switch clears only the in-use flag: a write map going through a
    // temporary copy keeps its flag across it.
    for (std::uint32_t bit : {35u, 36u, 37u, 38u})
        driver->disableCapability(bit);
    auto bare = makeBuffer(16, nullptr, 2);
    bare->bind();
    ASSERT_NE(bare->map(1, 0, 8, 1), nullptr);
    ASSERT_TRUE(bare->getGLState() & CCommonGLDriverBase::CBufferBase::EGS_TEMPORARY_COPY);
    bare->markUsedByDraw();
    bare->advanceHostBuffer();
    EXPECT_TRUE(bare->getGLState() & CCommonGLDriverBase::CBufferBase::EGS_TEMPORARY_COPY);
    EXPECT_FALSE(bare->getGLState() & CCommonGLDriverBase::CBufferBase::EGS_USED_BY_DRAW);
    bare->unmap();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

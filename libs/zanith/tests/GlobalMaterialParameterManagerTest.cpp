/*
 * Checks when the material parameter manager trims its value buffer to the exact size and when it
 * must leave it alone. TestManager plants a buffer with spare room and stands in for the
 * allocation step, so a test can count allocations or make them fail. Shrinking needs values that
 * are packed but not yet tight; the tests vary those two flags, the content and the memory, then
 * compare pointers and bytes.
 */
#include "zanith/video/CGlobalMaterialParameterManager.h"
#include "zanith/video/CMaterialRenderer.h"

#include "Memory/CustomAlloc.h"
#include "RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using zanith::video::CGlobalMaterialParameterManager;

namespace {

// A manager whose value storage can be made to run out, counting its allocations.
class TestManager : public CGlobalMaterialParameterManager
{
public:
    // Gives the buffer the bytes with spare room after them.
    void setValues(const std::vector<std::uint8_t>& bytes, std::size_t capacity)
    {
        // The capacity must be at least the number of bytes. The old block is released first, and
        // the new one comes from ZanithAlloc to match the ZanithFree used on this buffer.
        ZanithFree(valueBuffer.begin);
        auto* block = static_cast<std::uint8_t*>(ZanithAlloc(capacity));
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // a size of 0.
        if (!bytes.empty())
            std::memcpy(block, bytes.data(), bytes.size());
        valueBuffer.begin = block;
        valueBuffer.end = block + bytes.size();
        valueBuffer.capacityEnd = block + capacity;
        // Marks the spare room as not yet trimmed; with the flag at 1 a shrink would do nothing.
        valuesTight = 0;
    }

    std::vector<std::uint8_t> values() const { return {valueBuffer.begin, valueBuffer.end}; }

    bool outOfMemory = false;
    int allocations = 0;

protected:
    void* allocateValueStorage(std::size_t size) override
    {
        // Counted before the outcome is decided, so failed attempts are included.
        ++allocations;
        return outOfMemory ? nullptr : CGlobalMaterialParameterManager::allocateValueStorage(size);
    }
};

const std::vector<std::uint8_t> Values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

} // namespace

TEST(GlobalMaterialParameterManager, StartsPackedTightAndEmpty)
{
    const CGlobalMaterialParameterManager m;
    EXPECT_EQ(m.valueBuffer.begin, nullptr);
    EXPECT_EQ(m.valueBuffer.end, nullptr);
    EXPECT_EQ(m.valueBuffer.capacityEnd, nullptr);
    EXPECT_EQ(m.valuesPacked, 1);
    EXPECT_EQ(m.valuesTight, 1);
    EXPECT_EQ(m.autoShrink, 1);
}

TEST(GlobalMaterialParameterManager, ShrinkKeepsTheValuesInExactStorage)
{
    TestManager m;
    m.setValues(Values, 64);
    const std::uint8_t* old = m.valueBuffer.begin;
    m.shrinkValueBuffer();
    EXPECT_EQ(m.valueBuffer.capacity(), Values.size());
    EXPECT_EQ(m.values(), Values);
    // The copy is made while the old block is still held, so the two addresses must differ.
    EXPECT_NE(m.valueBuffer.begin, old);
    EXPECT_EQ(m.valuesTight, 1);
    EXPECT_EQ(m.allocations, 1);

    // A second call finds the buffer tight and does nothing.
    m.shrinkValueBuffer();
    EXPECT_EQ(m.allocations, 1);
}

TEST(GlobalMaterialParameterManager, ShrinkReleasesStorageOfAnEmptyBuffer)
{
    TestManager m;
    m.setValues({}, 32);
    m.shrinkValueBuffer();
    EXPECT_EQ(m.valueBuffer.begin, nullptr);
    EXPECT_EQ(m.valueBuffer.end, nullptr);
    EXPECT_EQ(m.valueBuffer.capacityEnd, nullptr);
    EXPECT_EQ(m.valuesTight, 1);
    // With no values to keep, the storage is given back without asking for a new block.
    EXPECT_EQ(m.allocations, 0);
}

TEST(GlobalMaterialParameterManager, NoShrinkWhenUnpackedOrTight)
{
    for (bool packed : {false, true}) {
        TestManager m;
        m.setValues(Values, 40);
        m.valuesPacked = packed;
        // Each pass blocks the shrink by a different flag: first the values are unpacked, then
        // they are packed but already tight.
        m.valuesTight = packed; // the packed case is already tight
        // Copies the three pointers, not the bytes, so equality afterwards proves that the same
        // block is still in use.
        const CGlobalMaterialParameterManager::SValueBuffer before = m.valueBuffer;
        m.shrinkValueBuffer();
        EXPECT_EQ(m.valueBuffer.begin, before.begin);
        EXPECT_EQ(m.valueBuffer.end, before.end);
        EXPECT_EQ(m.valueBuffer.capacityEnd, before.capacityEnd);
        EXPECT_EQ(m.valuesTight, packed);
        EXPECT_EQ(m.allocations, 0);
    }
}

TEST(GlobalMaterialParameterManager, ShrinkWithoutMemoryKeepsTheOldBuffer)
{
    zanith::test::RecordingLogger logger;
    TestManager m;
    m.setValues(Values, 64);
    const CGlobalMaterialParameterManager::SValueBuffer before = m.valueBuffer;
    m.outOfMemory = true;
    m.shrinkValueBuffer();
    EXPECT_EQ(m.valueBuffer.begin, before.begin);
    EXPECT_EQ(m.valueBuffer.capacityEnd, before.capacityEnd);
    EXPECT_EQ(m.values(), Values);
    // The flag stays 0 after the failure, which is what lets the later call try again.
    EXPECT_EQ(m.valuesTight, 0);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].second, 2);

    // Memory again: the next shrink succeeds.
    m.outOfMemory = false;
    m.shrinkValueBuffer();
    EXPECT_EQ(m.valuesTight, 1);
    EXPECT_EQ(m.values(), Values);
}

TEST(GlobalMaterialParameterManager, AutoShrinkShrinksOnlyWhenSwitchedOn)
{
    TestManager m;
    m.setValues(Values, 64);
    m.setAutoShrink(true); // already on: nothing, not even a shrink
    EXPECT_EQ(m.valuesTight, 0);
    EXPECT_EQ(m.allocations, 0);

    m.setAutoShrink(false);
    EXPECT_EQ(m.autoShrink, 0);
    EXPECT_EQ(m.valuesTight, 0);
    // Going from off to on shrinks at once: the capacity drops from 64 to the 12 bytes in use,
    // with one allocation.
    m.setAutoShrink(true);
    EXPECT_EQ(m.autoShrink, 1);
    EXPECT_EQ(m.valuesTight, 1);
    EXPECT_EQ(m.allocations, 1);
    EXPECT_EQ(m.valueBuffer.capacity(), Values.size());
}

TEST(MaterialRenderer, NeedsNoExtraMaterialBytes)
{
    const zanith::video::CMaterialRenderer renderer;
    EXPECT_EQ(renderer.getMaterialExtraSize(), 0u);
}

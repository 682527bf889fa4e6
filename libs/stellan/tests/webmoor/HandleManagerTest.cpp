#include <gtest/gtest.h>

#include <cstdint>

#include "webmoor/HandleManager.h"

using webmoor::HandleManager;

namespace {

struct TypeIdTable;
struct GenerationTable;

class TestCore : public webmoor::Managed
{
public:
    bool IsDeletable() override { return deletable; }
    std::int32_t Count() const { return m_referenceCount; }
    bool deletable = false;
};

class TestHandle : public webmoor::HandleBase<TestCore>
{
public:
    using HandleBase::HandleBase;
    TestCore* Get() const { return Resolve(); }
};

// Registers a core in the library's table the way a creator does.
std::uint32_t RegisterCore(TestCore& core)
{
    std::uint32_t id = 0;
    EXPECT_TRUE(HandleManager::GetInstance()->Register(5, HandleManager::NextCounter(),
                                                        static_cast<webmoor::Managed*>(&core), id));
    return id;
}

} // namespace

TEST(HandleTable, TypeIdsRunFromOneTo128)
{
    using Table = webmoor::HandleTable<TypeIdTable>;
    // The table's ids are the process's: the test's first run takes them
    // all, a run again in the same process finds them used up.
    static bool s_firstRun = true;
    std::uint32_t typeId = 0;
    for (std::uint32_t expected = 1; s_firstRun && expected <= 128; ++expected) {
        ASSERT_TRUE(Table::NewTypeId(typeId));
        EXPECT_EQ(expected, typeId);
    }
    s_firstRun = false;
    EXPECT_EQ(0u, Table::MakeId(128, 0, 0)); // 128 is 0 in seven bits
    typeId = 77;
    EXPECT_FALSE(Table::NewTypeId(typeId));
    EXPECT_EQ(77u, typeId);
}

TEST(HandleTable, RegisterReusesSlotsWithANewGeneration)
{
    webmoor::HandleTable<GenerationTable> table;
    int a = 0, b = 0, c = 0;
    std::uint32_t first = 0, second = 0, third = 0;
    ASSERT_TRUE(table.Register(1, 1, &a, first));
    EXPECT_EQ(0x00800001u, first);
    ASSERT_TRUE(table.Register(1, 5, &c, third));
    EXPECT_EQ(0x02800081u, third); // slot 1

    // Unknown slot, or a slot holding another id: refused, nothing changes.
    EXPECT_FALSE(table.Unregister(0x00800001u | (7u << 7)));
    EXPECT_FALSE(table.Unregister(0x01000001u));
    void* object = nullptr;
    ASSERT_TRUE(table.GetObject(first, object));
    EXPECT_EQ(&a, object);

    ASSERT_TRUE(table.Unregister(first));
    EXPECT_FALSE(table.Unregister(first));
    object = &c;
    EXPECT_FALSE(table.GetObject(first, object));
    EXPECT_EQ(&c, object); // untouched on failure

    ASSERT_TRUE(table.Register(1, 2, &b, second));
    EXPECT_EQ(0x01000001u, second);
    EXPECT_FALSE(table.GetObject(first, object));
    ASSERT_TRUE(table.GetObject(second, object));
    EXPECT_EQ(&b, object); // a full pointer, not 32 bits of it
    ASSERT_TRUE(table.GetObject(third, object));
    EXPECT_EQ(&c, object);
}

TEST(HandleTable, FreedSlotsAreReusedLastFreedFirst)
{
    webmoor::HandleTable<GenerationTable> table;
    int objects[3];
    std::uint32_t ids[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(table.Register(2, static_cast<std::uint32_t>(i + 1), &objects[i], ids[i]));
    ASSERT_TRUE(table.Unregister(ids[0]));
    ASSERT_TRUE(table.Unregister(ids[2]));
    std::uint32_t id = 0;
    ASSERT_TRUE(table.Register(2, 10, &objects[0], id));
    EXPECT_EQ(2u, HandleManager::SlotOf(id));
    ASSERT_TRUE(table.Register(2, 11, &objects[0], id));
    EXPECT_EQ(0u, HandleManager::SlotOf(id));
    ASSERT_TRUE(table.Register(2, 12, &objects[0], id));
    EXPECT_EQ(3u, HandleManager::SlotOf(id));
}

// The generation has nine bits: an id that is 512 registrations stale names the
// later object of the same type in its slot. Ids are 32-bit by contract, so this
// is kept; the test makes any change deliberate.
TEST(HandleTable, GenerationWrapsAfter512Registrations)
{
    webmoor::HandleTable<GenerationTable> table;
    int early = 0, late = 0;
    std::uint32_t earlyId = 0, lateId = 0;
    ASSERT_TRUE(table.Register(3, 1, &early, earlyId));
    ASSERT_TRUE(table.Unregister(earlyId));
    ASSERT_TRUE(table.Register(3, 1 + 512, &late, lateId));
    EXPECT_EQ(earlyId, lateId);
    void* object = nullptr;
    ASSERT_TRUE(table.GetObject(earlyId, object));
    EXPECT_EQ(&late, object);
}

TEST(Handle, ReferencesFollowCopiesAndReleases)
{
    TestCore core;
    const std::uint32_t id = RegisterCore(core);
    {
        TestHandle handle(id);
        EXPECT_EQ(1, core.Count());
        EXPECT_TRUE(handle.IsValid());
        EXPECT_EQ(&core, handle.Get());
        TestHandle copy(handle);
        EXPECT_EQ(2, core.Count());
        TestHandle& alias = copy;
        copy = alias;
        EXPECT_EQ(2, core.Count());
        TestHandle other;
        other = handle;
        EXPECT_EQ(3, core.Count());
        EXPECT_EQ(webmoor::kSuccess, other.Release());
        EXPECT_EQ(0u, other.GetId());
        EXPECT_EQ(2, core.Count());
    }
    EXPECT_EQ(0, core.Count());

    TestHandle stale(id);
    ASSERT_TRUE(HandleManager::GetInstance()->Unregister(id));
    EXPECT_FALSE(stale.IsValid());
    EXPECT_EQ(webmoor::kErrorInvalidHandle, stale.Release());
    EXPECT_EQ(0u, stale.GetId());
    EXPECT_EQ(1, core.Count()); // the table never touches the object it dropped

    TestHandle empty;
    EXPECT_EQ(webmoor::kErrorInvalidHandle, empty.Release());
}

TEST(Managed, ReleaseStopsAtZero)
{
    TestCore core;
    EXPECT_EQ(0, core.Release());
    EXPECT_EQ(0, core.Count());
    EXPECT_EQ(1, core.AddRef());
    EXPECT_EQ(2, core.AddRef());
    EXPECT_EQ(1, core.Release());
    EXPECT_EQ(0, core.Release());
    EXPECT_EQ(0, core.Release());
}

TEST(ResultCodes, OnlyZeroIsSuccess)
{
    EXPECT_TRUE(webmoor::IsOperationSuccess(0));
    for (std::uint32_t code : {1u, 0x80000000u, 0x80000001u, 0xFFFFFFFFu})
        EXPECT_FALSE(webmoor::IsOperationSuccess(code)) << code;
}

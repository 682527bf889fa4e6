/*
 * Exercises the counted handles to data sources and emitters: how copies register with their
 * object, how the engine gets from a handle to the object, and what is left when the object or the
 * engine is gone. A handle holds an id plus a cached pointer with the slot and serial it was
 * recorded under. Destroying an object raises the serial of its slot, so every handle cached under
 * that slot has to go back to the map by id. Lookups run between ReadLock and ReadUnlock of the
 * lock for that kind of object.
 */
#include "tymp_data_obj.h"
#include "tymp_emitter_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <gtest/gtest.h>

#include <memory>

using tymp::DataHandle;
using tymp::DataObj;
using tymp::EmitterHandle;
using tymp::EmitterObj;
using tymp::TympEngineInternal;

namespace {
class Handles : public ::testing::Test {
protected:
    // A data source in the given slot (the engine's rotating slot when none).
    DataHandle AddData(std::uint32_t slot = ~0u, bool pending = false, DataObj** object = nullptr)
    {
        if (slot == ~0u)
            slot = engine->NextSlot();
        auto* data = tymp::TympNew<DataObj>("test", engine->NextDataId(), slot);
        // The raw pointer is for looking at the object from a test. It adds no handle reference
        // and must not be used after the object is destroyed.
        if (object)
            *object = data;
        return engine->AddDataSource(data, pending);
    }

    // Takes a new slot from the same counter as the data sources; a null source makes an emitter
    // that belongs to none.
    EmitterHandle AddEmitter(DataObj* source, bool pending = false, EmitterObj** object = nullptr)
    {
        auto* emitter = tymp::TympNew<EmitterObj>("test", engine->NextEmitterId(), engine->NextSlot(), source);
        if (object)
            *object = emitter;
        return engine->AddEmitter(emitter, pending);
    }

    // Held by pointer so that a test can end the engine while handles still exist.
    std::unique_ptr<TympEngineInternal> engine = std::make_unique<TympEngineInternal>();
};
}

TEST_F(Handles, IdsStartAtOnePerKindAndSlotsRotateAcrossKinds)
{
    DataHandle first = AddData();
    EmitterHandle emitter = AddEmitter(nullptr);
    EXPECT_EQ(first.GetId(), 1u);
    EXPECT_EQ(emitter.GetId(), 1u);
    // 99 is no valid slot, so reading 0 below shows that GetUserData wrote it.
    std::uint32_t serial = 0, slot = 99;
    first.GetUserData(&serial, &slot);
    EXPECT_EQ(slot, 0u);
    emitter.GetUserData(&serial, &slot);
    EXPECT_EQ(slot, 1u);
    // The two objects above used slots 0 and 1, so the counter goes on with 2.
    for (std::uint32_t i = 2; i < 16; ++i)
        EXPECT_EQ(engine->NextSlot(), i);
    EXPECT_EQ(engine->NextSlot(), 0u) << "the counter wraps after slot 15";
    // The emitter in between did not use up a data source id.
    EXPECT_EQ(AddData().GetId(), 2u);
}

TEST_F(Handles, CopiesAndAssignmentsKeepTheCountBalanced)
{
    DataObj* data = nullptr;
    DataHandle handle = AddData(~0u, false, &data);
    // The handle returned by AddData is the one reference; temporaries on the way have let go of
    // theirs.
    EXPECT_EQ(data->GetHandleCount(), 1);
    {
        DataHandle a(handle);
        DataHandle b(a);
        EXPECT_EQ(data->GetHandleCount(), 3);
    }
    EXPECT_EQ(data->GetHandleCount(), 1) << "copy twice, destroy both";

    // Self-assignment must neither drop the only reference nor add a second one.
    DataHandle& alias = handle;
    handle = alias;
    EXPECT_EQ(data->GetHandleCount(), 1) << "self-assignment";

    DataObj* other = nullptr;
    DataHandle second = AddData(~0u, false, &other);
    DataHandle target(handle);
    // Assignment moves the registration: data goes from 2 to 1 and other from 1 to 2.
    target = second;
    EXPECT_EQ(data->GetHandleCount(), 1);
    EXPECT_EQ(other->GetHandleCount(), 2);
    EXPECT_TRUE(target == second);

    // A handle with the id but no cached pointer finds its object through the map.
    DataHandle uncached(handle.GetId(), &TympEngineInternal::s_tympEngineInternal, nullptr, 0, 0);
    // Building a handle from an id registers it too, even without a cached pointer.
    EXPECT_EQ(data->GetHandleCount(), 2);
    engine->m_dataLock.ReadLock();
    EXPECT_EQ(engine->FindDataSource(uncached), data);
    engine->m_dataLock.ReadUnlock();

    // The count never goes below zero.
    data->RemoveHandleRef();
    data->RemoveHandleRef();
    // Two handles were counted, handle and uncached, so this third release is the one that would
    // reach -1. Both handles release once more when the test ends.
    data->RemoveHandleRef();
    EXPECT_EQ(data->GetHandleCount(), 0);
}

TEST_F(Handles, InvalidHandlesAreNeverRegisteredAndFindNothing)
{
    DataObj* data = nullptr;
    DataHandle valid = AddData(~0u, false, &data);
    DataHandle invalid;
    EXPECT_FALSE(invalid.IsValid());
    DataHandle copy(invalid);
    copy = invalid;
    // Same id and object but no engine: the object's count does not move.
    DataHandle detached(valid.GetId(), nullptr, data, 0, 0);
    DataHandle detachedCopy(detached);
    // Only valid is counted; the invalid handle, the detached one and their copies add nothing.
    EXPECT_EQ(data->GetHandleCount(), 1);
    engine->m_dataLock.ReadLock();
    EXPECT_EQ(engine->FindDataSource(invalid), nullptr);
    engine->m_dataLock.ReadUnlock();
}

TEST_F(Handles, SlotSerialsInvalidateCachedPointersOfDestroyedObjects)
{
    DataObj* a = nullptr;
    DataObj* b = nullptr;
    // Both objects share slot 3, so destroying a also outdates the serial cached in handleB,
    // although b lives on.
    DataHandle handleA = AddData(3, false, &a);
    DataHandle handleB = AddData(3, false, &b);
    std::uint32_t before = engine->GetSlotSerial(3);

    // An object can be destroyed while a handle to it still exists; handleA is left pointing at
    // nothing usable.
    ASSERT_TRUE(engine->DestroyDataSource(a));
    EXPECT_EQ(engine->GetSlotSerial(3), before + 1);

    // B's handle saw the old serial: found through the map and confirmed again.
    engine->m_dataLock.ReadLock();
    EXPECT_EQ(engine->FindDataSource(handleB), b);
    std::uint32_t serial = 0, slot = 0;
    // The lookup itself wrote the current serial into handleB, so its cache counts as valid again.
    handleB.GetUserData(&serial, &slot);
    EXPECT_EQ(serial, before + 1);
    EXPECT_EQ(slot, 3u);
    engine->m_dataLock.ReadUnlock();

    // A new object in the same slot does not bring A's handle back.
    DataObj* c = nullptr;
    DataHandle handleC = AddData(3, false, &c);
    engine->m_dataLock.ReadLock();
    // The serial in handleA no longer matches, and its id has left the map. Object c has a new id,
    // so sharing the slot does not make it an answer.
    EXPECT_EQ(engine->FindDataSource(handleA), nullptr);
    EXPECT_EQ(engine->FindDataSource(handleC), c);
    engine->m_dataLock.ReadUnlock();

    // The same holds for emitters, which share the serials.
    EmitterObj* emitter = nullptr;
    EmitterHandle emitterHandle = AddEmitter(nullptr, false, &emitter);
    ASSERT_TRUE(engine->DestroyEmitter(emitter));
    engine->m_emitterLock.ReadLock();
    EXPECT_EQ(engine->FindEmitter(emitterHandle), nullptr);
    engine->m_emitterLock.ReadUnlock();
}

TEST_F(Handles, PendingObjectsAreFoundAndListedAfterTheMainOnes)
{
    DataObj* pending = nullptr;
    // The pending source is created first and gets id 1, yet the lists below put it after 2, 3 and
    // 4.
    DataHandle pendingHandle = AddData(~0u, true, &pending);
    DataHandle h2 = AddData();
    DataHandle h3 = AddData();
    DataHandle h4 = AddData();
    // Drop the cache so the lookup has to reach the pending map.
    pendingHandle.SetUserData(engine->GetSlotSerial(0) + 7, 0);
    engine->m_dataLock.ReadLock();
    EXPECT_EQ(engine->FindDataSource(pendingHandle), pending);
    engine->m_dataLock.ReadUnlock();

    struct Case {
        std::int32_t maximum;
        std::vector<std::uint64_t> ids;
    };
    // A maximum of 2 ends within the main objects, and 8 goes on to the pending one. Zero and
    // negative maximums list nothing.
    for (const Case& c : {Case{2, {2, 3}}, Case{8, {2, 3, 4, 1}}, Case{0, {}}, Case{-1, {}}}) {
        DataHandle out[8];
        std::int32_t n = engine->GetAllDataSources(out, c.maximum);
        ASSERT_EQ(n, static_cast<std::int32_t>(c.ids.size())) << "maximum " << c.maximum;
        for (std::int32_t i = 0; i < n; ++i)
            EXPECT_EQ(out[i].GetId(), c.ids[i]) << "maximum " << c.maximum;
    }
    // The out array is destroyed on each round, and its handles release their references with it.
    EXPECT_EQ(pending->GetHandleCount(), 1) << "the listed copies are gone again";

    DataObj* source = nullptr;
    DataHandle sourceHandle = AddData(~0u, false, &source);
    EmitterHandle e1 = AddEmitter(source);
    EmitterHandle other = AddEmitter(nullptr);
    EmitterHandle e2 = AddEmitter(source, true);
    EmitterHandle emitters[4];
    // Both the main and the pending emitters are filtered by source, so the one without a source
    // is left out.
    ASSERT_EQ(engine->GetEmitters(sourceHandle, emitters, 4), 2);
    EXPECT_TRUE(emitters[0] == e1);
    EXPECT_TRUE(emitters[1] == e2);
    EXPECT_EQ(engine->GetAllEmitters(emitters, 4), 3);
    // An invalid handle matches nothing, not even the emitter whose source is null.
    EXPECT_EQ(engine->GetEmitters(DataHandle(), emitters, 4), 0);
}

TEST_F(Handles, DroppingADataHandleQueuesTheDataSourceOnce)
{
    DataObj* data = nullptr;
    DataHandle handle = AddData(~0u, false, &data);
    {
        DataHandle a(handle);
        DataHandle b(handle);
    }
    // The source is queued although handle still refers to it: dropping any copy is enough, not
    // only the last. Two drops give one entry.
    EXPECT_EQ(engine->DequeueDataSource(), data);
    EXPECT_EQ(engine->DequeueDataSource(), nullptr);

    // A destroyed data source leaves the queue with it.
    { DataHandle c(handle); }
    // The drop above queued the source again. Destroying it must remove that entry, or the queue
    // would hand out a pointer to a dead object.
    ASSERT_TRUE(engine->DestroyDataSource(data));
    EXPECT_EQ(engine->DequeueDataSource(), nullptr);
}

TEST_F(Handles, HandlesThatOutliveTheEngineDoNothing)
{
    // The handles live on the heap so that they can be released after the engine.
    auto kept = std::make_unique<DataHandle>(AddData());
    auto keptEmitter = std::make_unique<EmitterHandle>(AddEmitter(nullptr));
    // The returned handle is dropped at once, so the engine goes down with a pending source that
    // has no handle left.
    AddData(~0u, true);
    engine.reset();
    // With the engine gone its static pointer is null. The copy and the two releases below must
    // not reach for the objects that went with it.
    EXPECT_EQ(TympEngineInternal::s_tympEngineInternal.load(), nullptr);
    DataHandle copy(*kept);
    kept.reset();
    keptEmitter.reset();
}

TEST(EngineFactoryTables, ThirtyOneEntriesEachNullsIncluded)
{
    TympEngineInternal engine;
    EXPECT_EQ(engine.RegisterStreamFactory(tymp::StreamMemoryBufferFactory), 0);
    EXPECT_EQ(engine.RegisterStreamFactory(nullptr), 1) << "a null factory is stored";
    EXPECT_EQ(engine.GetStreamFactory(0), &tymp::StreamMemoryBufferFactory);
    EXPECT_EQ(engine.GetStreamFactory(1), nullptr);
    // Two factories are registered, so valid indices are 0 and 1.
    EXPECT_EQ(engine.GetStreamFactory(2), nullptr) << "the count itself is out of range";
    EXPECT_EQ(engine.GetStreamFactory(-1), nullptr);
    // The decoder table counts from 0 on its own, whatever the stream table holds. The null at
    // index 5 takes up a place like the others.
    for (std::int32_t i = 0; i < TympEngineInternal::kMaxFactories; ++i)
        EXPECT_EQ(engine.RegisterDecoderFactory(i == 5 ? nullptr : tymp::DecoderRawFactory), i);
    EXPECT_EQ(engine.RegisterDecoderFactory(tymp::DecoderRawFactory), -1) << "the 32nd registration";
    EXPECT_EQ(engine.GetDecoderFactoryCount(), 31);
    EXPECT_EQ(engine.GetDecoderFactory(5), nullptr);
    EXPECT_EQ(engine.GetDecoderFactory(30), &tymp::DecoderRawFactory);
}

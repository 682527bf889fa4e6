/*
 * Several threads repeatedly load a small dependent database whose root points into a shared file
 * supplied by an ISharedFileSource. Every thread has its own source and its own marker value, so a
 * pointer resolved into another thread's file is noticed as a wrong number. The shared files are
 * built and loaded on the test thread before any worker starts.
 */
#include "SceneDatabaseBuilder.h"
#include "zanith/res/File.h"
#include "zanith/res/ISharedFileSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zanith;
using namespace zanith::test;

namespace {

// Gives the file a reference count, so a source can return an owner along with the plain pointer.
struct SHeld : IReferenceCounted
{
    res::File file;
};

struct SSource : res::ISharedFileSource
{
    // The name is ignored; the returned reference keeps the file alive while the caller uses the
    // pointer.
    boost::intrusive_ptr<IReferenceCounted> getSharedFile(const char*, const res::File*& file) override
    {
        file = &held->file;
        return held;
    }
    boost::intrusive_ptr<SHeld> held;
};

} // namespace

// Loads on several threads at once each resolve into their own shared file, with
// the class-wide values written under the loader's lock.
TEST(ResFileConcurrency, ParallelLoadsResolveIntoTheirOwnSharedFiles)
{
    constexpr int Threads = 4;
    std::vector<Bytes> sharedBytes(Threads), dependentBytes(Threads);
    std::vector<SSource> sources(Threads);
    for (int t = 0; t < Threads; ++t) {
        SceneDatabaseBuilder shared(true);
        const auto record = shared.add(8);
        // The marker differs per thread: thread 2 must read back 1002.
        shared.u32(record, 4, 1000u + t);
        sharedBytes[t] = shared.build();
        sources[t].held = new SHeld;
        BytesReader reader(sharedBytes[t]);
        ASSERT_EQ(sources[t].held->file.load(reader, nullptr), 0u);
        SceneDatabaseBuilder dependent;
        dependent.sharedName("shared.bsdb");
        dependent.rawPointer(dependent.root(), 200, shared.position(record));
        dependentBytes[t] = dependent.build();
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                BytesReader reader(dependentBytes[t]);
                res::File file;
                // A failed load short-circuits, so the root of an unloaded file is not followed.
                if (file.load(reader, &sources[t]) != 0 || file.getRoot().pointer(200, 8).u32(4) != 1000u + t)
                    ++wrong;
                sources[t].held->file.registerInSlot();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

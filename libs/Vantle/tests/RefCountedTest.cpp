/*
 * Checks how strong and weak pointers share the life of a counted object. A test object reports
 * its destruction through an int the test owns, while the weak proxy keeps its own count: one for
 * the object plus one per weak pointer. Strong pointers alone decide when the object dies; weak
 * pointers then read null through the proxy, which is freed once its last holder lets go.
 */
#include "support/CapturingHost.h"
#include "support/CountingAllocator.h"

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/WeakProxy.h"
#include "vantle/core/weak_ptr.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vantle;
using vantle_test::CountingAllocator;
using vantle_test::PlayerSession;

namespace {

// Large enough to leave the pools, so the counting allocator sees it go.
class Shared : public RefCounted
{
public:
    explicit Shared(int* destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~Shared() override { ++*m_destroyed; }

private:
    int* m_destroyed;
    [[maybe_unused]] char m_payload[64] = {};
};

} // namespace

TEST(VantleRefCounted, TheLastStrongReferenceDestroysAndWeakPointersThenReadNull)
{
    PlayerSession session;
    int destroyed = 0;
    Shared* object = new Shared(&destroyed);
    EXPECT_EQ(object->getRefCount(), 0);

    // The count of 1 is the object's own hold on its proxy; asking twice returns the same proxy
    // and adds nothing.
    WeakProxy* proxy = object->getWeakProxy();
    EXPECT_EQ(object->getWeakProxy(), proxy);
    EXPECT_EQ(proxy->refCount(), 1u);

    weak_ptr<Shared> first = object;
    weak_ptr<Shared> second = object;
    EXPECT_EQ(proxy->refCount(), 3u);
    // Assigning the object already held changes no count.
    first = object;
    EXPECT_EQ(proxy->refCount(), 3u);

    {
        SmartPtr<Shared> strong = object;
        EXPECT_EQ(object->getRefCount(), 1);
        CountingAllocator counting;
        strong = nullptr;
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(counting.lastFreed(), static_cast<void*>(object));
    }
    // The proxy outlives the object for the two weak pointers.
    EXPECT_FALSE(proxy->isAlive());
    EXPECT_EQ(proxy->refCount(), 2u);
    EXPECT_EQ(first.get(), nullptr);
    // Reading null through a dead proxy also drops that pointer's hold, so the count falls from 2
    // to 1.
    EXPECT_EQ(proxy->refCount(), 1u);
    second = nullptr;
    // Both released: the proxy went back to its pool and is the next 8-byte unit.
    EXPECT_EQ(heapAlloc(8), static_cast<void*>(proxy));
    heapFree(proxy, 8);
    EXPECT_TRUE(session.host.lines.empty());
}

TEST(VantleRefCounted, SeventyThousandWeakPointersKeepTheProxyCountExact)
{
    PlayerSession session;
    int destroyed = 0;
    SmartPtr<Shared> object = new Shared(&destroyed);
    // 70000 is past 65535, so a 16-bit count would wrap; the object's own hold makes it 70001.
    std::vector<weak_ptr<Shared>> weak(70000);
    for (auto& w : weak)
        w = object.get();
    WeakProxy* proxy = object->getWeakProxy();
    EXPECT_EQ(proxy->refCount(), 70001u);
    weak.resize(10);
    EXPECT_EQ(proxy->refCount(), 11u);
    EXPECT_EQ(weak[9].get(), object.get());
    object = nullptr;
    EXPECT_EQ(destroyed, 1);
    for (auto& w : weak)
        EXPECT_EQ(w.get(), nullptr);
}

TEST(VantleRefCounted, SmartPointersCountEveryHolder)
{
    PlayerSession session;
    int destroyed = 0;
    SmartPtr<Shared> a = new Shared(&destroyed);
    SmartPtr<Shared> b = a;
    SmartPtr<Shared> c;
    c = b;
    EXPECT_EQ(a->getRefCount(), 3);
    const SmartPtr<Shared>& same = c;
    c = same;
    EXPECT_EQ(a->getRefCount(), 3);
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(destroyed, 0);
    // c is the last holder by now, so assigning over it destroys the first object.
    c = new Shared(&destroyed);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(c->getRefCount(), 1);
}

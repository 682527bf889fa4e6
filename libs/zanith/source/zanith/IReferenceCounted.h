#pragma once

#include <atomic>
#include <cstdint>

namespace zanith {

// Base of the engine's shared objects. The count starts at the value given to the
// constructor (factories pass 0 and the caller takes the first reference); when
// drop brings it to zero the pre-delete hook runs, then the object deletes itself.
// References may be taken and dropped on any thread.
class IReferenceCounted
{
public:
    explicit IReferenceCounted(std::int32_t initialCount = 0) : m_referenceCounter(initialCount) {}
    virtual ~IReferenceCounted() = default;

    IReferenceCounted(const IReferenceCounted&) = delete;
    IReferenceCounted& operator=(const IReferenceCounted&) = delete;

    void grab() const { m_referenceCounter.fetch_add(1, std::memory_order_relaxed); }

    void drop() const
    {
        if (m_referenceCounter.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            IReferenceCounted* self = const_cast<IReferenceCounted*>(this);
            self->onPreDelete();
            delete self;
        }
    }

    std::int32_t getReferenceCount() const { return m_referenceCounter.load(std::memory_order_acquire); }
    // Takes a reference unless the count has already reached 0 (the object is
    // being destroyed); for holders of uncounted pointers that may race with the
    // last release.
    bool tryGrab() const
    {
        std::int32_t count = m_referenceCounter.load(std::memory_order_acquire);
        while (count > 0)
            if (m_referenceCounter.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
                return true;
        return false;
    }

protected:
    // Runs once, on the thread that dropped the last reference, before the destructor.
    virtual void onPreDelete() {}

    // For classes with their own release rule: takes one reference away in one
    // atomic step and answers the count left, without destroying anything.
    std::int32_t releaseReference() const { return m_referenceCounter.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    // Runs the pre-delete hook and deletes the object (its count has reached 0).
    void destroy() const
    {
        IReferenceCounted* self = const_cast<IReferenceCounted*>(this);
        self->onPreDelete();
        delete self;
    }

private:
    mutable std::atomic<std::int32_t> m_referenceCounter;
};

inline void intrusive_ptr_add_ref(const IReferenceCounted* object) { object->grab(); }
inline void intrusive_ptr_release(const IReferenceCounted* object) { object->drop(); }

} // namespace zanith

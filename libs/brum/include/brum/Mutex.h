#pragma once

namespace brum {

class Condition;

// A platform mutex behind one pointer. Type 1 makes it recursive (the owning
// thread may lock it again and must unlock it as often); any other type gives
// a plain mutex that one thread must never lock twice.
class Mutex
{
public:
    explicit Mutex(int type = 0);
    ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // The platform's result code, 0 on success.
    int Lock();
    int Unlock();
    // True when the lock was taken; false when another thread holds it.
    bool TryLock();

private:
    friend class Condition;
    void* m_impl;
};

} // namespace brum

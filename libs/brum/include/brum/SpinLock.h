#pragma once

namespace brum {

// A busy-waiting lock on one heap word (0 free, 1 held) for sections of a few
// instructions. No owner is recorded: any thread may unlock, and unlocking a
// free lock leaves it free.
class SpinLock
{
public:
    SpinLock();
    ~SpinLock();

    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void Lock();
    bool TryLock();
    void Unlock();

private:
    void* m_word;
};

} // namespace brum

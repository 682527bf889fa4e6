#pragma once

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "brum/NonCopyable.h"

namespace brum {

// Base of every framework singleton: it owns nothing but a pointer to its
// holder's destroyed flag, which its destructor sets. The flag itself lives in
// the holder's static storage, so it can still be read once the object is
// gone.
class SingletonDeleteTrick : private NonCopyable
{
protected:
    explicit SingletonDeleteTrick(std::atomic<bool>* destroyed) : m_destroyed(destroyed) {}
    virtual ~SingletonDeleteTrick()
    {
        if (m_destroyed != nullptr)
            m_destroyed->store(true);
    }

private:
    std::atomic<bool>* m_destroyed;
};

// The framework's process-wide holder of one T. GetInstance builds the object
// on first use, once even when several threads ask at the same time, and
// registers its destruction at process exit; from then on it answers null, so
// a caller running during the exit sees that the object is gone instead of
// using freed memory. T derives from Singleton<T>, keeps its constructor and
// destructor private and befriends Singleton<T>.
template <typename T>
class Singleton : public SingletonDeleteTrick
{
public:
    static T* GetInstance()
    {
        std::call_once(s_once, [] {
            s_instance = new T();
            std::atexit(&Singleton::DestroyInstance);
        });
        return s_destroyed.load() ? nullptr : s_instance;
    }

protected:
    Singleton() : SingletonDeleteTrick(&s_destroyed) {}
    ~Singleton() override = default;

private:
    static void DestroyInstance()
    {
        T* instance = s_instance;
        s_instance = nullptr;
        delete instance;
    }

    static inline std::once_flag s_once;
    static inline T* s_instance = nullptr;
    static inline std::atomic<bool> s_destroyed{false};
};

} // namespace brum

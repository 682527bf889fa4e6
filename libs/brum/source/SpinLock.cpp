#include "brum/SpinLock.h"

#include "Memory/CustomAlloc.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace brum {

namespace {
using Word = std::atomic<std::uint32_t>;
Word* AsWord(void* p) { return static_cast<Word*>(p); }

bool Exchange(void* p, std::uint32_t from, std::uint32_t to)
{
    return AsWord(p)->compare_exchange_strong(from, to, std::memory_order_acq_rel,
                                              std::memory_order_relaxed);
}
}

SpinLock::SpinLock()
    : m_word(BrumAlloc(sizeof(Word), 1))
{
    if (m_word)
        new (m_word) Word(0);
}

SpinLock::~SpinLock()
{
    if (!m_word)
        return;
    AsWord(m_word)->~Word();
    CustomFree(m_word);
}

void SpinLock::Lock()
{
    // Sections under a spin lock are a few instructions long: no yield, no back-off.
    while (!Exchange(m_word, 0, 1)) {
    }
}

bool SpinLock::TryLock()
{
    return Exchange(m_word, 0, 1);
}

void SpinLock::Unlock()
{
    // Whether held or free, the word ends free: a plain release store does it
    // without a locked read-modify-write.
    AsWord(m_word)->store(0, std::memory_order_release);
}

} // namespace brum

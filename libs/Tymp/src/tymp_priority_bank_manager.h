#pragma once

#include "tymp_mutex.h"
#include "tymp_records.h"

#include <cstdint>
#include <vector>

namespace tymp {
class EmitterObj;
class PriorityBank;

// Owns the priority banks, bank 0 "default" from the start. Every operation
// holds the manager's lock, which is taken before any emitter's own lock.
class PriorityBankManager {
public:
    static constexpr std::uint32_t kMaxBankPlaybacks = 32;

    PriorityBankManager();
    ~PriorityBankManager();
    PriorityBankManager(const PriorityBankManager&) = delete;
    PriorityBankManager& operator=(const PriorityBankManager&) = delete;

    // First bank with this name (case-insensitive), -1 for none or a null name.
    std::int32_t GetPriorityBankIndex(const char* name);
    // Reconfigures a bank (the maximum is kept as given); false for a bad index.
    bool SetPriorityBank(std::int32_t index, const PriorityBankDesc& desc);
    // A new bank (at most 32 playbacks) under an existing parent; -1 without a
    // name or with a parent index that names no bank.
    std::int32_t AddPriorityBank(const PriorityBankDesc& desc);
    std::int32_t GetBankCount();

    bool RequestSlot(std::int32_t bank, EmitterObj* emitter);
    bool ReleaseSlot(std::int32_t bank, EmitterObj* emitter);
    // Drops, bank by bank, the playbacks whose emitters have ended.
    void Update();

    // The number of playbacks a bank holds (its own and its children's).
    std::int32_t GetPlaybackCount(std::int32_t bank);

private:
    PriorityBank* Bank(std::int32_t index);

    std::vector<PriorityBank*> m_banks;
    Mutex m_mutex;
};
}

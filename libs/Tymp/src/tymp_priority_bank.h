#pragma once

#include "tymp_records.h"

#include <cstdint>
#include <vector>

namespace tymp {
class EmitterObj;

// One bank of playbacks: a maximum, a threshold, a rule for stealing a slot when
// full and an optional parent that every playback also occupies. The manager's
// lock guards every bank.
class PriorityBank {
public:
    struct Entry {
        EmitterObj* emitter;
        PriorityBank* child; // the bank the playback came through; null where requested
        std::int32_t priority;
    };

    PriorityBank(const PriorityBankDesc& desc, std::uint32_t maxPlaybacks, PriorityBank* parent);
    ~PriorityBank();
    PriorityBank(const PriorityBank&) = delete;
    PriorityBank& operator=(const PriorityBank&) = delete;

    // Name, parent and entries stay.
    void Configure(const PriorityBankDesc& desc);
    const char* GetName() const { return m_name; }
    PriorityBank* GetParent() const { return m_parent; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // True when granted: an entry here and in every ancestor.
    bool Request(EmitterObj* emitter, PriorityBank* child, std::int32_t priority);
    // Takes the emitter's playback out of this bank, passing the removal to the
    // parent (up) and to the bank it came through (down); in the bank where it
    // was requested the emitter loses its in-bank flag and, with stop, is stopped
    // with a short fade. False when the emitter had no entry here.
    bool Remove(EmitterObj* emitter, bool stop, bool up, bool down);
    // Drops the playbacks requested here whose emitters neither play nor pause.
    void DropEnded();

private:
    // Index of the entry to steal for a request, or -1 to refuse.
    std::int32_t ChooseVictim(EmitterObj* emitter, std::int32_t priority);
    bool RequestFromParent(EmitterObj* emitter, std::int32_t priority);
    void Reserve();

    char* m_name = nullptr;
    std::int32_t m_threshold = 0;
    std::uint32_t m_maxPlaybacks = 0;
    std::int32_t m_behaviour = 4;
    PriorityBank* m_parent = nullptr;
    bool m_hasPriority = false;
    std::int32_t m_priority = 0;
    std::vector<Entry> m_entries;
};
}

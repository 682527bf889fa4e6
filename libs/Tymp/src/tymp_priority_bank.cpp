/*
 * Grants, steals and withdraws places in a tree of playback banks. A granted request leaves an
 * entry in the bank asked and in its ancestors, and an ancestor's entry points back to the bank
 * below it, so Remove can travel both ways. Request turns away low priorities, then uses a free
 * place or clears the one ChooseVictim names. DropEnded sends ended emitters through the same
 * Remove. Nothing here takes a lock, so callers must hold the manager's.
 */
#include "tymp_priority_bank.h"

#include "tymp_emitter_obj.h"
#include "tymp_memory.h"

#include <algorithm>
#include <cstring>

namespace tymp {
namespace {
constexpr float kStealFade = 0.05f;

char* CopyBankName(const char* name)
{
    if (!name)
        return nullptr;
    std::size_t length = std::strlen(name);
    char* copy = static_cast<char*>(TYMP_ALLOC(length + 1, "PriorityBank"));
    if (copy)
        std::memcpy(copy, name, length + 1);
    return copy;
}
}

PriorityBank::PriorityBank(const PriorityBankDesc& desc, std::uint32_t maxPlaybacks, PriorityBank* parent)
    : m_name(CopyBankName(desc.name)), m_parent(parent)
{
    Configure(desc);
    // Configure has just stored the description's own maximum; the caller's value, which may be
    // lower, replaces it.
    m_maxPlaybacks = maxPlaybacks;
    Reserve();
}

PriorityBank::~PriorityBank()
{
    TympFree(m_name);
}

void PriorityBank::Configure(const PriorityBankDesc& desc)
{
    m_threshold = desc.threshold;
    m_maxPlaybacks = desc.maxPlaybacks;
    m_behaviour = desc.behaviour;
    m_hasPriority = desc.hasPriority != 0;
    m_priority = desc.priority;
    Reserve();
}

void PriorityBank::Reserve()
{
    // Only the first allocation is capped at 32: a bank configured with a larger maximum still
    // grows as entries are added.
    m_entries.reserve(std::min<std::uint32_t>(m_maxPlaybacks, 32));
}

bool PriorityBank::RequestFromParent(EmitterObj* emitter, std::int32_t priority)
{
    if (!m_parent)
        return true;
    // A bank with a priority of its own puts it in place of the emitter's, so the ancestors
    // compare banks rather than single sounds.
    return m_parent->Request(emitter, this, m_hasPriority ? m_priority : priority);
}

bool PriorityBank::Request(EmitterObj* emitter, PriorityBank* child, std::int32_t priority)
{
    // A priority equal to the threshold passes: with threshold 10, 9 is refused and 10 goes on.
    if (!emitter || m_threshold > priority)
        return false;
    if (m_entries.size() < m_maxPlaybacks) {
        // The parent is asked before the entry is added, so a refusal leaves none here. If the
        // parent steals a place, its Remove may come back down and erase an entry of this bank, so
        // no index or iterator may be kept across this call.
        if (!RequestFromParent(emitter, priority))
            return false;
        m_entries.push_back({emitter, child, priority});
        return true;
    }
    std::int32_t victim = ChooseVictim(emitter, priority);
    if (victim < 0)
        return false;
    // Clearing the victim upwards as well frees its place in each ancestor before the parent is
    // asked for the new one.
    Remove(m_entries[std::size_t(victim)].emitter, true, true, true);
    if (!RequestFromParent(emitter, priority))
        return false;
    m_entries.push_back({emitter, child, priority});
    return true;
}

std::int32_t PriorityBank::ChooseVictim(EmitterObj* emitter, std::int32_t priority)
{
    std::int32_t victim = -1;
    switch (m_behaviour) {
    case 0:
        // Entries are appended and erased in order, so index 0 is the oldest.
        return m_entries.empty() ? -1 : 0;
    case 1:
    case 2: {
        // The smallest priority below (1) or not above (2) the request's; oldest on ties.
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            std::int32_t p = m_entries[i].priority;
            // With entries of priority 5, 3, 3 and a request of 3, behaviour 1 finds no victim and
            // behaviour 2 takes index 1.
            bool qualifies = m_behaviour == 1 ? p < priority : p <= priority;
            if (qualifies && (victim < 0 || p < m_entries[std::size_t(victim)].priority))
                victim = std::int32_t(i);
        }
        return victim;
    }
    case 3: {
        // With a parent an entry as loud as the new sound qualifies and the last
        // of the quietest is taken; without one only strictly quieter entries,
        // the first of the quietest.
        float quietest = emitter->GetDistanceGain();
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            float gain = m_entries[i].emitter->GetDistanceGain();
            // For gains 0.5, 0.2, 0.2 and a new sound at 0.3, a bank with a parent picks index 2
            // and one without picks index 1.
            bool qualifies = m_parent ? gain <= quietest : gain < quietest;
            if (qualifies) {
                quietest = gain;
                victim = std::int32_t(i);
            }
        }
        return victim;
    }
    default:
        return -1;
    }
}

bool PriorityBank::Remove(EmitterObj* emitter, bool stop, bool up, bool down)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [emitter](const Entry& e) { return e.emitter == emitter; });
    if (it == m_entries.end())
        return false;
    PriorityBank* child = it->child;
    // The parent is told not to pass the removal down, and the child below not to pass it up, so
    // the walk never returns to this bank.
    if (up && m_parent)
        m_parent->Remove(emitter, false, true, false);
    if (down) {
        if (child) {
            child->Remove(emitter, stop, false, true);
        } else {
            emitter->SetInBank(false);
            if (stop)
                emitter->Stop(kStealFade);
        }
    }
    // The removals above touched other banks only: the entry is still in place.
    it = std::find_if(m_entries.begin(), m_entries.end(), [emitter](const Entry& e) { return e.emitter == emitter; });
    if (it != m_entries.end())
        m_entries.erase(it);
    return true;
}

void PriorityBank::DropEnded()
{
    std::size_t i = 0;
    while (i < m_entries.size()) {
        const Entry& entry = m_entries[i];
        // An entry that came through a child is left to that child, whose own removal also clears
        // it here.
        if (entry.child || entry.emitter->IsPlaying() || entry.emitter->IsPaused()) {
            ++i;
            continue;
        }
        // The next entry moves into this place.
        Remove(entry.emitter, false, true, true);
    }
}
}

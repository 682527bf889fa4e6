/*
 * Maps bank indexes to banks and runs each operation on them under one lock. Banks are only ever
 * appended, so an index stays valid for the manager's life and a parent has a lower index than its
 * children. RequestSlot and ReleaseSlot start at the indexed bank, and PriorityBank carries the
 * change through the tree.
 */
#include "tymp_priority_bank_manager.h"

#include "tymp_emitter_obj.h"
#include "tymp_priority_bank.h"
#include "tymp_new.h"
#include "tymp_scoped_lock.h"

#include <strings.h>

namespace tymp {
PriorityBankManager::PriorityBankManager()
{
    PriorityBankDesc desc;
    desc.name = "default";
    // If this allocation fails the list stays empty, and AddPriorityBank then finds no parent and
    // returns -1.
    if (PriorityBank* bank = TympNew<PriorityBank>("PriorityBankManager", desc, kMaxBankPlaybacks, nullptr))
        m_banks.push_back(bank);
}

PriorityBankManager::~PriorityBankManager()
{
    for (PriorityBank* bank : m_banks)
        TympDelete(bank);
}

// Call with the lock held; a negative or too large index gives null.
PriorityBank* PriorityBankManager::Bank(std::int32_t index)
{
    return index >= 0 && std::size_t(index) < m_banks.size() ? m_banks[std::size_t(index)] : nullptr;
}

std::int32_t PriorityBankManager::GetPriorityBankIndex(const char* name)
{
    if (!name)
        return -1;
    ScopedLock lock(&m_mutex);
    for (std::size_t i = 0; i < m_banks.size(); ++i) {
        const char* bankName = m_banks[i]->GetName();
        // AddPriorityBank accepts a name already in use, so of two equal names the earlier bank is
        // found.
        if (bankName && strcasecmp(bankName, name) == 0)
            return std::int32_t(i);
    }
    return -1;
}

bool PriorityBankManager::SetPriorityBank(std::int32_t index, const PriorityBankDesc& desc)
{
    ScopedLock lock(&m_mutex);
    PriorityBank* bank = Bank(index);
    if (!bank)
        return false;
    bank->Configure(desc);
    return true;
}

std::int32_t PriorityBankManager::AddPriorityBank(const PriorityBankDesc& desc)
{
    if (!desc.name)
        return -1;
    ScopedLock lock(&m_mutex);
    PriorityBank* parent = Bank(desc.parent);
    if (!parent)
        return -1;
    // A request for 100 playbacks is cut to 32, while 8 stays 8.
    std::uint32_t maximum = desc.maxPlaybacks > kMaxBankPlaybacks ? kMaxBankPlaybacks : desc.maxPlaybacks;
    PriorityBank* bank = TympNew<PriorityBank>("PriorityBankManager", desc, maximum, parent);
    if (!bank)
        return -1;
    m_banks.push_back(bank);
    return std::int32_t(m_banks.size() - 1);
}

std::int32_t PriorityBankManager::GetBankCount()
{
    ScopedLock lock(&m_mutex);
    return std::int32_t(m_banks.size());
}

bool PriorityBankManager::RequestSlot(std::int32_t index, EmitterObj* emitter)
{
    ScopedLock lock(&m_mutex);
    PriorityBank* bank = Bank(index);
    // An emitter already flagged as in a bank is refused, which keeps it from taking a second
    // place.
    if (!emitter || !bank || emitter->IsInBank())
        return false;
    return bank->Request(emitter, nullptr, emitter->GetPriority());
}

bool PriorityBankManager::ReleaseSlot(std::int32_t index, EmitterObj* emitter)
{
    ScopedLock lock(&m_mutex);
    PriorityBank* bank = Bank(index);
    if (!emitter || !bank || !emitter->IsInBank())
        return false;
    // Stop is false: giving up the place leaves the emitter playing.
    return bank->Remove(emitter, false, true, true);
}

void PriorityBankManager::Update()
{
    ScopedLock lock(&m_mutex);
    // The order of banks doesn't matter, as each drops only what was requested in it and Remove
    // clears the ancestors.
    for (PriorityBank* bank : m_banks)
        bank->DropEnded();
}

std::int32_t PriorityBankManager::GetPlaybackCount(std::int32_t index)
{
    ScopedLock lock(&m_mutex);
    PriorityBank* bank = Bank(index);
    return bank ? std::int32_t(bank->GetEntries().size()) : 0;
}
}

// The shared parts of the machines: records per resource, runtime states per
// (records, name), the owner's defaults and the sub-automaton table.
#include <memory>

#include "Memory/CustomAlloc.h"
#include "automat/SA_State.h"
#include "automat/StateAutomat.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"

namespace {

// The smallest stored state: type, sub-automaton id, name length, transition count.
constexpr std::int32_t kMinStateBytes = 16;

// Tells how many operands a condition word takes: 0 takes one, 1 to 9 take two, and any other
// word, negative ones included, is a leaf that takes none.
std::int32_t Arity(std::int32_t word)
{
    if (word == 0)
        return 1;
    return word >= 1 && word <= 9 ? 2 : 0;
}

// Whether words[0..count-2] is exactly one prefix expression no deeper than
// the limit, and the last word is -1 or a state index. Iterative, so that no
// stored nesting can exhaust the stack here.
bool IsValidTransition(const Structs::WordArray& transition, std::int32_t stateCount)
{
    if (transition.count <= 0)
        return true; // holds no words: never taken
    // A single word would be a target with no condition in front of it.
    if (transition.count < 2)
        return false;
    // need[k] counts the operands still missing at level k; need[0] stands for the whole
    // expression. For the words 1, 0, 50, 60, 2: word 1 opens a level needing two, word 0 one
    // needing one, 50 closes the inner level, 60 closes the rest, and 2 is left as the target.
    std::int32_t need[StateAutomat::kMaxConditionDepth];
    std::int32_t depth = 1;
    need[0] = 1;
    for (std::int32_t i = 0; i + 1 < transition.count; ++i) {
        if (depth == 0)
            return false; // words behind a complete expression
        --need[depth - 1];
        const std::int32_t arity = Arity(transition.data[i]);
        if (arity > 0) {
            // Tested before the push, because need has no room past this depth. need[0] takes one
            // place, so at most kMaxConditionDepth - 1 operators can be open at once.
            if (depth == StateAutomat::kMaxConditionDepth)
                return false;
            need[depth++] = arity;
        }
        // One leaf can complete several levels, since each parent's count was already lowered when
        // its operand was read.
        while (depth > 0 && need[depth - 1] == 0)
            --depth;
    }
    const std::int32_t target = transition.data[transition.count - 1];
    // A depth above 0 means operands are missing. With three states the targets -1, 0, 1 and 2
    // pass and 3 is refused.
    return depth == 0 && target >= -1 && target < stateCount;
}

} // namespace

StateAutomat::State::~State() = default;

void StateAutomat::State::OnRelease() {}

Structs::SA_State* StateAutomat::Interface::CreateStateDescriptor(std::int32_t, RecordReader& in)
{
    // The default ignores the type and reads a plain record. The caller takes ownership: Data
    // keeps it in m_records and deletes it in Release.
    auto* record = new Structs::SA_State;
    record->Read(in);
    return record;
}

StateAutomat::State* StateAutomat::Interface::CreateState(StateAutomat*, Structs::SA_State* record)
{
    return new State(record);
}

StateAutomat::Data::Data(std::int32_t resourceId, Interface* owner)
{
    // After a refusal Release leaves no records and a count of 0, so a StateSet built from this
    // Data gets no states.
    if (!Load(resourceId, owner))
        Release();
}

StateAutomat::Data::~Data() { Release(); }

void StateAutomat::Data::Release()
{
    // Entries that Load never reached are null, which delete accepts. Clearing the pointer and the
    // count lets the destructor call this again after a failed load.
    for (std::int32_t i = m_count - 1; i >= 0 && m_records; --i)
        delete m_records[i];
    delete[] m_records;
    m_records = nullptr;
    m_count = 0;
}

bool StateAutomat::Data::Load(std::int32_t resourceId, Interface* owner)
{
    ResStream stream(resourceId);
    RecordReader in(&stream);
    const std::int32_t count = in.ReadInt();
    if (count < 0)
        in.MarkBad("the state count is negative");
    // The count is checked against the smallest state size before it sizes the array below.
    if (in.IsBad() || !in.CheckCount(count, kMinStateBytes)) {
        AKLogger::Log(AKLP_AUTOMAT, 3, "ERROR: automaton resource %d refused: %s\n", resourceId, in.GetError());
        return false;
    }
    // The array starts out null and m_count is set at once, so a return halfway through the loop
    // leaves Release a list it can walk to the end.
    m_records = new Structs::SA_State*[static_cast<std::size_t>(count)]();
    m_count = count;
    for (std::int32_t i = 0; i < count; ++i) {
        // The type is only peeked at, which leaves it in the stream for the record that the owner
        // creates.
        const std::int32_t type = in.PeekInt();
        m_records[i] = owner->CreateStateDescriptor(type, in);
        if (!m_records[i]) {
            AKLogger::Log(AKLP_AUTOMAT, 3, "ERROR: automaton resource %d refused: state %d has type %d, which the owner has no record for\n",
                          resourceId, i, type);
            return false;
        }
        if (in.IsBad()) {
            AKLogger::Log(AKLP_AUTOMAT, 3, "ERROR: automaton resource %d refused: state %d: %s\n", resourceId, i,
                          in.GetError());
            return false;
        }
        // Names are not kept at run time.
        CustomFree(m_records[i]->name);
        m_records[i]->name = nullptr;
    }
    // Targets are checked against the full state count, and one bad transition refuses the whole
    // resource.
    for (std::int32_t i = 0; i < count; ++i) {
        const Structs::SA_State& record = *m_records[i];
        for (std::int32_t t = 0; t < record.transitionCount; ++t) {
            if (!IsValidTransition(record.transitions[t], count)) {
                AKLogger::Log(AKLP_AUTOMAT, 3,
                              "ERROR: automaton resource %d refused: transition %d of state %d is not one condition and a target\n",
                              resourceId, t, i);
                return false;
            }
        }
    }
    return true;
}

StateAutomat::StateSet::StateSet(StateAutomat* machine, Data* data, Interface* owner)
{
    if (data->m_count <= 0)
        return;
    m_states = new State*[static_cast<std::size_t>(data->m_count)]();
    m_count = data->m_count;
    for (std::int32_t i = 0; i < m_count; ++i)
    {
        m_states[i] = owner->CreateState(machine, data->m_records[i]);
        // An owner may decline by returning null; a plain State then fills the slot, so that
        // m_states[i] belongs to record i without gaps.
        if (!m_states[i])
            m_states[i] = new State(data->m_records[i]);
    }
}

StateAutomat::StateSet::~StateSet()
{
    for (std::int32_t i = m_count - 1; i >= 0; --i)
        delete m_states[i];
    delete[] m_states;
}

// Hands the states to the owner in index order together with the machine; with no states the owner
// is not called.
void StateAutomat::StateSet::NotifyShared(StateAutomat* machine, Interface* owner)
{
    for (std::int32_t i = 0; i < m_count; ++i)
        owner->OnStateShared(machine, m_states[i]);
}

// The table owns its sub-automatons, so they go with it.
StateAutomat::SubAutomatTable::~SubAutomatTable()
{
    for (auto& entry : m_machines)
        delete entry.second;
}

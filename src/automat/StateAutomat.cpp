/*
 * Runs hierarchical state machines over shared, reference-counted records and runtime states. Init
 * binds a machine to its data and state set and builds the sub-automata its states name; Restart
 * then enters state 0, and later Update calls drive it. SetNextState merely marks a change as
 * pending; the loop in Update carries it out by exiting, entering, updating and testing
 * transitions until no change is pending or the chain is stopped. The machines of one tree share
 * the root's sub-automaton table, and s_frameId lets a chain notice a state that was already
 * entered in the same frame.
 */
#include "automat/StateAutomat.h"

#include "automat/SA_State.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"

// Equal to a new State's m_lastEntryFrame, so before the first counted update a state without a
// sub-automaton counts as already entered and ends its chain.
std::uint32_t StateAutomat::s_frameId = ~0u;
std::map<std::int32_t, StateAutomat::Data*> StateAutomat::s_datas;
std::map<StateAutomat::StateSetKey, StateAutomat::StateSet*> StateAutomat::s_stateSets;

namespace {

// The owner of machines built without one: the defaults throughout.
struct DefaultOwner : StateAutomat::Interface
{
};

DefaultOwner s_defaultOwner;

// Condition words above 440 are constants offset by this base: 441 means 0 and 446 means 5.
constexpr std::int32_t kConstantBase = 441;
constexpr std::int32_t kSubAutomatListBit = 0x10000;

} // namespace

StateAutomat::StateAutomat(Interface* owner, StateAutomat* parent)
    : m_owner(owner ? owner : &s_defaultOwner), m_parent(parent),
      m_subAutomatTable(parent ? parent->m_subAutomatTable : new SubAutomatTable)
{
    for (std::int32_t& id : m_resIds)
        id = -1;
}

StateAutomat::~StateAutomat()
{
    if (m_data) {
        // OnRelease must run while states and records both still exist. The state set is then
        // released before the data, because its states point at the records and its map key holds
        // m_data.
        if (m_data->m_refCount == 1 && m_stateSet) {
            for (std::int32_t i = 0; i < m_stateSet->m_count; ++i)
                m_stateSet->m_states[i]->OnRelease();
        }
        if (m_stateSet && --m_stateSet->m_refCount == 0) {
            s_stateSets.erase(StateSetKey{m_data, m_name});
            delete m_stateSet;
        }
        if (--m_data->m_refCount == 0) {
            s_datas.erase(m_resIds[0]);
            delete m_data;
            // With the last machine gone the entry counter starts over, as at
            // program start: a second run in one process (a replay) enters
            // its states exactly as the first did.
            if (s_datas.empty())
                s_frameId = ~0u;
        }
    }
    if (!m_parent)
        delete m_subAutomatTable;
}

void StateAutomat::Init(const std::int32_t* resIds, std::int32_t count, const char* name)
{
    if (m_data || !resIds || count < 1) {
        AKLogger::Log(AKLP_AUTOMAT, 3, "ERROR: StateAutomat::Init: %s\n", m_data ? "already bound" : "no resource ids");
        return;
    }
    m_resIdCount = count < kMaxResIds ? count : kMaxResIds;
    for (std::int32_t i = 0; i < m_resIdCount; ++i)
        m_resIds[i] = resIds[i];

    // Data is looked up by the first id alone; the remaining ids only serve sub-automata. The
    // records are made through the owner of the first machine bound to the resource, and later
    // machines share them whatever their own owner is.
    auto data = s_datas.find(m_resIds[0]);
    if (data == s_datas.end())
        data = s_datas.emplace(m_resIds[0], new Data(m_resIds[0], m_owner)).first;
    m_data = data->second;
    ++m_data->m_refCount;

    m_name = name ? name : "";
    const StateSetKey key{m_data, m_name};
    auto set = s_stateSets.find(key);
    if (set != s_stateSets.end()) {
        set->second->NotifyShared(this, m_owner);
    } else {
        set = s_stateSets.emplace(key, new StateSet(this, m_data, m_owner)).first;
    }
    m_stateSet = set->second;
    ++m_stateSet->m_refCount;

    // Sub-automata are all created here because EnterState only looks them up and never creates
    // one.
    for (std::int32_t i = 0; i < m_stateSet->m_count; ++i) {
        const std::int32_t id = m_stateSet->m_states[i]->m_record->subAutomaton;
        if (id != -1)
            GetOrCreateSubAutomat(id);
    }
}

void StateAutomat::InitFromResource(std::int32_t resourceId) { Init(&resourceId, 1, nullptr); }

// With m_resIds {10, 20, 30}, id -2, -3 or -4 yields {20, 30}, id 0x10005 yields {5, 20, 30}, and
// a plain id 7 yields {7}. The three negative ids pick the same machine and differ only in how
// EnterState and Resume treat it.
bool StateAutomat::AutomatIdToResIds(std::int32_t id, std::int32_t* out, std::int32_t& count) const
{
    count = 0;
    if (id == -1)
        return false;
    if (id >= -4 && id <= -2) {
        if (m_resIdCount <= 1)
            return false;
        for (std::int32_t i = 1; i < m_resIdCount; ++i)
            out[count++] = m_resIds[i];
        return true;
    }
    if (id & kSubAutomatListBit) {
        out[count++] = id & ~kSubAutomatListBit;
        for (std::int32_t i = 1; i < m_resIdCount && count < kMaxResIds; ++i)
            out[count++] = m_resIds[i];
        return true;
    }
    out[count++] = id;
    return true;
}

bool StateAutomat::IsOwnOrAncestor(const SubAutomatTable::Key& key) const
{
    for (const StateAutomat* machine = this; machine; machine = machine->m_parent) {
        if (machine->GetKey() == key)
            return true;
    }
    return false;
}

StateAutomat* StateAutomat::FindSubAutomat(std::int32_t id, bool create)
{
    std::int32_t ids[kMaxResIds];
    std::int32_t count = 0;
    if (!AutomatIdToResIds(id, ids, count))
        return nullptr;
    // Must agree with what GetKey returns once Init has stored these ids, or the ancestor test
    // would miss a cycle.
    const SubAutomatTable::Key key{ids[0], count == 1};
    if (IsOwnOrAncestor(key)) {
        if (create)
            AKLogger::Log(AKLP_AUTOMAT, 3,
                          "ERROR: automaton resource %d: sub-automaton %d would run its own machine; the state runs without one\n",
                          m_resIds[0], id);
        return nullptr;
    }
    auto found = m_subAutomatTable->m_machines.find(key);
    if (found != m_subAutomatTable->m_machines.end())
        return found->second;
    if (!create)
        return nullptr;
    auto* machine = new StateAutomat(m_owner, this);
    m_subAutomatTable->m_machines.emplace(key, machine);
    machine->Init(ids, count, m_name.c_str());
    return machine;
}

StateAutomat* StateAutomat::GetOrCreateSubAutomat(std::int32_t id) { return FindSubAutomat(id, true); }

StateAutomat* StateAutomat::GetSubAutomat(std::int32_t id) { return FindSubAutomat(id, false); }

// The change to state 0 is carried out at once by Update(0), which leaves s_frameId alone. The
// result is true when the entry chain was cut short at a state already entered in this frame.
bool StateAutomat::Restart()
{
    if (GetStateCount() <= 0)
        return false;
    m_currentState = nullptr;
    SetNextState(0);
    m_time = 0;
    return Update(0);
}

bool StateAutomat::Update(std::int32_t dt)
{
    // Only the root counts, so its whole tree sees one value during an update, and the Update(0)
    // of a restart does not pass for a new frame.
    if (!m_parent && dt != 0)
        ++s_frameId;
    if (!m_changePending) {
        bool subFinished = false;
        if (m_currentState) {
            subFinished = UpdateState(m_currentState, dt);
            // The update's hooks may have stopped this machine.
            if (m_currentState)
                TakeTransition(m_currentState);
        }
        // A transition found after an ordinary update stays pending until the next Update. Only
        // when the sub-automaton finished in this very update does the machine move on
        // immediately.
        if (!m_changePending || !subFinished) {
            // Added as unsigned so that a long-running clock wraps instead of overflowing a signed
            // integer, which is undefined.
            m_time = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_time) + static_cast<std::uint32_t>(dt));
            return false;
        }
    }
    bool chainStop = false;
    std::int32_t entries = 0;
    while (m_changePending) {
        // The change stays pending after this break, so the next Update resumes the chain.
        if (++entries > kMaxChainEntries) {
            AKLogger::Log(AKLP_AUTOMAT, 3, "ERROR: automaton resource %d: state chain stopped after %d entries\n",
                          m_resIds[0], kMaxChainEntries);
            break;
        }
        if (m_currentState)
            ExitState(m_currentState);
        // Cleared after the exit hook, which may still redirect m_nextState, and before the entry,
        // so that a change requested by the entry hook survives for the next pass.
        m_changePending = false;
        m_currentState = m_nextState;
        if (!m_currentState) {
            chainStop = false;
            break;
        }
        State* state = m_currentState;
        // Has to be read before EnterState, which stamps the state with the current frame. The
        // repeated state is still entered and updated; only the chain ends after it.
        const bool enteredAlready = state->m_lastEntryFrame == s_frameId && state->m_record->subAutomaton == -1;
        chainStop = EnterState(state) || enteredAlready;
        // An entry hook that stopped or restarted the machine has moved it on.
        if (m_currentState == state)
            UpdateState(state, dt);
        if (m_currentState)
            TakeTransition(m_currentState);
        if (chainStop)
            break;
    }
    m_time = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_time) + static_cast<std::uint32_t>(dt));
    return chainStop;
}

void StateAutomat::StopOne()
{
    if (!m_currentState)
        return;
    // Cleared first, or a target scheduled earlier would become the current state below.
    m_nextState = nullptr;
    ExitState(m_currentState);
    m_currentState = m_nextState;
    m_changePending = false;
}

// A root stops itself first and then each machine in the shared table; a sub-automaton stops only
// itself.
void StateAutomat::Stop()
{
    StopOne();
    if (!m_parent) {
        for (auto& entry : m_subAutomatTable->m_machines)
            entry.second->StopOne();
    }
}

void StateAutomat::SetNextState(std::int32_t index)
{
    if (index == -1) {
        m_nextState = nullptr;
    } else if (index >= 0 && index < GetStateCount()) {
        m_nextState = m_stateSet->m_states[index];
    } else {
        AKLogger::Log(AKLP_AUTOMAT, 3, "ERROR: automaton resource %d has no state %d\n", m_resIds[0], index);
        return;
    }
    m_changePending = true;
}

// Follows the sub-automata down to the innermost machine. If that one has stopped the result is
// null, even though its parent still has a state.
StateAutomat::State* StateAutomat::GetCurrentState()
{
    StateAutomat* machine = this;
    while (machine->m_currentState && machine->m_subAutomat)
        machine = machine->m_subAutomat;
    return machine->m_currentState;
}

std::int32_t StateAutomat::GetCurrentStateType()
{
    State* state = GetCurrentState();
    return state ? state->m_record->type : -1;
}

// Unlike GetCurrentState this descends only into running sub-automata, so once one has finished
// the time is that of the parent's state.
std::int32_t StateAutomat::GetTimeInCurrentState()
{
    StateAutomat* machine = this;
    while (machine->m_currentState && machine->m_subAutomat && machine->m_subAutomat->IsRunning())
        machine = machine->m_subAutomat;
    if (!machine->m_currentState)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(machine->m_time) -
                                     static_cast<std::uint32_t>(machine->m_enterTime));
}

StateAutomat::State* StateAutomat::GetState(std::int32_t index) const
{
    return index >= 0 && index < GetStateCount() ? m_stateSet->m_states[index] : nullptr;
}

std::int32_t StateAutomat::GetStateCount() const { return m_stateSet ? m_stateSet->m_count : 0; }

void StateAutomat::SetRandomRange(std::int32_t min, std::int32_t max)
{
    m_randomMin = min;
    m_randomMax = max;
}

// The random number is drawn once per entry, so conditions tested on every update of the stay
// compare against the same draw. m_subAutomat is set before the owner's hook runs, and the
// sub-automaton starts after it.
bool StateAutomat::EnterState(State* state)
{
    m_enterTime = m_time;
    const std::int32_t id = state->m_record->subAutomaton;
    m_subAutomat = id == -1 ? nullptr : GetSubAutomat(id);
    m_owner->OnEnterState(state);
    m_random = GameRandom::Next() % 1000;
    state->m_lastEntryFrame = s_frameId;
    if (!m_subAutomat)
        return false;
    if (id == -3) {
        m_subAutomat->Resume();
        return false;
    }
    return m_subAutomat->Restart();
}

// Continues a machine where it was left, walking down its active sub-automata. The innermost state
// only gets its entry hook again, keeping its entry time and random draw; a machine without a
// current state is restarted. A state with sub-automaton id -4 on the way is not resumed: its
// sub-automaton is stopped and the machine holding it begins again at state 0.
void StateAutomat::Resume()
{
    StateAutomat* machine = this;
    for (;;) {
        if (!machine->m_currentState) {
            machine->Restart();
            return;
        }
        if (!machine->m_subAutomat) {
            machine->m_owner->OnEnterState(machine->m_currentState);
            return;
        }
        if (machine->m_currentState->m_record->subAutomaton == -4) {
            machine->m_subAutomat->Stop();
            machine->Restart();
            return;
        }
        machine = machine->m_subAutomat;
    }
}

// True only when the sub-automaton was running and stopped during this call; one that had stopped
// earlier reports false.
bool StateAutomat::UpdateState(State* state, std::int32_t dt)
{
    if (!m_subAutomat) {
        m_owner->UpdateState(state, dt);
        return false;
    }
    StateAutomat* sub = m_subAutomat;
    if (!sub->IsRunning())
        return false;
    sub->Update(dt);
    // A hook may have stopped or restarted this machine meanwhile: then the
    // state the sub-automaton ran for is gone and nothing finished in it.
    if (m_subAutomat != sub)
        return false;
    return !sub->IsRunning();
}

void StateAutomat::ExitState(State* state) { m_owner->OnExitState(state); }

// The first transition whose condition is non-zero wins. The words {6, 14, 446, 3} read as: if
// variable 14, the whole seconds in the state, is greater than 446 - 441 = 5, go to state 3.
void StateAutomat::TakeTransition(State* state)
{
    const Structs::SA_State& record = *state->m_record;
    for (std::int32_t t = 0; t < record.transitionCount; ++t) {
        const Structs::WordArray& words = record.transitions[t];
        if (words.count < 2)
            continue;
        const std::int32_t* cursor = words.data;
        const std::int32_t* end = words.data + words.count - 1;
        if (EvaluateCondition(state, &cursor, end, true) != 0) {
            SetNextState(*end);
            return;
        }
    }
}

// Word 0 negates the expression after it, 1 to 9 are binary operators, and other words are
// variables or constants. An operand missing before end counts as 0.
std::int32_t StateAutomat::EvaluateCondition(State* state, const std::int32_t** cursor, const std::int32_t* end,
                                             bool evaluate)
{
    if (*cursor >= end)
        return 0;
    const std::int32_t word = *(*cursor)++;
    if (word == 0)
        return EvaluateCondition(state, cursor, end, evaluate) == 0 ? 1 : 0;
    if (word < 1 || word > 9)
        return evaluate ? GetVariable(state, word) : 1;
    const std::int32_t left = EvaluateCondition(state, cursor, end, evaluate);
    // The right operand is still parsed when the left one decides the result, because the cursor
    // must move past it; its variables are not read, and the dummy 1 they yield cannot change the
    // outcome.
    const bool skip = (word == 1 && left == 0) || (word == 2 && left != 0);
    const std::int32_t right = EvaluateCondition(state, cursor, end, evaluate && !skip);
    switch (word) {
    case 1: return left != 0 && right != 0;
    case 2: return left != 0 || right != 0;
    case 3: return (left != 0) != (right != 0);
    case 4: return left < right;
    case 5: return left <= right;
    case 6: return left > right;
    case 7: return left >= right;
    case 8: return left == right;
    default: return left != right;
    }
}

// Answers the variables the machine knows itself and passes the rest to the owner. Variable 10 is
// 1 when no sub-automaton is running, and -1 means the same while the state has one.
std::int32_t StateAutomat::GetVariable(State* state, std::int32_t id)
{
    if (id > 440)
        return id - kConstantBase;
    switch (id) {
    case -1: return m_subAutomat ? GetVariable(state, 10) : m_owner->GetConditionValue(state, -1);
    case 10: return !m_subAutomat || !m_subAutomat->IsRunning() ? 1 : 0;
    case 12: return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_time) - static_cast<std::uint32_t>(m_enterTime));
    case 14: return GetVariable(state, 12) / 1000;
    case 16: return m_random / 10;
    case 17: return m_random;
    case 18: return 0;
    case 21:
        // Scales the draw so that both bounds can occur: with the default range 0 to 100, a draw
        // of 500 gives 50 and 999 gives 100. The 64-bit product avoids overflow for wide ranges.
        return static_cast<std::int32_t>(m_randomMin +
                                         (static_cast<std::int64_t>(m_random) * (static_cast<std::int64_t>(m_randomMax) - m_randomMin)) / 999);
    default: return m_owner->GetConditionValue(state, id);
    }
}

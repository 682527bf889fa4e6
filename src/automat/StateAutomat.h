#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

class RecordReader;
namespace Structs {
class SA_State;
}

// The interpreter of the data-driven hierarchical state machines that run
// the game states, the level objects and the HUD controls. States, their
// transitions and conditions come from automaton resources, loaded once per
// resource and shared; the owner (Interface) makes the records and runtime
// states, answers the condition variables the machine does not know and is
// told of entries, updates and exits. A state may run a sub-automaton over
// other resources. Time is in milliseconds. Main thread only.
//
// A resource whose counts, lengths or transitions do not hold together, or
// that names a state type the owner has no record for, is refused with one
// log line: the machine then has no states and never runs.
class StateAutomat
{
public:
    static constexpr std::int32_t kMaxResIds = 8;
    // The deepest nesting of operators a condition may have.
    static constexpr std::int32_t kMaxConditionDepth = 64;
    // States with sub-automata never stop a chain by being entered twice, so a
    // resource whose transitions cycle through them would chain for ever: one
    // update enters at most this many states.
    static constexpr std::int32_t kMaxChainEntries = 1024;

    // A runtime state: shared by every machine over the same records and name.
    class State
    {
    public:
        explicit State(Structs::SA_State* record) : m_record(record) {}
        virtual ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        // Called by the last machine using the records, before they go.
        virtual void OnRelease();

        Structs::SA_State* m_record;
        // The entry counter at the state's last entry; compared for equality only.
        std::uint32_t m_lastEntryFrame = ~0u;
    };

    // The owner's side.
    class Interface
    {
    public:
        // A new record for the state type, read from in; null when the owner
        // has no record class for the type.
        virtual Structs::SA_State* CreateStateDescriptor(std::int32_t type, RecordReader& in);
        virtual State* CreateState(StateAutomat* machine, Structs::SA_State* record);
        // Once per runtime state when a machine takes an existing state set.
        virtual void OnStateShared(StateAutomat* machine, State* state) {}
        virtual std::int32_t GetConditionValue(State* state, std::int32_t id) { return 0; }
        virtual void OnEnterState(State* state) {}
        virtual void UpdateState(State* state, std::int32_t dt) {}
        virtual void OnExitState(State* state) {}

    protected:
        ~Interface() = default;
    };

    // The records of one resource.
    class Data
    {
    public:
        Data(std::int32_t resourceId, Interface* owner);
        ~Data();
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;

        std::int32_t m_count = 0;
        Structs::SA_State** m_records = nullptr;
        std::int32_t m_refCount = 0;

    private:
        bool Load(std::int32_t resourceId, Interface* owner);
        void Release();
    };

    // The runtime states of one (records, name) pair, in record order.
    class StateSet
    {
    public:
        StateSet(StateAutomat* machine, Data* data, Interface* owner);
        ~StateSet();
        StateSet(const StateSet&) = delete;
        StateSet& operator=(const StateSet&) = delete;
        void NotifyShared(StateAutomat* machine, Interface* owner);

        std::int32_t m_count = 0;
        State** m_states = nullptr;
        std::int32_t m_refCount = 0;
    };

    // The sub-automata of a tree by (first resource id, single-resource
    // flag); owned by the root and deleted with it.
    class SubAutomatTable
    {
    public:
        using Key = std::pair<std::int32_t, bool>;
        SubAutomatTable() = default;
        virtual ~SubAutomatTable();
        SubAutomatTable(const SubAutomatTable&) = delete;
        SubAutomatTable& operator=(const SubAutomatTable&) = delete;

        std::map<Key, StateAutomat*> m_machines;
    };

    StateAutomat(Interface* owner, StateAutomat* parent);
    // Releases the shared records and states; does not call Stop.
    virtual ~StateAutomat();
    StateAutomat(const StateAutomat&) = delete;
    StateAutomat& operator=(const StateAutomat&) = delete;

    // Binds the machine to up to 8 resource ids and a name (null: "");
    // creates the sub-automata its states name. Does not start it.
    void Init(const std::int32_t* resIds, std::int32_t count, const char* name);
    void InitFromResource(std::int32_t resourceId);
    StateAutomat* GetOrCreateSubAutomat(std::int32_t id);
    StateAutomat* GetSubAutomat(std::int32_t id);
    // The resource list of a sub-automaton id into out (8 entries); false
    // where the id names no machine.
    bool AutomatIdToResIds(std::int32_t id, std::int32_t* out, std::int32_t& count) const;

    // Drops the current state without hooks and enters state 0; nothing for
    // a machine without states.
    bool Restart();
    bool Update(std::int32_t dt);
    void Stop();
    // -1 schedules a stop; an index outside the set is refused with a log line.
    void SetNextState(std::int32_t index);
    bool IsRunning() const { return m_currentState != nullptr; }
    State* GetCurrentState();
    std::int32_t GetCurrentStateType();
    std::int32_t GetTimeInCurrentState();
    State* GetState(std::int32_t index) const;
    std::int32_t GetStateCount() const;
    void SetRandomRange(std::int32_t min, std::int32_t max);
    std::int32_t GetRandomMin() const { return m_randomMin; }
    std::int32_t GetRandomMax() const { return m_randomMax; }

    // The entry counter: advanced by every root machine on every update with
    // a non-zero dt. Unsigned, so that it wraps; compared for equality only.
    static std::uint32_t s_frameId;

    struct StateSetKey
    {
        const Data* data;
        std::string name;
        bool operator<(const StateSetKey& other) const
        {
            if (data != other.data)
                return std::less<const Data*>()(data, other.data);
            return name < other.name;
        }
    };
    static std::map<std::int32_t, Data*> s_datas;
    static std::map<StateSetKey, StateSet*> s_stateSets;

protected:
    virtual bool EnterState(State* state);
    virtual bool UpdateState(State* state, std::int32_t dt);
    virtual void ExitState(State* state);
    // One prefix expression from *cursor (moved past it), never reading at
    // or past end; with evaluate clear no variable is read.
    virtual std::int32_t EvaluateCondition(State* state, const std::int32_t** cursor, const std::int32_t* end,
                                           bool evaluate);
    virtual std::int32_t GetVariable(State* state, std::int32_t id);

private:
    void TakeTransition(State* state);
    void StopOne();
    void Resume();
    SubAutomatTable::Key GetKey() const { return {m_resIds[0], m_resIdCount == 1}; }
    // Whether key is this machine's or an ancestor's: such a link would
    // restart the machine from within itself.
    bool IsOwnOrAncestor(const SubAutomatTable::Key& key) const;
    StateAutomat* FindSubAutomat(std::int32_t id, bool create);

    std::int32_t m_resIds[kMaxResIds];
    std::int32_t m_resIdCount = 0;
    Interface* m_owner;
    Data* m_data = nullptr;
    std::string m_name;
    StateSet* m_stateSet = nullptr;
    State* m_currentState = nullptr;
    std::int32_t m_enterTime = 0;
    StateAutomat* m_subAutomat = nullptr;
    bool m_changePending = false;
    State* m_nextState = nullptr;
    StateAutomat* m_parent;
    SubAutomatTable* m_subAutomatTable;
    std::int32_t m_random = 0;
    std::int32_t m_randomMin = 0;
    std::int32_t m_randomMax = 100;
    std::int32_t m_time = 0;
};

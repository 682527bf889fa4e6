// Event dispatch and listener lists beside the standard library: one dispatch
// to an object with 8 and with 40 host-function listeners (the second passes
// the 32 records a snapshot holds without allocating) beside calling as many
// std::function objects from a std::vector; and ListenerList::advance over 64
// and 1,000 live listeners beside a walk over a std::vector<std::weak_ptr<T>>
// that locks each entry and makes the same virtual call. All are ratios.
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/ListenerList.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times event dispatch and listener-list advancing, each against a standard-library equivalent.
// The static object here calls vantle::init before main, ahead of the first Player. Each
// BENCHMARK_CAPTURE row passes a listener count to a function that builds its objects outside the
// timed loop, so that only the dispatching or walking is measured. The callbacks add to one shared
// counter, which is handed to DoNotOptimize after the loop so the work keeps a visible result. The
// Vantle rows carry a "peer=" label naming the row they are compared with.
struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
const PlayerStarted s_started;

// Running total across the rows, never reset; its value means nothing beyond proving that
// callbacks ran.
std::int64_t s_heard = 0;

void hear(const vantle::FunctionCall& fn)
{
    s_heard += fn.nargs;
}

void dispatchTo(benchmark::State& state, int listeners)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player(nullptr));
    vantle::SmartPtr<vantle::ASEventDispatcher> dispatcher(new vantle::ASEventDispatcher(player.get()));
    std::vector<vantle::SmartPtr<vantle::ASCppFunction>> functions;
    for (int i = 0; i < listeners; ++i) {
        // Every listener gets its own function object around the same hear, and the vector holds a
        // reference to each until the loop is over.
        functions.emplace_back(new vantle::ASCppFunction(player.get(), hear));
        dispatcher->addListener(vantle::String("tick"), functions.back().get(), false, 0, false);
    }
    // The type must equal the "tick" used in addListener. One event is dispatched again in every
    // iteration, so its construction is not timed.
    vantle::SmartPtr<vantle::ASEvent> event(new vantle::ASEvent(player.get(), "tick"));
    for (auto _ : state)
        dispatcher->dispatchEvent(event.get());
    benchmark::DoNotOptimize(s_heard);
}

void callFunctions(benchmark::State& state, int listeners)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player(nullptr));
    vantle::SmartPtr<vantle::ASEvent> event(new vantle::ASEvent(player.get(), "tick"));
    // The fill constructor copies one lambda into every slot. Each call adds 1, so 40 entries add
    // 40 per iteration.
    std::vector<std::function<void(vantle::ASEvent*)>> functions(
        std::size_t(listeners), [](vantle::ASEvent* e) { s_heard += e != nullptr; });
    for (auto _ : state)
        for (const auto& function : functions)
            function(event.get());
    benchmark::DoNotOptimize(s_heard);
}

void BM_Dispatch(benchmark::State& state, int listeners)
{
    dispatchTo(state, listeners);
    // The text must match a Name given below: 8 yields BM_FunctionVector/8.
    state.SetLabel("peer=BM_FunctionVector/" + std::to_string(listeners));
}
BENCHMARK_CAPTURE(BM_Dispatch, 8, 8);
BENCHMARK_CAPTURE(BM_Dispatch, 40, 40);
BENCHMARK_CAPTURE(callFunctions, 8, 8)->Name("BM_FunctionVector/8");
BENCHMARK_CAPTURE(callFunctions, 40, 40)->Name("BM_FunctionVector/40");

class Advanced : public vantle::ASObject
{
public:
    explicit Advanced(vantle::Player* player)
        : vantle::ASObject(player)
    {
    }
    void advance(float deltaTime) override { s_heard += deltaTime > 0; }
};

// The peer's listener: the same virtual call on a plain class.
class Plain
{
public:
    virtual ~Plain() = default;
    virtual void advance(float deltaTime) { s_heard += deltaTime > 0; }
};

void advanceList(benchmark::State& state, int listeners)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player(nullptr));
    // Holds a reference to each object through the loop, so the list has only live entries to
    // visit. Being declared before the list, it is destroyed after it.
    std::vector<vantle::SmartPtr<Advanced>> objects;
    vantle::ListenerList list;
    for (int i = 0; i < listeners; ++i) {
        objects.emplace_back(new Advanced(player.get()));
        list.add(objects.back().get());
    }
    for (auto _ : state)
        list.advance(0.016f);
    benchmark::DoNotOptimize(s_heard);
}

void walkWeakPointers(benchmark::State& state, int listeners)
{
    // These owners keep every weak_ptr unexpired, so each lock succeeds and 64 entries make 64
    // virtual calls per iteration.
    std::vector<std::shared_ptr<Plain>> objects;
    std::vector<std::weak_ptr<Plain>> list;
    for (int i = 0; i < listeners; ++i) {
        objects.push_back(std::make_shared<Plain>());
        list.push_back(objects.back());
    }
    for (auto _ : state) {
        for (const auto& entry : list)
            if (std::shared_ptr<Plain> object = entry.lock())
                object->advance(0.016f);
    }
    benchmark::DoNotOptimize(s_heard);
}

void BM_ListenerListAdvance(benchmark::State& state, int listeners)
{
    advanceList(state, listeners);
    state.SetLabel("peer=BM_WeakPtrWalk/" + std::to_string(listeners));
}
BENCHMARK_CAPTURE(BM_ListenerListAdvance, 64, 64);
BENCHMARK_CAPTURE(BM_ListenerListAdvance, 1000, 1000);
// Name replaces the default walkWeakPointers/64 with the one the label above builds.
BENCHMARK_CAPTURE(walkWeakPointers, 64, 64)->Name("BM_WeakPtrWalk/64");
BENCHMARK_CAPTURE(walkWeakPointers, 1000, 1000)->Name("BM_WeakPtrWalk/1000");

} // namespace

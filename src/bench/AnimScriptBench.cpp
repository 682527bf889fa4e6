// One frame of 1,000 animation scripts over one shared sheet of 16 events
// (particle records, which do nothing when they fire): each script starts
// its sheet again and fires all 16 in one AnimScript::Update. The peer runs
// a plain loop over the same frame and event arrays with the same bounds
// and touches each record: a ratio.
//
// And 1,000 animator-tree selectors answering GetTime on their seven fixed
// channels (each channel's set animator with a timeline of its own), beside
// a plain array of the same channel records read through the same
// timelines: a ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "characters/AnimScript.h"
#include "level/AnimatorTreeSelector.h"
#include "level/CustomTimelineController.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "objects/GameObject.h"
#include "support/LevelKitObjects.h"

namespace {

constexpr std::int32_t kScripts = 1000;
constexpr std::int32_t kEvents = 16;
constexpr std::int32_t kDope = 1;

// The scripts are given a raw pointer to the owner. Members are destroyed in reverse order, so
// declaring the owner first keeps it alive until the scripts are gone.
struct Frame
{
    Frame()
    {
        owner = gametest::MakeObject(GameObject::kTypePlain, 0, "Owner");
        // The shared set is placed before the scripts, so that they take it
        // instead of loading a file.
        auto* set = new AnimScript::AnimDopeSheetSet(-1, nullptr);
        // The count is stored apart from the vector, so both have to be set to the same size.
        set->sheetCount = 1;
        set->sheets.resize(1);
        AnimScript::AnimDopeSheet& sheet = set->sheets[0];
        // Event i sits on frame i, which gives ascending frames 0 to 15; frames and events run in
        // parallel and need equal lengths.
        for (std::int32_t i = 0; i < kEvents; ++i) {
            auto event = std::make_unique<Structs::AnimDopeParticles>();
            event->kind = Structs::AnimDope::kParticles;
            sheet.events.push_back(std::move(event));
            sheet.frames.push_back(i);
        }
        sheet.eventCount = kEvents;
        AnimScript::s_AnimDopeSheetSets[kDope] = set;
        for (std::int32_t i = 0; i < kScripts; ++i)
            scripts.push_back(std::make_unique<AnimScript>(kDope, owner.get()));
    }

    std::unique_ptr<GameObject> owner;
    std::vector<std::unique_ptr<AnimScript>> scripts;
};

// Built on the first call and shared by both cases. They call it before their timed loops, so the
// set-up is not measured.
Frame& TheFrame()
{
    static Frame frame;
    return frame;
}

void Update(benchmark::State& state)
{
    Frame& frame = TheFrame();
    for (auto _ : state) {
        for (const std::unique_ptr<AnimScript>& script : frame.scripts) {
            // Frame -1 lies before the first event on frame 0, so this call starts the sheet
            // again. Without it, passes after the first would begin at frame 15 with nothing left
            // to fire.
            script->Update(0, -1, false);
            // Frame 15 is the last event's frame, so this one step has all 16 events in its range.
            script->Update(0, kEvents - 1, false);
        }
        benchmark::DoNotOptimize(frame.scripts.back()->m_nextEvent);
    }
}

// Reads the very sheet the scripts share, through the first script's set, so both cases go through
// the same frame and event arrays.
void PlainLoop(benchmark::State& state)
{
    Frame& frame = TheFrame();
    const AnimScript::AnimDopeSheet& sheet = frame.scripts.front()->GetSet()->sheets[0];
    // One entry per script, so that the peer also stores a last frame and a next event for each of
    // the 1,000.
    std::vector<std::int32_t> lastFrames(kScripts, -1);
    std::vector<std::int32_t> nextEvents(kScripts, 0);
    for (auto _ : state) {
        for (std::int32_t s = 0; s < kScripts; ++s) {
            std::int32_t next = 0;
            // The range is above -2 and up to 15, so frames 0 to 15 all pass and next ends at 16.
            const std::int32_t last = -2;
            const std::int32_t to = kEvents - 1;
            // The index is tested first, because next reaches kEvents on each full pass and must
            // not be used to read the arrays then.
            while (next < kEvents && sheet.frames[static_cast<std::size_t>(next)] > last &&
                   sheet.frames[static_cast<std::size_t>(next)] <= to) {
                const Structs::AnimDope* event = sheet.events[static_cast<std::size_t>(next)].get();
                // Keeps the load of the event pointer, whose value is otherwise unused, from being
                // optimized away.
                benchmark::DoNotOptimize(event);
                ++next;
            }
            nextEvents[static_cast<std::size_t>(s)] = next;
            lastFrames[static_cast<std::size_t>(s)] = to;
        }
        benchmark::DoNotOptimize(nextEvents.data());
        benchmark::DoNotOptimize(lastFrames.data());
    }
}

constexpr std::int32_t kSelectors = 1000;

// Holds 1,000 selectors and, beside them, the same 7,000 channels as one flat array. The animators
// vector keeps a counted reference to each animator and is declared before selectors and records,
// so it is destroyed after them.
struct Selectors
{
    Selectors()
    {
        // One empty animation set serves all the animators; only their timelines differ.
        boost::intrusive_ptr<zanith::collada::CAnimationSet> empty(new zanith::collada::CAnimationSet());
        const std::int32_t keys[] = {g_slotMixed, g_slotTransition, g_slotAdditive, g_slotAdditiveTrans,
                                     g_slotGraph,  g_slotDefault,    g_slotLookAt};
        for (std::int32_t s = 0; s < kSelectors; ++s) {
            selectors.push_back(std::make_unique<AnimatorTreeSelector>());
            for (std::int32_t key : keys) {
                boost::intrusive_ptr<zanith::collada::CSceneNodeAnimatorSet> animator(
                    new zanith::collada::CSceneNodeAnimatorSet(empty));
                animator->setTimelineController(new CustomTimelineController());
                // Gives a channel a different time in each selector: for a key with remainder 5,
                // selector 12 starts at 17 and selector 13 at 18.
                animator->getTimelineController()->setCurrentTime(static_cast<float>(s + key % 100));
                selectors.back()->AddChannel(key, 5, animator.get(), nullptr);
                AnimatorTreeChannel record;
                record.animator = animator.get();
                // Records are laid down selector by selector in key order, the order in which
                // SelectorTimes asks. Record 9 is therefore the third key of selector 1.
                records.push_back(record);
                animators.push_back(animator);
            }
        }
        // The local array hides the member of the same name, hence this->. SelectorTimes needs the
        // keys after the constructor has ended.
        std::copy(std::begin(keys), std::end(keys), this->keys);
    }

    std::int32_t keys[7] = {};
    std::vector<boost::intrusive_ptr<zanith::collada::CSceneNodeAnimatorSet>> animators;
    std::vector<std::unique_ptr<AnimatorTreeSelector>> selectors;
    std::vector<AnimatorTreeChannel> records;
};

Selectors& TheSelectors()
{
    static Selectors selectors;
    return selectors;
}

// Makes 7,000 GetTime calls per iteration. The sum gives each result a use, so that the calls
// cannot be dropped.
void SelectorTimes(benchmark::State& state)
{
    Selectors& all = TheSelectors();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const std::unique_ptr<AnimatorTreeSelector>& selector : all.selectors)
            for (std::int32_t key : all.keys)
                sum += selector->GetTime(key);
        benchmark::DoNotOptimize(sum);
    }
}

void PlainChannelTimes(benchmark::State& state)
{
    Selectors& all = TheSelectors();
    for (auto _ : state) {
        float sum = 0.0f;
        for (AnimatorTreeChannel& record : all.records) {
            // Goes through the same timeline controllers as the selectors' animators but without a
            // lookup by key, and stores the time in the record as well as adding it.
            record.time = record.animator->getTimelineController()->getCurrentTime();
            sum += record.time;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The flag exists only so that its initializer runs at program start and registers the cases. The
// third argument names the case to compare with and is empty for the two peers.
const bool kRegistered = [] {
    benchsupport::Register("AnimatorTreeSelector/GetTime_1000x7", SelectorTimes,
                           "AnimatorTreeSelector/plain_records_1000x7", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("AnimatorTreeSelector/plain_records_1000x7", PlainChannelTimes, "", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::Register("AnimScript/Update_1000x16", Update, "AnimScript/plain_loop_1000x16", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::Register("AnimScript/plain_loop_1000x16", PlainLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace

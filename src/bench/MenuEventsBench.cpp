// The component movies' event paths: one request and its answer through the
// answer helper (a save-exists request answered as its handler answers,
// data and success) beside a bare dispatch of the answer event to one host
// listener; and the class notice of a component movie for a class
// "Natives" (the player's bindings, the game's 26, the 126 listeners)
// beside the player's own notice alone.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/MenuFlashBase.h"
#include "menus/MenuManager.h"
#include "support/ComponentTestMovie.h"
#include "support/MenuTestMovie.h"
#include "vantle/script/ASClass.h"

namespace {

constexpr std::int32_t kMovie = 3;

struct BenchMovie
{
    BenchMovie()
    {
        menus.LoadMovie(kMovie, false, true, true, true);
        movie = menus.GetMovie(kMovie) != nullptr ? menus.GetMovie(kMovie)->componentMovie : nullptr;
    }
    gametest::MenuTestFiles files{
        {{kMovie, gametest::BuildComponentMovie({{"", "Natives", {"NativeTestWifi", "NativeIsFlashHD"}, {}}})}}};
    MenuManager menus{nullptr, true};
    MenuFlashBase* movie = nullptr;
};

std::int64_t g_heard = 0;
void Heard(const vantle::ASNativeEventState&)
{
    ++g_heard;
}

// Answers as a save-exists request is answered: a boolean payload.
void AnswerSaveExists(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    vantle::ASValue exists;
    exists.setBool(true);
    answer.SetData(exists);
    answer.Succeed("SAVE_EXISTS_READY");
}

void BM_RequestAndAnswer(benchmark::State& state)
{
    BenchMovie bench;
    if (bench.movie == nullptr) {
        state.SkipWithError("no movie");
        return;
    }
    vantle::CharacterHandle stage = bench.movie->getStageHandle();
    stage.addEventListener(vantle::String("ASK_IF_SAVE_EXISTS"), &AnswerSaveExists, nullptr, false, 0);
    stage.addEventListener(vantle::String("SAVE_EXISTS_READY"), &Heard, nullptr, false, 0);
    for (auto _ : state)
        stage.dispatchEvent(vantle::String("ASK_IF_SAVE_EXISTS"), nullptr, 0);
    benchmark::DoNotOptimize(g_heard);
    // The bare dispatch is part of the request's path (no request made, no answer built): less work, a self-check.
    state.SetLabel("check=BM_BareDispatch");
}

void BM_BareDispatch(benchmark::State& state)
{
    BenchMovie bench;
    if (bench.movie == nullptr) {
        state.SkipWithError("no movie");
        return;
    }
    vantle::CharacterHandle stage = bench.movie->getStageHandle();
    stage.addEventListener(vantle::String("SAVE_EXISTS_READY"), &Heard, nullptr, false, 0);
    vantle::EventArgument arguments[2];
    arguments[0].name = vantle::String("data");
    arguments[0].value.setBool(true);
    arguments[1].name = vantle::String("success");
    arguments[1].value.setBool(true);
    for (auto _ : state)
        stage.dispatchEvent(vantle::String("SAVE_EXISTS_READY"), arguments, 2);
    benchmark::DoNotOptimize(g_heard);
}

void BM_ComponentClassNotice(benchmark::State& state)
{
    BenchMovie bench;
    vantle::ASClass* natives = bench.movie != nullptr ? bench.movie->findClass("", "Natives").get() : nullptr;
    if (natives == nullptr) {
        state.SkipWithError("no class");
        return;
    }
    for (auto _ : state)
        bench.movie->onClassInitialized(natives);
    // The player's own notice is part of the component movie's notice: less work, a self-check.
    state.SetLabel("check=BM_PlayerClassNotice");
}

void BM_PlayerClassNotice(benchmark::State& state)
{
    BenchMovie bench;
    vantle::ASClass* natives = bench.movie != nullptr ? bench.movie->findClass("", "Natives").get() : nullptr;
    if (natives == nullptr) {
        state.SkipWithError("no class");
        return;
    }
    for (auto _ : state)
        bench.movie->vantle::FlashFX::onClassInitialized(natives);
}

} // namespace

BENCHMARK(BM_RequestAndAnswer);
BENCHMARK(BM_BareDispatch);
BENCHMARK(BM_ComponentClassNotice);
BENCHMARK(BM_PlayerClassNotice);

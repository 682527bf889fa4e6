// The mode-0 lobby row's frame tick through the production clip port on a
// built menu movie of about 500 clips: seven frame reads, up to seven
// resting sends and the focused send, each a fresh lookup. Beside it one
// lookup of "root.btn3" alone, so the tick's time reads as a number of
// lookups (about fifteen).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "RegisterCase.h"
#include "keynav/ButtonRows.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/VantleMenuClipPort.h"
#include "support/ButtonRowMovie.h"
#include "support/FakeKeyNavHost.h"
#include "support/MovieSession.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

namespace {

struct RowMovie
{
    RowMovie()
    {
        session.host.files["row.swf"] =
            gametest::BuildButtonRowMovie({"btn0", "btn1", "btn2", "btn3", "btn4", "btn5", "btn6"}, {}, 493);
        fx.load("row.swf", nullptr);
    }

    vantle_test::MovieSession session;
    vantle::RenderFX fx;
};

void LobbyRowFrameTick(benchmark::State& state)
{
    RowMovie movie;
    if (!movie.fx.find("root.btn6").isValid())
        state.SkipWithError("the built movie has no lobby row");
    VantleMenuClipPort port(&movie.fx);
    gametest::FakeKeyNavHost host(&port);
    KeyNavigationState record;
    record.m_lobbyRowFocus = 3;
    // Alternating the focus keeps resting sends in every tick.
    for (auto _ : state) {
        record.m_lobbyRowFocus = record.m_lobbyRowFocus == 3 ? 4 : 3;
        ButtonRows(record, host).NavigateLobbyRow(555);
    }
    benchmark::DoNotOptimize(movie.fx.find("root.btn3").getCurrentFrame());
    state.SetItemsProcessed(state.iterations());
}

void FindButton(benchmark::State& state)
{
    RowMovie movie;
    for (auto _ : state)
        benchmark::DoNotOptimize(movie.fx.find("root.btn3", vantle::CharacterHandle()).isValid());
    state.SetItemsProcessed(state.iterations());
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("KeyNav/LobbyRowFrameTick_500_clips", LobbyRowFrameTick, "KeyNav/Find_root.btn3",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("KeyNav/Find_root.btn3", FindButton, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace

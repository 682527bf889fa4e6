// The menu host's frame without a screen: MenuManager::Update(16) and a
// layout-only DisplayMovies over six loaded movies of 200 clips each (four
// state clips and ten looping panels of nineteen items), beside the same movies
// advanced by RenderFX::update and laid out by refreshViewport and
// setViewport called directly, with the scale mode the host gives them.
// The difference is the host's own cost per frame: finding its movies, the fades,
// the catch-up switch, the text effects and the touch feed's tests.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "menus/MenuManager.h"
#include "support/MovieBuilder.h"
#include "support/MovieSession.h"
#include "vantle/render/RenderFX.h"

namespace {

constexpr std::int32_t kMovies = 6;
constexpr std::int32_t kStep = 16;
// The host's layout of a fixed-stage movie on the device screen.
constexpr int kFixedMode = 0;
constexpr int kPanels = 10;
constexpr int kItemsPerPanel = 19;
constexpr int kStates = 4;
constexpr std::uint16_t kPanelFrames = 20;

// A 1024 x 768 menu movie at 30 frames a second: ten named panels, each a
// looping 20-frame clip of nineteen named items, and four named state
// clips (200 clips).
vantle_test::Bytes TwoHundredClipMovie()
{
    using vantle_test::BitWriter;
    constexpr std::uint16_t kItem = 1;
    constexpr std::uint16_t kPanel = 2;
    BitWriter out;
    vantle_test::writeMovieHeader(out, 1024 * 20, 768 * 20, 30 << 8, 1);
    {
        BitWriter frames;
        vantle_test::writeShowFrame(frames);
        vantle_test::writeTag(frames, 0, {});
        vantle_test::writeDefineSprite(out, kItem, 1, frames.bytes());
    }
    {
        BitWriter frames;
        std::vector<std::string> names;
        for (int item = 0; item < kItemsPerPanel; ++item)
            names.push_back("item" + std::to_string(item));
        for (int item = 0; item < kItemsPerPanel; ++item) {
            vantle_test::PlaceRecord place;
            place.depth = static_cast<std::uint16_t>(item + 1);
            place.characterId = kItem;
            place.name = names[std::size_t(item)].c_str();
            vantle_test::writePlaceObject2(frames, place);
        }
        for (std::uint16_t frame = 0; frame < kPanelFrames; ++frame)
            vantle_test::writeShowFrame(frames);
        vantle_test::writeTag(frames, 0, {});
        vantle_test::writeDefineSprite(out, kPanel, kPanelFrames, frames.bytes());
    }
    std::vector<std::string> names;
    for (int panel = 0; panel < kPanels; ++panel)
        names.push_back("panel" + std::to_string(panel));
    for (int state = 0; state < kStates; ++state)
        names.push_back("menu_" + std::to_string(state));
    for (std::size_t i = 0; i < names.size(); ++i) {
        vantle_test::PlaceRecord place;
        place.depth = static_cast<std::uint16_t>(i + 1);
        place.characterId = i < std::size_t(kPanels) ? kPanel : kItem;
        place.name = names[i].c_str();
        vantle_test::writePlaceObject2(out, place);
    }
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

// The six movies, played by one started player; each is advanced once so
// that its first frame is placed before the timing starts.
struct SixMovies
{
    SixMovies()
    {
        session.host.files["menu.swf"] = TwoHundredClipMovie();
        for (auto& movie : movies) {
            movie = std::make_shared<vantle::RenderFX>();
            movie->load("menu.swf", nullptr);
            movie->update(0, 1);
        }
    }
    bool Loaded() const
    {
        for (const auto& movie : movies)
            if (movie->getRoot() == nullptr || !movie->find("root.panel9.item18").isValid())
                return false;
        return true;
    }
    vantle_test::MovieSession session;
    std::array<std::shared_ptr<vantle::RenderFX>, kMovies> movies;
};

void MenuFrame(benchmark::State& state)
{
    SixMovies six;
    if (!six.Loaded()) {
        state.SkipWithError("a built movie did not load");
        return;
    }
    MenuManager menus(nullptr, true);
    for (std::int32_t i = 0; i < kMovies; ++i)
        menus.m_movies[i].movie = six.movies[std::size_t(i)];
    for (auto _ : state) {
        menus.Update(kStep);
        menus.DisplayMovies(0, 0, MenuManager::kDesignWidth, MenuManager::kDesignHeight, false, true, false);
    }
    // Let the movies go before the host that holds them does.
    for (std::int32_t i = 0; i < kMovies; ++i)
        menus.m_movies.erase(i);
}

void DirectFrame(benchmark::State& state)
{
    SixMovies six;
    if (!six.Loaded()) {
        state.SkipWithError("a built movie did not load");
        return;
    }
    for (auto _ : state) {
        for (const auto& movie : six.movies)
            movie->update(kStep, 0);
        for (const auto& movie : six.movies) {
            vantle::RenderFX& fx = *movie;
            fx.refreshViewport(0);
            fx.setViewport(0, 0, MenuManager::kDesignWidth, MenuManager::kDesignHeight, kFixedMode);
            fx.setViewportUnchecked(0, 0, MenuManager::kDesignWidth, MenuManager::kDesignHeight, kFixedMode);
        }
    }
}

const bool kRegistered = [] {
    // The direct calls are the movie player's part of the host's frame, our own code less the host's steps: a
    // self-check.
    benchsupport::RegisterCheck("MenuFrame/Update16_layout_6x200_clips", MenuFrame, "MenuFrame/RenderFX_direct",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("MenuFrame/RenderFX_direct", DirectFrame, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace

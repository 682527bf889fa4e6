// The menu host's hot text and lookup paths: a 200-character French line
// with eight no-break spaces made ready for a text field, beside assigning
// the same bytes to a std::string (a self-check); a state found by name among 6 movies of
// 20 states each, beside the same lookup in a std::unordered_map.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "menus/MenuManager.h"
#include "vantle/core/String.h"

namespace {

constexpr std::int32_t kMovies = 6;
constexpr std::int32_t kStatesPerMovie = 20;

// Eight signs after spaces, padded to 200 characters.
std::string FrenchLine()
{
    std::string line = "Objectif : 3 ; Vie : 80 % ! Munitions : 12 ? Bonus - Temps 1:23";
    while (line.size() < 200)
        line += 'e';
    return line;
}

void BM_MenuFormatText(benchmark::State& state)
{
    const std::string line = FrenchLine();
    vantle::String out;
    MenuManager::FormatText(out, line.c_str());
    std::size_t spaces = 0;
    for (std::size_t at = std::string(out.c_str()).find("\xC2\xA0"); at != std::string::npos;
         at = std::string(out.c_str()).find("\xC2\xA0", at + 2))
        ++spaces;
    if (line.size() != 200 || spaces != 8) {
        state.SkipWithError("the line is not 200 characters with eight no-break spaces");
        return;
    }
    for (auto _ : state) {
        MenuManager::FormatText(out, line.c_str());
        benchmark::DoNotOptimize(out.c_str());
    }
    // The assignment applies none of the rules: a self-check.
    state.SetLabel("check=BM_StringAssign");
}

void BM_StringAssign(benchmark::State& state)
{
    const std::string line = FrenchLine();
    std::string out;
    for (auto _ : state) {
        out.assign(line.c_str());
        benchmark::DoNotOptimize(out.data());
    }
}

std::vector<std::string> StateNames()
{
    std::vector<std::string> names;
    for (std::int32_t movie = 0; movie < kMovies; ++movie)
        for (std::int32_t state = 0; state < kStatesPerMovie; ++state)
            names.push_back("menu_" + std::to_string(movie) + "_" + std::to_string(state));
    return names;
}

void BM_MenuFindState(benchmark::State& state)
{
    MenuManager menus;
    const std::vector<std::string> names = StateNames();
    for (std::int32_t movie = 0; movie < kMovies; ++movie)
        menus.LoadMovie(movie, false, true, false, false);
    // The states as the movies would have taken them from their clips.
    for (std::size_t i = 0; i < names.size(); ++i)
        menus.m_movies[static_cast<std::int32_t>(i) / kStatesPerMovie].states.emplace_back(
            std::make_unique<MenuBase>(names[i].c_str()));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(menus.FindState(names[next], -2));
        next = (next + 37) % names.size();
    }
    state.SetLabel("peer=BM_UnorderedMapFind");
}

void BM_UnorderedMapFind(benchmark::State& state)
{
    const std::vector<std::string> names = StateNames();
    std::vector<std::unique_ptr<MenuBase>> states;
    std::unordered_map<std::string, MenuBase*> byName;
    for (const std::string& name : names) {
        states.push_back(std::make_unique<MenuBase>(name.c_str()));
        byName[name] = states.back().get();
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(byName.find(names[next])->second);
        next = (next + 37) % names.size();
    }
}

} // namespace

BENCHMARK(BM_MenuFormatText);
BENCHMARK(BM_StringAssign);
BENCHMARK(BM_MenuFindState);
BENCHMARK(BM_UnorderedMapFind);

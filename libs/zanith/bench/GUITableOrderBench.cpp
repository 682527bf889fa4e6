// Ordering a table of 2,000 rows by one column, which exchanges neighbouring
// rows and so keeps equal texts in their order, beside std::stable_sort of the
// same texts with the same code-point comparison: what the table's stable
// exchange ordering costs against a library sort that keeps the same order.

#include "GuiRig.h"

#include "zanith/gui/IGUITable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace zanith;

namespace {

constexpr std::uint32_t Rows = 2000;

// Texts of one to six letters in a scrambled order, the same every run, with
// repeats so that stability matters.
const std::vector<std::wstring>& rowTexts()
{
    static const std::vector<std::wstring> texts = [] {
        std::vector<std::wstring> t;
        std::uint32_t seed = 12345;
        for (std::uint32_t i = 0; i < Rows; ++i) {
            seed = seed * 1103515245u + 12345u;
            std::wstring text(1 + (seed >> 16) % 6, L'a');
            for (std::size_t c = 0; c < text.size(); ++c)
                text[c] = static_cast<wchar_t>(L'A' + (seed >> (c * 3)) % 40);
            t.push_back(text);
        }
        return t;
    }();
    return texts;
}

bool codePointLess(const std::wstring& a, const std::wstring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(y);
    });
}

void BM_TableOrderRows(benchmark::State& state)
{
    state.SetLabel("peer=BM_StableSortRows");
    test::GuiRig rig(800, 600);
    const gui::IGUITablePtr table = rig.environment->addTable(core::recti(0, 0, 400, 300));
    table->addColumn(L"name");
    const std::vector<std::wstring>& texts = rowTexts();
    for (std::uint32_t i = 0; i < Rows; ++i)
        table->addRow(i);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::uint32_t i = 0; i < Rows; ++i)
            table->setCellText(i, 0, texts[i].c_str());
        state.ResumeTiming();
        table->orderRows(0, gui::EGOM_ASCENDING);
    }
    std::vector<std::wstring> sorted = texts;
    std::stable_sort(sorted.begin(), sorted.end(), codePointLess);
    for (std::uint32_t i = 0; i < Rows; ++i)
        if (sorted[i] != table->getCellText(i, 0)) {
            state.SkipWithError("the table's order differs from the stable sort's");
            break;
        }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_TableOrderRows)->Unit(benchmark::kMillisecond);

void BM_StableSortRows(benchmark::State& state)
{
    const std::vector<std::wstring>& texts = rowTexts();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::wstring> rows = texts;
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(), codePointLess);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_StableSortRows)->Unit(benchmark::kMillisecond);

} // namespace

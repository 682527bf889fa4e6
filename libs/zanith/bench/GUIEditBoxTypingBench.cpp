// Typing 5,000 characters, one key record at a time, into a 400-px
// word-wrapping multi-line edit box (each key breaks the text into lines and
// scrolls to the cursor), beside measuring the same growing text once per key
// with the font's getDimension: what the box's layout costs per key beyond
// one measurement of its whole text.

#include "GuiRig.h"
#include "InputScript.h"

#include "zanith/gui/IGUIEditBox.h"
#include "zanith/gui/IGUISkin.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace zanith;

namespace {

constexpr int TypedCharacters = 5000;

// Words of one to eight letters and spaces, the same every run.
const std::wstring& typedText()
{
    static const std::wstring text = [] {
        std::wstring t;
        for (int i = 0; t.size() < TypedCharacters; ++i) {
            t.append(static_cast<std::size_t>(1 + (i * 7) % 8), static_cast<wchar_t>(L'a' + i % 26));
            t += L' ';
        }
        t.resize(TypedCharacters);
        return t;
    }();
    return text;
}

void BM_EditBoxTyping(benchmark::State& state)
{
    // One measurement of the text leaves out the box's line breaking and scrolling: less work, a self-check.
    state.SetLabel("check=BM_GrowingTextMeasure");
    test::GuiRig rig(800, 600);
    const gui::IGUIEditBoxPtr box = rig.environment->addEditBox(L"", core::recti(0, 0, 400, 300));
    box->setMultiLine(true);
    box->setWordWrap(true);
    rig.environment->setFocus(box);
    std::vector<brum::KeyEvent> keys;
    for (wchar_t c : typedText())
        keys.push_back(test::keyRecord(brum::IET_KEY_PRESSED, c == L' ' ? 73u : 10u + static_cast<std::uint32_t>(c - L'a'),
                                       0, static_cast<std::uint32_t>(c)));
    for (auto _ : state) {
        box->setText(L"");
        for (const brum::KeyEvent& key : keys)
            rig.environment->OnEvent(key);
        benchmark::DoNotOptimize(box->getText());
    }
    if (std::wstring(box->getText()) != typedText())
        state.SkipWithError("the box did not take every key");
    state.SetItemsProcessed(state.iterations() * TypedCharacters);
}
BENCHMARK(BM_EditBoxTyping)->Unit(benchmark::kMillisecond);

void BM_GrowingTextMeasure(benchmark::State& state)
{
    test::GuiRig rig(800, 600);
    const boost::intrusive_ptr<gui::IGUIFont> font = rig.environment->getSkin()->getFont();
    const std::wstring& text = typedText();
    for (auto _ : state) {
        std::wstring grown;
        for (wchar_t c : text) {
            grown += c;
            benchmark::DoNotOptimize(font->getDimension(grown.c_str()));
        }
    }
    state.SetItemsProcessed(state.iterations() * TypedCharacters);
}
BENCHMARK(BM_GrowingTextMeasure)->Unit(benchmark::kMillisecond);

} // namespace

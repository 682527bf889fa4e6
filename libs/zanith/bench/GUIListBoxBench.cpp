// A list box of 10,000 rows with 20 in view, on the recording driver: its
// drawAll beside the 20 visible rows' highlight and glyph quads issued
// straight through the driver (what the box costs beyond its own quads), and
// one type-ahead key that searches every row beside a plain case-blind prefix
// scan of the same texts.

#include "GuiRig.h"
#include "InputScript.h"

#include "zanith/gui/IGUIFontBitmap.h"
#include "zanith/gui/IGUIListBox.h"
#include "zanith/gui/IGUISkin.h"

#include <benchmark/benchmark.h>

#include <cwctype>
#include <string>
#include <vector>

using namespace zanith;

namespace {

constexpr int Rows = 10000;
constexpr int Visible = 20;

// Every row starts with "row"; only the last starts with "z", so a "z" key
// searches them all.
const std::vector<std::wstring>& rowTexts()
{
    static const std::vector<std::wstring> texts = [] {
        std::vector<std::wstring> t;
        for (int i = 0; i < Rows - 1; ++i)
            t.push_back(L"row " + std::to_wstring(i));
        t.push_back(L"Zebra");
        return t;
    }();
    return texts;
}

struct SListScreen
{
    SListScreen()
    {
        const boost::intrusive_ptr<gui::IGUIFont> font = rig.environment->getSkin()->getFont();
        const std::int32_t rowHeight = static_cast<std::int32_t>(font->getDimension(L"A").Height) + 4;
        box = rig.environment->addListBox(core::recti(10, 10, 300, 10 + Visible * rowHeight));
        for (const std::wstring& text : rowTexts())
            box->addItem(text.c_str());
        box->setSelected(5000);
        rig.environment->drawAll();
        // The box's own quads: its highlight fill and its glyphs.
        const video::SColor highlight = rig.environment->getSkin()->getColor(gui::EGDC_HIGH_LIGHT);
        for (const test::GuiRecordingDriver::SQuad& q : rig.driver->quads)
            if (!q.isFill() || q.colors[0] == highlight)
                quads.push_back(q);
        rig.driver->quads.clear();
    }
    test::GuiRig rig{800, 600};
    gui::IGUIListBoxPtr box;
    std::vector<test::GuiRecordingDriver::SQuad> quads;
};

void BM_ListBoxDraw(benchmark::State& state)
{
    // The visible rows' quads issued straight leave out the box's own work: less work, a self-check.
    state.SetLabel("check=BM_RawListRowQuads");
    SListScreen s;
    for (auto _ : state) {
        s.rig.environment->drawAll();
        s.rig.driver->quads.clear();
    }
    state.SetItemsProcessed(state.iterations() * Visible);
}
BENCHMARK(BM_ListBoxDraw);

void BM_RawListRowQuads(benchmark::State& state)
{
    SListScreen s;
    video::ITexture* font =
        static_cast<gui::IGUIFontBitmap&>(*s.rig.environment->getSkin()->getFont()).getSpriteBank()->getTexture(0).get();
    if (s.quads.empty()) {
        state.SkipWithError("the list box drew nothing");
        return;
    }
    for (auto _ : state) {
        for (const test::GuiRecordingDriver::SQuad& q : s.quads) {
            const core::recti* clip = q.clipped ? &q.clip : nullptr;
            if (q.isFill())
                s.rig.driver->draw2DRectangle(q.destination, q.colors[0], q.colors[1], q.colors[3], q.colors[2], clip);
            else
                s.rig.driver->draw2DImage(font, q.destination, q.source, clip, q.colors, true);
        }
        s.rig.driver->quads.clear();
    }
    state.SetItemsProcessed(state.iterations() * Visible);
}
BENCHMARK(BM_RawListRowQuads);

void BM_ListBoxTypeAhead(benchmark::State& state)
{
    state.SetLabel("peer=BM_PlainPrefixScan");
    SListScreen s;
    s.rig.environment->setFocus(s.box);
    const brum::KeyEvent key = test::keyRecord(brum::IET_KEY_PRESSED, 35, 0, L'z');
    std::uint32_t time = 0;
    for (auto _ : state) {
        // From the top, after a pause, so that every key starts a new search.
        s.box->setSelected(0);
        time += 1000;
        s.rig.setTime(time);
        s.rig.environment->OnEvent(key);
    }
    if (s.box->getSelected() != Rows - 1)
        state.SkipWithError("the key did not find the last row");
    s.rig.setTime(0);
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_ListBoxTypeAhead);

void BM_PlainPrefixScan(benchmark::State& state)
{
    const std::vector<std::wstring>& texts = rowTexts();
    const std::wstring prefix = L"z";
    for (auto _ : state) {
        std::size_t found = texts.size();
        for (std::size_t i = 1; i < texts.size() && found == texts.size(); ++i) {
            const std::wstring& t = texts[i];
            bool match = t.size() >= prefix.size();
            for (std::size_t k = 0; match && k < prefix.size(); ++k)
                match = std::towlower(static_cast<wint_t>(t[k])) == std::towlower(static_cast<wint_t>(prefix[k]));
            if (match)
                found = i;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_PlainPrefixScan);

} // namespace

// Loading a GUI file of 1,000 mixed elements into the environment beside
// reading the same file with the XML reader and the attribute reader alone,
// no element created: what making, placing and setting up the elements costs
// beyond reading their blocks.

#include "GuiFiles.h"
#include "GuiRig.h"

#include "zanith/io/CAttributes.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/io/IZanithXMLReader.h"

#include <benchmark/benchmark.h>

#include <cwchar>
#include <string>

using namespace zanith;

namespace {

constexpr int Elements = 1000;

struct SGUIFile
{
    SGUIFile()
    {
        for (int offset = 0; made < Elements; offset = (offset + 10) % 200)
            made += test::addMixedElements(*rig.environment, nullptr, offset);
        bytes = test::savedGUI(*rig.environment);
        rig.environment->clear();
    }
    test::GuiRig rig{800, 600};
    int made = 0;
    std::string bytes;
};

void BM_LoadGUIFile(benchmark::State& state)
{
    // Reading the blocks alone makes no element: less work, a self-check.
    state.SetLabel("check=BM_ReadGUIFileBlocksOnly");
    SGUIFile file;
    for (auto _ : state) {
        if (!file.rig.environment->loadGUI(test::guiReadFile(file.bytes), nullptr))
            state.SkipWithError("the file did not load");
        state.PauseTiming();
        file.rig.environment->clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * file.made);
}
BENCHMARK(BM_LoadGUIFile)->Unit(benchmark::kMillisecond);

void BM_ReadGUIFileBlocksOnly(benchmark::State& state)
{
    SGUIFile file;
    const boost::intrusive_ptr<video::IVideoDriver> driver = file.rig.driver;
    for (auto _ : state) {
        const io::IXMLReaderPtr reader = io::createXMLReader(test::guiReadFile(file.bytes));
        int blocks = 0;
        while (reader->read()) {
            if (reader->getNodeType() != io::EXNT_ELEMENT || std::wcscmp(reader->getNodeName(), L"attributes") != 0)
                continue;
            // One set per block, as loading makes them.
            const io::IAttributesPtr attributes = new io::CAttributes(driver);
            io::CXMLAttributesReader(reader, true, nullptr).read(attributes.get());
            ++blocks;
        }
        benchmark::DoNotOptimize(blocks);
    }
    state.SetItemsProcessed(state.iterations() * file.made);
}
BENCHMARK(BM_ReadGUIFileBlocksOnly)->Unit(benchmark::kMillisecond);

} // namespace

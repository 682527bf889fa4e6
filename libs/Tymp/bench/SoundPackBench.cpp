// Reading a sound pack of 2,000 sounds, 50 groups, 20 banks and 300 events
// from memory, beside a bare TinyXML parse of the same text: the pack's own
// work (reading the records, the label index, the events) over the parse.
// The parse is only part of a load, and the load's own work is other work
// than a parse, so both are self-checks (both times, no ratio).
#include "tymp_engine.h"
#include "tymp_soundpack_xml.h"

#include "MemoryFiles.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <string>

namespace {
// Builds a sound pack as XML text and times loading it against parsing the same text with TinyXML
// alone. The two load cases put the text into in-memory files under the name that LoadXML is
// given, and keep the engine up from before the pack is made until after the last load. One of
// them times whole loads and checks the counts at the end; the other does a parse and a load in
// each iteration and reports the difference.
std::string GeneratedPack()
{
    std::string text = "<?xml version=\"1.0\"?>\n<soundpack>\n"
                       "<config apiversion=\"2.7.1\" console=\"phone\" nameofgame=\"Arkwarden\"/>\n";
    text += "<groups size=\"50\">\n<group name=\"master\"/>\n";
    // Starts at 1 because the master group is the first of the 50 that the size attribute gives.
    for (int i = 1; i < 50; ++i)
        text += "<group name=\"group" + std::to_string(i) + "\" parent=\"group" + std::to_string(i / 2) +
                "\" bus=\"AUX1\" mode3d=\"yes\" gain=\"-3\" refdistance=\"2\" maxdistance=\"60\" rolloff=\"1.5\" "
                "basegain=\"-1.5\" mingainmod=\"-2\" maxgainmod=\"2\" basepitch=\"100\" minpitchmod=\"-20\" "
                "maxpitchmod=\"20\" fadeonplay=\"0.1\" fadeonstop=\"0.2\"/>\n";
    text += "</groups>\n<banks size=\"20\">\n<bank label=\"default\" maxplaybacks=\"32\"/>\n";
    for (int i = 1; i < 20; ++i)
        text += "<bank label=\"bank" + std::to_string(i) + "\" parent=\"default\" maxplaybacks=\"4\" threshold=\"3\" "
                "behaviour=\"steal lowest priority\" priority=\"2\"/>\n";
    text += "</banks>\n<sounds size=\"2000\">\n";
    for (int i = 0; i < 2000; ++i)
        text += "<sound label=\"sound" + std::to_string(i) + "\" bank=\"bank" + std::to_string(i % 20) +
                "\" group=\"group" + std::to_string(i % 50) + "\" priority=\"" + std::to_string(i % 7) +
                "\" format=\"ogg\" loadingflags=\"load to ram\" basegain=\"-6\" maxpitchmod=\"30\" "
                "customparam=\"a,b,c\"/>\n";
    text += "</sounds>\n<events size=\"300\">\n";
    static const char* const kTypes[] = {"random", "playlist", "pl_random"};
    // Three types in turn over 300 events make 100 of each.
    for (int i = 0; i < 300; ++i) {
        text += "<event label=\"event" + std::to_string(i) + "\" type=\"" + kTypes[i % 3] + "\" value=\"";
        // Six different sounds per event; the modulo keeps the labels within the 2,000 written
        // above: event 299 starts at 2,093, which becomes sound93.
        for (int k = 0; k < 6; ++k)
            text += "sound" + std::to_string((i * 7 + k * 13) % 2000) + (k < 5 ? "," : "");
        text += "\" params=\"2;90\" cooldownvalue=\"0.5\" cooldowntype=\"time\"/>\n";
    }
    return text + "</events>\n</soundpack>\n";
}

void BM_TiXmlParse(benchmark::State& state)
{
    const std::string text = GeneratedPack();
    for (auto _ : state) {
        // Made inside the loop, so building and freeing the tree both count as part of the parse.
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.Error());
    }
}

void BM_SoundPackLoadXML(benchmark::State& state)
{
    MemoryFiles files;
    files.Add("pack.xml", GeneratedPack());
    tymp::TympEngine::GetTympEngine();
    tymp::TympSoundPackXML pack;
    for (auto _ : state)
        benchmark::DoNotOptimize(pack.LoadXML("pack.xml"));
    // Checked outside the timing and after repeated loads into one pack, so it also catches
    // records that pile up from one load to the next.
    if (pack.GetSoundCount() != 2000 || pack.GetEventCount() != 300)
        state.SkipWithError("the generated pack did not load");
    tymp::TympEngine::DestroyTympEngine();
    state.SetLabel("check=BM_TiXmlParse");
}

// Each iteration's time is a whole load less a bare parse of the same text.
void BM_SoundPackOwnWork(benchmark::State& state)
{
    MemoryFiles files;
    const std::string text = GeneratedPack();
    files.Add("pack.xml", text);
    tymp::TympEngine::GetTympEngine();
    tymp::TympSoundPackXML pack;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            // The inner block destroys the document before the next clock reading, so freeing the
            // tree belongs to the parse time.
            TiXmlDocument document;
            document.Parse(text.c_str());
            benchmark::DoNotOptimize(document.Error());
        }
        auto parsed = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pack.LoadXML("pack.xml"));
        auto loaded = std::chrono::steady_clock::now();
        double own = std::chrono::duration<double>((loaded - parsed) - (parsed - start)).count();
        // A load of 5 ms after a parse of 3 ms counts as 2 ms; noise can make the difference
        // negative, and zero is reported then.
        state.SetIterationTime(own > 0.0 ? own : 0.0);
    }
    tymp::TympEngine::DestroyTympEngine();
    state.SetLabel("check=BM_TiXmlParse");
}
}

BENCHMARK(BM_TiXmlParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundPackLoadXML)->Unit(benchmark::kMicrosecond);
// Manual time makes the library use the value from SetIterationTime; otherwise the parse and the
// load would both be counted in full.
BENCHMARK(BM_SoundPackOwnWork)->UseManualTime()->Unit(benchmark::kMicrosecond);

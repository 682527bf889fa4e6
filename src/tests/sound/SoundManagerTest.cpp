// The sound manager: the silent base class, the incremental start-up of the
// audio engine's manager over a generated sound pack (record batches, the
// archive mount, scripts, events, buses and volumes), a start-up without a
// pack, and the text rules of delays and script names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveTestSupport.h"
#include "resources/FileManager.h"
#include "settings/GameSettings.h"
#include "sound/SoundManager.h"
#include "sound/SoundManagerTymp.h"
#include "sound/SoundScript.h"
#include "sound/SoundScriptInstance.h"
#include "sound/dsp/ReverbHQ.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"
#include "support/SilentAudioOutput.h"
#include "support/ReverbBankWriter.h"
#include "support/SoundScriptWriter.h"
#include "shell/Gameplay.h"
#include "tymp_data_obj.h"
#include "tymp_engine.h"
#include "tymp_engine_internal.h"
#include "tymp_file_system_interface.h"
#include "world/World.h"

namespace {

TEST(SoundManagerBase, TheBareManagerIsSilentAndStartedAtOnce)
{
    SoundManager bare;
    tymp::EmitterHandle emitter;
    const float at[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(bare.PlaySoundEx(3, at, true, 1.0f, 1.0f, 0, true, &emitter, 0, 1.0f, 10.0f, nullptr, 0, nullptr), -1);
    EXPECT_FALSE(emitter.IsValid());
    EXPECT_EQ(bare.PlayEvent(700, nullptr, true), -1);
    EXPECT_FALSE(bare.IsPlaying(3, 0));
    EXPECT_EQ(bare.GetPlayTime(3), -1);
    EXPECT_EQ(bare.GetDuration(3), 0);
    EXPECT_FALSE(bare.IsSuspended());
    bare.Suspend();
    EXPECT_FALSE(bare.IsSuspended());
    EXPECT_EQ(bare.GetMusicGroupsMask(), 0u);
    EXPECT_EQ(bare.GetSoundGroupsMask(), 0u);
    EXPECT_EQ(bare.GetThirdGroupsMask(), 0u);
    EXPECT_EQ(bare.ReservedA() | bare.ReservedB() | bare.ReservedC(), 0);
    EXPECT_TRUE(bare.InitStep());
}

// The silent output, without engine threads, for one test; the manager that
// the test makes destroys the engine.
class SilentAudio
{
public:
    ~SilentAudio() { tymp::TympEngine::DestroyTympEngine(); }
    gametest::SilentAudioOutput output;
};

// Resource ids of the pack's sounds: sound i is resource kFirstSound + i,
// "sfx/<id>.wav"; the voice sound with a script has "sfx/__Voice_07.wav".
constexpr std::int32_t kFirstSound = 100;
constexpr std::int32_t kSounds = 600;
constexpr std::int32_t kVoice = 5;
constexpr std::int32_t kScriptResource = 90;

std::string SoundFile(std::int32_t i)
{
    return i == kVoice ? "__Voice_07.wav" : std::to_string(kFirstSound + i) + ".wav";
}

std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// One second of 8 kHz mono silence as a PCM WAV file.
std::string Wav()
{
    return ToText(Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", Bytes(16000, 0))}));
}

// The kinds of the pack's sounds: 0 for the first three, then by i % 6 the
// kinds 2, 3, 1, 2, 2, 6.
std::int32_t KindOf(std::int32_t i)
{
    if (i < 3)
        return 0;
    static const std::int32_t cycle[] = {2, 3, 1, 2, 2, 6};
    return cycle[i % 6];
}

struct PackEvent
{
    const char* type;
    std::vector<std::int32_t> members;
    const char* params;
    const char* custom;
};

// Events: 0 random of 7 kind-3 members, 1 playlist of 2 kind-3 members, 2
// pl_random of kind-1 members, 3 random with a history above its count, 4
// without members, 5 with spread delay and a chance above 100.
const std::vector<PackEvent>& Events()
{
    static const std::vector<PackEvent> events = {
        {"random", {7, 13, 19, 25, 31, 37, 43}, "0;0", "1000-1500,200,80"},
        {"playlist", {7, 13}, "0;0", "800,0,100"},
        {"pl_random", {8, 14, 20}, "1;7", "-300,50,50"},
        {"random", {10, 11, 12}, "5;20", "0,0,100"},
        {"random", {}, "0;0", "0,0,100"},
        {"playlist", {10, 16}, "200;0", ",,250"},
    };
    return events;
}

std::string PackXml()
{
    std::string xml = "<soundpack>\n<groups size=\"10\">";
    for (int g = 0; g < 10; ++g)
        xml += "<group name=\"g" + std::to_string(g) + "\"" + (g ? " parent=\"g0\"" : "") + "/>";
    xml += "</groups>\n<banks size=\"2\"><bank label=\"default\"/><bank label=\"voices\" parent=\"default\"/></banks>\n";
    xml += "<sounds size=\"" + std::to_string(kSounds) + "\">\n";
    for (std::int32_t i = 0; i < kSounds; ++i) {
        const bool voice = i == kVoice;
        const std::string kind = std::to_string(KindOf(i));
        xml += "<sound label=\"s" + std::to_string(i) + "\" filename=\"" + std::to_string(kFirstSound + i) +
               "\" format=\"pcm\" group=\"g" + std::to_string(i % 10) + "\"" + (voice ? " bank=\"voices\"" : "") +
               (i == 1 ? " loadingflags=\"load and decode\" maxdistance=\"99999\" priority=\"9\" killonresume=\"yes\" loop=\"yes\""
                       : "") +
               (i == 2 ? " loadingflags=\"load to ram\" maxdistance=\"-5\"" : "") +
               (i == 3 ? " maxdistance=\"40.7\"" : "") + " customparam=\"" +
               (i == 4 ? std::string() : kind + (i % 4 == 0 ? ",1" : ",0") + (voice ? ",1" : ",0")) + "\"/>\n";
    }
    xml += "</sounds>\n<events size=\"" + std::to_string(Events().size()) + "\">\n";
    for (std::size_t e = 0; e < Events().size(); ++e) {
        const PackEvent& event = Events()[e];
        std::string members;
        for (std::int32_t m : event.members)
            members += (members.empty() ? "s" : " s") + std::to_string(m);
        xml += "<event label=\"e" + std::to_string(e) + "\" type=\"" + event.type + "\" value=\"" + members +
               "\" params=\"" + event.params + "\" cooldowntype=\"plays\" cooldownvalue=\"2.9\" customparam=\"" +
               event.custom + "\"/>\n";
    }
    return xml + "</events>\n</soundpack>\n";
}

// A data folder with the resource index, the game's audio archive "data_1"
// holding the pack and the preset bank (its members are found by the number
// their names begin with), and (when asked) the expansion
// archive whose tagged pack "data_1" holds the sounds; the voice sound's
// script is a resource of its own.
class SoundStartUp : public ::testing::Test
{
protected:
    // withSounds: the expansion archive with the sounds; withPack: the audio
    // archive with the pack (else no audio archive at all).
    void Build(bool withSounds, bool withPack = true)
    {
        std::vector<gametest::IndexEntry> index;
        for (std::int32_t id = 0; id <= SoundManagerTymp::kSoundPackResource; ++id)
            index.push_back({"data/none/r" + std::to_string(id) + ".bin", "r" + std::to_string(id) + "_bin"});
        index[SoundManagerTymp::kSoundPackResource] = {"sfx/13545.xml", "pack_xml"};
        index[SoundManagerTymp::kReverbPresetResource] = {"sfx/12048.fxb", "reverb_fxb"};
        index[kScriptResource] = {"data/sfx/90.bin", "voice_07_soundscript"};
        for (std::int32_t i = 0; i < kSounds; ++i)
            index[kFirstSound + i] = {"sfx/" + SoundFile(i), "s" + std::to_string(i) + "_wav"};
        const Bytes resources = gametest::BuildResArray(index);
        ASSERT_TRUE(manager.Load(resources.data(), static_cast<std::int32_t>(resources.size())));
        FileManager::s_mgr = &manager;
        const Bytes script = gametest::SoundScriptBytes({{0, 1}, {400, 0}});
        ASSERT_TRUE(files.AddArchive("data_5", {{gametest::CompressedMember("data/sfx/90.bin"),
                                                 ToText(gametest::CompressedEntry(ToText(script)))}}));
        if (withPack) {
            ASSERT_TRUE(files.AddArchive(
                "data_1", {{"12048.fxb", ToText(gametest::FxbBankBytes(gametest::GameReverbPrograms()))},
                           {"13545.xml", PackXml()}}));
        }

        SoundManagerTymp::s_expansionArchivePath = files.Root() + "/main.obb";
        if (withSounds) {
            std::string data;
            std::vector<PackRecord> records;
            const std::string wav = Wav();
            for (std::int32_t i = 0; i < kSounds; ++i) {
                records.push_back({SoundFile(i), static_cast<std::uint32_t>(data.size()),
                                   static_cast<std::uint32_t>(wav.size())});
                data += wav;
            }
            ZipWriter obb;
            obb.Add("data_1", ToText(TaggedPack(data, PackIndex(records))));
            files.Write("main.obb", obb.Finish());
        }
    }
    void TearDown() override
    {
        FileManager::s_mgr = nullptr;
        SoundManagerTymp::s_expansionArchivePath.clear();
        tymp::FileSystemInterface::DestroyInstance();
    }
    // Runs InitStep once, with what it says on the console.
    bool Step(SoundManagerTymp& sound, std::string* printed = nullptr)
    {
        gametest::ConsoleCapture console;
        const bool done = sound.InitStep();
        const std::string out = console.Take();
        if (printed)
            *printed = out;
        return done;
    }
    bool Filled(const SoundManagerTymp& sound, std::int32_t id)
    {
        const SoundManagerTymp::SoundRecord* record = sound.GetSound(id);
        return record && record->resourceId >= 0;
    }

    gametest::LogFilterScope filters;
    SilentAudio audio;
    gametest::GameFiles files;
    FileManager manager;
};

TEST_F(SoundStartUp, StepsFillTheTablesInBatchesAndMountTheSoundArchive)
{
    Build(true);
    SoundManagerTymp::ProfileSwitches profile;
    profile.audioDriver = true;
    SoundManagerTymp sound(profile);
    EXPECT_EQ(sound.GetMusicGroupsMask(), 66u);
    EXPECT_EQ(sound.GetSoundGroupsMask(), 956u);
    EXPECT_EQ(sound.GetThirdGroupsMask(), 784u);
    EXPECT_EQ(sound.ReservedA() | sound.ReservedB() | sound.ReservedC(), 0);

    std::string printed;
    EXPECT_FALSE(Step(sound, &printed));
    EXPECT_EQ(printed, "sound manager step 0\nDATA_1 result Success\n");
    EXPECT_EQ(sound.GetSoundCount(), kSounds);
    EXPECT_EQ(sound.GetEventCount(), static_cast<std::int32_t>(Events().size()));
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    EXPECT_EQ(engine->GetDriverParameter(2), 2);
    EXPECT_EQ(engine->GetDriverParameter(3), 1);
    EXPECT_EQ(sound.GetReverbBus(), nullptr);
    EXPECT_EQ(sound.GetFilterBus(), nullptr);
    EXPECT_FALSE(Filled(sound, 0));

    // 250, 250 and 100 records, one batch per call.
    const std::int32_t ends[] = {250, 500, 600};
    for (std::int32_t end : ends) {
        EXPECT_FALSE(Step(sound, &printed));
        EXPECT_EQ(printed, "sound manager step 1\n");
        EXPECT_TRUE(Filled(sound, end - 1)) << end;
        if (end < kSounds) {
            EXPECT_FALSE(Filled(sound, end)) << end;
        }
    }
    EXPECT_EQ(sound.GetStep(), 2);

    // Kind 0 loaded at once from the mounted pack; others wait for a play.
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(sound.GetSound(i)->data.IsValid()) << i;
        EXPECT_EQ(sound.GetSound(i)->duration, 1000) << i;
    }
    EXPECT_FALSE(sound.GetSound(6)->data.IsValid());

    EXPECT_FALSE(Step(sound, &printed));
    EXPECT_EQ(printed, "sound manager step 2\n");
    const SoundScript* script = sound.GetSound(kVoice)->script;
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetCount(), 2);
    for (std::int32_t i = 0; i < kSounds; ++i)
        if (i != kVoice) {
            ASSERT_EQ(sound.GetSound(i)->script, nullptr) << i;
        }

    // The volumes follow the settings: sound groups at 50 %, music at 80 %.
    GameSettings settings;
    settings.soundsVolume = 50;
    settings.musicVolume = 80;
    EXPECT_FALSE(Step(sound, &printed));
    EXPECT_EQ(printed, "sound manager step 3\n");
    for (std::int32_t group = 0; group < 10; ++group) {
        const float expected = (66u >> group) & 1 ? 0.8f : (956u >> group) & 1 ? 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(engine->GetGroupVolume(group), expected) << group;
    }
    EXPECT_TRUE(Step(sound, &printed));
    EXPECT_EQ(printed, "sound manager step 4\n");
    EXPECT_TRUE(Step(sound));
    EXPECT_EQ(sound.GetGroupCount(), 10);
    EXPECT_FLOAT_EQ(sound.GetGroupVolumeFactor(9), 1.0f);

    // The voice's script runs on an emitter until the sound stops; a sound
    // without a script starts no run.
    tymp::EmitterHandle emitter = engine->CreateEmitter(sound.GetSound(0)->data, EmitterParams());
    engine->Play(emitter);
    sound.StartScript(kVoice, emitter, nullptr);
    sound.StartScript(0, emitter, nullptr);
    ASSERT_EQ(sound.GetScriptInstances().size(), 1u);
    engine->Seek(emitter, 0.1f);
    sound.Update(16);
    ASSERT_EQ(sound.GetScriptInstances().size(), 1u);
    EXPECT_EQ(sound.GetScriptInstances().front()->GetNextEntry(), 1);
    engine->Stop(emitter, 0.0f);
    sound.Update(16);
    EXPECT_TRUE(sound.GetScriptInstances().empty());
    // A run still going when the manager goes is forgotten with it.
    engine->Play(emitter);
    sound.StartScript(kVoice, emitter, nullptr);
    emitter = tymp::EmitterHandle();
}

TEST_F(SoundStartUp, RecordsTakeThePacksFields)
{
    Build(false);
    SoundManagerTymp sound(SoundManagerTymp::ProfileSwitches{});
    for (int i = 0; i < 4; ++i)
        Step(sound);
    struct Expected
    {
        std::int32_t id;
        std::int32_t kind;
        std::uint8_t streamed;
        std::uint16_t maxDistance;
        std::uint8_t sendToReverb;
        std::int8_t group;
    };
    // Sound 1 is decoded into memory and its distance held to 16 bits, sound
    // 2 is loaded to memory but streamed by the game, and a negative distance
    // reads as 0; a distance the pack does not give (the largest float) is
    // held to 16 bits too; sound 4 has no custom parameters at all.
    const Expected cases[] = {
        {1, 0, 0, 65535, 0, 1}, {2, 0, 1, 0, 0, 2},         {3, 2, 1, 40, 0, 3},
        {4, 0, 1, 65535, 0, 4}, {8, 1, 1, 65535, 1, 8}, {kVoice, 6, 1, 65535, 0, 5},
    };
    for (const Expected& c : cases) {
        const SoundManagerTymp::SoundRecord* record = sound.GetSound(c.id);
        ASSERT_NE(record, nullptr) << c.id;
        EXPECT_EQ(record->kind, c.kind) << c.id;
        EXPECT_EQ(record->streamed, c.streamed) << c.id;
        EXPECT_EQ(record->maxDistance, c.maxDistance) << c.id;
        EXPECT_EQ(record->sendToReverb, c.sendToReverb) << c.id;
        EXPECT_EQ(record->group, c.group) << c.id;
        EXPECT_EQ(record->resourceId, kFirstSound + c.id) << c.id;
        EXPECT_EQ(record->format, 1) << c.id;
    }
    EXPECT_EQ(sound.GetSound(1)->priority, 9);
    EXPECT_EQ(sound.GetSound(1)->killOnResume, 1);
    EXPECT_EQ(sound.GetSound(1)->packLoop, 1);
    EXPECT_EQ(sound.GetSound(2)->packLoop, 0);
    EXPECT_EQ(sound.GetSound(kVoice)->bank, 1);
    EXPECT_EQ(sound.GetSound(kSounds), nullptr);
    EXPECT_EQ(sound.GetSound(-1), nullptr);
}

TEST_F(SoundStartUp, EventsAreTrimmedParsedAndClamped)
{
    Build(true);
    for (bool fullVariety : {false, true}) {
        SoundManagerTymp::ProfileSwitches profile;
        profile.fullSoundVariety = fullVariety;
        SoundManagerTymp sound(profile);
        for (int i = 0; i < 7; ++i)
            Step(sound);
        ASSERT_EQ(sound.GetStep(), 4);
        struct Expected
        {
            std::int32_t count;
            std::int32_t delay;
            std::int32_t spreadEnd;
            std::int32_t cooldownMs;
            std::int8_t chance;
            std::int8_t history;
        };
        const Expected cases[] = {
            {fullVariety ? 7 : 2, 1000, 1500, 200, 80, 0},
            {fullVariety ? 2 : 1, 800, -1, 0, 100, 0},
            {fullVariety ? 3 : 1, 0, 300, 50, 50, static_cast<std::int8_t>(fullVariety ? 1 : 0)},
            {3, 0, -1, 0, 100, 2},
            {0, 0, -1, 0, 100, 0},
            {2, 0, -1, 0, 100, 1},
        };
        for (std::size_t e = 0; e < Events().size(); ++e) {
            const SoundManagerTymp::EventRecord* event = sound.GetEvent(static_cast<std::int32_t>(e));
            ASSERT_NE(event, nullptr);
            const Expected& c = cases[e];
            EXPECT_EQ(event->count, c.count) << e;
            EXPECT_EQ(event->delay, c.delay) << e;
            EXPECT_EQ(event->delaySpreadEnd, c.spreadEnd) << e;
            EXPECT_EQ(event->cooldownMs, c.cooldownMs) << e;
            EXPECT_EQ(event->chance, c.chance) << e;
            EXPECT_EQ(event->history, c.history) << e;
            EXPECT_EQ(event->position, 0) << e;
            if (c.count > 0) {
                EXPECT_EQ(event->cooldownValue, 2) << e;
            }
        }
        // The random event keeps members of its list (shuffled once); the
        // playlist keeps its order; the kind-1 event's kept members are
        // loaded.
        const SoundManagerTymp::EventRecord* random = sound.GetEvent(0);
        std::vector<std::int32_t> kept(random->members, random->members + random->count);
        for (std::int32_t member : kept)
            EXPECT_NE(std::find(Events()[0].members.begin(), Events()[0].members.end(), member),
                      Events()[0].members.end());
        if (fullVariety) {
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, Events()[0].members);
        }
        EXPECT_EQ(sound.GetEvent(1)->members[0], 7);
        for (std::size_t m = 0; m < Events()[2].members.size(); ++m) {
            const std::int32_t member = Events()[2].members[m];
            EXPECT_EQ(sound.GetSound(member)->data.IsValid(), fullVariety || m == 0) << member;
        }
        EXPECT_FALSE(sound.GetSound(9)->data.IsValid());
        EXPECT_EQ(sound.GetEvent(static_cast<std::int32_t>(Events().size())), nullptr);
    }
}

// The decoder kind behind a sound's data: 0 once decoded into memory, 1 for
// a WAV file read as it plays.
std::int32_t DecoderKindOf(const SoundManagerTymp& sound, std::int32_t id)
{
    tymp::DataObj* data =
        tymp::TympEngineInternal::GetTympEngineInternal()->FindDataSource(sound.GetSound(id)->data);
    return data && data->m_decoder ? data->m_decoder->GetDecoderType() : -1;
}

TEST_F(SoundStartUp, AMultiplayerLevelStreamsEverySound)
{
    Build(true);
    for (bool multiplayer : {false, true}) {
        World world;
        world.m_isMultiplayer = multiplayer;
        Gameplay gameplay;
        gameplay.m_world = &world;
        Gameplay::s_instance = &gameplay;
        {
            SoundManagerTymp sound(SoundManagerTymp::ProfileSwitches{});
            for (int i = 0; i < 4; ++i)
                Step(sound);
            // Sound 1 asks to be decoded, sound 2 only to be read into memory.
            EXPECT_EQ(DecoderKindOf(sound, 1), multiplayer ? 1 : 0) << multiplayer;
            EXPECT_EQ(DecoderKindOf(sound, 2), 1) << multiplayer;
        }
        Gameplay::s_instance = nullptr;
        gameplay.m_world = nullptr;
    }
}

TEST_F(SoundStartUp, BusPluginsAreAttachedAndDetached)
{
    Build(false);
    {
        SoundManagerTymp::ProfileSwitches profile;
        profile.reverbBus = true;
        profile.filterBus = true;
        SoundManagerTymp sound(profile);
        std::string printed;
        Step(sound, &printed);
        // No expansion archive: the data folder's own "data_1".
        EXPECT_EQ(printed, "sound manager step 0\nDATA_1 result Success\n");
        ASSERT_NE(sound.GetReverbBus(), nullptr);
        ASSERT_NE(sound.GetFilterBus(), nullptr);
        EXPECT_NE(sound.GetReverbBus()->GetReverb(), nullptr);
        EXPECT_EQ(sound.GetFilterBus()->GetReverb(), nullptr);
        // Attached: another plug-in cannot take the other bus.
        tymp::ReverbHQ other(tymp::ReverbHQ::kFilterOnly);
        EXPECT_FALSE(tymp::TympEngine::GetTympEngine()->SetBusDSP("AUX1", sound.GetReverbBus()));
        EXPECT_EQ(tymp::TympEngine::GetTympEngine()->GetDriverParameter(3), 0);
    }
}

TEST_F(SoundStartUp, WithoutAPackEveryOperationWorksOnEmptyTables)
{
    Build(false, false);
    SoundManagerTymp sound(SoundManagerTymp::ProfileSwitches{});
    std::string printed;
    EXPECT_FALSE(Step(sound, &printed));
    // The step's lines, between the log's errors that say what is missing.
    EXPECT_EQ(printed.rfind("sound manager step 0\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("\nDATA_1 result Failed\n"), std::string::npos) << printed;
    EXPECT_EQ(sound.GetSoundCount(), 0);
    EXPECT_EQ(sound.GetEventCount(), 0);
    std::int32_t steps = 1;
    while (!Step(sound) && steps < 10)
        ++steps;
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(sound.GetSound(0), nullptr);
    EXPECT_EQ(sound.GetEvent(0), nullptr);
    sound.LoadSound(0, true);
    sound.LoadSound(-1, false);
    sound.StartScript(0, tymp::EmitterHandle(), nullptr);
    sound.SetGroupsVolumeRaw(0xFFFFFFFFu, 0.5f, true);
    sound.Update(16);
    EXPECT_TRUE(sound.GetScriptInstances().empty());
    EXPECT_EQ(sound.PlaySoundEx(0, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, 0, 1.0f, 1.0f, nullptr, 0, nullptr),
              -1);
    EXPECT_FALSE(sound.IsPlaying(0, 0));
}

TEST(SoundTexts, DelaysSplitAtTheFirstDash)
{
    const struct
    {
        const char* text;
        std::int32_t delay;
        std::int32_t spreadEnd;
    } cases[] = {
        {"1000-1500", 1000, 1500}, {"800", 800, -1}, {"-300", 0, 300}, {"", 0, -1},
        {"5-6-7", 5, 6},           {"x", 0, -1},     {"99999999999", 2147483647, -1},
        // The dash after spaces ends the delay: never read as a minus sign.
        {" -300", 0, 300},         {"7 -300", 7, 300},
    };
    for (const auto& c : cases) {
        std::int32_t delay = -7;
        std::int32_t spreadEnd = -7;
        SoundManagerTymp::ParseDelay(c.text, delay, spreadEnd);
        EXPECT_EQ(delay, c.delay) << c.text;
        EXPECT_EQ(spreadEnd, c.spreadEnd) << c.text;
    }
}

TEST(SoundTexts, ScriptNamesComeFromTheResourcePath)
{
    const std::string longFolder(400, 'd');
    const struct
    {
        std::string path;
        std::string name;
    } cases[] = {
        {"data/sfx/__Voice_07.wav", "voice_07_soundscript"},
        {"data/SFX/Hero.ogg", "hero_soundscript"},
        {"Line.wav", "line_soundscript"},
        {longFolder + "/Long.wav", "long_soundscript"},
        {"a.wav", "a_soundscript"},
        {".wav", ""},
        {"ab", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundManagerTymp::ScriptResourceName(c.path.c_str()), c.name) << c.path;
    EXPECT_EQ(SoundManagerTymp::ScriptResourceName(nullptr), "");
}

} // namespace

// The game's sounds as the content tool makes them from assets/game/sounds:
// the synthesizer's tones, noise, filters, envelopes and loops, and the made
// pack read back the way the game reads it: the sound manager starts on it,
// every sound loads through the audio engine and decodes to samples that are
// not silent and last as long as their description says, loops join without
// a step, and the outpost plays its music loop.

#include <gtest/gtest.h>

#include "ai/AIAwareness.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "characters/Vehicle.h"
#include "contentkit/MadeContent.h"
#include "makecontent/SoundSynth.h"
#include "menus/MenuHUD.h"
#include "objects/GameObject.h"
#include "records/RecordReader.h"
#include "records/WorldDescriptor.h"
#include "resources/FileManager.h"
#include "resources/ResStream.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "sound/SoundManagerTymp.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"
#include "support/SilentAudioOutput.h"
#include "weapons/Grenade.h"
#include "weapons/Turret.h"
#include "world/World.h"
#include "tymp_data_obj.h"
#include "tymp_decoder_interface.h"
#include "tymp_engine.h"
#include "tymp_engine_internal.h"
#include "tymp_file_system_interface.h"
#include "tymp_soundpack_xml.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Rms(const std::vector<std::int16_t>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    to = std::min(to, samples.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The mean step between neighbouring samples: high for bright sounds.
double MeanStep(const std::vector<std::int16_t>& samples)
{
    double sum = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        sum += std::abs(samples[i] - samples[i - 1]);
    return samples.size() > 1 ? sum / static_cast<double>(samples.size() - 1) : 0.0;
}

std::int32_t LargestStep(const std::vector<std::int16_t>& samples)
{
    std::int32_t most = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        most = std::max(most, std::abs(samples[i] - samples[i - 1]));
    return most;
}

// Upward zero crossings: one per period of a tone.
std::int32_t Periods(const std::vector<std::int16_t>& samples)
{
    std::int32_t n = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        n += samples[i - 1] < 0 && samples[i] >= 0;
    return n;
}

SoundSynth::Sound OneLayer(SoundSynth::Layer layer, std::int32_t lengthMs = 1000, bool loop = false)
{
    SoundSynth::Sound sound;
    sound.name = "test";
    sound.lengthMs = lengthMs;
    sound.rate = 22050;
    sound.loop = loop;
    sound.layers = {layer};
    return sound;
}

TEST(SoundSynth, TonesHaveTheirPitchAndGlideAndStayInsideFullScale)
{
    struct Case
    {
        SoundSynth::Wave wave;
        float from, to;
        std::int32_t periods; // in one second
    };
    const Case cases[] = {
        {SoundSynth::Wave::Sine, 440.0f, 440.0f, 440},
        {SoundSynth::Wave::Square, 200.0f, 200.0f, 200},
        {SoundSynth::Wave::Saw, 300.0f, 300.0f, 300},
        {SoundSynth::Wave::Triangle, 110.0f, 110.0f, 110},
        // An exponential glide from 200 to 800 Hz passes (800 - 200) / ln 4
        // periods in a second.
        {SoundSynth::Wave::Sine, 200.0f, 800.0f, 433},
    };
    for (const Case& c : cases) {
        SoundSynth::Layer layer;
        layer.wave = c.wave;
        layer.fromHz = c.from;
        layer.toHz = c.to;
        layer.level = 0.5f;
        const std::vector<std::int16_t> samples = SoundSynth::Render(OneLayer(layer));
        ASSERT_EQ(samples.size(), 22050u);
        EXPECT_NEAR(Periods(samples), c.periods, 2) << static_cast<int>(c.wave) << " " << c.from;
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        EXPECT_LE(std::max(-*low, static_cast<int>(*high)), 16384 + 1) << static_cast<int>(c.wave);
    }
    // Layers that add up past full scale are held to it, never wrapped.
    SoundSynth::Layer loud;
    loud.wave = SoundSynth::Wave::Square;
    loud.fromHz = loud.toHz = 100.0f;
    SoundSynth::Sound twice = OneLayer(loud);
    twice.layers.push_back(loud);
    const std::vector<std::int16_t> held = SoundSynth::Render(twice);
    EXPECT_EQ(*std::max_element(held.begin(), held.end()), 32767);
    EXPECT_EQ(*std::min_element(held.begin(), held.end()), -32767);
}

TEST(SoundSynth, FiltersShapeNoiseAndTheEnvelopeOpensAndCloses)
{
    SoundSynth::Layer noise;
    noise.wave = SoundSynth::Wave::Noise;
    noise.level = 0.5f;
    const std::vector<std::int16_t> plain = SoundSynth::Render(OneLayer(noise));
    SoundSynth::Layer low = noise;
    low.lowpassHz = 500.0f;
    SoundSynth::Layer high = noise;
    high.highpassHz = 5000.0f;
    const std::vector<std::int16_t> dark = SoundSynth::Render(OneLayer(low));
    const std::vector<std::int16_t> bright = SoundSynth::Render(OneLayer(high));
    EXPECT_GT(Rms(plain), 5000.0);
    // A low-pass takes the fast steps out, a high-pass keeps mostly them.
    EXPECT_LT(MeanStep(dark), MeanStep(plain) / 4.0);
    EXPECT_GT(MeanStep(bright) / Rms(bright), MeanStep(plain) / Rms(plain));
    // The same description gives the same samples.
    EXPECT_EQ(SoundSynth::Render(OneLayer(noise)), plain);

    // Attack 100 ms, decay 100 ms to half, release over the last 200 ms.
    SoundSynth::Layer shaped;
    shaped.wave = SoundSynth::Wave::Sine;
    shaped.fromHz = shaped.toHz = 1000.0f;
    shaped.attackMs = 100.0f;
    shaped.decayMs = 100.0f;
    shaped.sustain = 0.5f;
    shaped.releaseMs = 200.0f;
    const std::vector<std::int16_t> s = SoundSynth::Render(OneLayer(shaped));
    const auto at = [](std::size_t ms) { return ms * 22050 / 1000; };
    EXPECT_LT(Rms(s, 0, at(10)), Rms(s, at(90), at(110)) / 4.0);
    EXPECT_NEAR(Rms(s, at(300), at(700)) / Rms(s, at(95), at(105)), 0.5, 0.08);
    EXPECT_LT(Rms(s, at(990), at(1000)), Rms(s, at(300), at(700)) / 10.0);
    // A layer placed inside the sound is silent around it.
    SoundSynth::Layer late = shaped;
    late.startMs = 600;
    late.lengthMs = 200;
    const std::vector<std::int16_t> placed = SoundSynth::Render(OneLayer(late));
    EXPECT_EQ(Rms(placed, 0, at(600)), 0.0);
    EXPECT_EQ(Rms(placed, at(800) + 1), 0.0);
    EXPECT_GT(Rms(placed, at(600), at(800)), 1000.0);
}

TEST(SoundSynth, ALoopRunsOnFromItsEndIntoItsStartWithoutAStep)
{
    SoundSynth::Layer tone;
    tone.wave = SoundSynth::Wave::Saw;
    // 1000 ms of 123 Hz holds no whole number of periods: without the fade
    // the join would jump.
    tone.fromHz = tone.toHz = 123.0f;
    tone.level = 0.8f;
    tone.lowpassHz = 2000.0f;
    for (bool loop : {false, true}) {
        const std::vector<std::int16_t> s = SoundSynth::Render(OneLayer(tone, 1000, loop));
        std::vector<std::int16_t> joined(s.end() - 200, s.end());
        joined.insert(joined.end(), s.begin(), s.begin() + 200);
        const std::int32_t join = std::abs(s.front() - s.back());
        if (loop)
            EXPECT_LE(LargestStep(joined), LargestStep(s)) << join;
        else
            EXPECT_GT(join, 4 * static_cast<std::int32_t>(MeanStep(s)));
    }
}

// The silent output without threads for one test; the sound manager
// destroys the engine.
class SilentAudio
{
public:
    ~SilentAudio() { tymp::TympEngine::DestroyTympEngine(); }
    gametest::SilentAudioOutput output;
};

// The made content with the audio engine on its silent output.
class MadeSounds : public gametest::MadeContent
{
protected:
    void TearDown() override
    {
        MadeContent::TearDown();
        tymp::FileSystemInterface::DestroyInstance();
    }

    // The decoded samples of a loaded sound, at most limit of them, read
    // through the engine's own data source (its decoder over its stream).
    static std::vector<std::int16_t> Decoded(const tymp::DataHandle& handle, TrackParams& format, std::size_t limit)
    {
        std::vector<std::int16_t> samples;
        tymp::DataObj* data = tymp::TympEngineInternal::GetTympEngineInternal()->FindDataSource(handle);
        if (!data || !data->m_stream || !data->m_decoder)
            return samples;
        tymp::StreamCursorInterface* stream = data->m_stream->CreateNewCursor();
        tymp::DecoderCursorInterface* cursor = data->m_decoder->CreateNewCursor(stream);
        if (cursor) {
            format = cursor->GetTrackParams();
            std::int16_t block[4096];
            for (std::int32_t n; samples.size() < limit && (n = cursor->Decode(block, sizeof block)) > 0;)
                samples.insert(samples.end(), block, block + n / 2);
            samples.resize(std::min(samples.size(), limit));
            data->m_decoder->DestroyCursor(cursor);
        }
        data->m_stream->DestroyCursor(stream);
        return samples;
    }

    // The manager started on the made pack, with what its start-up said.
    std::string Start(SoundManagerTymp& sound) const
    {
        gametest::ConsoleCapture console;
        // The manager reads the pack's records a batch a step.
        const int steps = 20 + m_sources.FirstEventId() / SoundManagerTymp::kRecordBatch;
        for (int step = 0; step < steps && !sound.InitStep(); ++step) {
        }
        return console.Take();
    }

    gametest::LogFilterScope filters;
    SilentAudio audio;
};

TEST_F(MadeSounds, TheSoundManagerStartsOnThemAndEverySoundDecodesAsItsDescriptionSays)
{
    ASSERT_FALSE(m_sources.sounds.empty());
    SoundManagerTymp::ProfileSwitches profile;
    profile.reverbBus = true;
    SoundManagerTymp sound(profile);
    const std::string out = Start(sound);
    EXPECT_NE(out.find("DATA_1 result Success"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_EQ(sound.GetStep(), 4);
    // The events' numbers follow the sounds', the first at the count of
    // sounds, the last at the last event's id.
    ASSERT_FALSE(m_sources.soundEvents.empty());
    const std::int32_t firstEvent = m_sources.FirstEventId();
    ASSERT_GT(firstEvent, m_sources.sounds.back().id);
    ASSERT_EQ(sound.GetSoundCount(), firstEvent);
    EXPECT_EQ(sound.GetEventCount(), m_sources.soundEvents.back().id - firstEvent + 1);
    EXPECT_EQ(sound.GetGroupCount(), 10);
    // The reverb bus has every preset the manager changes to.
    ASSERT_NE(sound.GetReverbBus(), nullptr);
    for (std::int32_t preset = 0; preset < 4; ++preset)
        sound.ForceReverbPreset(preset);

    // The pack as the audio engine reads it, for the loop flags and labels.
    tymp::TympSoundPackXML pack;
    ASSERT_TRUE(pack.LoadXML(Application::GetResourcePath(SoundManagerTymp::kSoundPackResource)));
    for (const ContentSources::Sound& source : m_sources.sounds) {
        const std::int32_t id = source.id;
        SCOPED_TRACE(source.record.label);
        EXPECT_EQ(pack.GetSoundIndex(source.record.label.c_str()), id);
        EmitterParams params;
        ASSERT_TRUE(pack.GetEmitterParams(id, &params));
        EXPECT_EQ(params.loop != 0, source.synth.loop);

        // Kind 0: loaded at start, decoded into memory; music decoded as it
        // plays.
        const bool music = source.record.format == "vud";
        const SoundManagerTymp::SoundRecord* record = sound.GetSound(id);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->data.IsValid());
        EXPECT_EQ(record->streamed, music ? 1 : 0);
        const std::size_t length = static_cast<std::size_t>(source.synth.lengthMs) * source.synth.rate / 1000;
        TrackParams format{};
        std::vector<std::int16_t> samples = Decoded(record->data, format, 3 * length);
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.sampleRate, static_cast<std::int32_t>(source.synth.rate));
        EXPECT_EQ(format.bitsPerSample, 16);
        if (music) {
            // Native music plays on by its playlist: the third pass is the
            // first again.
            ASSERT_EQ(samples.size(), 3 * length);
            EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + length, samples.begin() + 2 * length));
            samples.resize(length);
        } else {
            EXPECT_NEAR(record->duration, source.synth.lengthMs, 1);
            ASSERT_EQ(samples.size(), length);
        }
        EXPECT_GT(Rms(samples), 500.0);
        if (source.synth.loop) {
            // Played on, the end runs into the start without a step larger
            // than the sound's own.
            std::vector<std::int16_t> joined(samples.end() - 64, samples.end());
            joined.insert(joined.end(), samples.begin(), samples.begin() + 64);
            EXPECT_LE(LargestStep(joined), LargestStep(samples));
        } else {
            // A one-shot dies away by its end.
            EXPECT_LT(Rms(samples, samples.size() - samples.size() / 50), Rms(samples) / 4.0);
        }
    }
    // The numbers the game plays by its own count are the pack's: the slide
    // a sound, the trigger's release an event of its sound; the sounds'
    // numbers between are the silence, loaded only when asked for.
    EXPECT_EQ(pack.GetSoundIndex("slide"), Character::kSoundSlide);
    EXPECT_EQ(pack.GetEventIndex("trigger_release") + firstEvent, Character::kSoundReleaseOther);
    const std::int32_t silence = FileManager::s_mgr->FindFile("unheld_wav");
    ASSERT_GE(silence, 0);
    for (const std::int32_t id : {0, Character::kSoundSlide - 1, Character::kSoundSlide + 1, firstEvent - 1}) {
        if (std::any_of(m_sources.sounds.begin(), m_sources.sounds.end(),
                        [id](const ContentSources::Sound& source) { return source.id == id; }))
            continue;
        const SoundManagerTymp::SoundRecord* record = sound.GetSound(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->resourceId, silence) << id;
        EXPECT_NE(record->kind, 0) << id;
        EXPECT_FALSE(record->data.IsValid()) << id;
    }
    // Every event given stands at its number with its sounds, which load;
    // the numbers between are events without sounds.
    std::vector<std::int32_t> given(static_cast<std::size_t>(sound.GetEventCount()), -1);
    for (const ContentSources::SoundEvent& source : m_sources.soundEvents)
        given[static_cast<std::size_t>(source.id - firstEvent)] = static_cast<std::int32_t>(source.record.sounds.size());
    for (std::int32_t e = 0; e < sound.GetEventCount(); ++e) {
        const SoundManagerTymp::EventRecord* event = sound.GetEvent(e);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->count, std::max(given[static_cast<std::size_t>(e)], 0)) << e + firstEvent;
        for (std::int32_t m = 0; m < event->count; ++m)
            EXPECT_TRUE(sound.GetSound(event->members[m])->data.IsValid()) << e + firstEvent;
    }
}

// The numbers the game plays by its own constants, each with who plays it:
// every one is a sound of the made pack or, from the first event's number
// on, an event; what the game plays as an event (SoundManager::PlayEvent)
// is one; a spoken line (an event of the voice sets) falls on the first
// voice of its set, so the voice the level enables picks its speaker. The
// manager plays each with no voice enabled and with the first, and says
// nothing of a bad id.
TEST_F(MadeSounds, EveryNumberTheGamePlaysIsASoundOrAnEventOfThePack)
{
    struct Played
    {
        std::int32_t id;
        bool asEvent; // played by SoundManager::PlayEvent
        const char* by;
    };
    const Played played[] = {
        {12, false, "World: a mission failed"},
        {13, false, "World: a mission succeeded"},
        {MenuHUD::kHintSound, false, "the HUD's hint"},
        {17, false, "the shop: ammunition"},
        {20, false, "the shop: health"},
        {22, false, "the HUD: a throwback; a signature sound"},
        {23, false, "the HUD: a grenade to throw back"},
        {59, false, "World: the bomb's sounds"},
        {194, false, "World: the bomb's beep"},
        {197, false, "the HUD: a threat"},
        {Turret::kSoundLoaded, false, "a turret loaded"},
        {Grenade::kSoundBounce, false, "a grenade's bounce"},
        {556, false, "the HUD: firing empty"},
        {Turret::kSoundOverheat, false, "a turret overheating"},
        {Character::kSoundMountedRocket, false, "a mounted rocket"},
        {655, false, "the HUD: a lock"},
        {820, false, "a landing"},
        {FPArms::kSoundLandingRecovery, false, "a landing's recovery"},
        {Character::kSoundSlide, false, "a slide"},
        {Character::kSoundCrouchPlayer, false, "the player crouching"},
        {Character::kSoundStandUp, false, "standing up"},
        {859, false, "the weapon's view"},
        {860, false, "the weapon's view reset"},
        {Character::kSoundPickUpWeapon, false, "a weapon picked up"},
        {903, false, "low health"},
        {904, false, "critical health"},
        {GameObject::kSoundBlastRinging, false, "a blast's ringing"},
        {6759, false, "the credits' music"},
        {FlashMenu::kMenuMusic, false, "the menus' music"},
        {6799, false, "a death; a reload stopped"},
        {6804, false, "a match lost"},
        {6805, false, "a match won"},
        {Gameplay::kLoadingLoopSound, false, "the loading screen's loop"},
        {6807, false, "the player's death"},
        {6809, false, "the player hit"},
        {Character::kSoundSprintBreathing, false, "breathing after a sprint"},
        {Character::kSoundExhausted, false, "exhausted"},
        {7012, false, "health below half"},
        {7219, false, "an ally hit"},
        {7255, false, "an ally's death"},
        {Character::kSoundAllyMiss, false, "an ally's miss"},
        {AIAwareness::k_soundBehind, true, "an enemy seen behind"},
        {Character::kSoundCrouch, false, "crouching"},
        {7291, false, "an enemy's death"},
        {AIAwareness::k_soundFront, true, "an enemy seen ahead"},
        {AIAwareness::k_soundRight, true, "an enemy seen to the right"},
        {AIAwareness::k_soundLeft, true, "an enemy seen to the left"},
        {7390, false, "the player's kill"},
        {AIAwareness::k_soundLauncher, true, "an enemy's launcher seen"},
        {Character::kSoundFlashBark, false, "a flash grenade called"},
        {Character::kSoundFragBark, false, "a grenade called"},
        {Character::kSoundReloadBark, false, "a reload called"},
        {7498, false, "the HUD: a rank's experience"},
        {7507, true, "a match lost: its announcement"},
        {7516, false, "a match's last minute"},
        {7543, true, "a match won: its announcement"},
        {7615, false, "five kills by an enemy"},
        {7624, false, "five kills"},
        {7777, false, "World: the bomb's sounds"},
        {7813, false, "World: the bomb's sounds"},
        {7948, false, "the bomb: team 1's message"},
        {7957, false, "the bomb: the other team's message"},
        {8047, false, "a mode's event"},
        {8497, true, "the shop: the one-time boost"},
        {8569, false, "World: preloaded"},
        {8573, false, "World: preloaded"},
        {8575, false, "a near miss"},
        {Character::kSoundReleaseOther, false, "the trigger let go"},
        {Character::kSoundReleaseShotgun, false, "the shotgun's trigger let go"},
        {8601, false, "pain"},
        {8607, false, "the HUD: setting off"},
        {GameObject::kSoundFootstep, false, "a step"},
        {8609, false, "the arms: a step on a surface"},
        {8615, false, "the arms: a step on a surface"},
        {8620, false, "a match's lobby and end music"},
        {8621, false, "a match's music"},
        {8622, false, "the HUD: a rank or a killstreak's reward"},
        {8623, true, "the debriefing; a match won: its music"},
        {8624, false, "a match lost: its music"},
        {8625, false, "the HUD: a challenge"},
        {8626, false, "the HUD: a killstreak earned"},
        {8627, false, "the HUD: experience gained"},
        {Vehicle::kSoundSkid, false, "a vehicle's skid"},
    };
    SoundManagerTymp::ProfileSwitches profile;
    SoundManagerTymp sound(profile);
    Start(sound);
    ASSERT_EQ(sound.GetStep(), 4);
    const std::int32_t firstEvent = sound.GetSoundCount();
    for (const Played& p : played) {
        SCOPED_TRACE(std::to_string(p.id) + " " + p.by);
        EXPECT_LT(p.id, firstEvent + sound.GetEventCount());
        if (p.asEvent) {
            EXPECT_GE(p.id, firstEvent);
        }
        const std::int32_t e = p.id - firstEvent;
        if (e >= SoundManagerTymp::kFirstVoiceEvent && e <= SoundManagerTymp::kLastVoiceVariantEvent) {
            EXPECT_EQ((e - SoundManagerTymp::kFirstVoiceEvent) % SoundManagerTymp::kVoices, 0) << "a spoken line";
        }
    }
    for (const std::uint32_t voices : {0u, 1u}) {
        sound.SetVoiceMask(voices);
        gametest::ConsoleCapture console;
        for (const Played& p : played) {
            if (p.asEvent)
                sound.PlayEvent(p.id, nullptr, true);
            else
                sound.PlaySoundEx(p.id, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, -1, -1.0f, -1.0f, nullptr, -1,
                                  nullptr);
            sound.StopSound(p.id, 0);
        }
        const std::string out = console.Take();
        EXPECT_EQ(out.find("Invalid index"), std::string::npos) << voices << "\n" << out;
    }
}

// The sound manager takes group 8 for the campaign's spoken lines, which
// a match never plays: the pack puts nothing else there. Bullet impacts,
// which once stood in that group, are heard in a match as in the campaign.
TEST_F(MadeSounds, OnlyTheCampaignsSpokenLinesAreSilentInAMatch)
{
    const std::vector<contentkit::SoundPackSpec::Group>& groups = m_sources.soundPack.groups;
    const auto indexOf = [&](const std::string& name) {
        const auto found = std::find_if(groups.begin(), groups.end(),
                                        [&](const contentkit::SoundPackSpec::Group& g) { return g.name == name; });
        return found == groups.end() ? -1 : static_cast<std::int32_t>(found - groups.begin());
    };
    // Whether a group is the voices' or stands under it.
    const auto spoken = [&](std::string name) {
        for (std::size_t depth = 0; depth <= groups.size() && !name.empty(); ++depth) {
            if (name == "voices")
                return true;
            const std::int32_t index = indexOf(name);
            name = index < 0 ? "" : groups[static_cast<std::size_t>(index)].parent;
        }
        return false;
    };
    constexpr std::int32_t kCampaignLines = 8;
    for (const ContentSources::Sound& source : m_sources.sounds) {
        if (indexOf(source.record.group) == kCampaignLines) {
            EXPECT_TRUE(spoken(source.record.group)) << source.record.label << " in group " << source.record.group;
        }
    }

    SoundManagerTymp::ProfileSwitches profile;
    SoundManagerTymp sound(profile);
    Start(sound);
    ASSERT_EQ(sound.GetStep(), 4);
    tymp::TympSoundPackXML pack;
    ASSERT_TRUE(pack.LoadXML(Application::GetResourcePath(SoundManagerTymp::kSoundPackResource)));
    const std::int32_t impact = pack.GetSoundIndex("bullet_impact");
    const std::int32_t impacts = pack.GetEventIndex("bullet_impacts") + sound.GetSoundCount();
    ASSERT_GE(impact, 0);
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "in a match" : "in the campaign");
        World world;
        world.m_isMultiplayer = match;
        Gameplay gameplay;
        gameplay.m_world = &world;
        Gameplay::s_instance = &gameplay;
        // Past the event's cooldown.
        sound.Update(100);
        EXPECT_EQ(1, sound.PlayEvent(impacts, nullptr, true));
        EXPECT_TRUE(sound.IsPlaying(impact, 0));
        sound.StopSound(impact, 0);
        Gameplay::s_instance = nullptr;
        gameplay.m_world = nullptr;
    }
}

TEST_F(MadeSounds, TheOutpostsWorldRecordNamesItsMusicLoop)
{
    const std::int32_t id = FileManager::s_mgr->FindFile("outpost_lvl");
    ASSERT_GE(id, 0);
    ResStream stream(id);
    RecordReader in(&stream);
    Structs::WorldDescriptor world;
    ASSERT_TRUE(world.Read(in));
    const std::int32_t music = world.GetWord(51);
    ASSERT_GE(music, 0);
    const auto found = std::find_if(m_sources.sounds.begin(), m_sources.sounds.end(),
                                    [music](const ContentSources::Sound& source) { return source.id == music; });
    ASSERT_NE(found, m_sources.sounds.end());
    const ContentSources::Sound& sound = *found;
    EXPECT_EQ(sound.record.label, "outpost_music");
    // Native music: the World starts it once and its playlist plays on.
    EXPECT_TRUE(sound.record.loop);
    EXPECT_EQ(sound.record.format, "vud");
    // In a music group: the music volume setting reaches it.
    const auto group = std::find_if(m_sources.soundPack.groups.begin(), m_sources.soundPack.groups.end(),
                                    [&](const contentkit::SoundPackSpec::Group& g) { return g.name == sound.record.group; });
    ASSERT_NE(group, m_sources.soundPack.groups.end());
    EXPECT_TRUE(SoundManagerTymp::kMusicGroupsMask >> (group - m_sources.soundPack.groups.begin()) & 1u);
}

} // namespace

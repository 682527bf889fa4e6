/*
 * Checks that a sound pack written as XML is parsed, queried, registered with the engine and drawn
 * from as events. Small helpers build the texts, the fixture puts them in an in-memory file, and
 * one pack object loads and answers for them. Loading fills only the pack; group and bank indices
 * in emitter parameters refer to the engine, so tests that check them register the pack's groups
 * and banks first. Event picks use the engine's random source, which tests seed, and timed
 * cool-downs can read a clock that a test sets by hand. The last test runs the whole path with
 * real files and an initialized engine.
 */
#include "DecoderTestSupport.h"
#include "EngineTestSupport.h"
#include "tymp_engine.h"
#include "tymp_engine_internal.h"
#include "tymp_group_manager.h"
#include "tymp_soundpack_text_check.h"
#include "tymp_soundpack_xml.h"

#include "MemoryFiles.h"
#include "SoundPackTexts.h"
#include "TympTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using tymp::TympEngine;
using tymp::TympSoundPackXML;

namespace {

// A section whose "size" is the number of records given.
std::string Section(const char* name, const std::vector<std::string>& records)
{
    // The size follows the list, so two records give size 2 and an empty list gives size 0. Tests
    // of wrong or missing sizes write their section by hand.
    std::string text = std::string("<") + name + " size=\"" + std::to_string(records.size()) + "\">";
    for (const std::string& r : records)
        text += r;
    return text + "</" + name + ">";
}

std::string Pack(const std::string& body)
{
    return "<soundpack>" + body + "</soundpack>";
}

// The first records carry the names that engine group 0 and bank 0 already have, so a lookup by
// name still finds them after registration.
const std::string kMasterAndDefault =
    Section("groups", {"<group name=\"master\"/>"}) + Section("banks", {"<bank label=\"default\"/>"});

// File-scope because the pack takes its clock as a plain function, which cannot capture a test's
// variable. The value stays between tests, so a test sets it before it relies on it.
double g_now = 0.0;
double TestClock()
{
    return g_now;
}

class SoundPack : public ::testing::Test {
protected:
    // The engine is fetched but not initialized; registration and random picks work without that.
    // The members, pack included, are already built when this body runs.
    SoundPack() { engine = TympEngine::GetTympEngine(); }
    // This body runs before the members are destroyed, so the engine is gone by the time the pack
    // and the files go.
    ~SoundPack() override { TympEngine::DestroyTympEngine(); }

    bool Load(const std::string& text)
    {
        // Each load uses the same file name and the same pack object, so a second Load in a test
        // also shows what the pack keeps or drops from the first.
        files.Add("pack.xml", text);
        return pack.LoadXML("pack.xml");
    }
    // The random source belongs to the engine and all events draw from it. A fixed seed therefore
    // repeats a run only if the events are asked in the same order.
    void Seed(std::uint32_t seed) { engine->GetInternal()->GetRandomSource().Seed(seed); }
    std::vector<std::int32_t> Next(const char* event, int count)
    {
        std::vector<std::int32_t> sounds;
        for (int i = 0; i < count; ++i) {
            // -2 is neither a sound index nor the -1 that means no sound this time, so a call that
            // answers true without writing shows up in the list.
            std::int32_t sound = -2;
            // A request held back by chance or cool-down still answers true, with -1 as the sound.
            // False is left for events that cannot be asked at all, such as one without sounds.
            EXPECT_TRUE(pack.GetNextEventSound(event, &sound));
            sounds.push_back(sound);
        }
        return sounds;
    }
    EmitterParams Params(const char* label)
    {
        // Starts from a default record, because the pack leaves some fields, such as the cone
        // angles, as the caller had them.
        EmitterParams params;
        EXPECT_TRUE(pack.GetEmitterParams(label, &params)) << label;
        return params;
    }

    MemoryFiles files;
    TympEngine* engine = nullptr;
    TympSoundPackXML pack;
};
}

TEST_F(SoundPack, AFullPackIsReadSectionBySection)
{
    ASSERT_TRUE(Load(soundpack::kFullPack));
    SoundPackInfo info;
    ASSERT_TRUE(pack.GetPackInfo(&info));
    EXPECT_EQ(info.apiVersionMajor, 2);
    EXPECT_EQ(info.apiVersionMinor, 7);
    EXPECT_EQ(info.apiVersionPatch, 0);
    EXPECT_STREQ(info.gameName, "Arkwarden");
    EXPECT_STREQ(info.console, "phone");
    EXPECT_STREQ(info.descriptorVersion, "r12");
    EXPECT_EQ(pack.GetGroupCount(), 3);
    EXPECT_EQ(pack.GetBankCount(), 3);
    EXPECT_EQ(pack.GetSoundCount(), 4);
    EXPECT_EQ(pack.GetEventCount(), 3);

    GroupDesc group;
    ASSERT_TRUE(pack.GetGroupInfo("sfx", &group));
    EXPECT_STREQ(group.name, "sfx");
    EXPECT_EQ(group.parent, 0);
    // Decibels become a factor of 10 to the power of dB / 20: -6 dB gives about 0.501. The
    // comparison is exact, so the expected value is computed in float with the factor 0.05 and not
    // written as a rounded number.
    EXPECT_EQ(group.volume, std::pow(10.0f, -6.0f * 0.05f));
    EXPECT_EQ(group.enabled, 0);
    ASSERT_TRUE(pack.GetGroupInfo(2, &group));
    EXPECT_EQ(group.parent, 0);
    EXPECT_EQ(pack.GetGroupIndex("music"), 2);
    EXPECT_EQ(pack.GetGroupIndex("Music"), -1) << "group names are matched exactly";

    PriorityBankDesc bank;
    ASSERT_TRUE(pack.GetBankInfo("voices", &bank));
    // Parents are given as record indices within the pack: 1 is the "weapons" bank checked below.
    EXPECT_EQ(bank.parent, 1);
    EXPECT_EQ(bank.behaviour, 2);
    EXPECT_EQ(bank.hasPriority, 0);
    EXPECT_EQ(bank.maxPlaybacks, 0x7FFFFFFFu);
    EXPECT_EQ(bank.threshold, -2147483647);
    ASSERT_TRUE(pack.GetBankInfo(1, &bank));
    EXPECT_STREQ(bank.name, "weapons");
    EXPECT_EQ(bank.maxPlaybacks, 4u);
    EXPECT_EQ(bank.threshold, 10);
    EXPECT_EQ(bank.behaviour, 1);
    EXPECT_EQ(bank.hasPriority, 1);
    EXPECT_EQ(bank.priority, 7);
    EXPECT_EQ(pack.GetBankIndex("WEAPONS"), -1) << "bank labels are matched exactly";

    // A sound takes its group's values where it says nothing itself.
    EmitterParams shot = Params("shot");
    EXPECT_EQ(shot.gain, std::pow(10.0f, 6.0f * 0.05f));
    // A lower bound of -3 dB is a factor of about 0.708. It differs from 1.0, which is what
    // switches the modulation flag on.
    EXPECT_EQ(shot.minGainModulation, std::pow(10.0f, -3.0f * 0.05f));
    EXPECT_EQ(shot.gainModulation, 1);
    // Pitch is given in cents, 1200 to the octave, and 0.00083333335 is 1 / 1200. So -1200 gives 2
    // to the power of -1, half the speed.
    EXPECT_EQ(shot.pitch, std::pow(2.0f, -1200.0f * 0.00083333335f));
    // Unlike the base pitch, the modulation bounds are not turned into a ratio: a ratio could not
    // be negative.
    EXPECT_EQ(shot.minPitchModulation, -50.0f);
    EXPECT_EQ(shot.pitchModulation, 1);
    EXPECT_EQ(shot.loop, 1);
    EXPECT_EQ(shot.priority, 5);
    EXPECT_EQ(shot.positional, 1);
    EXPECT_EQ(shot.params3D.relative, 0);
    EXPECT_EQ(shot.params3D.referenceDistance, 2.5f);
    EXPECT_EQ(shot.params3D.maxDistance, 80.0f);
    EXPECT_EQ(shot.params3D.rolloffFactor, 0.5f);
    EXPECT_STREQ(shot.busName, "AUX1");
    EXPECT_EQ(shot.killOnResume, 1);
    EXPECT_EQ(shot.fadeOnPlay, 0.25f);
    EXPECT_EQ(shot.fadeOnStop, 0.5f);
    EXPECT_EQ(shot.soundIndex, 0);

    EmitterParams reload = Params("reload");
    EXPECT_EQ(reload.gain, std::pow(10.0f, -6.0f * 0.05f));
    EXPECT_EQ(reload.gainModulation, 0) << "0 dB is exactly 1.0";
    // +1200 cents is one octave up, a ratio of exactly 2.
    EXPECT_EQ(reload.pitch, 2.0f);
    EXPECT_EQ(reload.pitchModulation, 0);
    EXPECT_EQ(reload.positional, 0);
    EXPECT_EQ(reload.params3D.relative, 1);
    EXPECT_STREQ(reload.busName, "AUX2");
    EXPECT_EQ(reload.killOnResume, 0);
    EXPECT_EQ(reload.fadeOnStop, 0.1f);

    EmitterParams theme = Params("theme");
    EXPECT_EQ(theme.loop, 0) << "only y or Y loops";
    EXPECT_EQ(theme.positional, 1);
    EXPECT_EQ(theme.params3D.relative, 1) << "relative to the listener";
    EXPECT_EQ(theme.killOnResume, 0);
    EXPECT_STREQ(theme.busName, "");

    EventInfo event;
    // Event labels are found whatever their case, unlike the group and bank names above; the label
    // handed back keeps the spelling of the pack.
    ASSERT_TRUE(pack.GetEventInfo("FIRE", &event));
    EXPECT_EQ(event.index, 0);
    EXPECT_STREQ(event.label, "fire");
    ASSERT_EQ(event.soundCount, 3);
    EXPECT_EQ(event.sounds[0], 0);
    EXPECT_EQ(event.sounds[1], 1);
    EXPECT_EQ(event.sounds[2], 2);
    EXPECT_EQ(event.type, 0);
    EXPECT_EQ(event.historyDepth, 1);
    EXPECT_EQ(event.chance, 50);
    EXPECT_EQ(event.coolDownValue, 0.5f);
    EXPECT_EQ(event.coolDownType, 0);
    ASSERT_EQ(event.customParamCount, 2);
    // The list is handed out as an untyped pointer to an array of C strings, so callers cast it
    // and must stay below the count.
    EXPECT_STREQ(static_cast<char**>(event.customParams)[1], "y");
    ASSERT_TRUE(pack.GetEventInfo("steps", &event));
    EXPECT_EQ(event.soundCount, 2) << "an unknown label is skipped";
    EXPECT_EQ(event.type, 1);
    EXPECT_EQ(event.coolDownType, 1);
    EXPECT_EQ(pack.GetEventSoundCount("jingle"), 2);
}

// Covers what the engine needs to open a file: the name, a decoder code chosen by the format, and
// the loading flags. It also covers the custom parameters, read as a list or one by one.
TEST_F(SoundPack, DataSourceDescriptionsNameTheFileFormatAndLoadingMode)
{
    ASSERT_TRUE(Load(soundpack::kFullPack));
    DataSourceInfo info;
    ASSERT_TRUE(pack.GetDataSourceInfo("SHOT", &info));
    EXPECT_EQ(info.streamType, 1);
    // The query was in capitals, but the file name is built from the label as the pack spells it.
    EXPECT_STREQ(static_cast<const char*>(info.streamParams), "shot.ogg") << "derived from label and format";
    EXPECT_EQ(info.decoderType, 2);
    EXPECT_EQ(info.decoderParams, nullptr);
    EXPECT_EQ(info.loadingFlags, 1u);
    EXPECT_EQ(info.soundIndex, 0);
    EXPECT_EQ(info.group, 1);
    ASSERT_EQ(info.customParamCount, 3u);
    char** custom = static_cast<char**>(info.customParams);
    EXPECT_STREQ(custom[0], "a");
    // An empty piece between two separators keeps its place, so the numbers of the later pieces do
    // not shift.
    EXPECT_STREQ(custom[1], "");
    EXPECT_STREQ(custom[2], "b");

    ASSERT_TRUE(pack.GetDataSourceInfo(1, &info));
    // A file name given in the pack is used as it stands, folder included, in place of one built
    // from the label.
    EXPECT_STREQ(static_cast<const char*>(info.streamParams), "sfx/reload.wav");
    EXPECT_EQ(info.decoderType, 1);
    EXPECT_EQ(info.loadingFlags, 2u);
    EXPECT_EQ(info.customParamCount, 0u);
    // Without custom parameters the list is null as well as the count 0, so the count has to be
    // looked at before the array.
    EXPECT_EQ(info.customParams, nullptr);
    ASSERT_TRUE(pack.GetDataSourceInfo("theme", &info));
    EXPECT_STREQ(static_cast<const char*>(info.streamParams), "theme.vud");
    EXPECT_EQ(info.decoderType, 4);
    EXPECT_EQ(info.group, 2);
    ASSERT_TRUE(pack.GetDataSourceInfo("step", &info));
    EXPECT_STREQ(static_cast<const char*>(info.streamParams), "step.mpc");

    const char* text = nullptr;
    EXPECT_TRUE(pack.GetSoundCustomParam("step", 0, &text));
    EXPECT_STREQ(text, "left");
    // The numbers on either side of the only valid one, 0. The text is set first so that the null
    // afterwards is known to come from the failed call.
    for (std::int32_t number : {-1, 1}) {
        text = "untouched";
        EXPECT_FALSE(pack.GetSoundCustomParam("step", number, &text));
        EXPECT_EQ(text, nullptr);
    }
    EXPECT_TRUE(pack.GetEventCustomParam("fire", 1, &text));
    EXPECT_STREQ(text, "y");
    EXPECT_FALSE(pack.GetEventCustomParam("fire", 2, &text));
    // The text still held "y" from the call that succeeded; a failure clears it here too.
    EXPECT_EQ(text, nullptr);
}

TEST_F(SoundPack, FileNamesMustStayInsideTheirFolder)
{
    struct Case {
        const char* attributes;
        bool accepted;
        const char* fileName;
    };
    // What counts is how far a path climbs. "./a/../c.wav" goes one folder down and one back up,
    // so it stays inside and is handed out unchanged. "a/../../c.wav" goes one down and two up, so
    // it is refused, like an absolute path. Names built from a label pass the same check. A sound
    // with neither file name nor format is accepted and has a null name.
    const Case cases[] = {
        {"filename=\"a/b/c.wav\"", true, "a/b/c.wav"},
        {"filename=\"./a/../c.wav\"", true, "./a/../c.wav"},
        {"filename=\"a/../../c.wav\"", false, nullptr},
        {"filename=\"../c.wav\"", false, nullptr},
        {"filename=\"/etc/passwd\"", false, nullptr},
        {"label=\"../up\" format=\"ogg\"", false, nullptr},
        {"label=\"plain\"", true, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(Pack(kMasterAndDefault + Section("sounds", {std::string("<sound ") + c.attributes + "/>"}))));
        DataSourceInfo info;
        // A non-null start value, so that the null expected for "plain" must have been written by
        // the call.
        info.streamParams = &info;
        EXPECT_EQ(pack.GetDataSourceInfo(0, &info), c.accepted) << c.attributes;
        if (c.accepted) {
            EXPECT_STREQ(static_cast<const char*>(info.streamParams), c.fileName) << c.attributes;
        }
    }
}

// Each case loads a fresh pack in which only one or two attributes vary, which shows both the
// conversion of a text and whether the sound's value or its group's wins.
TEST_F(SoundPack, AttributesAreConvertedByTheirKind)
{
    // One group "g" and one sound "s" of that group; each case checks one field.
    struct Case {
        const char* group;
        const char* sound;
        std::function<void(TympSoundPackXML&)> check;
    };
    // Reads sound 0, the only one in the pack, after the group's values have been merged in.
    auto emitter = [](TympSoundPackXML& p) {
        EmitterParams params;
        EXPECT_TRUE(p.GetEmitterParams(0, &params));
        return params;
    };
    // Reads group record 1, since record 0 is the master group.
    auto group = [](TympSoundPackXML& p) {
        GroupDesc desc;
        EXPECT_TRUE(p.GetGroupInfo(1, &desc));
        return desc;
    };
    // Flags go by their first letter and only in one direction: "Yes" turns loop on but "true"
    // does not, while "no" disables a group but "false" does not. A value on the sound replaces
    // the group's even when it is 0, which is how "minpitchmod" of 0 switches off the group's -10.
    // A lone comma is two empty custom parameters, whereas an empty text is none. A gain of 1000
    // dB would be 10 to the power of 50, beyond float, so it counts as not finite.
    const Case cases[] = {
        {"gain=\"6\"", "", [&](TympSoundPackXML& p) { EXPECT_EQ(group(p).volume, std::pow(10.0f, 6.0f * 0.05f)); }},
        {"", "basepitch=\"1200\"", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).pitch, 2.0f); }},
        {"", "loop=\"Yes\"", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).loop, 1); }},
        {"", "loop=\"true\"", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).loop, 0); }},
        {"enable=\"no\"", "", [&](TympSoundPackXML& p) { EXPECT_EQ(group(p).enabled, 0); }},
        {"enable=\"false\"", "", [&](TympSoundPackXML& p) { EXPECT_EQ(group(p).enabled, 1); }},
        {"mode3d=\"relative\"", "",
         [&](TympSoundPackXML& p) {
             EXPECT_EQ(emitter(p).positional, 1);
             // Relative is still positional: both flags are set, unlike "none" and "no", which
             // clear the positional one.
             EXPECT_EQ(emitter(p).params3D.relative, 1);
         }},
        {"mode3d=\"none\"", "", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).positional, 0); }},
        {"mode3d=\"yes\"", "mode3d=\"xyz\"",
         [&](TympSoundPackXML& p) {
             // With the unknown word "xyz" on the sound, the result is still what "yes" on the
             // group means: positional and not relative.
             EXPECT_EQ(emitter(p).positional, 1);
             EXPECT_EQ(emitter(p).params3D.relative, 0);
         }},
        {"mode3d=\"yes\"", "mode3d=\"no\"", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).positional, 0); }},
        {"parent=\"later\"", "", [&](TympSoundPackXML& p) { EXPECT_EQ(group(p).parent, 0); }},
        {"", "maxgainmod=\"0.5\"", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).gainModulation, 1); }},
        {"", "mingainmod=\"0\" maxgainmod=\"0\"", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).gainModulation, 0); }},
        {"", "maxpitchmod=\"0.001\"", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).pitchModulation, 1); }},
        {"minpitchmod=\"-10\"", "minpitchmod=\"0\"",
         [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).pitchModulation, 0); }},
        {"minpitchmod=\"-10\"", "", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).pitchModulation, 1); }},
        {"", "customparam=\"\"", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).customParamCount, 0u); }},
        {"", "customparam=\",\"", [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).customParamCount, 2u); }},
        {"", "format=\"OGG\"",
         [&](TympSoundPackXML& p) {
             DataSourceInfo info;
             EXPECT_TRUE(p.GetDataSourceInfo(0, &info));
             EXPECT_EQ(info.decoderType, -1) << "keywords are case-sensitive";
             // Without a recognised format there is no extension to add to the label, so no name
             // is built, yet the query itself succeeds.
             EXPECT_EQ(info.streamParams, nullptr);
         }},
        {"", "format=\"bcwav\" loadingflags=\"load to RAM\"",
         [&](TympSoundPackXML& p) {
             DataSourceInfo info;
             EXPECT_TRUE(p.GetDataSourceInfo(0, &info));
             EXPECT_EQ(info.decoderType, 5);
             EXPECT_STREQ(static_cast<const char*>(info.streamParams), "s.bcwav");
             // The capitals in "RAM" keep the keyword from matching, so no loading flag is set.
             EXPECT_EQ(info.loadingFlags, 0u);
         }},
        // Numbers that are not finite never reach the engine: the field keeps
        // its group's value (or the group table's default).
        {"gain=\"nan\"", "", [&](TympSoundPackXML& p) { EXPECT_EQ(group(p).volume, 1.0f); }},
        {"gain=\"1000\"", "", [&](TympSoundPackXML& p) { EXPECT_EQ(group(p).volume, 1.0f); }},
        {"basegain=\"6\"", "basegain=\"1e999\"",
         [&](TympSoundPackXML& p) { EXPECT_EQ(emitter(p).gain, std::pow(10.0f, 6.0f * 0.05f)); }},
        {"refdistance=\"3\"", "refdistance=\"nan\" maxdistance=\"1e39\" basepitch=\"-inf\"",
         [&](TympSoundPackXML& p) {
             // Three kinds of non-finite number at once: a NaN, 1e39, which is more than a float
             // can hold (about 3.4e38), and a negative infinity. The group sets only the reference
             // distance, so that field falls back to 3 and the others to their defaults.
             EmitterParams e = emitter(p);
             EXPECT_EQ(e.params3D.referenceDistance, 3.0f);
             EXPECT_EQ(e.params3D.maxDistance, FLT_MAX);
             EXPECT_EQ(e.pitch, 1.0f);
         }},
        {"fadeonstop=\"0.2\"", "fadeonstop=\"infinity\" fadeonplay=\"zero\"",
         [&](TympSoundPackXML& p) {
             // "infinity" is read as a number but is not finite, so the group's 0.2 stays.
             EXPECT_EQ(emitter(p).fadeOnStop, 0.2f);
             EXPECT_EQ(emitter(p).fadeOnPlay, 0.0f);
         }},
    };
    for (const Case& c : cases) {
        // "g" is record 1, between the master and "later". The case whose parent is "later" thus
        // names a group that comes after it, and such a parent ends as 0.
        std::string groups = Section("groups", {"<group name=\"master\"/>", std::string("<group name=\"g\" ") + c.group +
                                                                             "/>", "<group name=\"later\"/>"});
        std::string sounds = Section("sounds", {std::string("<sound label=\"s\" group=\"g\" ") + c.sound + "/>"});
        ASSERT_TRUE(Load(Pack(groups + Section("banks", {"<bank label=\"default\"/>"}) + sounds)));
        // Names the attributes under test in a failure message, since the check itself runs inside
        // a lambda shared by no other case.
        SCOPED_TRACE(std::string(c.group) + " | " + c.sound);
        c.check(pack);
    }

    struct Behaviour {
        const char* text;
        std::int32_t code;
    };
    // The text must match to the letter: a capital S or a trailing space gives 4, the behaviour
    // under which a full bank refuses instead of stealing.
    const Behaviour behaviours[] = {{"steal oldest", 0},
                                    {"steal lowest priority", 1},
                                    {"steal low. prio. or old. same prio", 2},
                                    {"steal quietest", 3},
                                    {"Steal oldest", 4},
                                    {"steal oldest ", 4}};
    for (const Behaviour& b : behaviours) {
        // The bank is read back from the pack alone; no groups, sounds or registration are needed
        // for it.
        ASSERT_TRUE(Load(Pack(Section("banks", {std::string("<bank label=\"b\" behaviour=\"") + b.text + "\"/>"}))));
        PriorityBankDesc desc;
        ASSERT_TRUE(pack.GetBankInfo(0, &desc));
        EXPECT_EQ(desc.behaviour, b.code) << b.text;
    }
}

TEST_F(SoundPack, SectionSizesAndRecordElements)
{
    // Records are filled in element order from the first element of the
    // record's name and every element after it; "size" bounds how many.
    ASSERT_TRUE(Load(Pack("<sounds size=\"3\"><note/><sound label=\"a\"/><other label=\"b\"/><sound label=\"c\"/>"
                          "<sound label=\"d\"/></sounds>")));
    // The note stands before the first sound and is skipped. The three places then go to "a", to
    // "b" although its element has another name, and to "c"; "d" is the fourth and is left out.
    ASSERT_EQ(pack.GetSoundCount(), 3);
    const char* label = nullptr;
    ASSERT_TRUE(pack.GetSoundLabel(1, &label));
    EXPECT_STREQ(label, "b");
    EXPECT_EQ(pack.GetSoundIndex("d"), -1) << "beyond the size";
    EmitterParams params;
    ASSERT_TRUE(pack.GetEmitterParams(0, &params));
    EXPECT_EQ(params.fadeOnStop, 0.05f) << "without groups, the group table's defaults";
    EXPECT_EQ(params.params3D.maxDistance, FLT_MAX);
    // No group or bank was found by name, and -1 says so.
    EXPECT_EQ(params.group, -1);
    EXPECT_EQ(params.priorityBank, -1);

    struct Case {
        const char* size;
        std::int32_t records;
    };
    // The smaller of the size and the number of elements wins. Three groups are present, so 2
    // gives two records, while 5, 65537 and 2147483647 all give three. A missing, negative or
    // non-numeric size gives none.
    const Case sizes[] = {{"", 0}, {"size=\"-1\"", 0}, {"size=\"0\"", 0}, {"size=\"2\"", 2},
                          {"size=\"5\"", 3}, {"size=\"65537\"", 3}, {"size=\"2147483647\"", 3}, {"size=\"x\"", 0}};
    for (const Case& c : sizes) {
        ASSERT_TRUE(Load(Pack(std::string("<groups ") + c.size +
                              "><group name=\"a\"/><group name=\"b\"/><group name=\"c\"/></groups>")));
        EXPECT_EQ(pack.GetGroupCount(), c.records) << c.size;
    }

    // Sections are read groups, banks, sounds, events, wherever they stand.
    ASSERT_TRUE(Load(Pack(Section("events", {"<event label=\"e\" type=\"playlist\" value=\"a\"/>"}) +
                          Section("sounds", {"<sound label=\"a\" bank=\"late\"/>"}) +
                          Section("banks", {"<bank label=\"default\"/>", "<bank label=\"late\"/>"}))));
    // The event stands first in the text but names a sound defined after it. It is found because
    // the sounds are read before the events.
    EXPECT_EQ(pack.GetEventSoundCount("e"), 1);
    // The sound's bank index comes from the engine, so the banks have to be there before the
    // parameters are asked for.
    ASSERT_TRUE(pack.RegisterPriorityBanks());
    EXPECT_EQ(Params("a").priorityBank, 1);

    // Missing parts leave their lists empty; the others are still read.
    ASSERT_TRUE(Load(Pack(Section("sounds", {"<sound label=\"a\"/>"}) +
                          Section("events", {"<event label=\"e\" type=\"playlist\" value=\"a\"/>"}))));
    EXPECT_EQ(pack.GetGroupCount(), 0);
    EXPECT_EQ(pack.GetBankCount(), 0);
    EXPECT_EQ(pack.GetEventSoundCount("e"), 1);
    for (const std::string& text : soundpack::SmallPacks())
        EXPECT_TRUE(Load(text)) << text;
    // Under a root of another name nothing is read, even though the section inside is well formed;
    // the load itself still answers true.
    ASSERT_TRUE(Load("<other><sounds size=\"1\"><sound label=\"a\"/></sounds></other>"));
    EXPECT_EQ(pack.GetSoundCount(), 0);
}

// Two lifetimes meet here. Groups, banks, sounds and events are emptied at each load, while the
// config values stay until a later pack gives new ones.
TEST_F(SoundPack, LoadingEmptiesThePackFirstAndKeepsConfigUntilReplaced)
{
    ASSERT_TRUE(Load(soundpack::kFullPack));
    ASSERT_TRUE(Load(Pack("<config nameofgame=\"Other\"/>" + Section("sounds", {"<sound label=\"x\"/>"}))));
    SoundPackInfo info;
    ASSERT_TRUE(pack.GetPackInfo(&info));
    EXPECT_STREQ(info.gameName, "Other");
    // The second pack gives only the game name, so the console and the version are still those of
    // the first.
    EXPECT_STREQ(info.console, "phone");
    EXPECT_EQ(info.apiVersionMinor, 7);
    EXPECT_EQ(pack.GetSoundCount(), 1);
    ASSERT_TRUE(Load(Pack("<config apiversion=\"1.2.3\"/>")));
    ASSERT_TRUE(Load(Pack("<config apiversion=\"4.5\"/>")));
    ASSERT_TRUE(pack.GetPackInfo(&info));
    EXPECT_EQ(info.apiVersionMajor, 4);
    EXPECT_EQ(info.apiVersionMinor, 5);
    EXPECT_EQ(info.apiVersionPatch, 0) << "a version read replaces all three parts";
    ASSERT_TRUE(Load(Pack(Section("sounds", {"<sound label=\"x\"/>"}))));
    EXPECT_EQ(pack.GetSoundIndex("shot"), -1);
    EXPECT_EQ(pack.GetGroupCount(), 0);
    EXPECT_EQ(pack.GetEventCount(), 0);

    // A text that does not parse is read: true, with an empty pack.
    ASSERT_TRUE(Load(soundpack::kFullPack));
    // The sound and its section are not closed before the root is, so the text is malformed.
    EXPECT_TRUE(Load("<soundpack><sounds size=\"1\"><sound label=\"a\"></soundpack>"));
    EXPECT_EQ(pack.GetSoundCount(), 0);
    EXPECT_EQ(pack.GetGroupCount(), 0);

    // A file that cannot be read: false, with the pack already emptied.
    ASSERT_TRUE(Load(soundpack::kFullPack));
    // False alone does not mean the old pack is still there: a caller that wants to keep it must
    // load into another object.
    EXPECT_FALSE(pack.LoadXML("missing.xml"));
    EXPECT_EQ(pack.GetSoundCount(), 0);
    EXPECT_FALSE(pack.LoadXML(nullptr));
    files.Add("empty.xml", "");
    // An empty file counts as unreadable and gives false, unlike a malformed text, which gives
    // true.
    EXPECT_FALSE(pack.LoadXML("empty.xml"));

    // The constructor with a path loads at once.
    files.Add("full.xml", soundpack::kFullPack);
    // A constructor cannot report failure, so the caller has to judge by the contents, here by the
    // sound count.
    TympSoundPackXML loaded("full.xml");
    EXPECT_EQ(loaded.GetSoundCount(), 4);
}

TEST_F(SoundPack, SizesThatCannotBeTrustedAreRefusedBeforeAllocation)
{
    files.Add("pack.xml", soundpack::kFullPack);
    // One size below zero and one a single byte over the limit: 64 shifted left by 20 is 67108864,
    // so the second claim is 67108865.
    for (long claimed : {-1L, long(64 << 20) + 1}) {
        files.ClaimSize("pack.xml", claimed);
        CountingAllocator allocations;
        EXPECT_FALSE(pack.LoadXML("pack.xml")) << claimed;
        // The size has to be checked before the buffer is requested, so no allocation with the
        // loader's tag may appear at all.
        EXPECT_TRUE(allocations.RequestsTagged("LoadXML").empty()) << claimed;
    }
    // Gives the file its true size again, so that the next failure can only come from the refused
    // allocation.
    files.ClaimSize("pack.xml", long(std::strlen(soundpack::kFullPack)));
    {
        // Refuses requests with the loader's tag while it lives. The block ends before the next
        // load, which must then succeed with the same pack object.
        CountingAllocator refusing("LoadXML");
        EXPECT_FALSE(pack.LoadXML("pack.xml"));
    }
    EXPECT_TRUE(pack.LoadXML("pack.xml"));
    EXPECT_EQ(pack.GetSoundCount(), 4);

    // A pack whose data could not be made answers every query with failure.
    CountingAllocator refusing("TympSoundPackXML");
    TympSoundPackXML empty;
    SoundPackInfo info;
    EmitterParams params;
    std::int32_t sound = 0;
    // The file itself is fine and was just loaded by another pack, so the failure comes from the
    // data this pack could not allocate.
    EXPECT_FALSE(empty.LoadXML("pack.xml"));
    EXPECT_FALSE(empty.GetPackInfo(&info));
    EXPECT_EQ(empty.GetSoundCount() + empty.GetGroupCount() + empty.GetBankCount() + empty.GetEventCount(), 0);
    EXPECT_EQ(empty.GetSoundIndex("shot"), -1);
    EXPECT_FALSE(empty.GetEmitterParams(0, &params));
    EXPECT_FALSE(empty.GetNextEventSound(0, &sound));
    EXPECT_FALSE(empty.GetEmitterParamsByName("shot", &params));
    // This differs from a pack that is merely empty: registering that one answers true, because
    // there is nothing to add.
    EXPECT_FALSE(empty.RegisterGroups());
    EXPECT_FALSE(empty.RegisterPriorityBanks());
}

// The text is checked for depth and attribute count before it is parsed. One that fails is treated
// like malformed XML: the load answers true and the pack is empty.
TEST_F(SoundPack, TextsTooDeepOrTooWideForTheParserCountAsNotParsing)
{
    std::string deep;
    // Far more open elements than the 64 levels allowed, and none of them closed.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    EXPECT_TRUE(Load(deep));
    EXPECT_EQ(pack.GetSoundCount(), 0);

    // Quoted values hide markup only where the parser takes them for values.
    struct Case {
        std::string text;
        bool parsable;
    };
    auto repeat = [](const std::string& unit, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    // The loop includes its upper bound, so the tag gets one attribute more than allowed. Cutting
    // 8 characters later removes exactly the last one: a space, an x, three digits, an equals sign
    // and two quotes. That fits a limit of three digits; with two digits the cut would also take
    // the closing quote of the attribute before.
    std::string wide = "<a";
    for (int i = 0; i <= tymp::SoundPackTextCheck::kMaxAttributes; ++i)
        wide += " x" + std::to_string(i) + "=\"\"";
    // Depth counts, not the number of elements: 64 nested levels pass, 65 fail, and a thousand
    // siblings pass. An end marker inside a quoted value does not close an element, and a vertical
    // tab separates attributes like a space. Complete comments and CDATA hide what they hold, but
    // an unterminated comment does not, so one element before it and 64 after it make 65. Quotes
    // also hide nothing in a processing instruction, in a tag whose name starts with a digit, or
    // when they do not open the value.
    const Case cases[] = {
        {soundpack::kFullPack, true},
        {repeat("<a>", 64) + repeat("</a>", 64), true},
        {repeat("<a>", 65), false},
        {repeat("<a/><b></b>", 1000), true},
        {repeat("<a x='/>'>", 65), false},
        {repeat("<a x=\"</a>\">", 65), false},
        {repeat("<a\vx='/>'>", 65), false},
        {repeat("<!-- <a> -->", 100) + "<a>", true},
        {repeat("<![CDATA[<a>]]>", 100), true},
        {repeat("<?pi x='>'<a>", 65), false},
        {repeat("<1 x='><a>'>", 65), false},
        {"<a x=y\"" + repeat("<a>", 64), false},
        {"<a x=y\"" + repeat("<a>", 10), true},
        {repeat("<a><!-- unterminated", 1) + repeat("<b>", 64), false},
        {wide + ">", false},
        {wide.substr(0, wide.size() - 8) + "/>", true},
    };
    // Asks the check directly, because a load answers true for refused and parsed texts alike. The
    // message shows only the first 60 characters, as some texts are thousands long.
    for (const Case& c : cases)
        EXPECT_EQ(tymp::SoundPackTextCheck::IsParsable(c.text.data(), c.text.size()), c.parsable)
            << c.text.substr(0, 60);
}

TEST_F(SoundPack, LabelsAndNamesAreFoundAsSpecified)
{
    std::vector<std::string> groups = {"<group name=\"master\"/>"};
    std::vector<std::string> banks = {"<bank label=\"default\"/>"};
    // Starts at 1 after the master and default records, so the number in each name is also its
    // record index: "g150" is group 150.
    for (int i = 1; i < 200; ++i) {
        groups.push_back("<group name=\"g" + std::to_string(i) + "\"/>");
        banks.push_back("<bank label=\"b" + std::to_string(i) + "\" parent=\"b" + std::to_string(i - 1) + "\"/>");
    }
    ASSERT_TRUE(Load(Pack(Section("groups", groups) + Section("banks", banks) +
                          Section("sounds", {"<sound label=\"Shot\" group=\"G150\" bank=\"b199\"/>",
                                             "<sound label=\"shot\" group=\"g3\" bank=\"b3\"/>",
                                             "<sound label=\"Schu\xC3\x9F\" group=\"g130\" bank=\"B140\"/>"}))));
    // Two labels that differ only in case are one label to a lookup, and the later record is
    // found. The first is still reachable by its index.
    EXPECT_EQ(pack.GetSoundIndex("SHOT"), 1);
    const char* label = nullptr;
    ASSERT_TRUE(pack.GetSoundLabel(0, &label));
    EXPECT_STREQ(label, "Shot");
    // The two bytes are the UTF-8 form of the German sharp s. Only the plain letters around them
    // are compared without case; the two bytes must match as they are, and "ss" does not replace
    // them.
    EXPECT_EQ(pack.GetSoundIndex("SCHU\xC3\x9F"), 2);
    EXPECT_EQ(pack.GetSoundIndex("schu\xC3\x9F"), 2);
    EXPECT_EQ(pack.GetSoundIndex("schuss"), -1);
    EXPECT_FALSE(pack.GetSoundLabel(3, &label));
    EXPECT_FALSE(pack.GetSoundLabel(-1, &label));

    // Indices past 127 survive: they are not kept in one byte.
    DataSourceInfo info;
    ASSERT_TRUE(pack.GetDataSourceInfo(0, &info));
    // The sound says "G150" and the group is "g150": a sound's reference ignores case, although
    // looking up a group by name in the pack does not.
    EXPECT_EQ(info.group, 150);
    PriorityBankDesc bank;
    ASSERT_TRUE(pack.GetBankInfo(199, &bank));
    EXPECT_EQ(bank.parent, 198);

    // Registration puts the 200 groups and banks into the engine in record order, so the engine
    // indices checked below equal the record numbers.
    ASSERT_TRUE(pack.RegisterGroups());
    ASSERT_TRUE(pack.RegisterPriorityBanks());
    EmitterParams params;
    // These fields have no source in the pack. The cone, position, velocity, direction and driver
    // values must survive the query, so that a caller can set them beforehand, while the user info
    // and callback data must be cleared.
    params.params3D.innerConeAngle = 90.0f;
    params.params3D.outerConeGain = 0.25f;
    params.position[1] = 7.0f;
    params.velocity[2] = -1.0f;
    params.direction[0] = 1.0f;
    params.driverSourceParam.bufferCount = 5;
    // Any non-null address will do here, since the test only looks for the pointer being cleared.
    params.userInfo = reinterpret_cast<const EmitterUserInfo*>(&params);
    params.callbackData = &params;
    ASSERT_TRUE(pack.GetEmitterParams(0, &params));
    EXPECT_EQ(params.group, 150);
    EXPECT_EQ(params.priorityBank, 199);
    EXPECT_EQ(params.params3D.innerConeAngle, 90.0f);
    EXPECT_EQ(params.params3D.outerConeGain, 0.25f);
    EXPECT_EQ(params.position[1], 7.0f);
    EXPECT_EQ(params.velocity[2], -1.0f);
    EXPECT_EQ(params.direction[0], 1.0f);
    EXPECT_EQ(params.driverSourceParam.bufferCount, 5);
    EXPECT_EQ(params.userInfo, nullptr);
    EXPECT_EQ(params.callbackData, nullptr);
    ASSERT_TRUE(pack.GetEmitterParams("schu\xC3\x9F", &params));
    EXPECT_EQ(params.group, 130);
    // The sound names the bank as "B140", so bank references ignore case as well.
    EXPECT_EQ(params.priorityBank, 140);

    // With three sounds, 3 is the first index past the end.
    for (std::int32_t bad : {-1, 3, 4}) {
        EXPECT_FALSE(pack.GetEmitterParams(bad, &params)) << bad;
        EXPECT_FALSE(pack.GetDataSourceInfo(bad, &info)) << bad;
    }
    EXPECT_FALSE(pack.GetEmitterParams("nothing", &params));
}

// Shows the cost of naming the first records freely: their settings reach engine group 0 and bank
// 0, but their names do not, so sounds that refer to those names may find nothing or a different
// entry.
TEST_F(SoundPack, EngineIndicesComeFromNamesSoTheFirstRecordsMustBeMasterAndDefault)
{
    // The engine's group 0 and bank 0 keep their names when the first records
    // configure them; a pack whose first records are named otherwise finds
    // them only through a later record of the same name.
    ASSERT_TRUE(Load(Pack(Section("groups", {"<group name=\"all\"/>", "<group name=\"fx\"/>"}) +
                          Section("banks", {"<bank label=\"first\"/>", "<bank label=\"second\"/>",
                                            "<bank label=\"first\"/>"}) +
                          Section("sounds", {"<sound label=\"a\" group=\"all\" bank=\"first\"/>",
                                             "<sound label=\"b\" group=\"fx\" bank=\"second\"/>"}))));
    ASSERT_TRUE(pack.RegisterGroups());
    ASSERT_TRUE(pack.RegisterPriorityBanks());
    EXPECT_EQ(engine->GetGroupIndex("master"), 0);
    EXPECT_EQ(engine->GetPriorityBankIndex("default"), 0);
    EmitterParams a = Params("a");
    // "all" only configured group 0, which is still called "master", so no group of that name
    // exists in the engine.
    EXPECT_EQ(a.group, -1);
    // The first record configured bank 0, "second" became bank 1, and the third record, again
    // called "first", was added as bank 2.
    EXPECT_EQ(a.priorityBank, 2) << "the later bank of the same label";
    EmitterParams b = Params("b");
    EXPECT_EQ(b.group, 1);
    EXPECT_EQ(b.priorityBank, 1);
}

TEST_F(SoundPack, RegistrationConfiguresRecordZeroAndAddsTheRestInOrder)
{
    // Nothing to register counts as success, so callers need no special case for packs without
    // these sections.
    ASSERT_TRUE(pack.RegisterGroups()) << "an empty pack";
    ASSERT_TRUE(pack.RegisterPriorityBanks());
    ASSERT_TRUE(Load(soundpack::kFullPack));
    ASSERT_TRUE(pack.RegisterGroups());
    ASSERT_TRUE(pack.RegisterPriorityBanks());
    // Record 0 goes into the existing group 0 and the others are added in order, so record and
    // engine indices agree, as long as the engine held no added groups before.
    EXPECT_EQ(engine->GetGroupIndex("sfx"), 1);
    EXPECT_EQ(engine->GetGroupIndex("music"), 2);
    EXPECT_FALSE(engine->IsGroupEnabled(1));
    // Being in a group covers its ancestors: "music" has the master group as its parent.
    EXPECT_TRUE(engine->GetInternal()->GetGroupManager()->IsInGroup(2, 0));
    EXPECT_EQ(engine->GetPriorityBankIndex("weapons"), 1);
    EXPECT_EQ(engine->GetPriorityBankIndex("voices"), 2);
    EXPECT_EQ(engine->GetPriorityBankIndex("default"), 0);

    // Record 0 sets the master group's volume and enabled flag only.
    ASSERT_TRUE(Load(Pack(Section("groups", {"<group name=\"main\" gain=\"-6\" enable=\"yes\"/>"}))));
    // The engine still holds the groups of the full pack here; a single record touches group 0
    // only and adds nothing.
    ASSERT_TRUE(pack.RegisterGroups());
    EXPECT_EQ(engine->GetGroupIndex("master"), 0);
    EXPECT_EQ(engine->GetGroupIndex("main"), -1);
    EXPECT_FLOAT_EQ(engine->GetGroupVolume(0), std::pow(10.0f, -6.0f * 0.05f));

    // The engine holds 501 groups: the add that it refuses ends with false.
    std::vector<std::string> groups;
    for (int i = 0; i < 600; ++i)
        groups.push_back("<group name=\"n" + std::to_string(i) + "\"/>");
    ASSERT_TRUE(Load(Pack(Section("groups", groups))));
    // The caller learns only that one add was refused. Record 0 is configured first and the
    // additions run in order until then.
    EXPECT_FALSE(pack.RegisterGroups());
}

// Walks through the event types: none, a playlist in order, a playlist from a random start, and a
// random choice with a history. The first number in "params" is the history depth and the second
// the chance in percent.
TEST_F(SoundPack, EventsChooseTheirSoundsByType)
{
    ASSERT_TRUE(Load(Pack(kMasterAndDefault +
                          Section("sounds", {"<sound label=\"A\"/>", "<sound label=\"B\"/>", "<sound label=\"C\"/>",
                                             "<sound label=\"D\"/>"}) +
                          Section("events", {"<event label=\"none\" value=\"A B\"/>",
                                             "<event label=\"list\" type=\"playlist\" value=\"A,B,C\"/>",
                                             "<event label=\"rlist\" type=\"pl_random\" value=\"A B C D\"/>",
                                             "<event label=\"r1\" type=\"random\" value=\"A B C D\" params=\"1\"/>",
                                             "<event label=\"r3\" type=\"random\" value=\"A B C D\" params=\"3\"/>",
                                             "<event label=\"r0\" type=\"random\" value=\"A B C D\"/>",
                                             "<event label=\"never\" type=\"playlist\" value=\"A\" params=\"0 0\"/>",
                                             "<event label=\"empty\" type=\"playlist\" value=\"X\"/>",
                                             "<event label=\"clamped\" type=\"random\" value=\"A B C\" "
                                             "params=\"5 150\"/>"}))));
    Seed(1234);
    // An event without a type accepts the request but yields no sound, even though it lists two.
    EXPECT_EQ(Next("none", 5), std::vector<std::int32_t>(5, -1));
    // Seven requests on three sounds go round twice and start again, which shows the wrap from the
    // last sound to the first.
    EXPECT_EQ(Next("list", 7), (std::vector<std::int32_t>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(Next("never", 20), std::vector<std::int32_t>(20, -1));
    std::int32_t sound = 0;
    // Its only label matches no sound, so the event is left with none. That is a failure, not the
    // -1 of a request that was held back.
    EXPECT_FALSE(pack.GetNextEventSound("empty", &sound)) << "no sounds";
    EXPECT_FALSE(pack.GetNextEventSound(99, &sound));
    EXPECT_FALSE(pack.GetNextEventSound(-1, &sound));
    EventInfo info;
    ASSERT_TRUE(pack.GetEventInfo("clamped", &info));
    // The depth of 5 is cut to the number of sounds, 3, and the chance of 150 to 100.
    EXPECT_EQ(info.historyDepth, 3);
    EXPECT_EQ(info.chance, 100);

    // A playlist from a random start goes on in order; starts differ.
    std::vector<bool> started(4, false);
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Seed(seed);
        // Without a reset the list would go on from where the previous round ended, and the new
        // seed would not show in the start.
        ASSERT_TRUE(pack.ResetEvent("rlist"));
        // Six picks are more than the four sounds, so each round passes the end of the list at
        // least once.
        std::vector<std::int32_t> got = Next("rlist", 6);
        for (std::size_t i = 1; i < got.size(); ++i)
            EXPECT_EQ(got[i], (got[i - 1] + 1) % 4);
        started[std::size_t(got[0])] = true;
    }
    // Asks only that two of the four possible starts occur over 20 seeds, so the test does not
    // depend on the exact numbers the generator gives.
    EXPECT_GE(std::count(started.begin(), started.end(), true), 2);

    // A random event never repeats its last `depth` picks; with depth 0 it may.
    Seed(99);
    // The three events draw from one random source, so changing their order or count changes all
    // the results under this seed.
    std::vector<std::int32_t> r1 = Next("r1", 400);
    std::vector<std::int32_t> r3 = Next("r3", 400);
    std::vector<std::int32_t> r0 = Next("r0", 400);
    std::vector<int> seen(4, 0);
    bool repeated = false;
    for (std::size_t i = 0; i < 400; ++i) {
        // Stops the test before a -1 could be used as an index on the next line.
        ASSERT_GE(r1[i], 0);
        ++seen[std::size_t(r1[i])];
        if (i >= 1) {
            EXPECT_NE(r1[i], r1[i - 1]) << i;
        }
        // The second bound keeps the first picks from looking before the start of the list. With
        // four sounds and a depth of 3, just one sound is free from the fourth pick on.
        for (std::size_t back = 1; back <= 3 && back <= i; ++back)
            EXPECT_NE(r3[i], r3[i - back]) << i;
        if (i >= 1 && r0[i] == r0[i - 1])
            repeated = true;
    }
    EXPECT_TRUE(repeated);
    // 400 picks over four sounds average 100 each, so 50 leaves a wide margin and fails only if a
    // sound is clearly neglected.
    for (int count : seen)
        EXPECT_GT(count, 50);
    EXPECT_EQ(pack.GetEventSoundCount("r3"), 1) << "three picks wait in the history";
    ASSERT_TRUE(pack.ResetEvent("r3"));
    // A reset empties the history, so all four sounds can be picked again.
    EXPECT_EQ(pack.GetEventSoundCount("r3"), 4);
}

TEST_F(SoundPack, CoolDownsAndChanceGateTheRequests)
{
    ASSERT_TRUE(Load(Pack(kMasterAndDefault + Section("sounds", {"<sound label=\"A\"/>", "<sound label=\"B\"/>"}) +
                          Section("events", {"<event label=\"plays\" type=\"playlist\" value=\"A B\" "
                                             "cooldowntype=\"plays\" cooldownvalue=\"3\"/>",
                                             "<event label=\"time\" type=\"playlist\" value=\"A B\" "
                                             "cooldowntype=\"time\" cooldownvalue=\"2.0\"/>",
                                             "<event label=\"half\" type=\"playlist\" value=\"A\" params=\"0 50\"/>",
                                             "<event label=\"nancool\" type=\"playlist\" value=\"A\" "
                                             "cooldownvalue=\"nan\" cooldowntype=\"plays\"/>"}))));
    // With a value of 3 one request in three passes: the first, the fourth and the seventh. The
    // requests in between do not move the playlist on, so those three give sounds 0, 1 and 0.
    EXPECT_EQ(Next("plays", 8), (std::vector<std::int32_t>{0, -1, -1, 1, -1, -1, 0, -1}));
    EXPECT_EQ(Next("nancool", 3), (std::vector<std::int32_t>{0, 0, 0})) << "NaN counts as no cool-down";

    // From here the pack's time is whatever the test sets, so the cool-down can be checked at its
    // exact limit without waiting.
    pack.SetClock(&TestClock);
    g_now = 100.0;
    // The first request passes, as no earlier play is there to wait for.
    EXPECT_EQ(Next("time", 1)[0], 0);
    g_now = 101.9;
    // Only 1.9 of the 2 seconds have gone by.
    EXPECT_EQ(Next("time", 1)[0], -1);
    g_now = 102.0;
    // Exactly 2 seconds are enough: the limit itself passes. The refused request did not use up a
    // sound, so the next one is 1.
    EXPECT_EQ(Next("time", 1)[0], 1);
    g_now = 50.0; // a clock that went back restarts the cool-down
    EXPECT_EQ(Next("time", 1)[0], -1);
    g_now = 52.5;
    // Counted from the restart at 50, 2.5 seconds have passed, so the request is granted and the
    // playlist wraps to 0.
    EXPECT_EQ(Next("time", 1)[0], 0);

    // Reset restores the cool-down state and the position.
    g_now = 52.6;
    ASSERT_TRUE(pack.ResetEvent("time"));
    // Just 0.1 seconds after the last play the cool-down would still hold; the reset lifts it and
    // puts the list back to its first sound.
    EXPECT_EQ(Next("time", 1)[0], 0);
    ASSERT_TRUE(pack.ResetEvent("plays"));
    EXPECT_EQ(Next("plays", 2), (std::vector<std::int32_t>{0, -1}));
    EXPECT_FALSE(pack.ResetEvent(-1));
    EXPECT_FALSE(pack.ResetEvent("absent"));

    Seed(7);
    std::vector<std::int32_t> half = Next("half", 400);
    long passed = std::count(half.begin(), half.end(), 0);
    // At 50 percent about 200 of 400 should pass, with a standard deviation of 10, so the limits
    // of 120 and 280 lie eight deviations away.
    EXPECT_GT(passed, 120);
    EXPECT_LT(passed, 280);
}

// One name serves for sounds and events: a sound of that label is taken if there is one, otherwise
// the event is asked for its next sound.
TEST_F(SoundPack, EmitterParametersByNameFallBackToTheEventOfThatLabel)
{
    ASSERT_TRUE(Load(Pack(kMasterAndDefault +
                          Section("sounds", {"<sound label=\"A\" priority=\"1\"/>", "<sound label=\"B\" priority=\"2\"/>"}) +
                          Section("events", {"<event label=\"list\" type=\"playlist\" value=\"B A\"/>",
                                             "<event label=\"A\" type=\"playlist\" value=\"B\"/>",
                                             "<event label=\"mute\" type=\"playlist\" value=\"A\" params=\"0 0\"/>"}))));
    EmitterParams params;
    ASSERT_TRUE(pack.GetEmitterParamsByName("list", &params));
    // The event lists B before A, so its first pick is sound 1. Asking by name advances the event,
    // which is why the next call gets A.
    EXPECT_EQ(params.soundIndex, 1);
    ASSERT_TRUE(pack.GetEmitterParamsByName("LIST", &params));
    EXPECT_EQ(params.soundIndex, 0);
    ASSERT_TRUE(pack.GetEmitterParamsByName("a", &params));
    // The event labelled "A" would have given sound 1, so 0 shows that the event was not asked.
    EXPECT_EQ(params.soundIndex, 0) << "a sound of that label comes first";
    // With a chance of 0 the event yields no sound, and without a sound there are no parameters to
    // fill in: here that is a failure, whereas the event query itself answers true with -1.
    EXPECT_FALSE(pack.GetEmitterParamsByName("mute", &params));
    EXPECT_FALSE(pack.GetEmitterParamsByName("nothing", &params));
    EXPECT_FALSE(pack.GetEmitterParamsByName(nullptr, &params));
}

// The records a pack hands out are what the engine loads and plays: a pack and
// its sound file in the data folder, through the standard file callbacks.
TEST(SoundPackWithEngine, ASoundOfThePackLoadsAndGetsAnEmitterInItsGroup)
{
    AudioFolders folders;
    // The thread setting and the driver are static choices for a later Initialize, so both are
    // made before the engine is created.
    TympEngine::SetThreadsForInitialize(false);
    TympEngine::SetDriverForInitialize(tymp::TympNew<LoggingDriver>("test"));
    TympEngine* engine = TympEngine::GetTympEngine();
    engine->Initialize();
    // 800 bytes of 16-bit mono are 400 frames, which at 8000 Hz last 0.05 seconds; the duration
    // check below rests on this.
    Bytes samples(800);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::uint8_t(i * 3);
    Bytes wav = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", samples)});
    // The folder has to exist before the sound file is written into it.
    folders.Folder().MakeFolder("data/sfx");
    folders.WriteData("sfx/beep.wav", std::string(wav.begin(), wav.end()));
    folders.WriteData("sounds.xml",
                      Pack(Section("groups", {"<group name=\"master\"/>", "<group name=\"sfx\"/>"}) +
                           Section("banks", {"<bank label=\"default\"/>", "<bank label=\"weapons\" maxplaybacks=\"2\"/>"}) +
                           Section("sounds", {"<sound label=\"beep\" group=\"sfx\" bank=\"weapons\" format=\"pcm\" "
                                              "filename=\"sfx/beep.wav\" loadingflags=\"load to ram\"/>"})));
    {
        // Lives in its own block, so the pack is gone before the engine is destroyed.
        TympSoundPackXML pack("sounds.xml");
        ASSERT_EQ(pack.GetSoundCount(), 1);
        ASSERT_TRUE(pack.RegisterGroups());
        ASSERT_TRUE(pack.RegisterPriorityBanks());
        DataSourceInfo info;
        ASSERT_TRUE(pack.GetDataSourceInfo("beep", &info));
        // The record goes from the pack to the engine unchanged, so its stream and decoder codes
        // must be ones the engine itself understands.
        tymp::DataHandle data = engine->LoadDataSource(info);
        ASSERT_TRUE(engine->IsDataSourceValid(data));
        // The index from the pack travels with the data and later with the emitter, so either
        // handle leads back to the pack's record.
        EXPECT_EQ(engine->GetSoundIndex(data), 0);
        EXPECT_FLOAT_EQ(engine->GetDuration(data), 400.0f / 8000.0f);
        EmitterParams params;
        ASSERT_TRUE(pack.GetEmitterParams("beep", &params));
        tymp::EmitterHandle emitter = engine->CreateEmitter(data, params);
        // Compares with the engine's own lookup by name, so the check does not depend on which
        // index the group was given.
        EXPECT_EQ(engine->GetEmitterGroup(emitter), engine->GetGroupIndex("sfx"));
        EXPECT_EQ(engine->GetSoundIndex(emitter), 0);
    }
    TympEngine::DestroyTympEngine();
    // The setting is static and outlives the engine, so it is put back for the tests that run
    // afterwards.
    TympEngine::SetThreadsForInitialize(true);
}

/*
 * Checks that campaign, preset, pool and world records decode correctly from bytes built in memory
 * by the support kit. Story, preset and pool records are read straight from a RecordReader, and
 * the leftover byte count shows whether a read ended where the record does. A WorldDescriptor
 * loads its record in its constructor from a mounted resource, so the resource has to be set and
 * mounted first. Damaged input is covered too: a refused record has to leave null pointers and
 * zero counts behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "records/Chapter.h"
#include "records/CheckpointGmaps_.h"
#include "records/MPGamePreset.h"
#include "records/PoolEntryM_.h"
#include "records/PoolEntryR_.h"
#include "records/RecordList.h"
#include "records/RecordReader.h"
#include "records/Story.h"
#include "records/WorldDescriptor.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"

namespace {

using gametest::Bytes;
using gametest::RecordBytes;

using gametest::Over;

TEST(CampaignRecords, StoryReadsMapsThenChaptersWithEveryChapterField)
{
    const Bytes bytes = gametest::BuildStory(
        {{0, false, "", 900, 901, {4001}}},
        {{10, true, "chapter_one", 11, 12, {101, 102, 103}}, {20, false, "", 21, 22, {}}});
    RecordReader in = gametest::Over(bytes);
    Structs::Story story;
    ASSERT_TRUE(story.Read(in));
    EXPECT_EQ(in.Remaining(), 0);
    ASSERT_EQ(story.multiplayerMapCount, 1);
    EXPECT_EQ(story.GetMultiplayerMap(0)->GetWorldId(0), 4001);
    EXPECT_EQ(story.GetMultiplayerMap(0)->nameStringId, 900);
    // One map was written, so index 1 is already past the end and answers null instead of reading
    // beyond the array.
    EXPECT_EQ(story.GetMultiplayerMap(1), nullptr);
    ASSERT_EQ(story.campaignChapterCount, 2);

    // The number that opens a chapter spec is a base to which the kit adds the field number: with
    // 10, field1 holds 11 and field6 holds 16. Neighbouring fields therefore differ, and a shifted
    // read shows.
    const Structs::Chapter& first = *story.GetCampaignChapter(0);
    EXPECT_EQ(first.field1, 11);
    EXPECT_EQ(first.briefingId, 12);
    EXPECT_EQ(first.field3, 13);
    EXPECT_EQ(first.field4, 14);
    EXPECT_EQ(first.debriefingId, 15);
    EXPECT_EQ(first.field6, 16);
    EXPECT_TRUE(first.field7);
    EXPECT_STREQ(first.imageName, "chapter_one");
    EXPECT_EQ(first.nameStringId, 11);
    EXPECT_EQ(first.loadingTextStringId, 12);
    ASSERT_EQ(first.GetMapCount(), 3);
    EXPECT_EQ(first.GetWorldId(2), 103);
    // Three worlds are listed, at indexes 0 to 2; -1 marks an index outside the list.
    EXPECT_EQ(first.GetWorldId(3), -1);

    // An empty image name is no string; an empty world list has no maps.
    const Structs::Chapter& second = *story.GetCampaignChapter(1);
    EXPECT_EQ(second.imageName, nullptr);
    EXPECT_EQ(second.GetMapCount(), 0);
    EXPECT_EQ(second.GetWorldId(0), -1);
}

TEST(CampaignRecords, PresetsAndPoolEntriesReadInFieldOrder)
{
    // Four kinds of record lie back to back: two presets behind their count, a metatype pool, a
    // graphical pool and a gmaps list. The reads below must keep this order, because each one
    // starts where the last one stopped.
    const Bytes bytes = RecordBytes()
                            .Word(2).Word(1).Word(2).Word(3).Word(4)
                            .Word(5).Word(77)
                            .Flag(1).Word(6).Word(8).Word(555)
                            .Words({10, 11})
                            .Get();
    RecordReader in = gametest::Over(bytes);
    Structs::MPGamePreset* presets = nullptr;
    std::int32_t presetCount = 0;
    // A preset takes two words, the 8 bytes passed here. Of the stored 1, 2, 3, 4 the second
    // preset gets 3 and 4.
    Structs::ReadRecordList(in, 8, presets, presetCount);
    ASSERT_EQ(presetCount, 2);
    EXPECT_EQ(presets[1].value1, 3);
    EXPECT_EQ(presets[1].value2, 4);
    // ReadRecordList hands the array to the caller, so it has to be released here.
    Structs::DeleteRecordList(presets);
    Structs::PoolEntryM_ pool;
    pool.Read(in);
    EXPECT_EQ(pool.count, 5);
    EXPECT_EQ(pool.metatype, 77);
    Structs::PoolEntryR_ graphical;
    graphical.Read(in);
    EXPECT_TRUE(graphical.option);
    EXPECT_EQ(graphical.count, 6);
    EXPECT_EQ(graphical.flags, Structs::PoolEntryR_::kNoLighting);
    EXPECT_EQ(graphical.modelId, 555);
    Structs::CheckpointGmaps_ gmaps;
    EXPECT_TRUE(gmaps.Read(in));
    ASSERT_EQ(gmaps.count, 2);
    EXPECT_EQ(gmaps.gmaps[1], 11);
    EXPECT_EQ(in.Remaining(), 0);
}

TEST(CampaignRecords, WorldRecordIsReadFromItsResourceByPosition)
{
    gametest::WorldSpec spec;
    // Word fields not set here get ten times their position from the kit, which is why 19 is
    // expected to hold 190 and 98 to hold 980.
    spec.words = {{1, -1}, {41, 98304}, {42, -32768}, {43, 65536}, {100, 7}};
    spec.vipName = "VIP_Target";
    spec.wordLists = {{20, {-1, 5}}, {86, {301, 302}}, {87, {}}, {92, {600}}, {99, {700, 701}}};
    spec.metatypePools = {{88, {{3, 40}}}, {89, {{2, 41}, {1, 42}}}};
    spec.checkpointGmaps = {{90, {{301}, {}}}, {91, {{302, 303}}}};
    spec.graphicalPools = {{93, {{false, 4, 0, 800}}}, {94, {{true, 2, 8, 801}}}};
    spec.names = {"alpha", "", "gamma"};
    gametest::LevelResources resources;
    resources.Set(12, gametest::BuildWorldRecord(spec));
    resources.Mount();

    const Structs::WorldDescriptor world(12);
    ASSERT_TRUE(world.IsLoaded());
    EXPECT_EQ(world.GetWord(1), -1);
    EXPECT_EQ(world.GetWord(19), 190);
    EXPECT_EQ(world.GetWord(21), 210);
    EXPECT_EQ(world.GetWord(84), 840);
    EXPECT_EQ(world.GetWord(98), 980);
    EXPECT_EQ(world.GetWord(100), 7);
    // 16.16 fields keep their fraction.
    EXPECT_EQ(world.GetFixed(41), 1.5f);
    // The sign has to survive the division by 65536: -32768 gives -0.5. Such fractions are exact
    // in binary, so the floats can be compared for equality.
    EXPECT_EQ(world.GetFixed(42), -0.5f);
    EXPECT_EQ(world.GetFixed(43), 1.0f);
    EXPECT_STREQ(world.GetString(85), "VIP_Target");
    EXPECT_EQ(world.GetWordList(20).count, 2);
    EXPECT_EQ(world.GetWordList(86).data[1], 302);
    EXPECT_EQ(world.GetWordList(87).count, 0);
    EXPECT_EQ(world.GetWordList(92).data[0], 600);
    EXPECT_EQ(world.GetWordList(99).data[1], 701);
    std::int32_t count = 0;
    // The optional lists are read as well.
    const Structs::PoolEntryM_* optionalPools = world.GetMetatypePools(89, count);
    // The list getters write their length into the same count variable, so it has to be checked
    // before the next getter overwrites it, and before the array is indexed.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(optionalPools[1].metatype, 42);
    const Structs::CheckpointGmaps_* frozen = world.GetCheckpointGmaps(91, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(frozen[0].gmaps[1], 303);
    EXPECT_EQ(world.GetCheckpointGmaps(90, count)[1].count, 0);
    const Structs::PoolEntryR_* optionalGraphics = world.GetGraphicalPools(94, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(optionalGraphics[0].modelId, 801);
    char* const* names = world.GetStrings(101, count);
    ASSERT_EQ(count, 3);
    // An empty name keeps its slot as a null pointer, so the names after it do not move: gamma
    // stays at index 2.
    EXPECT_EQ(names[1], nullptr);
    EXPECT_STREQ(names[2], "gamma");

    // A position of another kind, or none, answers the neutral value.
    EXPECT_EQ(world.GetWord(20), 0);
    // Positions start at 1 and the names at 101 are the last, so 0 and 102 lie just outside either
    // end.
    EXPECT_EQ(world.GetWord(0), 0);
    EXPECT_EQ(world.GetWord(102), 0);
    EXPECT_EQ(world.GetFixed(40), 0.0f);
    EXPECT_EQ(world.GetString(84), nullptr);
    EXPECT_EQ(world.GetWordList(88).data, nullptr);
    EXPECT_EQ(world.GetMetatypePools(93, count), nullptr);
    // The count still held 3 from the names, so 0 here shows that a refused lookup resets it.
    EXPECT_EQ(count, 0);
}

// A world record cut anywhere, or missing, is refused with one line and
// keeps nothing.
TEST(CampaignRecords, CutOrMissingWorldRecordIsRefusedWithOneLine)
{
    gametest::WorldSpec spec;
    spec.wordLists = {{86, {301, 302}}};
    spec.metatypePools = {{88, {{3, 40}}}};
    spec.names = {"alpha"};
    const Bytes whole = gametest::BuildWorldRecord(spec);
    gametest::LogFilterScope filters;
    // The cuts take off one byte, half of the record, and all but its first four bytes, so reading
    // fails near the end, midway and at the start.
    for (std::size_t cut : {std::size_t{1}, whole.size() / 2, whole.size() - 4}) {
        gametest::LevelResources resources;
        resources.Set(3, Bytes(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut)));
        resources.Mount();
        gametest::ConsoleCapture console;
        const Structs::WorldDescriptor world(3);
        const std::string text = console.Take();
        EXPECT_FALSE(world.IsLoaded()) << cut;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the text begins with the message.
        EXPECT_EQ(text.rfind("ERROR: the world record (resource 3) is refused: ", 0), 0u) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        std::int32_t count = 0;
        EXPECT_EQ(world.GetMetatypePools(88, count), nullptr);
        EXPECT_EQ(world.GetWordList(86).data, nullptr);
        // With one byte missing the early fields are still intact in the file, yet they must
        // answer 0 as well: a refused record is dropped whole.
        EXPECT_EQ(world.GetWord(1), 0);
    }
    gametest::LevelResources resources;
    resources.Set(3, whole);
    resources.Mount();
    gametest::ConsoleCapture console;
    // Only resource 3 was set, so asking for 2 exercises the failure to open, not a damaged
    // record.
    const Structs::WorldDescriptor missing(2);
    EXPECT_FALSE(missing.IsLoaded());
    // The stream names the file it could not open; the record adds its line.
    const std::string text = console.Take();
    EXPECT_NE(text.find("\nERROR: the world record (resource 2) could not be opened\n"), std::string::npos) << text;
}

TEST(CampaignRecords, ListCountsBeyondTheBytesLeftAllocateNothing)
{
    // The first word claims 2147483647 maps while four bytes are left. The count has to be
    // compared with the remaining bytes before any array is allocated, and the members must keep
    // their empty state.
    const Bytes bytes = RecordBytes().Word(0x7FFFFFFF).Word(0).Get();
    RecordReader in = gametest::Over(bytes);
    Structs::Story story;
    EXPECT_FALSE(story.Read(in));
    EXPECT_EQ(story.multiplayerMaps, nullptr);
    EXPECT_EQ(story.multiplayerMapCount, 0);
    EXPECT_EQ(story.campaignChapterCount, 0);
}

} // namespace

// The armory presets table: its records in order, the slot without a title
// logged, the checked access and the resource as the game data holds it.

#include <gtest/gtest.h>

#include <string>

#include "contentkit/GameTableWriter.h"
#include "progression/ArmoryPresetMP.h"
#include "records/RecordReader.h"
#include "support/LevelKit.h"
#include "support/TableLog.h"

namespace {

std::size_t Count(const std::string& text, const std::string& what)
{
    // The search resumes one character after each match, so overlapping matches count too.
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ArmoryPresetMP, RecordsInOrderAndTheUntitledSlotLogged)
{
    const contentkit::Bytes bytes =
        contentkit::BuildArmoryPresetRecords({{"free", 90}, {"second", 91}, {"", 92}});
    gametest::LevelResources resources;
    resources.Set(ArmoryPresetMP::kResource, bytes);
    resources.Mount();
    // The table is built inside the logging lambda because its constructor prints the line under
    // test. The pointer carries it out of the lambda, and the test deletes it by hand.
    ArmoryPresetMP* table = nullptr;
    const std::string printed = gametest::TableLog([&] { table = new ArmoryPresetMP(); });
    ASSERT_EQ(3, table->GetArmoryPresetCount());
    EXPECT_STREQ("free", table->GetArmoryPreset(0)->profileTitle);
    EXPECT_EQ(91, table->GetArmoryPreset(1)->storeItemId);
    EXPECT_EQ(nullptr, table->GetArmoryPreset(2)->profileTitle);
    // The shorter text is a prefix of the longer one. One match for each means there is a single
    // complaint, and it is about slot 2.
    EXPECT_EQ(1u, Count(printed, "Invalid profileTitle for arrmory preset")) << printed;
    EXPECT_EQ(1u, Count(printed, "Invalid profileTitle for arrmory preset 2")) << printed;

    // The two nearest bad indexes, -1 and 3, must each give null and a line with the index in it.
    for (const std::int32_t bad : {-1, table->GetArmoryPresetCount()}) {
        const std::string line = gametest::TableLog([&] { EXPECT_EQ(nullptr, table->GetArmoryPreset(bad)); });
        EXPECT_NE(std::string::npos,
                  line.find("Error in : ArmoryPresetMP::GetArmoryPreset(int preset = " + std::to_string(bad) +
                            "). Invalid preset"))
            << line;
    }
    EXPECT_STREQ("ArmoryPresets", ArmoryPresetMP::GetName());
    delete table;

    // Cut inside its last record: no table at all.
    const contentkit::Bytes cut(bytes.begin(), bytes.end() - 2);
    // The count in front still promises three records while the last has lost two bytes. The two
    // intact records are not kept either, so the count is 0.
    RecordReader in(cut.data(), static_cast<std::int32_t>(cut.size()));
    const ArmoryPresetMP refused(in);
    EXPECT_EQ(0, refused.GetArmoryPresetCount());
}

} // namespace

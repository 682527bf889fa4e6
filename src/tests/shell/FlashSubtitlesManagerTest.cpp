#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/FileManager.h"
#include "resources/FileStream.h"
#include "shell/FlashSubtitlesManager.h"
#include "resources/StringTable.h"
#include "support/ResourceFixtures.h"
#include "support/SubtitleFixtures.h"

namespace {

using Cues = std::vector<FlashSubtitlesManager::Cue>;

Cues Read(const std::string& text)
{
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    Cues cues = FlashSubtitlesManager::ReadCues(file);
    if (file)
        std::fclose(file);
    return cues;
}

TEST(FlashSubtitlesManager, ParsesTimingLines)
{
    const struct
    {
        const char* line;
        bool timing;
        std::int32_t start;
        std::int32_t end;
    } cases[] = {
        {"00:01:02,500 --> 00:01:04,000\n", true, 62500, 64000},
        {"08:09:08,09 --> 09:08:09,08\r\n", true, 29348009, 32889008}, // decimal, not octal
        {"0:0:0,0 --> 0:0:1,0", true, 0, 1000},
        {"596:31:23,647 --> 0:0:0,0", true, 2147483647, 0},
        {"596:31:23,648 --> 0:0:0,0", false, 7, 9},      // past 32 bits
        {"99999999999:0:0,0 --> 0:0:0,0", false, 7, 9}, // past 32 bits per field
        {"1:2:3,4 -> ", false, 0, 9},                    // the end does not read: start 0
        {"1:2:3,4 >", false, 0, 9},                      // nothing after the arrow
        {"1:2:3,4", false, 7, 9},                        // no arrow
        {"12", false, 7, 9},
        {"First line", false, 7, 9},
    };
    for (const auto& c : cases) {
        std::int32_t start = 7;
        std::int32_t end = 9;
        EXPECT_EQ(FlashSubtitlesManager::ParseTimes(c.line, start, end), c.timing) << c.line;
        EXPECT_EQ(start, c.start) << c.line;
        EXPECT_EQ(end, c.end) << c.line;
    }
}

TEST(FlashSubtitlesManager, ReadsCuesWithTheirLineBreaks)
{
    const Cues cues = Read(gametest::SubtitlesLF());
    ASSERT_EQ(cues.size(), 3u); // the block of two zero times is skipped
    EXPECT_EQ(cues[0].start, 62500);
    EXPECT_EQ(cues[0].end, 64000);
    EXPECT_EQ(cues[0].text, "First line\nsecond line\n");
    EXPECT_EQ(cues[1].text, "Overlapping\n");
    // The line that would pass 254 characters is dropped, reading goes on.
    EXPECT_EQ(cues[2].start, 29348009);
    EXPECT_EQ(cues[2].text, "Leading zeros\nkept\n");

    const Cues crlf = Read(gametest::SubtitlesCRLF());
    ASSERT_EQ(crlf.size(), 2u);
    EXPECT_EQ(crlf[0].text, "Hello\r\nthere\r\n");
    EXPECT_EQ(crlf[1].start, 3000);

    // No timing line, a cue cut after its timing line, and a first line of
    // the longest kind.
    EXPECT_TRUE(Read("1\nno times here\n").empty());
    const Cues cut = Read("1\n00:00:01,000 --> 00:00:02,000\n");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].text, "");
    const Cues longest = Read("0:0:1,0 --> 0:0:2,0\n" + std::string(300, 'y') + "\n\n");
    ASSERT_EQ(longest.size(), 1u);
    EXPECT_EQ(longest[0].text, std::string(255, 'y'));
}

TEST(FlashSubtitlesManager, BuildsSubtitleNamesPerLanguage)
{
    const struct
    {
        const char* video;
        std::int32_t language;
        const char* name;
    } cases[] = {
        {"videos/intro.ogg", 3, "videos/intro_italian_srt"},
        {"videos/intro.ogg", 0, "videos/intro_english_srt"},
        {"Story Two.ogg", 9, "story_two_russian_srt"},
        {"Story Two.ogg", 10, "story_two_english_srt"},
        {"a.ogg.ogg", -1, "a_english_srt"},
        {"x.OGG", 1, nullptr},
        {"ogg", 1, nullptr}, // no character before "ogg"
        {nullptr, 1, nullptr},
    };
    for (const auto& c : cases) {
        std::string name;
        EXPECT_EQ(FlashSubtitlesManager::GetSubtitleName(c.video, c.language, name), c.name != nullptr);
        if (c.name) {
            EXPECT_EQ(name, c.name);
        }
    }
}

// Files in a data folder: one known to the index by its lookup name and kept
// under its stored name, one found by the lookup name itself.
TEST(FlashSubtitlesManager, LoadsOnceAndAnswersTextsByTime)
{
    gametest::GameFiles files(false);
    const std::string indexed = "data/videos/intro_italian.srt";
    const gametest::Bytes index = gametest::BuildResArray({{indexed, "intro_italian_srt"}});
    FileManager manager;
    ASSERT_TRUE(manager.Load(index.data(), static_cast<std::int32_t>(index.size())));
    FileManager::s_mgr = &manager;
    files.Write(gametest::PlainName(indexed), gametest::toBytes(gametest::SubtitlesLF()));
    files.Write("videos/outro_italian_srt", gametest::toBytes(gametest::SubtitlesCRLF()));
    files.Write("outside_italian_srt", gametest::toBytes(gametest::SubtitlesCRLF()));
    // Italian: the table takes the language although it has no file.
    StringTable table;
    table.LoadLanguage(StringTable::LANG_IT);

    FlashSubtitlesManager& subtitles = *FlashSubtitlesManager::GetInstance();
    subtitles.Load("intro.ogg");
    subtitles.Load("videos/outro.ogg");
    EXPECT_STREQ(subtitles.GetText("intro.ogg", 62499), "");
    EXPECT_STREQ(subtitles.GetText("intro.ogg", 63000), "First line\nsecond line\n"); // earlier cue wins
    EXPECT_STREQ(subtitles.GetText("intro.ogg", 64000), "First line\nsecond line\n");
    EXPECT_STREQ(subtitles.GetText("intro.ogg", 64001), "Overlapping\n");
    EXPECT_STREQ(subtitles.GetText("intro.ogg", 9000), "");
    EXPECT_STREQ(subtitles.GetText("videos/outro.ogg", 3500), "Bye\r\n");
    EXPECT_STREQ(subtitles.GetText("unknown.ogg", 3500), "");

    // Loaded once: a changed file is not read again for the same name.
    files.Write("videos/outro_italian_srt", gametest::toBytes(""));
    const std::string sameName = std::string("videos/") + "outro.ogg";
    subtitles.Load(sameName.c_str());
    EXPECT_STREQ(subtitles.GetText("videos/outro.ogg", 3500), "Bye\r\n");
    subtitles.Erase("videos/outro.ogg");
    EXPECT_FALSE(subtitles.IsLoaded("videos/outro.ogg"));
    subtitles.Load("videos/outro.ogg");
    EXPECT_TRUE(subtitles.IsLoaded("videos/outro.ogg"));
    EXPECT_STREQ(subtitles.GetText("videos/outro.ogg", 3500), "");

    // No file, no "ogg", or a name that leaves the data folder: nothing loads.
    for (const char* video : {"missing.ogg", "ogg.ogg", "clip.avi", "../outside.ogg", "/tmp/x.ogg"}) {
        subtitles.Load(video);
        EXPECT_FALSE(subtitles.IsLoaded(video)) << video;
    }

    subtitles.Clear();
    EXPECT_FALSE(subtitles.IsLoaded("intro.ogg"));
    FlashSubtitlesManager::DestroyInstance();
    FileManager::s_mgr = nullptr;
}

} // namespace

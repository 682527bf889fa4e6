// The program started on the main menu over a save it cannot read: the main
// page tells the player what was lost and where the damaged file is kept,
// at the first start that found it and not at the next.

#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kMainMenuState = 3;
// Frames of the main menu before its page is read: its movie has run its
// first frames and the game its first updates of the page.
constexpr std::int32_t kMenuFrames = 20;
constexpr const char* kNoticePath = "page_main.main_notice.lbl";

struct NoticeGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    static inline std::int32_t s_menuFrames = 0;
    static inline std::string s_notice;
    static inline bool s_read = false;
    void Play(Character&, std::int32_t) override {}
    void UpdateStates(std::int32_t dt) override
    {
        PlayedGame::UpdateStates(dt);
        if (GetCurrentStateType() != kMainMenuState || ++s_menuFrames != kMenuFrames)
            return;
        MenuManager::Movie* movie = MenuManager::GetInstance() ? MenuManager::GetInstance()->GetMovie(-1) : nullptr;
        if (movie != nullptr && movie->Player() != nullptr) {
            vantle::CharacterHandle field = movie->Player()->find(kNoticePath);
            s_read = field.isValid();
            s_notice = field.getText().c_str();
        }
        Shutdown(true);
    }
};

class SaveNotice : public ::testing::Test
{
protected:
    SaveNotice() : root(gametest::MakeProgramFolder("arkwarden-save-notice")) {}
    ~SaveNotice() override { gametest::RemoveProgramFolder(root); }

    std::filesystem::path File(const char* name) const { return std::filesystem::path(root) / "arkwarden" / name; }
    // The main page's notice after a start on this home.
    std::string NoticeOfAStart()
    {
        NoticeGame::s_menuFrames = 0;
        NoticeGame::s_notice = "(not read)";
        NoticeGame::s_read = false;
        std::string out;
        const wholeprogram::UnreadFrames unread;
        EXPECT_EQ(0, wholeprogram::RunHeadlessIn<NoticeGame>(root, {"arkwarden"}, out)) << out;
        EXPECT_TRUE(NoticeGame::s_read) << "the main page has no notice field\n" << out;
        return NoticeGame::s_notice;
    }
    // A file's bytes from its middle on replaced by others: no block of it
    // reads back.
    bool Damage(const char* name) const
    {
        std::vector<char> bytes;
        {
            std::ifstream in(File(name), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (bytes.size() < 64)
            return false;
        for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }

    std::string root;
};

TEST_F(SaveNotice, TheMainPageTellsOnceWhatADamagedSaveLostAndWhereItIsKept)
{
    ASSERT_FALSE(root.empty());
    // A first start has nothing to tell, and saves a fresh record.
    EXPECT_EQ("", NoticeOfAStart());
    ASSERT_TRUE(std::filesystem::exists(File("SaveGame.bin")));

    // The save damaged, its backup whole: the backup is read, and what was
    // saved after it is lost.
    std::filesystem::copy_file(File("SaveGame.bin"), File("backupSaveFile.dat"),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(Damage("SaveGame.bin"));
    const std::string bad = File("SaveGame.bin.bad").string();
    const std::string backupRead = NoticeOfAStart();
    EXPECT_NE(std::string::npos, backupRead.find("its backup was loaded")) << backupRead;
    EXPECT_NE(std::string::npos, backupRead.find("kept as " + bad)) << backupRead;
    EXPECT_TRUE(std::filesystem::exists(bad));

    // Told once: the next start reads a whole save and says nothing.
    EXPECT_EQ("", NoticeOfAStart());

    // The save and its backup damaged: everything starts again. (The start
    // that read the backup wrote no save of its own.)
    std::filesystem::remove(bad);
    if (!std::filesystem::exists(File("SaveGame.bin")))
        std::filesystem::copy_file(File("backupSaveFile.dat"), File("SaveGame.bin"));
    ASSERT_TRUE(Damage("SaveGame.bin"));
    ASSERT_TRUE(Damage("backupSaveFile.dat"));
    const std::string lost = NoticeOfAStart();
    EXPECT_NE(std::string::npos, lost.find("your progress and settings start again")) << lost;
    EXPECT_NE(std::string::npos, lost.find("kept as " + bad)) << lost;
    EXPECT_EQ("", NoticeOfAStart());
}

} // namespace

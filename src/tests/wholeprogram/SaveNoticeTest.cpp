// The program started on the main menu over a save it cannot read, or on a
// home another program plays on: the main page tells the player what was
// lost and where the damaged file is kept, at the first start that found
// it and not at the next, or that nothing is saved; each notice's text fits
// its box.

#include "HeadlessRun.h"

#include "vantle/text/EditTextCharacter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    // The notice's text as its field laid it out, and the field's box, in
    // the field's own space.
    static inline vantle::Rect s_text, s_box;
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
            vantle::Character* character = field.getCharacter();
            if (character != nullptr && character->is(vantle::CLASS_EDIT_TEXT_CHARACTER)) {
                const auto* text = static_cast<const vantle::EditTextCharacter*>(character);
                s_text = text->m_textBounds;
                s_text.yMax += text->m_lineDescent;
                s_box = text->m_bounds;
            }
        }
        Shutdown(true);
    }
};

// Every line of a notice inside its box (an empty one has nothing to fit).
void ExpectTheNoticeFitsItsBox(const std::string& notice)
{
    if (notice.empty())
        return;
    const vantle::Rect& text = NoticeGame::s_text;
    const vantle::Rect& box = NoticeGame::s_box;
    EXPECT_GT(box.yMax, box.yMin) << notice;
    EXPECT_TRUE(text.xMin >= box.xMin && text.xMax <= box.xMax && text.yMin >= box.yMin && text.yMax <= box.yMax)
        << notice << "\nlaid out " << text.xMin << ", " << text.yMin << " to " << text.xMax << ", " << text.yMax
        << " in the box " << box.xMin << ", " << box.yMin << " to " << box.xMax << ", " << box.yMax;
}

class SaveNotice : public ::testing::Test
{
protected:
    // The home deep in a folder of a long name, so that the damaged file's
    // path in the notice is a long one.
    SaveNotice()
        : folder(gametest::MakeProgramFolder("arkwarden-save-notice")),
          root(folder.empty() ? "" : folder + "/a player whose home folder has a rather long name/and keeps its data deeper")
    {
        if (!root.empty())
            std::filesystem::create_directories(root);
    }
    ~SaveNotice() override { gametest::RemoveProgramFolder(folder); }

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
        ExpectTheNoticeFitsItsBox(NoticeGame::s_notice);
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

    std::string folder;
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
    // What the backup held is the save again at once.
    EXPECT_TRUE(std::filesystem::exists(File("SaveGame.bin")));

    // Told once: the next start reads a whole save and says nothing.
    EXPECT_EQ("", NoticeOfAStart());

    // The save and its backup damaged: everything starts again.
    std::filesystem::remove(bad);
    ASSERT_TRUE(Damage("SaveGame.bin"));
    ASSERT_TRUE(Damage("backupSaveFile.dat"));
    const std::string lost = NoticeOfAStart();
    EXPECT_NE(std::string::npos, lost.find("Your save and its backup could not be read")) << lost;
    EXPECT_NE(std::string::npos, lost.find("your progress and settings start again")) << lost;
    EXPECT_NE(std::string::npos, lost.find("kept as " + bad)) << lost;
    EXPECT_EQ("", NoticeOfAStart());

    // The save damaged and no backup beside it: the notice tells of no
    // backup.
    std::filesystem::remove(bad);
    std::filesystem::remove(File("backupSaveFile.dat"));
    ASSERT_TRUE(Damage("SaveGame.bin"));
    const std::string alone = NoticeOfAStart();
    EXPECT_NE(std::string::npos, alone.find("Your save could not be read: your progress and settings start again"))
        << alone;
    EXPECT_EQ(std::string::npos, alone.find("backup")) << alone;
    EXPECT_NE(std::string::npos, alone.find("kept as " + bad)) << alone;
}

// Started while another program holds the home (its lock taken, its
// process id in the lock file), the program says on its main page, at every
// start of the kind, that it saves nothing; once the other has gone, the
// next start says nothing.
TEST_F(SaveNotice, TheMainPageOfASecondProgramOnOneHomeSaysItSavesNothing)
{
    ASSERT_FALSE(root.empty());
    EXPECT_EQ("", NoticeOfAStart());
    const std::string lock = File("arkwarden.lock").string();
    const int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_NE(-1, held) << lock;
    ASSERT_EQ(0, ::flock(held, LOCK_EX | LOCK_NB));
    const std::string other = std::to_string(::getppid()) + "\n";
    ASSERT_EQ(0, ::ftruncate(held, 0));
    ASSERT_EQ(static_cast<ssize_t>(other.size()), ::pwrite(held, other.data(), other.size(), 0));
    for (int start = 0; start < 2; ++start) {
        const std::string second = NoticeOfAStart();
        EXPECT_NE(std::string::npos, second.find("Another Arkwarden plays on this home folder, so this one saves "
                                                 "nothing"))
            << start << ": " << second;
    }
    ::close(held);
    EXPECT_EQ("", NoticeOfAStart());
}

} // namespace

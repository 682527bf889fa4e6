#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "brum/ReplaceFile.h"

namespace {

using brum::ReplaceFileAtomically;
using brum::ReplaceStep;
using filetest::ReadAll;
using filetest::WriteAll;

// Content that needs several write steps, with a pattern that shows any mix of
// old and new bytes.
std::string Pattern(std::size_t size, char seed)
{
    std::string text(size, 0);
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>(seed + i % 23);
    return text;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

struct FailAt
{
    ReplaceStep step;
    int countdown; // the how-many-th call of that step fails, from 0
};

bool FailingHook(ReplaceStep step, void* userData)
{
    auto* failAt = static_cast<FailAt*>(userData);
    return step != failAt->step || failAt->countdown-- != 0;
}

class ReplaceFileTest : public filetest::FolderTest
{
protected:
    void TearDown() override
    {
        brum::SetReplaceHook(nullptr, nullptr);
        FolderTest::TearDown();
    }
    std::filesystem::path Target() const { return home / "properties.bin"; }
};

TEST_F(ReplaceFileTest, CreatesAndReplacesByteForByteLeavingNothingElse)
{
    const std::string first = Pattern(3 * brum::kReplaceChunkSize + 17, 'a');
    ASSERT_TRUE(ReplaceFileAtomically(Target().string(), first));
    EXPECT_EQ(ReadAll(Target()), first);

    ::chmod(Target().c_str(), 0640);
    const std::string second("short\0with a zero", 17);
    ASSERT_TRUE(ReplaceFileAtomically(Target().string(), second));
    EXPECT_EQ(ReadAll(Target()), second);
    struct stat info;
    ASSERT_EQ(::stat(Target().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";

    ASSERT_TRUE(ReplaceFileAtomically(Target().string(), std::string()));
    EXPECT_EQ(ReadAll(Target()), "");
    EXPECT_EQ(FolderEntries(home), std::vector<std::string>{"properties.bin"});
}

TEST_F(ReplaceFileTest, ResolvesProgramNamesWithoutAlternateFolders)
{
    ASSERT_TRUE(brum::fs::SetAlternateDataDir(0, data.c_str()));
    brum::fs::SetUsingAlternateDataDirs(true);
    const std::string text = "x int32 1\n";
    EXPECT_TRUE(ReplaceFileAtomically("saved.bin", brum::ios::LOC_HOME, text.data(), text.size()));
    brum::fs::SetUsingAlternateDataDirs(false);
    brum::fs::SetAlternateDataDir(0, "");
    EXPECT_EQ(ReadAll(home / "saved.bin"), text);
    EXPECT_TRUE(FolderEntries(data).empty());
}

// Every step that can fail, with and without an earlier file: the old file (or
// no file) remains, no temporary file is left, and the caller hears false.
TEST_F(ReplaceFileTest, AFailedStepKeepsTheOldFileAndRemovesTheTemporary)
{
    const FailAt cases[] = {
        {ReplaceStep::CREATE_TEMPORARY, 0}, {ReplaceStep::WRITE, 0}, {ReplaceStep::WRITE, 2},
        {ReplaceStep::SYNC_FILE, 0},        {ReplaceStep::RENAME, 0},
    };
    const std::string next = Pattern(3 * brum::kReplaceChunkSize, 'n');
    for (bool hadFile : {true, false}) {
        for (FailAt failAt : cases) {
            SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(failAt.step) << " call "
                                            << failAt.countdown << (hadFile ? " over a file" : " without a file"));
            std::filesystem::remove(Target());
            if (hadFile)
                WriteAll(Target(), "old content\n");
            brum::SetReplaceHook(FailingHook, &failAt);
            EXPECT_FALSE(ReplaceFileAtomically(Target().string(), next));
            brum::SetReplaceHook(nullptr, nullptr);
            if (hadFile)
                EXPECT_EQ(ReadAll(Target()), "old content\n");
            else
                EXPECT_FALSE(std::filesystem::exists(Target()));
            EXPECT_EQ(FolderEntries(home).size(), hadFile ? 1u : 0u);
        }
    }
}

TEST_F(ReplaceFileTest, RefusesTargetsThatCannotBeReplaced)
{
    std::filesystem::create_directories(home / "folder");
    EXPECT_FALSE(ReplaceFileAtomically((home / "folder").string(), std::string("x")));
    EXPECT_TRUE(std::filesystem::is_directory(home / "folder"));
    EXPECT_FALSE(ReplaceFileAtomically((home / "missing" / "file").string(), std::string("x")));
    EXPECT_FALSE(ReplaceFileAtomically(nullptr, "x", 1));
    EXPECT_FALSE(ReplaceFileAtomically("", "x", 1));
    EXPECT_EQ(FolderEntries(home), std::vector<std::string>{"folder"});
}

// A child process saves and is killed at its n-th step, for every n until a
// save completes: the file on disk is always the whole old or the whole new
// content.
int gStepsLeft = 0;

bool KillingHook(ReplaceStep, void*)
{
    if (gStepsLeft-- == 0)
        ::raise(SIGKILL);
    return true;
}

TEST_F(ReplaceFileTest, AProcessKilledAtAnyStepLeavesOldOrNewContent)
{
    const std::string old = Pattern(2 * brum::kReplaceChunkSize + 5, 'o');
    const std::string next = Pattern(3 * brum::kReplaceChunkSize + 9, 'N');
    WriteAll(Target(), old);
    bool completed = false;
    bool sawNew = false;
    for (int step = 0; step < 50 && !completed; ++step) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            gStepsLeft = step;
            brum::SetReplaceHook(KillingHook, nullptr);
            ::_exit(ReplaceFileAtomically(Target().string(), next) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        completed = WIFEXITED(status);
        if (completed)
            EXPECT_EQ(WEXITSTATUS(status), 0);
        else
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
        const std::string now = ReadAll(Target());
        EXPECT_TRUE(now == old || now == next) << "killed at step " << step << ": " << now.size() << " bytes";
        sawNew = sawNew || now == next;
        if (!completed && now == next)
            WriteAll(Target(), old);
    }
    EXPECT_TRUE(completed);
    EXPECT_TRUE(sawNew);
}

// Each killed save may leave its temporary file; the next save of that target
// removes those nobody will finish, and only those.
TEST_F(ReplaceFileTest, TemporaryFilesLeftByACrashAreRemovedByTheNextSave)
{
    WriteAll(Target(), "old\n");
    std::vector<std::string> leftovers;
    for (int i = 0; i < 3; ++i) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            gStepsLeft = 2; // during the second write of the temporary file
            brum::SetReplaceHook(KillingHook, nullptr);
            ::_exit(ReplaceFileAtomically(Target().string(), Pattern(3 * brum::kReplaceChunkSize, 'k')) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string prefix = "properties.bin.tmp." + std::to_string(child) + ".";
        for (const std::string& name : FolderEntries(home))
            if (name.compare(0, prefix.size(), prefix) == 0)
                leftovers.push_back(name);
    }
    ASSERT_EQ(leftovers.size(), 3u);

    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    struct Case
    {
        std::string name;
        bool old;     // older than any process running now
        bool removed;
    };
    const Case cases[] = {
        {"properties.bin.tmp." + self + ".900", true, true},      // this number's earlier process
        {"properties.bin.tmp." + parent + ".901", true, true},
        {"properties.bin.tmp." + self + ".902", false, false},    // a save of this process going on
        {"properties.bin.tmp." + parent + ".903", false, false},  // one of a running process
        {"other.bin.tmp." + self + ".904", true, false},          // another target's
        {"properties.bin.tmp." + self + ".x", true, false},       // not of the pattern
        {"properties.bin.tmp.-" + self + ".905", true, false},
        {"properties.bin.tmp.0.906", true, false},
        {"properties.bin.tmp." + self, true, false},
    };
    for (const Case& c : cases) {
        WriteAll(home / c.name, "partial");
        if (c.old) {
            const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (home / c.name).c_str(), times, 0), 0);
        }
    }

    ASSERT_TRUE(ReplaceFileAtomically(Target().string(), std::string("new\n")));
    EXPECT_EQ(ReadAll(Target()), "new\n");
    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(home / name)) << name;
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(home / c.name), !c.removed) << c.name;
}

// A full disk, made by the file-size limit of a child process: the earlier
// file survives and the save answers false.
TEST_F(ReplaceFileTest, AFullDiskKeepsTheOldFileAndAnswersFalse)
{
    WriteAll(Target(), "old content\n");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string next = Pattern(brum::kReplaceChunkSize * 2, 'f');
        ::_exit(ReplaceFileAtomically(Target().string(), next) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save must answer false";
    EXPECT_EQ(ReadAll(Target()), "old content\n");
    EXPECT_EQ(FolderEntries(home), std::vector<std::string>{"properties.bin"});
}

} // namespace

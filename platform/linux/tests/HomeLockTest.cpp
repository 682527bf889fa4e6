/*
 * Tests the lock on a home folder and the copying of such a folder, against real files below the
 * scratch folder's root. The lock is tried within one process, against a forked child that is
 * killed while holding it, and in a folder that does not exist. The copy is checked for what it
 * includes, what it leaves out, its independence from the home, and its removal.
 */
#include "Folders.h"
#include "HomeLock.h"
#include "ScratchFolderTest.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using brum::platform::HomeLock;

class HomeLockTest : public platformtest::ScratchFolderTest
{
protected:
    // Returns the whole file byte for byte; a file that cannot be opened gives an empty string, so
    // a comparison with expected content fails.
    std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(HomeLockTest, ALockThisProcessHoldsIsNoOtherProgramsAndGoesWithItsHolder)
{
    std::string holder;
    std::string why;
    {
        HomeLock first;
        ASSERT_EQ(HomeLock::Result::kTaken, first.Take(root, holder, why)) << why;
        EXPECT_TRUE(first.IsHeld());
        EXPECT_EQ(std::to_string(getpid()) + "\n", Read(root + "/" + HomeLock::kFileName));
        // A second App of this process (a start after a failed one) plays on.
        HomeLock second;
        // The result is kTaken although the second object holds nothing, so only IsHeld tells the
        // two apart. The holder comes back without the newline that the file has.
        EXPECT_EQ(HomeLock::Result::kTaken, second.Take(root, holder, why));
        EXPECT_EQ(std::to_string(getpid()), holder);
        EXPECT_FALSE(second.IsHeld());
    }
    // Let go with its holder; the file stays and takes the next one.
    HomeLock next;
    EXPECT_EQ(HomeLock::Result::kTaken, next.Take(root, holder, why)) << why;
    EXPECT_TRUE(next.IsHeld());
}

TEST_F(HomeLockTest, AKilledHoldersLockDoesNotKeepTheNextStartOut)
{
    // The child reports through this pipe once it has tried the lock, so the parent cannot try
    // first.
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        HomeLock lock;
        std::string holder, why;
        const char taken = lock.Take(root, holder, why) == HomeLock::Result::kTaken ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1)
            _exit(2);
        // Keeps the child's lock object alive until the kill, so its destructor never runs.
        pause();
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking.
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(1, read(ready[0], &taken, 1));
    close(ready[0]);
    ASSERT_EQ('y', taken);
    std::string holder;
    std::string why;
    HomeLock lock;
    EXPECT_EQ(HomeLock::Result::kHeldByAnother, lock.Take(root, holder, why));
    EXPECT_EQ(std::to_string(child), holder);
    kill(child, SIGKILL);
    int status = 0;
    // kill does not wait for the child's end; reaping it here ensures the process is gone before
    // the lock is tried again.
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(std::filesystem::exists(root + "/" + HomeLock::kFileName)) << "the killed holder leaves its file";
    EXPECT_EQ(HomeLock::Result::kTaken, lock.Take(root, holder, why)) << why;
}

TEST_F(HomeLockTest, AFolderThatCannotHoldTheLockIsSaid)
{
    std::string holder;
    std::string why;
    HomeLock lock;
    EXPECT_EQ(HomeLock::Result::kFailed, lock.Take(root + "/missing", holder, why));
    EXPECT_NE(std::string::npos, why.find(root + "/missing/" + HomeLock::kFileName)) << why;
}

TEST_F(HomeLockTest, TheHomesCopyHoldsItsFilesButNotTheLockOrTheLogAndGoesAway)
{
    const std::string home = root + "/home";
    std::filesystem::create_directories(home + "/layouts");
    // Each temporary stream closes at the end of its statement, so the content is on file before
    // the copy starts.
    std::ofstream(home + "/SaveGame.bin") << "save";
    std::ofstream(home + "/layouts/custom.txt") << "layout";
    std::ofstream(home + "/consoleOutput.txt") << "log";
    HomeLock lock;
    std::string holder;
    std::string why;
    // Taking the lock puts its file into the home, which gives the later check something to find
    // left out.
    ASSERT_EQ(HomeLock::Result::kTaken, lock.Take(home, holder, why)) << why;
    std::string copy;
    std::string error;
    ASSERT_TRUE(brum::platform::CopyHome(home, root, copy, error)) << error;
    // With start position 0, rfind can match only at the front, so 0 means the path has this
    // prefix.
    EXPECT_EQ(0u, copy.rfind(root + "/arkwarden-home-", 0)) << copy;
    EXPECT_EQ("save", Read(copy + "/SaveGame.bin"));
    EXPECT_EQ("layout", Read(copy + "/layouts/custom.txt"));
    EXPECT_FALSE(std::filesystem::exists(copy + "/consoleOutput.txt"));
    EXPECT_FALSE(std::filesystem::exists(copy + "/" + HomeLock::kFileName));
    // What the copy's program writes stays in the copy.
    std::ofstream(copy + "/SaveGame.bin") << "changed";
    EXPECT_EQ("save", Read(home + "/SaveGame.bin"));
    brum::platform::RemoveHomeCopy(copy);
    EXPECT_FALSE(std::filesystem::exists(copy));

    // copy still holds the removed folder's path here, so the empty string expected next shows
    // that a failed call clears it.
    EXPECT_FALSE(brum::platform::CopyHome(home, root + "/missing", copy, error));
    EXPECT_TRUE(copy.empty());
    EXPECT_NE(std::string::npos, error.find(root + "/missing")) << error;
}

} // namespace

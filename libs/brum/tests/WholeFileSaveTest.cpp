/*
 * Checks that replacing a file leaves either the whole earlier content or the whole new one.
 * SetReplaceHook installs a function that is called at the steps of a replacement and makes a step
 * fail by returning false. One test runs five different saves through failing hooks, then again
 * without them. The other forks a child that the hook kills, one step later each round, and reads
 * the file that is left. The hook is global, so it has to be removed before a save that should
 * succeed.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "TestApp.h"
#include "brum/CrcChecker.h"
#include "brum/Macro.h"
#include "brum/PropertyMap.h"
#include "brum/ReplaceFile.h"
#include "brum/Tweakable.h"

namespace {

using brum::ReplaceStep;
using filetest::ReadAll;
using filetest::WriteAll;

class FixedTweakable : public brum::debugger::Tweakable
{
public:
    void WriteText(std::string& text) override { text = "speed=3\n"; }
    void ReadText(const char*, std::int32_t) override {}
};

bool FailWrites(ReplaceStep step, void*)
{
    return step != ReplaceStep::WRITE;
}

// Lets the new content be written and fails only when it should take the old file's place, which
// is when a complete temporary file has to be cleaned up.
bool FailRename(ReplaceStep step, void*)
{
    return step != ReplaceStep::RENAME;
}

class WholeFileSaveTest : public filetest::FolderTest
{
protected:
    // The hook and the list's file name are global and would carry over into the next test.
    // Resetting them here also covers a test that stopped at a failed assertion.
    void TearDown() override
    {
        brum::SetReplaceHook(nullptr, nullptr);
        brum::CrcChecker::SetDynMapFileName("");
        FolderTest::TearDown();
    }

    // Searches at any depth, so a stray file is found wherever below the folder the save put it.
    std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder) const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        return files;
    }

    brumtest::Framework framework;
};

// Every save that replaces a whole file: when the disk fails under it, the
// earlier file stays byte for byte, no temporary file remains, and the caller
// hears false.
TEST_F(WholeFileSaveTest, EverySaveKeepsTheOldFileWhenTheDiskFails)
{
    struct Case
    {
        const char* what;
        std::filesystem::path file;
        std::function<bool()> save;
    };
    // The lambdas use these by reference in both hook rounds, so each save has to work repeatedly
    // on the same objects.
    brum::PropertyMap properties;
    FixedTweakable tweakable;
    WriteAll(data / "source.bin", "source bytes");
    WriteAll(data / "entries.dyn.crc", "saved.bin 1234\n");
    const Case cases[] = {
        {"properties", home / "properties.bin",
         [&] {
             properties.Load();
             properties.SetProperty("volume", brum::PropertyMap::Value::Int32(3), false);
             properties.MakePersistent("volume");
             return properties.Save();
         }},
        {"tweakables", data / "tweaks.txt", [&] { return tweakable.Save("tweaks.txt"); }},
        {"macro", home / "macros" / "m.txt",
         [&] {
             brum::Macro macro(&framework.events, "m.txt", true, 0);
             // 14 is the length of the text with its newline and without the terminating zero.
             macro.SetData("NEW_FRAME 1 1\n", 14);
             return macro.Save();
         }},
        {"checksum list", data / "list.dyn.crc",
         [&] {
             // The entries come from one file and are saved to another, so the target's name is
             // set after loading.
             brum::CrcChecker::LoadCrcList("entries.dyn.crc", true);
             brum::CrcChecker::SetDynMapFileName("list.dyn.crc");
             return brum::CrcChecker::SaveDynamicList();
         }},
        {"copy", home / "copy.bin",
         [&] {
             return fileSystem.CopyFile("source.bin", brum::ios::LOC_DATA, "copy.bin", brum::ios::LOC_HOME);
         }},
    };
    for (auto hook : {FailWrites, FailRename}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A settings line too, so that the properties read it as theirs.
            const std::string old = std::string("old string ") + c.what + " content, longer than any new one\n";
            WriteAll(c.file, old);
            // Taken after the old file is written, so only something the save leaves behind can
            // make a difference.
            const auto before = FilesBelow(root);
            brum::SetReplaceHook(hook, nullptr);
            EXPECT_FALSE(c.save());
            brum::SetReplaceHook(nullptr, nullptr);
            EXPECT_EQ(ReadAll(c.file), old);
            EXPECT_EQ(FilesBelow(root), before) << "a temporary file remains";
            // And without the failure the same save replaces the file.
            EXPECT_TRUE(c.save());
            // Shows that the case really writes to this file; otherwise the unchanged content
            // above would prove nothing.
            EXPECT_NE(ReadAll(c.file), old);
        }
    }
}

// Number of hook calls the child survives; with 0 the first one kills it.
int gSaveStepsLeft = 0;

// With 2 the calls see 2, 1 and 0, so two steps pass and the third is fatal. SIGKILL cannot be
// caught, so no destructor or buffer flush tidies up afterwards.
bool KillingSaveHook(ReplaceStep, void*)
{
    if (gSaveStepsLeft-- == 0)
        ::raise(SIGKILL);
    return true;
}

// The settings file, saved by a process that is killed at each step in turn:
// always the whole previous settings or the whole new ones.
TEST_F(WholeFileSaveTest, PropertiesKilledDuringASaveAreOldOrNew)
{
    const std::string old = "name string before\n";
    WriteAll(home / "properties.bin", old);
    std::string next;
    bool completed = false;
    // Each round dies one step later, until a child gets past the last step and exits normally.
    // The limit of 20 keeps the loop finite should that not happen.
    for (int step = 0; step < 20 && !completed; ++step) {
        WriteAll(home / "properties.bin", old);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The counter and hook are set in the child's own memory, so the parent stays without a
        // hook. _exit skips the destructors and exit handlers inherited from the test program.
        if (child == 0) {
            brum::PropertyMap map;
            map.Load();
            gSaveStepsLeft = step;
            brum::SetReplaceHook(KillingSaveHook, nullptr);
            // No Save call follows: setting the property with true writes the file itself, so the
            // hook runs inside this call.
            map.SetProperty("name", std::string(1000, 'n'), true);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // False for a child ended by a signal, so true means that no step was left to kill it at.
        completed = WIFEXITED(status);
        const std::string now = ReadAll(home / "properties.bin");
        if (completed)
            next = now;
        EXPECT_TRUE(now == old || now == "name string " + std::string(1000, 'n') + "\n")
            << "killed at step " << step << ": " << now.size() << " bytes";
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(next, "name string " + std::string(1000, 'n') + "\n");
}

} // namespace

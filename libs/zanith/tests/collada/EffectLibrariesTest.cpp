// Effect-library references: "file", "file#name" and "#name" turned into
// entries of a material renderer's effect list.

#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/SEffectSource.h"
#include "zanith/collada/addEffects.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/io/CBrumFileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <iterator>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

// Holds a data folder "lib/" with three databases, one more database outside it, and an effect
// list whose first entry is the material's own effect. That entry is what "#name" references
// resolve against.
struct EffectLibrariesTest : ::testing::Test
{
    EffectLibrariesTest()
    {
        frameworkFs.SetDataPath(folder.path("lib/").c_str());
        brum::CrcChecker::Clear();
        // Scratch memory for the file part, unless the thread has some already.
        ownHeap = core::getProcessBufferHeapSize() == 0;
        if (ownHeap)
            core::resizeProcessBufferHeap(4096);
        // The directory has to exist before the databases are written into it, and they in turn
        // before the material is opened.
        mkdir(folder.path("lib").c_str(), 0755);
        // "a" and "A" differ only in case, which lets the tests show that names are matched
        // exactly.
        write("lib/lib.bsdb", {"a", "b", "A"});
        write("lib/empty.bsdb", {});
        write("lib/mat.bsdb", {"own", "second"});
        // Sits beside the data folder, so a refused "../outside.bsdb" is refused for its path and
        // not because the file is absent.
        write("outside.bsdb", {"a"});
        // Created here rather than in a member initialiser because its file does not exist until
        // the constructor body has written it.
        material.reset(new CColladaDatabase("mat.bsdb"));
        list.push_back(SEffectSource{*material, material->getEffect(0u)});
    }
    // Users of the database go first: the list entries, then the material, then the manager.
    // Scratch memory is released last, after the check that no block of it is still in use.
    ~EffectLibrariesTest() override
    {
        list.clear();
        material.reset();
        manager.reset();
        EXPECT_EQ(core::reportProcessBufferBlocks(nullptr, 0), 0u);
        if (ownHeap)
            core::resizeProcessBufferHeap(0);
        brum::CrcChecker::Clear();
    }

    // Writes a database holding just an effect table, referenced from offset 112 of the root. Rows
    // are 260 bytes with the name at offset 0, so the third effect's name field is at first + 520.
    void write(const std::string& name, const std::vector<std::string>& effects)
    {
        SceneDatabaseBuilder b;
        const auto first = b.table(b.root(), 112, static_cast<std::uint32_t>(effects.size()), 260);
        for (std::size_t i = 0; i < effects.size(); ++i)
            b.string(first + 260 * static_cast<std::uint32_t>(i), 0, effects[i]);
        folder.write(name, b.buildText());
    }

    // "file:effect" for every entry after the material's own.
    std::vector<std::string> appended() const
    {
        // Starts after the first entry, so the list must never be empty when this is called.
        // Missing files or names show as "?" instead of crashing the test.
        std::vector<std::string> out;
        for (auto it = std::next(list.begin()); it != list.end(); ++it) {
            const std::string path = it->Database.getResFile() ? it->Database.getResFile()->getPath() : "?";
            const char* name = it->Effect.string(0);
            // For a path without a slash, find_last_of gives npos and adding 1 wraps to 0, which
            // keeps the whole path.
            out.push_back(path.substr(path.find_last_of('/') + 1) + ":" + (name ? name : "?"));
        }
        return out;
    }

    // Looks for the exact text at level 3 anywhere in the log, so other lines around it do not
    // matter.
    bool logged(const std::string& line) const
    {
        for (const auto& l : log.lines)
            if (l.first == line && l.second == 3)
                return true;
        return false;
    }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
    std::unique_ptr<CColladaDatabase> material;
    SEffectSourceList list;
    bool ownHeap = false;
};

} // namespace

TEST_F(EffectLibrariesTest, ReferencesAppendTheirEffects)
{
    const struct
    {
        const char* reference;
        std::vector<std::string> appended;
    } cases[] = {
        {"lib.bsdb", {"lib.bsdb:a", "lib.bsdb:b", "lib.bsdb:A"}}, // every effect, in index order
        {"lib.bsdb#b", {"lib.bsdb:b"}},
        {"lib.bsdb#A", {"lib.bsdb:A"}},                      // case-sensitive
        {"#second", {"mat.bsdb:second"}},                    // the material's own database
        {"empty.bsdb", {}},                                  // nothing to add is still success
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        // Trims back to the material's entry instead of clearing, because "#second" needs that
        // entry to find its database.
        while (list.size() > 1)
            list.pop_back();
        EXPECT_TRUE(addEffects(list, c.reference));
        EXPECT_EQ(appended(), c.appended);
    }
    // The list keeps duplicates.
    while (list.size() > 1)
        list.pop_back();
    // The same reference twice adds two equal entries; callers that want unique effects must check
    // for themselves.
    EXPECT_TRUE(addEffects(list, "lib.bsdb#a"));
    EXPECT_TRUE(addEffects(list, "lib.bsdb#a"));
    EXPECT_EQ(appended(), (std::vector<std::string>{"lib.bsdb:a", "lib.bsdb:a"}));
}

TEST_F(EffectLibrariesTest, FailuresLogAndLeaveTheListAlone)
{
    // Opened by the test to learn the full path used in the messages, and held so that its
    // reference count can be watched.
    const CColladaDatabase lib("lib.bsdb");
    ASSERT_TRUE(lib.getResFile());
    const std::string libPath = lib.getResFile()->getPath();
    const std::string matPath = material->getResFile()->getPath();
    const struct
    {
        const char* reference;
        std::string line;
    } cases[] = {
        {"missing.bsdb", "effect file not file: missing.bsdb"},
        {"missing.bsdb#a", "effect file not file: missing.bsdb"},
        {"lib.bsdb#B", "effect not found in " + libPath + ": B"},
        {"lib.bsdb#", "effect not found in " + libPath + ": "},       // an empty effect name
        {"lib.bsdb#a#b", "effect not found in " + libPath + ": a#b"}, // only the first "#" splits
        {"#nothing", "effect not found in " + matPath + ": nothing"},
        // Names that leave the data folder count as files that are not there.
        {"../outside.bsdb", "effect file not file: ../outside.bsdb"},
        {"/etc/outside.bsdb#a", "effect file not file: /etc/outside.bsdb"},
        {"", "effect file not file: "},
    };
    // Taken while the test holds its own handle. A failed lookup opens the same file again for a
    // moment, and a handle left behind would make the count higher after the call.
    const std::uint32_t libReferences = lib.getResFile()->getReferenceCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        log.lines.clear();
        EXPECT_FALSE(addEffects(list, c.reference));
        EXPECT_TRUE(logged(c.line));
        // Fatal on purpose: the next line reads the front entry, which needs a list that is not
        // empty.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front().Effect, material->getEffect(0u));
        // The temporary database handle is gone again.
        EXPECT_EQ(lib.getResFile()->getReferenceCount(), libReferences);
    }
}

// A "#name" reference resolves against the list's first entry; an empty list
// has none, which is refused rather than read.
TEST_F(EffectLibrariesTest, NameOnlyReferenceNeedsAMaterialEntry)
{
    // "own" does exist in the material's database, but this list has no entry that leads there, so
    // the call fails and adds nothing.
    SEffectSourceList empty;
    EXPECT_FALSE(addEffects(empty, "#own"));
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(logged("effect reference without a material effect to resolve it: own"));
}

/*
 * Runs the resource file manager against real files in a temporary folder and checks what it
 * caches, refuses and lets go. The tests write generated scene databases, load them by name, by
 * open file or relative to another file, and read a tag or value back to prove which file they
 * got. The engine file system lies over the framework's, which points at the folder, and the
 * manager works through it. Captured log lines show what was reported. Files are cached under
 * their absolute path, so most tests query the cache with path().
 */
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/CMemoryReadFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

// A data folder, the engine file system over it and a manager published in Inst.
struct ResFileManagerTest : ::testing::Test
{
    // The members already exist here, but no file has been touched yet, so setting the data path
    // now is early enough. The CRC checker is static and outlives a test, so it is cleared on both
    // sides.
    ResFileManagerTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
    }
    ~ResFileManagerTest() override
    {
        // Drops the fixture's reference to the manager before the checker is cleared and while
        // both file systems are still alive.
        manager.reset();
        brum::CrcChecker::Clear();
    }

    void write(const std::string& name, const Bytes& bytes) const
    {
        // The string is built from a range, so zero bytes inside the database are kept.
        folder.write(name, std::string(bytes.begin(), bytes.end()));
    }
    void makeFolder(const std::string& name) const { ::mkdir(folder.path(name).c_str(), 0755); }
    std::string path(const std::string& name) const { return fileSystem->getAbsolutePath(name); }

    // Keeps the messages of one level in the order they were logged.
    std::vector<std::string> linesAt(std::int32_t level) const
    {
        std::vector<std::string> out;
        for (const auto& line : log.lines)
            if (line.second == level)
                out.push_back(line.first);
        return out;
    }

    // The order matters: the file system takes the address of frameworkFs and the manager takes
    // the file system, so each is declared after what it uses and destroyed before it.
    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
};

// A scene whose first image record carries a tag, to tell files apart.
Bytes taggedScene(std::uint32_t tag)
{
    SceneDatabaseBuilder b;
    // One record of 12 bytes, hung on the root at offset 104, with the tag at offset 8. tagOf
    // reads it back from the same places.
    const Record image = b.table(b.root(), 104, 1, 12);
    b.string(image, 0, "tag");
    b.u32(image, 8, tag);
    return b.build();
}

// Gives 0 for a null file, so the tests use tags other than 0 and a failed load cannot pass for a
// match.
std::uint32_t tagOf(const CResFileManager::ResFilePtr& file)
{
    return file ? file->getRoot().table(104, 12)[0].u32(8) : 0;
}

} // namespace

TEST_F(ResFileManagerTest, CachesByAbsolutePathAndReportsMissingFiles)
{
    makeFolder("levels");
    write("levels/a.bsdb", taggedScene(1));
    Bytes wrong = taggedScene(2);
    // Damages the second byte of the file, so it exists but is refused as a scene database.
    wrong[1] = 'X';
    write("wrong.bsdb", wrong);

    // With false, get only looks in the cache: the file is on disk but not loaded yet, so the
    // answer is null and nothing is logged.
    EXPECT_FALSE(manager->get("levels/a.bsdb", false));
    EXPECT_TRUE(log.lines.empty());

    const auto a = manager->load("levels/a.bsdb");
    ASSERT_TRUE(a);
    EXPECT_EQ(tagOf(a), 1u);
    EXPECT_EQ(a->getPath(), path("levels/a.bsdb"));
    // The path is brought to its absolute form before the lookup, so this detour ends at the same
    // cached object.
    EXPECT_EQ(manager->load("levels/../levels/./a.bsdb"), a);
    EXPECT_EQ(manager->find(path("levels/a.bsdb")), a);

    EXPECT_FALSE(manager->load("missing.bsdb"));
    EXPECT_EQ(linesAt(2), std::vector<std::string>{"File not found: " + path("missing.bsdb")});

    EXPECT_FALSE(manager->load("wrong.bsdb"));
    // A refused file leaves no entry in the cache.
    EXPECT_FALSE(manager->find(path("wrong.bsdb")));
}

TEST_F(ResFileManagerTest, ZipPackedFilesPickTheirVariant)
{
    const Bytes quantized = taggedScene(10), plain = taggedScene(20);
    // The quantized scene has tag 10 and the plain one 20, so the tag tells which variant was
    // taken.
    write("both.bsdb", zipScene(&quantized, &plain));
    write("quantized_only.bsdb", zipScene(&quantized, nullptr));
    write("neither.bsdb", buildZip({{"other.bin", "x"}}));
    write("plain.bsdb", plain);

    // By default the plain variant wins when both are packed; with just the quantized one, that is
    // used instead.
    EXPECT_EQ(tagOf(manager->load("both.bsdb")), 20u);
    EXPECT_EQ(tagOf(manager->load("quantized_only.bsdb")), 10u);
    EXPECT_FALSE(manager->load("neither.bsdb"));

    // Without this the next load would answer from the cache and the new preference would have no
    // effect.
    manager->unloadAll();
    manager->setPreferQuantized(true);
    EXPECT_EQ(tagOf(manager->load("both.bsdb")), 10u);

    // After the first plain file, zip detection is off for good.
    manager->unloadAll();
    manager->setStopDetectingAfterPlainFile(true);
    EXPECT_EQ(tagOf(manager->load("plain.bsdb")), 20u);
    // The archive loaded a moment ago, but its bytes are now taken as a scene as they stand, and
    // refused.
    EXPECT_FALSE(manager->load("both.bsdb"));
}

TEST_F(ResFileManagerTest, UnloadAnswersAndUnloadAll)
{
    write("a.bsdb", taggedScene(1));
    write("b.bsdb", taggedScene(2));
    write("c.bsdb", taggedScene(3));
    // This reference keeps a in use. b and c are referenced by the cache alone once their
    // statements end.
    CResFileManager::ResFilePtr held = manager->load("a.bsdb");
    manager->load("b.bsdb");
    // Only the address is kept. It dangles after c is unloaded, so the second unload can use it as
    // a key but must not read through it.
    const void* rootOfC = manager->load("c.bsdb")->getRoot().getData();

    // The answers seen here: 3 for a file that is not loaded, 2 for one still in use, 0 for one
    // unloaded.
    EXPECT_EQ(manager->unload("nothing.bsdb", false), 3u);
    EXPECT_EQ(manager->unload("a.bsdb", false), 2u);
    EXPECT_TRUE(manager->find(path("a.bsdb")));
    EXPECT_EQ(manager->unload(rootOfC, false), 0u);
    EXPECT_EQ(manager->unload(rootOfC, false), 3u);
    EXPECT_EQ(manager->unloadAll(), 1u);  // b; a is in use
    EXPECT_TRUE(manager->find(path("a.bsdb")));
    // With true the file leaves the cache although it is in use, and the answer is 1.
    EXPECT_EQ(manager->unload("a.bsdb", true), 1u);
    EXPECT_FALSE(manager->find(path("a.bsdb")));
    EXPECT_EQ(tagOf(held), 1u);  // alive until its holder lets go
}

TEST_F(ResFileManagerTest, RelativeNamesFindFilesBesideTheBase)
{
    makeFolder("levels");
    write("levels/base.bsdb", taggedScene(1));
    write("levels/beside.bsdb", taggedScene(2));
    const auto base = manager->load("levels/base.bsdb");
    ASSERT_TRUE(base);
    // A plain load looks from the data folder, where this name does not exist. getRelative finds
    // it in the folder of the base.
    EXPECT_FALSE(manager->load("beside.bsdb"));
    EXPECT_EQ(tagOf(manager->getRelative(base.get(), "beside.bsdb", true)), 2u);
    // The folder was only searchable for that call.
    EXPECT_FALSE(fileSystem->existFile("beside.bsdb"));
}

TEST_F(ResFileManagerTest, SharedFilesThroughTheManager)
{
    SceneDatabaseBuilder shared(true);
    // A record of 8 bytes in the shared file, with the value to look for at offset 4.
    const Record value = shared.add(8);
    shared.u32(value, 4, 0x5EA);
    write("shared.bsdb", shared.build());

    auto dependant = [&](const char* sharedName) {
        SceneDatabaseBuilder d;
        d.sharedName(sharedName);
        // Stores a position inside the shared file, so the pointer resolves properly only if that
        // file was loaded along with this one.
        d.rawPointer(d.root(), 200, shared.position(value));
        return d.build();
    };
    write("first.bsdb", dependant("shared.bsdb"));
    write("second.bsdb", dependant("shared.bsdb"));
    const auto first = manager->load("first.bsdb");
    ASSERT_TRUE(first);
    // The shared file is cached once and handed out again for the second.
    const auto second = manager->load("second.bsdb");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getRoot().pointer(200, 8).u32(4), 0x5EAu);
    EXPECT_EQ(first->getContainer().getSharedFile(), second->getContainer().getSharedFile());
    EXPECT_FALSE(manager->find(path("shared.bsdb"))->isPrepared());  // shared files are not prepared
}

// Found from outside: a file naming itself as its shared file loaded without
// it and stayed cached. A file its own shared file leads back to is refused
// with one line, by name or opened, alone or through another file.
TEST_F(ResFileManagerTest, AFileThatIsItsOwnSharedFileIsRefused)
{
    const auto naming = [](const char* sharedName) {
        SceneDatabaseBuilder b;
        b.sharedName(sharedName);
        return b.build();
    };
    write("self.bsdb", naming("self.bsdb"));
    // A ring of two: there names back, and back names there.
    write("there.bsdb", naming("back.bsdb"));
    write("back.bsdb", naming("there.bsdb"));
    const struct
    {
        const char* what;
        const char* name;
        bool opened;
    } cases[] = {
        {"itself, by name", "self.bsdb", false},
        {"itself, opened", "self.bsdb", true},
        {"through another file", "there.bsdb", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count of exactly one message belongs to this load.
        log.lines.clear();
        // A file handed over already open must be recognised by its path just as one loaded by
        // name.
        const auto loaded = c.opened ? manager->load(fileSystem->createAndOpenFile(c.name), false)
                                     : manager->load(c.name);
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_FALSE(manager->find(path(c.name))) << c.what;
        const std::string line = "Scene database " + path(c.name) + " depends on itself";
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), std::make_pair(line, 3)), 1) << c.what;
        // Refused again on the next try: nothing of the first stays behind.
        EXPECT_FALSE(manager->load(c.name)) << c.what;
    }
}

TEST_F(ResFileManagerTest, InPlaceMemoryFilesAndTheirOnDemandPath)
{
    SceneDatabaseBuilder b;
    b.tail(Bytes(16, 7));
    const Bytes bytes = b.build();
    // An odd start: the manager copies the bytes before adopting them.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[bytes.size() + 1]);
    std::memcpy(block.get() + 1, bytes.data(), bytes.size());
    io::IReadFilePtr file(new io::CMemoryReadFile(block.get() + 1, static_cast<std::int32_t>(bytes.size()),
                                                  "memory.bsdb", false));
    const auto loaded = manager->load(file, true);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->getContainer().isInPlace());
    // A sample at file offset 7: with an in-place load the manager works on its own copy here, not
    // on this block.
    EXPECT_EQ(block[1 + 7], bytes[7]);  // the caller's bytes stay untouched
    // This file has tail data and keeps its path. The one below has none, and its path stays
    // empty.
    EXPECT_EQ(loaded->getRuntimeSlots().getPath(), "memory.bsdb");

    write("no_tail.bsdb", SceneDatabaseBuilder().build());
    EXPECT_EQ(manager->load("no_tail.bsdb")->getRuntimeSlots().getPath(), "");
}

/*
 * Tests the engine's file system against real files in a temporary folder: mounting and search
 * order of archives, name handling, file lists, the scrambled file index, and the readers and
 * writers it creates. The fixture points a framework file layer at that folder and hands the layer
 * to the file system, so plain names such as "7.txt" resolve there. A test writes its input files
 * first, then mounts or loads them, then checks what comes back. The index map and the checksum
 * table outlive a single file system object, so the fixture empties both around each test.
 */
#include "zanith/io/CAttributes.h"
#include "zanith/io/CBrumFileList.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/IXMLWriter.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/video/CNullDriver.h"

#include "ArchiveBuilders.h"
#include "TempFolder.h"

#include "brum/CrcChecker.h"
#include "brum/FileScrambling.h"
#include "brum/Fs.h"
#include "brum/ReplaceFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <dirent.h>

using namespace zanith;
using namespace zanith::io;
using zanith::test::SArchiveMember;

namespace {

// A data folder of its own, a framework file layer over it and an engine file
// system; the shared index map and checksum table start empty.
struct FileSystemTest : ::testing::Test
{
    // The members are already built when this body runs, so the file system holds the framework
    // layer before that layer gets its data path. No name is looked up before SetDataPath has run.
    FileSystemTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        CBrumFileSystem::ObfuscationMap.clear();
    }
    // Clearing on the way out as well keeps the last test's entries from reaching tests outside
    // this fixture that run in the same process.
    ~FileSystemTest() override
    {
        brum::CrcChecker::Clear();
        CBrumFileSystem::ObfuscationMap.clear();
    }

    // The string is built from an iterator range, so zero bytes inside an archive are kept instead
    // of ending the data.
    void writeBytes(const std::string& name, const test::Bytes& bytes) const
    {
        folder.write(name, std::string(bytes.begin(), bytes.end()));
    }
    // mkdir creates one level only, so a parent folder has to be made first.
    void makeFolder(const std::string& name) const { ::mkdir(folder.path(name).c_str(), 0755); }

    std::string open(const char* name)
    {
        IReadFilePtr file = fileSystem->createAndOpenFile(name);
        return file ? test::readAll(*file) : "<none>";
    }

    // A file index as the packing tool writes it: the text and a marker,
    // scrambled with the seed.
    void writeIndex(const std::string& name, const std::string& text, std::int32_t seed,
                    const std::string& marker = brum::scrambling::kIndexMarker) const
    {
        // The marker goes through the same scrambling as the text, so it only reads back correctly
        // when the loader uses the same seed.
        std::string bytes = text + marker;
        brum::scrambling::IndexState state(seed);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto plain = static_cast<std::uint8_t>(bytes[i]);
            // The sum wraps modulo 256: a plain byte of 200 with a state value of 100 is stored as
            // 44.
            bytes[i] = static_cast<char>(static_cast<std::uint8_t>(plain + state.Value()));
            // The state advances on the plain byte, not the stored one, so a reader has to restore
            // each byte before it can move on to the next.
            state.Advance(static_cast<std::uint32_t>(i), plain);
        }
        folder.write(name, bytes);
    }

    // The order of these members matters: the file system receives a pointer to the framework
    // layer, so it is declared after the layer and destroyed before it.
    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<CBrumFileSystem> fileSystem{new CBrumFileSystem(&frameworkFs)};
};

} // namespace

TEST_F(FileSystemTest, FileListIsASortedSnapshot)
{
    makeFolder("list");
    folder.write("list/b.txt", "bb");
    folder.write("list/A.txt", "a");
    // By name alone "z" would come last; it is expected at index 0 because folders are listed
    // ahead of files.
    makeFolder("list/z");

    boost::intrusive_ptr<IFileList> list(new CBrumFileList("list"));
    ASSERT_EQ(list->getFileCount(), 3u);
    EXPECT_STREQ(list->getFileName(0), "z");
    EXPECT_TRUE(list->isDirectory(0));
    EXPECT_STREQ(list->getFileName(1), "A.txt");
    EXPECT_STREQ(list->getFileName(2), "b.txt");
    EXPECT_FALSE(list->isDirectory(2));
    EXPECT_EQ(std::string(list->getFullFileName(2)), folder.path("list") + "/b.txt");
    // Index 3 equals the count and is the first one out of range: names come back as null and the
    // folder test as false.
    EXPECT_EQ(list->getFileName(3), nullptr);
    EXPECT_EQ(list->getFullFileName(3), nullptr);
    EXPECT_FALSE(list->isDirectory(3));

    // The folder now holds four entries, but the list keeps the three it read when it was
    // constructed.
    folder.write("list/c.txt", "");
    EXPECT_EQ(list->getFileCount(), 3u);

    // A folder that does not exist gives an empty list that can still be queried, not a failure.
    boost::intrusive_ptr<IFileList> missing(new CBrumFileList("no such folder"));
    EXPECT_EQ(missing->getFileCount(), 0u);
    EXPECT_EQ(missing->getFileName(0), nullptr);
    EXPECT_FALSE(missing->isDirectory(0));
}

TEST_F(FileSystemTest, ArchivesAreSearchedBeforePlainFilesInKindAndMountOrder)
{
    // The same name exists in four places with different content, so the text that open returns
    // tells which source answered.
    folder.write("7.txt", "plain");
    writeBytes("a.zip", test::buildIndexedZip({{"7.txt", "zip"}}));
    writeBytes("b.pak", test::buildPak({{"7.txt", "pak"}}));
    makeFolder("unpacked");
    folder.write("unpacked/7.txt", "folder");

    // Mounted in the opposite order of the search.
    ASSERT_TRUE(fileSystem->addFolderFileArchive(folder.path("unpacked").c_str(), false, false));
    ASSERT_TRUE(fileSystem->addPakFileArchive("b.pak", false, false));
    ASSERT_TRUE(fileSystem->addZipFileArchive("a.zip", false, false, 0));
    EXPECT_EQ(open("7.txt"), "zip");

    // Archive names are compared with case here, so "A.ZIP" does not remove "a.zip". Each
    // successful removal below uncovers the next source in the search.
    EXPECT_FALSE(fileSystem->removeFileArchive("A.ZIP"));
    EXPECT_TRUE(fileSystem->removeFileArchive("a.zip"));
    EXPECT_EQ(open("7.txt"), "pak");
    EXPECT_TRUE(fileSystem->removeFileArchive("b.pak"));
    EXPECT_EQ(open("7.txt"), "folder");
    // The folder was mounted without a trailing slash but is known with one, so only the name
    // ending in "/" removes it.
    EXPECT_FALSE(fileSystem->removeFileArchive(folder.path("unpacked").c_str()));
    EXPECT_TRUE(fileSystem->removeFileArchive((folder.path("unpacked") + "/").c_str()));
    EXPECT_EQ(open("7.txt"), "plain");
    // The zip was removed above, so a second removal under the same name finds nothing.
    EXPECT_FALSE(fileSystem->removeFileArchive("a.zip"));
}

TEST_F(FileSystemTest, MountingResultsAndArchivesInsideArchives)
{
    EXPECT_FALSE(fileSystem->addZipFileArchive("missing.zip", false, false, 0));
    EXPECT_FALSE(fileSystem->addPakFileArchive("missing.pak", false, false));
    // Unlike a zip or PAK file, a folder is mounted without having to exist.
    EXPECT_TRUE(fileSystem->addFolderFileArchive("missing folder", false, false));
    EXPECT_EQ(fileSystem->trimFilePools(), 0u);

    // The zip lies inside the PAK: mounting it opens it through the file
    // system while the mount holds the lock.
    const test::Bytes inner = test::buildIndexedZip({{"12.bin", "inner member"}});
    writeBytes("outer.pak", test::buildPak({{"inner.zip", std::string(inner.begin(), inner.end())}}));
    ASSERT_TRUE(fileSystem->addPakFileArchive("outer.pak", false, false));
    ASSERT_TRUE(fileSystem->addZipFileArchive("inner.zip", false, false, 2));
    EXPECT_EQ(open("12.bin"), "inner member");
    // Trimming by a name that was not mounted reports 0 instead of failing.
    EXPECT_EQ(fileSystem->trimFilePool("missing.zip"), 0u);
}

TEST_F(FileSystemTest, ExistFile)
{
    folder.write("plain.txt", "p");
    writeBytes("a.zip", test::buildIndexedZip({{"7.txt", "zip"}}));
    writeBytes("b.pak", test::buildPak({{"only/in/pak.txt", "pak"}}));
    ASSERT_TRUE(fileSystem->addZipFileArchive("a.zip", false, false, 0));
    ASSERT_TRUE(fileSystem->addPakFileArchive("b.pak", false, false));

    EXPECT_TRUE(fileSystem->existFile("7.txt"));
    EXPECT_TRUE(fileSystem->existFile("only/in/pak.txt"));
    EXPECT_TRUE(fileSystem->existFile(std::string("plain.txt")));
    // With a zip archive mounted, names it does not hold are not found in it.
    EXPECT_FALSE(fileSystem->existFile("8.txt"));
    EXPECT_FALSE(fileSystem->existFile("nothing.txt"));
}

// The folder part ends at the last separator of either kind, and separators before it stay as
// written: "a/b\c.txt" gives "a/b". A name without a separator, the empty one included, gives ".".
TEST_F(FileSystemTest, FileDirAndBasename)
{
    const struct
    {
        const char* name;
        const char* dir;
    } dirs[] = {{"file.txt", "."}, {"a/b\\c.txt", "a/b"}, {"a\\b/c", "a\\b"}, {"", "."}};
    for (const auto& c : dirs)
        EXPECT_EQ(fileSystem->getFileDir(c.name), c.dir) << c.name;

    // Only the last dot after the last separator starts the extension. So "archive.tar.gz" loses
    // just ".gz", the dot in "dir.d/file" does not count, and ".hidden" is all extension and
    // leaves an empty base.
    const struct
    {
        const char* name;
        bool keepExtension;
        const char* base;
    } bases[] = {{"dir/archive.tar.gz", false, "archive.tar"}, {"dir/archive.tar.gz", true, "archive.tar.gz"},
                 {".hidden", false, ""},                       {"dir.d/file", false, "file"},
                 {"x", false, "x"},                            {"a\\b.c/d.e", false, "d"}};
    for (const auto& c : bases)
        EXPECT_EQ(fileSystem->getFileBasename(c.name, c.keepExtension), c.base) << c.name;
}

TEST_F(FileSystemTest, AbsolutePath)
{
    writeBytes("a.zip", test::buildIndexedZip({{"7.txt", "zip"}}));
    writeBytes("b.pak", test::buildPak({{"Sub/Mixed.txt", "pak"}}));
    folder.write("plain.txt", "p");
    ASSERT_TRUE(fileSystem->addZipFileArchive("a.zip", false, false, 0));
    ASSERT_TRUE(fileSystem->addPakFileArchive("b.pak", true, false));

    // The three results differ by where the name is found. This one comes back exactly as given,
    // backslash included, and is not placed under the data folder.
    EXPECT_EQ(fileSystem->getAbsolutePath("sub\\7.txt"), "sub\\7.txt");
    // For the PAK member the name is normalized: backslashes become slashes, the "." step is
    // dropped and the letters are lowered.
    EXPECT_EQ(fileSystem->getAbsolutePath("sub\\.\\Mixed.txt"), "sub/mixed.txt");
    // Neither archive holds this name, so it resolves under the data folder. The folder "x" is
    // never created, so the ".." step has to be resolved without it.
    EXPECT_EQ(fileSystem->getAbsolutePath("x/../plain.txt"), folder.path("plain.txt"));
}

TEST_F(FileSystemTest, WorkingDirectoryServesOnlyFileLists)
{
    makeFolder("work");
    folder.write("work/inside.txt", "i");
    folder.write("outside.txt", "o");

    EXPECT_STREQ(fileSystem->getWorkingDirectory(), "");
    ASSERT_TRUE(fileSystem->changeWorkingDirectoryTo("work"));
    EXPECT_STREQ(fileSystem->getWorkingDirectory(), "work");
    boost::intrusive_ptr<IFileList> list = fileSystem->createFileList();
    ASSERT_EQ(list->getFileCount(), 1u);
    EXPECT_STREQ(list->getFileName(0), "inside.txt");
    // Opening and existence checks ignore the working directory: "inside.txt" is not found
    // although "work" is current, while "outside.txt" still opens from the data folder.
    EXPECT_FALSE(fileSystem->existFile("inside.txt"));
    EXPECT_EQ(open("outside.txt"), "o");

    // A name that does not fit is refused and changes nothing.
    EXPECT_FALSE(fileSystem->changeWorkingDirectoryTo(std::string(1024, 'w').c_str()));
    EXPECT_STREQ(fileSystem->getWorkingDirectory(), "work");
    // 1023 characters are accepted and 1024 are not. No folder of this name exists, so the call
    // does not require one.
    EXPECT_TRUE(fileSystem->changeWorkingDirectoryTo(std::string(1023, 'w').c_str()));

    // Constructing a second file system empties the directory seen through the first, so the value
    // is shared between instances.
    boost::intrusive_ptr<CBrumFileSystem> another(new CBrumFileSystem(&frameworkFs));
    EXPECT_STREQ(fileSystem->getWorkingDirectory(), "");
}

TEST_F(FileSystemTest, LoadFileIndex)
{
    const std::int32_t seed = 0x2A;
    folder.write("files.crc", "logical/one.dat logical/two.dat\n");
    // Entries are triples of stored name, logical name and decimal checksum, split by spaces or
    // line breaks alike. The last one lacks its checksum and is dropped, which leaves two.
    writeIndex("files", "stored1 logical/one.dat 1234\nstored2 logical/two.dat 99 stored3 partial", seed);

    ASSERT_TRUE(fileSystem->loadFileIndex("files", seed));
    // The size is checked before the lookups because operator[] would insert an empty entry for a
    // missing key and change the count.
    EXPECT_EQ(CBrumFileSystem::ObfuscationMap.size(), 2u);
    EXPECT_EQ(CBrumFileSystem::ObfuscationMap["logical/one.dat"], "stored1");
    EXPECT_EQ(CBrumFileSystem::ObfuscationMap["logical/two.dat"], "stored2");
    // Both start with values other than the expected ones, so an entry that was found but not
    // filled in would show.
    std::uint32_t crc = 0;
    bool dynamic = true;
    ASSERT_TRUE(brum::CrcChecker::GetEntry("logical/one.dat", crc, dynamic));
    EXPECT_EQ(crc, 1234u);
    EXPECT_FALSE(dynamic);

    // Another marker, or another seed: refused; the map stays, the checksum
    // lists of the other index are still read.
    folder.write("other.crc", "listed.dat\n");
    writeIndex("other", "s logical/three.dat 5", seed, "NOTIDX");
    EXPECT_FALSE(fileSystem->loadFileIndex("other", seed));
    // This index carries the right marker; only the seed passed to the load differs, so the
    // refusal comes from reading it back with the wrong state.
    writeIndex("third", "s logical/three.dat 5", seed);
    EXPECT_FALSE(fileSystem->loadFileIndex("third", seed + 1));
    EXPECT_EQ(CBrumFileSystem::ObfuscationMap.size(), 2u);
    EXPECT_TRUE(brum::CrcChecker::HasCrc("listed.dat"));

    EXPECT_FALSE(fileSystem->loadFileIndex("no index here", seed));
    folder.write("tiny", "abc");
    EXPECT_FALSE(fileSystem->loadFileIndex("tiny", seed));
}

TEST_F(FileSystemTest, ReadersAndWriters)
{
    EXPECT_FALSE(fileSystem->createXMLReader("missing.xml"));
    EXPECT_FALSE(fileSystem->createXMLReader(IReadFilePtr()));
    EXPECT_FALSE(fileSystem->createXMLReaderUTF8("missing.xml"));
    EXPECT_FALSE(fileSystem->createXMLReaderUTF8(IReadFilePtr()));
    EXPECT_FALSE(fileSystem->createMemoryReadFile(nullptr, 4, "memory", false));
    // Without a file the writer is still created, whereas the readers above come back null for a
    // missing file. The count of 1 shows that the returned pointer is its only holder.
    boost::intrusive_ptr<IXMLWriter> nowhere = fileSystem->createXMLWriter(IWriteFilePtr());
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(nowhere->getReferenceCount(), 1);

    folder.write("doc.xml", "<root attr=\"v\"/>");
    auto wide = fileSystem->createXMLReader("doc.xml");
    ASSERT_TRUE(wide);
    ASSERT_TRUE(wide->read());
    EXPECT_STREQ(wide->getNodeName(), L"root");
    auto narrow = fileSystem->createXMLReaderUTF8("doc.xml");
    ASSERT_TRUE(narrow);
    ASSERT_TRUE(narrow->read());
    EXPECT_STREQ(narrow->getNodeName(), "root");

    boost::intrusive_ptr<IAttributes> empty = fileSystem->createEmptyAttributes(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getReferenceCount(), 1);
    EXPECT_EQ(empty->getAttributeCount(), 0);
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    boost::intrusive_ptr<IAttributes> withDriver = fileSystem->createEmptyAttributes(driver);
    EXPECT_EQ(driver->getReferenceCount(), 2); // the set holds the driver

    // Allocated with new[] because the final true hands the block to the file, so nothing here may
    // free it.
    char* memory = new char[3]{'a', 'b', 'c'};
    IReadFilePtr memoryFile = fileSystem->createMemoryReadFile(memory, 3, "memory", true);
    ASSERT_TRUE(memoryFile);
    EXPECT_EQ(test::readAll(*memoryFile), "abc");
}

namespace {

// Lets the steps of a replacement go ahead but stops the rename, so the new content gets written
// and never takes the place of the old file.
bool FailRename(brum::ReplaceStep step, void*)
{
    return step != brum::ReplaceStep::RENAME;
}

// Names that begin with a dot are left out, which drops "." and ".." and hidden files alike. A
// folder that cannot be opened counts as 0.
std::size_t CountEntries(const std::string& folder)
{
    std::size_t count = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

} // namespace

// A document written by name replaces its file whole when the writer is
// released; until then, and when the replacement fails, the earlier file stays.
TEST_F(FileSystemTest, DocumentsByNameReplaceTheirFileWhole)
{
    // The old text is longer on purpose: writing over it in place would leave its tail behind the
    // new document.
    const std::string old = "<old>content that is longer than the new document</old>";
    folder.write("doc.xml", old);
    {
        // The inner scope releases the writer at its closing brace, and that release triggers the
        // replacement. The check inside therefore still sees the old text.
        boost::intrusive_ptr<IXMLWriter> writer = fileSystem->createXMLWriter("doc.xml");
        ASSERT_TRUE(writer);
        writer->writeElement(L"new", true);
        EXPECT_EQ(folder.read("doc.xml"), old);
    }
    const std::string written = folder.read("doc.xml");
    auto document = fileSystem->createXMLReader("doc.xml");
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->read());
    EXPECT_STREQ(document->getNodeName(), L"new");
    while (document->read())
        EXPECT_STRNE(document->getNodeName(), L"old") << "nothing of the longer old file remains";

    // The hook stays set until it is replaced, so it has to cover the writer's release and be
    // taken off again right afterwards.
    brum::SetReplaceHook(FailRename, nullptr);
    {
        boost::intrusive_ptr<IXMLWriter> writer = fileSystem->createXMLWriter("doc.xml");
        ASSERT_TRUE(writer);
        writer->writeElement(L"other", true);
    }
    brum::SetReplaceHook(nullptr, nullptr);
    EXPECT_EQ(folder.read("doc.xml"), written);
    // Only "doc.xml" is left, so the failed replacement also removed its temporary file.
    EXPECT_EQ(CountEntries(folder.path("")), 1u);

    // A target folder that does not exist is reported at creation, as a null writer, not later at
    // release.
    EXPECT_FALSE(fileSystem->createXMLWriter("no/such/folder/doc.xml"));
}

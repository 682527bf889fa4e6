/*
 * Three readers keep opening, checking and resolving one file name while the main thread mounts
 * and unmounts two archives 200 times. The same name exists on disk and in both archives with
 * different text, so the content read tells which source answered.
 */
#include "zanith/io/CBrumFileSystem.h"

#include "ArchiveBuilders.h"
#include "TempFolder.h"

#include "brum/Fs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zanith;

// Readers open and look up files while another thread mounts and unmounts
// archives: every open sees either the archive's member or the plain file.
TEST(FileSystemThreads, OpeningWhileArchivesComeAndGo)
{
    test::TempFolder folder;
    brum::Fs frameworkFs;
    frameworkFs.SetDataPath(folder.path("").c_str());
    folder.write("5.txt", "plain");
    const test::Bytes zip = test::buildIndexedZip({{"5.txt", "zip"}});
    folder.write("a.zip", std::string(zip.begin(), zip.end()));
    const test::Bytes pak = test::buildPak({{"5.txt", "pak"}});
    folder.write("b.pak", std::string(pak.begin(), pak.end()));

    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem(new io::CBrumFileSystem(&frameworkFs));
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                io::IReadFilePtr file = fileSystem->createAndOpenFile("5.txt");
                // A failed open becomes an empty string, which matches none of the three texts and
                // so is counted as well.
                const std::string content = file ? test::readAll(*file) : "";
                if (content != "zip" && content != "pak" && content != "plain")
                    ++unexpected;
                // The plain file stays on disk throughout, so the name must be found whatever is
                // mounted.
                if (!fileSystem->existFile("5.txt"))
                    ++unexpected;
                fileSystem->getAbsolutePath("5.txt");
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        EXPECT_TRUE(fileSystem->addZipFileArchive("a.zip", false, false, 0));
        EXPECT_TRUE(fileSystem->addPakFileArchive("b.pak", false, false));
        fileSystem->trimFilePools();
        // The archives go in the order they came, so for a moment the pak is mounted alone.
        EXPECT_TRUE(fileSystem->removeFileArchive("a.zip"));
        EXPECT_TRUE(fileSystem->removeFileArchive("b.pak"));
    }
    // Readers loop until they see this, so it must be set before the joins.
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(unexpected.load(), 0);
}

#include "ArchiveBuilders.h"

#include "zanith/io/CPakReader.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::test;
using io::CPakReader;
using io::IReadFilePtr;

namespace {

boost::intrusive_ptr<CPakReader> makeReader(const Bytes& bytes, bool ignoreCase = false, bool ignorePaths = false)
{
    return boost::intrusive_ptr<CPakReader>(new CPakReader(memoryFile(bytes, "game.pak"), ignoreCase, ignorePaths));
}

const std::vector<SArchiveMember> kMembers = {{"Maps/Level1.DAT", "level one"}, {"sound.raw", "sound"}};

} // namespace

TEST(PakReader, HeaderTagAndDirectoryLengthDecideTheEntries)
{
    const struct
    {
        const char* tag;
        std::uint32_t entries;
    } tags[] = {{"PACK", 2}, {"PAxx", 2}, {"PZxx", 0}, {"XAxx", 0}, {"QZxx", 0}};
    for (const auto& t : tags)
        EXPECT_EQ(makeReader(buildPak(kMembers, t.tag))->getFileCount(), t.entries) << t.tag;

    Bytes pak = buildPak(kMembers);
    set32(pak, 8, 100);
    EXPECT_EQ(makeReader(pak)->getFileCount(), 1u);
    set32(pak, 8, 63);
    EXPECT_EQ(makeReader(pak)->getFileCount(), 0u);
    // Directories reaching past the end give only the entries the file holds.
    set32(pak, 8, 0xFFFFFFC0u);
    EXPECT_EQ(makeReader(pak)->getFileCount(), 2u);
    Bytes cut(pak.begin(), pak.end() - 10);
    EXPECT_EQ(makeReader(cut)->getFileCount(), 1u);
    set32(pak, 4, 0xFFFFFF00u);
    EXPECT_EQ(makeReader(pak)->getFileCount(), 0u);
    EXPECT_EQ(makeReader(Bytes{'P', 'A'})->getFileCount(), 0u);
}

TEST(PakReader, NamesAreSplitAndLookedUpByTheOptions)
{
    const Bytes pak = buildPak(kMembers);
    auto both = makeReader(pak, true, true);
    const std::int32_t index = both->findFile("LEVEL1.dat");
    ASSERT_GE(index, 0);
    const io::SPakEntry* entry = both->getFileEntry(static_cast<std::uint32_t>(index));
    EXPECT_EQ(entry->storedName, "maps/level1.dat");
    EXPECT_EQ(entry->lookupName, "level1.dat");
    EXPECT_EQ(entry->dirPath, "maps/");
    EXPECT_EQ(both->findFile("other\\level1.dat"), index);
    EXPECT_EQ(both->getFileEntry(2), nullptr);

    auto caseOnly = makeReader(pak, true, false);
    EXPECT_GE(caseOnly->findFile("MAPS/level1.dat"), 0);
    EXPECT_EQ(caseOnly->findFile("level1.dat"), -1);
    EXPECT_EQ(makeReader(pak)->findFile("maps/level1.dat"), -1);
}

TEST(PakReader, FullLengthNamesAreReadWhole)
{
    const std::string name(56, 'n');
    auto reader = makeReader(buildPak({{name, "x"}}));
    EXPECT_EQ(reader->getFileEntry(0)->storedName, name);
    EXPECT_TRUE(reader->createAndOpenFile(name.c_str()));
}

TEST(PakReader, MembersAreIndependentWindowsAtTheirOffset)
{
    auto reader = makeReader(buildPak(kMembers), true, true);
    IReadFilePtr first = reader->createAndOpenFile("sound.raw");
    IReadFilePtr second = reader->createAndOpenFile("sound.raw");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(reader->createAndOpenFile("missing"));
    reader.reset();
    EXPECT_EQ(first->getSize(), 5);
    EXPECT_STREQ(first->getFullFileName(), "game.pak/sound.raw");
    char a[2], b[4];
    first->read(a, 2);
    second->read(b, 4);
    EXPECT_EQ(std::string(a, 2), "so");
    EXPECT_EQ(std::string(b, 4), "soun");
    EXPECT_EQ(readAll(*first), "und");
}

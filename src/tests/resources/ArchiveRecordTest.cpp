// The archives' record: its text read strictly, and a data folder checked
// against it (the engine's data alone, the whole content, and each way an
// archive or the record goes missing or is damaged).

#include <gtest/gtest.h>

#include "resources/ArchiveRecord.h"
#include "support/ProgramFolder.h"

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A record of every game archive, each of these bytes.
std::string RecordOf(const std::string& bytes)
{
    // The entries follow the order of GameArchives(), and since all are given the same bytes they
    // differ by name alone. The tests rely on this when they pick a line or an entry by its
    // position.
    std::vector<ArchiveRecord::Entry> entries;
    for (const std::string& name : ArchiveRecord::GameArchives())
        entries.push_back(ArchiveRecord::Of(name, bytes.data(), bytes.size()));
    return ArchiveRecord::Text(entries);
}

TEST(ArchiveRecord, ReadsWhatItWritesAndTheChecksumIsZlibs)
{
    // CRC-32 of "123456789" is the standard check value.
    const ArchiveRecord::Entry check = ArchiveRecord::Of("data_1", "123456789", 9);
    EXPECT_EQ(0xCBF43926u, check.crc);
    EXPECT_EQ(9u, check.size);
    // Taken in pieces, the checksum of a large file is that of the whole.
    const std::string large(200000, 'x');
    // The same 200000 bytes are handed to zlib in a single call below, so a running value lost
    // between two pieces would show as a different checksum.
    const ArchiveRecord::Entry piecewise = ArchiveRecord::Of("data_2", large.data(), large.size());
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(large.data()), static_cast<uInt>(large.size())), piecewise.crc);

    ArchiveRecord record;
    std::string error;
    ASSERT_TRUE(record.Read(RecordOf("123456789"), error)) << error;
    ASSERT_EQ(ArchiveRecord::GameArchives().size(), record.Entries().size());
    EXPECT_EQ("data_1", record.Entries()[0].name);
    EXPECT_EQ(0xCBF43926u, record.Entries()[5].crc);
    // 0xCBF43926 is 3421780262 in decimal. The first line takes 20 characters with its newline and
    // "data_2 9 " takes nine more, hence the 29. This fixes the written form: single spaces,
    // decimal numbers and a bare newline.
    EXPECT_EQ("data_1 9 3421780262\ndata_2 9 ", RecordOf("123456789").substr(0, 29));
}

TEST(ArchiveRecord, RefusesARecordThatIsNotWhole)
{
    const std::string good = RecordOf("abc");
    const std::string rest = good.substr(good.find('\n') + 1);
    const struct
    {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "line 0: the record names no archive"},
        {good.substr(0, good.size() - 1), "line 6: the record ends inside a line"},
        {good + "data_3 3 1\n", "line 7: data_3 is named twice"},
        {"../etc/passwd 3 1\n" + rest, "line 1: \"../etc/passwd\" is no archive of the game"},
        {"data_7 3 1\n" + good, "line 1: \"data_7\" is no archive of the game"},
        {"data_1 3\n" + rest, "line 1: a line is \"name size crc\""},
        {"data_1 3 1 1\n" + rest, "line 1: a line is \"name size crc\""},
        {"data_1  3 1\n" + rest, "line 1: a line is \"name size crc\""},
        {"data_1 -3 1\n" + rest, "line 1: the size and the crc are unsigned decimal numbers"},
        {"data_1 3 4294967296\n" + rest, "line 1: the size and the crc are unsigned decimal numbers"},
        {"data_1 3 1\r\n" + rest, "line 1: the size and the crc are unsigned decimal numbers"},
        {"\n" + good, "line 1: a line is \"name size crc\""},
    };
    for (const auto& c : cases) {
        ArchiveRecord record;
        std::string error;
        // Reading the good text first gives the record six entries; without them the last check
        // could not tell a kept list from one never filled.
        ASSERT_TRUE(record.Read(good, error)) << error;
        EXPECT_FALSE(record.Read(c.text, error)) << c.text;
        // The position must be 0, so the message has to begin with the expected text but may say
        // more after it.
        EXPECT_EQ(0u, error.find(c.error)) << error;
        // A refused text leaves the entries read before.
        EXPECT_EQ(6u, record.Entries().size());
    }
}

// A data folder of its own, removed after.
class ArchiveFolder : public ::testing::Test
{
public:
    ArchiveFolder() : m_folder(gametest::MakeProgramFolder("arkwarden-archives")) {}
    ~ArchiveFolder() override { gametest::RemoveProgramFolder(m_folder); }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a check reads the file. An existing file is replaced, not appended to.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // The game's content: each archive its own bytes, and their record.
    void WriteContent() const
    {
        // Sizes and checksums are taken from the very bytes written, so the record and the
        // archives agree until a test damages one of them.
        std::vector<ArchiveRecord::Entry> entries;
        for (const std::string& name : ArchiveRecord::GameArchives()) {
            const std::string bytes = Archive(name);
            Write(name, bytes);
            entries.push_back(ArchiveRecord::Of(name, bytes.data(), bytes.size()));
        }
        Write(ArchiveRecord::kFileName, ArchiveRecord::Text(entries));
    }
    // The name at both ends makes the archives differ although their lengths are equal: 6 + 100000
    // + 6 = 100012, the size that the expected messages and the damaged copies below count on.
    static std::string Archive(const std::string& name) { return name + std::string(100000, 'a') + name; }

    ArchiveRecord::Folder Check(std::string& message) const { return ArchiveRecord::CheckFolder(m_folder, message); }

    std::string m_folder;
};

TEST_F(ArchiveFolder, TheEngineDataAloneAndTheWholeContentPass)
{
    ASSERT_FALSE(m_folder.empty());
    // The message starts with text, so finding it empty afterwards proves that a passing check
    // clears it.
    std::string message = "old";
    EXPECT_EQ(ArchiveRecord::Folder::kEngineOnly, Check(message));
    EXPECT_EQ("", message);
    Write("DefaultEffects.bsdb", "the engine's effects");
    EXPECT_EQ(ArchiveRecord::Folder::kEngineOnly, Check(message));

    WriteContent();
    EXPECT_EQ(ArchiveRecord::Folder::kGame, Check(message)) << message;
    EXPECT_EQ(ArchiveRecord::Folder::kGame, ArchiveRecord::CheckFolder(m_folder + "/", message)) << message;
}

TEST_F(ArchiveFolder, AMissingOrDamagedFileIsNamed)
{
    ASSERT_FALSE(m_folder.empty());
    const std::string record = ArchiveRecord::kFileName;
    const std::string recordPath = Path(record);
    // The lambdas capture nothing, as a plain function pointer requires, and reach the folder
    // through their argument. The field what holds all that follows the path of the file in the
    // message.
    const struct
    {
        const char* damage;
        std::string file;
        std::string what;
        void (*apply)(const ArchiveFolder&);
    } cases[] = {
        {"an archive removed", "data_3", " is missing", [](const ArchiveFolder& f) { fs::remove(f.Path("data_3")); }},
        {"an archive emptied", "data_6", " is damaged: it is 0 bytes long, its record says 100012",
         [](const ArchiveFolder& f) { f.Write("data_6", ""); }},
        {"4 KB of garbage over the start", "data_1", " is damaged: its checksum is not the one its record holds",
         [](const ArchiveFolder& f) {
             // Opening for reading and writing keeps the old content, so 4096 bytes are replaced
             // and the length stays 100012. Opened for writing alone, the file would be cut to
             // 4096 bytes and its size would give it away before the checksum is needed.
             std::fstream file(f.Path("data_1"), std::ios::in | std::ios::out | std::ios::binary);
             file << std::string(4096, '\x5A');
         }},
        {"a byte changed at the end", "data_5", " is damaged: its checksum is not the one its record holds",
         [](const ArchiveFolder& f) { f.Write("data_5", Archive("data_5").substr(0, 100011) + "x"); }},
        {"the record removed while the archives are there", record,
         " is missing: the data folder holds the game's archives without their record",
         [](const ArchiveFolder& f) { fs::remove(f.Path(ArchiveRecord::kFileName)); }},
        {"the record emptied", record, " is damaged: line 0: the record names no archive",
         [](const ArchiveFolder& f) { f.Write(ArchiveRecord::kFileName, ""); }},
        {"an archive left out of the record", "data_2", " is damaged: " + recordPath + " does not name it",
         [](const ArchiveFolder& f) {
             // This record gives every archive the size 0, which does not fit files of 100012
             // bytes. The expected message still names data_2, so an archive absent from the
             // record is reported ahead of the wrong size of data_1.
             std::string text = RecordOf("");
             f.Write(ArchiveRecord::kFileName, text.substr(0, text.find("data_2")) + text.substr(text.find("data_3")));
         }},
        {"the record cut short", record, " is damaged: line 1: the record ends inside a line",
         [](const ArchiveFolder& f) { f.Write(ArchiveRecord::kFileName, "data_1 100012"); }},
        {"the record overwritten with garbage", record, " is damaged: it is 8192 bytes long, a record at most 4096",
         [](const ArchiveFolder& f) { f.Write(ArchiveRecord::kFileName, std::string(8192, '\x01')); }},
        {"a record whose archives are all gone", "data_1", " is missing",
         [](const ArchiveFolder& f) {
             // The record stays behind, so the folder must not pass as engine data alone; data_1,
             // the first in order, is the one reported.
             for (const std::string& name : ArchiveRecord::GameArchives())
                 fs::remove(f.Path(name));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // Writing everything again undoes the damage of the round before, so the cases do not
        // depend on their order.
        WriteContent();
        c.apply(*this);
        std::string message;
        EXPECT_EQ(ArchiveRecord::Folder::kDamaged, Check(message));
        EXPECT_EQ(Path(c.file) + c.what, message);
    }
}

} // namespace

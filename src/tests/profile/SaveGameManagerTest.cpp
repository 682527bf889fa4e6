// The save-game manager: the block layout, its codes, the backup kept and read
// back, damaged files of every kind, and saves interrupted at every step.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "brum/ReplaceFile.h"
#include "profile/BuiltInKeys.h"
#include "profile/SaveGameManager.h"
#include "support/ConsoleCapture.h"
#include "support/SaveFiles.h"
#include "support/SettingsFixtures.h"
#include "support/TempHome.h"
#include "webmoor/Codecs.h"

namespace {

using savemanager::SaveGameManager;
using savemanager::SaveKey;
using Bytes = std::vector<std::uint8_t>;

// Drives the save-game manager through real files in a temporary home and checks each result
// against the bytes on disk and the returned codes. Numbered, self-checking payloads tell which
// save was read back, hand-built files give damaged layouts to start from, and a hook into the
// file replacement fails or stops a save at a chosen step. The manager instance, its save folder
// and the hook are shared state, so the fixture sets them up and clears them around each test. The
// interruption tests save in forked children and judge the files from the parent once the child is
// gone.
constexpr std::size_t kRecordBytes = 8192;
const char kSave[] = "SaveGame.bin";

// Reads four bytes from at upwards, lowest first, with no range check, so at + 3 must lie inside
// the vector. The bytes 1, 0, 0, 0 give 1.
std::uint32_t Le32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// Overwrites four bytes in place and never grows the vector; the caller has to make room first, as
// File() does for the trailer.
void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A record that names itself: its number, then bytes that follow from it.
Bytes Payload(std::uint32_t number)
{
    Bytes bytes(kRecordBytes);
    PutLe32(bytes, 0, number);
    // The multiplier is odd, so modulo 2^32 different numbers start from different states and
    // their contents diverge. The unsigned arithmetic is meant to wrap.
    std::uint32_t state = number * 2654435761u + 1;
    for (std::size_t i = 4; i < bytes.size(); ++i) {
        // For number 0 the state goes from 1 to 1103527590; shifted right by 16 that is 16838, and
        // the remainder by 7 makes byte 4 a 3. The same number yields the same record in any
        // process, which lets the parent check what a child wrote.
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>((state >> 16) % 7); // compressible, as settings are
    }
    return bytes;
}

// The number of a whole payload; -1 for anything else.
std::int64_t PayloadNumber(const Bytes& bytes)
{
    // The size is checked first because Le32 would index past the end of a shorter vector.
    if (bytes.size() != kRecordBytes)
        return -1;
    const std::uint32_t number = Le32(bytes, 0);
    return Payload(number) == bytes ? number : -1;
}

// A save file built by hand: blocks under a chosen key (their lengths can be
// rewritten once joined) and the trailer.
struct FileBuilder
{
    // Encodes through the manager's own EncodeBlock, so a built file differs from a real save only
    // where a test changes it. The key is a parameter so that a well-formed block can be made
    // which the local key does not open.
    void Add(const Bytes& raw, const SaveKey& key = SaveKey::Local())
    {
        Bytes block;
        EXPECT_EQ(0, SaveGameManager::EncodeBlock(raw.data(), static_cast<std::uint32_t>(raw.size()), key, block));
        blocks.push_back(block);
    }
    Bytes File() const
    {
        Bytes file;
        for (const Bytes& block : blocks)
            file.insert(file.end(), block.begin(), block.end());
        // The trailer is the block count in the last four bytes, so two blocks end the file in 2,
        // 0, 0, 0. The room must exist before PutLe32 writes into it.
        file.resize(file.size() + 4);
        PutLe32(file, file.size() - 4, static_cast<std::uint32_t>(blocks.size()));
        return file;
    }
    std::vector<Bytes> blocks;
};

class SaveManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is static and would carry over from an earlier test, so it is emptied before
        // the instance is fetched and initialized.
        SaveGameManager::s_saveFolder.clear();
        brum::SetReplaceHook(nullptr, nullptr);
        manager = SaveGameManager::GetInstance();
        ASSERT_EQ(1, manager->Initialize("client"));
    }
    void TearDown() override
    {
        // The hook's data points at a local of the test that set it. Dropping the hook here covers
        // a test that returned early, before its own reset.
        brum::SetReplaceHook(nullptr, nullptr);
        manager->restorePending = false;
        SaveGameManager::FreeInstance();
    }

    std::filesystem::path Path(const char* name) const { return home.Path() / name; }
    // A missing file reads as an empty vector, just as an empty one does; use Exists where the
    // difference matters.
    Bytes Read(const char* name) const
    {
        std::ifstream file(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void Write(const char* name, const Bytes& bytes) const
    {
        std::ofstream file(Path(name), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    bool Exists(const char* name) const { return std::filesystem::exists(Path(name)); }

    std::int32_t Save(const std::vector<Bytes>& blocks)
    {
        const std::int32_t begun = manager->BeginSave(kSave);
        if (begun != 0)
            return begun;
        // What AddDataToSave answers is dropped, so a block that could not be written has to show
        // in the code of EndSave. The failed-step test relies on this for its block writes.
        for (const Bytes& block : blocks)
            manager->AddDataToSave(block.data(), static_cast<std::uint32_t>(block.size()));
        return manager->EndSave("AKW save", 0, nullptr, nullptr);
    }
    // The blocks of the save through the manager, or the first failure code.
    std::int32_t Load(std::vector<Bytes>& blocks, std::uint32_t want = 1)
    {
        blocks.clear();
        const std::int32_t begun = manager->BeginLoad(kSave);
        if (begun != 0)
            return begun;
        for (std::uint32_t i = 0; i < want; ++i) {
            void* data = nullptr;
            std::uint32_t size = 0;
            const std::int32_t read = manager->LoadBlock(&data, &size);
            if (read != 0) {
                // The load is closed on failure too, so that the next BeginLoad starts afresh; the
                // code returned is that of the block, not of EndLoad.
                manager->EndLoad();
                return read;
            }
            // LoadBlock hands over a malloc'd buffer that the caller owns, so the bytes are copied
            // out before the free.
            blocks.emplace_back(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
            std::free(data);
        }
        return manager->EndLoad();
    }
    std::int64_t LoadedNumber()
    {
        std::vector<Bytes> blocks;
        // Indexing the first block is valid because a load that answered 0 with the default want
        // of 1 has stored exactly one.
        return Load(blocks) == 0 ? PayloadNumber(blocks[0]) : -1;
    }

    gametest::TempHome home;
    SaveGameManager* manager = nullptr;
};

TEST_F(SaveManager, ABlockIsZlibThenCrcThenPaddingUnderXxtea)
{
    const Bytes digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    Bytes block;
    ASSERT_EQ(0, SaveGameManager::EncodeBlock(digits.data(), 9, SaveKey::Local(), block));
    // The three lengths stand unciphered ahead of the data: r counts the raw bytes, p the zlib
    // stream plus its four CRC bytes, c the ciphered bytes. A p of 21 would give a c of 24.
    const std::uint32_t r = Le32(block, 0), p = Le32(block, 4), c = Le32(block, 8);
    EXPECT_EQ(9u, r);
    EXPECT_EQ(webmoor::AlignUp4(p), c);
    ASSERT_EQ(12u + c, block.size());

    Bytes plain(block.begin() + 12, block.end());
    // XXTEA works on whole 32-bit words and mixes them all, so the full c bytes are deciphered at
    // once, in place, padding included.
    ASSERT_TRUE(webmoor::XxteaDecrypt(plain.data(), c, plain.data(), c, builtinkeys::kSaveKey));
    Bytes raw(9);
    uLongf produced = 9;
    // The stream ends at p - 4; the four bytes after it are the CRC and are not for zlib. produced
    // goes in as the capacity of raw and comes out as the length written.
    ASSERT_EQ(Z_OK, uncompress(raw.data(), &produced, plain.data(), p - 4));
    EXPECT_EQ(digits, raw);
    EXPECT_EQ(0xCBF43926u, Le32(plain, p - 4)) << "the CRC-32 of the nine digits";
    EXPECT_EQ(crc32(0L, digits.data(), 9), Le32(plain, p - 4));
    // From p up to c only zeros may stand: with p 21 and c 24, bytes 21 to 23.
    for (std::uint32_t i = p; i < c; ++i)
        EXPECT_EQ(0, plain[i]);

    // A save without a block is the trailer 0; it opens and closes, and has
    // no block to read.
    ASSERT_EQ(0, Save({}));
    EXPECT_EQ((Bytes{0, 0, 0, 0}), Read(kSave));
    std::vector<Bytes> blocks;
    EXPECT_NE(0, Load(blocks, 1));
    EXPECT_EQ(0, Load(blocks, 0));
}

TEST_F(SaveManager, ASaveRoundTripsAndItsImageIsTheFile)
{
    const Bytes record = Payload(7);
    ASSERT_EQ(0, manager->BeginSave(kSave));
    manager->AddDataToSave(record.data(), kRecordBytes);
    ASSERT_NE(nullptr, manager->CurrentSave());
    // The image is copied while the save is still open, since it belongs to the manager. It has no
    // trailer yet, so the count 1 is appended by hand before comparing it with the file.
    Bytes image(manager->CurrentSave()->Data(), manager->CurrentSave()->Data() + manager->CurrentSave()->Size());
    EXPECT_EQ(4u, manager->CurrentSave()->AppendCount()) << "three lengths, then the ciphered bytes";
    EXPECT_EQ(0, manager->EndSave("AKW save", 0, nullptr, nullptr));
    image.insert(image.end(), {1, 0, 0, 0});
    EXPECT_EQ(image, Read(kSave));
    EXPECT_FALSE(Exists(SaveGameManager::kTempName));
    EXPECT_FALSE(Exists(SaveGameManager::kBackupName)) << "nothing earlier to keep";

    std::vector<Bytes> blocks;
    ASSERT_EQ(0, Load(blocks));
    EXPECT_EQ(record, blocks[0]);
    EXPECT_EQ(manager->GetSavePath(kSave), Path(kSave).string());
}

TEST_F(SaveManager, CallsOutOfOrderAndRefusedNames)
{
    void* data = nullptr;
    std::uint32_t size = 0;
    EXPECT_EQ(-13, manager->LoadBlock(&data, &size));
    EXPECT_EQ(-13, manager->EndSave("AKW save", 0, nullptr, nullptr));
    EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "no file touched";

    // A pending restore blocks a new save with a code of its own, -125, even for a valid name. The
    // flag must be cleared again or the name checks below would not get their -13.
    manager->restorePending = true;
    EXPECT_EQ(-125, manager->BeginSave(kSave));
    manager->restorePending = false;

    // Only a bare file name is accepted: empty names, absolute paths, anything with a folder in it
    // and the two dot entries are refused for saving and loading alike.
    for (const char* name : {"", "/etc/passwd", "../SaveGame.bin", "saves/SaveGame.bin", "..", "."}) {
        EXPECT_EQ("", manager->GetSavePath(name)) << name;
        EXPECT_EQ(-13, manager->BeginSave(name)) << name;
        EXPECT_EQ(-13, manager->BeginLoad(name)) << name;
    }
    // The refused calls above have left the backup's name as it was.
    EXPECT_EQ(SaveGameManager::kBackupName, manager->backupName);

    // One block read twice; one of two read, then the end.
    ASSERT_EQ(0, Save({Payload(1)}));
    std::vector<Bytes> blocks;
    EXPECT_EQ(-14, Load(blocks, 2));
    ASSERT_EQ(0, Save({Payload(1), Payload(2)}));
    EXPECT_EQ(-14, Load(blocks, 1));
    ASSERT_EQ(0, Load(blocks, 2));
    EXPECT_EQ(Payload(2), blocks[1]);
}

TEST_F(SaveManager, TheBackupIsTheLastGoodSaveAndIsReadWhenTheSaveIsDamaged)
{
    ASSERT_EQ(0, Save({Payload(1)}));
    const Bytes first = Read(kSave);
    ASSERT_EQ(0, Save({Payload(2)}));
    EXPECT_EQ(first, Read(SaveGameManager::kBackupName));
    EXPECT_EQ(2, LoadedNumber());

    // A damaged save: the backup is read, the damage kept aside.
    Bytes damaged = Read(kSave);
    // Byte 20 lies past the 12 bytes of lengths, inside the first block's ciphered data, so the
    // layout still adds up and only the content is wrong.
    damaged[20] ^= 0x40;
    Write(kSave, damaged);
    {
        gametest::ConsoleCapture console;
        EXPECT_EQ(1, LoadedNumber());
        EXPECT_EQ("[Qorv_MAJOR] save file SaveGame.bin is damaged or missing, reading backupSaveFile.dat\n",
                  console.Take());
    }
    EXPECT_EQ(damaged, Read("SaveGame.bin.bad"));

    // The next save cannot make the damaged file the backup.
    ASSERT_EQ(0, Save({Payload(3)}));
    EXPECT_EQ(first, Read(SaveGameManager::kBackupName));
    // The damaged bytes go back in place without a load in between, so this time the save itself
    // has to notice that the existing file must not replace the backup.
    Write(kSave, damaged);
    ASSERT_EQ(0, Save({Payload(4)}));
    EXPECT_EQ(first, Read(SaveGameManager::kBackupName)) << "a save that does not verify is never the backup";
    EXPECT_EQ(4, LoadedNumber());

    // Missing: the backup too. A stale temporary file changes nothing.
    std::filesystem::remove(Path(kSave));
    // With the save removed, the leftover temporary file is the only other candidate beside the
    // backup; it must not be read, and the next save must still get past it.
    Write(SaveGameManager::kTempName, Bytes(100, 0xEE));
    EXPECT_EQ(1, LoadedNumber());
    ASSERT_EQ(0, Save({Payload(5)}));
    EXPECT_FALSE(Exists(SaveGameManager::kTempName));
    EXPECT_EQ(5, LoadedNumber());
}

// Files damaged in every way the layout allows; each fails with its code
// and, beside a good backup, the backup is read.
struct Damage
{
    // Besides labelling the case this text has two jobs: the test compares it with "a folder", and
    // the test name is made from it. It must stay unique after each character other than a letter
    // or digit becomes an underscore.
    const char* what;
    std::function<void(Bytes&)> apply;
    std::int32_t code; // 0: any failure
};

class DamagedSave : public SaveManager, public ::testing::WithParamInterface<Damage>
{
};

// The first block starts at offset 0, so the damages find R at 0, P at 4, C at 8 and the ciphered
// data from 12. The second block makes a trailer that is one too small a case of its own.
Bytes TwoBlockFile()
{
    FileBuilder builder;
    builder.Add(Payload(10));
    builder.Add(Bytes{'s', 'h', 'o', 'r', 't'});
    return builder.File();
}

TEST_P(DamagedSave, FailsWithItsCodeAndTheBackupIsRead)
{
    const Damage& damage = GetParam();
    Bytes file = TwoBlockFile();
    damage.apply(file);
    FileBuilder good;
    good.Add(Payload(3));
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "alone");
        std::error_code ignored;
        // remove_all, since the pass before may have left a folder under this name; the error code
        // form keeps a missing path from throwing.
        std::filesystem::remove_all(Path(kSave), ignored);
        std::filesystem::remove(Path(SaveGameManager::kBackupName), ignored);
        if (std::string(damage.what) == "a folder")
            std::filesystem::create_directory(Path(kSave));
        else
            Write(kSave, file);
        if (withBackup)
            Write(SaveGameManager::kBackupName, good.File());
        testing::internal::CaptureStdout();
        const std::int32_t begun = manager->BeginLoad(kSave);
        testing::internal::GetCapturedStdout();
        if (withBackup) {
            EXPECT_EQ(0, begun);
            // Closes the load with its block unread, so the answer is not checked. The load that
            // follows shows that the backup is still found after the damaged save has been dealt
            // with once.
            manager->EndLoad();
            testing::internal::CaptureStdout();
            EXPECT_EQ(3, LoadedNumber());
            testing::internal::GetCapturedStdout();
        } else if (damage.code != 0) {
            EXPECT_EQ(damage.code, begun);
        } else {
            // Which check trips first depends on what the changed bytes turn into, so any of the
            // four codes counts as a refusal.
            EXPECT_TRUE(begun == -6 || begun == -7 || begun == -14 || begun == -15) << begun;
        }
    }
}

// A fixed code is given where the outcome is certain. R one more passes the length checks and
// fails when the unpacked size does not match, -7; a trailer changed from 2 to 3 asks for a block
// that is not there, -14. Flips in the lengths or the ciphered data carry 0.
const Damage kDamages[] = {
    {"an empty file", [](Bytes& f) { f.clear(); }, -14},
    {"three bytes", [](Bytes& f) { f.resize(3); }, -14},
    {"a folder", [](Bytes&) {}, -13},
    {"trailer 0xFFFFFFFF", [](Bytes& f) { PutLe32(f, f.size() - 4, 0xFFFFFFFFu); }, -14},
    {"trailer one more", [](Bytes& f) { PutLe32(f, f.size() - 4, 3); }, -14},
    {"trailer one fewer", [](Bytes& f) { PutLe32(f, f.size() - 4, 1); }, -14},
    {"R 0x7FFFFFFF", [](Bytes& f) { PutLe32(f, 0, 0x7FFFFFFFu); }, -14},
    {"R one more", [](Bytes& f) { PutLe32(f, 0, Le32(f, 0) + 1); }, -7},
    {"C not a multiple of 4", [](Bytes& f) { PutLe32(f, 8, Le32(f, 8) + 1); }, -6},
    {"C below 8", [](Bytes& f) { PutLe32(f, 8, 4); PutLe32(f, 4, 4); }, -14},
    {"P above C", [](Bytes& f) { PutLe32(f, 4, Le32(f, 8) + 1); }, -14},
    {"P below 5", [](Bytes& f) { PutLe32(f, 4, 4); }, -14},
    {"C beyond the file", [](Bytes& f) { PutLe32(f, 8, 0x7FFFFFF0u); PutLe32(f, 4, 0x7FFFFFEEu); }, -14},
    {"a flipped byte in R", [](Bytes& f) { f[1] ^= 0x01; }, 0},
    {"a flipped byte in P", [](Bytes& f) { f[4] ^= 0x04; }, 0},
    {"a flipped byte in C", [](Bytes& f) { f[8] ^= 0x04; }, 0},
    {"a flipped byte in the data", [](Bytes& f) { f[40] ^= 0x10; }, 0},
    {"a flipped byte at the CRC",
     [](Bytes& f) { f[12 + Le32(f, 4) - 2] ^= 0x01; }, 0},
    {"a flipped byte in the padding", [](Bytes& f) { f[12 + Le32(f, 8) - 1] ^= 0x80; }, 0},
    {"a flipped byte in the trailer", [](Bytes& f) { f[f.size() - 4] ^= 0x01; }, -14},
    {"another key",
     [](Bytes& f) {
         SaveKey other = SaveKey::Local();
         // One changed bit in the key leaves lengths and trailer valid, so the failure can only
         // come from the deciphered content.
         other.key[0] ^= 1;
         FileBuilder builder;
         builder.Add(Payload(10), other);
         f = builder.File();
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Layout, DamagedSave, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             // Test names may hold only letters, digits and underscores: "C below
                             // 8" becomes C_below_8. The cast keeps isalnum within the range it is
                             // defined for.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(SaveManager, ASaveCutAtAnyLengthFailsOrTheBackupIsRead)
{
    FileBuilder builder;
    builder.Add(Bytes(300, 'a'));
    builder.Add(Bytes{'s', 'h', 'o', 'r', 't'});
    const Bytes file = builder.File();
    FileBuilder good;
    const Bytes kept = {'k', 'e', 'p', 't'};
    good.Add(kept);
    // Runs over each length short of the whole file. With one byte missing, the last four bytes
    // are a block byte followed by 2, 0, 0, which reads as a count of at least 512.
    for (std::size_t size = 0; size < file.size(); ++size) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        Write(kSave, cut);
        std::filesystem::remove(Path(SaveGameManager::kBackupName));
        EXPECT_NE(0, manager->BeginLoad(kSave)) << size;
        // The cut is written again so that the second load starts from the same file, whatever the
        // failed first load did with it.
        Write(kSave, cut);
        Write(SaveGameManager::kBackupName, good.File());
        testing::internal::CaptureStdout();
        std::vector<Bytes> blocks;
        EXPECT_EQ(0, Load(blocks)) << size;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::vector<Bytes>{kept}, blocks) << size;
    }
}

// The hook fails one chosen step of one kind.
struct FailAt
{
    brum::ReplaceStep step;
    int remaining;
};

// Answering false fails the step. Only steps of the chosen kind count down: with remaining 2 the
// first passes, the second reaches 0 and fails, and later ones pass again below 0.
bool FailOne(brum::ReplaceStep step, void* data)
{
    auto* fail = static_cast<FailAt*>(data);
    return step != fail->step || --fail->remaining != 0;
}

TEST_F(SaveManager, AFailedStepLeavesTheSaveAndTheBackupAsTheyWere)
{
    ASSERT_EQ(0, Save({Payload(1)}));
    ASSERT_EQ(0, Save({Payload(2)}));
    const Bytes save = Read(kSave), backup = Read(SaveGameManager::kBackupName);
    const struct
    {
        brum::ReplaceStep step;
        int count; // how many such steps a two-block save takes
    } steps[] = {
        {brum::ReplaceStep::CREATE_TEMPORARY, 2}, // the temporary file, the backup's
        {brum::ReplaceStep::WRITE, 4},            // two blocks, the trailer, the backup
        {brum::ReplaceStep::SYNC_FILE, 2},
        {brum::ReplaceStep::RENAME, 2},
    };
    for (const auto& s : steps) {
        for (int n = 1; n <= s.count; ++n) {
            SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(s.step) << " #" << n);
            FailAt fail{s.step, n};
            brum::SetReplaceHook(FailOne, &fail);
            gametest::ConsoleCapture console;
            const std::int32_t saved = Save({Payload(3), Payload(4)});
            const std::string printed = console.Take();
            brum::SetReplaceHook(nullptr, nullptr);
            // Guards the counts in the table above: if a save took fewer such steps than listed,
            // the hook would never have fired and the checks below would prove nothing.
            EXPECT_LE(fail.remaining, 0) << "the step was reached";
            // Only the first temporary file is created in BeginSave, which answers -13; failures
            // after that come out as -14.
            EXPECT_EQ(s.step == brum::ReplaceStep::CREATE_TEMPORARY && n == 1 ? -13 : -14, saved);
            EXPECT_EQ(save, Read(kSave));
            EXPECT_EQ(backup, Read(SaveGameManager::kBackupName));
            EXPECT_FALSE(Exists(SaveGameManager::kTempName));
            // The save manager's one line, beside the framework's own of the
            // failed replacement.
            const std::size_t line = printed.find("[Qorv_MAJOR] ");
            EXPECT_TRUE(line == 0 || (line != std::string::npos && printed[line - 1] == '\n')) << printed;
            // The search starts just past the first tag, so a second line from the save manager is
            // caught.
            EXPECT_EQ(std::string::npos, printed.find("[Qorv_", line + 1)) << printed;
        }
    }
    // Ten failed saves later, the payload from before them still loads.
    EXPECT_EQ(2, LoadedNumber());

    // The settings hear of it.
    gametest::SettingsScope scope;
    GameSettings settings;
    FailAt fail{brum::ReplaceStep::RENAME, 1};
    brum::SetReplaceHook(FailOne, &fail);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(settings.Save());
    testing::internal::GetCapturedStdout();
    brum::SetReplaceHook(nullptr, nullptr);
    // The settings must stay dirty after a failed save, or the changes would pass for stored and
    // not be written again.
    EXPECT_TRUE(settings.IsDirty());
    EXPECT_FALSE(gametest::TakeSettingsSave());
}

// Crash consistency: a child process saves numbered payloads in a loop and is
// stopped at a chosen step, or killed at a random moment. Whatever the moment,
// the save reads back as the last payload finished or the one being written,
// never damaged, and the backup is an earlier whole payload.
class InterruptedSave : public SaveManager
{
protected:
    struct StopAt
    {
        int remaining;
    };
    // _exit runs no destructors and flushes no streams, so the files stay as they were when the
    // step was asked for, much as in a crash. Its status 0 keeps a stop apart from the child's 2
    // and 3.
    static bool StopHook(brum::ReplaceStep, void* data)
    {
        if (--static_cast<StopAt*>(data)->remaining == 0)
            ::_exit(0);
        return true;
    }

    // Runs saves first, first + 1, ... in a child (stopped at step stopAt
    // when it is above 0, else after count saves or when killed after
    // killAfterUs microseconds); answers the number being written when it
    // stopped (the last one it announced).
    std::int64_t RunChild(std::uint32_t first, std::uint32_t count, int stopAt, int killAfterUs, bool& finished)
    {
        int pipeFds[2];
        EXPECT_EQ(0, ::pipe(pipeFds));
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            StopAt stop{stopAt};
            if (stopAt > 0)
                brum::SetReplaceHook(StopHook, &stop);
            for (std::uint32_t i = 0; count == 0 || i < count; ++i) {
                const std::uint32_t number = first + i;
                // The number is announced before its save begins, so the last one in the pipe is
                // the save that was under way.
                if (::write(pipeFds[1], &number, sizeof number) != sizeof number || Save({Payload(number)}) != 0)
                    ::_exit(2);
            }
            ::_exit(3);
        }
        ::close(pipeFds[1]);
        if (killAfterUs >= 0) {
            ::usleep(static_cast<useconds_t>(killAfterUs));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Status 3 means that all the saves were done. A child stopped by the hook exits with 0
        // and a killed one has no exit status, so both count as unfinished.
        finished = WIFEXITED(status) && WEXITSTATUS(status) == 3;
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "a save failed in the child";
        std::int64_t announced = -1;
        std::uint32_t number = 0;
        // The read ends once the pipe is drained, because the child is gone and the parent has
        // closed its own write end. With nothing announced the answer stays -1.
        while (::read(pipeFds[0], &number, sizeof number) == sizeof number)
            announced = number;
        ::close(pipeFds[0]);
        return announced;
    }

    // The save is the payload being written or the one before; the backup,
    // when there is one, an earlier whole payload.
    void Check(std::int64_t writing, std::int64_t before)
    {
        const std::int64_t loaded = LoadedNumber();
        EXPECT_FALSE(Exists("SaveGame.bin.bad")) << "the save itself read back, not its backup";
        // A writing of -1 means that no save was announced; without the guard a failed load, also
        // -1, would match it.
        EXPECT_TRUE(loaded == before || (writing >= 0 && loaded == writing)) << loaded << " " << writing;
        if (loaded < 0)
            return;
        if (Exists(SaveGameManager::kBackupName)) {
            const Bytes backup = Read(SaveGameManager::kBackupName);
            EXPECT_EQ(0, SaveGameManager::VerifyImage(backup, SaveKey::Local()));
            std::size_t offset = 0;
            Bytes raw;
            // The last four bytes are the trailer and are kept out of the range that blocks are
            // decoded from.
            ASSERT_EQ(0, SaveGameManager::DecodeBlock(backup.data(), backup.size() - 4, offset, SaveKey::Local(), raw));
            const std::int64_t number = PayloadNumber(raw);
            EXPECT_GE(number, 0);
            EXPECT_LE(number, loaded) << "the backup is the save or an earlier one";
        }
        const auto last = static_cast<std::uint32_t>(loaded);
        // The next save, in a fresh child, succeeds.
        bool finished = false;
        // Neither a stop nor a kill is set here, so the child must get through its single save
        // over whatever the interrupted one left behind.
        RunChild(last + 1, 1, 0, -1, finished);
        EXPECT_TRUE(finished);
        EXPECT_EQ(last + 1, LoadedNumber());
    }
};

TEST_F(InterruptedSave, StoppedAtEveryStepOfThreeSaves)
{
    ASSERT_EQ(0, Save({Payload(0)}));
    std::uint32_t first = 1;
    bool finished = false;
    // Moves the stop one step later each round until three saves finish before it is reached. The
    // limit of 200 only keeps the loop from running on for ever.
    for (int n = 1; !finished && n < 200; ++n) {
        SCOPED_TRACE(testing::Message() << "stopped at step " << n);
        const std::int64_t writing = RunChild(first, 3, n, -1, finished);
        if (finished)
            break;
        // Numbers run without gaps, so the one before is always writing - 1. In the first round
        // that is payload 0, saved above.
        Check(writing, writing - 1);
        // Check has saved one more payload by now, so the next number is taken from the file and
        // not from writing.
        first = static_cast<std::uint32_t>(LoadedNumber()) + 1;
    }
    EXPECT_TRUE(finished) << "three saves end within the steps tried";
}

TEST_F(InterruptedSave, KilledAtRandomMoments)
{
    ASSERT_EQ(0, Save({Payload(0)}));
    // The fixed seed repeats the same delays from run to run, though the step each kill lands on
    // still varies with the machine.
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> delay(0, 30000);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::int64_t before = LoadedNumber();
        ASSERT_GE(before, 0);
        bool finished = false;
        // A count of 0 keeps the child saving until the kill, which comes within 30 milliseconds.
        const std::int64_t writing = RunChild(static_cast<std::uint32_t>(before) + 1, 0, 0, delay(random), finished);
        // When the kill comes before any announcement, writing is -1 and the save must still be
        // the one loaded at the start of the round.
        Check(writing, writing > 0 ? writing - 1 : before);
    }
}

} // namespace

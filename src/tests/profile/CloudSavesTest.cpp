// The cloud saves: the table of contents' stored form, the upload's slots,
// listing, the restores (of a listed save, by key, from a support message)
// and the workers, against the online layer over the loopback backend.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "profile/Console.h"
#include "profile/SaveGameManager.h"
#include "profile/WallClock.h"
#include "support/CloudStorage.h"
#include "support/ConsoleCapture.h"
#include "support/SaveFiles.h"
#include "support/OrrelFacadeStart.h"
#include "support/TempHome.h"
#include "webmoor/Codecs.h"

namespace cloudsavestest {

using savemanager::CloudSave;
using savemanager::SaveGameManager;
using savemanager::SaveKey;
using Bytes = std::vector<std::uint8_t>;

const char kSave[] = "SaveGame.bin";

// Bad text fails the test without ending it, so the caller still gets a value back and goes on.
Json::Value Parse(const std::string& text)
{
    Json::Value value;
    EXPECT_EQ(0u, webmoor::ParseJson(text, value)) << text;
    return value;
}

// The table stored as the manager stores it, from JSON text.
std::string StoredTable(const std::string& json)
{
    Bytes bytes(json.begin(), json.end());
    // The cipher works on whole 32-bit words and needs at least two. Text of 2 bytes therefore
    // becomes 8, and text of 15 bytes becomes 16, filled with zeros.
    bytes.resize(webmoor::AlignUp4(static_cast<std::uint32_t>(bytes.size() < 8 ? 8 : bytes.size())), 0);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    // Enciphers in place: source and target are the same buffer, and the length does not change.
    EXPECT_TRUE(webmoor::XxteaEncrypt(bytes.data(), size, bytes.data(), size, SaveGameManager::s_tocKey));
    std::string stored;
    webmoor::Base64Encode(bytes.data(), bytes.size(), stored);
    return stored;
}

Json::Value Table(const std::string& stored)
{
    Json::Value table;
    EXPECT_EQ(0, SaveGameManager::DecodeTOC(stored, table));
    return table;
}

// The list holds plain pointers that belong to the test, so it deletes them here. Clearing the
// list afterwards leaves no dead pointers behind.
void Free(std::vector<CloudSave*>& list)
{
    for (CloudSave* save : list)
        delete save;
    list.clear();
}

TEST(CloudSaveTable, StoredFormAndItsFailures)
{
    // Compact JSON, enciphered under the table key with zero padding, Base64
    // without line breaks.
    Json::Value table = Parse("{\"TOC\":{\"key1\":{\"Date\":\"5\"}}}");
    std::string stored;
    ASSERT_EQ(0, SaveGameManager::EncodeTOC(table, stored));
    // StoredTable builds the expected text step by step from the cipher and Base64 helpers, so the
    // encoder is checked against a second construction and not just against its own decoder.
    EXPECT_EQ(StoredTable(webmoor::WriteJson(table)), stored);
    EXPECT_EQ(std::string::npos, stored.find('\n'));
    EXPECT_EQ(table, Table(stored));

    // Input that is empty, too short or not made of whole words fails as undecipherable. Text that
    // deciphers must then be an object with a member named exactly "TOC", so lower case or an
    // enclosing array is refused. A null "TOC" is valid and stands for a table without entries.
    const struct
    {
        std::string stored;
        std::int32_t code;
    } cases[] = {
        {"", SaveGameManager::kErrorDecipher},
        {"QUJD", SaveGameManager::kErrorDecipher},        // three bytes
        {"QUJDREVGRw==", SaveGameManager::kErrorDecipher}, // seven bytes
        {StoredTable("not json at all"), SaveGameManager::kErrorToc},
        {StoredTable("{\"toc\":null}"), SaveGameManager::kErrorToc},
        {StoredTable("[{\"TOC\":null}]"), SaveGameManager::kErrorToc},
        {StoredTable("{\"TOC\":null}"), SaveGameManager::kOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Json::Value out;
        EXPECT_EQ(c.code, SaveGameManager::DecodeTOC(c.stored, out));
    }
}

// Reads the digits at the start and ignores what follows them. Text that does not begin with a
// digit gives 0, so "-5" is not read as a negative number, and a value too large for 32 bits is
// held at INT32_MAX.
TEST(CloudSaveTable, ParseDate)
{
    const struct
    {
        const char* text;
        std::int32_t date;
    } cases[] = {{"1700000000abc", 1700000000}, {"x1", 0}, {"", 0}, {"-5", 0}, {"99999999999", INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(c.date, SaveGameManager::ParseDate(c.text)) << c.text;
}

TEST(CloudSaveTable, SlotsFillToFiveThenTheOldestIsReplaced)
{
    CloudSave save;
    save.description = "AKW save";
    // Bytes 0 to 15 make a key whose Base64 form is easy to check in the stored entry below.
    for (int i = 0; i < 16; ++i)
        save.key.key[i] = static_cast<std::uint8_t>(i);
    // Placing a save must also work on a table whose "TOC" is null, the state before the first
    // upload.
    Json::Value table = Parse("{\"TOC\":null}");
    for (int n = 1; n <= 5; ++n) {
        save.date = 100 + n;
        EXPECT_EQ("key" + std::to_string(n), SaveGameManager::PlaceInTOC(table, save));
    }
    // A reference into the table, read before the entries are altered further down.
    const Json::Value& first = table["TOC"]["key1"];
    EXPECT_EQ("AKW save", first["Description"].asString());
    EXPECT_EQ("key1", first["TallisFileKey"].asString());
    EXPECT_EQ("101", first["Date"].asString());
    EXPECT_EQ("AAECAwQFBgcICQoLDA0ODw==", first["VantorelUID"].asString());

    // The oldest goes; of two equally old, the later name; no sixth key.
    table["TOC"]["key3"]["Date"] = "50";
    table["TOC"]["key4"]["Date"] = "50";
    table["TOC"]["key2"].removeMember("Date"); // counts as 0
    // A slot written now carries 200 and cannot be the oldest again. Before the calls the dates
    // are 101, 0, 50, 50 and 105, so the slots go in the order key2, key4, key3.
    save.date = 200;
    EXPECT_EQ("key2", SaveGameManager::PlaceInTOC(table, save));
    EXPECT_EQ("200", table["TOC"]["key2"]["Date"].asString());
    EXPECT_EQ("key4", SaveGameManager::PlaceInTOC(table, save));
    EXPECT_EQ("key3", SaveGameManager::PlaceInTOC(table, save));
    EXPECT_EQ(5u, table["TOC"].size());

    // A gap is filled before a taken slot is reused.
    Json::Value gap = Parse("{\"TOC\":{\"key1\":{\"Date\":\"1\"},\"key3\":{\"Date\":\"1\"}}}");
    // Slots 2, 4 and 5 are free, and the lowest number is taken.
    EXPECT_EQ("key2", SaveGameManager::PlaceInTOC(gap, save));
    EXPECT_EQ("1", gap["TOC"]["key3"]["Date"].asString());
}

TEST(CloudSaveTable, SupportMessages)
{
    // A message needs a type and a body. The version has to be the string "1": the number 1 is
    // refused like a missing version, and with the version error although the token is absent too.
    // The save key has to name one of the five slots, so a path or "key6" fails. The type's own
    // value does not matter here, as "Other" passes.
    const struct
    {
        const char* json;
        std::int32_t code;
    } cases[] = {
        {"{\"body\":{\"version\":\"1\",\"token\":\"t\",\"tallisSaveKey\":\"key1\"}}", SaveGameManager::kErrorMessage},
        {"{\"type\":\"OptionalRestoreSave\"}", SaveGameManager::kErrorMessage},
        {"{\"type\":\"x\",\"body\":{\"version\":1,\"tallisSaveKey\":\"key1\"}}", SaveGameManager::kErrorMessageVersion},
        {"{\"type\":\"x\",\"body\":{\"tallisSaveKey\":\"key1\"}}", SaveGameManager::kErrorMessageVersion},
        {"{\"type\":\"x\",\"body\":{\"version\":\"1\",\"tallisSaveKey\":\"../x\"}}", SaveGameManager::kErrorMessage},
        {"{\"type\":\"x\",\"body\":{\"version\":\"1\",\"tallisSaveKey\":\"key6\"}}", SaveGameManager::kErrorMessage},
        {"{\"type\":\"Other\",\"body\":{\"version\":\"1\",\"token\":\"t\",\"tallisSaveKey\":\"key5\"}}",
         SaveGameManager::kOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string token, key;
        EXPECT_EQ(c.code, SaveGameManager::ReadSupportMessage(Parse(c.json), token, key));
        if (c.code == SaveGameManager::kOk) {
            EXPECT_EQ("t", token);
            EXPECT_EQ("key5", key);
        }
    }
}

TEST(CloudSaveConsole, LevelsAndIndentation)
{
    using savemanager::Console;
    // Level 0 has an empty label, and a level above 5 uses the label of 5.
    const struct
    {
        std::int32_t level;
        const char* line;
    } cases[] = {{0, "[Qorv_] m\n"},        {1, "[Qorv_FATAL] m\n"},   {2, "[Qorv_MAJOR] m\n"},
                 {3, "[Qorv_MINOR] m\n"},   {4, "[Qorv_INFO] m\n"},    {5, "[Qorv_VERBOSE] m\n"},
                 {9, "[Qorv_VERBOSE] m\n"}};
    // The limit is raised to 9 so that the message of level 9 is printed at all.
    Console::SetLogLevel(9);
    for (const auto& c : cases) {
        gametest::ConsoleCapture console;
        Console::Print(c.level, "%s", "m");
        EXPECT_EQ(c.line, console.Take());
    }
    Console::SetLogLevel(5);
    Console::PushIndent();
    {
        gametest::ConsoleCapture console;
        // Level 6 is above the limit of 5 and must print nothing; the message after it shows the
        // single tab of the indent.
        Console::Print(6, "hidden");
        Console::Print(4, "in");
        EXPECT_EQ("\t[Qorv_INFO] in\n", console.Take());
    }
    Console::PopIndent();
    // At level 4 and below indentation does not move.
    Console::SetLogLevel(4);
    Console::PushIndent();
    {
        gametest::ConsoleCapture console;
        Console::Print(4, "flat");
        EXPECT_EQ("[Qorv_INFO] flat\n", console.Take());
    }
    // Popped before the level changes, so that the push and the pop are both ignored. A push at
    // level 5 matched by a pop at level 4 would leave the indent standing for later output.
    Console::PopIndent();
    // Log level and indent are static and outlive the test, so the level is put back for those
    // that follow.
    Console::SetLogLevel(0);
}

// The manager in a home folder of its own, with the online layer started over
// the loopback backend (only the device account, type 11, is logged in).
class CloudSaves : public ::testing::Test
{
protected:
    // One backend serves the whole suite, and SetUp wipes its storage, so no test sees files that
    // another uploaded.
    static void SetUpTestSuite()
    {
        s_backend = orreltest::StartTrustedBackend();
        s_storage = new gametest::CloudStorage(*s_backend);
    }
    static void TearDownTestSuite()
    {
        // The storage was built on the backend, so it goes first.
        delete s_storage;
        s_storage = nullptr;
        orreltest::StopTrustedBackend(s_backend);
    }
    // The save folder is cleared before the manager is created and initialised, and the online
    // layer is started last. The two report success differently: Initialize returns 1, Init
    // returns 0.
    void SetUp() override
    {
        m_identityHome = orreltest::PrepareFacadeStart(*s_backend, "cloud_saves");
        s_storage->Clear();
        s_storage->Route(0);
        SaveGameManager::s_saveFolder.clear();
        manager = SaveGameManager::GetInstance();
        ASSERT_EQ(1, manager->Initialize("1:2"));
        savemanager::Console::SetLogLevel(0);
        ASSERT_EQ(0, orrel::Orrel::GetInstance()->Init("1:2", false, nullptr, nullptr));
    }
    // The manager goes before the online layer, because freeing it waits for a worker that is
    // still running, and that worker needs the layer to finish.
    void TearDown() override
    {
        SaveGameManager::FreeInstance();
        orrel::Orrel::DestroyInstance();
        orrel::DeviceIdentity::SetFolder("");
    }

    std::filesystem::path Path(const char* name) const { return home.Path() / name; }
    // A file that cannot be opened reads as empty, so equal results alone do not prove that a file
    // exists.
    Bytes Read(const char* name) const
    {
        std::ifstream file(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    bool Exists(const char* name) const { return std::filesystem::exists(Path(name)); }

    // One save of the text, uploaded at once: EndSave's result.
    std::int32_t SaveAndUpload(const std::string& text, const char* description = "AKW save")
    {
        EXPECT_EQ(0, manager->BeginSave(kSave));
        manager->AddDataToSave(text.data(), static_cast<std::uint32_t>(text.size()));
        // The 1 asks for an upload; tests that want just a local save pass 0. Without a callback
        // the upload runs within this call, and its code comes back as the result.
        return manager->EndSave(description, 1, nullptr, nullptr);
    }
    // The single block of a local save; its load closes cleanly.
    std::string Load(const char* name) { return gametest::SavedText(manager, name); }
    // Lists on the calling thread. The count starts at -1 so that a call which never sets it is
    // noticed, and it is compared with the list on success alone. The caller has to pass the
    // returned entries to Free.
    std::vector<CloudSave*> List(std::int32_t expected = 0)
    {
        std::vector<CloudSave*> list;
        std::int32_t count = -1;
        EXPECT_EQ(expected, manager->GetCloudSaves(&count, &list, nullptr, nullptr));
        if (expected == 0) {
            EXPECT_EQ(static_cast<std::int32_t>(list.size()), count);
        }
        return list;
    }

    static orreltest::FakeOrrelBackend* s_backend;
    static gametest::CloudStorage* s_storage;
    gametest::TempHome home;
    std::string m_identityHome;
    SaveGameManager* manager = nullptr;
};

orreltest::FakeOrrelBackend* CloudSaves::s_backend = nullptr;
gametest::CloudStorage* CloudSaves::s_storage = nullptr;

TEST_F(CloudSaves, UploadFillsTheSlotsAndTheListShowsThem)
{
    // No table yet (404): the first save goes under "key1".
    WallClock::Pin(1001);
    ASSERT_EQ(0, SaveAndUpload("first", "one"));
    Json::Value table = Table(s_storage->Get("TOC.json"));
    ASSERT_EQ(1u, table["TOC"].size());
    EXPECT_EQ("one", table["TOC"]["key1"]["Description"].asString());
    // The file is the Base64 of the save file exactly as written locally.
    std::string local;
    // The bytes are read back from the disk, so the comparison covers the whole local file and not
    // just the text that was saved.
    const Bytes file = Read(kSave);
    webmoor::Base64Encode(file.data(), file.size(), local);
    EXPECT_EQ(local, s_storage->Get("key1"));

    // Dates 1002 to 1005 fill key2 to key5. At 1006 no slot is free, and key1 with 1001 is the
    // oldest, so it is replaced.
    for (int n = 2; n <= 6; ++n) {
        WallClock::Pin(1000 + n);
        ASSERT_EQ(0, SaveAndUpload("save " + std::to_string(n), std::to_string(n).c_str()));
    }
    WallClock::Unpin();
    // The sixth took the oldest slot, and its file.
    table = Table(s_storage->Get("TOC.json"));
    EXPECT_EQ(5u, table["TOC"].size());
    EXPECT_FALSE(s_storage->Has("key6"));
    // Loads the file only after a successful restore; otherwise the comparison fails with a
    // readable text.
    EXPECT_EQ("save 6", manager->RestoreCloudSaveByKey("six.bin", 11, "key1", false, nullptr, nullptr) == 0
                            ? Load("six.bin")
                            : std::string("(not restored)"));

    // The list follows the slot names and not the dates: key1 comes first although it holds the
    // newest save, and key2 with save "2" is next.
    std::vector<CloudSave*> list = List();
    ASSERT_EQ(5u, list.size());
    EXPECT_EQ(11, list[0]->accountType);
    ASSERT_EQ(1u, list[0]->fileKeys.size());
    EXPECT_EQ("key1", list[0]->fileKeys.back());
    EXPECT_EQ("6", list[0]->description);
    EXPECT_EQ(1006, list[0]->date);
    EXPECT_EQ("2", list[1]->description);
    // The key that travelled through the table has to equal this device's own key in its 16 bytes,
    // or the download could not be read.
    EXPECT_EQ(0, std::memcmp(list[0]->key.key, SaveKey::Local().key, 16));
    Free(list);
}

TEST_F(CloudSaves, FailuresStopAndArePassedOn)
{
    // The file's write fails: no table is written.
    s_storage->Fail("key1", "POST", 503);
    EXPECT_EQ(503, SaveAndUpload("lost"));
    EXPECT_FALSE(s_storage->Has("TOC.json"));
    // Clearing drops the planned failures as well as the files, so the next upload can store key1.
    s_storage->Clear();
    // A table's write fails after the file is stored.
    s_storage->Fail("TOC.json", "POST", 500);
    // Here the file arrives and the table does not. The code of the failed step is passed on, and
    // the stored file is not taken back.
    EXPECT_EQ(500, SaveAndUpload("file only"));
    EXPECT_TRUE(s_storage->Has("key1"));
    s_storage->Clear();
    // A damaged table stops the upload and the listing; the local save stands.
    s_storage->Put("TOC.json", StoredTable("{\"nothing\":1}"));
    // The table deciphers and parses but has no "TOC". The upload stops instead of starting a
    // fresh table, while the local save was already written and loads normally.
    EXPECT_EQ(SaveGameManager::kErrorToc, SaveAndUpload("kept"));
    EXPECT_EQ("kept", Load(kSave));
    std::vector<CloudSave*> list = List(SaveGameManager::kErrorToc);
    EXPECT_TRUE(list.empty());
    s_storage->Clear();
    // No table is 404 for the listing.
    list = List(SaveGameManager::kNoToc);
    EXPECT_TRUE(list.empty());
}

TEST_F(CloudSaves, RestoresAListedSaveOrOneByKey)
{
    ASSERT_EQ(0, SaveAndUpload("cloud copy"));
    std::vector<CloudSave*> list = List();
    ASSERT_EQ(1u, list.size());
    // Writes a newer save on this device without uploading it, so the cloud and the local copy
    // differ before the restore.
    ASSERT_EQ(0, manager->BeginSave(kSave));
    manager->AddDataToSave("newer", 5);
    ASSERT_EQ(0, manager->EndSave("AKW save", 0, nullptr, nullptr));

    // The restored save replaces the save; the save before it is the backup.
    EXPECT_EQ(0, manager->RestoreCloudSave(kSave, *list[0], nullptr, nullptr));
    EXPECT_EQ("cloud copy", Load(kSave));
    EXPECT_EQ("newer", Load(SaveGameManager::kBackupName));
    // The temporary file must be gone once the restore has succeeded.
    EXPECT_FALSE(Exists("tempSaveFile"));
    Free(list);

    EXPECT_EQ(0, manager->RestoreCloudSaveByKey("other.bin", 11, "key1", false, nullptr, nullptr));
    EXPECT_EQ("cloud copy", Load("other.bin"));
    // The name is a valid slot, but the table has no such entry, which counts as a table error.
    EXPECT_EQ(SaveGameManager::kErrorToc,
              manager->RestoreCloudSaveByKey("other.bin", 11, "key2", false, nullptr, nullptr));
    Json::Value table = Table(s_storage->Get("TOC.json"));
    // The entry holds the key that the save was written with. A restore by slot name has no other
    // source for it, so an entry without the key is refused.
    table["TOC"]["key1"].removeMember("VantorelUID");
    std::string stored;
    ASSERT_EQ(0, SaveGameManager::EncodeTOC(table, stored));
    s_storage->Put("TOC.json", stored);
    EXPECT_EQ(SaveGameManager::kErrorToc,
              manager->RestoreCloudSaveByKey("other.bin", 11, "key1", false, nullptr, nullptr));
}

TEST_F(CloudSaves, ADamagedDownloadLeavesTheSaveAsItWas)
{
    ASSERT_EQ(0, SaveAndUpload("good"));
    std::vector<CloudSave*> list = List();
    ASSERT_EQ(1u, list.size());
    // Kept to compare byte for byte after the four failed restores, which run one after another
    // against the same local file.
    const Bytes before = Read(kSave);
    const std::string image = s_storage->Get("key1");
    Bytes bytes = webmoor::Base64Decode(image);
    std::string damaged;

    bytes[20] ^= 0x40;
    webmoor::Base64Encode(bytes.data(), bytes.size(), damaged);
    s_storage->Put("key1", damaged);
    const std::int32_t code = manager->RestoreCloudSave(kSave, *list[0], nullptr, nullptr);
    // The flipped bit may break the compressed stream or let it unpack to wrong data that the
    // checksum then catches. Both outcomes are accepted.
    EXPECT_TRUE(code == SaveGameManager::kErrorInflate || code == SaveGameManager::kErrorCrc) << code;

    // Under another device's key, a truncated image, nothing at all.
    SaveKey wrong = list[0]->key;
    wrong.key[0] ^= 1;
    // A copy, so that the changed key does not spoil the listed entry, which is used again below.
    CloudSave other = *list[0];
    other.key = wrong;
    // The intact image is put back first, so the wrong key is the one thing that can make this
    // restore fail.
    s_storage->Put("key1", image);
    EXPECT_NE(0, manager->RestoreCloudSave(kSave, other, nullptr, nullptr));
    s_storage->Put("key1", image.substr(0, image.size() / 2));
    EXPECT_NE(0, manager->RestoreCloudSave(kSave, *list[0], nullptr, nullptr));
    s_storage->Fail("key1", "GET", 404);
    EXPECT_EQ(404, manager->RestoreCloudSave(kSave, *list[0], nullptr, nullptr));
    EXPECT_EQ(before, Read(kSave));
    EXPECT_FALSE(Exists("tempSaveFile"));
    Free(list);
}

TEST_F(CloudSaves, RestoreFromASupportMessageWaitsToBeApplied)
{
    ASSERT_EQ(0, SaveAndUpload("support copy"));
    ASSERT_EQ(0, manager->BeginSave(kSave));
    manager->AddDataToSave("mine", 4);
    ASSERT_EQ(0, manager->EndSave("AKW save", 0, nullptr, nullptr));
    // Taken before the restore, to show that fetching a support save leaves the backup as it is.
    const Bytes backup = Read(SaveGameManager::kBackupName);

    const Json::Value message =
        Parse("{\"type\":\"MandatoryRestoreSave\",\"body\":{\"version\":\"1\",\"token\":\"secret-token\","
              "\"tallisSaveKey\":\"key1\"}}");
    std::string name;
    // The log is opened to its most talkative named level, otherwise a missing token in the output
    // would prove nothing.
    savemanager::Console::SetLogLevel(5);
    {
        gametest::ConsoleCapture console;
        EXPECT_EQ(0, manager->RestoreFromMessage(message, &name, nullptr, nullptr));
        EXPECT_EQ(std::string::npos, console.Take().find("secret-token"));
    }
    savemanager::Console::SetLogLevel(0);
    EXPECT_EQ("tempCCSave.dat", name);
    // The save read with the message's own token; the backup untouched.
    EXPECT_FALSE(s_backend->RequestsTo("/data/me/key1?access_token=secret-token").empty());
    EXPECT_EQ("mine", Load(kSave));
    EXPECT_EQ(backup, Read(SaveGameManager::kBackupName));
    // The fetched save waits in a file of its own; the player's save does not change until it is
    // applied.
    EXPECT_EQ("support copy", Load(SaveGameManager::kRestoredName));

    // Applying moves three things at once: the fetched save becomes the save, the old save becomes
    // the backup, and the waiting file disappears.
    EXPECT_EQ(0, manager->ApplyRestoredSave(kSave));
    EXPECT_EQ("support copy", Load(kSave));
    EXPECT_EQ("mine", Load(SaveGameManager::kBackupName));
    EXPECT_FALSE(Exists(SaveGameManager::kRestoredName));
    // Nothing left to apply: the save stays.
    EXPECT_EQ(SaveGameManager::kErrorOpen, manager->ApplyRestoredSave(kSave));
    EXPECT_EQ("support copy", Load(kSave));

    // The same message can be restored again. Discarding removes the waiting file and leaves the
    // save alone.
    EXPECT_EQ(0, manager->RestoreFromMessage(message, &name, nullptr, nullptr));
    EXPECT_EQ(0, manager->DiscardRestoredSave());
    EXPECT_FALSE(Exists(SaveGameManager::kRestoredName));
    EXPECT_EQ("support copy", Load(kSave));
}

// What the callbacks heard, and on which thread.
struct Heard
{
    // The test thread waits on this counter before it reads the other fields, so the callback
    // raises it last. That order also makes the plain vector and string safe to read afterwards.
    std::atomic<int> calls{0};
    std::atomic<std::int32_t> operation{0};
    // Starts at 1 so that a callback which never ran is not mistaken for success, which is 0.
    std::atomic<std::int32_t> error{1};
    std::atomic<bool> onWorker{false};
    // Recorded on construction, so the object has to be created on the test's own thread for the
    // comparison in the callback to mean anything.
    std::thread::id main = std::this_thread::get_id();
    std::vector<CloudSave*> saves;
    std::string uploadDescription;

    static void Callback(std::int32_t operation, std::vector<CloudSave*>& results, std::int32_t error, void* self)
    {
        auto* heard = static_cast<Heard*>(self);
        heard->onWorker = std::this_thread::get_id() != heard->main;
        // For an upload the results stay with the manager and only the description is copied. For
        // other operations the swap takes the pointers over, and the test must free them.
        if (operation == SaveGameManager::OP_UPLOAD_CLOUD_SAVE) {
            if (!results.empty())
                heard->uploadDescription = results[0]->description;
        } else {
            heard->saves.swap(results);
        }
        heard->operation = operation;
        heard->error = error;
        ++heard->calls;
    }
};

TEST_F(CloudSaves, WorkersRunOneOperationOfAKindAtATime)
{
    Heard upload;
    ASSERT_EQ(0, manager->BeginSave(kSave));
    manager->AddDataToSave("queued", 6);
    // With a callback the 0 means that the work was accepted; the upload's own result arrives
    // later through the callback.
    ASSERT_EQ(0, manager->EndSave("by worker", 1, &Heard::Callback, &upload));
    ASSERT_TRUE(orreltest::WaitFor([&] { return upload.calls == 1; }));
    EXPECT_EQ(0, upload.error);
    EXPECT_TRUE(upload.onWorker);
    EXPECT_EQ("by worker", upload.uploadDescription);

    // A slow table: the second listing finds the first still running.
    s_storage->Route(400);
    Heard first, second;
    // No count or list is passed, as a listing on a worker hands its entries to the callback.
    ASSERT_EQ(0, manager->GetCloudSaves(nullptr, nullptr, &Heard::Callback, &first));
    // A refused call is answered at once and its callback is never run, which the zero count near
    // the end confirms.
    EXPECT_EQ(SaveGameManager::kErrorBusy, manager->GetCloudSaves(nullptr, nullptr, &Heard::Callback, &second));
    ASSERT_TRUE(orreltest::WaitFor([&] { return first.calls == 1; }));
    EXPECT_EQ(SaveGameManager::OP_GET_CLOUD_SAVES, first.operation);
    EXPECT_EQ(0, first.error);
    ASSERT_EQ(1u, first.saves.size());
    EXPECT_EQ("by worker", first.saves[0]->description);
    s_storage->Route(0);

    // Once it is done the slot takes the next; another kind runs beside it.
    Heard restore, third;
    // A restore and a listing are different kinds, so neither finds the other in its way and both
    // calls are accepted.
    ASSERT_EQ(0, manager->RestoreCloudSaveByKey("worker.bin", 11, "key1", true, &Heard::Callback, &restore));
    ASSERT_EQ(0, manager->GetCloudSaves(nullptr, nullptr, &Heard::Callback, &third));
    ASSERT_TRUE(orreltest::WaitFor([&] { return restore.calls == 1 && third.calls == 1; }));
    EXPECT_EQ(0, restore.error);
    EXPECT_EQ("queued", Load("worker.bin"));
    EXPECT_EQ(0, second.calls.load());
    Free(first.saves);
    Free(third.saves);

    // Freed with the manager while one still runs: it finishes first.
    s_storage->Route(200);
    Heard last;
    ASSERT_EQ(0, manager->GetCloudSaves(nullptr, nullptr, &Heard::Callback, &last));
    SaveGameManager::FreeInstance();
    // Checked without waiting: FreeInstance must not return before the callback has been made, as
    // the worker still uses the manager and the receiver.
    EXPECT_EQ(1, last.calls.load());
    Free(last.saves);
    // The old pointer is dead after the free. A new instance keeps the fixture's member valid for
    // TearDown.
    manager = SaveGameManager::GetInstance();
}

TEST_F(CloudSaves, SupportLinkEncodesItsValues)
{
    std::string link;
    ASSERT_EQ(0, manager->GetSupportLink("menu&op=x", "restore save", link));
    // The values are escaped, so "&" becomes %26, "=" becomes %3D and a space %20. Unescaped,
    // "menu&op=x" would add a second "op" parameter to the link.
    const std::string prefix = SaveGameManager::s_supportBaseUrl + "/redir/?from=menu%26op%3Dx&op=restore%20save"
                                                                   "&ctg=SUPPORT&opref=";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(0u, link.rfind(prefix, 0)) << link;
    const std::string id = link.substr(prefix.size());
    EXPECT_FALSE(id.empty());
    // The last value differs from run to run, so it is checked for being present and free of
    // characters that would need escaping in a query.
    EXPECT_EQ(std::string::npos, id.find_first_of("+/=&"));

    const std::string setting = SaveGameManager::s_supportBaseUrl;
    // With this base address the call fails, and the link left over from the successful call must
    // come back empty.
    SaveGameManager::s_supportBaseUrl = "http://support.example";
    EXPECT_EQ(SaveGameManager::kErrorOpen, manager->GetSupportLink("a", "b", link));
    EXPECT_TRUE(link.empty());
    // The address is static, so it is put back for later tests. The checks above do not end the
    // test on failure, so this line is reached either way.
    SaveGameManager::s_supportBaseUrl = setting;
}

} // namespace cloudsavestest

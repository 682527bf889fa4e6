// The cloud side of the save-game manager: tables of contents, upload,
// listing and restores through the online layer's storage front end.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "orrel/Orrel_Tallis.h"
#include "profile/AsyncRequest.h"
#include "profile/BuiltInKeys.h"
#include "profile/Console.h"
#include "profile/SaveGameManager.h"
#include "resources/ContentLimits.h"
#include "webmoor/Codecs.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/Thread.h"

namespace savemanager {

namespace {

constexpr const char* kStorageScope = "storage";
// A downloaded save ends in this many bytes: a little-endian count of the enciphered blocks before
// it. ConvertDownloadedSave checks the count and writes it back.
constexpr std::size_t kSaveGameManagerCloudTrailerBytes = 4;
// A Base64 text longer than this decodes past the content limit.
constexpr std::size_t kMaxBase64 = static_cast<std::size_t>(contentlimits::kMaxAllocation) / 3 * 4;

// Indexed by WorkerSlot, so the order here must follow the slots it returns: listing, upload,
// restore.
const char* const kWorkerNames[3] = {"GetCloudSaves Thread", "UploadSaveToCloud Thread", "RestoreCloudSave Thread"};

// The three restore operations share slot 2 through the default case, so Queue refuses a second
// restore while one is running. A listing, an upload and a restore can still run side by side.
int WorkerSlot(SaveGameManager::OpCode operation)
{
    switch (operation) {
    case SaveGameManager::OP_GET_CLOUD_SAVES:
        return 0;
    case SaveGameManager::OP_UPLOAD_CLOUD_SAVE:
        return 1;
    default:
        return 2;
    }
}

// Built byte by byte, so neither the alignment of the pointer nor the host's byte order matters.
// The bytes 02 01 00 00 give 2 + 256 = 258.
std::uint32_t SaveGameManagerCloudLe32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

// A member's text, empty when it is absent or not a text.
std::string SaveGameManagerCloudTextMember(const Json::Value& object, const char* name)
{
    const Json::Value member = webmoor::GetJsonMember(object, name);
    return member.isString() ? member.asString() : std::string();
}

// The first 16 bytes of a Base64 key; the rest stay zero.
void ReadKey(const std::string& base64, SaveKey& key)
{
    std::memset(key.key, 0, sizeof key.key);
    // A 16-byte key takes 24 Base64 characters. A text over 64 is not decoded at all, and the key
    // stays as cleared above.
    if (base64.size() > 64)
        return;
    const std::vector<std::uint8_t> bytes = webmoor::Base64Decode(base64);
    std::memcpy(key.key, bytes.data(), bytes.size() < sizeof key.key ? bytes.size() : sizeof key.key);
}

orrel::Orrel_Tallis* Storage()
{
    return orrel::Orrel::GetInstance()->GetTallis();
}

// The account type's storage token after authorising the scope: 0, or the
// layer's code. The token is never printed.
std::int32_t StorageToken(std::int32_t accountType, std::string& token)
{
    // The scope is authorised before the token is fetched; on failure the token argument is left
    // untouched and the layer's code goes back to the caller.
    const int authorized = Storage()->Authorize(accountType, kStorageScope);
    if (authorized != 0)
        return authorized;
    token = orrel::Orrel::GetInstance()->GetAccessToken(accountType);
    return 0;
}

// A read of the storage service into text: the layer's code.
template <typename Read>
std::int32_t ReadText(Read read, std::string& text)
{
    // The read callback hands back a buffer that this function owns and frees on success and
    // failure alike; freeing null does nothing. The text is copied by size, since the buffer need
    // not end in a zero. When nothing arrives the text keeps its former content, so callers pass
    // an empty one.
    void* buffer = nullptr;
    int size = 0;
    const int result = read(buffer, size);
    if (result == 0 && buffer != nullptr && size > 0)
        text.assign(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
    std::free(buffer);
    return result;
}

} // namespace

std::uint8_t SaveGameManager::s_tocKey[16] = {};
std::string SaveGameManager::s_supportBaseUrl = "https://support.arkwarden.net";

namespace {
// The settings start from their built-in values.
struct TocKeyDefault
{
    // The length copied is that of the source, so kTocKey must not outgrow the 16 bytes of
    // s_tocKey.
    TocKeyDefault() { std::memcpy(SaveGameManager::s_tocKey, builtinkeys::kTocKey, sizeof builtinkeys::kTocKey); }
} s_tocKeyDefault;
} // namespace

// The pieces over memory.

std::int32_t SaveGameManager::ParseDate(const std::string& text)
{
    // Reads the leading digits and stops at the first other character: "123abc" gives 123, while
    // an empty text or "-5" gives 0. PlaceInTOC therefore treats an entry with an unreadable date
    // as older than one with a positive date.
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        // Digits past the 32-bit range keep the largest stamp instead of wrapping.
        value = value * 10 + (c - '0');
        // Checked after every digit, so the value entering the next step is at most 2147483647 and
        // ten times that plus 9 fits easily in 64 bits.
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}

bool SaveGameManager::IsStorageKey(const std::string& key)
{
    // Accepts exactly "key1" to "key5". The size is tested first, which keeps key[3] in range and
    // turns away longer names such as "key12".
    return key.size() == 4 && key.compare(0, 3, "key") == 0 && key[3] >= '1' && key[3] <= '5';
}

std::int32_t SaveGameManager::DecodeTOC(const std::string& stored, Json::Value& out)
{
    // Undoes EncodeTOC in reverse order: Base64, XXTEA, padding, JSON. The output is reset first
    // and assigned again only after every check, so a failure leaves a null value rather than a
    // half-read table.
    out = Json::Value();
    if (stored.size() > kMaxBase64)
        return kErrorDecipher;
    std::vector<std::uint8_t> bytes = webmoor::Base64Decode(stored);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    // The cipher works on whole 32-bit words, so an empty or uneven length is refused before
    // decrypting. Decryption runs in place, with the same buffer as input and output.
    if (size == 0 || size % 4 != 0 || !webmoor::XxteaDecrypt(bytes.data(), size, bytes.data(), size, s_tocKey))
        return kErrorDecipher;
    // The zero padding ends the text.
    std::size_t length = 0;
    // The bound on the vector's size matters as well: a text whose length is already a multiple of
    // 4, such as 12 characters, was stored without padding and has no zero to stop at.
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    Json::Value parsed;
    // Only the presence of "TOC" is required, not its type. ResetTOC writes a null one on purpose;
    // ListTOC then adds nothing, and PlaceInTOC puts an object in its place.
    if (webmoor::ParseJson(std::string(reinterpret_cast<const char*>(bytes.data()), length), parsed) != 0 ||
        !parsed.isObject() || !parsed.isMember("TOC"))
        return kErrorToc;
    out = parsed;
    return kOk;
}

std::int32_t SaveGameManager::EncodeTOC(const Json::Value& value, std::string& stored)
{
    stored.clear();
    const std::string text = webmoor::WriteJson(value);
    if (text.size() > contentlimits::kMaxAllocation)
        return kErrorEncipher;
    const auto size = static_cast<std::uint32_t>(text.size());
    // XXTEA needs at least two words, hence the minimum of 8 bytes, and whole words beyond that: 5
    // characters become 8 bytes, 13 become 16. The zero fill is what lets DecodeTOC find the end
    // of the text.
    std::vector<std::uint8_t> bytes(webmoor::AlignUp4(size < 8 ? 8 : size), 0);
    std::memcpy(bytes.data(), text.data(), text.size());
    const auto padded = static_cast<std::uint32_t>(bytes.size());
    if (!webmoor::XxteaEncrypt(bytes.data(), padded, bytes.data(), padded, s_tocKey))
        return kErrorEncipher;
    webmoor::Base64Encode(bytes.data(), bytes.size(), stored);
    return kOk;
}

void SaveGameManager::ListTOC(const Json::Value& table, std::int32_t accountType, std::vector<CloudSave*>& list)
{
    // Entries are appended, so one list can gather the saves of several account types. The caller
    // owns the raw pointers added here.
    const Json::Value toc = webmoor::GetJsonMember(table, "TOC");
    if (!toc.isObject())
        return;
    // One save is made per member, whatever its name or type. An entry that is not an object
    // yields a save with just its account type set, so the list length matches the number of
    // members.
    for (const std::string& name : toc.getMemberNames()) {
        const Json::Value& entry = toc[name];
        auto save = std::make_unique<CloudSave>();
        save->accountType = accountType;
        if (entry.isObject()) {
            // The slot name is added only when the entry has one, so fileKeys may stay empty;
            // RestoreListedNow handles that case.
            if (entry.isMember("TallisFileKey"))
                save->fileKeys.push_back(SaveGameManagerCloudTextMember(entry, "TallisFileKey"));
            save->description = SaveGameManagerCloudTextMember(entry, "Description");
            save->date = ParseDate(SaveGameManagerCloudTextMember(entry, "Date"));
            if (entry.isMember("VantorelUID"))
                ReadKey(SaveGameManagerCloudTextMember(entry, "VantorelUID"), save->key);
        }
        // Until this point the unique_ptr owns the save and frees it if filling it throws; from
        // here the list's owner must delete it.
        list.push_back(save.release());
    }
}

// Changes the table in memory only and returns the slot chosen. UploadCloudSave then stores the
// file under that name and writes the table back.
std::string SaveGameManager::PlaceInTOC(Json::Value& table, const CloudSave& save)
{
    if (!table.isObject())
        table = Json::Value(Json::objectValue);
    // Indexing creates the member when it is absent. Anything that is not an object is replaced,
    // because the slot names are added as members below.
    Json::Value& toc = table["TOC"];
    if (!toc.isObject())
        toc = Json::Value(Json::objectValue);
    std::string uid;
    webmoor::Base64Encode(save.key.key, sizeof save.key.key, uid);

    // Only our own keys count as slots: a stray member never makes a sixth.
    std::vector<std::string> slots;
    for (const std::string& name : toc.getMemberNames()) {
        if (IsStorageKey(name))
            slots.push_back(name);
    }
    std::string key;
    // Takes the lowest free number: with key1 and key3 in use, key1 is rejected and key2 chosen.
    // Fewer than five valid slots means at least one of the five names is free, so the loop cannot
    // end with an empty key.
    if (slots.size() < 5) {
        for (int n = 1; n <= 5 && key.empty(); ++n) {
            const std::string candidate = "key" + std::to_string(n);
            if (!toc.isMember(candidate))
                key = candidate;
        }
        Json::Value entry(Json::objectValue);
        entry["TallisFileKey"] = key;
        toc[key] = entry;
    } else {
        // The oldest entry; a later name wins a tie.
        std::int32_t oldest = 0;
        // The empty key makes the first slot the starting candidate. With dates 300, 100, 100, 200
        // and 400 for key1 to key5, the choice moves from key1 to key2 and, on the tie, to key3. A
        // missing date reads as 0 and is replaced early.
        for (const std::string& name : slots) {
            const std::int32_t date = ParseDate(SaveGameManagerCloudTextMember(toc[name], "Date"));
            if (key.empty() || date <= oldest) {
                oldest = date;
                key = name;
            }
        }
        // Members can be set only on an object. An entry that already is one is kept, so members
        // other than the four written below survive the reuse.
        if (!toc[key].isObject())
            toc[key] = Json::Value(Json::objectValue);
    }
    // Both branches meet here, so new and reused slots get the same fields. The date is stored as
    // decimal text, the form ParseDate reads back, and TallisFileKey is set to the slot's own
    // name.
    Json::Value& entry = toc[key];
    entry["Description"] = save.description;
    entry["Date"] = std::to_string(save.date);
    entry["VantorelUID"] = uid;
    entry["TallisFileKey"] = key;
    return key;
}

std::int32_t SaveGameManager::ReadSupportMessage(const Json::Value& message, std::string& token,
                                                 std::string& storageKey)
{
    // Both outputs are cleared first, so an early return does not leave values from a previous
    // message behind.
    token.clear();
    storageKey.clear();
    if (!message.isObject() || !message.isMember("type") || !message.isMember("body"))
        return kErrorMessage;
    const Json::Value body = message["body"];
    const Json::Value version = webmoor::GetJsonMember(body, "version");
    // The version must be the text "1"; a JSON number 1 is refused.
    if (!version.isString() || version.asString() != "1")
        return kErrorMessageVersion;
    token = SaveGameManagerCloudTextMember(body, "token");
    storageKey = SaveGameManagerCloudTextMember(body, "tallisSaveKey");
    // The key comes from outside: only one of our own slots is read.
    if (!IsStorageKey(storageKey)) {
        token.clear();
        return kErrorMessage;
    }
    return kOk;
}

std::int32_t SaveGameManager::ConvertDownloadedSave(const std::string& base64, const SaveKey& key,
                                                    std::vector<std::uint8_t>& image)
{
    // Re-enciphers a save from the key it was uploaded under to this device's key. The result is
    // built in a separate vector and swapped in at the end, so the caller gets either a complete
    // image or an empty one.
    image.clear();
    if (base64.size() > kMaxBase64)
        return kErrorCount;
    const std::vector<std::uint8_t> downloaded = webmoor::Base64Decode(base64);
    // A shorter download would make the subtraction below wrap around to a huge end offset.
    if (downloaded.size() < kSaveGameManagerCloudTrailerBytes)
        return kErrorCount;
    const std::size_t end = downloaded.size() - kSaveGameManagerCloudTrailerBytes;
    const std::uint32_t count = SaveGameManagerCloudLe32(downloaded.data() + end);
    std::size_t offset = 0;
    std::vector<std::uint8_t> raw, converted;
    const SaveKey local = SaveKey::Local();
    // Blocks are handled in order: each is deciphered from the download with the given key and
    // enciphered again with the local one onto the end of the converted image. The offset moves
    // past a block as it is read, and end keeps the count itself from being read as block data.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t step = DecodeBlock(downloaded.data(), end, offset, key, raw);
        if (step == kOk)
            step = EncodeBlock(raw.data(), static_cast<std::uint32_t>(raw.size()), local, converted);
        if (step != kOk)
            return step;
    }
    // The count and the bytes must agree. If blocks remain unread between the last counted one and
    // the trailer, the download is refused.
    if (offset != end)
        return kErrorCount;
    // Writes the count back lowest byte first, as SaveGameManagerCloudLe32 reads it; 3 blocks
    // become 03 00 00 00. The number is unchanged because each block was converted into exactly
    // one.
    for (int shift = 0; shift < 32; shift += 8)
        converted.push_back(static_cast<std::uint8_t>(count >> shift));
    image.swap(converted);
    return kOk;
}

// The storage service.

std::int32_t SaveGameManager::AccountTypes(std::vector<std::int32_t>& types)
{
    types.clear();
    std::vector<orrel::BaseJSONServiceResponse> list;
    // Fills the list that upload, listing and ResetTOC loop over. A failure returns the layer's
    // own code.
    const int result = orrel::Orrel::GetInstance()->GetCredentials(list, false, nullptr, nullptr);
    if (result != 0)
        return result;
    // Having no credentials is not an error: the result is kOk with no types, and the callers'
    // loops then do nothing.
    if (list.empty())
        return kOk;
    const Json::Value& first = list.front().GetMessage();
    if (!first.isObject())
        return kOk;
    // The types are the values of the first response's members; the member names are not kept.
    for (const std::string& name : first.getMemberNames())
        types.push_back(webmoor::JsonInt(first[name]));
    return kOk;
}

std::int32_t SaveGameManager::ReadTOC(Json::Value& out, std::int32_t accountType)
{
    out = Json::Value();
    std::string stored;
    const std::int32_t read = ReadText(
        [&](void*& buffer, int& size) {
            return Storage()->GetData(kTocName, buffer, size, accountType, accountType, "", false, nullptr, nullptr);
        },
        stored);
    // The layer's code is passed on unchanged, which is how UploadCloudSave can recognise kNoToc.
    if (read != 0)
        return read;
    // A read that succeeds but brings no data leaves the text empty, and DecodeTOC reports that as
    // kErrorDecipher, not as a missing table.
    const std::int32_t decoded = DecodeTOC(stored, out);
    if (decoded != kOk)
        Console::Print(3, "the cloud saves' table of account type %d is damaged (%d)", accountType, decoded);
    return decoded;
}

std::int32_t SaveGameManager::WriteTOC(const Json::Value& value, std::int32_t accountType)
{
    std::string stored;
    const std::int32_t encoded = EncodeTOC(value, stored);
    if (encoded != kOk)
        return encoded;
    return Storage()->SetData(kTocName, stored.data(), static_cast<int>(stored.size()), accountType, accountType, "",
                              0, false, nullptr, nullptr);
}

std::int32_t SaveGameManager::UploadCloudSave(CloudSave& save)
{
    std::vector<std::int32_t> types;
    const std::int32_t listed = AccountTypes(types);
    if (listed != kOk)
        return listed;
    std::string file;
    // Encoded once before the loop, since every account type receives the same file.
    webmoor::Base64Encode(save.Data(), save.Size(), file);
    std::int32_t result = kOk;
    // Account types are handled one after another and the first failure ends the upload; those
    // already finished keep their new save.
    for (const std::int32_t type : types) {
        Json::Value table;
        const std::int32_t read = ReadTOC(table, type);
        // Only a table reported as missing is started afresh. Any other failure stops here, so a
        // table that could not be read or deciphered is not overwritten with a nearly empty one.
        if (read == kNoToc) {
            table = Json::Value(Json::objectValue);
            table["TOC"] = Json::Value();
        } else if (read != kOk) {
            return read;
        }
        const std::string key = PlaceInTOC(table, save);
        // One key is added per account type, in the order of the types, and before the file is
        // stored.
        save.fileKeys.push_back(key);
        // The file first, then the table: a table never names a file that was
        // not stored. A failure between the two leaves a reused slot's old
        // date and description over the new file.
        const std::int32_t stored = Storage()->SetData(key, file.data(), static_cast<int>(file.size()), type, type,
                                                       "", 0, false, nullptr, nullptr);
        if (stored != 0) {
            Console::Print(2, "uploading the save to %s of account type %d failed (%d)", key.c_str(), type, stored);
            return stored;
        }
        result = WriteTOC(table, type);
        if (result != kOk) {
            Console::Print(2, "writing the cloud saves' table of account type %d failed (%d)", type, result);
            return result;
        }
    }
    return result;
}

std::int32_t SaveGameManager::ListNow(std::int32_t* count, std::vector<CloudSave*>& list)
{
    // The count covers the saves added by this call, not those the list already held.
    if (count != nullptr)
        *count = 0;
    std::vector<std::int32_t> types;
    const std::int32_t listed = AccountTypes(types);
    if (listed != kOk)
        return listed;
    for (const std::int32_t type : types) {
        Json::Value table;
        const std::int32_t read = ReadTOC(table, type);
        // Any code but kOk, kNoToc included, ends the listing. Saves gathered from earlier account
        // types stay in the list and in the count.
        if (read != kOk)
            return read;
        const std::size_t before = list.size();
        ListTOC(table, type, list);
        if (count != nullptr)
            *count += static_cast<std::int32_t>(list.size() - before);
    }
    return kOk;
}

std::int32_t SaveGameManager::DownloadCloudSave(const char* name, const std::string& token, const SaveKey& key,
                                                const std::string& storageKey)
{
    // The slot and the local name are both checked before the service is asked, so a bad argument
    // costs no download.
    if (!IsStorageKey(storageKey))
        return kErrorToc;
    if (GetSavePath(name).empty())
        return kErrorOpen;
    std::string base64;
    const std::int32_t read = ReadText(
        [&](void*& buffer, int& size) {
            return Storage()->GetDataWithToken(storageKey, token, buffer, size, false, nullptr, nullptr);
        },
        base64);
    if (read != 0) {
        Console::Print(2, "downloading the cloud save %s failed (%d)", storageKey.c_str(), read);
        return read;
    }
    // The download is converted in memory, away from the manager's own save
    // and load state, and never trusted: every block is checked.
    std::vector<std::uint8_t> image;
    const std::int32_t converted = ConvertDownloadedSave(base64, key, image);
    if (converted != kOk) {
        Console::Print(2, "the cloud save %s is damaged (%d)", storageKey.c_str(), converted);
        return converted;
    }
    // A save restored from a message waits beside the save: the backup stays.
    return InstallImage(name, image, std::strcmp(name, kRestoredName) != 0);
}

std::int32_t SaveGameManager::RestoreListedNow(const char* name, const CloudSave& save)
{
    std::string token;
    const std::int32_t authorized = StorageToken(save.accountType, token);
    if (authorized != kOk)
        return authorized;
    // The most recently added key is used. With no keys the text is empty, which DownloadCloudSave
    // refuses with kErrorToc.
    const std::string storageKey = save.fileKeys.empty() ? std::string() : save.fileKeys.back();
    return DownloadCloudSave(name, token, save.key, storageKey);
}

std::int32_t SaveGameManager::RestoreByKeyNow(const char* name, std::int32_t accountType, const std::string& storageKey)
{
    Json::Value table;
    // The caller knows just the slot name, so the table is read first to find the key the save was
    // enciphered under.
    const std::int32_t read = ReadTOC(table, accountType);
    if (read != kOk)
        return read;
    const Json::Value toc = webmoor::GetJsonMember(table, "TOC");
    const Json::Value entry = webmoor::GetJsonMember(toc, storageKey);
    // Without VantorelUID there is no key to decipher the blocks with, so the restore stops before
    // authorising or downloading.
    if (!entry.isObject() || !entry.isMember("VantorelUID"))
        return kErrorToc;
    SaveKey key;
    ReadKey(SaveGameManagerCloudTextMember(entry, "VantorelUID"), key);
    std::string token;
    const std::int32_t authorized = StorageToken(accountType, token);
    if (authorized != kOk)
        return authorized;
    return DownloadCloudSave(name, token, key, storageKey);
}

std::int32_t SaveGameManager::RestoreMessageNow(const Json::Value& message, std::string* name)
{
    // Set before the message is checked, so the caller gets the name even when the restore fails.
    if (name != nullptr)
        *name = kRestoredName;
    std::string token, storageKey;
    const std::int32_t checked = ReadSupportMessage(message, token, storageKey);
    if (checked != kOk)
        return checked;
    // The token comes from the message, so no account is authorised here, and the blocks must be
    // enciphered under the local key. The result is installed as kRestoredName and waits there for
    // ApplyRestoredSave or DiscardRestoredSave.
    return DownloadCloudSave(kRestoredName, token, SaveKey::Local(), storageKey);
}

// The requesting forms.

std::int32_t SaveGameManager::Queue(AsyncRequest* request)
{
    // Takes ownership of the request at once, so each early return below frees it.
    std::unique_ptr<AsyncRequest> owned(request);
    // Held through the check and the replacement, so two callers cannot both find the slot idle
    // and start a worker in it.
    webmoor::LockScope lock(m_workerLock);
    std::unique_ptr<webmoor::Thread>& slot = m_workers[WorkerSlot(request->operation)];
    if (slot && slot->GetState() == webmoor::Thread::kRunning)
        return kErrorBusy;
    // Destroys the finished thread object before a new one takes its place.
    slot.reset();
    slot = std::make_unique<webmoor::Thread>(&SaveGameManager::PerformAsyncAction, this, owned.get(),
                                             kWorkerNames[WorkerSlot(request->operation)]);
    slot->Start();
    // Ownership must not be given up before this test: a refused thread does not run
    // PerformAsyncAction, which would otherwise free the request.
    if (slot->GetState() == webmoor::Thread::kRefused) {
        // The entry never runs, so the request is ours to free.
        Console::Print(2, "the worker %s could not be started", kWorkerNames[WorkerSlot(request->operation)]);
        slot.reset();
        return kErrorBusy;
    }
    // The worker may have finished and freed the request by now. Releasing just drops the pointer
    // without touching the object, and nothing after this line may use the request.
    owned.release();
    return kOk;
}

// The worker's entry point. It takes over the request that Queue releases, runs the blocking form
// of the operation and reports through the callback on the worker's own thread.
void SaveGameManager::PerformAsyncAction(void* manager, void* record)
{
    auto* self = static_cast<SaveGameManager*>(manager);
    std::unique_ptr<AsyncRequest> request(static_cast<AsyncRequest*>(record));
    const Json::Value& parameters = request->parameters;
    const std::string fileName = webmoor::JsonText(parameters["saveFileName"]);
    std::int32_t result = kOk;
    switch (request->operation) {
    case OP_GET_CLOUD_SAVES:
        result = self->ListNow(&request->resultCount, request->results);
        break;
    case OP_UPLOAD_CLOUD_SAVE:
        result = self->UploadCloudSave(*request->save);
        // This pointer still belongs to the request, unlike the saves from a listing: the callback
        // may read it, with the keys the upload added, but must not delete it or keep it.
        request->results.push_back(request->save.get());
        break;
    case OP_RESTORE_CLOUD_SAVE_BY_KEY:
        result = self->RestoreByKeyNow(fileName.c_str(), webmoor::JsonInt(parameters["credentials"]),
                                       webmoor::JsonText(parameters["tallisKeyValue"]));
        break;
    case OP_RESTORE_CLOUD_SAVE:
        result = self->RestoreListedNow(fileName.c_str(), *request->save);
        break;
    case OP_RESTORE_FROM_MESSAGE:
        // No name is passed because RestoreFromMessage filled it in before queuing, and the
        // caller's string may be gone by now.
        result = self->RestoreMessageNow(parameters["CCMessage"], nullptr);
        break;
    }
    // The callback can be null here because RestoreCloudSaveByKey chooses the worker by its async
    // flag, not by the callback.
    if (request->callback != nullptr)
        request->callback(request->operation, request->results, result, request->userData);
    // The listed saves now belong to the callback; the request and its own
    // save go here.
}

std::int32_t SaveGameManager::GetCloudSaves(std::int32_t* count, std::vector<CloudSave*>* list, Callback callback,
                                            void* userData)
{
    // Without a callback the work is done on the calling thread, and the caller owns the saves put
    // in its list. The other requesting forms follow the same pattern.
    if (callback == nullptr) {
        std::vector<CloudSave*> scratch;
        return ListNow(count, list != nullptr ? *list : scratch);
    }
    auto* request = new AsyncRequest();
    request->operation = OP_GET_CLOUD_SAVES;
    request->callback = callback;
    request->userData = userData;
    return Queue(request);
}

std::int32_t SaveGameManager::RequestUpload(const CloudSave& save, Callback callback, void* userData)
{
    if (callback == nullptr) {
        // UploadCloudSave adds slot names to the save it is given, so it works on a copy and the
        // caller's save stays unchanged.
        CloudSave copy = save;
        return UploadCloudSave(copy);
    }
    auto* request = new AsyncRequest();
    request->operation = OP_UPLOAD_CLOUD_SAVE;
    request->callback = callback;
    request->userData = userData;
    // The request keeps its own copy, so the caller's save need not outlive this call.
    request->save = std::make_unique<CloudSave>(save);
    return Queue(request);
}

std::int32_t SaveGameManager::RestoreCloudSave(const char* name, const CloudSave& save, Callback callback,
                                               void* userData)
{
    if (callback == nullptr)
        return RestoreListedNow(name, save);
    auto* request = new AsyncRequest();
    request->operation = OP_RESTORE_CLOUD_SAVE;
    request->callback = callback;
    request->userData = userData;
    request->parameters["saveFileName"] = name != nullptr ? name : "";
    request->save = std::make_unique<CloudSave>(save);
    return Queue(request);
}

std::int32_t SaveGameManager::RestoreCloudSaveByKey(const char* name, std::int32_t accountType,
                                                    const std::string& storageKey, bool async, Callback callback,
                                                    void* userData)
{
    if (!async)
        return RestoreByKeyNow(name, accountType, storageKey);
    auto* request = new AsyncRequest();
    request->operation = OP_RESTORE_CLOUD_SAVE_BY_KEY;
    request->callback = callback;
    request->userData = userData;
    // The member names set here must match those PerformAsyncAction reads. A null name is stored
    // as empty text.
    request->parameters["saveFileName"] = name != nullptr ? name : "";
    request->parameters["credentials"] = accountType;
    request->parameters["tallisKeyValue"] = storageKey;
    return Queue(request);
}

std::int32_t SaveGameManager::RestoreFromMessage(const Json::Value& message, std::string* name, Callback callback,
                                                 void* userData)
{
    if (callback == nullptr)
        return RestoreMessageNow(message, name);
    if (name != nullptr)
        *name = kRestoredName;
    auto* request = new AsyncRequest();
    request->operation = OP_RESTORE_FROM_MESSAGE;
    request->callback = callback;
    request->userData = userData;
    request->parameters["CCMessage"] = message;
    return Queue(request);
}

// The restored save and the rest.

std::int32_t SaveGameManager::ApplyRestoredSave(const char* name)
{
    // The waiting save cannot be applied onto itself: it would be installed under its own name and
    // then removed below.
    if (GetSavePath(name).empty() || std::strcmp(name, kRestoredName) == 0)
        return kErrorOpen;
    std::vector<std::uint8_t> image;
    std::int32_t result = ReadVerified(GetSavePath(kRestoredName), image);
    if (result == kOk)
        result = InstallImage(name, image, true);
    // The waiting file is removed only once the install has succeeded, so a failed one leaves it
    // on disk. The pending flag is cleared in both cases.
    if (result == kOk)
        std::remove(GetSavePath(kRestoredName).c_str());
    restorePending = false;
    return result;
}

std::int32_t SaveGameManager::DiscardRestoredSave()
{
    // The result of the removal is ignored, so discarding when nothing is waiting also succeeds.
    std::remove(GetSavePath(kRestoredName).c_str());
    restorePending = false;
    return kOk;
}

std::int32_t SaveGameManager::ResetTOC()
{
    std::vector<std::int32_t> types;
    const std::int32_t listed = AccountTypes(types);
    if (listed != kOk)
        return listed;
    Json::Value empty(Json::objectValue);
    // Only the tables are emptied; the stored files stay in their slots until later uploads,
    // starting again from key1, replace them.
    empty["TOC"] = Json::Value();
    std::int32_t result = kOk;
    for (const std::int32_t type : types)
        result = WriteTOC(empty, type);
    return result;
}

std::int32_t SaveGameManager::GetSupportLink(const std::string& origin, const std::string& operation,
                                             std::string& out) const
{
    out.clear();
    std::string base = s_supportBaseUrl;
    if (base.compare(0, 8, "https://") != 0 || base.size() <= 8) {
        Console::Print(2, "the support address is not an https address");
        return kErrorOpen;
    }
    // The path appended below starts with a slash, so trailing ones are dropped to avoid a double.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    // The device's public identifier: the device account's user name.
    const orrel::DeviceIdentifiers device = orrel::DeviceIdentity::Get();
    std::uint8_t bytes[16];
    // Each word is laid out lowest byte first, whatever the host's order: 0x11223344 becomes 44 33
    // 22 11. The identifier's text is thus the same on every platform.
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<std::uint8_t>(device.words[i] >> (8 * b));
    }
    std::string deviceId;
    webmoor::Base64Encode(bytes, sizeof bytes, deviceId);
    out = base + "/redir/?from=";
    webmoor::EncodeRfc3986(origin, out);
    out += "&op=";
    webmoor::EncodeRfc3986(operation, out);
    out += "&ctg=SUPPORT&opref=";
    // The identifier needs escaping because Base64 can contain "+", "/" and "=", which become %2B,
    // %2F and %3D.
    webmoor::EncodeRfc3986(deviceId, out);
    return kOk;
}

} // namespace savemanager

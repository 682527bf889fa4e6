#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "profile/CloudSave.h"
#include "profile/SaveKey.h"
#include "webmoor/Json.h"
#include "webmoor/Mutex.h"

namespace webmoor {
class Thread;
}

namespace savemanager {

// The game's save files in the save folder (the framework's home folder). A save
// is a run of blocks and a trailer; each block is the caller's buffer
// compressed with zlib, followed by its CRC-32, enciphered with XXTEA and
// written behind its raw, packed and ciphered lengths (little-endian words):
//   R, P, C, C ciphered bytes ... then the block count.
// A save is written into "tempSaveFile.dat", every write checked, flushed to
// the disk and renamed over the save; the previous save, when it reads back
// whole, is kept as "backupSaveFile.dat". Opening a save for reading checks it
// whole first, and reads the backup when the save is damaged or missing. The
// cipher is obfuscation, not protection (see profile/BuiltInKeys.h).
//
// Codes: 0 success; -6 deciphering failed; -7 decompression failed; -10
// enciphering failed; -11 compression failed; -13 no such file, a name that is
// refused, or no save open for the operation; -14 a file whose layout or block
// count does not hold, or a save that could not be written; -15 a block whose
// CRC does not match; -125 a restored save waits to be applied.
//
// The cloud side keeps copies of the save on the online layer's storage
// service, up to five per account type under "key1".."key5", with a table of
// contents under "TOC.json" (enciphered under the table key, Base64). Every
// cloud operation runs at once without a callback, or on its own worker thread
// with one ("GetCloudSaves Thread", "UploadSaveToCloud Thread", "RestoreCloudSave
// Thread"); the callback runs on that worker. Cloud codes: -9 a table that is
// not JSON or lacks "TOC", or a storage key it does not hold; -12 a worker of
// the same kind still runs; -122 a support message without "type" or "body", or
// with a storage key of another form; -123 a message whose version is not "1";
// other codes are the online layer's, passed through (404: no table yet).
class SaveGameManager
{
public:
    static constexpr std::int32_t kOk = 0;
    static constexpr std::int32_t kErrorDecipher = -6;
    static constexpr std::int32_t kErrorInflate = -7;
    static constexpr std::int32_t kErrorEncipher = -10;
    static constexpr std::int32_t kErrorCompress = -11;
    static constexpr std::int32_t kErrorOpen = -13;
    static constexpr std::int32_t kErrorCount = -14;
    static constexpr std::int32_t kErrorCrc = -15;
    static constexpr std::int32_t kErrorRestorePending = -125;
    static constexpr std::int32_t kErrorToc = -9;
    static constexpr std::int32_t kErrorBusy = -12;
    static constexpr std::int32_t kErrorMessage = -122;
    static constexpr std::int32_t kErrorMessageVersion = -123;
    static constexpr std::int32_t kNoToc = 404;

    static constexpr const char* kTempName = "tempSaveFile.dat";
    static constexpr const char* kBackupName = "backupSaveFile.dat";
    static constexpr const char* kRestoredName = "tempCCSave.dat";
    static constexpr const char* kTocName = "TOC.json";

    enum OpCode : std::int32_t
    {
        OP_GET_CLOUD_SAVES = 1,
        OP_UPLOAD_CLOUD_SAVE = 2,
        OP_RESTORE_CLOUD_SAVE_BY_KEY = 3,
        OP_RESTORE_CLOUD_SAVE = 4,
        OP_RESTORE_FROM_MESSAGE = 5,
    };

    // Operation code, the result list, result code, user data. A listing's
    // saves belong to the callback; an upload's entry is the uploaded save,
    // valid only during the callback.
    using Callback = void (*)(std::int32_t operation, std::vector<CloudSave*>& results, std::int32_t error,
                              void* userData);

    static SaveGameManager* GetInstance();
    static void FreeInstance();

    // Sets the console level to 5 and the backup name; answers 1.
    std::int32_t Initialize(const char* clientId);

    std::int32_t BeginSave(const char* name);
    // What made the last save fail and the system's reason ("writing a block
    // failed (No space left on device)"); empty once a save began again.
    const std::string& GetLastFailure() const { return m_lastFailure; }
    // One block; a block that cannot be made or written abandons the save,
    // which EndSave then reports.
    void AddDataToSave(const void* buffer, std::uint32_t length);
    // With the upload flag, a finished save is then uploaded (queued when a
    // callback is given): that step's result.
    std::int32_t EndSave(const char* description, std::int32_t upload, Callback callback, void* userData);

    std::int32_t BeginLoad(const char* name);
    // The next block in a new buffer of R bytes (malloc; the caller frees it).
    std::int32_t LoadBlock(void** buffer, std::uint32_t* length);
    std::int32_t EndLoad();

    std::int32_t WriteBlock(const void* buffer, std::uint32_t length, const SaveKey* key);
    std::int32_t ReadBlock(void** buffer, std::uint32_t* length, const SaveKey* key);

    // The full path of a file in the save folder; empty for a name that would
    // leave it (empty, absolute, holding "/" or "..").
    std::string GetSavePath(const char* name) const;

    // Moves the regular file of that name aside as name + ".bad" (replacing an
    // older one there): 0, or -13 when there is none or it cannot be moved.
    std::int32_t SetAside(const char* name);

    // The block encoding on its own, over memory: appends one block to out.
    static std::int32_t EncodeBlock(const void* buffer, std::uint32_t length, const SaveKey& key,
                                    std::vector<std::uint8_t>& out);
    // Decodes the block at offset of a file image that ends at size (the
    // trailer excluded), advancing offset past it; raw gets the R bytes.
    static std::int32_t DecodeBlock(const std::uint8_t* image, std::size_t size, std::size_t& offset,
                                    const SaveKey& key, std::vector<std::uint8_t>& raw);
    // Checks a whole file image: the trailer, every block's lengths and every
    // block's content.
    static std::int32_t VerifyImage(const std::vector<std::uint8_t>& image, const SaveKey& key);

    // Cloud saves. With a callback each queues its operation and answers 0 or
    // -12; without one it runs at once on the caller's thread.
    // Appends the listed saves (the receiver owns them); count gets their number.
    std::int32_t GetCloudSaves(std::int32_t* count, std::vector<CloudSave*>* list, Callback callback, void* userData);
    std::int32_t RequestUpload(const CloudSave& save, Callback callback, void* userData);
    std::int32_t RestoreCloudSave(const char* name, const CloudSave& save, Callback callback, void* userData);
    std::int32_t RestoreCloudSaveByKey(const char* name, std::int32_t accountType, const std::string& storageKey,
                                       bool async, Callback callback, void* userData);
    // The message's save into "tempCCSave.dat", which name is set to.
    std::int32_t RestoreFromMessage(const Json::Value& message, std::string* name, Callback callback,
                                    void* userData);
    // "tempCCSave.dat", checked whole, becomes the save of that name; the
    // previous save becomes the backup.
    std::int32_t ApplyRestoredSave(const char* name);
    std::int32_t DiscardRestoredSave();
    // An empty table for every account type: the last result.
    std::int32_t ResetTOC();
    // The support page's address for the origin and the operation (both
    // percent-encoded) and this device's identifier: 0, or -13 when the base
    // address setting is not an https address.
    std::int32_t GetSupportLink(const std::string& origin, const std::string& operation, std::string& out) const;

    // The workers' entry: runs the request, calls its callback, frees it.
    static void PerformAsyncAction(void* manager, void* request);
    std::int32_t UploadCloudSave(CloudSave& save);
    std::int32_t DownloadCloudSave(const char* name, const std::string& token, const SaveKey& key,
                                   const std::string& storageKey);
    std::int32_t ReadTOC(Json::Value& out, std::int32_t accountType);
    std::int32_t WriteTOC(const Json::Value& value, std::int32_t accountType);
    // The leading decimal digits as a signed 32-bit number; 0 without any.
    static std::int32_t ParseDate(const std::string& text);

    // The pieces that read outside data, over memory.
    // The stored table (Base64 of the enciphered JSON) into out: 0, -6, -9.
    static std::int32_t DecodeTOC(const std::string& stored, Json::Value& out);
    static std::int32_t EncodeTOC(const Json::Value& value, std::string& stored);
    // One new CloudSave per member of the table's "TOC", in name order.
    static void ListTOC(const Json::Value& table, std::int32_t accountType, std::vector<CloudSave*>& list);
    // Records the save in the table (a free slot up to five, else the oldest
    // entry's) and answers the storage key it goes under.
    static std::string PlaceInTOC(Json::Value& table, const CloudSave& save);
    // Whether the text is a storage key of the form "key1".."key5".
    static bool IsStorageKey(const std::string& key);
    // A support message's token and storage key: 0, -122 or -123.
    static std::int32_t ReadSupportMessage(const Json::Value& message, std::string& token, std::string& storageKey);
    // A downloaded save (the Base64 of a file image whose blocks are under
    // key) as a file image under the device's own key: 0 or the block codes.
    static std::int32_t ConvertDownloadedSave(const std::string& base64, const SaveKey& key,
                                              std::vector<std::uint8_t>& image);

    // The table key (four little-endian words) and the support service's base
    // address: settings, the table key the same for writing and reading.
    static std::uint8_t s_tocKey[16];
    static std::string s_supportBaseUrl;

    // The image of the save being written (null when none is).
    const CloudSave* CurrentSave() const { return m_currentSave.get(); }

    // Where the save files live; empty means the framework's home folder.
    static std::string s_saveFolder;

    std::string saveName;
    std::string backupName;
    bool restorePending = false;

private:
    SaveGameManager() = default;
    ~SaveGameManager();

    std::int32_t AbandonSave(std::int32_t code, const char* what);
    bool WriteToSaveFile(const void* bytes, std::size_t size);
    std::int32_t FailSave(const char* what);
    // Reads and checks a save file into image: 0 or the failure code.
    std::int32_t ReadVerified(const std::string& path, std::vector<std::uint8_t>& image) const;
    // Puts a whole image in place as the save of that name, durably; with
    // the backup kept, a previous save that reads back whole becomes it.
    std::int32_t InstallImage(const char* name, const std::vector<std::uint8_t>& image, bool keepBackup);
    // Queues a request on its kind's worker: 0 or -12 (the request is freed).
    std::int32_t Queue(struct AsyncRequest* request);
    std::int32_t AccountTypes(std::vector<std::int32_t>& types);
    std::int32_t ListNow(std::int32_t* count, std::vector<CloudSave*>& list);
    std::int32_t RestoreListedNow(const char* name, const CloudSave& save);
    std::int32_t RestoreByKeyNow(const char* name, std::int32_t accountType, const std::string& storageKey);
    std::int32_t RestoreMessageNow(const Json::Value& message, std::string* name);

    static SaveGameManager* s_instance;

    std::unique_ptr<CloudSave> m_currentSave;
    int m_writeFile = -1;
    std::int32_t m_abandoned = 0;
    std::string m_lastFailure;
    std::vector<std::uint8_t> m_readImage;
    std::size_t m_readOffset = 0;
    // Blocks in the file being read, blocks read from it, blocks written to
    // the save being made: reading and writing may be open at once.
    std::uint32_t m_blockCount = 0;
    std::uint32_t m_blocksRead = 0;
    std::uint32_t m_blocksWritten = 0;
    bool m_writing = false;
    bool m_reading = false;
    bool m_initialized = false;
    // The save files' rotation: a restore on a worker and a save on the main
    // thread never replace the save and its backup at the same time.
    std::mutex m_fileLock;
    // Guards the creation of the workers; listing, upload, restore.
    webmoor::Mutex m_workerLock;
    std::unique_ptr<webmoor::Thread> m_workers[3];
};

} // namespace savemanager

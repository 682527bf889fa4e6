#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "profile/CloudSave.h"
#include "profile/SaveKey.h"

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

    static constexpr const char* kTempName = "tempSaveFile.dat";
    static constexpr const char* kBackupName = "backupSaveFile.dat";

    // Operation code, the list of CloudSave pointers, result code, user data.
    using Callback = void (*)(std::int32_t operation, void* results, std::int32_t error, void* userData);

    static SaveGameManager* GetInstance();
    static void FreeInstance();

    // Sets the console level to 5 and the backup name; answers 1.
    std::int32_t Initialize(const char* clientId);

    std::int32_t BeginSave(const char* name);
    // One block; a block that cannot be made or written abandons the save,
    // which EndSave then reports.
    void AddDataToSave(const void* buffer, std::uint32_t length);
    // The upload of a save to the cloud is not part of the local manager: the
    // flag is taken and the save stays local.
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

    static SaveGameManager* s_instance;

    std::unique_ptr<CloudSave> m_currentSave;
    int m_writeFile = -1;
    std::int32_t m_abandoned = 0;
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
};

} // namespace savemanager

#include "orrel/DeviceIdentity.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "brum/ReplaceFile.h"
#include "orrel/Console.h"
#include "webmoor/Mutex.h"

namespace orrel {

namespace {

// Never destroyed: the layer may be shut down by an exit handler that runs
// after the statics made since its registration are gone.
webmoor::Mutex& IdentityMutex()
{
    static webmoor::Mutex* const mutex = new webmoor::Mutex;
    return *mutex;
}
std::string g_folder;
bool g_loaded = false;
DeviceIdentifiers g_record;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string FolderLocked()
{
    if (!g_folder.empty())
        return g_folder;
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string(".");
}

DeviceIdentifiers LoadLocked()
{
    const std::string path = FolderLocked() + "/" + DeviceIdentity::kFileName;
    DeviceIdentifiers record;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (DeviceIdentity::Parse(content, record))
            return record;
        Console::Print(2, "[ORREL]:: the device identity file is unreadable; a new one is made");
    }
    std::uint32_t words[4] = {};
    if (RAND_bytes(reinterpret_cast<unsigned char*>(words), sizeof words) != 1) {
        Console::Print(1, "[ORREL]:: no random bytes for the device identity");
        return record;
    }
    std::string content = DeviceIdentity::Format(words);
    record = DeviceIdentity::FromWords(words);
    OPENSSL_cleanse(words, sizeof words);
    // The file holds the device account's secret: only its owner reads it.
    const mode_t previous = umask(077);
    const bool saved = brum::ReplaceFileAtomically(path, content);
    umask(previous);
    if (saved)
        chmod(path.c_str(), 0600);
    else
        Console::Print(1, "[ORREL]:: the device identity could not be saved");
    OPENSSL_cleanse(&content[0], content.size());
    return record;
}

} // namespace

DeviceIdentifiers DeviceIdentity::Get()
{
    webmoor::LockScope lock(IdentityMutex());
    if (!g_loaded) {
        g_record = LoadLocked();
        g_loaded = true;
    }
    return g_record;
}

void DeviceIdentity::SetFolder(const std::string& folder)
{
    webmoor::LockScope lock(IdentityMutex());
    g_folder = folder;
    g_loaded = false;
    OPENSSL_cleanse(g_record.words, sizeof g_record.words);
    g_record = DeviceIdentifiers();
}

std::string DeviceIdentity::FilePath()
{
    webmoor::LockScope lock(IdentityMutex());
    return FolderLocked() + "/" + kFileName;
}

bool DeviceIdentity::Parse(const std::string& content, DeviceIdentifiers& out)
{
    std::size_t length = content.size();
    if (length > 0 && content[length - 1] == '\n')
        --length;
    if (length != 32)
        return false;
    std::uint32_t words[4] = {};
    for (std::size_t i = 0; i < 32; ++i) {
        const int value = HexValue(content[i]);
        if (value < 0)
            return false;
        words[i / 8] = (words[i / 8] << 4) | static_cast<std::uint32_t>(value);
    }
    out = FromWords(words);
    OPENSSL_cleanse(words, sizeof words);
    return true;
}

std::string DeviceIdentity::Format(const std::uint32_t words[4])
{
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
    std::string content(text, 32);
    OPENSSL_cleanse(text, sizeof text);
    return content + "\n";
}

DeviceIdentifiers DeviceIdentity::FromWords(const std::uint32_t words[4])
{
    DeviceIdentifiers record;
    for (int i = 0; i < 4; ++i) {
        record.words[i] = words[i];
        record.text += static_cast<char>('a' + words[i] % 25);
    }
    return record;
}

} // namespace orrel

/*
 * Gives the tests controlled memory and files: an allocator that logs and can refuse requests, and
 * temporary folders that the audio file system is pointed at. AudioFolders owns a TempFolder and
 * drops the file system instance both before setting its folders and before they are deleted. The
 * allocator's state is static because the hook is a plain function, so one instance at a time may
 * be alive, and likewise one AudioFolders.
 */
#pragma once

#include "tymp_memory_hook.h"

#include "Memory/CustomAlloc.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// A counting allocator behind the audio library's allocation hook: it records
// every request with its tag and refuses the requests whose tag it is told to.
class CountingAllocator {
public:
    struct Request {
        std::size_t size;
        std::string tag;
    };

    // A null or empty tag refuses nothing. The log and the refused tag are reset before the hook
    // goes in, so the first request already meets the new state.
    explicit CountingAllocator(const char* refusedTag = nullptr)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_refused = refusedTag ? refusedTag : "";
        s_requests.clear();
        tymp::SetAllocHook(&CountingAllocator::Hook);
    }
    ~CountingAllocator() { tymp::SetAllocHook(nullptr); }

    // Returns copies, so the result stays usable while other threads go on allocating.
    std::vector<Request> RequestsTagged(const char* tag) const
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        std::vector<Request> found;
        for (const Request& r : s_requests)
            if (r.tag == tag)
                found.push_back(r);
        return found;
    }

private:
    static void* Hook(std::size_t size, const char* tag)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        std::string name = tag ? tag : "";
        // Logged before the refusal is decided, so refused requests are counted too.
        s_requests.push_back({size, name});
        // An empty tag stands for no refusal, which means that requests without a tag cannot be
        // refused.
        if (!s_refused.empty() && name == s_refused)
            return nullptr;
        return CustomAlloc(size);
    }

    static inline std::mutex s_mutex;
    static inline std::string s_refused;
    static inline std::vector<Request> s_requests;
};

#include "tymp_file_system_interface.h"
#include "tymp_file_system_stdio.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tymp_test_XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer
        // ending in a zero. If it fails, the path stays empty and the destructor removes nothing.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            m_path = buffer.data();
    }
    ~TempFolder()
    {
        // FTW_DEPTH visits the contents before their folder, as a folder must be empty to be
        // removed. FTW_PHYS does not follow symbolic links, so a link is deleted and its target is
        // kept.
        if (!m_path.empty())
            nftw(m_path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); },
                 16, FTW_DEPTH | FTW_PHYS);
    }
    // Two owners of one path would both delete the folder, the first while the second still uses
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Root() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    void MakeFolder(const std::string& name) const { mkdir(Path(name).c_str(), 0700); }

    // Creates no folders and reports no failure, so a file in a missing folder is silently not
    // written.
    void Write(const std::string& name, const std::string& content) const
    {
        std::FILE* f = std::fopen(Path(name).c_str(), "wb");
        if (f) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
    }
    void Write(const std::string& name, const std::vector<unsigned char>& content) const
    {
        Write(name, std::string(content.begin(), content.end()));
    }

    // The special text tells a file that cannot be opened from an empty one.
    std::string Read(const std::string& name) const
    {
        std::string content;
        std::FILE* f = std::fopen(Path(name).c_str(), "rb");
        if (!f)
            return "<missing>";
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            content.append(buffer, n);
        std::fclose(f);
        return content;
    }

private:
    std::string m_path;
};

// A fresh audio file system whose data, home and temporary folders are
// subfolders "data", "home" and "temp" of a temporary folder.
class AudioFolders {
public:
    AudioFolders()
    {
        m_folder.MakeFolder("data");
        m_folder.MakeFolder("home");
        m_folder.MakeFolder("temp");
        tymp::FileSystemInterface::DestroyInstance();
        tymp::FileSystemStdio::SetFolders(Data().c_str(), Home().c_str(), Temp().c_str());
    }
    // The body runs before the member folder is destroyed, so the file system goes before its
    // files do.
    ~AudioFolders() { tymp::FileSystemInterface::DestroyInstance(); }

    const TempFolder& Folder() const { return m_folder; }
    std::string Data() const { return m_folder.Path("data"); }
    std::string Home() const { return m_folder.Path("home"); }
    std::string Temp() const { return m_folder.Path("temp"); }
    // Writes a file under the data folder and answers its absolute path.
    std::string WriteData(const std::string& name, const std::string& content) const
    {
        m_folder.Write("data/" + name, content);
        return m_folder.Path("data/" + name);
    }

private:
    TempFolder m_folder;
};

// Bytes 0, 1, 2, ... wrapping at 251 (a prime, so windows never line up with it).
inline std::string Ramp(std::size_t size)
{
    std::string bytes(size, '\0');
    // Index 250 gives 250 and index 251 gives 0 again. A block starting at 4096 begins with 80, so
    // data read from the wrong offset shows up.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

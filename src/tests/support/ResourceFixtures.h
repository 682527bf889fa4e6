#pragma once

// Builders of the game's data files for tests and fuzz seeds: the resource
// index "data/Res.array", compressed entries in both layouts, and a temporary
// data folder holding the numbered archives "data_1" to "data_6" and OBB
// containers, served by an engine device whose file system is the game's.

#include <lzma.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ArchiveBuilders.h"
#include "brum/Fs.h"
#include "resources/CustomFileSystem.h"
#include "resources/FileStream.h"
#include "shell/Application.h"
#include "shell/iFPS.h"
#include "zanith/IDevice.h"

namespace gametest {

using Bytes = zanith::test::Bytes;
using zanith::test::toBytes;

// The bytes as a string, for comparing file contents.
inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct IndexEntry
{
    std::string path;
    std::string name;
};

// Count, then per entry the path's length and bytes, the name's length and bytes.
inline Bytes BuildResArray(const std::vector<IndexEntry>& entries)
{
    Bytes out;
    zanith::test::put32(out, static_cast<std::uint32_t>(entries.size()));
    for (const IndexEntry& entry : entries) {
        zanith::test::put32(out, static_cast<std::uint32_t>(entry.path.size()));
        zanith::test::putText(out, entry.path);
        zanith::test::put32(out, static_cast<std::uint32_t>(entry.name.size()));
        zanith::test::putText(out, entry.name);
    }
    return out;
}

// The zlib layout: U, a reserved word, then the zlib stream without its two
// header bytes (deflate data and Adler-32).
inline Bytes CompressedEntry(const std::string& data, std::uint32_t reserved = 0xA5A5A5A5u)
{
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    Bytes stream(length);
    compress2(stream.data(), &length, reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
              Z_BEST_COMPRESSION);
    Bytes out;
    zanith::test::put32(out, static_cast<std::uint32_t>(data.size()));
    zanith::test::put32(out, reserved);
    out.insert(out.end(), stream.begin() + 2, stream.begin() + static_cast<std::ptrdiff_t>(length));
    return out;
}

// The LZMA layout: the 8-byte size, then raw LZMA1 (lc 3, lp 0, pb 2, 8 MiB
// dictionary) from liblzma's raw encoder.
inline Bytes LzmaEntry(const std::string& data)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.dict_size = 0x00800000;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    Bytes packed(data.size() + data.size() / 2 + 1024);
    if (lzma_raw_encoder(&stream, filters) == LZMA_OK) {
        stream.next_in = reinterpret_cast<const std::uint8_t*>(data.data());
        stream.avail_in = data.size();
        stream.next_out = packed.data();
        stream.avail_out = packed.size();
        const bool done = lzma_code(&stream, LZMA_FINISH) == LZMA_STREAM_END;
        packed.resize(done ? stream.total_out : 0);
    }
    lzma_end(&stream);
    Bytes out;
    zanith::test::put32(out, static_cast<std::uint32_t>(data.size()));
    zanith::test::put32(out, 0);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

inline std::string Checksum(const std::string& path)
{
    return std::to_string(FileStream::PathChecksum(path.data(), static_cast<std::uint32_t>(path.size())));
}
// The name a data path is opened by when kept plain ("data/<checksum>.sobfs").
inline std::string PlainName(const std::string& path) { return "data/" + Checksum(path) + ".sobfs"; }
// The archive members that hold a data path plain or compressed: the
// archives know their members by the number a name begins with.
inline std::string PlainMember(const std::string& path) { return Checksum(path) + ".sobfs"; }
inline std::string CompressedMember(const std::string& path) { return Checksum(path) + ".obfs"; }

using Members = std::vector<zanith::test::SArchiveMember>;

// A temporary folder as the framework's data location, an engine device whose
// file system is a CustomFileSystem, and an application holding the device.
// Tests write archives into the folder, then add them.
class GameFiles
{
public:
    explicit GameFiles(bool withDevice = true)
    {
        char pattern[] = "/tmp/arkwarden-data-XXXXXX";
        if (::mkdtemp(pattern))
            m_root = pattern;
        m_fs.SetDataPath(m_root.c_str());
        if (!m_home.empty())
            m_fs.SetHomePath(m_home.c_str());
        if (withDevice)
            CreateDevice();
    }
    ~GameFiles()
    {
        m_application.m_device.reset();
        m_device.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    GameFiles(const GameFiles&) = delete;
    GameFiles& operator=(const GameFiles&) = delete;

    void CreateDevice()
    {
        m_fileSystem = new CustomFileSystem(&m_fs);
        m_device = new Device(m_fileSystem);
        // Only the device: the game's start-up is not part of these tests.
        m_application.m_device = m_device;
    }

    void Write(const std::string& name, const Bytes& bytes) const
    {
        const std::filesystem::path path = std::filesystem::path(m_root) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteArchive(const std::string& name, const Members& members) const
    {
        Write(name, zanith::test::buildIndexedZip(members));
    }
    // Writes the archive and adds it to the file system.
    bool AddArchive(const std::string& name, const Members& members)
    {
        WriteArchive(name, members);
        return m_fileSystem->addZipArchive(name.c_str(), 0);
    }

    const std::string& Root() const { return m_root; }
    CustomFileSystem& FileSystem() { return *m_fileSystem; }
    Application& App() { return m_application; }

private:
    // The engine device with nothing but its file system.
    struct Device : zanith::IDevice
    {
        explicit Device(const boost::intrusive_ptr<CustomFileSystem>& fileSystem)
            : IDevice(zanith::SDeviceCreationParameters())
        {
            m_fileSystem = fileSystem;
        }
    };

    std::string m_root;
    // The home folder of the framework file system in force before this one
    // (a test's temporary home), which stays the home.
    std::string m_home = brum::fs::GetLocationPath(brum::ios::LOC_HOME);
    brum::Fs m_fs;
    boost::intrusive_ptr<CustomFileSystem> m_fileSystem;
    boost::intrusive_ptr<zanith::IDevice> m_device;
    iFPS m_application{nullptr};
};

} // namespace gametest

#pragma once

// Builders of the game's data files for tests and fuzz seeds: the resource
// index "data/Res.array", compressed entries in both layouts, and a temporary
// data folder holding the numbered archives "data_1" to "data_6" and OBB
// containers, served by an engine device whose file system is the game's.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ArchiveBuilders.h"
#include "ProgramFolder.h"
#include "brum/Fs.h"
#include "contentkit/ResourceFiles.h"
#include "resources/ArchiveRecord.h"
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

// The resource index, compressed entries and stored names: the content
// kit's writers.
using contentkit::BuildResArray;
using contentkit::Checksum;
using contentkit::CompressedEntry;
using contentkit::CompressedMember;
using contentkit::IndexEntry;
using contentkit::LzmaEntry;
using contentkit::PlainMember;
using contentkit::PlainName;

using Members = std::vector<zanith::test::SArchiveMember>;

// A temporary folder as the framework's data location, an engine device whose
// file system is a CustomFileSystem, and an application holding the device.
// Tests write archives into the folder, then add them.
class GameFiles
{
public:
    explicit GameFiles(bool withDevice = true)
    {
        m_root = MakeProgramFolder("arkwarden-data");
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
        RemoveProgramFolder(m_root);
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
    // A game archive gets its line in the archives' record beside it, as the
    // content tool writes it, so that the start-up's check passes.
    void WriteArchive(const std::string& name, const Members& members) const
    {
        const Bytes bytes = zanith::test::buildIndexedZip(members);
        Write(name, bytes);
        const std::vector<std::string>& archives = ArchiveRecord::GameArchives();
        if (std::find(archives.begin(), archives.end(), name) == archives.end())
            return;
        std::vector<ArchiveRecord::Entry> record;
        for (const std::string& archive : archives) {
            std::ifstream in(std::filesystem::path(m_root) / archive, std::ios::binary);
            const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.is_open())
                record.push_back(ArchiveRecord::Of(archive, written.data(), written.size()));
        }
        const std::string text = ArchiveRecord::Text(record);
        Write(ArchiveRecord::kFileName, Bytes(text.begin(), text.end()));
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

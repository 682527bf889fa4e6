#pragma once

// Texture files on disk for the texture-loading tests: a data folder of its
// own under a temporary folder, the engine file system over it (counting the
// files it opens), a driver whose textures follow the bind contract, and the
// image and zip files the tests load.

#include "ArchiveBuilders.h"
#include "ImageFileBuilders.h"
#include "PngTestFiles.h"
#include "RecordingLogger.h"
#include "TempFolder.h"
#include "TextureManagerTestDriver.h"

#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/texture/CTextureManager.h"

#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "brum/TaskDirector.h"
#include "brum/TaskThread.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace texturefiles {

using Bytes = std::vector<std::uint8_t>;

class SpyFileSystem : public zanith::io::CBrumFileSystem
{
public:
    using CBrumFileSystem::CBrumFileSystem;
    zanith::io::IReadFilePtr createAndOpenFile(const char* fileName) override
    {
        ++opens;
        return CBrumFileSystem::createAndOpenFile(fileName);
    }
    std::atomic<int> opens{0};
};

// Pretends that the framework runs count CPU_TASK workers. Without a thread
// registry no thread is the main thread, so load tasks run at once on the
// thread that starts them.
class WorkerCount
{
public:
    explicit WorkerCount(std::uint32_t count) : m_saved(list().m_Count) { list().m_Count = count; }
    ~WorkerCount() { list().m_Count = m_saved; }

private:
    static brum::TaskDirector::ThreadList<brum::CPU_TASK, brum::null_t>& list()
    {
        return brum::TaskDirector::Holder<brum::CPU_TASK, brum::null_t>::s_ThreadListInstance;
    }
    std::uint32_t m_saved;
};

struct TextureFiles
{
    TextureFiles()
    {
        ::mkdir(folder.path("data").c_str(), 0755);
        frameworkFs.SetDataPath(folder.path("data").c_str());
        brum::CrcChecker::Clear();
        fileSystem = new SpyFileSystem(&frameworkFs);
        driver->fileSystem = fileSystem;
        // Drivers generate the lower levels of textures loaded with level 0 only.
        driver->enableCapability(zanith::video::ETCAP_MIPMAP_GENERATION);
        driver->enableCapability(zanith::video::ETCAP_MAP_WITHOUT_CLIENT_DATA);
        logger.threshold = 0;
    }
    ~TextureFiles() { brum::CrcChecker::Clear(); }

    // A file in the data folder.
    void write(const std::string& name, const Bytes& bytes) const
    {
        folder.write("data/" + name, std::string(bytes.begin(), bytes.end()));
    }

    bool logged(const std::string& line) const
    {
        return std::any_of(logger.lines.begin(), logger.lines.end(),
                           [&](const std::pair<std::string, std::int32_t>& l) { return l.first == line; });
    }
    int count(const std::string& line) const
    {
        return int(std::count_if(logger.lines.begin(), logger.lines.end(),
                                 [&](const std::pair<std::string, std::int32_t>& l) { return l.first == line; }));
    }

    zanith::test::RecordingLogger logger;
    zanith::test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<SpyFileSystem> fileSystem;
    boost::intrusive_ptr<videotest::BindingDriver> driver{new videotest::BindingDriver};
    zanith::video::CTextureManager& manager = driver->manager;
};

// An RGBA PNG whose pixels are (seed + i) byte by byte.
inline Bytes pngFile(std::uint32_t width, std::uint32_t height, std::uint8_t seed)
{
    imagetest::PngSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.ColorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row;
        for (std::uint32_t x = 0; x < width * 4; ++x)
            row.push_back(std::uint8_t(seed + y * width * 4 + x));
        spec.Rows.push_back(row);
    }
    return imagetest::encodePng(spec);
}

// An uncompressed 32-bit DDS, with its full mip chain when mipmaps is set. The
// bytes after the 128-byte header count up from 3.
inline Bytes ddsFile(std::uint32_t size, bool mipmaps)
{
    imagetest::DDSSpec spec;
    spec.Width = spec.Height = size;
    std::size_t chain = 0;
    std::uint32_t levels = 0;
    for (std::uint32_t s = size; s; s /= 2, ++levels)
        chain += std::size_t(s) * s * 4;
    if (!mipmaps)
        chain = std::size_t(size) * size * 4;
    spec.MipMapCount = mipmaps ? levels : 0;
    spec.Payload = chain;
    return imagetest::ddsFile(spec);
}

// Where level `level` of ddsFile(size, true) starts in the file.
inline std::size_t ddsLevelOffset(std::uint32_t size, std::uint32_t level)
{
    std::size_t at = 128;
    for (std::uint32_t l = 0; l < level; ++l, size /= 2)
        at += std::size_t(size) * size * 4;
    return at;
}

inline std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline Bytes zipFile(const std::vector<zanith::test::SZipMember>& members)
{
    return zanith::test::buildZip(members);
}

inline Bytes channelWord(std::uint32_t channel)
{
    return Bytes{std::uint8_t(channel), std::uint8_t(channel >> 8), std::uint8_t(channel >> 16),
                 std::uint8_t(channel >> 24)};
}

} // namespace texturefiles

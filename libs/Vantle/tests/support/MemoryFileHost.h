#pragma once

#include "support/CapturingHost.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/SizedTexture.h"

#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

#include <brum/Stream.h>

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vantle_test {

// A framework stream over bytes in memory.
class MemoryStream : public brum::IOStream
{
public:
    explicit MemoryStream(Bytes bytes)
        : m_bytes(std::move(bytes))
    {
        mIsOpen = true;
    }

    void Close() override { mIsOpen = false; }
    std::int32_t Read(void* buffer, std::uint32_t size) override
    {
        std::uint32_t count = std::min<std::uint32_t>(size, std::uint32_t(m_bytes.size()) - m_position);
        if (count)
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return std::int32_t(count);
    }
    bool IsWritable() const override { return false; }
    bool IsReadable() const override { return true; }
    std::uint32_t GetSize() const override { return std::uint32_t(m_bytes.size()); }
    bool IsGood() const override { return true; }
    // Origin 0 the start, 1 the position, 2 the end; clamps to the bytes.
    bool Seek(std::int32_t offset, std::int32_t origin) override
    {
        std::int64_t base = origin == 2 ? std::int64_t(m_bytes.size()) : origin == 1 ? std::int64_t(m_position) : 0;
        m_position = std::uint32_t(std::clamp<std::int64_t>(base + offset, 0, std::int64_t(m_bytes.size())));
        return true;
    }
    std::int32_t Tell() const override { return std::int32_t(m_position); }

private:
    Bytes m_bytes;
    std::uint32_t m_position = 0;
};

// An image as the test host hands it out: its texture's size, the part an
// image looked up by name uses (0: the lookup leaves the size asked for) and
// the texture, made at the first lookup and kept by the host.
struct HostTexture
{
    int width = 0;
    int height = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    boost::intrusive_ptr<zanith::video::ITexture> texture{};

    // The references the host has handed out and not had back.
    int references() const { return texture ? texture->getReferenceCount() - 1 : 0; }
};

// A host whose file opener serves files held in memory by name, and records
// every name it is asked for; its image loader serves images by path.
class MemoryFileHost : public CapturingHost
{
public:
    brum::IOStream* openFile(const char* name) override
    {
        requested.push_back(name);
        auto it = files.find(name);
        return it == files.end() ? nullptr : new MemoryStream(it->second);
    }

    // Names and the urls movies load are looked up among the same images.
    boost::intrusive_ptr<zanith::video::ITexture> getImage(const char* name, ImageRequest* request) override
    {
        auto it = images.find(name);
        if (it == images.end())
            return nullptr;
        HostTexture& image = it->second;
        if (image.imageWidth > 0 && image.imageHeight > 0) {
            request->width = request->usedWidth = image.imageWidth;
            request->height = request->usedHeight = image.imageHeight;
        }
        if (!image.texture)
            image.texture = new SizedTexture(image.width, image.height);
        return image.texture;
    }

    // The font lookup: a name in a style (name, "B" when bold, "I" when
    // italic) to a file, and whether to read it into memory.
    struct FontAnswer
    {
        std::string fileName;
        bool loadIntoMemory = true;
    };
    bool findFont(const FontRequest& request, FontFileInfo* info) override
    {
        std::string key = request.name.c_str();
        key += request.bold ? "B" : "";
        key += request.italic ? "I" : "";
        fontRequests.push_back(key);
        auto it = fonts.find(key);
        if (it == fonts.end())
            return false;
        info->fileName = it->second.fileName.c_str();
        info->loadIntoMemory = it->second.loadIntoMemory;
        return true;
    }

    std::map<std::string, Bytes> files;
    std::vector<std::string> requested;
    std::map<std::string, HostTexture> images;
    std::map<std::string, FontAnswer> fonts;
    std::vector<std::string> fontRequests;
};

// The host of a fuzz target: made and installed on first use, kept for the
// whole run.
inline MemoryFileHost& installedFuzzHost()
{
    static MemoryFileHost* host = [] {
        auto* made = new MemoryFileHost();
        vantle::PlayerInitParams params;
        params.hostInterface = made;
        vantle::init(&params);
        return made;
    }();
    return *host;
}

} // namespace vantle_test

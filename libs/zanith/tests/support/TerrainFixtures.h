#pragma once

// Heightmaps and a scene for the terrain tests: PNG heightmaps built from a
// pixel function, a driver that records draws, a scene with a camera that
// moves and turns by given amounts, and a registerer that records what the
// terrain registers.

#include "PngTestFiles.h"
#include "RecordingLogger.h"
#include "RecordingRegisterer.h"
#include "RecordingVideoDriver.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CTerrainSceneNode.h"
#include "zanith/scene/INodeRegisterer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace terraintest {

using namespace zanith;
using Bytes = std::vector<std::uint8_t>;
using PixelFunction = std::function<video::SColor(std::uint32_t x, std::uint32_t y)>;

// An RGB PNG of width × height whose pixel (x, y) is pixel(x, y).
inline Bytes heightmapPng(std::uint32_t width, std::uint32_t height, const PixelFunction& pixel)
{
    imagetest::PngSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.ColorType = PNG_COLOR_TYPE_RGB;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row;
        for (std::uint32_t x = 0; x < width; ++x) {
            const video::SColor c = pixel(x, y);
            row.push_back(std::uint8_t(c.getRed()));
            row.push_back(std::uint8_t(c.getGreen()));
            row.push_back(std::uint8_t(c.getBlue()));
        }
        spec.Rows.push_back(row);
    }
    return imagetest::encodePng(spec);
}

inline video::SColor grey(std::uint32_t v) { return video::SColor(v, v, v, 255); }
inline PixelFunction black() { return [](std::uint32_t, std::uint32_t) { return grey(0); }; }

// A read file over a copy of the bytes, kept alive with the file.
class OwningMemoryFile : public io::CMemoryReadFile
{
public:
    OwningMemoryFile(std::shared_ptr<Bytes> bytes, const char* name)
        : CMemoryReadFile(bytes->data(), static_cast<std::int32_t>(bytes->size()), name, false, 0),
          m_bytes(std::move(bytes))
    {
    }

private:
    std::shared_ptr<Bytes> m_bytes;
};

inline boost::intrusive_ptr<io::IReadFile> memoryFile(const Bytes& bytes, const char* name = "heightmap.png")
{
    return new OwningMemoryFile(std::make_shared<Bytes>(bytes), name);
}

inline boost::intrusive_ptr<io::IReadFile> heightmapFile(std::uint32_t width, std::uint32_t height,
                                                         const PixelFunction& pixel,
                                                         const char* name = "heightmap.png")
{
    return memoryFile(heightmapPng(width, height, pixel), name);
}

// A driver that records the index count of every draw.
class DrawRecordingDriver : public videotest::RecordingDriver
{
public:
    std::vector<std::uint32_t> drawnIndexCounts;

protected:
    void drawPrimitivesImpl(video::CVertexStreams&, const video::CPrimitiveStream& primitives,
                            std::uint32_t) override
    {
        drawnIndexCounts.push_back(primitives.IndexCount);
    }
};

using test::RecordingRegisterer;

// A scene over a draw-recording driver with an active camera and a recording
// registerer; terrains are made under its root.
struct TerrainScene
{
    TerrainScene()
    {
        driver = new DrawRecordingDriver();
        video::SDriverLimits limits;
        video::IVideoDriver::resetLimits(limits);
        core::SSharedString::poolHook(true);
        driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
        scene = new scene::CSceneManager(driver, nullptr, nullptr);
        scene->setNodeRegisterer(&registerer);
        camera = new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), false);
        camera->setAspectRatio(640.0f / 480.0f);
        scene->getRootSceneNode()->addChild(camera);
        scene->setActiveCamera(camera);
        placeCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    }
    ~TerrainScene() { scene->setNodeRegisterer(nullptr); }

    // Puts the camera at position looking at target, and brings its absolute
    // position and frustum up to date.
    void placeCamera(const core::vector3df& position, const core::vector3df& target)
    {
        camera->setPosition(position);
        camera->setTarget(target);
        camera->refreshAbsolutePosition(false);
        camera->updateViewAndFrustum();
    }
    // Moves the camera by delta and turns its view about the vertical axis by
    // degrees (the target keeps its distance).
    void moveCamera(const core::vector3df& delta, float degrees)
    {
        const core::vector3df position = camera->getPosition() + delta;
        core::vector3df view = camera->getTarget() - camera->getPosition();
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
        view = core::vector3df(view.X * c + view.Z * s, view.Y, -view.X * s + view.Z * c);
        placeCamera(position, position + view);
    }

    boost::intrusive_ptr<scene::CTerrainSceneNode> makeTerrain(std::int32_t patchSize = 17, std::int32_t maxLOD = 17,
                                                               std::uint32_t mask = 4)
    {
        boost::intrusive_ptr<scene::CTerrainSceneNode> terrain(new scene::CTerrainSceneNode(
            nullptr, -1, mask, maxLOD, patchSize, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
            core::vector3df(1, 1, 1)));
        scene->getRootSceneNode()->addChild(terrain);
        return terrain;
    }

    test::RecordingLogger logger;
    boost::intrusive_ptr<DrawRecordingDriver> driver;
    boost::intrusive_ptr<scene::CSceneManager> scene;
    boost::intrusive_ptr<scene::CCameraSceneNode> camera;
    RecordingRegisterer registerer;
};

// A copy's vertex block, read through its position (and other) streams.
struct VertexReader
{
    explicit VertexReader(const scene::CMeshBuffer& buffer) : streams(*buffer.VertexStreams) {}

    const float* attribute(std::uint32_t attribute, std::uint32_t vertex) const
    {
        const std::uint32_t i = streams.findStream(attribute);
        if (i >= streams.streams.size() || !streams.streams[i].buffer)
            return nullptr;
        const video::SVertexStream& s = streams.streams[i];
        const auto* data = static_cast<const std::uint8_t*>(s.buffer->getClientData());
        return data ? reinterpret_cast<const float*>(data + s.offset + std::size_t(vertex) * s.stride) : nullptr;
    }
    core::vector3df position(std::uint32_t vertex) const
    {
        const float* p = attribute(video::EVA_POSITION, vertex);
        return core::vector3df(p[0], p[1], p[2]);
    }
    core::vector3df normal(std::uint32_t vertex) const
    {
        const float* p = attribute(video::EVA_NORMAL, vertex);
        return core::vector3df(p[0], p[1], p[2]);
    }

    const video::CVertexStreams& streams;
};

inline bool near(const core::vector3df& a, const core::vector3df& b, float tolerance = 1e-4f)
{
    return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance &&
           std::fabs(a.Z - b.Z) <= tolerance;
}

} // namespace terraintest

#pragma once

#include "zanith/scene/ISceneNode.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace io {
class IFileSystem;
class IReadFile;
} // namespace io
namespace video {
class CImage;
class IVideoDriver;
} // namespace video
namespace scene {

class CMesh;
class CMeshBuffer;

constexpr std::uint32_t ESNT_TERRAIN = makeTypeCode('t', 'e', 'r', 'r');

// A height field built from a heightmap image: pixel brightness becomes the
// height of one square grid of vertices, cut into square patches that are drawn
// at a level of detail chosen each frame from their distance to the active
// camera (level L draws every 2^L-th vertex). Where a finer patch meets a
// coarser one its edge vertices snap onto the coarser grid, so no cracks open.
//
// Two copies of the grid are kept: the base copy (the mesh's only buffer)
// holds vertex (x, z) at (x, height, z); the render copy holds the same
// vertices with the node's position, rotation and scale baked in, plus the
// index buffer rewritten every frame. The node therefore draws with the
// identity world matrix, and its position, rotation and scale setters rewrite
// the render copy instead of moving the node.
class CTerrainSceneNode : public ISceneNode
{
public:
    // Heightmaps wider than this are refused: the grid is width² vertices, and
    // wider maps would overflow 32-bit buffer sizes long before being useful.
    static constexpr std::int32_t MaxHeightmapSize = 4097;
    // Level L steps by 2^L vertices: higher levels do not fit 32 bits.
    static constexpr std::int32_t MaxLevelOfDetail = 30;
    // What the height query answers outside the grid.
    static constexpr float NoHeight = -999999.9f;

    struct SPatch
    {
        // −1: not drawn this frame.
        std::int32_t CurrentLOD = -1;
        core::aabbox3df BoundingBox;
        core::vector3df Center;
        // The patches at px − 1, px + 1, pz + 1 and pz − 1; null at the grid's edge.
        SPatch* PreviousX = nullptr;
        SPatch* NextX = nullptr;
        SPatch* NextZ = nullptr;
        SPatch* PreviousZ = nullptr;
    };

    struct STerrainData
    {
        std::int32_t Size = 0; // vertices along each side; 0 until a heightmap is loaded
        core::vector3df Position;
        core::quaternion Rotation;
        core::vector3df RotationPivot;
        core::vector3df Scale;
        core::vector3df Center;
        std::int32_t PatchSize = 0;
        std::int32_t CalcPatchSize = 0; // quads per patch
        std::int32_t PatchCount = 0;    // patches along each side
        std::int32_t MaxLOD = 0;
        core::aabbox3df BoundingBox;
        std::vector<double> LODDistanceThreshold; // squared distances, one per level
        std::vector<SPatch> Patches;              // patch (px, pz) at px × PatchCount + pz
    };

    // A patch size below 2 is taken as 17 (with a log line); the maximum level
    // is held to MaxLevelOfDetail. The driver makes the buffers and decodes the
    // heightmaps while the node is not in a scene; in a scene the scene
    // manager's driver is used.
    CTerrainSceneNode(const boost::intrusive_ptr<io::IFileSystem>& fileSystem, std::int32_t id,
                      std::uint32_t vertexMask, std::int32_t maxLOD, std::int32_t patchSize,
                      const core::vector3df& position, const core::quaternion& rotation, const core::vector3df& scale,
                      video::IVideoDriver* driver = nullptr);
    ~CTerrainSceneNode() override;

    // Builds the whole terrain from an image file. False, with the terrain left
    // as it was, for a null file, an image that cannot be decoded, or one
    // narrower than 2 or wider than MaxHeightmapSize pixels.
    bool loadHeightMap(const boost::intrusive_ptr<io::IReadFile>& file, video::SColor vertexColor,
                       std::int32_t smoothFactor);
    // The terrain's height under a world point; NoHeight outside the grid's
    // cells (the far edge included) and for a zero scale.
    float getHeight(float x, float z) const;
    // TexCoord0 repeats scale1 times and TexCoord1 scale2 times across the
    // terrain (TexCoord1 follows TexCoord0 when scale2 is exactly 0). Only the
    // render copy changes.
    void setTextureScales(float scale1, float scale2);
    // The point the rotation turns about; the loaded terrain's centre until set.
    void setRotationPivot(const core::vector3df& pivot);

    // Levels of detail and patches.
    // Marks the distances as set by hand (never recomputed again); stores the
    // squared distance for 0 ≤ level < maximum level, else false. Levels the
    // list does not reach yet take their default distances first.
    bool setLODDistance(std::int32_t level, double distance);
    // The triangle indices of one patch at a level (−1: its current level), as
    // the frame's index rebuild would write them with every patch at that
    // level. −1 for a patch outside the grid or a level outside −1 to maximum
    // level − 1; −2 when the level in effect is below 0. The vector is resized
    // to patch size² × 6 entries.
    std::int32_t getPatchIndices(std::vector<std::uint32_t>& indices, std::int32_t patchX, std::int32_t patchZ,
                                 std::int32_t level);
    // Appends the current level of every patch in patch order; the count.
    std::int32_t getPatchLODs(std::vector<std::int32_t>& levels) const;
    void setPatchLODs(std::int32_t level);
    // False (nothing changed) when the vector holds fewer entries than patches.
    bool setPatchLODs(const std::vector<std::int32_t>& levels);
    // False for a patch outside the grid.
    bool setPatchLOD(std::int32_t patchX, std::int32_t patchZ, std::int32_t level);
    // An empty box for a patch outside the grid.
    const core::aabbox3df& getPatchBoundingBox(std::int32_t patchX, std::int32_t patchZ) const;

    // Scene node.
    void render(std::uint32_t part) override;
    bool onRegisterSceneNode(std::uint32_t part) override;
    const core::aabbox3df& getBoundingBox(std::uint32_t) const override { return m_data.BoundingBox; }
    void registerNode(ICullingDataConsumer& consumer) override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override;
    const core::vector3df& getScale() const override { return m_data.Scale; }
    void setScale(const core::vector3df& scale) override;
    const core::quaternion& getRotation() const override { return m_data.Rotation; }
    void setRotation(const core::quaternion& rotation) override;
    const core::vector3df& getPosition() const override { return m_data.Position; }
    void setPosition(const core::vector3df& position) override;
    using ISceneNode::setPosition;
    std::uint32_t getType() const override { return ESNT_TERRAIN; }
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;
    Ptr clone() override;

    // State, for tools and tests.
    const STerrainData& getTerrainData() const { return m_data; }
    const boost::intrusive_ptr<CMesh>& getMesh() const { return m_mesh; }
    const boost::intrusive_ptr<CMeshBuffer>& getRenderBuffer() const { return m_renderBuffer; }
    std::uint32_t getIndicesToRender() const { return m_indicesToRender; }
    const std::string& getHeightmapFileName() const { return m_heightmapFile; }
    float getTextureScale1() const { return m_textureScale1; }
    float getTextureScale2() const { return m_textureScale2; }
    bool hasCustomLODDistances() const { return m_customDistances; }
    bool isRecalculationForced() const { return m_forceRecalculation; }
    // Always false: nothing sets it.
    bool getUpdateSelector() const { return m_updateSelector; }

private:
    video::IVideoDriver* getLoadingDriver() const;
    // The vertex and index buffers a load needs that the copies do not have yet.
    bool createBuffers(video::IVideoDriver* driver);
    void fillBaseCopy(const video::CImage& image, video::SColor vertexColor);
    void smoothHeights();
    void computeNormals();
    void applyTransformation();

    void createPatches();
    void computePatchBounds();
    void computeLODDistances();
    double getDefaultLODDistance(std::int32_t level) const;
    // Levels the selection may use: the maximum level held to the distance list.
    std::int32_t getUsableLODCount() const;
    void selectPatchLODs();
    void buildRenderIndices();
    template <class T>
    std::uint32_t writePatchIndices(T* out, std::uint32_t capacity, std::int32_t patchX, std::int32_t patchZ) const;
    std::uint32_t getVertexIndex(std::int32_t patchZ, std::int32_t patchX, const SPatch& patch, std::int32_t i,
                                 std::int32_t j) const;
    bool isPatchInGrid(std::int32_t patchX, std::int32_t patchZ) const;

    STerrainData m_data;
    boost::intrusive_ptr<CMesh> m_mesh;
    boost::intrusive_ptr<CMeshBuffer> m_renderBuffer;
    std::uint32_t m_indicesToRender = 0;
    std::uint32_t m_indexCapacity = 0;
    bool m_updateSelector = false;
    bool m_customDistances = false;
    bool m_centerAsPivot = true;
    bool m_forceRecalculation = false;
    core::vector3df m_lastCameraPosition{-99999.9f, -99999.9f, -99999.9f};
    float m_lastCameraRotation[3] = {-99999.9f, -99999.9f, -99999.9f};
    float m_lastCameraFOV = 0.0f;
    float m_cameraMovementDelta = 10.0f;
    float m_cameraRotationDelta = 1.0f;
    float m_cameraFOVDelta = 0.1f;
    float m_textureScale1 = 1.0f;
    float m_textureScale2 = 1.0f;
    std::string m_heightmapFile;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
};

} // namespace scene
} // namespace zanith

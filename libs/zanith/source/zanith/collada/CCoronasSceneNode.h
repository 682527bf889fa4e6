#pragma once

#include "zanith/res/SRecord.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CVertexStreams.h"

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace collada {

class CColladaDatabase;
class CRootSceneNode;

constexpr std::uint32_t ESNT_DAE_CORONAS = scene::makeTypeCode('c', 'r', 'n', 's');

// A glow over the screen position of the node: a camera-facing quad of fixed
// on-screen size, drawn over all geometry and spun about the viewing axis by
// an angle that grows with the distance to the camera.
//
// Corona record (36 bytes, read at construction only): 4 id (string, the
// node's name), 8 width, 12 height, 16 rotation speed (turns per 100 units of
// distance), 20 rotation offset (radians).
//
// The four vertices live in the node; the driver buffer reads them in place
// at every draw, so a frame costs a rewrite of 144 bytes and one draw.
class CCoronasSceneNode : public scene::ISceneNode
{
public:
    static constexpr std::uint32_t VertexCount = 4;

    // One vertex as the driver reads it: position, texture coordinate, normal
    // and colour interleaved.
    struct SVertex
    {
        float Position[3];
        float TexCoord[2];
        float Normal[3];
        std::uint32_t Color;
    };
    static_assert(sizeof(SVertex) == 36, "the driver reads 36-byte vertices");

    CCoronasSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver, const res::SRecord& coronas,
                      CRootSceneNode* root);
    ~CCoronasSceneNode() override;

    // Recomputes the vertices; draws them unless renderData is 0.
    void render(std::uint32_t renderData) override;
    // Registers for drawing every frame and answers true.
    bool onRegisterSceneNode(std::uint32_t part) override;
    const core::aabbox3df& getBoundingBox(std::uint32_t) const override { return m_box; }
    void registerNode(scene::ICullingDataConsumer& consumer) override;
    std::uint32_t getType() const override { return ESNT_DAE_CORONAS; }
    // "Width", "Height" and "VColor" (vertex 0's colour), nothing else.
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    // Absent attributes read as 0; the size then goes through setSize.
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override { return 1; }
    // Coronas are not copied.
    Ptr clone() override { return nullptr; }

    // A width or height of exactly 0 becomes 1.
    virtual void setSize(float width, float height);
    // The root's material of the record's id, made and listed by the root when
    // it has none and a driver is given; without an answer the node keeps its
    // material.
    void bindMaterial(const res::SRecord& material, video::IVideoDriver* driver);

    float getWidth() const { return m_width; }
    float getHeight() const { return m_height; }
    float getRotationSpeed() const { return m_rotationSpeed; }
    float getRotationOffset() const { return m_rotationOffset; }
    const SVertex* getVertices() const { return m_vertices; }
    const boost::intrusive_ptr<video::CVertexStreams>& getVertexStreams() const { return m_streams; }

private:
    float m_rotationSpeed;
    float m_rotationOffset;
    float m_width;
    float m_height;
    core::aabbox3df m_box;
    boost::intrusive_ptr<video::CMaterial> m_material;
    SVertex m_vertices[VertexCount];
    boost::intrusive_ptr<video::CVertexStreams> m_streams;
    // The owner of the scene's materials; not held.
    CRootSceneNode* m_root;
};

} // namespace collada
} // namespace zanith

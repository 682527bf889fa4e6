#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace zanith {
namespace io {
class IAttributes;
}

namespace video {

class IBatchBaker;
class IVideoDriver;
struct SShaderParameterDef;
struct SShaderVertexAttributeDef;

// A linked shader program: its vertex attributes, its parameter definitions in
// two stages and a few flags. The arrays belong to the derived kind.
class IShader : public IReferenceCounted
{
public:
    IShader(std::uint16_t id, const char* name, IVideoDriver* driver);
    IShader(const IShader&) = delete;
    IShader& operator=(const IShader&) = delete;

    // "Name", group "Vertex Attributes", "VertexAttributeMask", "Stage 0" and
    // "Stage 1" (each "ParameterCount" and group "Parameters"), "HasDiscard".
    virtual void serializeAttributes(io::IAttributes* out) const;
    // Reads the same set into the existing definitions; creates none.
    virtual void deserializeAttributes(io::IAttributes* in);
    // Releases the device objects.
    virtual void unload() = 0;

    // The index of the first parameter of the stage from first on with that
    // name (not interned: none), or of that type; 0xFFFF when none.
    std::uint16_t getParameterID(const char* name, std::uint32_t stage, std::uint16_t first = 0) const;
    std::uint16_t getParameterIDByType(std::uint8_t type, std::uint32_t stage, std::uint16_t first = 0) const;
    // The index of the first vertex attribute definition of that attribute
    // type; 255 when none.
    std::uint8_t getVertexAttributeIndex(std::uint8_t attribute) const;

    // The baker the driver's shader manager keeps for this shader.
    boost::intrusive_ptr<IBatchBaker> getBatchBaker() const;
    void resetBatchBaker() const;

    IVideoDriver* getVideoDriver() const { return m_driver; }
    const char* getName() const { return m_name.c_str(); }
    std::uint16_t getID() const { return m_id; }
    const SShaderVertexAttributeDef* getVertexAttributes() const { return m_vertexAttributes; }
    std::uint8_t getVertexAttributeCount() const { return m_vertexAttributeCount; }
    std::uint32_t getVertexAttributeMask() const { return m_vertexAttributeMask; }
    const SShaderParameterDef* getParameters(std::uint32_t stage) const { return stage < 2 ? m_stages[stage].parameters : nullptr; }
    std::uint16_t getParameterCount(std::uint32_t stage) const { return stage < 2 ? m_stages[stage].count : 0; }
    // Gives a parameter a more specific type (binding a renderer parameter of a
    // subtype to it); false for a parameter the stage does not have.
    bool retypeParameter(std::uint32_t stage, std::uint16_t index, std::uint8_t type);
    std::uint16_t getAutomaticParameterCount(std::uint32_t stage) const { return stage < 2 ? m_stages[stage].automaticCount : 0; }
    std::uint8_t getLowestLightIndex() const { return m_lowestLightIndex; }
    bool isReady() const { return m_ready != 0; }
    bool hasDiscard() const { return m_hasDiscard != 0; }

protected:
    struct SStage
    {
        SShaderParameterDef* parameters = nullptr;
        std::uint16_t automaticCount = 0;
        std::uint16_t count = 0;
    };

    IVideoDriver* m_driver;
    std::string m_name;
    SShaderVertexAttributeDef* m_vertexAttributes = nullptr;
    SStage m_stages[2];
    std::uint16_t* m_attributeParameters = nullptr;
    std::uint32_t m_vertexAttributeMask = 0;
    std::uint8_t m_vertexAttributeCount = 0;
    std::uint8_t m_lowestLightIndex = 255;
    std::uint8_t m_ready = 1;
    std::uint8_t m_hasDiscard = 0;
    std::uint16_t m_id;
};

} // namespace video
} // namespace zanith

/*
 * Converts the elements of one block parameter to and from typed attributes. Writing pulls each
 * element out of the block into a raw buffer through readElement and hands it to the setter for
 * its value type; reading fetches each attribute by position and passes it to writeElement, which
 * deals with matrix storage and object references. Because reading goes by position, the three
 * descriptive attributes written first must stay exactly three. The definition passed in decides
 * the type and element count in both directions, so the block has to be laid out for that
 * definition.
 */
#include "zanith/video/material/shaderParameterAttributes.h"

#include "zanith/core/CMatrix4.h"
#include "zanith/core/MemoryPools.h"
#include "zanith/io/IAttributes.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/SColor.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/shaderParameterValues.h"

#include <boost/intrusive_ptr.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace zanith {
namespace video {
namespace detail {

namespace {

using Inspect = SShaderParameterTypeInspection;

// Elements 0, 5, 10 and 15 are the diagonal, the indices divisible by 5. The negated comparison
// makes a matrix containing NaN count as not the identity.
bool isIdentity(const core::CMatrix4& m)
{
    for (unsigned i = 0; i < 16; ++i) {
        const float expected = (i % 5 == 0) ? 1.0f : 0.0f;
        if (!(std::fabs(m[i] - expected) <= 1e-6f))
            return false;
    }
    return true;
}

} // namespace

void serializeParameterAttributes(const SShaderParameterDef& def, const std::uint8_t* block, io::IAttributes* out)
{
    out->enterGroup(def.getName());
    out->addEnumByIndex("Type", def.Type, getShaderParameterSemanticNames(), true);
    out->addEnumByIndex("Value Type", def.ValueType, getShaderParameterTypeNames(), true);
    out->addInt("Array Size", def.ArraySize, true);
    const std::uint8_t type = def.ValueType;
    // All samplers are read through one accessor type, since their slots hold the same kind of
    // pointer.
    const std::uint8_t accessor = Inspect::isSampler(type) ? static_cast<std::uint8_t>(ESPVT_SAMPLER2D) : type;
    // A size of 0 marks types without an accessor as well as invalid codes, so neither gets past
    // this test to readElement. With a null block only the descriptive attributes are written.
    if (block && accessorValueSize(accessor) != 0) {
        for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
            // ArraySize has 16 bits, so the longest name is "[65534]", which fits with its
            // terminator.
            char name[16];
            if (def.ArraySize == 1)
                std::snprintf(name, sizeof name, "value");
            else
                std::snprintf(name, sizeof name, "[%u]", i);
            // Sized for a whole matrix, the largest value readElement produces.
            alignas(16) std::uint8_t raw[sizeof(core::CMatrix4)];
            readElement(def, block, accessor, i, raw);
            // Copies the leading bytes of the buffer into a value of the argument's type; the
            // argument itself serves only to choose that type.
            auto as = [&raw](auto value) {
                std::memcpy(&value, raw, sizeof value);
                return value;
            };
            switch (type) {
            case ESPVT_INT: out->addInt(name, as(std::int32_t()), false); break;
            case ESPVT_INT2: out->addVector2DI(name, as(core::vector2di()), false); break;
            case ESPVT_INT3: out->addVector3DI(name, as(core::vector3di()), false); break;
            case ESPVT_INT4: out->addVector4DI(name, as(core::vector4di()), false); break;
            case ESPVT_FLOAT: out->addFloat(name, as(0.0f), false); break;
            case ESPVT_FLOAT2: out->addVector2D(name, as(core::vector2df()), false); break;
            case ESPVT_FLOAT3: out->addVector3D(name, as(core::vector3df()), false); break;
            case ESPVT_FLOAT4: out->addVector4D(name, as(core::vector4df()), false); break;
            case ESPVT_FLOAT4X4: out->addMatrix(name, as(core::CMatrix4()), false); break;
            case ESPVT_COLOR: out->addColor(name, as(SColor()), false); break;
            case ESPVT_COLORF: out->addColorf(name, as(SColorf()), false); break;
            case ESPVT_LIGHT:
                // The intrusive pointer takes its own reference for the call, so the one held by
                // the slot is not consumed.
                out->addLight(name, boost::intrusive_ptr<CLight>(as(static_cast<CLight*>(nullptr))), false);
                break;
            default: // samplers
                out->addTexture(name, boost::intrusive_ptr<ITexture>(as(static_cast<ITexture*>(nullptr))), false);
                break;
            }
        }
    }
    out->leaveGroup();
}

void deserializeParameterAttributes(const SShaderParameterDef& def, std::uint8_t* block, io::IAttributes* in)
{
    in->enterGroup(def.getName());
    const std::uint8_t type = def.ValueType;
    for (std::uint32_t i = 0; block && i < def.ArraySize; ++i) {
        // Positions 0 to 2 hold the type, value type and array size, so element 2 is read from
        // position 5.
        const int at = static_cast<int>(3 + i);
        // Passes the address of the value, so for textures and lights writeElement receives a
        // pointer to the object pointer.
        auto store = [&](const auto& value) { writeElement(def, block, type, i, &value); };
        switch (type) {
        case ESPVT_INT: store(static_cast<std::int32_t>(in->getIntAt(at))); break;
        case ESPVT_INT2: store(in->getVector2DIAt(at)); break;
        case ESPVT_INT3: store(in->getVector3DIAt(at)); break;
        case ESPVT_INT4: store(in->getVector4DIAt(at)); break;
        case ESPVT_FLOAT: store(in->getFloatAt(at)); break;
        case ESPVT_FLOAT2: store(in->getVector2DAt(at)); break;
        case ESPVT_FLOAT3: store(in->getVector3DAt(at)); break;
        case ESPVT_FLOAT4: store(in->getVector4DAt(at)); break;
        case ESPVT_COLOR: store(in->getColorAt(at)); break;
        case ESPVT_COLORF: store(in->getColorfAt(at)); break;
        case ESPVT_FLOAT4X4: {
            const core::CMatrix4 matrix = in->getMatrixAt(at);
            // An empty slot reads as the identity, so nothing is lost by giving the matrix storage
            // back.
            if (isIdentity(matrix)) {
                std::uint8_t* slot = block + def.Index + i * Inspect::ValueTypeSize[type];
                memory::freeMatrix4(loadSlotPointer(slot));
                // Cleared so that the slot does not keep pointing at the freed matrix, which a
                // later release would free again.
                storeSlotPointer(slot, nullptr);
            } else {
                store(matrix);
            }
            break;
        }
        case ESPVT_LIGHT: {
            const boost::intrusive_ptr<CLight> light = in->getLightAt(at);
            // writeElement takes the slot's own reference before the local pointer lets go of its
            // one.
            store(light.get());
            break;
        }
        default:
            if (Inspect::isSampler(type)) {
                const boost::intrusive_ptr<ITexture> texture = in->getTextureAt(at);
                store(texture.get());
            }
            break; // ubyte, float2x2 and float3x3 have no attribute kind
        }
    }
    in->leaveGroup();
}

} // namespace detail
} // namespace video
} // namespace zanith

/*
 * Feeds shader uniforms from materials, global parameters, lights, textures and the driver's own
 * state. setTransformImpl stores the base matrices and marks what depends on them; getTransform
 * works out a derived matrix when it is first asked for. commitPassParameters is the way in for a
 * pass: material bindings first, then global ones, then automatic parameters, with the texture
 * unit count carried from the first group to the second. Uploads end in the sendUniform methods,
 * which ask the current program's value cache whether GL needs the call, so setUniformProgram has
 * to name the program in use beforehand. Quantised vertex streams are handled by folding their
 * scale and offset into the uploaded values.
 */
#include "zanith/video/gl/CProgrammableGLDriver.h"

#include "zanith/IDevice.h"
#include "zanith/ITimer.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/core/vector4d.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/gl/SGLSLFunctions.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/shaderParameterValues.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace zanith {
namespace video {

namespace {

using Inspect = detail::SShaderParameterTypeInspection;

// Dirty sets (bit k: semantic 76 + k) of the three stored operands.
constexpr std::uint32_t bits(std::initializer_list<std::uint32_t> semantics)
{
    // Semantics must lie from 76 to 107 to fit the 32 bits: {78, 80} gives bits 2 and 4, that is
    // 20.
    std::uint32_t mask = 0;
    for (std::uint32_t s : semantics)
        mask |= 1u << (s - 76);
    return mask;
}
// These sets must list indirect dependants too, since marking does not follow the table. Semantic
// 93 is here because it transposes 87, which inverts 81, which is a product with 77. A new row in
// Derivations needs its bit in the set of each stored matrix it rests on.
constexpr std::uint32_t ProjectionDependants =
    bits({81, 82, 85, 87, 90, 91, 93, 97, 98, 99, 100, 101, 102, 103});
constexpr std::uint32_t ViewDependants = bits({80, 81, 82, 84, 85, 86, 87, 89, 90, 91, 92, 93, 95, 96, 97});
constexpr std::uint32_t ModelDependants = bits({80, 81, 83, 86, 87, 88, 92, 93, 94, 96, 97});

// How each derived matrix comes from its operands: a product, an inverse or a transpose.
enum E_OP : std::uint8_t { OP_STORED, OP_PRODUCT, OP_INVERSE, OP_TRANSPOSE };
// A and B are semantics, not table indices; operations with one operand leave B at 0.
struct SDerivation
{
    E_OP Op;
    std::uint8_t A, B;
};
// Indexed by semantic minus 76. An operand always has a lower semantic than its own row, which is
// what makes the recursion in computeTransform end. Row 5 is semantic 81: 77 times 80, where 80 is
// itself 78 times 79.
constexpr SDerivation Derivations[28] = {
    {OP_STORED, 0, 0},        {OP_STORED, 0, 0},        {OP_STORED, 0, 0},        {OP_STORED, 0, 0},
    {OP_PRODUCT, 78, 79},     {OP_PRODUCT, 77, 80},     {OP_PRODUCT, 77, 78},     {OP_INVERSE, 79, 0},
    {OP_INVERSE, 78, 0},      {OP_INVERSE, 82, 0},      {OP_INVERSE, 80, 0},      {OP_INVERSE, 81, 0},
    {OP_TRANSPOSE, 83, 0},    {OP_TRANSPOSE, 84, 0},    {OP_TRANSPOSE, 85, 0},    {OP_TRANSPOSE, 82, 0},
    {OP_TRANSPOSE, 86, 0},    {OP_TRANSPOSE, 87, 0},    {OP_TRANSPOSE, 79, 0},    {OP_TRANSPOSE, 78, 0},
    {OP_TRANSPOSE, 80, 0},    {OP_TRANSPOSE, 81, 0},    {OP_INVERSE, 77, 0},      {OP_TRANSPOSE, 77, 0},
    {OP_TRANSPOSE, 98, 0},    {OP_INVERSE, 76, 0},      {OP_TRANSPOSE, 76, 0},    {OP_TRANSPOSE, 101, 0},
};

// Stands in for a matrix slot holding null and for a semantic outside the matrix range.
const core::CMatrix4 Identity;
const float NoOffset[3] = {0.0f, 0.0f, 0.0f};
const float NoScale[3] = {1.0f, 1.0f, 1.0f};
const float NoScaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};

// The attribute behind each vertex-attribute normaliser semantic (111 to 132).
constexpr std::uint8_t NormaliserAttributes[22] = {0,  16, 19, 20, 21, 22, 23, 24, 25, 26, 17,
                                                   18, 1,  2,  3,  4,  5,  6,  7,  8,  27, 28};

// Gives the factor that brings a raw integer component into the unit range: an unsigned byte of 51
// becomes 51/255 = 0.2. The signed 32-bit case divides by 2147483648 because a float cannot hold
// 2147483647. Types not listed, such as floats, pass unchanged with 1.
float normaliserFactor(std::uint32_t valueType)
{
    switch (valueType) {
    case EVAVT_BYTE: return 1.0f / 127.0f;
    case EVAVT_UBYTE: return 1.0f / 255.0f;
    case EVAVT_SHORT: return 1.0f / 32767.0f;
    case EVAVT_USHORT: return 1.0f / 65535.0f;
    case EVAVT_INT: return 1.0f / 2147483648.0f;
    case EVAVT_UINT: return 1.0f / 4294967296.0f;
    default: return 1.0f;
    }
}

// The scale (3 floats) and offset (3 floats) that dequantise an attribute's
// stream, or null when the streams keep none for it.
const float* dequantisation(const CVertexStreams* streams, const SAttributeStreamMap* map, std::uint32_t attribute)
{
    if (!streams || attribute > EVA_TEXCOORD0 + 7)
        return nullptr;
    // With a map, an attribute marked 0xFF is fed by no stream, so there is nothing to dequantise.
    if (map && (attribute >= EVA_COUNT || map->Map[attribute] == 0xFF))
        return nullptr;
    const std::uint32_t entry = attribute; // position 0, texture coordinate k at k + 1
    // The entry needs its flag bit and its six floats. Attribute 2 is entry 2: flag 4 << 2 = 16,
    // floats 12 to 17, so the array must hold at least 18.
    if (entry > streams->texCoordCount || !(streams->flags & (4u << entry)) ||
        streams->scaleOffset.size() < 6u * (entry + 1))
        return nullptr;
    return streams->scaleOffset.data() + 6u * entry;
}

// The record of the stream that feeds an attribute, or null.
const SVertexStream* streamOf(const CVertexStreams* streams, const SAttributeStreamMap* map, std::uint32_t attribute)
{
    if (!streams || attribute >= EVA_COUNT)
        return nullptr;
    std::uint32_t index = map ? map->Map[attribute] : streams->findStream(attribute);
    // Checked after both ways of finding the index, so that a result past the end of the list
    // gives null instead of a bad reference.
    if (index >= streams->streams.size())
        return nullptr;
    return &streams->streams[index];
}

// For a shader's parameter Index is the GL location; for a value's definition the same field is a
// byte offset into the value block, as commitValue uses it.
GLint locationOf(const SShaderParameterDef& parameter) { return static_cast<GLint>(parameter.Index); }

// Moved whenever GL's state may have changed behind the drivers.
std::atomic<std::uint32_t> UniformEpoch{1};

// Scratch floats from the thread's process-buffer heap, released with the scope.
struct SScratchFloats
{
    // The allocation may yield null, so test Data before writing to it.
    explicit SScratchFloats(std::uint32_t count)
        : Data(static_cast<float*>(core::allocProcessBuffer(count * static_cast<std::uint32_t>(sizeof(float)))))
    {
    }
    ~SScratchFloats() { core::releaseProcessBuffer(Data); }
    // Copying is barred because two owners would release the same buffer twice.
    SScratchFloats(const SScratchFloats&) = delete;
    SScratchFloats& operator=(const SScratchFloats&) = delete;
    float* Data;
};

} // namespace

// Uniform uploads -----------------------------------------------------------------

void CProgrammableGLDriver::setUniformProgram(IShader* shader)
{
    // The common case of an unchanged shader leaves before the dynamic_cast. A shader that is not
    // a CGLSLShader, or null, leaves m_uniformProgram null, and sendsUniform then lets every
    // upload through.
    if (shader == m_uniformShader.get())
        return;
    m_uniformShader = shader;
    m_uniformProgram = dynamic_cast<CGLSLShader*>(shader);
}

// The counter is shared by all drivers in the process, so one call reaches the value caches of all
// their programs without visiting them. Relaxed order is enough because no other data is published
// through it.
void CProgrammableGLDriver::forgetUniformValues() { UniformEpoch.fetch_add(1, std::memory_order_relaxed); }

bool CProgrammableGLDriver::sendsUniform(std::int32_t location, CUniformValueCache::EKind kind, const void* data,
                                         std::uint32_t bytes)
{
    // Only useShader changes GL's program, and it names that program here:
    // the uploads go to m_uniformProgram's uniforms.
    if (!m_uniformProgram)
        return true;
    // The result is the caller's order to act: true means the GL call must follow, since the cache
    // now takes the new value as sent.
    return m_uniformProgram->getUniformValues().change(location, kind, data, bytes,
                                                        UniformEpoch.load(std::memory_order_relaxed));
}

namespace {

std::uint32_t bytesOf(std::int32_t count, std::uint32_t each)
{
    // A negative count would turn into a huge unsigned size without this test.
    return count > 0 ? static_cast<std::uint32_t>(count) * each : 0;
}

} // namespace

void CProgrammableGLDriver::sendUniform1i(std::int32_t location, std::int32_t value)
{
    // Uses the same kind and size as a one-element sendUniform1iv, so the two forms can recognise
    // each other's values at a location.
    if (sendsUniform(location, CUniformValueCache::EK_INT1, &value, sizeof value))
        glsl().uniform1i(location, value);
}

void CProgrammableGLDriver::sendUniform1f(std::int32_t location, float value)
{
    if (sendsUniform(location, CUniformValueCache::EK_FLOAT1, &value, sizeof value))
        glsl().uniform1f(location, value);
}

// EACH is the number of components per element. Two elements of 3fv compare 2 * 3 * 4 = 24 bytes,
// which must be exactly what GL reads from the pointer.
#define ZANITH_SEND_VECTOR(NAME, KIND, TYPE, EACH)                                                                   \
    void CProgrammableGLDriver::sendUniform##NAME(std::int32_t location, std::int32_t count, const TYPE* values)     \
    {                                                                                                                \
        if (sendsUniform(location, CUniformValueCache::KIND, values, bytesOf(count, EACH * sizeof(TYPE))))           \
            glsl().uniform##NAME(location, count, values);                                                          \
    }
ZANITH_SEND_VECTOR(1iv, EK_INT1, std::int32_t, 1)
ZANITH_SEND_VECTOR(2iv, EK_INT2, std::int32_t, 2)
ZANITH_SEND_VECTOR(3iv, EK_INT3, std::int32_t, 3)
ZANITH_SEND_VECTOR(4iv, EK_INT4, std::int32_t, 4)
ZANITH_SEND_VECTOR(1fv, EK_FLOAT1, float, 1)
ZANITH_SEND_VECTOR(2fv, EK_FLOAT2, float, 2)
ZANITH_SEND_VECTOR(3fv, EK_FLOAT3, float, 3)
ZANITH_SEND_VECTOR(4fv, EK_FLOAT4, float, 4)
#undef ZANITH_SEND_VECTOR

void CProgrammableGLDriver::sendUniform4(std::int32_t location, float x, float y, float z, float w)
{
    // Goes through the array form, so separate components and a four-float vector share one kind
    // of cached value.
    const float v[4] = {x, y, z, w};
    sendUniform4fv(location, 1, v);
}

// A transposed upload is sent and not kept (the flag is not part of the
// value): the location then holds nothing known.
#define ZANITH_SEND_MATRIX(N)                                                                                        \
    void CProgrammableGLDriver::sendUniformMatrix##N##fv(std::int32_t location, std::int32_t count,                  \
                                                         unsigned char transpose, const float* values)              \
    {                                                                                                                \
        if (sendsUniform(location, CUniformValueCache::EK_MATRIX##N, values,                                        \
                         transpose ? 0 : bytesOf(count, N * N * sizeof(float))))                                     \
            glsl().uniformMatrix##N##fv(location, count, transpose, values);                                        \
    }
// One matrix covers 16, 36 or 64 bytes for N of 2, 3 and 4; the values must be packed without
// padding.
ZANITH_SEND_MATRIX(2)
ZANITH_SEND_MATRIX(3)
ZANITH_SEND_MATRIX(4)
#undef ZANITH_SEND_MATRIX

// Transforms ------------------------------------------------------------------

void CProgrammableGLDriver::markDependants(std::uint32_t stored)
{
    // Takes a storage index from 0 to 3, not a semantic. Indices 0 and 1 share a set because
    // setTransformImpl replaces both together. Nothing is computed here, so setting a matrix
    // several times before a draw costs little.
    switch (stored) {
    case 0:
    case 1: m_dirtyTransforms |= ProjectionDependants; break;
    case 2: m_dirtyTransforms |= ViewDependants; break;
    case 3: m_dirtyTransforms |= ModelDependants; break;
    default: break;
    }
}

// Stores a base matrix and marks what is derived from it; states other than projection, view and
// world are ignored.
void CProgrammableGLDriver::setTransformImpl(E_TRANSFORMATION_STATE state, const core::CMatrix4& matrix,
                                             const core::aabbox3df& bounds, std::uint32_t)
{
    switch (state) {
    case ETS_PROJECTION: {
        // The adjustment works on a copy, so the caller's matrix stays as it is and semantic 77
        // carries the adjusted one.
        core::CMatrix4 projection = matrix;
        adjustProjection(projection);
        m_transforms[1] = projection;
        // The screen orientation is also kept by itself as semantic 76. It is refreshed with each
        // projection, so marking for index 1 covers its inverse and transposes as well.
        core::CMatrix4 compensation;
        applyScreenOrientation(compensation);
        m_transforms[0] = compensation;
        markDependants(1);
        break;
    }
    case ETS_VIEW:
        m_transforms[2] = matrix;
        markDependants(2);
        break;
    case ETS_WORLD:
        m_transforms[3] = matrix;
        markDependants(3);
        // Kept flat, minimum corner first and maximum corner second.
        m_worldBounds[0] = bounds.MinEdge.X;
        m_worldBounds[1] = bounds.MinEdge.Y;
        m_worldBounds[2] = bounds.MinEdge.Z;
        m_worldBounds[3] = bounds.MaxEdge.X;
        m_worldBounds[4] = bounds.MaxEdge.Y;
        m_worldBounds[5] = bounds.MaxEdge.Z;
        break;
    default: break;
    }
}

// Computes on demand although const. The reference points into the driver's own storage, so its
// contents change when a later set and read recompute the slot; copy it if it must last.
const core::CMatrix4& CProgrammableGLDriver::getTransform(std::uint32_t semantic, std::uint32_t) const
{
    if (semantic < FirstMatrixSemantic || semantic >= FirstMatrixSemantic + MatrixCount)
        return Identity;
    const std::uint32_t k = semantic - FirstMatrixSemantic;
    if (m_dirtyTransforms & (1u << k))
        computeTransform(k);
    return m_transforms[k];
}

// Operands are fetched through getTransform, so stale ones are brought up to date first. Asking
// for 87 after a view change computes 80, then 81, then the inverse.
void CProgrammableGLDriver::computeTransform(std::uint32_t k) const
{
    const SDerivation& d = Derivations[k];
    switch (d.Op) {
    case OP_PRODUCT: {
        const core::CMatrix4 a = getTransform(d.A, 0);
        m_transforms[k] = a * getTransform(d.B, 0);
        break;
    }
    case OP_INVERSE: {
        // Inverts into a local, so that a failed inversion cannot spoil the stored matrix.
        core::CMatrix4 inverse;
        // A singular operand leaves the previous inverse in place.
        if (getTransform(d.A, 0).getInverse(inverse))
            m_transforms[k] = inverse;
        break;
    }
    case OP_TRANSPOSE: m_transforms[k] = getTransform(d.A, 0).getTransposed(); break;
    case OP_STORED: break;
    }
    // The bit is cleared even when the inversion failed: a singular operand is not tried again
    // until a stored matrix changes.
    m_dirtyTransforms &= ~(1u << k);
}

// Textures --------------------------------------------------------------------

bool CProgrammableGLDriver::bindTextureUnit(std::uint32_t unit, ITexture* texture, std::uint32_t type)
{
    // Both indices are checked against the 8 by 8 table before the write. The binding is recorded
    // here without a GL call.
    if (unit >= 8 || type >= 8)
        return false;
    m_boundTextures[type][unit] = texture;
    return true;
}

void CProgrammableGLDriver::bindTextureParameter(const SShaderParameterDef& parameter, std::int32_t location,
                                                 ITexture* texture, std::uint16_t unit)
{
    // Without a texture, the sampler's own type picks the binding slot: 3 for a cube sampler, 1
    // for the rest.
    const std::uint32_t type = texture ? static_cast<std::uint32_t>(texture->getType())
                                       : static_cast<std::uint32_t>(parameter.ValueType == ESPVT_SAMPLER_CUBE ? 3 : 1);
    bindTexture(unit, texture, type);
    // A sampler uniform holds the number of the texture unit, not the texture.
    sendUniform1i(location, unit);
}

// Serves the semantics 59 to 74. Only 69 binds the texture and uses up a unit; the others send
// numbers derived from it and leave the unit count alone.
void CProgrammableGLDriver::commitTextureValue(const SShaderParameterDef& p, ITexture* texture, std::uint16_t& unit)
{
    const GLint location = locationOf(p);
    const std::uint8_t semantic = p.Type;
    if (semantic == 69) {
        bindTextureParameter(p, location, texture, unit);
        ++unit;
        return;
    }
    // Without a texture the derived values describe an empty 1 x 1 texture.
    const float width = texture && texture->getWidth() ? static_cast<float>(texture->getWidth()) : 1.0f;
    const float height = texture && texture->getHeight() ? static_cast<float>(texture->getHeight()) : 1.0f;
    const float depth = texture && texture->getDepth() ? static_cast<float>(texture->getDepth()) : 1.0f;
    // Volume textures send three components for size and inverse size, others two, to suit the
    // uniform.
    const bool volume = texture && texture->getType() == ETT_3D;
    core::vector3df scale(1, 1, 1), offset(0, 0, 0);
    // Only semantics 72 to 74 read the UV transform; otherwise scale 1 and offset 0 stand.
    if (texture && (semantic >= 72 && semantic <= 74))
        texture->getUVTransform(scale, offset);
    // Channel 3, the fourth component, is assumed when there is no texture.
    const std::uint32_t alpha = texture ? texture->getAlphaChannel() : 3;
    switch (semantic) {
    case 59: sendUniform1f(location, texture ? texture->getState().LODBias : 0.0f); break;
    case 60: {
        const float v[3] = {width, height, depth};
        volume ? sendUniform3fv(location, 1, v) : sendUniform2fv(location, 1, v);
        break;
    }
    case 61: {
        // The sizes are at least 1 by now, so no reciprocal divides by zero.
        const float v[3] = {1.0f / width, 1.0f / height, 1.0f / depth};
        volume ? sendUniform3fv(location, 1, v) : sendUniform2fv(location, 1, v);
        break;
    }
    // Size and inverse size in one vector: 256 x 128 sends (256, 128, 0.00390625, 0.0078125).
    case 62: sendUniform4(location, width, height, 1.0f / width, 1.0f / height); break;
    case 63: sendUniform1f(location, width); break;
    case 64: sendUniform1f(location, 1.0f / width); break;
    case 65: sendUniform1f(location, height); break;
    case 66: sendUniform1f(location, 1.0f / height); break;
    case 67: sendUniform1f(location, depth); break;
    case 68: sendUniform1f(location, 1.0f / depth); break;
    case 70: sendUniform1i(location, static_cast<GLint>(alpha)); break;
    case 71: {
        float v[4] = {0, 0, 0, 0};
        // Builds a selector to multiply a texel with: channel 0 gives (1, 0, 0, 0), channel 3
        // gives (0, 0, 0, 1). The mask keeps the index inside the array.
        v[alpha & 3] = 1.0f;
        sendUniform4fv(location, 1, v);
        break;
    }
    case 72: {
        const float v[3] = {offset.X, offset.Y, offset.Z};
        sendUniform3fv(location, 1, v);
        break;
    }
    case 73: {
        const float v[3] = {scale.X, scale.Y, scale.Z};
        sendUniform3fv(location, 1, v);
        break;
    }
    case 74: sendUniform4(location, scale.X, scale.Y, offset.X, offset.Y); break;
    default: break;
    }
}

// Material and global values --------------------------------------------------

std::uint16_t CProgrammableGLDriver::commitValue(IShader*, const SShaderParameterDef& p, const SShaderParameterDef& v,
                                                 const std::uint8_t* block, CVertexStreams* streams,
                                                 const SAttributeStreamMap* map, std::uint16_t unit)
{
    // Here p describes the shader's uniform and v the stored value. Whatever is skipped returns
    // the unit unchanged, so that later samplers get no gap.
    if (p.Type == 0xFF || p.ValueType == 0xFF || !block)
        return unit;
    const std::uint8_t type = v.ValueType;
    if (type == 0 || type > ESPVT_LIGHT)
        return unit;
    const GLint location = locationOf(p);
    const std::uint8_t* value = block + v.Index;
    // GL reads as many elements as it is told: never more than the value holds.
    const GLsizei count = static_cast<GLsizei>(std::min<std::uint32_t>(std::max<std::uint32_t>(p.ArraySize, 1),
                                                                        v.ArraySize));
    // A value with no elements sends nothing. A uniform of 8 with a value of 4 sends 4, and a
    // uniform size of 0 counts as 1.
    if (count <= 0)
        return unit;
    const std::uint8_t semantic = p.Type;
    const auto* ints = reinterpret_cast<const GLint*>(value);
    const auto* floats = reinterpret_cast<const GLfloat*>(value);

    switch (type) {
    case ESPVT_INT: sendUniform1iv(location, count, ints); break;
    case ESPVT_INT2: sendUniform2iv(location, count, ints); break;
    case ESPVT_INT3: sendUniform3iv(location, count, ints); break;
    case ESPVT_INT4: sendUniform4iv(location, count, ints); break;
    case ESPVT_FLOAT: sendUniform1fv(location, count, floats); break;
    case ESPVT_COLORF: sendUniform4fv(location, count, floats); break;
    case ESPVT_COLOR: {
        // GL receives floats, so the byte colours are widened in scratch memory, four per colour:
        // 255 becomes 1.0 and 51 becomes 0.2.
        SScratchFloats scratch(static_cast<std::uint32_t>(count) * 4);
        if (!scratch.Data)
            break; // no scratch memory: the upload is skipped
        for (GLsizei i = 0; i < count * 4; ++i)
            scratch.Data[i] = static_cast<float>(value[i]) / 255.0f;
        sendUniform4fv(location, count, scratch.Data);
        break;
    }
    case ESPVT_FLOAT2:
    case ESPVT_FLOAT3:
    case ESPVT_FLOAT4: {
        // Relies on the three vector types being consecutive in the enum.
        const std::uint32_t components = type - ESPVT_FLOAT2 + 2;
        const std::uint32_t attribute = p.SubID;
        // Semantics 55 to 57 transform a vertex attribute, named by SubID. When that attribute is
        // quantised, its scale and offset must be merged in, because the shader sees raw stream
        // values.
        const float* so = (streams && semantic >= 55 && semantic <= 57) ? dequantisation(streams, map, attribute)
                                                                         : nullptr;
        if (!so) {
            // A three-component value may feed a two-component uniform; its third float is
            // dropped.
            if (type == ESPVT_FLOAT3 && p.ValueType == ESPVT_FLOAT2)
                sendUniform2fv(location, 1, floats);
            else if (components == 2)
                sendUniform2fv(location, count, floats);
            else if (components == 3)
                sendUniform3fv(location, count, floats);
            else
                sendUniform4fv(location, count, floats);
            break;
        }
        const float* S = so;
        const float* O = so + 3;
        // Starts from the plain value, so components the merging below does not touch go out
        // unchanged. This path handles a single element.
        float out[4] = {floats[0], floats[1], components > 2 ? floats[2] : 0.0f, components > 3 ? floats[3] : 0.0f};
        // The shader computes raw * scale + offset, while the material means (raw * S + O) * scale
        // + offset. The sent scale is therefore scale * S and the sent offset is offset + O *
        // scale. With S 0.5, O 0.25, scale 2 and offset 0.1, it sends 1.0 and 0.6; a raw 1 gives
        // 1.6 either way.
        if (semantic == 56) {
            for (std::uint32_t c = 0; c < std::min<std::uint32_t>(components, 3); ++c)
                out[c] = floats[c] * S[c];
            // The material's own scale, without S, is kept for the offset that follows. The limit
            // of 32 is the number of bits in the mask.
            if (attribute < 32) {
                for (std::uint32_t c = 0; c < 3; ++c)
                    m_rememberedScale[attribute][c] = c < components ? floats[c] : 1.0f;
                m_rememberedScaleMask |= 1u << attribute;
            }
        } else if (semantic == 57) {
            // The scale of the same attribute has to be bound earlier in the same group; if it was
            // not, it counts as 1.
            const bool scaled = attribute < 32 && (m_rememberedScaleMask & (1u << attribute));
            for (std::uint32_t c = 0; c < std::min<std::uint32_t>(components, 3); ++c)
                out[c] = floats[c] + O[c] * (scaled ? m_rememberedScale[attribute][c] : 1.0f);
        } else if (components == 4) {
            // Scale in the first two components and offset in the last two: both are at hand, so
            // no remembered scale is needed.
            out[0] = floats[0] * S[0];
            out[1] = floats[1] * S[1];
            out[2] = floats[2] + O[0] * floats[0];
            out[3] = floats[3] + O[1] * floats[1];
        }
        if (components == 2)
            sendUniform2fv(location, 1, out);
        else if (components == 3)
            sendUniform3fv(location, 1, out);
        else
            sendUniform4fv(location, 1, out);
        break;
    }
    case ESPVT_FLOAT4X4: {
        if (count == 1) {
            // The slot holds a pointer to the matrix. Working on a copy keeps the material's
            // matrix free of the stream's scale.
            const auto* m = static_cast<const core::CMatrix4*>(detail::loadSlotPointer(value));
            core::CMatrix4 matrix = m ? *m : Identity;
            const float* so = (streams && semantic == 3) ? dequantisation(streams, map, p.SubID) : nullptr;
            if (so) {
                const float* S = so;
                const float* O = so + 3;
                // The offset goes into the third column, where a two-dimensional texture matrix
                // keeps its translation. It must come before the scaling below, since it needs the
                // unscaled columns: with an identity matrix, S 0.5 and O 0.25 in u, element 8
                // becomes 0.25 and element 0 becomes 0.5.
                matrix[8] += O[0] * matrix[0] + O[1] * matrix[4];
                matrix[9] += O[0] * matrix[1] + O[1] * matrix[5];
                matrix[0] *= S[0];
                matrix[1] *= S[0];
                matrix[4] *= S[1];
                matrix[5] *= S[1];
            }
            sendUniformMatrix4fv(location, 1, GL_FALSE, matrix.pointer());
            break;
        }
        // The matrices lie behind separate pointers, but GL reads an array as one run of floats,
        // so they are gathered first.
        SScratchFloats scratch(static_cast<std::uint32_t>(count) * 16);
        if (!scratch.Data)
            break;
        for (GLsizei i = 0; i < count; ++i) {
            const auto* m = static_cast<const core::CMatrix4*>(
                detail::loadSlotPointer(value + static_cast<std::size_t>(i) * Inspect::ValueTypeSize[type]));
            std::memcpy(scratch.Data + 16 * i, (m ? *m : Identity).pointer(), 16 * sizeof(float));
        }
        sendUniformMatrix4fv(location, count, GL_FALSE, scratch.Data);
        break;
    }
    case ESPVT_LIGHT:
        commitLightParameter(static_cast<CLight*>(detail::loadSlotPointer(value)), p);
        break;
    case ESPVT_SAMPLER1D:
    case ESPVT_SAMPLER2D:
    case ESPVT_SAMPLER3D:
    case ESPVT_SAMPLER_CUBE:
    case ESPVT_SAMPLER_RECT: {
        // These semantics ask for one property of one texture, so only the first slot is read.
        if (semantic >= 59 && semantic <= 74) {
            commitTextureValue(p, static_cast<ITexture*>(detail::loadSlotPointer(value)), unit);
            break;
        }
        // Each array element takes its own unit and the next location: three samplers starting at
        // unit 2 use units 2, 3 and 4, and 5 is returned.
        for (GLsizei i = 0; i < count; ++i) {
            auto* texture = static_cast<ITexture*>(
                detail::loadSlotPointer(value + static_cast<std::size_t>(i) * Inspect::ValueTypeSize[type]));
            bindTextureParameter(p, location + i, texture, unit);
            ++unit;
        }
        break;
    }
    default: break;
    }
    return unit;
}

// Source needs just getParameterDefinition, which lets material and global values share this loop.
// Bindings are handled in order; the scale and offset pairing in commitValue depends on that.
template <class Source>
std::uint16_t CProgrammableGLDriver::commitBindings(IShader* shader, const Source& source, const std::uint8_t* block,
                                                    const CMaterialRenderer::SBinding* first,
                                                    const CMaterialRenderer::SBinding* end, CVertexStreams* streams,
                                                    const SAttributeStreamMap* map, std::uint16_t unit)
{
    for (const CMaterialRenderer::SBinding* b = first; b < end; ++b) {
        const std::uint32_t stage = b->ShaderParameter.getStage();
        const std::uint32_t index = b->ShaderParameter.getIndex();
        // A binding may name a parameter the shader lacks at that stage; it is passed over, as is
        // one whose value has no valid definition.
        if (index >= shader->getParameterCount(stage))
            continue;
        const SShaderParameterDef* value = source.getParameterDefinition(b->Parameter);
        if (!value || !value->isValid())
            continue;
        unit = commitValue(shader, shader->getParameters(stage)[index], *value, block, streams, map, unit);
    }
    return unit;
}

namespace {

// Where the bindings' values are defined: the material or the global manager.
struct SMaterialDefinitions
{
    // Held by reference, so the wrapper must not outlive the call it is made for.
    const CMaterial& Material;
    const SShaderParameterDef* getParameterDefinition(std::uint16_t id) const { return Material.getParameterDef(id); }
};

struct SGlobalDefinitions
{
    const CGlobalMaterialParameterManager& Globals;
    const SShaderParameterDef* getParameterDefinition(std::uint16_t id) const { return Globals.getDefinition(id); }
};

} // namespace

std::uint16_t CProgrammableGLDriver::commitCurrentMaterialParameters(IShader* shader, CMaterial* material,
                                                                     const CMaterialRenderer::SBinding* first,
                                                                     const CMaterialRenderer::SBinding* end,
                                                                     CVertexStreams* streams,
                                                                     const SAttributeStreamMap* map, std::uint16_t unit)
{
    // Forgets the scales of earlier commits, or an offset could be merged with another material's
    // scale.
    m_rememberedScaleMask = 0;
    if (!shader || !material)
        return unit;
    return commitBindings(shader, SMaterialDefinitions{*material}, material->getParameterBlock(), first, end, streams,
                          map, unit);
}

std::uint16_t CProgrammableGLDriver::commitGlobalParameters(IShader* shader, CGlobalMaterialParameterManager* globals,
                                                            const CMaterialRenderer::SBinding* first,
                                                            const CMaterialRenderer::SBinding* end,
                                                            CVertexStreams* streams, const SAttributeStreamMap* map,
                                                            std::uint16_t unit)
{
    // Global offsets pair with global scales only, so the material's remembered ones are dropped.
    m_rememberedScaleMask = 0;
    if (!shader || !globals)
        return unit;
    return commitBindings(shader, SGlobalDefinitions{*globals}, globals->getValueBlock(), first, end, streams, map,
                          unit);
}

// Lights ----------------------------------------------------------------------

void CProgrammableGLDriver::commitLightParameter(CLight* light, const SShaderParameterDef& p)
{
    if (!light)
        return;
    const GLint location = locationOf(p);
    const core::CMatrix4& world = light->getTransformation();
    // A light points along its local +Z axis. The result is normalised because the transformation
    // may contain scaling; a zero vector is left alone to avoid dividing by zero.
    core::vector3df direction = world.rotateVect(core::vector3df(0, 0, 1));
    const float length = direction.getLength();
    if (length > 0.0f)
        direction = direction / length;
    const core::vector3df position = world.getTranslation();
    const bool directional = light->Type == ELT_DIRECTIONAL;
    // Lets one computation serve both uniform sizes: a three-component uniform loses w, anything
    // else gets all four.
    const auto send = [&](float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        if (p.ValueType == ESPVT_FLOAT3)
            sendUniform3fv(location, 1, v);
        else
            sendUniform4fv(location, 1, v);
    };
    // The factor scales alpha along with the colour.
    const auto color = [&](const SColorf& c, float factor) {
        send(c.r * factor, c.g * factor, c.b * factor, c.a * factor);
    };
    switch (p.Type) {
    case 28:
        // w tells the shader which kind it got: 0 for a direction, 1 for a position.
        directional ? send(direction.X, direction.Y, direction.Z, 0.0f) : send(position.X, position.Y, position.Z, 1.0f);
        break;
    case 29:
    case 31: {
        // Semantic 83 is the inverse of the model matrix, so these two send the light in the
        // object's own space. A direction is only rotated, with no translation.
        const core::CMatrix4& inverse = getTransform(83);
        if (directional) {
            const core::vector3df d = inverse.rotateVect(direction);
            send(d.X, d.Y, d.Z, 0.0f);
            break;
        }
        const core::vector3df q = inverse.transformVect(position);
        // transformVect yields three components, so w is worked out from the matrix's last row; it
        // is 1 for a matrix without projection.
        float v[4] = {q.X, q.Y, q.Z, inverse[3] * position.X + inverse[7] * position.Y + inverse[11] * position.Z +
                                         inverse[15]};
        if (p.Type == 31) {
            // Normalises over all four components: (2, 2, 4, 1) has length 5 and becomes (0.4,
            // 0.4, 0.8, 0.2).
            const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
            if (n != 0.0f)
                for (float& c : v)
                    c /= n;
        }
        send(v[0], v[1], v[2], v[3]);
        break;
    }
    case 30: send(direction.X, direction.Y, direction.Z, 0.0f); break;
    case 32: {
        const float v[3] = {light->Attenuation.X, light->Attenuation.Y, light->Attenuation.Z};
        sendUniform3fv(location, 1, v);
        break;
    }
    case 33: sendUniform1f(location, light->Intensity); break;
    case 34: color(light->AmbientColor, 1.0f); break;
    case 35: color(light->DiffuseColor, 1.0f); break;
    case 36: color(light->SpecularColor, 1.0f); break;
    case 38: color(light->AmbientColor, light->Intensity); break;
    case 39: color(light->DiffuseColor, light->Intensity); break;
    case 40: color(light->SpecularColor, light->Intensity); break;
    case 43: sendUniform1f(location, light->getFalloff()); break;
    case 44: sendUniform1f(location, light->OuterConeAngle); break;
    case 46:
        // A stale table is rebuilt before it is bound. Its unit comes from SubID, outside the
        // running unit count.
        if (light->getFlags() & CLight::ELF_ATTENUATION_TABLE_STALE)
            light->updateAttenuationLookupTable(this);
        bindTexture(p.SubID, light->getAttenuationLookupTable().get(), 1);
        sendUniform1i(location, p.SubID);
        break;
    case 47:
        if (light->getFlags() & CLight::ELF_SPOT_TABLE_STALE)
            light->releaseSpotLookupTable(this);
        bindTextureUnit(p.SubID, light->getSpotLookupTable().get(), 1);
        sendUniform1i(location, p.SubID);
        break;
    default: break;
    }
}

// Automatic parameters ----------------------------------------------------------

void CProgrammableGLDriver::commitCurrentMaterialAutomaticParameters(IShader* shader, const SShaderParameterID* first,
                                                                     const SShaderParameterID* end,
                                                                     CVertexStreams* streams,
                                                                     const SAttributeStreamMap* map)
{
    if (!shader)
        return;
    // Quantised positions: the dequantisation joins the model matrix for the
    // duration of the upload.
    const float* positionScale = dequantisation(streams, map, EVA_POSITION);
    if (positionScale) {
        const float* S = positionScale;
        const float* O = positionScale + 3;
        core::CMatrix4& m = m_transforms[3];
        // Appends offset and scale to the right of the model matrix, column by column. The
        // translation comes first because it needs the unscaled axes. With an identity model,
        // scale 2 and offset 5 in x, a raw 3 lands at 3 * 2 + 5 = 11.
        for (int r = 0; r < 3; ++r)
            m[12 + r] += m[0 + r] * O[0] + m[4 + r] * O[1] + m[8 + r] * O[2];
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m[4 * c + r] *= S[c];
        // Makes the products and inverses read below include the scale just merged in.
        markDependants(3);
    }
    // Irradiance is fetched at most once per call, and only if a parameter asks for it.
    bool irradianceRead = false;
    core::vector4df six[6];
    core::vector3df three[3];

    for (const SShaderParameterID* id = first; id < end; ++id) {
        const std::uint32_t stage = id->getStage();
        const std::uint32_t index = id->getIndex();
        if (index >= shader->getParameterCount(stage))
            continue;
        const SShaderParameterDef& p = shader->getParameters(stage)[index];
        const GLint location = locationOf(p);
        const std::uint8_t semantic = p.Type;
        const std::uint8_t type = p.ValueType;
        // Array sizes of 0 and 0xFFFF both count as a single element.
        const GLsizei count = static_cast<GLsizei>(std::max<std::uint16_t>(p.ArraySize == 0xFFFF ? 1 : p.ArraySize, 1));

        if (semantic == 55) {
            const float* so = dequantisation(streams, map, p.SubID);
            // Packs the x and y of scale and of offset; entries 2 and 5 are the z parts. Without
            // quantisation it sends the neutral (1, 1, 0, 0).
            so ? sendUniform4(location, so[0], so[1], so[3], so[4]) : sendUniform4fv(location, 1, NoScaleOffset);
        } else if (semantic == 56 || semantic == 57) {
            const float* so = dequantisation(streams, map, p.SubID);
            const float* v = so ? (semantic == 56 ? so : so + 3) : (semantic == 56 ? NoScale : NoOffset);
            type == ESPVT_FLOAT2 ? sendUniform2fv(location, 1, v) : sendUniform3fv(location, 1, v);
        } else if (semantic == 75) {
            sendUniform1f(location, m_renderStateCache.PointSize);
        } else if (semantic >= 76 && semantic <= 103) {
            const core::CMatrix4& m = getTransform(semantic);
            // Smaller uniforms get the upper left part, column by column, so a 3 x 3 upload
            // carries rotation and scale but no translation.
            if (type == ESPVT_FLOAT2X2) {
                const float v[4] = {m[0], m[1], m[4], m[5]};
                sendUniformMatrix2fv(location, 1, GL_FALSE, v);
            } else if (type == ESPVT_FLOAT3X3) {
                const float v[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
                sendUniformMatrix3fv(location, 1, GL_FALSE, v);
            } else if (type == ESPVT_FLOAT4X4) {
                sendUniformMatrix4fv(location, 1, GL_FALSE, m.pointer());
            }
        } else if (semantic == 104) {
            const core::CMatrix4& P = m_matrices[ETS_PROJECTION];
            // Recovers the planes from a perspective matrix with GL's -1 to 1 depth. For near 1
            // and far 3, P[10] is -2 and P[14] is -3, so -3 / -3 = 1 and -3 / -1 = 3. It reads
            // m_matrices, not the adjusted copy in m_transforms.
            const float nearPlane = P[14] / (P[10] - 1.0f);
            const float farPlane = P[14] / (P[10] + 1.0f);
            if (type == ESPVT_FLOAT2) {
                const float v[2] = {nearPlane, farPlane};
                sendUniform2fv(location, 1, v);
            } else if (type == ESPVT_INT2) {
                // Rounded: the planes come out a hair off their whole values, and
                // truncation turned a near plane of 1 into 0.
                const GLint v[2] = {static_cast<GLint>(std::lround(nearPlane)), static_cast<GLint>(std::lround(farPlane))};
                sendUniform2iv(location, 1, v);
            }
        } else if (semantic == 105 || semantic == 106) {
            // The fourth column of an inverted view matrix is the camera's position: in world
            // space from 84, in object space from 86. While quantised positions are merged into
            // the model matrix, 86 answers in raw vertex units, which suits a shader that reads
            // those.
            const core::CMatrix4& m = getTransform(semantic == 105 ? 84 : 86);
            if (type == ESPVT_FLOAT4)
                sendUniform4fv(location, 1, m.pointer() + 12);
            else if (type == ESPVT_FLOAT3)
                sendUniform3fv(location, 1, m.pointer() + 12);
        } else if (semantic >= 107 && semantic <= 109) {
            IRenderTarget* target = getCurrentRenderTarget();
            // Without a render target the viewport counts as empty, all zeros.
            const core::recti viewport = target ? target->getViewPort() : core::recti(0, 0, 0, 0);
            const std::int32_t w = viewport.getWidth(), h = viewport.getHeight();
            if (semantic == 107) {
                if (type == ESPVT_FLOAT4)
                    sendUniform4(location, static_cast<float>(viewport.UpperLeftCorner.X),
                            static_cast<float>(viewport.UpperLeftCorner.Y), static_cast<float>(w), static_cast<float>(h));
                else if (type == ESPVT_INT4) {
                    const GLint v[4] = {viewport.UpperLeftCorner.X, viewport.UpperLeftCorner.Y, w, h};
                    sendUniform4iv(location, 1, v);
                }
            } else if (semantic == 108) {
                if (type == ESPVT_FLOAT2) {
                    const float v[2] = {static_cast<float>(w), static_cast<float>(h)};
                    sendUniform2fv(location, 1, v);
                } else if (type == ESPVT_INT2) {
                    const GLint v[2] = {w, h};
                    sendUniform2iv(location, 1, v);
                }
            } else if (type == ESPVT_FLOAT2) {
                // An empty viewport has no inverse size: 0 instead of a division by zero.
                const float v[2] = {w ? 1.0f / static_cast<float>(w) : 0.0f, h ? 1.0f / static_cast<float>(h) : 0.0f};
                sendUniform2fv(location, 1, v);
            }
        } else if (semantic == 110) {
            // Falls back to the real time when there is no device or timer.
            const std::uint32_t ms = m_device && m_device->getTimer()
                                         ? m_device->getTimer()->getTime()
                                         : static_cast<std::uint32_t>(getRealTime());
            if (type == ESPVT_FLOAT)
                sendUniform1f(location, static_cast<float>(ms) * 0.001f);
            else if (type == ESPVT_INT)
                sendUniform1i(location, static_cast<GLint>(ms));
        } else if (semantic >= 111 && semantic <= 132) {
            const SVertexStream* s = streamOf(streams, map, NormaliserAttributes[semantic - 111]);
            // An attribute with no stream or no buffer gets the neutral factor 1.
            sendUniform1f(location, s && s->buffer ? normaliserFactor(s->valueType) : 1.0f);
        } else if (semantic >= 133 && semantic <= 141) {
            if (!irradianceRead) {
                getIrradiance(six, three);
                irradianceRead = true;
            }
            if (semantic <= 138) {
                // An array may start in the middle of the six vectors: semantic 136 with a count
                // of 6 sends 139 - 136 = 3, so neither six nor v is overrun.
                const GLsizei n = std::min<GLsizei>(count, 139 - semantic);
                float v[24];
                for (GLsizei i = 0; i < n; ++i) {
                    const core::vector4df& c = six[semantic - 133 + i];
                    v[4 * i] = c.X;
                    v[4 * i + 1] = c.Y;
                    v[4 * i + 2] = c.Z;
                    v[4 * i + 3] = c.W;
                }
                sendUniform4fv(location, n, v);
            } else {
                const core::vector3df& c = three[semantic - 139];
                const float v[3] = {c.X, c.Y, c.Z};
                sendUniform3fv(location, 1, v);
            }
        }
    }

    if (positionScale) {
        // Takes the unscaled world matrix back from m_matrices instead of dividing the scale out,
        // then marks the derived matrices again, as those computed above contain the scale. A
        // return added between the merge and this point would leave it in place for later draws.
        m_transforms[3] = m_matrices[ETS_WORLD];
        markDependants(3);
    }
}

void CProgrammableGLDriver::commitPassParameters(const SRenderPass& pass, CVertexStreams* streams,
                                                 const SAttributeStreamMap* map)
{
    IShader* shader = pass.Shader.get();
    // A requested material takes precedence over the applied one.
    CMaterial* material = m_requestedMaterial ? m_requestedMaterial.get() : m_appliedMaterial.get();
    if (!shader)
        return;
    const CMaterialRenderer::SBinding* bindings = CMaterialRenderer::getBindings(pass);
    // The binding list holds the material's bindings first, as many as both counters together, and
    // the global ones straight after.
    const std::uint32_t local = static_cast<std::uint32_t>(pass.FirstCounter) + pass.SecondCounter;
    std::uint16_t unit = 0;
    if (bindings)
        unit = commitCurrentMaterialParameters(shader, material, bindings, bindings + local, streams, map, 0);
    // Without vertex streams the work ends at the material's values; global and automatic
    // parameters are not sent.
    if (!streams)
        return;
    if (bindings) {
        const std::uint32_t globals = CMaterialRenderer::getGlobalBindingCount(pass);
        // Continues at the unit where the material stopped, so global textures do not replace the
        // material's.
        commitGlobalParameters(shader, m_globalParameters, bindings + local, bindings + local + globals, streams, map,
                               unit);
    }
    const SShaderParameterID* automatic = CMaterialRenderer::getAutomaticParameters(pass);
    if (automatic)
        commitCurrentMaterialAutomaticParameters(shader, automatic, automatic + pass.AutomaticParameterCount, streams,
                                                 map);
}

} // namespace video
} // namespace zanith

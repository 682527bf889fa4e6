/*
 * Turns particles into textured quads in mapped vertex streams and supplies the static index
 * buffer that draws them. createIndexBuffer registers the system for the baker's index kind, and a
 * refusal there makes later bakes write nothing. bake finds the quad axes once for modes 0 to 3,
 * or per particle from the velocity for modes 4 and 5, then applies pivot, spin, placement and
 * size. m_ParticleCount ends as the number of quads written, and the vertex and index counts
 * follow from it.
 */
#include "zanith/collada/particlesystem/bakers/CParticleSystemBillboardBaker.h"

#include "zanith/collada/particlesystem/bakers/SMappedStream.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zanith {
namespace collada {
namespace ps {

namespace {

using core::vector3df;

vector3df billboardNormalised(vector3df v) { return v.normalize(); }

// v turned by angle radians about the unit axis n.
vector3df rotated(const vector3df& v, const vector3df& n, float angle)
{
    // Quaternion rotation without building a matrix: v + 2w(q × v) + 2q × (q × v). The axis n must
    // have unit length, or the result is also stretched.
    const vector3df q = n * std::sin(angle * 0.5f);
    const float w = std::cos(angle * 0.5f);
    const vector3df t = q.crossProduct(v);
    return v + t * (2.f * w) + q.crossProduct(t) * 2.f;
}

struct SAxes
{
    vector3df right;
    vector3df up;
};

// The shared normals of a centre-vertex quad: centre, then the four corners.
void quadNormals(const SAxes& a, vector3df (&out)[5])
{
    // The corner order must match the position writes in bake: upper left, lower left, lower
    // right, upper right. Corner normals lean outwards in the quad's plane; only the centre one is
    // perpendicular to it.
    out[0] = billboardNormalised(a.right.crossProduct(a.up));
    out[1] = billboardNormalised(a.up - a.right);
    out[2] = billboardNormalised(-a.right - a.up);
    out[3] = billboardNormalised(a.right - a.up);
    out[4] = billboardNormalised(a.right + a.up);
}

} // namespace

CParticleSystemBillboardBaker::CParticleSystemBillboardBaker(CParticleSystem*, bool centerVertex)
    : m_CenterVertex(centerVertex), m_IndexKind(centerVertex ? EIK_CENTER_VERTEX : EIK_QUADS)
{
}

CParticleSystemBillboardBaker::~CParticleSystemBillboardBaker()
{
    // m_System is set only after a successful registration, so a refused or unused baker has
    // nothing to undo.
    if (m_System)
        unregisterSystem(m_IndexKind, m_System);
}

void CParticleSystemBillboardBaker::createIndexBuffer(CParticleSystem* system, scene::CMeshBuffer*,
                                                      video::CPrimitiveStream& primitives)
{
    // The counts start at zero and stay so on refusal, where the index buffer is dropped as well.
    primitives.IndexCount = 0;
    primitives.VertexStart = 0;
    primitives.VertexEnd = 0;
    primitives.IndexType = video::EIT_16BIT;
    if (!registerSystem(m_IndexKind, system)) {
        m_Refused = true;
        primitives.IndexBuffer.reset();
        return;
    }
    m_System = system;
    m_Refused = false;
    fillStaticIndexBuffer();
    const boost::intrusive_ptr<video::IBuffer>& buffer = getStaticIndexBuffer(m_IndexKind);
    buffer->bind(2, 0);
    primitives.IndexBuffer = buffer;
}

void CParticleSystemBillboardBaker::bake(CParticleSystem* system, scene::CMeshBuffer*, video::CVertexStreams* streams,
                                         const boost::intrusive_ptr<video::CMaterial>&, std::uint32_t firstVertex)
{
    m_ParticleCount = 0;
    if (!system || !streams || m_Refused)
        return;
    const std::int32_t mode = system->m_OrientationMode;
    const core::CMatrix4& view = system->m_CameraMatrix ? *system->m_CameraMatrix : core::IdentityMatrix;
    const core::CMatrix4* world = system->m_WorldMatrix;
    // The view matrix holds the camera's axes in its rows, so right, up and forward are read with
    // a stride of four elements.
    const vector3df cameraForward = billboardNormalised(vector3df(view[2], view[6], view[10]));

    SAxes shared;
    if (mode >= 0 && mode < 4) {
        vector3df a = system->m_RightAxis;
        vector3df b = system->m_UpAxis;
        if (system->m_AxesRelative && world) {
            a = world->rotateVect(a);
            b = world->rotateVect(b);
        }
        // Mode 0 takes both axes from the camera. Mode 1 keeps the right axis and mode 2 the up
        // axis, each deriving the other from the view direction so the quad turns about the fixed
        // one. Mode 3 fixes both and ignores the camera.
        switch (mode) {
        case 0:
            shared.right = billboardNormalised(vector3df(view[0], view[4], view[8]));
            shared.up = billboardNormalised(vector3df(view[1], view[5], view[9]));
            break;
        case 1:
            shared.right = billboardNormalised(a);
            shared.up = billboardNormalised(cameraForward.crossProduct(shared.right));
            break;
        case 2:
            shared.up = billboardNormalised(b);
            shared.right = billboardNormalised(shared.up.crossProduct(cameraForward));
            break;
        default:
            shared.right = billboardNormalised(a);
            shared.up = billboardNormalised(b);
            break;
        }
        // Half-length axes make a particle's size the full extent: a size.X of 2 puts the edges 1
        // unit either side of the centre.
        shared.right *= 0.5f;
        shared.up *= 0.5f;
    }
    vector3df sharedNormals[5];
    if (m_CenterVertex)
        quadNormals(shared, sharedNormals);

    SMappedStream position, texCoord, color, normal;
    SMappedStream* const mapped[4] = {&position, &texCoord, &color, &normal};
    // The chain stops at the first stream that fails, and the capacity then becomes 0, so no
    // partly mapped vertex is written.
    const bool ready = position.map(*streams, video::EVA_POSITION, video::EVAVT_FLOAT, 3, firstVertex) &&
                       texCoord.map(*streams, video::EVA_TEXCOORD0, video::EVAVT_FLOAT, 2, firstVertex) &&
                       color.map(*streams, video::EVA_COLOR0, video::EVAVT_UBYTE, 4, firstVertex) &&
                       (!m_CenterVertex || normal.map(*streams, video::EVA_NORMAL, video::EVAVT_FLOAT, 3, firstVertex));
    const std::uint32_t perParticle = static_cast<std::uint32_t>(getVertexCountPerParticle());
    // The smallest mapped stream sets the limit, and the division drops an incomplete quad: room
    // for 10 vertices at 4 per particle gives 2 particles.
    std::uint32_t room = std::numeric_limits<std::uint32_t>::max();
    for (const SMappedStream* s : mapped)
        if (s->buffer)
            room = std::min(room, s->room);
    const std::uint32_t capacity = ready ? room / perParticle : 0;

    updateTextureTransform(system);
    const bool local = system->m_LocalSpace && world;
    const bool ignoreRotation = system->m_IgnoreEmitterRotation != 0;
    // Index of the first corner within a particle's vertices; the centre vertex, when present,
    // takes index 0.
    const std::uint32_t c = m_CenterVertex ? 1 : 0;
    for (const SParticle& p : system->m_Particles) {
        // A skipped particle uses no vertices, so the written quads stay contiguous and match the
        // static index pattern.
        if (system->m_SkipTransparent && p.color.getAlpha() == 0)
            continue;
        if (m_ParticleCount >= capacity)
            break;
        const std::uint32_t v = m_ParticleCount * perParticle;
        ++m_ParticleCount;
        for (std::uint32_t k = 0; k < perParticle; ++k)
            color.write(v + k, p.color.color);

        SAxes axes = shared;
        if (mode == 4 || mode == 5) {
            vector3df d = p.velocity;
            // A particle at rest has no direction to normalise, so it stands along the Y axis.
            if (d.X == 0.f && d.Y == 0.f && d.Z == 0.f) {
                d = vector3df(0.f, 1.f, 0.f);
            } else {
                // Velocities of a local-space system need the same rotation as its positions,
                // unless the emitter's rotation is ignored.
                if (local && !ignoreRotation)
                    d = world->rotateVect(d);
                d.normalize();
            }
            // Mode 4 runs along the motion while turning towards the camera; mode 5 takes its
            // right axis from m_RightAxis and does not look at the camera.
            if (mode == 4) {
                axes.right = billboardNormalised(d.crossProduct(cameraForward));
            } else {
                const vector3df& a = system->m_RightAxis;
                if (system->m_AxesRelative) {
                    // Builds a frame from a horizontal x, the motion d and x × d, then expresses
                    // m_RightAxis in it. For d = (1, 0, 0), x is (0, 0, 1) and a right axis of
                    // (0.5, 0, 0) gives (0, 0, 1). Motion close to vertical would leave x almost
                    // without length, hence the fixed X axis.
                    const bool vertical = std::fabs(static_cast<double>(d.X)) < 0.0001 &&
                                          std::fabs(static_cast<double>(d.Z)) < 0.0001;
                    const vector3df x = vertical ? vector3df(1.f, 0.f, 0.f) : billboardNormalised(vector3df(-d.Z, 0.f, d.X));
                    axes.right = billboardNormalised(x * a.X + d * a.Y + x.crossProduct(d) * a.Z);
                } else {
                    axes.right = billboardNormalised(a);
                }
            }
            axes.up = d;
            axes.right *= 0.5f;
            axes.up *= 0.5f;
        }

        // The factor 2 cancels the half-length axes, so the pivot is in world units: with
        // perpendicular axes, a pivot.X of 1 moves the quad 1 unit, whatever its size.
        vector3df offset = (axes.right * p.pivot.X + axes.up * p.pivot.Y) * 2.f;
        if (p.spinAngle != 0.f) {
            vector3df n = billboardNormalised(axes.right.crossProduct(axes.up));
            // Only the sign of spinAxis.X counts here: zero or less reverses the turn. The offset
            // is turned too, so the quad swings round the particle's position and not its own
            // centre.
            if (p.spinAxis.X <= 0.f)
                n = -n;
            axes.right = rotated(axes.right, n, p.spinAngle);
            axes.up = rotated(axes.up, n, p.spinAngle);
            offset = rotated(offset, n, p.spinAngle);
        }
        vector3df centre = p.position;
        if (local)
            centre = ignoreRotation ? centre + world->getTranslation() : world->transformVect(centre);
        centre += offset;
        // Size comes after the spin, so width and height follow the turned quad; scaling earlier
        // would also alter the normal's input for the spin.
        axes.right *= p.size.X;
        axes.up *= p.size.Y;

        if (m_CenterVertex)
            position.write(v, centre);
        position.write(v + c, centre - axes.right + axes.up);
        position.write(v + c + 1, centre - axes.right - axes.up);
        position.write(v + c + 2, centre + axes.right - axes.up);
        position.write(v + c + 3, centre + axes.right + axes.up);

        const float* m = p.textureMatrix;
        const float* r = p.textureRect;
        // Only two opposite corners are transformed, and the other two combine their coordinates.
        // With identity transforms and the rectangle (0, 0, 1, 1), the corners get (0, 0), (0, 1),
        // (1, 1) and (1, 0).
        core::vector2df first(m[0] * r[0] + m[1] * r[1] + m[2], m[3] * r[0] + m[4] * r[1] + m[5]);
        core::vector2df second(m[0] * r[2] + m[1] * r[3] + m[2], m[3] * r[2] + m[4] * r[3] + m[5]);
        applyTextureTransform(first);
        applyTextureTransform(second);
        if (m_CenterVertex)
            texCoord.write(v, core::vector2df((first.X + second.X) / 2.f, (first.Y + second.Y) / 2.f));
        texCoord.write(v + c, first);
        texCoord.write(v + c + 1, core::vector2df(first.X, second.Y));
        texCoord.write(v + c + 2, second);
        texCoord.write(v + c + 3, core::vector2df(second.X, first.Y));

        if (m_CenterVertex) {
            vector3df own[5];
            const vector3df* normals = sharedNormals;
            // Modes 4 and 5 have axes of their own for each particle, so the shared normals do not
            // apply to them.
            if (mode == 4 || mode == 5) {
                quadNormals(axes, own);
                normals = own;
            }
            for (std::uint32_t k = 0; k < 5; ++k)
                normal.write(v + k, normals[k]);
        }
    }
    // Reached even when mapping failed, since streams earlier in the chain may already be mapped.
    for (SMappedStream* s : mapped)
        s->release();
}

} // namespace ps
} // namespace collada
} // namespace zanith

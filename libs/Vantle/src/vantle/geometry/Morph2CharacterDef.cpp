#include "vantle/geometry/Morph2CharacterDef.h"

#include "vantle/display/Character.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"

#include <cmath>

namespace vantle {

namespace {

// One morph fill-style record into its start and end styles. Matrices are
// used as read: the morph tags give them in the gradient and bitmap units.
void readMorphFillStyle(Stream* in, MovieDefinitionSub* movie, FillStyle& start, FillStyle& end)
{
    const int type = in->readU8();
    start.type = type;
    end.type = type;
    if (type == FillStyle::SOLID) {
        start.color.readRGBA(in);
        end.color.readRGBA(in);
    } else if (type == FillStyle::LINEAR_GRADIENT || type == FillStyle::RADIAL_GRADIENT) {
        for (FillStyle* style : {&start, &end}) {
            Matrix m;
            m.read(in);
            Matrix inverse;
            inverse.setInverse(m);
            style->gradientMatrix = gradientBaseMatrix(type);
            style->gradientMatrix.concatenate(inverse);
        }
        // All eight bits count here.
        const int count = in->readU8();
        start.gradients.resize(count);
        end.gradients.resize(count);
        for (int i = 0; i < count; ++i) {
            start.gradients[i].ratio = in->readU8();
            start.gradients[i].color.readRGBA(in);
            end.gradients[i].ratio = in->readU8();
            end.gradients[i].color.readRGBA(in);
        }
        if (count != 0) {
            start.color = start.gradients[0].color;
            end.color = end.gradients[0].color;
        }
    } else if (type >= FillStyle::BITMAP_FIRST && type <= FillStyle::BITMAP_LAST) {
        const int id = in->readU16();
        BitmapCharacterDef* bitmap = movie ? movie->getBitmapCharacter(id) : nullptr;
        start.bitmapCharacter = bitmap;
        end.bitmapCharacter = bitmap;
        for (FillStyle* style : {&start, &end}) {
            Matrix m;
            m.read(in);
            style->bitmapMatrix.setInverse(m);
        }
    }
}

void readMorphLineStyle(Stream* in, int tagType, MovieDefinitionSub* movie, LineStyle& start, LineStyle& end)
{
    // Widths stay in twips.
    start.width = float(in->readU16());
    end.width = float(in->readU16());
    if (tagType != 84) {
        start.color.readRGBA(in);
        end.color.readRGBA(in);
        return;
    }
    in->readUInt(2); // start cap
    const std::uint32_t join = in->readUInt(2);
    const bool hasFill = in->readBool();
    in->readUInt(11); // scaling and hinting, reserved bits, no close, end cap
    if (join == 2)
        in->readU16();
    if (!hasFill) {
        start.color.readRGBA(in);
        end.color.readRGBA(in);
    } else {
        FillStyle unusedStart;
        FillStyle unusedEnd;
        readMorphFillStyle(in, movie, unusedStart, unusedEnd);
    }
}

int readCount(Stream* in)
{
    int count = in->readU8();
    if (count == 255)
        count = in->readU16();
    return count;
}

// Reads count start and end styles in pairs; a pair the tag does not hold
// whole is dropped and ends the arrays.
template <class Style, class Read>
void readPairs(Stream* in, int count, array<Style>& starts, array<Style>& ends, Read read)
{
    for (int i = 0; i < count && !in->isOverrun(); ++i) {
        Style start;
        Style end;
        read(start, end);
        if (in->isOverrun())
            break;
        starts.push_back(start);
        ends.push_back(end);
    }
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The morph's width rule: whole start and end widths, rounded between them,
// kept to 16 bits.
float lerpWidth(float a, float b, float t)
{
    const auto whole = [](float w) -> std::int32_t {
        return w >= 0.0f && w < 4294967296.0f ? std::int32_t(std::uint16_t(std::uint32_t(w))) : 0;
    };
    const std::int32_t w1 = whole(a);
    const std::int32_t w2 = whole(b);
    const float value = float(w1) + 0.5f + float(w2 - w1) * t;
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0.0f;
    return float(std::uint16_t(std::int32_t(value)));
}

} // namespace

Morph2CharacterDef::Morph2CharacterDef(Player* player)
    : ShapeCharacterDef(player)
    , m_start(new ShapeCharacterDef(player))
    , m_end(new ShapeCharacterDef(player))
{
}

Morph2CharacterDef::~Morph2CharacterDef()
{
    delete m_meshSet;
}

void Morph2CharacterDef::read(Stream* in, int tagType, bool, MovieDefinitionSub* movie)
{
    Rect bound;
    bound.read(in);
    m_start->setBound(bound);
    bound.read(in);
    m_end->setBound(bound);
    if (tagType == 84) {
        Rect unused;
        unused.read(in);
        unused.read(in);
        in->readUInt(6);
        m_usesNonScalingStrokes = in->readBool();
        m_usesScalingStrokes = in->readBool();
    }
    m_endEdgesOffset = in->readU32();

    m_fillStyleCount = readCount(in);
    readPairs(in, m_fillStyleCount, m_start->getFillStyles(), m_end->getFillStyles(),
        [&](FillStyle& start, FillStyle& end) { readMorphFillStyle(in, movie, start, end); });
    m_lineStyleCount = readCount(in);
    readPairs(in, m_lineStyleCount, m_start->getLineStyles(), m_end->getLineStyles(),
        [&](LineStyle& start, LineStyle& end) { readMorphLineStyle(in, tagType, movie, start, end); });

    const array<FillStyle>& startFills = m_start->getFillStyles();
    const array<LineStyle>& startLines = m_start->getLineStyles();
    m_start->read(in, tagType, false, movie);
    in->align();
    m_end->read(in, tagType, false, movie);

    m_fillStyles.resize(startFills.size());
    for (int i = 0; i < startFills.size(); ++i)
        m_fillStyles[i].gradients.resize(startFills[i].gradients.size());
    m_lineStyles.resize(startLines.size());
    const array<Path>& startPaths = m_start->getPaths();
    m_paths.resize(startPaths.size());
    for (int i = 0; i < startPaths.size(); ++i)
        m_paths[i].edges.resize(startPaths[i].edges.size());
}

void Morph2CharacterDef::interpolate(float r)
{
    m_bound.setLerp(m_start->getBoundRect(), m_end->getBoundRect(), r);

    // The style arrays are read in pairs; new-styles records in either
    // record stream may still leave them of different lengths, and a style
    // without a partner is drawn as it is.
    const array<FillStyle>& startFills = m_start->getFillStyles();
    const array<FillStyle>& endFills = m_end->getFillStyles();
    for (int i = 0; i < m_fillStyles.size(); ++i) {
        const FillStyle& from = startFills[i];
        m_fillStyles[i].setLerp(from, i < endFills.size() ? endFills[i] : from, r);
    }
    const array<LineStyle>& startLines = m_start->getLineStyles();
    const array<LineStyle>& endLines = m_end->getLineStyles();
    for (int i = 0; i < m_lineStyles.size(); ++i) {
        const LineStyle& from = startLines[i];
        const LineStyle& to = i < endLines.size() ? endLines[i] : from;
        m_lineStyles[i].width = lerpWidth(from.width, to.width, r);
        m_lineStyles[i].color.setLerp(from.color, to.color, r);
    }

    // The end shape's edges pair with the start shape's as one sequence
    // across its paths. A start edge left without a partner (the end shape
    // has fewer edges) is drawn as it is in the start shape.
    const array<Path>& startPaths = m_start->getPaths();
    const array<Path>& endPaths = m_end->getPaths();
    int k = 0;
    int e = 0;
    for (int i = 0; i < m_paths.size(); ++i) {
        const Path& from = startPaths[i];
        Path& path = m_paths[i];
        path.fill0 = from.fill1;
        path.fill1 = from.fill0;
        path.line = from.line;
        if (k < endPaths.size()) {
            path.startX = lerp(from.startX, endPaths[k].startX, r);
            path.startY = lerp(from.startY, endPaths[k].startY, r);
        } else {
            path.startX = from.startX;
            path.startY = from.startY;
        }
        path.edges.resize(from.edges.size());
        for (int j = 0; j < from.edges.size(); ++j) {
            const Edge& a = from.edges[j];
            while (k < endPaths.size() && e >= endPaths[k].edges.size()) {
                ++k;
                e = 0;
            }
            if (k >= endPaths.size()) {
                path.edges[j] = a;
                continue;
            }
            const Edge& b = endPaths[k].edges[e];
            path.edges[j] = Edge(lerp(a.cx, b.cx, r), lerp(a.cy, b.cy, r), lerp(a.ax, b.ax, r), lerp(a.ay, b.ay, r));
            if (++e >= endPaths[k].edges.size()) {
                ++k;
                e = 0;
            }
        }
    }
}

void Morph2CharacterDef::display(Character* instance)
{
    const float r = instance->getRatio();
    const Matrix& matrix = instance->getWorldMatrix();
    const CxForm& cxForm = instance->getWorldCxForm();
    const float scale = maxScale(matrix);
    Character* parent = instance->getParent();
    const float pixelScale = parent ? parent->getPixelScale() : 1.0f;
    // As for a plain shape, a matrix that scales to nothing draws nothing.
    if (std::fabs(scale) < 1e-6f)
        return;
    const float tolerance = 20.0f / (pixelScale * scale) * 0.75f;
    if (!(tolerance > 0.0f) || std::isinf(tolerance))
        return;
    // The styles and edges are blended only when the ratio moves: blending
    // drops the gradient bitmaps, which would be rebuilt every frame.
    if (m_lastRatio != r || !m_meshSet) {
        interpolate(r);
        delete m_meshSet;
        m_lastRatio = r;
        m_meshSet = createMeshSet(tolerance);
    }
    if (m_meshSet)
        m_meshSet->display(matrix, cxForm, m_fillStyles, m_lineStyles);
}

} // namespace vantle

/*
 * Parses a shape's bit-packed records into paths of quadratic edges, tests points against them and
 * draws them through mesh sets. While reading, a pen position in twips runs through the records,
 * and the current path is closed at a move or style change so that one path has one set of styles.
 * Drawing turns the transform's scale into an error tolerance and looks for a cached mesh set near
 * it, building one when none fits. The cache is owned here and has to stay sorted from coarse to
 * fine, because the search stops early on that order.
 */
#include "vantle/geometry/ShapeCharacterDef.h"

#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/render/tessellator.h"
#include "vantle/io/Stream.h"

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

// Reads counted styles one by one; a style the tag does not hold whole is
// dropped and ends the array.
template <class Style>
void readStyles(Stream* in, int count, int tagType, MovieDefinitionSub* movie, array<Style>& styles)
{
    // Testing for overrun on each turn keeps a large count in a short tag from filling the array
    // with styles that are not there.
    for (int i = 0; i < count && !in->isOverrun(); ++i) {
        styles.push_back(Style());
        styles.back().read(in, tagType, movie);
        if (in->isOverrun())
            styles.resize(styles.size() - 1);
    }
}

} // namespace

float maxScale(const Matrix& matrix)
{
    const float a = matrix.m[0][0];
    const float b = matrix.m[0][1];
    const float c = matrix.m[1][0];
    const float d = matrix.m[1][1];
    // Rows (3, 4) and (0, 2) have lengths 5 and 2, so the answer is 5.
    return std::sqrt(std::max(a * a + b * b, c * c + d * d));
}

ShapeCharacterDef::ShapeCharacterDef(Player* player)
    : CharacterDef(player)
{
}

ShapeCharacterDef::~ShapeCharacterDef()
{
    clearMeshes();
}

ShapeCharacterDef& ShapeCharacterDef::operator=(const ShapeCharacterDef& other)
{
    if (this == &other)
        return *this;
    m_fillStyles = other.m_fillStyles;
    m_lineStyles = other.m_lineStyles;
    m_paths = other.m_paths;
    m_bound = other.m_bound;
    m_edgeBound = other.m_edgeBound;
    m_usesNonScalingStrokes = other.m_usesNonScalingStrokes;
    m_usesScalingStrokes = other.m_usesScalingStrokes;
    return *this;
}

void ShapeCharacterDef::readFillStyles(Stream* in, int tagType, MovieDefinitionSub* movie)
{
    int count = in->readU8();
    // Above tag type 2 a count byte of 255 announces a 16-bit count; up to type 2 it simply means
    // 255 styles.
    if (tagType > 2 && count == 255)
        count = in->readU16();
    readStyles(in, count, tagType, movie, m_fillStyles);
}

void ShapeCharacterDef::readLineStyles(Stream* in, int tagType, MovieDefinitionSub* movie)
{
    int count = in->readU8();
    // Unlike the fill count, this escape to 16 bits holds for every tag type.
    if (count == 255)
        count = in->readU16();
    readStyles(in, count, tagType, movie, m_lineStyles);
}

void ShapeCharacterDef::read(Stream* in, int tagType, bool withStyles, MovieDefinitionSub* movie)
{
    if (withStyles) {
        m_bound.read(in);
        if (tagType == 83) {
            m_edgeBound.read(in);
            const std::uint8_t flags = in->readU8();
            m_usesScalingStrokes = (flags & 1) != 0;
            m_usesNonScalingStrokes = (flags & 2) != 0;
        }
        readFillStyles(in, tagType, movie);
        readLineStyles(in, tagType, movie);
    }
    // Glyph outlines carry no styles of their own: their indices name the
    // styles they are drawn with.
    const bool checkStyles = withStyles || m_fillStyles.size() != 0 || m_lineStyles.size() != 0;
    bool reported = false;
    auto styleIndex = [&](std::uint32_t value, int base, int count) -> std::int32_t {
        // Zero stands for no style, so it must not be shifted by the base.
        if (value == 0)
            return 0;
        // Indices count from 1 across the joined arrays: with base 3, value 2 gives 5, which is
        // the last of 5 styles but becomes 0 when there are 4.
        const std::int64_t index = std::int64_t(value) + base;
        if (checkStyles && index > count) {
            if (!reported)
                logError("shape style index %lld is beyond its %d styles\n", static_cast<long long>(index), count);
            reported = true;
            return 0;
        }
        return std::int32_t(index);
    };

    int fillBits = int(in->readUInt(4));
    int lineBits = int(in->readUInt(4));
    int fillBase = 0;
    int lineBase = 0;
    float x = 0.0f;
    float y = 0.0f;
    Path current;
    auto flush = [&]() {
        if (!current.isEmpty()) {
            m_paths.push_back(current);
            m_paths.back().newShape = false;
        }
        // Only the edges go; the start point, fills and line stay in current, so the next path
        // inherits whatever its record does not change.
        current.edges.resize(0);
    };

    while (true) {
        if (in->readUInt(1)) {
            const bool straight = in->readBool();
            // The 4-bit field holds the width less two, giving deltas of 2 to 17 bits.
            const int n = int(in->readUInt(4)) + 2;
            if (straight) {
                float dx = 0.0f;
                float dy = 0.0f;
                if (in->readBool()) {
                    dx = float(in->readSInt(n));
                    dy = float(in->readSInt(n));
                } else if (in->readBool()) {
                    dy = float(in->readSInt(n));
                } else {
                    dx = float(in->readSInt(n));
                }
                x += dx;
                y += dy;
                // A straight edge is stored as a curve whose control point lies on its anchor.
                current.edges.push_back(Edge(x, y, x, y));
            } else {
                // The anchor's delta starts at the control point, not at the pen: from (100, 100),
                // deltas (20, 0) and (0, 30) give control (120, 100) and anchor (120, 130).
                // Separate statements keep the four reads in stream order.
                const float cx = x + float(in->readSInt(n));
                const float cy = y + float(in->readSInt(n));
                const float ax = cx + float(in->readSInt(n));
                const float ay = cy + float(in->readSInt(n));
                current.edges.push_back(Edge(cx, cy, ax, ay));
                x = ax;
                y = ay;
            }
            continue;
        }
        // A record the tag does not hold reads as all zeros: the end record.
        const std::uint32_t flags = in->readUInt(5);
        if (flags == 0) {
            flush();
            break;
        }
        if (flags & 0x01) {
            flush();
            const int m = int(in->readUInt(5));
            // A move is measured from the shape's origin, whereas edges are relative to the pen.
            x = float(in->readSInt(m));
            y = float(in->readSInt(m));
            current.startX = x;
            current.startY = y;
        }
        if ((flags & 0x02) && fillBits > 0) {
            flush();
            // The new path begins where the pen stands, since a style change need not come with a
            // move.
            current.startX = x;
            current.startY = y;
            current.fill0 = styleIndex(in->readUInt(fillBits), fillBase, m_fillStyles.size());
        }
        if ((flags & 0x04) && fillBits > 0) {
            flush();
            current.startX = x;
            current.startY = y;
            current.fill1 = styleIndex(in->readUInt(fillBits), fillBase, m_fillStyles.size());
        }
        if ((flags & 0x08) && lineBits > 0) {
            flush();
            current.startX = x;
            current.startY = y;
            current.line = styleIndex(in->readUInt(lineBits), lineBase, m_lineStyles.size());
        }
        if (flags & 0x10) {
            flush();
            current.fill0 = -1;
            current.fill1 = -1;
            current.line = -1;
            // An edgeless path marks where a new group of styles begins; flush clears newShape on
            // the paths it stores, which keeps the two kinds apart.
            Path marker;
            marker.newShape = true;
            m_paths.push_back(marker);
            // The bases must be taken before the new arrays are appended: with 3 fill styles
            // already held, index 1 of the new array becomes 4.
            fillBase = m_fillStyles.size();
            lineBase = m_lineStyles.size();
            readFillStyles(in, tagType, movie);
            readLineStyles(in, tagType, movie);
            // The new arrays come with their own index widths, which apply from the next record
            // on.
            fillBits = int(in->readUInt(4));
            lineBits = int(in->readUInt(4));
        }
    }
}

void ShapeCharacterDef::computeBound(const array<Path>& paths, Rect* out)
{
    // The box starts inside out so that the first point replaces all four limits; with no paths it
    // is returned inside out.
    float xMin = 1e10f;
    float yMin = 1e10f;
    float xMax = -1e10f;
    float yMax = -1e10f;
    auto take = [&](float x, float y) {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    };
    for (const Path& path : paths) {
        take(path.startX, path.startY);
        for (const Edge& e : path.edges)
            take(e.ax, e.ay);
    }
    // A pixel is 20 twips, so 400 becomes 20.
    out->xMin = xMin * 0.05f;
    out->xMax = xMax * 0.05f;
    out->yMin = yMin * 0.05f;
    out->yMax = yMax * 0.05f;
}

bool ShapeCharacterDef::pointTestLocal(float x, float y, bool)
{
    // The box rejects far points before the costlier walk over the paths; points exactly on its
    // border go on to that walk.
    if (x < m_bound.xMin || x > m_bound.xMax || y < m_bound.yMin || y > m_bound.yMax)
        return false;
    for (const Path& path : m_paths) {
        if (path.pointTest(x, y))
            return true;
    }
    return false;
}

void ShapeCharacterDef::getBound(Rect* bounds)
{
    *bounds = m_bound;
}

void ShapeCharacterDef::display(Character* instance)
{
    // Without a live parent the instance is drawn at the scale of one.
    Character* parent = instance->getParent();
    const float pixelScale = parent ? parent->getPixelScale() : 1.0f;
    displayWithStyles(instance->getWorldMatrix(), instance->getWorldCxForm(), pixelScale, m_fillStyles,
        m_lineStyles);
}

void ShapeCharacterDef::displayWithStyles(const Matrix& matrix, const CxForm& cxForm, float pixelScale,
    array<FillStyle>& fillStyles, array<LineStyle>& lineStyles)
{
    const float scale = maxScale(matrix);
    // A collapsed matrix shows nothing, and its scale would be the divisor below.
    if (std::fabs(scale) < 1e-6f)
        return;
    const float tolerance = getCurveMaxPixelError() / (scale * pixelScale);
    // A pixel scale of nothing (or not a number) gives no usable tolerance.
    if (!(tolerance > 0.0f) || std::isinf(tolerance))
        return;
    for (MeshSet* set : m_meshSets) {
        const float t = set->getTolerance();
        // Sets run from coarse to fine, so one over three times finer than needed ends the search.
        // For a tolerance of 10, a set at 6 is used, while one at 3 stops the loop and a new set
        // is built.
        if (tolerance > 3.0f * t)
            break;
        if (tolerance > t) {
            set->display(matrix, cxForm, fillStyles, lineStyles);
            return;
        }
    }
    // Building finer than needed leaves room for zooming: a need of 10 builds at 7.5, which then
    // serves tolerances above 7.5 and up to 22.5.
    MeshSet* set = createMeshSet(tolerance * 0.75f);
    if (!set)
        return;
    m_meshSets.push_back(set);
    // Drawing comes before sorting and trimming, because the new set may itself be the finest and
    // be deleted below.
    set->display(matrix, cxForm, fillStyles, lineStyles);
    sortMeshes();
    while (m_meshSets.size() > kMaxMeshSets) {
        delete m_meshSets.back();
        m_meshSets.resize(m_meshSets.size() - 1);
    }
}

MeshSet* ShapeCharacterDef::createMeshSet(float tolerance)
{
    // The caller takes ownership; displayWithStyles puts the set in the cache, and clearMeshes or
    // the trimming there deletes it.
    return new MeshSet(this, tolerance);
}

void ShapeCharacterDef::clearMeshes()
{
    for (MeshSet* set : m_meshSets)
        delete set;
    m_meshSets.resize(0);
}

void ShapeCharacterDef::sortMeshes()
{
    std::stable_sort(m_meshSets.begin(), m_meshSets.end(),
        [](const MeshSet* a, const MeshSet* b) { return a->getTolerance() > b->getTolerance(); });
}

} // namespace vantle

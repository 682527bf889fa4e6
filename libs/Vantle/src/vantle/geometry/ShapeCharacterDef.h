#pragma once

#include "vantle/core/array.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/geometry/FillStyle.h"
#include "vantle/geometry/LineStyle.h"
#include "vantle/geometry/Path.h"
#include "vantle/geometry/Rect.h"

#include <cstdint>

namespace vantle {

class MeshSet;
class MovieDefinitionSub;
struct CxForm;
struct Matrix;

// A shape of the movie (the DefineShape tags, and glyph outlines without
// styles): paths of quadratic edges in twips with their fill and line
// styles. It answers its bounds and hit tests and draws through mesh sets
// cached by error tolerance.
class ShapeCharacterDef : public CharacterDef
{
public:
    // The cache keeps at most this many mesh sets; the finest go first.
    static constexpr int kMaxMeshSets = 8;

    explicit ShapeCharacterDef(Player* player);
    ~ShapeCharacterDef() override;
    // Styles, paths, bounds and flags; the cache is not copied.
    ShapeCharacterDef& operator=(const ShapeCharacterDef& other);

    // The tag body after the character id; withStyles reads the bounds and
    // style arrays first. Style indices beyond the arrays read as none.
    void read(Stream* in, int tagType, bool withStyles, MovieDefinitionSub* movie);
    // A counted style array, appended.
    void readFillStyles(Stream* in, int tagType, MovieDefinitionSub* movie);
    void readLineStyles(Stream* in, int tagType, MovieDefinitionSub* movie);

    void display(Character* instance) override;
    bool pointTestLocal(float x, float y, bool testShape) override;
    void getBound(Rect* bounds) override;

    // Draws through the cached mesh set that fits the transform, built when
    // none fits; nothing for a matrix that scales to nothing.
    void displayWithStyles(const Matrix& matrix, const CxForm& cxForm, float pixelScale,
        array<FillStyle>& fillStyles, array<LineStyle>& lineStyles);
    // A new mesh set of this shape at tolerance (twips).
    virtual MeshSet* createMeshSet(float tolerance);

    // The bounds in pixels of the start points and anchors of paths.
    static void computeBound(const array<Path>& paths, Rect* out);
    void clearMeshes();
    // Largest tolerance first.
    void sortMeshes();

    array<FillStyle>& getFillStyles() { return m_fillStyles; }
    array<LineStyle>& getLineStyles() { return m_lineStyles; }
    array<Path>& getPaths() { return m_paths; }
    const array<Path>& getPaths() const { return m_paths; }
    const Rect& getBoundRect() const { return m_bound; }
    void setBound(const Rect& bound) { m_bound = bound; }
    const Rect& getEdgeBound() const { return m_edgeBound; }
    bool usesNonScalingStrokes() const { return m_usesNonScalingStrokes; }
    bool usesScalingStrokes() const { return m_usesScalingStrokes; }
    std::int32_t getMeshSetCount() const { return m_meshSets.size(); }
    MeshSet* getMeshSet(int index) const { return m_meshSets[index]; }

protected:
    array<FillStyle> m_fillStyles;
    array<LineStyle> m_lineStyles;
    array<Path> m_paths;
    Rect m_bound;
    Rect m_edgeBound;
    bool m_usesNonScalingStrokes = false;
    bool m_usesScalingStrokes = false;
    array<MeshSet*> m_meshSets;
};

// The larger length of the matrix's two rows: how much it scales at most.
float maxScale(const Matrix& matrix);

} // namespace vantle

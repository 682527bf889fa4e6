#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

class FillStyle;
class LineStrip;
class LineStyle;
class Mesh;
class ShapeCharacterDef;
struct CxForm;
struct Matrix;

// A shape tessellated at one error tolerance: layers drawn in order, each
// with meshes by 0-based fill style and line strips. Owns all of them.
class MeshSet : public HeapAllocated
{
public:
    struct Layer
    {
        array<Mesh*> meshes; // null where a style has no mesh
        array<LineStrip*> lineStrips;
    };

    // Tessellates shape at tolerance (twips) through the installed
    // tessellator (build unless another is installed).
    MeshSet(ShapeCharacterDef* shape, float tolerance);
    // An empty set of that tolerance, for the tessellator to fill.
    explicit MeshSet(float tolerance);
    ~MeshSet();
    MeshSet(const MeshSet&) = delete;
    MeshSet& operator=(const MeshSet&) = delete;

    float getTolerance() const { return m_tolerance; }
    // Draws every layer with these styles; meshes and strips whose style is
    // not in the arrays are skipped.
    void display(const Matrix& matrix, const CxForm& cxForm, array<FillStyle>& fillStyles,
        array<LineStyle>& lineStyles) const;

    // The builders the tessellator fills the set with; they work in the last
    // layer (made when there is none).
    void newLayer();
    // Null for a negative style.
    Mesh* getMesh(int style);
    void setTriangleStrip(int style, const float* points, int count);
    void addLineStrip(int style, const float* points, int count);

    std::int32_t getLayerCount() const { return m_layers.size(); }
    const Layer& getLayer(int index) const { return m_layers[index]; }

    // The body of the tessellating constructor.
    static void tessellate(MeshSet* set, ShapeCharacterDef* shape, float tolerance);
    // The tessellator: flattens the shape's paths (curves within tolerance,
    // twips), gathers them per style and triangulates them into layers of
    // pixel meshes and line strips; a new sub-shape starts a new layer.
    // While the canvas flags are set the tolerance is lowered by 0.8, strokes
    // become solid outlines and fills and strokes get an edge fringe.
    static void build(MeshSet* set, ShapeCharacterDef* shape, float tolerance);

private:
    Layer& lastLayer();

    float m_tolerance;
    array<Layer> m_layers;
};

} // namespace vantle

#pragma once

namespace vantle {

class MeshSet;
class ShapeCharacterDef;

// The tessellator: turns a shape's paths, at an error tolerance in twips,
// into the layers, meshes and line strips of a mesh set through its
// builders. MeshSet::build is installed from the start; with none (null)
// mesh sets stay empty.
using TessellateFunction = void (*)(MeshSet* set, ShapeCharacterDef* shape, float tolerance);
void setTessellateFunction(TessellateFunction function);
TessellateFunction getTessellateFunction();

// The tessellator's two mode flags, 0 by default, set while the drawing-API
// canvas builds its mesh set: A gives fills and strokes an edge fringe, B
// makes strokes solid outlines; while either is set the tolerance is lowered
// by the factor 0.8.
void setTessellatorFlagA(int value);
int getTessellatorFlagA();
void setTessellatorFlagB(int value);
int getTessellatorFlagB();

// The curve error of shape tolerances in pixels, 1.0 by default; kept within
// 1e-6 to 1e6.
void setCurveMaxPixelError(float error);
float getCurveMaxPixelError();

} // namespace vantle

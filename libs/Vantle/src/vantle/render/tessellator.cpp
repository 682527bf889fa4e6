/*
 * Keeps the tessellation settings in variables shared by the whole process: the function to call,
 * two flags and the curve error. Setters overwrite them and getters return the present value; only
 * the curve error is limited before it is stored.
 */
#include "vantle/render/tessellator.h"

#include "vantle/geometry/MeshSet.h"

namespace vantle {

namespace {

TessellateFunction s_tessellate = &MeshSet::build;
int s_flagA = 0;
int s_flagB = 0;
float s_curveError = 1.0f;

} // namespace

void setTessellateFunction(TessellateFunction function)
{
    s_tessellate = function;
}

TessellateFunction getTessellateFunction()
{
    return s_tessellate;
}

void setTessellatorFlagA(int value)
{
    s_flagA = value;
}

int getTessellatorFlagA()
{
    return s_flagA;
}

void setTessellatorFlagB(int value)
{
    s_flagB = value;
}

int getTessellatorFlagB()
{
    return s_flagB;
}

// Zero and negative values become 1e-6.
void setCurveMaxPixelError(float error)
{
    // Not-a-number fails both tests and takes the default.
    if (error < 1e-6f)
        error = 1e-6f;
    else if (error > 1e6f)
        error = 1e6f;
    else if (!(error == error))
        error = 1.0f;
    s_curveError = error;
}

float getCurveMaxPixelError()
{
    return s_curveError;
}

} // namespace vantle

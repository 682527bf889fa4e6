#include "vantle/geometry/MeshSet.h"

#include "vantle/render/RenderHandler.h"
#include "vantle/geometry/FillStyle.h"
#include "vantle/geometry/LineStrip.h"
#include "vantle/geometry/LineStyle.h"
#include "vantle/geometry/Mesh.h"
#include "vantle/render/tessellator.h"

namespace vantle {

MeshSet::MeshSet(ShapeCharacterDef* shape, float tolerance)
    : m_tolerance(tolerance)
{
    tessellate(this, shape, tolerance);
}

MeshSet::MeshSet(float tolerance)
    : m_tolerance(tolerance)
{
}

MeshSet::~MeshSet()
{
    for (Layer& layer : m_layers) {
        for (Mesh* mesh : layer.meshes)
            delete mesh;
        for (LineStrip* strip : layer.lineStrips)
            delete strip;
    }
}

void MeshSet::tessellate(MeshSet* set, ShapeCharacterDef* shape, float tolerance)
{
    TessellateFunction function = getTessellateFunction();
    if (!function || !shape)
        return;
    if (getTessellatorFlagA() || getTessellatorFlagB())
        tolerance *= 0.8f;
    function(set, shape, tolerance);
}

void MeshSet::display(const Matrix& matrix, const CxForm& cxForm, array<FillStyle>& fillStyles,
    array<LineStyle>& lineStyles) const
{
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    handler->currentMatrix = matrix;
    handler->currentCxForm = cxForm;
    for (const Layer& layer : m_layers) {
        for (int j = 0; j < layer.meshes.size(); ++j) {
            if (layer.meshes[j] && j < fillStyles.size())
                layer.meshes[j]->display(fillStyles[j], 1.0f);
        }
        for (const LineStrip* strip : layer.lineStrips) {
            const int style = strip->getStyle();
            if (style >= 0 && style < lineStyles.size())
                strip->display(lineStyles[style], 1.0f);
        }
    }
}

void MeshSet::newLayer()
{
    m_layers.push_back(Layer());
}

MeshSet::Layer& MeshSet::lastLayer()
{
    if (m_layers.size() == 0)
        newLayer();
    return m_layers.back();
}

Mesh* MeshSet::getMesh(int style)
{
    if (style < 0)
        return nullptr;
    Layer& layer = lastLayer();
    while (layer.meshes.size() < style + 1)
        layer.meshes.push_back(nullptr);
    if (!layer.meshes[style])
        layer.meshes[style] = new Mesh();
    return layer.meshes[style];
}

void MeshSet::setTriangleStrip(int style, const float* points, int count)
{
    if (Mesh* mesh = getMesh(style))
        mesh->setTriangleStrip(points, count);
}

void MeshSet::addLineStrip(int style, const float* points, int count)
{
    lastLayer().lineStrips.push_back(new LineStrip(style, points, count));
}

} // namespace vantle

#pragma once

#include "zanith/gui/IGUIMeshViewer.h"

#include <cstdint>

namespace zanith {
namespace gui {

class CGUIMeshViewer : public IGUIMeshViewer
{
public:
    CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);
    ~CGUIMeshViewer() override;

    // The frame needs the skin and the mesh the driver: without the one or
    // the other it is left out.
    void draw() override;

    void setMesh(const boost::intrusive_ptr<scene::IMesh>& mesh) override { Mesh = mesh; }
    boost::intrusive_ptr<scene::IMesh> getMesh() const override { return Mesh; }
    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) override { Material = material; }
    boost::intrusive_ptr<video::CMaterial> getMaterial() const override { return Material; }

private:
    boost::intrusive_ptr<video::CMaterial> Material;
    boost::intrusive_ptr<scene::IMesh> Mesh;
};

} // namespace gui
} // namespace zanith

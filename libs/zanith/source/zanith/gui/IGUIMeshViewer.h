#pragma once

#include "zanith/gui/IGUIElement.h"
#include "zanith/scene/IMesh.h"
#include "zanith/video/material/CMaterial.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace gui {

// Shows one mesh, every buffer drawn with one material, inside a sunken
// one-pixel frame: the driver's viewport is narrowed to the inside of the
// frame while the mesh is drawn, in whatever view and projection the driver
// holds, with the identity world transformation.
class IGUIMeshViewer : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    // Null clears it.
    virtual void setMesh(const boost::intrusive_ptr<scene::IMesh>& mesh) = 0;
    virtual boost::intrusive_ptr<scene::IMesh> getMesh() const = 0;
    // Null draws with no material.
    virtual void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) = 0;
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial() const = 0;
};

using IGUIMeshViewerPtr = boost::intrusive_ptr<IGUIMeshViewer>;

} // namespace gui
} // namespace zanith

#pragma once

#include "zanith/video/CNullShaderManager.h"
#include "zanith/video/CTextureManager.h"
#include "zanith/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {

class IDevice;

namespace video {

// The driver that draws nothing.
class CNullDriver : public IVideoDriver
{
public:
    CNullDriver();

    CTextureManager* getTextureManager() const override { return &m_textureManager; }
    IShaderManager* getShaderManager() const override { return &m_shaderManager; }

private:
    mutable CTextureManager m_textureManager;
    mutable CNullShaderManager m_shaderManager;
};

// Never fails; logs which driver it is.
boost::intrusive_ptr<IVideoDriver> createNullDriver(IDevice* device);

} // namespace video
} // namespace zanith

#pragma once

// A driver that offers nothing but its texture manager, and a texture that is
// only a name: enough for the attributes that name textures.

#include "zanith/video/CTextureManager.h"
#include "zanith/video/ITexture.h"
#include "zanith/video/IVideoDriver.h"

namespace videotest {

class TestDriver : public zanith::video::IVideoDriver
{
public:
    zanith::video::CTextureManager* getTextureManager() const override { return &manager; }
    mutable zanith::video::CTextureManager manager;
};

class TestTexture : public zanith::video::ITexture
{
public:
    explicit TestTexture(const char* name) : ITexture(name) {}
};

} // namespace videotest

#pragma once

#include "standin/CallLog.h"

#include "zanith/video/texture/ITexturePolicySelector.h"

#include <boost/intrusive_ptr.hpp>

// Stand-in for the game's texture policy selector: installed in the texture
// manager's slot, it hands every texture to the selector it replaced.
class CustomTexturePolicySelector : public zanith::video::ITexturePolicySelector
{
public:
    explicit CustomTexturePolicySelector(const boost::intrusive_ptr<zanith::video::ITexturePolicySelector>& previous)
        : m_previous(previous)
    {
        CallLog::Record("CustomTexturePolicySelector::CustomTexturePolicySelector");
    }
    zanith::video::ITexturePolicy* getTexturePolicy(const boost::intrusive_ptr<zanith::video::ITexture>& texture) override
    {
        return m_previous ? m_previous->getTexturePolicy(texture) : nullptr;
    }

private:
    boost::intrusive_ptr<zanith::video::ITexturePolicySelector> m_previous;
};

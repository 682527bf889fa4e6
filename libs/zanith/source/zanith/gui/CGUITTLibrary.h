#pragma once

#include "zanith/IReferenceCounted.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace zanith {
namespace gui {

// The GUI's own FreeType library handle, shared by every TrueType face and
// living as long as one of them does.
class CGUITTLibrary : public IReferenceCounted
{
public:
    CGUITTLibrary();
    ~CGUITTLibrary() override;
    CGUITTLibrary(const CGUITTLibrary&) = delete;
    CGUITTLibrary& operator=(const CGUITTLibrary&) = delete;

    FT_Library Library = nullptr;
    // FreeType was initialised.
    bool Loaded = false;
};

} // namespace gui
} // namespace zanith

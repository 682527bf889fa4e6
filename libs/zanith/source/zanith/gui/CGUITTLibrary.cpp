/*
 * Opens a FreeType library on construction and closes it again only if opening succeeded.
 */
#include "zanith/gui/CGUITTLibrary.h"

namespace zanith {
namespace gui {

CGUITTLibrary::CGUITTLibrary() { Loaded = FT_Init_FreeType(&Library) == 0; }

CGUITTLibrary::~CGUITTLibrary()
{
    if (Loaded)
        FT_Done_FreeType(Library);
}

} // namespace gui
} // namespace zanith

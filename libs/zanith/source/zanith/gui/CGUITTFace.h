#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/gui/CGUITTLibrary.h"
#include "zanith/io/IReadFile.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace zanith {
namespace gui {

// One FreeType face, loaded from a file name or from an open file, shared by
// the TrueType fonts of its sizes.
class CGUITTFace : public IReferenceCounted
{
public:
    CGUITTFace();
    ~CGUITTFace() override;
    CGUITTFace(const CGUITTFace&) = delete;
    CGUITTFace& operator=(const CGUITTFace&) = delete;

    bool load(const char* fileName);
    // FreeType reads the face's bytes in place for as long as the face lives:
    // the face keeps the file (or, for a file without bytes in memory, a copy
    // read into its own buffer) until it is destroyed.
    bool loadFromReadFile(const io::IReadFilePtr& file);

    // The number of live faces' library, shared by all of them; null when
    // no face exists or FreeType could not be initialised.
    static boost::intrusive_ptr<CGUITTLibrary> Library;

    FT_Face Face = nullptr;

private:
    io::IReadFilePtr File;
    std::vector<unsigned char> Bytes;
};

} // namespace gui
} // namespace zanith

/*
 * Loads a font face through FreeType, from a path or from an opened file. The faces share one
 * FreeType library: a constructor that finds none creates it, later ones add a reference, and
 * destructors give theirs back. An object holds at most one face, so loading again after a success
 * is refused.
 */
#include "zanith/gui/CGUITTFace.h"

#include "zanith/os/Printer.h"

#include <limits>

namespace zanith {
namespace gui {

boost::intrusive_ptr<CGUITTLibrary> CGUITTFace::Library;

CGUITTFace::CGUITTFace()
{
    if (!Library) {
        Library = new CGUITTLibrary();
        if (!Library->Loaded) {
            os::Printer::log("Unable to initialise FreeType for the GUI's TrueType fonts", 3);
            Library.reset();
        }
    } else {
        Library->grab();
    }
}

CGUITTFace::~CGUITTFace()
{
    // Goes first, because closing the library would also free the faces that belong to it.
    if (Face)
        FT_Done_Face(Face);
    if (!Library)
        return;
    // The static pointer's own reference counts as that of the first face.
    if (Library->getReferenceCount() == 1)
        Library.reset();
    else
        Library->drop();
}

bool CGUITTFace::load(const char* fileName)
{
    if (!Library || !fileName || Face)
        return false;
    return FT_New_Face(Library->Library, fileName, 0, &Face) == 0;
}

bool CGUITTFace::loadFromReadFile(const io::IReadFilePtr& file)
{
    if (!Library || !file || Face)
        return false;
    const std::int32_t size = file->getSize();
    if (size <= 0)
        return false;
    // FreeType does not copy a memory font, so the bytes must outlive the face: either the file is
    // held or its content is kept in Bytes.
    const auto* data = static_cast<const unsigned char*>(file->getMemoryData());
    if (data) {
        File = file;
    } else {
        Bytes.resize(static_cast<std::size_t>(size));
        const std::int32_t start = file->getPos();
        if (!file->seek(0) || file->read(Bytes.data(), static_cast<std::uint32_t>(size)) != size) {
            file->seek(start);
            Bytes.clear();
            return false;
        }
        file->seek(start);
        data = Bytes.data();
    }
    if (FT_New_Memory_Face(Library->Library, data, size, 0, &Face) != 0) {
        Face = nullptr;
        File.reset();
        Bytes.clear();
        return false;
    }
    return true;
}

} // namespace gui
} // namespace zanith

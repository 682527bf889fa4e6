#pragma once

#include "vantle/core/String.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace brum {
class IOStream;
}

namespace vantle {

// What the host program gives the movie player. The host implements it and
// hands it to vantle::init; the player never owns it.
class HostInterface
{
public:
    virtual ~HostInterface() = default;

    // Where a font's file is: its name and the face's index in it.
    struct FontFile
    {
        String fileName;
        std::int32_t index = 0;
    };
    // The file of the named font; false when the host has none (the base).
    virtual bool getFontFile(const String&, FontFile*) { return false; }

    // What the glyph providers ask for: a font name in a style.
    struct FontRequest
    {
        String name;
        std::uint8_t bold = 0;
        std::uint8_t italic = 0;
    };
    // What they are told: the file, and whether to read it whole into memory
    // (the caller presets true; false lets FreeType read the file itself).
    struct FontFileInfo
    {
        String fileName;
        std::uint8_t loadIntoMemory = 1;
    };
    // The file of a font in a style; false when the host has none. The base
    // asks getFontFile for the name alone and leaves the load flag as it
    // was preset. The providers refuse a file name that leaves the data
    // folder, whatever the host answers.
    virtual bool findFont(const FontRequest& request, FontFileInfo* info);

    // A new stream on the file of that name, owned by the caller, or null.
    // The base opens a framework file stream for reading, on names inside
    // the data folder only: absolute names, drive forms and ".." that climbs
    // out are refused with a log line, since movies name files too.
    virtual brum::IOStream* openFile(const char* name);

    // What an image lookup is asked for and answers: the bitmap's size, which
    // the host may change, and the part of the texture the image uses (0 when
    // the host does not say).
    struct ImageRequest
    {
        int width = 0;
        int height = 0;
        int usedWidth = 0;
        int usedHeight = 0;
    };
    // The host's engine texture for an image name, or null; the base has
    // none. The caller's reference goes with the pointer.
    virtual boost::intrusive_ptr<zanith::video::ITexture> getImage(const char*, ImageRequest*) { return nullptr; }

    // The texture of an image that a movie loads by its url (into a target
    // clip); the base asks getImage with the same arguments.
    virtual boost::intrusive_ptr<zanith::video::ITexture> getMovieImage(const char* url, ImageRequest* request)
    {
        return getImage(url, request);
    }

    // Shows a diagnostic of the player: level 0 a message, 1 an error. The
    // text carries its own line end. The base prints it to the console.
    virtual void log(int level, const char* text);
};

} // namespace vantle

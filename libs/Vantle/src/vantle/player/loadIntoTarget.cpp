/*
 * Loads a file named by a script and puts it in the place of a character on the display list. The
 * name is first checked and joined to the player's folder, and its ending then decides the path
 * taken. A movie is read through the player and attached to the target, which stays in place. Any
 * other file that can be loaded becomes a bitmap character that replaces the target in its parent.
 * When loading fails, the target is left as it was.
 */
#include "vantle/player/loadIntoTarget.h"

#include "vantle/HostInterface.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/log.h"
#include "vantle/display/BitmapCharacter.h"
#include "vantle/display/Character.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/vantle.h"

#include "zanith/video/IVideoDriver.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

#include <cctype>
#include <cstring>

namespace vantle {

int getFileKind(const char* name)
{
    const std::size_t length = std::strlen(name);
    // The ending needs at least one character before it: ".swf" alone is FILE_KIND_OTHER, while
    // "a.SWF" is a movie.
    if (length < 5)
        return FILE_KIND_OTHER;
    const char* tail = name + length - 4;
    auto endsWith = [tail](const char* suffix) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold in names beyond ASCII.
        for (int i = 0; i < 4; ++i)
            if (std::tolower(static_cast<unsigned char>(tail[i])) != suffix[i])
                return false;
        return true;
    };
    if (endsWith(".swf"))
        return FILE_KIND_MOVIE;
    if (endsWith(".jpg"))
        return FILE_KIND_JPEG;
    return FILE_KIND_OTHER;
}

bool isContainedPath(const char* name)
{
    if (!name[0] || name[0] == '/' || name[0] == '\\')
        return false;
    if (std::strchr(name, ':'))
        return false;
    // Walks the name element by element, with either slash as separator. Only an element that is
    // exactly ".." is refused: "a/../b" fails at its second element, while "a..b/c" passes.
    const char* segment = name;
    while (true) {
        std::size_t length = std::strcspn(segment, "/\\");
        if (length == 2 && segment[0] == '.' && segment[1] == '.')
            return false;
        // The element ended at the end of the string and not at a separator, so all of them have
        // been checked.
        if (!segment[length])
            return true;
        segment += length + 1;
    }
}

String combinePath(const char* base, const char* name)
{
    if (!isContainedPath(name))
        return String();
    const int baseLength = int(std::strlen(base));
    const int nameLength = int(std::strlen(name));
    String path;
    // Sized for both parts at once: "data/" and "a.png" give 5 + 5 = 10 characters. No separator
    // is added, so a base without one would run into the name.
    path.resize(baseLength + nameLength);
    std::memcpy(path.buffer(), base, std::size_t(baseLength));
    std::memcpy(path.buffer() + baseLength, name, std::size_t(nameLength));
    return path;
}

bool getFullUrl(const char* base, const char* name, String* out)
{
    // Must come before combinePath, which gives an empty string for an empty name, and that would
    // be taken for a refusal below.
    if (!name[0]) {
        *out = base;
        return true;
    }
    String path = combinePath(base, name);
    if (path.length() == 0) {
        logError("error: refused file name '%s'\n", name);
        return false;
    }
    *out = path;
    return true;
}

SmartPtr<MovieDefinitionSub> openMovieFile(Player* player, const char* path)
{
    MovieDefinitionSub* made = player->createMovie(path);
    // The SmartPtr takes its reference before the one from createMovie is dropped. In the other
    // order the count could reach zero and free the movie.
    SmartPtr<MovieDefinitionSub> definition(made);
    // Without the library the reference createMovie made is ours.
    if (made && !s_use_cached_movie_def)
        made->dropRef();
    return definition;
}

namespace {

// The texture of the file at path from the texture manager of the video
// driver the player's context holds; null without one, or when the file has
// no texture.
boost::intrusive_ptr<zanith::video::ITexture> managedTexture(Player* player, const char* path)
{
    // Each step may be missing, and a null is carried down the chain to the result.
    PlayerContext* context = player->getContext();
    zanith::video::IVideoDriver* driver = context ? context->getVideoDriver() : nullptr;
    zanith::video::CTextureManager* manager = driver ? driver->getTextureManager() : nullptr;
    return manager ? manager->getTexture(path) : nullptr;
}

// The image file at path as a bitmap in target's place. The target keeps its
// parent's slot: name, depth and transforms pass to the image.
void loadImageInto(Player* player, const char* path, Character* target)
{
    // The image takes over a slot in the parent's display list, so a target without a parent
    // cannot be replaced.
    Character* parent = target->getParent();
    if (!parent) {
        logError("character can't replace _root\n");
        return;
    }
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    // The host's image first, else the engine's texture of that file.
    HostInterface* host = getHostInterface();
    HostInterface::ImageRequest request;
    boost::intrusive_ptr<zanith::video::ITexture> texture = host ? host->getMovieImage(path, &request) : nullptr;
    if (!texture)
        texture = managedTexture(player, path);
    if (!texture)
        return;
    const BitmapInfo::Params params = handler->createBitmapParams(texture);
    SmartPtr<BitmapInfo> info;
    // Without a format there is nothing to build a bitmap from, so info stays null and the target
    // is kept.
    if (params.format != BitmapInfo::Params::NONE)
        info = handler->createBitmapInfo(params);
    if (!info)
        return;
    // The definition belongs to no movie: the instance keeps it alive.
    SmartPtr<BitmapCharacter> definition(new BitmapCharacter(player, info.get()));
    SmartPtr<Character> image(player->createGenericCharacter(definition.get(), parent, 0));
    if (!image)
        return;
    // The call below is given a reference to the target's own name while it takes the target out
    // of the list. Without this hold the target could be freed while its name is still in use.
    SmartPtr<Character> hold(target);
    parent->replaceDisplayObjectWith(image.get(), &target->getName(), target->getDepth(), nullptr, nullptr, nullptr,
        target->getRatio(), target->getClipDepth());
}

} // namespace

void loadIntoTarget(Player* player, const char* url, Character* target)
{
    if (!player || !target)
        return;
    if (!url || !url[0]) {
        // A child is removed through its parent. A target without one cannot be removed, so only
        // its content is cleared.
        if (Character* parent = target->getParent())
            parent->removeDisplayObjectAt(target);
        else
            target->clearDisplayList();
        return;
    }
    String path;
    // A refused name has already been logged by getFullUrl, so nothing is reported here.
    if (!getFullUrl(player->getWorkdir(), url, &path))
        return;
    switch (getFileKind(path.c_str())) {
    case FILE_KIND_MOVIE:
        // A movie that cannot be read leaves the target as it was.
        if (SmartPtr<MovieDefinitionSub> definition = openMovieFile(player, path.c_str()))
            target->attachDefinition(definition.get());
        return;
    case FILE_KIND_JPEG:
        logError("vantle is not linked to jpeglib -- can't load jpeg image data!\n");
        return;
    default:
        loadImageInto(player, path.c_str(), target);
        return;
    }
}

} // namespace vantle

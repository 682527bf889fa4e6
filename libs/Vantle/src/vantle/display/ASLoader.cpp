/*
 * Loads a movie or an image for a script and shows it as the loader's child. loadUrl takes the old
 * content off the display list, resolves the address and branches on its text: a movie is opened,
 * run and added during the call, while an image goes to the root's request queue and arrives later
 * in onImageDelivered. A movie files a request as well, marked to be skipped, so its "complete"
 * event takes the same route through the loader's info object.
 */
#include "vantle/display/ASLoader.h"

#include "vantle/display/ASBitmap.h"
#include "vantle/display/ASBitmapData.h"
#include "vantle/display/ASLoaderInfo.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/ImageRequest.h"
#include "vantle/player/ImageRequestQueue.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASURLRequest.h"

#include <cstring>

namespace vantle {

namespace {

ASLoader* loaderOf(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_LOADER) ? static_cast<ASLoader*>(fn.thisPtr) : nullptr;
}

} // namespace

ASLoader::ASLoader(Player* player)
    : ASDisplayObjectContainer(player, nullptr, -1)
{
    if (!player)
        return;
    // The script engine makes the object by package and name, so its class is checked before the
    // cast. Without a player, or when creation fails, the loader has no info object and later
    // sends no event.
    SmartPtr<ASObject> info(player->getAS3Engine().createObject(String("flash.display"), String("LoaderInfo")));
    if (info && info->is(CLASS_LOADER_INFO)) {
        m_contentLoaderInfo = static_cast<ASLoaderInfo*>(info.get());
        m_contentLoaderInfo->setLoader(this);
    }
}

ASLoader::~ASLoader()
{
    m_contentLoaderInfo = nullptr;
    m_content = nullptr;
    m_movieDefinition = nullptr;
}

bool ASLoader::is(int classId) const
{
    return classId == CLASS_LOADER || ASDisplayObjectContainer::is(classId);
}

bool ASLoader::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_CONTENT_LOADER_INFO:
        out->setObject(m_contentLoaderInfo.get());
        return true;
    case M_CONTENT:
        out->setObject(m_content.get());
        return true;
    default:
        return ASDisplayObjectContainer::getStandardMember(member, out);
    }
}

void ASLoader::clearRefs(std::int32_t generation)
{
    ASDisplayObjectContainer::clearRefs(generation);
    if (!m_contentLoaderInfo)
        return;
    // The generation is passed on before the mark is tested, because the test may drop this
    // reference.
    m_contentLoaderInfo->clearRefs(generation);
    if (m_contentLoaderInfo->getMark() < generation)
        m_contentLoaderInfo = nullptr;
}

void ASLoader::thisAlive()
{
    ASDisplayObjectContainer::thisAlive();
    markReached(m_contentLoaderInfo.get());
}

MovieDefinitionSub* ASLoader::getMovieDefinition()
{
    // Null while an image is shown, since showTexture clears the definition; getCharacterDef hands
    // out the same pointer without the class test.
    return m_movieDefinition && m_movieDefinition->is(CLASS_CHARACTER_DEF) ? m_movieDefinition.get() : nullptr;
}

CharacterDef* ASLoader::getCharacterDef()
{
    return m_movieDefinition.get();
}

void ASLoader::loadUrl(const char* urlText)
{
    Player* player = getPlayer();
    if (!player)
        return;
    // Removing the content or running the new movie's scripts may drop the last outside reference
    // to this loader; this one keeps it alive until the return.
    SmartPtr<ASLoader> hold(this);
    if (Character* content = m_content.get())
        removeChildObject(content);
    String path;
    const bool allowed = getFullUrl(player->getWorkdir(), urlText, &path);
    // A refused address keeps the text as requested, so the choice below still has a name to go
    // by.
    m_url = allowed ? path : String(urlText);
    // The match is case-sensitive and may fall anywhere in the text: "a.swf?x=1" counts as a
    // movie, and so does "a.swf.xml", because this test comes first.
    if (std::strstr(m_url.c_str(), ".swf")) {
        loadMovie(path, allowed);
        return;
    }
    if (std::strstr(m_url.c_str(), ".xml"))
        return;
    // A refused image name loads nothing but completes like a missing file.
    fileImageRequest(path, !allowed);
}

void ASLoader::loadMovie(const String& path, bool allowed)
{
    Player* player = getPlayer();
    m_movieDefinition = allowed ? openMovieFile(player, path.c_str()) : nullptr;
    if (!m_movieDefinition)
        return;
    MovieDefinitionSub* definition = m_movieDefinition->is(CLASS_MOVIE_DEF_IMPL) ? m_movieDefinition.get() : nullptr;
    // Made without a parent, the instance is the root movie of its own
    // timeline; the loader becomes its parent before its scripts run.
    SmartPtr<Character> instance(player->createSpriteInstance(definition, nullptr, nullptr, -1));
    if (instance && instance->is(CLASS_SPRITE_INSTANCE)) {
        SpriteInstance* sprite = static_cast<SpriteInstance*>(instance.get());
        sprite->setParent(this);
        // The entry script and then the class constructor finish before the sprite becomes the
        // content and joins the child list, so neither finds it there yet.
        sprite->runEntryScript();
        sprite->runClassConstructor();
        m_content = sprite;
        addChildObject(sprite);
    } else {
        m_content = nullptr;
    }
    // The movie is already in place, so skip is set: the request brings no texture that could
    // replace it and serves only to complete the load.
    fileImageRequest(path, true);
}

void ASLoader::unloadContent()
{
    if (Character* content = m_content.get())
        removeChildObject(content);
    // Cleared after the removal, so the content stays referenced while it leaves the list. The
    // movie definition is kept.
    m_content = nullptr;
}

void ASLoader::fileImageRequest(const String& path, bool skip)
{
    Player* player = getPlayer();
    Root* root = player ? player->getRoot() : nullptr;
    if (root)
        root->getImageRequests().run(new ImageRequest(path, this, skip));
}

void ASLoader::onImageDelivered(const boost::intrusive_ptr<zanith::video::ITexture>& texture)
{
    Player* player = getPlayer();
    if (!player)
        return;
    SmartPtr<ASLoader> hold(this);
    // A null texture shows nothing, but the event below still goes out.
    if (texture)
        showTexture(texture);
    if (!m_contentLoaderInfo)
        return;
    // Listeners run during the dispatch; this reference keeps the info object alive even if the
    // member is cleared meanwhile.
    SmartPtr<ASLoaderInfo> info(m_contentLoaderInfo.get());
    if (ASEvent* event = player->getAS3Engine().getEvent(String("complete")))
        info->dispatchEvent(event);
}

void ASLoader::showTexture(const boost::intrusive_ptr<zanith::video::ITexture>& texture)
{
    // The bitmap shown for the texture replaces an earlier movie; "load"
    // has already taken the old content out of the display list.
    m_movieDefinition = nullptr;
    // The player is not tested here: onImageDelivered has already returned when there is none.
    AS3Engine& engine = getPlayer()->getAS3Engine();
    const String package("flash.display");
    SmartPtr<ASObject> bitmapObject(engine.createObject(package, String("Bitmap")));
    SmartPtr<ASObject> dataObject(engine.createObject(package, String("BitmapData")));
    ASBitmap* bitmap = bitmapObject && bitmapObject->is(CLASS_BITMAP) ? static_cast<ASBitmap*>(bitmapObject.get()) : nullptr;
    ASBitmapData* data =
        dataObject && dataObject->is(CLASS_BITMAP_DATA) ? static_cast<ASBitmapData*>(dataObject.get()) : nullptr;
    RenderHandler* handler = s_render_handler;
    SmartPtr<BitmapInfo> shown;
    // Without a render handler, or with format NONE, shown stays null and the bitmap is still
    // added, with no picture behind it.
    if (handler) {
        const BitmapInfo::Params params = handler->createBitmapParams(texture);
        if (params.format != BitmapInfo::Params::NONE)
            shown = handler->createBitmapInfo(params);
    }
    if (data)
        data->setBitmapInfo(shown.get());
    if (!bitmap)
        return;
    bitmap->setBitmapData(data);
    m_content = bitmap;
    addChildObject(bitmap);
}

ASObject* ASLoader::newOp(Player* player)
{
    return new ASLoader(player);
}

void ASLoader::init(const FunctionCall&)
{
}

void ASLoader::load(const FunctionCall& fn)
{
    ASLoader* loader = loaderOf(fn);
    if (!loader)
        return;
    const char* url = "";
    // A missing argument or one of another class does not stop the load: loadUrl still runs and
    // takes the present content off the list.
    ASObject* request = fn.nargs > 0 ? fn.arg(0).toObject() : nullptr;
    if (request && request->is(CLASS_URL_REQUEST))
        url = static_cast<ASURLRequest*>(request)->m_url.c_str();
    // The request may die while the movie's scripts run.
    String text(url);
    loader->loadUrl(text.c_str());
}

void ASLoader::unload(const FunctionCall& fn)
{
    if (ASLoader* loader = loaderOf(fn))
        loader->unloadContent();
}

} // namespace vantle

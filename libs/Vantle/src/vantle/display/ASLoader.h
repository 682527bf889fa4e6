#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace vantle {

class ASLoaderInfo;
class MovieDefinitionSub;
struct FunctionCall;

// A version-3 Loader: a container that shows one movie or image file, named
// by a URL request relative to the player's folder, as its only child. A
// movie shows at once; an image arrives through the root's image requests at
// the root's next advance. Either way its LoaderInfo hears "complete" then.
class ASLoader : public ASDisplayObjectContainer
{
public:
    explicit ASLoader(Player* player);
    ~ASLoader() override;

    bool is(int classId) const override;
    bool getStandardMember(int member, ASValue* out) override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;
    // The loaded movie, never the parent's.
    MovieDefinitionSub* getMovieDefinition() override;
    CharacterDef* getCharacterDef() override;

    // Loads the file named by a script's URL text: a name containing ".swf"
    // is a movie, one containing ".xml" shows nothing, anything else is an
    // image. A name that would leave the player's folder is refused (logged)
    // and treated as a file that cannot be opened.
    void loadUrl(const char* urlText);
    // Takes the content out of the display list and forgets it.
    void unloadContent();
    // The root's image requests hand over a texture (null when the image
    // was not found): a texture becomes the content, shown by a Bitmap over
    // a BitmapData of it; "complete" then reaches the LoaderInfo.
    void onImageDelivered(const boost::intrusive_ptr<zanith::video::ITexture>& texture);

    // Null when there is none or it is gone.
    Character* getContent() const { return m_content.get(); }
    ASLoaderInfo* getContentLoaderInfo() const { return m_contentLoaderInfo.get(); }
    const String& getUrl() const { return m_url; }

    static ASObject* newOp(Player* player);
    // The script natives; a receiver that is not a loader does nothing.
    static void init(const FunctionCall& fn);
    static void load(const FunctionCall& fn);
    static void unload(const FunctionCall& fn);

private:
    // Files a request of path for this loader with the root's image
    // requests; skip loads nothing and only makes "complete" arrive.
    void fileImageRequest(const String& path, bool skip);
    void loadMovie(const String& path, bool allowed);
    // Makes a Bitmap over a BitmapData of the texture the content.
    void showTexture(const boost::intrusive_ptr<zanith::video::ITexture>& texture);

    String m_url;
    SmartPtr<MovieDefinitionSub> m_movieDefinition;
    weak_ptr<Character> m_content;
    SmartPtr<ASLoaderInfo> m_contentLoaderInfo;
};

} // namespace vantle

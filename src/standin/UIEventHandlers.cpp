#include "standin/UIEventHandlers.h"

#include <cmath>

#include "online/FeedsManager.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

void askForVantorelFeed(FeedsManager& feeds, const vantle::ASValue& data)
{
    // The index read as a whole number: a missing member or one that is no
    // number counts as 0.
    vantle::ASValue index;
    vantle::ASObject* object = data.toObject();
    const double number =
        object != nullptr && object->getMember(vantle::String("index"), &index) ? index.toNumber() : 0.0;
    if (!std::isfinite(number) || std::trunc(number) == 0.0)
        feeds.ClearFeeds();
    feeds.RequestFeeds(FeedsManager::kNewsRequest);
}

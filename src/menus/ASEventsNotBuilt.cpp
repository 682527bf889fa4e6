#include "menus/ASEvents.h"

// The handlers of the table whose features are not built yet: each takes its
// event and does nothing (no answer, so the movie's request stays unserved,
// as a request that cannot be served does). A feature's handlers move out of
// this file when the feature is built.
#define ARKWARDEN_EVENT_HANDLER_NOT_BUILT(handler) \
    void handler(const vantle::ASNativeEventState&) {}
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(onAskForPlayerInfos)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(onAskForPlayerStats)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(onSetSpecInfos)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(onBuyItem)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(onSaveLoadout)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(onAskForStrangerStats)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(onSetMilitarySupport)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(onExitArmoryIGM)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(onPlayerNameChange)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(enterTestRange)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(getShowVeteran)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(veteranPlayerResponse)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(askForPartyInfos)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(askForShopWeapon)
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(askForGunAttachmentPosition)
#undef ARKWARDEN_EVENT_HANDLER_NOT_BUILT

#include "menus/ASEvents.h"

// The handlers of the table whose features are not built yet: each takes its
// event and does nothing (no answer, so the movie's request stays unserved,
// as a request that cannot be served does). A feature's handlers move out of
// this file when the feature is built.
#define ARKWARDEN_EVENT_HANDLER_NOT_BUILT(handler) \
    void handler(const vantle::ASNativeEventState&) {}
ARKWARDEN_EVENT_HANDLER_NOT_BUILT(askForGunAttachmentPosition)
#undef ARKWARDEN_EVENT_HANDLER_NOT_BUILT

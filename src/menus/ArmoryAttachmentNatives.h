#pragma once

namespace vantle {
struct FunctionCall;
}

// The attachments the 3D armory offers for the weapon its viewer shows:
// one object per attachment the weapon accepts, with its texts, picture,
// ownership (an attachment is locked until bought, whatever the rank), the
// store price block and the stat bars the weapon would show with it in
// place of what sits on its attach point, with that attachment's effects.
// Nothing is listed while no weapon is shown (nothing, or a grenade), or
// without the main menu's viewer or a profile. They change nothing. Main
// thread only.

// (items array) -> number of attachment objects, appended from element 0.
void NativeArmory3DGetListAttachments(const vantle::FunctionCall& fn);
// (zone, items array) -> number: the same for the attachments of one
// attach zone, 0 to 15, at most 16 of them; a zone outside that range
// lists nothing (one log line), and a zone offering more lists the first
// 16 (one log line).
void NativeArmory3DGetListAttachmentsForZone(const vantle::FunctionCall& fn);

/*
 * Two functions that the menu scripts call: one turns a text id into a formatted string and
 * returns it, the other ties the flush of queued text to a clip. Both take their arguments through
 * a NativeCall.
 */
#include "menus/TextNatives.h"

#include "menus/MenuManager.h"
#include "menus/NativeCall.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

void NativeGetString(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    StringTable* strings = StringTable::GetInstance();
    vantle::String formatted;
    MenuManager::FormatText(formatted, strings != nullptr ? strings->GetString(call.Int(0)) : "");
    call.ReturnText(formatted.c_str());
}

void NativeFlushText(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    if (call.Object(0) == nullptr)
        return;
    vantle::CharacterHandle clip(call.Arg(0));
    if (clip.isValid())
        clip.setRenderCallback(&MenuManager::FlushTextCallback, clip.getOwner());
}

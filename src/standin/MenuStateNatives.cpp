/*
 * Gives the movie natives bodies that log their own name through CallLog. Two of them also answer:
 * they log first, then write a boolean through one shared helper, which writes nothing when the
 * call has no result slot. The others leave the result untouched.
 */
#include "standin/MenuStateNatives.h"

#include "shell/StringTable.h"
#include "standin/CallLog.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

namespace {

void Answer(const vantle::FunctionCall& fn, bool value)
{
    if (fn.result != nullptr)
        fn.result->setBool(value);
}

} // namespace

// The log text is the native's name turned into a string, so renaming an entry also changes what
// the log shows.
#define ARKWARDEN_DEFINE_RECORDED_NATIVE(name) \
    void name(const vantle::FunctionCall&) { CallLog::Record(#name); }
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativeStopSound)
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativePlaySong)
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativePauseSong)
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativeGoToNextPlayList)
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativeGoToPreviousPlayList)
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativeSetDebug)
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativeIsActiveDebug)
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativeGetViewPort)
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativeNoMoreAskingForReview)
ARKWARDEN_DEFINE_RECORDED_NATIVE(NativeIntroScreenIsFading)
#undef ARKWARDEN_DEFINE_RECORDED_NATIVE

void NativeShouldShowAskReview(const vantle::FunctionCall& fn)
{
    CallLog::Record("NativeShouldShowAskReview");
    Answer(fn, false);
}

void NativeIsKorean(const vantle::FunctionCall& fn)
{
    CallLog::Record("NativeIsKorean");
    const StringTable* strings = StringTable::GetInstance();
    // The null test comes first, so without a string table the answer is false.
    Answer(fn, strings != nullptr && strings->GetLanguage() == StringTable::LANG_KO);
}

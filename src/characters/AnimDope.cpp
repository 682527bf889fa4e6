/*
 * Fills animation event records from a sequential RecordReader. Each derived Read first lets the
 * base take the kind, then takes its own fields in stored order, so the order of the statements is
 * the record layout.
 */
#include "characters/AnimDope.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

void AnimDope::Read(RecordReader& in) { kind = in.ReadInt(); }

// A flag takes up a whole int, and any non-zero value, such as 2 or -1, counts as true.
bool AnimDope::ReadFlag(RecordReader& in) { return in.ReadInt() != 0; }

std::string AnimDope::ReadText(RecordReader& in)
{
    // The reader's string is copied before it is released with CustomFree; a null result becomes
    // an empty text.
    char* read = in.ReadString();
    std::string text = read ? read : "";
    CustomFree(read);
    return text;
}

// Flags are read as ints too, so this record is nine ints in a row: two swapped lines would still
// read to the end but fill the wrong fields.
void AnimDopeSfx::Read(RecordReader& in)
{
    AnimDope::Read(in);
    soundId = in.ReadInt();
    loop = ReadFlag(in);
    play = ReadFlag(in);
    pitchFromAnimSpeed = ReadFlag(in);
    highPriority = ReadFlag(in);
    skipIfPlaying = ReadFlag(in);
    fadeMs = in.ReadInt();
    skipIfSilentFootsteps = ReadFlag(in);
}

void AnimDopeSfxOnNode::Read(RecordReader& in)
{
    AnimDope::Read(in);
    soundId = in.ReadInt();
    loop = ReadFlag(in);
    nodeName = ReadText(in);
    fadeMs = in.ReadInt();
}

void AnimDopeParticles::Read(RecordReader& in)
{
    AnimDope::Read(in);
    firstName = ReadText(in);
    secondName = ReadText(in);
}

void AnimDopeFire::Read(RecordReader& in)
{
    AnimDope::Read(in);
    soundId = in.ReadInt();
    silencedSoundId = in.ReadInt();
    loopSound = ReadFlag(in);
    muzzleFlashOnly = ReadFlag(in);
    targetName = ReadText(in);
}

void AnimDopeCallScript::Read(RecordReader& in)
{
    AnimDope::Read(in);
    targetName = ReadText(in);
    actionId = in.ReadInt();
    actionParam = in.ReadInt();
}

void AnimDopeQTE::Read(RecordReader& in)
{
    AnimDope::Read(in);
    nodeName = ReadText(in);
    xPercent = in.ReadInt();
    yPercent = in.ReadInt();
    qteParam = in.ReadInt();
    show = ReadFlag(in);
}

void AnimDopePlayVoice::Read(RecordReader& in)
{
    AnimDope::Read(in);
    nodeName = ReadText(in);
    subtitleId = in.ReadInt();
    soundId = in.ReadInt();
}

} // namespace Structs

/*
 * Supplies one large XML text that is well formed and a list of small ones that strain the same
 * format. In the large text every "size" equals the number of records in its section, and records
 * refer to each other by name, sometimes in another letter case, as "MASTER" does for "master". It
 * also mixes spellings on purpose: yes, no and true for flags, and spaces, commas and semicolons
 * between list items. Both are inline, so several test sources can include this header without
 * duplicate definitions.
 */
#pragma once

#include <string>
#include <vector>

// Sound-pack texts of the tests; the fuzz target's seeds are written from them.
namespace soundpack {

// Every element and attribute of the format.
inline const char* kFullPack = R"(<?xml version="1.0" encoding="UTF-8"?>
<soundpack>
  <config apiversion="2.7" console="phone" nameofgame="Arkwarden" descriptorversion="r12"/>
  <groups size="3">
    <group name="master" gain="0" enable="yes"/>
    <group name="sfx" parent="MASTER" bus="AUX1" mode3d="yes" gain="-6" enable="no" refdistance="2.5"
           maxdistance="80" rolloff="0.5" basegain="6" mingainmod="-3" maxgainmod="3" basepitch="-1200"
           minpitchmod="-50" maxpitchmod="50" killonresume="yes" fadeonplay="0.25" fadeonstop="0.5"/>
    <group name="music" parent="master" mode3d="relative" killonresume="no"/>
  </groups>
  <banks size="3">
    <bank label="default" maxplaybacks="16"/>
    <bank label="weapons" parent="DEFAULT" maxplaybacks="4" threshold="10" behaviour="steal lowest priority"
          priority="7"/>
    <bank label="voices" parent="weapons" behaviour="steal low. prio. or old. same prio"/>
  </banks>
  <sounds size="4">
    <sound label="shot" bank="weapons" group="sfx" priority="5" loop="yes" format="ogg"
           loadingflags="load to ram" customparam="a,,b"/>
    <sound label="reload" bank="Weapons" group="SFX" format="pcm" filename="sfx/reload.wav" bus="AUX2"
           mode3d="no" refdistance="1" maxdistance="40" rolloff="2" basegain="-6" mingainmod="0" maxgainmod="0"
           basepitch="1200" minpitchmod="0" maxpitchmod="0" killonresume="no" fadeonplay="0" fadeonstop="0.1"
           loadingflags="load and decode"/>
    <sound label="theme" group="music" format="vud" loop="true"/>
    <sound label="step" bank="voices" format="mpc8" customparam="left"/>
  </sounds>
  <events size="3">
    <event label="fire" type="random" value="shot reload,theme" params="1;50" cooldownvalue="0.5"
           cooldowntype="time" customparam="x,y"/>
    <event label="Steps" type="playlist" value="step,shot,nothing" cooldowntype="plays" cooldownvalue="2"/>
    <event label="jingle" type="pl_random" value="theme reload"/>
  </events>
</soundpack>
)";

// Every section empty or missing, records beyond their "size", odd sizes.
inline std::vector<std::string> SmallPacks()
{
    // Adjacent literals join into one string, so the fourth and fifth packs each span two lines
    // and a comma between their halves would split them into broken XML. The fourth declares 70000
    // sounds but holds one, beside an unknown element, and its event names three sounds with only
    // two params, one negative. The fifth carries nan, inf and 1e999, which is beyond the range of
    // a double. The last is not XML.
    return {
        "<soundpack/>",
        "<soundpack><config apiversion=\"1\"/></soundpack>",
        "<soundpack><sounds size=\"-3\"><sound label=\"a\"/></sounds></soundpack>",
        "<soundpack><sounds size=\"70000\"><sound label=\"a\"/><x label=\"b\"/></sounds>"
        "<events size=\"2\"><event label=\"e\" type=\"random\" value=\"a b a\" params=\"9 -4\"/></events></soundpack>",
        "<soundpack><groups size=\"1\"><group name=\"master\" gain=\"nan\" maxdistance=\"1e999\"/></groups>"
        "<sounds size=\"1\"><sound label=\"../../x\" format=\"ogg\" basepitch=\"inf\"/></sounds></soundpack>",
        "not xml at all <<<",
    };
}
}

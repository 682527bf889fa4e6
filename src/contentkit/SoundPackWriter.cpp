/*
 * Builds the sound pack's XML as one string, section by section: groups, banks, sounds, events.
 * Section opens each of them with its entry count, and Attribute escapes the values, so names may
 * hold characters that XML reserves. Entries keep the order of their vectors, on which their
 * numbering rests.
 */
#include "contentkit/SoundPackWriter.h"

namespace contentkit {

namespace {

// Attribute text with the characters XML reserves escaped.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // One pass over the source text, so that the ampersand of an escape just added is not
        // escaped again.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The leading space lets attributes be chained straight after an element's name or each other.
std::string Attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + Escaped(value) + "\"";
}

std::string Section(const char* name, std::size_t size)
{
    return std::string("  <") + name + " size=\"" + std::to_string(size) + "\">\n";
}

} // namespace

Bytes BuildSoundPack(const SoundPackSpec& pack)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<soundpack>\n";
    xml += "  <config apiversion=\"2.7\" console=\"linux\" nameofgame=\"Arkwarden\" descriptorversion=\"1\"/>\n";
    xml += Section("groups", pack.groups.size());
    // An attribute for an empty parent is left out, not written empty.
    for (const SoundPackSpec::Group& g : pack.groups)
        xml += "    <group" + Attribute("name", g.name) + (g.parent.empty() ? "" : Attribute("parent", g.parent)) + "/>\n";
    xml += "  </groups>\n" + Section("banks", pack.banks.size());
    for (const SoundPackSpec::Bank& b : pack.banks)
        xml += "    <bank" + Attribute("label", b.label) + (b.parent.empty() ? "" : Attribute("parent", b.parent)) +
               Attribute("maxplaybacks", std::to_string(b.maxPlaybacks)) + "/>\n";
    xml += "  </banks>\n" + Section("sounds", pack.sounds.size());
    for (const SoundPackSpec::Sound& s : pack.sounds) {
        // Optional attributes are left out: bank when empty, maxdistance unless above zero. The
        // last of the three custom parameters is fixed at 0, so kind 2 with reverb gives 2,1,0.
        xml += "    <sound" + Attribute("label", s.label) + Attribute("group", s.group) +
               (s.bank.empty() ? "" : Attribute("bank", s.bank)) + Attribute("filename", s.fileName) +
               Attribute("format", s.format) + Attribute("loadingflags", s.decoded ? "load and decode" : "load to ram") +
               Attribute("priority", std::to_string(s.priority)) + Attribute("loop", s.loop ? "yes" : "no") +
               Attribute("mode3d", s.flat ? "no" : "yes") +
               (s.maxDistance > 0 ? Attribute("maxdistance", std::to_string(s.maxDistance)) : "") +
               Attribute("customparam", std::to_string(s.kind) + (s.sendToReverb ? ",1" : ",0") + ",0") + "/>\n";
    }
    xml += "  </sounds>\n" + Section("events", pack.events.size());
    for (const SoundPackSpec::Event& e : pack.events) {
        // Joined by single spaces, with none at either end: a and b give "a b".
        std::string members;
        for (const std::string& sound : e.sounds)
            members += (members.empty() ? "" : " ") + sound;
        xml += "    <event" + Attribute("label", e.label) + Attribute("type", e.type) + Attribute("value", members) +
               Attribute("customparam", e.delay + "," + std::to_string(e.cooldownMs) + "," + std::to_string(e.chance)) +
               "/>\n";
    }
    xml += "  </events>\n</soundpack>\n";
    return Bytes(xml.begin(), xml.end());
}

} // namespace contentkit

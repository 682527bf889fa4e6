#pragma once

#include <cfloat>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

// The plain records a sound pack keeps: what its file says, in file order.
namespace tymp {

// A text that may be absent (null when handed out).
struct PackText {
    bool present = false;
    std::string text;

    void Set(const char* value)
    {
        present = value != nullptr;
        text = value ? value : "";
    }
    const char* Get() const { return present ? text.c_str() : nullptr; }
};

// "customparam": one copy of the text cut at every comma, and the pieces.
struct PackCustomParams {
    std::vector<char> text;
    std::vector<char*> pieces;

    void Set(const char* value);
    std::int32_t Count() const { return std::int32_t(pieces.size()); }
    char** Array() { return pieces.empty() ? nullptr : pieces.data(); }
};

struct PackGroup {
    std::string bus;
    std::string name;
    std::int32_t mode3d = 0;
    std::int32_t parent = 0;
    float gain = 1.0f;
    std::uint8_t enabled = 1;
    float refDistance = 1.0f;
    float maxDistance = FLT_MAX;
    float rolloff = 1.0f;
    float baseGain = 1.0f;
    float basePitch = 1.0f;
    float maxGainMod = 1.0f;
    float maxPitchMod = 0.0f;
    float minGainMod = 1.0f;
    float minPitchMod = 0.0f;
    std::uint8_t killOnResume = 0;
    float fadeOnPlay = 0.0f;
    float fadeOnStop = 0.05f;
};

struct PackBank {
    std::string label;
    std::int32_t behaviour = 4;
    std::uint32_t maxPlaybacks = 0x7FFFFFFFu;
    std::int32_t threshold = -2147483647;
    std::int32_t parent = 0;
    std::uint8_t hasPriority = 0;
    std::int32_t priority = 0;
};

struct PackSound {
    std::int32_t priority = 0;
    std::string label;
    PackText fileName;
    std::int32_t loadingMode = 0;
    std::int8_t format = -1;
    // Indices of the pack's records (not limited to one byte: packs may have
    // more than 128 banks or groups).
    std::int32_t bank = 0;
    std::int32_t group = 0;
    std::uint8_t loop = 0;
    std::string bus;
    std::int32_t mode3d = 0;
    float refDistance = 1.0f;
    float maxDistance = FLT_MAX;
    float rolloff = 1.0f;
    float baseGain = 1.0f;
    float minGainMod = 1.0f;
    float maxGainMod = 1.0f;
    std::uint8_t gainModulation = 0;
    float basePitch = 1.0f;
    float minPitchMod = 0.0f;
    float maxPitchMod = 0.0f;
    std::uint8_t pitchModulation = 0;
    std::uint8_t killOnResume = 0;
    float fadeOnPlay = 0.0f;
    float fadeOnStop = 0.05f;
    PackCustomParams custom;
};

struct PackEvent {
    static constexpr double kCoolDownUnset = -999999.0;

    std::string label;
    // Picks of a random event, oldest first; they are out of sounds meanwhile.
    std::deque<std::int32_t> history;
    // The sounds available now (a random event takes its recent picks out).
    std::vector<std::int32_t> sounds;
    std::int16_t type = -1;
    std::uint16_t historyDepth = 0;
    std::int16_t chance = 100;
    // Next playlist entry; 32 bits so that events of more than 32767 sounds
    // cannot index before their list.
    std::int32_t position = 0;
    float coolDownValue = 0.0f;
    std::int32_t coolDownType = 0;
    double coolDownState = kCoolDownUnset;
    PackCustomParams custom;
};

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct SoundPackData {
    std::int32_t apiVersion[3] = {0, 0, 0};
    PackText gameName;
    PackText console;
    PackText descriptorVersion;
    std::vector<PackSound> sounds;
    std::vector<PackGroup> groups;
    std::vector<PackBank> banks;
    std::vector<PackEvent> events;
    std::map<std::string, std::int32_t, CaseInsensitiveLess> labelIndex;
    double (*clock)() = nullptr;
};
}

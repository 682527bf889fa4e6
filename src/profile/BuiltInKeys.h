#pragma once

#include <cstdint>

// The keys built into the program, chosen once for this project and kept here
// together. They give no confidentiality: anyone who has the program has them.
// They only keep saved blobs from being read or edited by accident and let a
// save written on one device be read on another; the check sums that travel
// with the data detect damage, not tampering. Changing a value makes every file
// written under the old one unreadable.
namespace builtinkeys {

// The key of every local save block (four little-endian 32-bit words), and the
// companion text that travels with it.
inline constexpr std::uint8_t kSaveKey[16] = {0xD4, 0x00, 0x67, 0xB6, 0x9B, 0x4A, 0xFC, 0x37,
                                              0x59, 0xA3, 0x18, 0xE6, 0x6F, 0x13, 0x04, 0x11};
inline constexpr char kSaveKeyText[] = "arkwarden-save-1";

// The seed pair of the store's default catalogue (game-data resource 19933),
// from which the settings' TEA key is made; the content tool enciphers the
// resource under the same pair.
inline constexpr std::uint32_t kStoreCatalogueSeedA = 0x7F75E7ECu;
inline constexpr std::uint32_t kStoreCatalogueSeedB = 0xB1326C55u;

// The key of the cloud saves' tables of contents (the default of the save
// manager's setting).
inline constexpr std::uint8_t kTocKey[16] = {0x3B, 0x91, 0xE2, 0x5C, 0x07, 0xA8, 0x64, 0xDF,
                                             0x92, 0x1E, 0x4D, 0xB0, 0x75, 0xC3, 0x28, 0x6A};

} // namespace builtinkeys

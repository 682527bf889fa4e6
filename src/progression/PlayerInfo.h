#pragma once

#include <cstdint>

// A participant's public record as every device keeps it and as it travels
// raw (21 bytes): the name (at most 15 characters and a zero), the kill
// signature's text, picture, sound and background, the veteran rank, the
// rank and the match-host mark.
class PlayerInfo
{
public:
    static constexpr std::int32_t kSize = 21;
    static constexpr std::int32_t kMaxName = 15;

    // At most 15 characters of name (null: empty), terminated.
    void SetName(const char* name);
    // Always terminated, whatever a peer sent.
    const char* GetName();
    // The same without writing the terminator: a record that a peer sent
    // unterminated has no name.
    const char* GetName() const { return bytes[kMaxName] == 0 ? reinterpret_cast<const char*>(bytes) : ""; }

    std::int32_t GetSignatureText() const { return bytes[16]; }
    std::int32_t GetSignaturePicture() const { return bytes[17]; }
    std::int32_t GetSignatureSound() const { return bytes[18] & 0x3F; }
    std::int32_t GetSignatureBackground() const { return (bytes[18] >> 6) | (bytes[19] & 0x0F) << 2; }
    std::int32_t GetVeteranRank() const { return bytes[19] >> 4; }
    std::int32_t GetRank() const { return bytes[20] & 0x7F; }
    bool IsMatchHost() const { return (bytes[20] & 0x80) != 0; }

    void SetSignatureText(std::int32_t value) { bytes[16] = static_cast<std::uint8_t>(value); }
    void SetSignaturePicture(std::int32_t value) { bytes[17] = static_cast<std::uint8_t>(value); }
    void SetSignatureSound(std::int32_t value)
    {
        bytes[18] = static_cast<std::uint8_t>((bytes[18] & 0xC0) | (value & 0x3F));
    }
    void SetSignatureBackground(std::int32_t value)
    {
        bytes[18] = static_cast<std::uint8_t>((bytes[18] & 0x3F) | (value & 0x03) << 6);
        bytes[19] = static_cast<std::uint8_t>((bytes[19] & 0xF0) | (value >> 2 & 0x0F));
    }
    void SetVeteranRank(std::int32_t value)
    {
        bytes[19] = static_cast<std::uint8_t>((bytes[19] & 0x0F) | (value & 0x0F) << 4);
    }
    // The match-host mark stays.
    void SetRank(std::int32_t value) { bytes[20] = static_cast<std::uint8_t>((bytes[20] & 0x80) | (value & 0x7F)); }
    void SetMatchHost(bool on) { bytes[20] = static_cast<std::uint8_t>((bytes[20] & 0x7F) | (on ? 0x80 : 0)); }

    std::uint8_t bytes[kSize] = {};
};

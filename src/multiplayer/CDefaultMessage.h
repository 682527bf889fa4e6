#pragma once

#include <cstdint>

#include "multiplayer/CMessage.h"

// A message over a growable buffer: [u16 big-endian: length - 2][payload],
// every value in the payload big-endian whatever the host. The buffer starts
// at 1024 bytes and doubles up to 10,240; a write that does not fit then
// fails. Reads never leave the message's length.
class CDefaultMessage : public CMessage
{
public:
    static constexpr std::int16_t kInitialCapacity = 1024;
    static constexpr std::int16_t kMaxCapacity = 10240;

    CDefaultMessage();
    explicit CDefaultMessage(CMessage& other);
    ~CDefaultMessage() override;
    CDefaultMessage(const CDefaultMessage&) = delete;
    CDefaultMessage& operator=(const CDefaultMessage&) = delete;

    void WriteByte(std::uint8_t value) override;
    // The byte read (also in out), 0 past the end.
    std::uint8_t ReadByte(std::uint8_t* out) override;
    bool WriteInt(std::int32_t value) override;
    bool ReadInt(std::int32_t* out) override;
    bool WriteFloat(float value) override;
    bool ReadFloat(float* out) override;
    bool WriteUShort(std::uint16_t value) override;
    bool ReadUShort(std::uint16_t* out) override;
    bool WriteShort(std::int16_t value) override;
    bool ReadShort(std::int16_t* out) override;
    bool WriteString(const char* data, std::int16_t length) override;
    bool ReadString(char** out, std::int16_t* length) override;
    bool WriteData(const void* data, std::int16_t length) override;
    // A copy of the bytes with a terminator added, owned by the caller
    // (delete[]).
    bool ReadData(char** out, std::int16_t* length) override;
    void Finalize() override;
    std::int16_t GetSize() override;
    std::uint8_t* GetBuffer() override { return m_buffer; }
    void SetData(const std::uint8_t* data, std::int16_t length) override;
    bool IsFull(std::int16_t count) override;
    bool Grow() override;

    bool Reserve(std::int16_t size);
    std::int16_t GetCapacity() const { return m_capacity; }
    static bool IsHostBigEndian();

    static bool sm_bIsHostBigEndian;

private:
    bool MakeRoom(std::int32_t count);
    std::uint16_t Header() const;

    std::uint8_t* m_buffer = nullptr;
    std::int16_t m_position = 2;
    std::int16_t m_length = 2;
    std::int16_t m_capacity = kInitialCapacity;
    std::int16_t m_maxCapacity = kMaxCapacity;
};

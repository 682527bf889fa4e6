#pragma once

#include <cstdint>

// A message with typed reads and writes; CDefaultMessage is the one kind.
// Nothing in the game builds one: the link frames its own messages.
class CMessage
{
public:
    virtual ~CMessage() = default;

    virtual void WriteByte(std::uint8_t value) = 0;
    virtual std::uint8_t ReadByte(std::uint8_t* out) = 0;
    virtual bool WriteInt(std::int32_t value) = 0;
    virtual bool ReadInt(std::int32_t* out) = 0;
    virtual bool WriteFloat(float value) = 0;
    virtual bool ReadFloat(float* out) = 0;
    virtual bool WriteUShort(std::uint16_t value) = 0;
    virtual bool ReadUShort(std::uint16_t* out) = 0;
    virtual bool WriteShort(std::int16_t value) = 0;
    virtual bool ReadShort(std::int16_t* out) = 0;
    virtual bool WriteString(const char* data, std::int16_t length) = 0;
    virtual bool ReadString(char** out, std::int16_t* length) = 0;
    virtual bool WriteData(const void* data, std::int16_t length) = 0;
    virtual bool ReadData(char** out, std::int16_t* length) = 0;
    virtual void Finalize() = 0;
    virtual std::int16_t GetSize() = 0;
    virtual std::uint8_t* GetBuffer() = 0;
    virtual void SetData(const std::uint8_t* data, std::int16_t length) = 0;
    virtual bool IsFull(std::int16_t count) = 0;
    virtual bool Grow() = 0;
};

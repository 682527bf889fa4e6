#pragma once

#include <string>

// Stand-in for the game object until the object framework has it: a name
// and the event trigger, which records "Trigger <name> user=<user name>
// event=<n>" in the stand-in call log.
class GameObject
{
public:
    explicit GameObject(std::string name = "") : m_name(std::move(name)) {}
    virtual ~GameObject() = default;

    const std::string& GetName() const { return m_name; }
    virtual void Trigger(GameObject* user, int eventBit, GameObject* triggerer);

private:
    std::string m_name;
};

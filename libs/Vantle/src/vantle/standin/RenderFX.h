#pragma once

namespace vantle {

// The host-side owner of a player; listeners receive it and pass it back.
class RenderFX
{
public:
    virtual ~RenderFX() = default;
};

} // namespace vantle

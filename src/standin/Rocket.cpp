#include "standin/Rocket.h"

#include <cstdio>
#include <string>

#include "standin/CallLog.h"

void Rocket::Launch(GameObject* shooter, const vector3df& direction)
{
    m_shooter = shooter;
    char line[160];
    std::snprintf(line, sizeof line, "Rocket::Launch %s by %s at (%.1f %.1f %.1f) along (%.3f %.3f %.3f)", GetName(),
                  shooter ? shooter->GetName() : "(null)", m_position.X, m_position.Y, m_position.Z, direction.X,
                  direction.Y, direction.Z);
    CallLog::Record(line);
}

/*
 * Records a launch with its shooter, position and direction; the rocket itself is not moved.
 */
#include "standin/Rocket.h"

#include <cstdio>
#include <string>

#include "standin/CallLog.h"

void Rocket::Launch(GameObject* shooter, const vector3df& direction)
{
    m_shooter = shooter;
    // A longer line is cut to 159 characters plus the terminator, so long names cost the end of
    // the record.
    char line[160];
    // Adding 0 writes a negative zero as 0.
    std::snprintf(line, sizeof line, "Rocket::Launch %s by %s at (%.1f %.1f %.1f) along (%.3f %.3f %.3f)",
                  GetName() ? GetName() : "(null)", shooter && shooter->GetName() ? shooter->GetName() : "(null)",
                  m_position.X + 0.0f, m_position.Y + 0.0f, m_position.Z + 0.0f, direction.X + 0.0f,
                  direction.Y + 0.0f, direction.Z + 0.0f);
    CallLog::Record(line);
}

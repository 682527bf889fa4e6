/*
 * Fills the action table from its resource or a given reader; lookups by action id log and return
 * null when outside.
 */
#include "progression/Experience.h"

Experience::Experience() { m_records.Load(kResource, "experience table"); }

Experience::Experience(RecordReader& in) { m_records.Read(in); }

const Structs::MPAction* Experience::GetExperience(std::int32_t action) const
{
    return m_records.Checked(action, AKLP_MULTIPLAYER, 3,
                             "Error in : Experience::GetExperience((int action = %d). Invalid action");
}

#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObject.h"

namespace vantle {

class Character;

// A script flash.geom.Transform of a display object (weakly held): refresh
// writes the target's matrix and colour transform into its members "matrix"
// and "colorTransform". Its other members are not built yet.
class ASTransform : public ASObject
{
public:
    ASTransform(Player* player, Character* target);
    bool is(int classId) const override;

    void refresh();
    Character* getTarget() const { return m_target.get(); }
    void setTarget(Character* target);

private:
    weak_ptr<Character> m_target;
};

} // namespace vantle

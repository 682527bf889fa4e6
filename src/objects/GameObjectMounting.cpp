// Attachment of game objects to nodes of other models, mounting on vehicles
// and turrets, and hiding.

#include "objects/GameObject.h"

void GameObject::UpdateMount() {}

/*
 * Defines the virtual destructor out of line; the animator reference is released there.
 */
#include "characters/TypedAnimatorTreeNode.h"

TypedAnimatorTreeNode::~TypedAnimatorTreeNode() = default;

/*
 * Instantiates the node base for one-byte cells with 255 as empty.
 */
#include "level/HierarchicalGridNode.h"

template class HierarchicalGridNode<unsigned char, static_cast<unsigned char>(255)>;

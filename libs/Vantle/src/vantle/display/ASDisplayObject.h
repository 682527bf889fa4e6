#pragma once

namespace vantle {

class ASObject;
class ASPoint;
class Player;
struct FunctionCall;
struct Matrix;

// The natives of the script class DisplayObject. It has no instance class of
// its own: they work on any character. A receiver that is not a display
// object leaves the result undefined, or false for the hit tests.
class ASDisplayObject
{
public:
    // Scripts cannot make a bare display object or container: the instance
    // creator of both classes gives null, and their constructor (the stage's
    // too) does nothing.
    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);
    // The receiver's box in its own space, in that of the display object
    // given, or through the stage for one that is not an ancestor.
    static void getBounds(const FunctionCall& fn);
    // A new Point for exactly one Point argument, else undefined.
    static void localToGlobal(const FunctionCall& fn);
    static void globalToLocal(const FunctionCall& fn);
    static void hitTestObject(const FunctionCall& fn);
    static void hitTestPoint(const FunctionCall& fn);
};

// Replaces the point's coordinates by their image under matrix.
void transformPoint(ASPoint* point, const Matrix& matrix);

} // namespace vantle

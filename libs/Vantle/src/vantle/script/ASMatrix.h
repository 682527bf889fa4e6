#pragma once

#include "vantle/geometry/Matrix.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// "Matrix" of "flash.geom", for both script versions: a 2x3 matrix in the
// display objects' layout (a, b, tx in the first row; c, d, ty in the
// second), with its methods as hidden members of every instance. Every
// stored value is a finite float.
class ASMatrix : public ASObject
{
public:
    // The identity, or a copy of source.
    explicit ASMatrix(Player* player, const Matrix* source = nullptr);

    bool is(int classId) const override;
    // "a", "b", "c", "d", "tx" and "ty" in any letter case; other names are
    // ordinary members.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    bool putMember(const String& name, const ASValue& value) override;

    // A matrix of the player's script version: an instance of the version-3
    // class (null when that yields no matrix) or a plain one, holding a copy
    // of source when one is given.
    static ASMatrix* create(Player* player, const Matrix* source = nullptr);

    static ASObject* newOp(Player* player);
    // Back to the identity before a pooled instance is handed out again.
    static void reset(ASObject* object);
    // The version-2 constructor: a new identity of the calling player, init
    // run on it with the call's arguments.
    static void ctor(const FunctionCall& fn);
    // Matrix(a, b, c, d, tx, ty): sets as many as are given, up to six.
    static void init(const FunctionCall& fn);
    // Each of these replaces the matrix by the product of another matrix
    // and this one (the other applied last): translate(dx, dy),
    // rotate(angle), scale(sx, sy), concat(matrix).
    static void translate(const FunctionCall& fn);
    static void rotate(const FunctionCall& fn);
    static void scale(const FunctionCall& fn);
    static void concat(const FunctionCall& fn);
    static void invert(const FunctionCall& fn);
    // A new matrix with the same values.
    static void clone(const FunctionCall& fn);
    // A new point: the argument point through the matrix.
    static void transformPoint(const FunctionCall& fn);

    Matrix m_matrix;
};

} // namespace vantle

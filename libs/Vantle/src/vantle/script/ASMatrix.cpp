#include "vantle/script/ASMatrix.h"

#include "vantle/core/String.h"
#include "vantle/geometry/finite.h"
#include "vantle/script/ASPoint.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/geomObject.h"

#include <strings.h>

namespace vantle {

namespace {

ASMatrix* matrixOf(ASObject* object)
{
    return geomObjectOf<ASMatrix>(object, CLASS_MATRIX);
}

float clampedArgument(const FunctionCall& fn, std::int32_t n)
{
    return finiteOrZero(float(fn.arg(n).toNumber()));
}

// The element that a script name stands for, or null.
float* elementNamed(Matrix& matrix, const String& name)
{
    static const struct
    {
        const char* name;
        int row;
        int column;
    } kElements[] = {{"a", 0, 0}, {"b", 0, 1}, {"tx", 0, 2}, {"c", 1, 0}, {"d", 1, 1}, {"ty", 1, 2}};
    for (const auto& element : kElements) {
        if (strcasecmp(name.c_str(), element.name) == 0)
            return &matrix.m[element.row][element.column];
    }
    return nullptr;
}

// this = factor * this: the factor applies after the matrix.
void applyAfter(ASMatrix* self, const Matrix& factor)
{
    Matrix product = factor;
    product.concatenate(self->m_matrix);
    self->m_matrix = product;
}

} // namespace

ASMatrix::ASMatrix(Player* player, const Matrix* source)
    : ASObject(player)
{
    if (source)
        m_matrix = *source;
    static const BuiltinFunction kMethods[] = {
        {"translate", translate}, {"rotate", rotate}, {"scale", scale}, {"concat", concat}, {"clone", clone},
        {"invert", invert}, {"transformPoint", transformPoint},
    };
    builtinFunctions(kMethods);
}

bool ASMatrix::is(int classId) const
{
    return classId == CLASS_MATRIX || ASObject::is(classId);
}

bool ASMatrix::getMember(const String& name, ASValue* out)
{
    if (const float* element = elementNamed(m_matrix, name)) {
        if (out)
            out->setNumber(*element);
        return true;
    }
    return ASObject::getMember(name, out);
}

bool ASMatrix::putMember(const String& name, const ASValue& value)
{
    if (float* element = elementNamed(m_matrix, name)) {
        *element = finiteOrZero(float(value.toNumber()));
        return true;
    }
    return ASObject::putMember(name, value);
}

ASMatrix* ASMatrix::create(Player* player, const Matrix* source)
{
    ASMatrix* matrix = createGeomObject<ASMatrix>(player, "Matrix", CLASS_MATRIX);
    if (matrix && source)
        matrix->m_matrix = *source;
    return matrix;
}

ASObject* ASMatrix::newOp(Player* player)
{
    return new ASMatrix(player);
}

void ASMatrix::reset(ASObject* object)
{
    if (ASMatrix* matrix = matrixOf(object))
        matrix->m_matrix = Matrix::identity;
}

void ASMatrix::ctor(const FunctionCall& fn)
{
    constructGeomObject<ASMatrix>(fn, init);
}

void ASMatrix::init(const FunctionCall& fn)
{
    ASMatrix* self = matrixOf(fn.thisPtr);
    if (!self)
        return;
    float* const kOrder[] = {&self->m_matrix.m[0][0], &self->m_matrix.m[0][1], &self->m_matrix.m[1][0],
        &self->m_matrix.m[1][1], &self->m_matrix.m[0][2], &self->m_matrix.m[1][2]};
    for (std::int32_t i = 0; i < fn.nargs && i < 6; ++i)
        *kOrder[i] = clampedArgument(fn, i);
}

void ASMatrix::translate(const FunctionCall& fn)
{
    ASMatrix* self = matrixOf(fn.thisPtr);
    if (!self || fn.nargs < 2)
        return;
    Matrix t;
    t.m[0][2] = clampedArgument(fn, 0);
    t.m[1][2] = clampedArgument(fn, 1);
    applyAfter(self, t);
}

void ASMatrix::rotate(const FunctionCall& fn)
{
    ASMatrix* self = matrixOf(fn.thisPtr);
    if (!self || fn.nargs < 1)
        return;
    Matrix r;
    r.setScaleRotation(1.0f, 1.0f, float(fn.arg(0).toNumber()));
    applyAfter(self, r);
}

void ASMatrix::scale(const FunctionCall& fn)
{
    ASMatrix* self = matrixOf(fn.thisPtr);
    if (!self || fn.nargs < 2)
        return;
    Matrix s;
    s.setScaleRotation(float(fn.arg(0).toNumber()), float(fn.arg(1).toNumber()), 0.0f);
    applyAfter(self, s);
}

void ASMatrix::concat(const FunctionCall& fn)
{
    ASMatrix* self = matrixOf(fn.thisPtr);
    ASMatrix* other = fn.nargs > 0 ? matrixOf(fn.arg(0).toObject()) : nullptr;
    if (self && other)
        applyAfter(self, other->m_matrix);
}

void ASMatrix::invert(const FunctionCall& fn)
{
    if (ASMatrix* self = matrixOf(fn.thisPtr))
        self->m_matrix.setInverse(self->m_matrix);
}

void ASMatrix::clone(const FunctionCall& fn)
{
    if (ASMatrix* self = matrixOf(fn.thisPtr))
        fn.result->setObject(create(callingPlayer(fn), &self->m_matrix));
}

void ASMatrix::transformPoint(const FunctionCall& fn)
{
    ASMatrix* self = matrixOf(fn.thisPtr);
    ASObject* argument = fn.nargs > 0 ? fn.arg(0).toObject() : nullptr;
    if (!self || !argument || !argument->is(CLASS_POINT))
        return;
    const ASPoint* p = static_cast<const ASPoint*>(argument);
    const Matrix& m = self->m_matrix;
    float x = m.m[0][0] * p->m_x + m.m[0][1] * p->m_y + m.m[0][2];
    float y = m.m[1][0] * p->m_x + m.m[1][1] * p->m_y + m.m[1][2];
    fn.result->setObject(ASPoint::create(callingPlayer(fn), x, y));
}

} // namespace vantle

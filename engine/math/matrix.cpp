// engine/math/matrix.cpp
#include "engine/math/matrix.h"

#include "engine/math/quaternion.h"

#include <cmath>

namespace Korrin {

namespace {

// Builds and combines 3×3 and 4×4 float matrices held as flat column-major arrays. Both classes
// share the small writers below, which take a column stride of 3 or 4 so that one formula fills
// either layout. The set functions overwrite this matrix in place, the create functions run the
// matching setter on a local and return it by value, and products are formed in a separate matrix
// before anything is stored back. The two whole-transform setters chain these pieces with a
// quaternion's rotation, one giving object-to-world and the other the way back. Copying or
// assigning moves elements only, so a matrix's reference count stays its own.
const float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const float kIdentity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void copy9(float* dst, const float* src) {
    for (int i = 0; i < 9; ++i) dst[i] = src[i];
}

void copy16(float* dst, const float* src) {
    for (int i = 0; i < 16; ++i) dst[i] = src[i];
}

// The axis-angle rotation (axis not normalised), stored into a
// matrix of column stride `stride` (3 or 4); only the 3×3 block is written.
void writeAxisAngle(float* m, int stride, float angle, float x, float y, float z) {
    // Rodrigues' formula, c·I + (1 − c)·aaᵀ + s·[a]×. Quarter turn about (0, 0, 1): s = 1, c = 0,
    // t = 1, so element (1, 0) is 1 and (0, 1) is −1, which takes +x to +y. An axis that is not of
    // unit length gives a matrix that is not a pure rotation. With angle 0 the result is the
    // identity whatever the finite axis, even (0, 0, 0), because t and s vanish and c is 1.
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0f - c;
    m[0 + stride * 0] = t * x * x + c;
    m[0 + stride * 1] = t * x * y - s * z;
    m[0 + stride * 2] = t * x * z + s * y;
    m[1 + stride * 0] = t * x * y + s * z;
    m[1 + stride * 1] = t * y * y + c;
    m[1 + stride * 2] = t * y * z - s * x;
    m[2 + stride * 0] = t * x * z - s * y;
    m[2 + stride * 1] = t * y * z + s * x;
    m[2 + stride * 2] = t * z * z + c;
}

// Rows (r0), (r1), (r2) of a 3×3 block into a matrix of column stride `stride`.
void writeRows3(float* m, int stride,
                float a00, float a01, float a02,
                float a10, float a11, float a12,
                float a20, float a21, float a22) {
    // Arguments arrive row by row, but a step along a row is a step of one whole stride in memory.
    // With stride 4, a01 lands at index 4 and a12 at index 9; the fourth row and column are not
    // touched, so 4×4 callers must fill those first.
    m[0] = a00;
    m[stride] = a01;
    m[2 * stride] = a02;
    m[1] = a10;
    m[1 + stride] = a11;
    m[1 + 2 * stride] = a12;
    m[2] = a20;
    m[2 + stride] = a21;
    m[2 + 2 * stride] = a22;
}

// 1/s, or 0 when that is not finite (a zero or denormal scale component).
float safeReciprocal(float s) {
    // The test is on the result, not on s, because a tiny s can overflow too: 1/1e-39 exceeds the
    // float range and becomes infinity, hence 0. A NaN scale also ends as 0.
    const float r = 1.0f / s;
    return std::isfinite(r) ? r : 0.0f;
}

}  // namespace

// ---- Matrix3f ----

Matrix3f::Matrix3f() { copy9(m, kIdentity3); }

// m has no value before this call; setValuesV fills all nine elements on both of its paths.
Matrix3f::Matrix3f(const float* p) { setValuesV(p); }

Matrix3f::Matrix3f(float a00, float a01, float a02,
                   float a10, float a11, float a12,
                   float a20, float a21, float a22) {
    setValues(a00, a01, a02, a10, a11, a12, a20, a21, a22);
}

Matrix3f::Matrix3f(const Matrix3f& other) { copy9(m, other.m); }

Matrix3f& Matrix3f::operator=(const Matrix3f& other) {
    copy9(m, other.m);
    return *this;
}

void Matrix3f::setValues(float a00, float a01, float a02,
                         float a10, float a11, float a12,
                         float a20, float a21, float a22) {
    writeRows3(m, 3, a00, a01, a02, a10, a11, a12, a20, a21, a22);
}

void Matrix3f::setValuesV(const float* p) { copy9(m, p ? p : kIdentity3); }

void Matrix3f::makeIndentity() { copy9(m, kIdentity3); }

// Element (r, c) is row r of this matrix times column c of b, so in a·b the factor b acts on a
// vector first.
Matrix3f Matrix3f::operator*(const Matrix3f& b) const {
    Matrix3f out;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += m[r + 3 * k] * b.m[k + 3 * c];
            out.m[r + 3 * c] = sum;
        }
    }
    return out;
}

// The product is finished before m changes, since each result element needs a whole old row. This
// also makes m *= m work.
Matrix3f& Matrix3f::operator*=(const Matrix3f& b) {
    const Matrix3f product = *this * b;
    copy9(m, product.m);
    return *this;
}

Vector3f Matrix3f::operator*(const Vector3f& v) const {
    return Vector3f(m[0] * v.x + m[3] * v.y + m[6] * v.z,
                    m[1] * v.x + m[4] * v.y + m[7] * v.z,
                    m[2] * v.x + m[5] * v.y + m[8] * v.z);
}

void Matrix3f::setRotateMatrix(float angle, float x, float y, float z) {
    writeAxisAngle(m, 3, angle, x, y, z);
}

// Positive angles turn +y towards +z: at a quarter turn (0, 1, 0) becomes (0, 0, 1).
void Matrix3f::setRotateMatrixX(float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    writeRows3(m, 3, 1, 0, 0, 0, c, -s, 0, s, c);
}

// The minus sign sits in the bottom row here, unlike X and Z, because the positive turn about y
// takes +z towards +x.
void Matrix3f::setRotateMatrixY(float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    writeRows3(m, 3, c, 0, s, 0, 1, 0, -s, 0, c);
}

// Positive angles turn +x towards +y.
void Matrix3f::setRotateMatrixZ(float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    writeRows3(m, 3, c, -s, 0, s, c, 0, 0, 0, 1);
}

void Matrix3f::setScaleMatrix(const Vector3f& s) { setScaleMatrixv(s.x, s.y, s.z); }

void Matrix3f::setScaleMatrixv(float sx, float sy, float sz) {
    writeRows3(m, 3, sx, 0, 0, 0, sy, 0, 0, 0, sz);
}

Matrix3f Matrix3f::createScaleMatrix(float sx, float sy, float sz) {
    Matrix3f out;
    out.setScaleMatrixv(sx, sy, sz);
    return out;
}

Matrix3f Matrix3f::createRotateMatrix(float angle, float x, float y, float z) {
    Matrix3f out;
    out.setRotateMatrix(angle, x, y, z);
    return out;
}

// c starts at r + 1 so that each off-diagonal pair is swapped once; running over all columns would
// swap every pair twice and restore the matrix. The index pairs are 3 and 1, 6 and 2, 7 and 5.
void Matrix3f::transpose() {
    for (int r = 0; r < 3; ++r) {
        for (int c = r + 1; c < 3; ++c) {
            const float t = m[r + 3 * c];
            m[r + 3 * c] = m[c + 3 * r];
            m[c + 3 * r] = t;
        }
    }
}

// ---- Matrix4f ----

Matrix4f::Matrix4f() : refCount(0) { copy16(m, kIdentity4); }

Matrix4f::Matrix4f(const float* p) : refCount(0) { copy16(m, p ? p : kIdentity4); }

Matrix4f::Matrix4f(float a00, float a01, float a02, float a03,
                   float a10, float a11, float a12, float a13,
                   float a20, float a21, float a22, float a23,
                   float a30, float a31, float a32, float a33)
    : refCount(0) {
    const float rows[16] = {a00, a01, a02, a03, a10, a11, a12, a13,
                            a20, a21, a22, a23, a30, a31, a32, a33};
    // Turns reading order into storage order: a03 is rows[3] and goes to m[12], the x translation.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m[r + 4 * c] = rows[4 * r + c];
    }
}

// The copy is a new object with no holders yet, so its count starts at 0 whatever the source's
// count is.
Matrix4f::Matrix4f(const Matrix4f& other) : refCount(0) { copy16(m, other.m); }

Matrix4f& Matrix4f::operator=(const Matrix4f& other) {
    copy16(m, other.m);
    return *this;
}

void Matrix4f::makeIndentity() { copy16(m, kIdentity4); }

bool Matrix4f::isIdentity() const { return *this == Matrix4f(); }

// Positive and negative zero compare equal, while a NaN element makes the matrix unequal even to
// itself. Because the match is exact, a rotation multiplied by its inverse may fail isIdentity
// through rounding.
bool Matrix4f::operator==(const Matrix4f& other) const {
    for (int i = 0; i < 16; ++i) {
        if (!(m[i] == other.m[i])) return false;
    }
    return true;
}

Matrix4f Matrix4f::operator*(const Matrix4f& b) const {
    Matrix4f out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m[r + 4 * k] * b.m[k + 4 * c];
            out.m[r + 4 * c] = sum;
        }
    }
    return out;
}

Matrix4f& Matrix4f::operator*=(const Matrix4f& b) {
    // As in the 3×3 case, the old elements are needed until the whole product exists.
    const Matrix4f product = *this * b;
    copy16(m, product.m);
    return *this;
}

// m[12] to m[14] are added unconditionally, so this suits positions. A direction should go through
// getMatrix3f, which leaves the translation out.
Vector3f Matrix4f::operator*(const Vector3f& p) const {
    return Vector3f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                    m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

void Matrix4f::setTranslateMatrix(const Vector3f& t) { setTranslateMatrixv(t.x, t.y, t.z); }

void Matrix4f::setTranslateMatrixv(float tx, float ty, float tz) {
    copy16(m, kIdentity4);
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
}

void Matrix4f::setRotateMatrix(float angle, float x, float y, float z) {
    // writeAxisAngle covers only the 3×3 block; without this reset an earlier translation or
    // fourth row would survive into the new rotation.
    copy16(m, kIdentity4);
    writeAxisAngle(m, 4, angle, x, y, z);
}

void Matrix4f::setRotateMatrixX(float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    copy16(m, kIdentity4);
    writeRows3(m, 4, 1, 0, 0, 0, c, -s, 0, s, c);
}

void Matrix4f::setRotateMatrixY(float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    copy16(m, kIdentity4);
    writeRows3(m, 4, c, 0, s, 0, 1, 0, -s, 0, c);
}

void Matrix4f::setRotateMatrixZ(float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    copy16(m, kIdentity4);
    writeRows3(m, 4, c, -s, 0, s, c, 0, 0, 0, 1);
}

void Matrix4f::setScaleMatrix(const Vector3f& s) { setScaleMatrixv(s.x, s.y, s.z); }

void Matrix4f::setScaleMatrixv(float sx, float sy, float sz) {
    // Clears old rotation and translation, since only the diagonal is set afterwards.
    copy16(m, kIdentity4);
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
}

Matrix4f Matrix4f::createScaleMatrix(float sx, float sy, float sz) {
    Matrix4f out;
    out.setScaleMatrixv(sx, sy, sz);
    return out;
}

Matrix4f Matrix4f::createRotateMatrix(float angle, float x, float y, float z) {
    Matrix4f out;
    out.setRotateMatrix(angle, x, y, z);
    return out;
}

Matrix4f Matrix4f::createTranslateMatrix(float tx, float ty, float tz) {
    Matrix4f out;
    out.setTranslateMatrixv(tx, ty, tz);
    return out;
}

// Each factor is multiplied on the right, so the last one added, the scale, reaches the point
// first. With position (5, 0, 0) and scale 2, the point (1, 0, 0) becomes (2, 0, 0) and then (7,
// 0, 0). Three null pointers give the identity.
void Matrix4f::setTransormMatrix(const Vector3f* position, const Quaternion* direction, const Vector3f* scale) {
    Matrix4f result;
    if (position) result *= createTranslateMatrix(position->x, position->y, position->z);
    if (direction) {
        Matrix4f rotation;
        direction->makeToMatrix(rotation);
        result *= rotation;
    }
    if (scale) result *= createScaleMatrix(scale->x, scale->y, scale->z);
    copy16(m, result.m);
}

// Each factor is multiplied on the left, so the translation is undone first and the scale last,
// the reverse of setTransormMatrix. With position (5, 0, 0) and scale 2, (7, 0, 0) becomes (2, 0,
// 0) and then (1, 0, 0).
void Matrix4f::setTransormMatrixAnti(const Vector3f* position, const Quaternion* direction, const Vector3f* scale) {
    Matrix4f result;
    if (position) result = createTranslateMatrix(-position->x, -position->y, -position->z) * result;
    if (direction) {
        float angle = 0.0f;
        Vector3f axis;
        direction->makeToAxis(angle, axis);
        // The rotation is undone by turning through the negated angle about the same axis. An
        // identity direction yields angle 0 with a zero axis, which writeAxisAngle turns into the
        // identity.
        result = createRotateMatrix(-angle, axis.x, axis.y, axis.z) * result;
    }
    if (scale) {
        result = createScaleMatrix(safeReciprocal(scale->x), safeReciprocal(scale->y), safeReciprocal(scale->z)) *
                 result;
    }
    copy16(m, result.m);
}

Matrix3f Matrix4f::getMatrix3f() const {
    // Read along rows of the 4×4 (stride 4) because the constructor takes its arguments row by
    // row; copying the first nine floats would mix in the fourth row.
    return Matrix3f(m[0], m[4], m[8],
                    m[1], m[5], m[9],
                    m[2], m[6], m[10]);
}

// For a pure rotation block this is also its inverse. As in Matrix3f::transpose, starting c beyond
// the diagonal keeps each pair from being swapped back.
void Matrix4f::transpose3() {
    for (int r = 0; r < 3; ++r) {
        for (int c = r + 1; c < 3; ++c) {
            const float t = m[r + 4 * c];
            m[r + 4 * c] = m[c + 4 * r];
            m[c + 4 * r] = t;
        }
    }
}

void Matrix4f::addRef() { ++refCount; }

void Matrix4f::release() {
    // The count starts at 0, so a holder must call addRef before its release: 0, 1, then 0 and
    // deletion. The object must not be used after the call that deletes it. The count is a plain
    // integer, so sharing one matrix between threads needs outside locking.
    if (--refCount == 0) delete this;
}

}  // namespace Korrin

// engine/math/matrix.h
// Korrin::Matrix3f (3×3 rotation and scale, turns directions and edges) and
// Korrin::Matrix4f (4×4 transforms: views, object-to-world and back)
// .
//
// Conventions, shared by everything that turns something:
// - right-handed coordinates, column vectors: a transform applies as M·p;
// - storage is column-major in OpenGL's element order: element (row r,
//   column c) is at index r + 3c (Matrix3f) or r + 4c (Matrix4f), so a
//   Matrix4f holds its translation at indices 12, 13 and 14;
// - the element-wise constructors take their arguments row by row, as a
//   matrix is written on paper: Matrix4f(1,0,0,5, 0,1,0,6, 0,0,1,7, 0,0,0,1)
//   is the translation by (5, 6, 7);
// - angles are radians.
// Every operation whose name begins with set or make writes all elements.
// Plain values: no locks, any thread may use its own copies.
#pragma once

#include "engine/math/vector.h"

#include <cstdint>

namespace Korrin {

class Quaternion;

class Matrix3f {
public:
    float m[9];

    // Identity.
    Matrix3f();
    // Copies p[0..8] in storage order; identity when p is null.
    explicit Matrix3f(const float* p);
    // Row-major reading order: element (r, c) = a_rc.
    Matrix3f(float a00, float a01, float a02,
             float a10, float a11, float a12,
             float a20, float a21, float a22);
    Matrix3f(const Matrix3f& other);
    ~Matrix3f() {}
    Matrix3f& operator=(const Matrix3f& other);

    void setValues(float a00, float a01, float a02,
                   float a10, float a11, float a12,
                   float a20, float a21, float a22);
    // As the pointer constructor (identity when p is null).
    void setValuesV(const float* p);

    // No range checks.
    float& Element(int r, int c) { return m[r + 3 * c]; }
    const float& ElementC(int r, int c) const { return m[r + 3 * c]; }
    float& ElementAt(int i) { return m[i]; }
    const float& ElementAtC(int i) const { return m[i]; }

    void makeIndentity();
    Matrix3f operator*(const Matrix3f& b) const;
    Matrix3f& operator*=(const Matrix3f& b);
    Vector3f operator*(const Vector3f& v) const;

    // Rotation by angle about the axis (x, y, z), which is not normalised.
    void setRotateMatrix(float angle, float x, float y, float z);
    void setRotateMatrixX(float angle);
    void setRotateMatrixY(float angle);
    void setRotateMatrixZ(float angle);
    void setScaleMatrix(const Vector3f& s);
    void setScaleMatrixv(float sx, float sy, float sz);
    static Matrix3f createScaleMatrix(float sx, float sy, float sz);
    static Matrix3f createRotateMatrix(float angle, float x, float y, float z);

    void transpose();
};

class Matrix4f {
public:
    float m[16];
    int32_t refCount;  // start value 0; never copied

    // Identity.
    Matrix4f();
    // Copies p[0..15] in storage order; identity when p is null.
    explicit Matrix4f(const float* p);
    // Row-major reading order: element (r, c) = a_rc.
    Matrix4f(float a00, float a01, float a02, float a03,
             float a10, float a11, float a12, float a13,
             float a20, float a21, float a22, float a23,
             float a30, float a31, float a32, float a33);
    Matrix4f(const Matrix4f& other);
    ~Matrix4f() {}
    Matrix4f& operator=(const Matrix4f& other);

    // No range checks.
    float& Element(int r, int c) { return m[r + 4 * c]; }
    const float& ElementC(int r, int c) const { return m[r + 4 * c]; }
    float& ElementAt(int i) { return m[i]; }
    const float& ElementAtC(int i) const { return m[i]; }

    void makeIndentity();
    // Exact float comparison of the sixteen elements.
    bool isIdentity() const;
    bool operator==(const Matrix4f& other) const;

    Matrix4f operator*(const Matrix4f& b) const;
    Matrix4f& operator*=(const Matrix4f& b);
    // Point transform M·(x, y, z, 1); the fourth row is ignored and nothing
    // is divided by w.
    Vector3f operator*(const Vector3f& p) const;

    void setTranslateMatrix(const Vector3f& t);
    void setTranslateMatrixv(float tx, float ty, float tz);
    // Rotation by angle about the axis (x, y, z), which is not normalised.
    void setRotateMatrix(float angle, float x, float y, float z);
    void setRotateMatrixX(float angle);
    void setRotateMatrixY(float angle);
    void setRotateMatrixZ(float angle);
    void setScaleMatrix(const Vector3f& s);
    void setScaleMatrixv(float sx, float sy, float sz);
    static Matrix4f createScaleMatrix(float sx, float sy, float sz);
    static Matrix4f createRotateMatrix(float angle, float x, float y, float z);
    static Matrix4f createTranslateMatrix(float tx, float ty, float tz);

    // Object-to-world T(position)·R(direction)·S(scale): a point is scaled,
    // then rotated, then moved. A null pointer leaves its factor out.
    void setTransormMatrix(const Vector3f* position, const Quaternion* direction, const Vector3f* scale);
    // World-to-object S⁻¹·R⁻¹·T⁻¹, the inverse of setTransormMatrix with the
    // same arguments. A scale component whose reciprocal is not finite (0)
    // contributes 0 on that axis instead of infinities.
    void setTransormMatrixAnti(const Vector3f* position, const Quaternion* direction, const Vector3f* scale);

    // The upper-left 3×3, element (r, c) kept.
    Matrix3f getMatrix3f() const;
    // Transposes the upper-left 3×3; indices 3, 7, 11 and 12 to 15 untouched.
    void transpose3();

    void addRef();
    // Subtracts 1; at 0 deletes this (objects made with new only).
    void release();
};

}  // namespace Korrin

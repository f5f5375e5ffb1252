// bench/math_bench.cpp
// The math types on the per-frame paths: matrix products (camera, culling),
// the object-to-world T·R·S build and its inverse (collision objects, the pick
// ray), and the ray tests picking runs against every pickable entity.
#include "engine/math/math_util.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/shapes.h"
#include "engine/math/vector.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Korrin;

// Times single math operations in tight loops, each benchmark on its own with no shared state.
// Inputs are built before the timed loop, so only the operation and its small bookkeeping are
// measured. Some loops feed the result back in or vary an argument, while others repeat the same
// inputs; handing each result to DoNotOptimize keeps the compiler from dropping the work. The two
// ray benchmarks run a whole set of shapes per pass and report single tests per second.
static void BM_Matrix4fMultiply(benchmark::State& state) {
    Matrix4f a;
    a.setRotateMatrix(0.3f, 0.0f, 1.0f, 0.0f);
    const Matrix4f b = Matrix4f::createTranslateMatrix(1.0f, 2.0f, 3.0f);
    for (auto _ : state) {
        // Each product needs the previous one, so passes cannot be merged or overlapped. The
        // factor is a pure translation, so the values grow by addition and not by repeated
        // scaling.
        a = a * b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Matrix4fMultiply);

static void BM_Matrix4fTransformPoint(benchmark::State& state) {
    const Matrix4f m = Matrix4f::createRotateMatrix(0.7f, 1.0f, 0.0f, 0.0f) *
                       Matrix4f::createTranslateMatrix(1.0f, 2.0f, 3.0f);
    Vector3f p(1.0f, 2.0f, 3.0f);
    for (auto _ : state) {
        // The point is fed back in, which makes this a chain of dependent transforms.
        p = m * p;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_Matrix4fTransformPoint);

static void BM_TransformBuildTRS(benchmark::State& state) {
    const Vector3f position(10.0f, 0.0f, -4.0f);
    Quaternion direction;
    direction.makeFromAxis(0.8f, 0.0f, 1.0f, 0.0f);
    const Vector3f scale(2.0f, 2.0f, 2.0f);
    Matrix4f m;
    for (auto _ : state) {
        m.setTransormMatrix(&position, &direction, &scale);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_TransformBuildTRS);

static void BM_TransformBuildInverse(benchmark::State& state) {
    // Same position, rotation and scale as the forward build above, so the two times can be
    // compared directly.
    const Vector3f position(10.0f, 0.0f, -4.0f);
    Quaternion direction;
    direction.makeFromAxis(0.8f, 0.0f, 1.0f, 0.0f);
    const Vector3f scale(2.0f, 2.0f, 2.0f);
    Matrix4f m;
    for (auto _ : state) {
        m.setTransormMatrixAnti(&position, &direction, &scale);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_TransformBuildInverse);

static void BM_QuaternionSlerp(benchmark::State& state) {
    Quaternion a;
    Quaternion b;
    b.makeFromAxis(1.2f, 0.0f, 1.0f, 0.0f);
    Quaternion r;
    float t = 0.0f;
    for (auto _ : state) {
        // Sweeps the blend factor in steps of 0.001 and wraps before it reaches 1, so about a
        // thousand passes cover the range and t stays below 1.
        t += 0.001f;
        if (t >= 1.0f) t = 0.0f;
        r.Slerp(a, b, t);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_QuaternionSlerp);

// A field of spheres, as picking tests every pickable entity in sight.
static void BM_RayToSphere(benchmark::State& state) {
    std::vector<Sphere3d> spheres;
    // Lays out an 8 by 8 grid at z = -20: i = 0 sits at (-4, -4) and i = 63 at (3, 3). Centres are
    // 1 apart and radii 0.4, so neighbours do not touch.
    for (int i = 0; i < 64; ++i) {
        spheres.emplace_back(Vector3f(static_cast<float>(i % 8) - 4.0f, static_cast<float>(i / 8) - 4.0f, -20.0f),
                             0.4f);
    }
    const Ray3f ray(Vector3f(0.02f, 0.01f, -1.0f), Vector3f(0.0f, 0.0f, 0.0f));
    Vector3f out;
    for (auto _ : state) {
        int hits = 0;
        // Tests every sphere without stopping at a hit, so the work per pass is fixed; summing the
        // hits makes each result count.
        for (const Sphere3d& s : spheres) hits += IntersectMathUtil::intersect_RayToSphere(out, ray, s) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    // One item is one ray against one sphere, 64 a pass. The casts keep the product in 64 bits.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(spheres.size()));
}
BENCHMARK(BM_RayToSphere);

// The twelve face triangles of a box, as the pick ray tests an oriented box.
static void BM_RayToTriangle(benchmark::State& state) {
    const Vector3f c[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
                           Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1)};
    // Corners 0 to 3 lie at z = -1 and 4 to 7 at z = 1. Each face lists its corners
    // counter-clockwise as seen from outside the box; keep that order when editing.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::vector<Triangle3d> triangles;
    for (const auto& f : faces) {
        // Splits the face along the diagonal from its first to its third corner, keeping the
        // winding: {4, 5, 6, 7} becomes 4, 5, 6 and 4, 6, 7.
        triangles.emplace_back(c[f[0]], c[f[1]], c[f[2]]);
        triangles.emplace_back(c[f[0]], c[f[2]], c[f[3]]);
    }
    const Ray3f ray(Vector3f(0.1f, 0.05f, -1.0f), Vector3f(0.0f, 0.0f, 10.0f));
    Vector3f out;
    for (auto _ : state) {
        int hits = 0;
        for (const Triangle3d& t : triangles) hits += IntersectMathUtil::intersect_RayToTriangle(out, ray, t) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(triangles.size()));
}
BENCHMARK(BM_RayToTriangle);

static void BM_DistancePointToTriangle(benchmark::State& state) {
    const Triangle3d t(Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0));
    // The two points mirror each other across the triangle's plane, 2 units away, and both project
    // inside its edges, so the nearest point is on the face.
    const Vector3f points[2] = {Vector3f(0.1f, 0.1f, 2.0f), Vector3f(0.1f, 0.1f, -2.0f)};
    int i = 0;
    for (auto _ : state) {
        float d = DistanceMathUtil::distance_PointToTriangle(t, points[i]);
        // Flips between 0 and 1, so successive passes test opposite sides.
        i ^= 1;
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_DistancePointToTriangle);

// engine/physics/collision_tests.cpp
// The nine pair tests of G_SimpleCollisionManager. A test never moves
// anything: it finds the contacts of the mover's world shape A with the
// other entity's world shape B and hands each contact's push direction to
// combine, so that A's record gathers the contact normals.
#include "engine/physics/collision_tests.h"

#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/math/math_util.h"
#include "engine/physics/collision_manager.h"
#include "engine/physics/collision_object.h"

#include <cmath>
#include <functional>

namespace Korrin {
namespace CollisionPair {

// Both sides are squared, so no root is taken: radii 1 and 2 give 9, and centres 2.5 apart (6.25)
// pass while centres 3 apart (9) do not. The pair tests call this first and leave at once on
// false, before any triangle work.
bool spheresOverlap(const Vector3f& centreA, float radiusA, const Vector3f& centreB, float radiusB) {
    const float reach = radiusA + radiusB;
    return reach * reach > DistanceMathUtil::distance_PointToPoint_pow(centreA, centreB);
}

bool spheresOverlap(const Sphere3d& a, const Sphere3d& b) {
    return spheresOverlap(a.centre, a.radius, b.centre, b.radius);
}

// A missing messenger, a missing map and an unknown id all give null, which approachSide takes as
// "no record". The result points into the map's own entry, so use it at once and do not keep it.
const G_BaseEntityTape* findTape(const G_Messenger* messenger, int entityId) {
    if (messenger == nullptr || messenger->entityIdTapeMap == nullptr) return nullptr;
    const auto found = messenger->entityIdTapeMap->find(entityId);
    return found == messenger->entityIdTapeMap->end() ? nullptr : &found->second;
}

Vector3f approachSide(G_ABasePhysicsEntity* mover, const Vector3f& moverCentre,
                      const Vector3f& planeCentre, const G_Messenger* messenger) {
    const G_BaseEntityTape* tape = findTape(messenger, mover->getEntityId());
    // The recorded position is preferred because the mover may already have passed the plane. With
    // a floor at height 0 and a move from 1 to -0.5, the record still gives +1, while the current
    // centre would give the far side.
    const Vector3f& from = tape ? tape->mPosition : moverCentre;
    return from - planeCentre;
}

void orientTowards(Vector3f& n, const Vector3f& v) {
    // Only the sign of the product counts, so v need not be of unit length: n = (0, -1, 0) with v
    // = (3, 2, 0) gives -2, and n becomes (0, 1, 0).
    if (n.dot(v) < 0.0f) n = n * -1.0f;
}

float largestComponent(const Vector3f& v) {
    float m = v.x;
    if (v.y > m) m = v.y;
    if (v.z > m) m = v.z;
    return m;
}

}  // namespace CollisionPair

namespace {

using CollisionPair::WorldShape;

// Face k of a box: its four corners F0..F3 from the 24 face points.
struct BoxFace {
    // Borrowed from the box's mPlaneData, not copied: a face is good only while the box lives, and
    // it changes with the box's next updateData().
    const Vector3f* f;
    const Vector3f& operator[](int i) const { return f[i]; }
};

// k must be 0..5: face 2 starts at point 8 and takes points 8 to 11, and face 5 ends at the last
// of the 24.
BoxFace boxFace(G_OBBboxCObj& box, int k) { return BoxFace{box.getPlaneData() + 4 * k}; }

// The segment crosses (F0, F2, F3), else (F0, F1, F2); `normal` gets the
// crossed triangle's normal.
bool segmentThroughQuad(const LineSegment3f& segment, const Vector3f& f0, const Vector3f& f1,
                        const Vector3f& f2, const Vector3f& f3, Vector3f& normal) {
    Vector3f hit;
    // The two triangles share the diagonal F0-F2 and together cover the quad. Returning at the
    // first hit means a segment through the diagonal still counts as one contact.
    const Triangle3d first(f0, f2, f3);
    if (IntersectMathUtil::intersect_LineSegmentToTriangle(hit, segment, first)) {
        normal = first.normal;
        return true;
    }
    // These corners run round the quad the same way as those of the first triangle, so on a flat
    // quad the normal faces the same side whichever triangle is hit. When both miss, `normal` is
    // left untouched.
    const Triangle3d second(f0, f1, f2);
    if (IntersectMathUtil::intersect_LineSegmentToTriangle(hit, segment, second)) {
        normal = second.normal;
        return true;
    }
    return false;
}

// The same split as segmentThroughQuad, but for a line without ends, and without a normal: the
// wall test, which calls it, reports another direction.
bool lineThroughQuad(const Line3f& line, const BoxFace& face) {
    Vector3f hit;
    const Triangle3d first(face[0], face[2], face[3]);
    if (IntersectMathUtil::intersect_LineToTriangle(hit, line, first)) return true;
    const Triangle3d second(face[0], face[1], face[2]);
    return IntersectMathUtil::intersect_LineToTriangle(hit, line, second);
}

// The tests below read a value under 0 as the inner side of a face and a value over 0 as the outer
// side, so the corner order that builds the plane matters.
float signedDistance(const Plane3d& plane, const Vector3f& p) {
    return DistanceMathUtil::distance_PointToPlane_NegPlu(plane, p);
}

// The contact of a sphere (centre o, reach) with a rectangle: the distance to
// (q0, q2, q3), else to (q0, q1, q2), below the reach; `normal` gets that
// triangle's normal.
bool sphereTouchesRectangle(const Vector3f& o, float reach, const Vector3f* q, Vector3f& normal) {
    // The two triangles cover the rectangle, and the first one within reach ends the search, so a
    // rectangle gives at most one contact per sphere. The comparison is strict: a distance equal
    // to the reach is no contact.
    const Triangle3d first(q[0], q[2], q[3]);
    if (DistanceMathUtil::distance_PointToTriangle(first, o) < reach) {
        normal = first.normal;
        return true;
    }
    const Triangle3d second(q[0], q[1], q[2]);
    if (DistanceMathUtil::distance_PointToTriangle(second, o) < reach) {
        normal = second.normal;
        return true;
    }
    return false;
}

// What a pair test hands each contact's push direction to.
using ContactSink = std::function<void(const Vector3f&)>;

// One algorithm for both rectangle kinds: a contact with either triangle,
// its normal turned towards the side the sphere came from.
template <class Rectangle>
bool sphereWithRectangle(G_ABasePhysicsEntity* a, G_SphereCObj* aObj, G_ABasePhysicsEntity* b,
                         Rectangle* bObj, G_Messenger* messenger, const ContactSink& report) {
    // Both placed shapes have to live until the end of the test, because getPlanePointData() below
    // hands out a pointer into this object and not a copy.
    WorldShape<Rectangle> rect(b, bObj);
    WorldShape<G_SphereCObj> shapeA(a, aObj);
    const Vector3f o = shapeA->getCenter();
    const float r = shapeA->getRadius();
    const Sphere3d bounds = rect->getBoundingSphere();
    if (!CollisionPair::spheresOverlap(o, r, bounds.centre, bounds.radius)) return false;
    const Vector3f side = CollisionPair::approachSide(a, o, bounds.centre, messenger);
    const float reach = r * CollisionPair::largestComponent(a->mCObjScaler);
    Vector3f normal;
    if (!sphereTouchesRectangle(o, reach, rect->getPlanePointData(), normal)) return false;
    // The triangle's normal follows the corner order and may face either side of the rectangle. It
    // is turned before the report, since the sink passes it on as it is.
    CollisionPair::orientTowards(normal, side);
    report(normal);
    return true;
}

// Box against either rectangle kind. Phase 1: the box's edges through the
// rectangle; phase 2: the rectangle's edges through the box's faces.
// watchInside: the horizontal test also notices a rectangle lying wholly
// inside the box (no crossing at all) and says so in the log.
template <class Rectangle>
bool boxWithRectangle(G_OBBboxCObj& box, Rectangle& rect, const Vector3f& side, bool watchInside,
                      const ContactSink& report) {
    const Vector3f* q = rect.getPlanePointData();
    bool any = false;
    // Each crossing edge makes its own report. An upright box standing through a floor crosses it
    // with its four upright edges, so the same normal is reported four times.
    for (int e = 0; e < 12; ++e) {
        Vector3f n;
        if (segmentThroughQuad(box.getLineSegments()[e], q[0], q[1], q[2], q[3], n)) {
            CollisionPair::orientTowards(n, side);
            report(n);
            any = true;
        }
    }
    // Phase 2 is needed only when no box edge meets the rectangle, as with a plate smaller than
    // the box face it sticks into: there only the plate's own edges cross anything.
    if (any) return true;

    // The push comes from the rectangle's plane in this phase too, not from the box face that was
    // crossed. It is the same for each crossing, so it is built and turned once, ahead of the
    // loops.
    Plane3d plane(q[0], q[2], q[3]);
    CollisionPair::orientTowards(plane.normal, side);
    bool inside = true;
    for (int g = 0; g < 4; ++g) {
        const LineSegment3f& edge = rect.getLineSegments()[g];
        for (int k = 0; k < 6; ++k) {
            const BoxFace f = boxFace(box, k);
            if (watchInside) {
                const Plane3d facePlane(f[0], f[1], f[2]);
                // Both ends have to be strictly below 0 for each face. An end lying exactly on a
                // face, or outside a single one, clears the flag for good.
                if (!(signedDistance(facePlane, edge.point) < 0.0f &&
                      signedDistance(facePlane, edge.end) < 0.0f)) {
                    inside = false;
                }
            }
            Vector3f unused;
            // The face's normal is dropped and the rectangle's is reported. An edge running right
            // through the box crosses two faces and so reports twice.
            if (segmentThroughQuad(edge, f[0], f[1], f[2], f[3], unused)) {
                report(plane.normal);
                any = true;
            }
        }
    }
    // Logging is all that happens here: with no crossing there is no contact to report, and the
    // result stays false.
    if (!any && watchInside && inside) logPrint("penetrate", "penetrate111");
    return any;
}

// The steps before boxWithRectangle: both world shapes, the bounding-sphere
// pre-test and the side the box came from.
template <class Rectangle>
bool boxWithRectanglePair(G_ABasePhysicsEntity* a, G_OBBboxCObj* aObj, G_ABasePhysicsEntity* b,
                          Rectangle* bObj, G_Messenger* messenger, bool watchInside,
                          const ContactSink& report) {
    WorldShape<G_OBBboxCObj> shapeA(a, aObj);
    WorldShape<Rectangle> shapeB(b, bObj);
    const Sphere3d bounds = shapeB->getBoundingSphere();
    if (!CollisionPair::spheresOverlap(shapeA->getBoundingSphere(), bounds)) return false;
    // The box's bounding centre is only the fallback for approachSide, used when the messenger has
    // no record of the mover.
    const Vector3f side = CollisionPair::approachSide(a, shapeA->mBoundingSphere.centre,
                                                      bounds.centre, messenger);
    return boxWithRectangle(*shapeA, *shapeB, side, watchInside, report);
}

}  // namespace

// The ids are copied into the sink, but the manager and the report are held as plain pointers. The
// sink must therefore not outlive either; the pair tests use it only within their own call.
std::function<void(const Vector3f&)> G_SimpleCollisionManager::contactSink(
    G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a, G_ABasePhysicsEntity* b) {
    const int idA = a->getEntityId();
    const int idB = b->getEntityId();
    return [this, idA, idB, report](const Vector3f& n) { combine(idA, idB, n, report); };
}

bool G_SimpleCollisionManager::detectSphereWithSphere(G_ABaseCollisionReport* report,
                                                      G_ABasePhysicsEntity* a, G_SphereCObj* aObj,
                                                      G_ABasePhysicsEntity* b, G_SphereCObj* bObj,
                                                      G_Messenger*) {
    WorldShape<G_SphereCObj> shapeA(a, aObj);
    WorldShape<G_SphereCObj> shapeB(b, bObj);
    const Vector3f cA = shapeA->getCenter();
    const Vector3f cB = shapeB->getCenter();
    if (!CollisionPair::spheresOverlap(cA, shapeA->getRadius(), cB, shapeB->getRadius())) {
        return false;
    }
    // The direction runs from B to A, so it pushes the mover away: A at (3, 0, 0) and B at (1, 0,
    // 0) give (2, 0, 0), normalized to (1, 0, 0). No approach side is needed, which is why the
    // messenger goes unused.
    Vector3f away = cA - cB;
    away.normalize();
    combine(a->getEntityId(), b->getEntityId(), away, report);
    return true;
}

bool G_SimpleCollisionManager::detectSphereWithOBBbox(G_ABaseCollisionReport* report,
                                                      G_ABasePhysicsEntity* a, G_SphereCObj* aObj,
                                                      G_ABasePhysicsEntity* b, G_OBBboxCObj* bObj,
                                                      G_Messenger*) {
    WorldShape<G_SphereCObj> shapeA(a, aObj);
    WorldShape<G_OBBboxCObj> shapeB(b, bObj);
    const Vector3f o = shapeA->getCenter();
    const float r = shapeA->getRadius();
    if (!CollisionPair::spheresOverlap(o, r, shapeB->mBoundingSphere.centre,
                                       shapeB->mBoundingSphere.radius)) {
        return false;
    }
    bool any = false;
    // Each face is measured by itself, so a sphere near a box edge can report two normals and one
    // near a corner three. Distances go to the faces, not to the solid: radius 1 at the middle of
    // a box 10 wide is 5 from each face and makes no contact.
    for (int k = 0; k < 6; ++k) {
        const BoxFace f = boxFace(*shapeB, k);
        const Triangle3d first(f[0], f[1], f[2]);
        if (DistanceMathUtil::distance_PointToTriangle(first, o) < r) {
            // The normal goes out unturned, unlike in the rectangle tests, so the corner order of
            // the box's faces decides which way A is pushed.
            combine(a->getEntityId(), b->getEntityId(), first.normal, report);
            any = true;
            // Skips the face's second triangle. Near the shared diagonal both are within reach,
            // and the face would otherwise be reported twice.
            continue;
        }
        const Triangle3d second(f[0], f[2], f[3]);
        if (DistanceMathUtil::distance_PointToTriangle(second, o) < r) {
            combine(a->getEntityId(), b->getEntityId(), second.normal, report);
            any = true;
        }
    }
    return any;
}

bool G_SimpleCollisionManager::detectSphereWithPlaneHorizontal(
    G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a, G_SphereCObj* aObj,
    G_ABasePhysicsEntity* b, G_PlaneHorizontalCObj* bObj, G_Messenger* messenger) {
    // A rectangle can be met from both sides, so this test and its vertical twin pass the
    // messenger on, to find the side the sphere came from.
    return sphereWithRectangle(a, aObj, b, bObj, messenger, contactSink(report, a, b));
}

bool G_SimpleCollisionManager::detectSphereWithPlaneVertical(
    G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a, G_SphereCObj* aObj,
    G_ABasePhysicsEntity* b, G_PlaneVerticalCObj* bObj, G_Messenger* messenger) {
    return sphereWithRectangle(a, aObj, b, bObj, messenger, contactSink(report, a, b));
}

bool G_SimpleCollisionManager::detectSphereWithOBBWall(G_ABaseCollisionReport* report,
                                                       G_ABasePhysicsEntity* a, G_SphereCObj* aObj,
                                                       G_ABasePhysicsEntity* b, G_OBBWallCObj* bObj,
                                                       G_Messenger*) {
    WorldShape<G_SphereCObj> shapeA(a, aObj);
    WorldShape<G_OBBWallCObj> shapeB(b, bObj);
    const Vector3f o = shapeA->getCenter();
    const float r = shapeA->getRadius();
    const Sphere3d bounds = shapeB->getBoundingSphere();
    // Height does count in this step, because the bounds are a full sphere round the base. With a
    // base radius of 5 and a sphere of radius 1 whose centre is 10 above, 36 > 100 fails and the
    // fence below is not reached.
    if (!CollisionPair::spheresOverlap(o, r, bounds.centre, bounds.radius)) return false;
    const float reach = r * CollisionPair::largestComponent(a->mCObjScaler);
    const Vector3f up(0.0f, 1.0f, 0.0f);
    // The wall acts as a fence of unlimited height over its base edges: the
    // sphere's centre is measured at the height of each edge.
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const LineSegment3f& edge = shapeB->getRootLineSegments()[i];
        // Taking the edge's own height leaves only the horizontal distance when the base is level:
        // a centre at (2, 7, 1) over an edge at height 0 is measured from (2, 0, 1).
        const Vector3f level(o.x, edge.point.y, o.z);
        if (DistanceMathUtil::distance_PointToLineSegment(edge, level) < reach) {
            // The cross product lies level, square to the edge: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
            // It points out of the base when U x V points up; the other winding turns it inwards.
            combine(a->getEntityId(), b->getEntityId(), edge.direction.cross(up), report);
            any = true;
        }
    }
    return any;
}

bool G_SimpleCollisionManager::detectOBBBoxWithPlaneHorizontal(
    G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a, G_OBBboxCObj* aObj,
    G_ABasePhysicsEntity* b, G_PlaneHorizontalCObj* bObj, G_Messenger* messenger) {
    return boxWithRectanglePair(a, aObj, b, bObj, messenger, true, contactSink(report, a, b));
}

bool G_SimpleCollisionManager::detectOBBboxWithPlaneVertical(
    G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a, G_OBBboxCObj* aObj,
    G_ABasePhysicsEntity* b, G_PlaneVerticalCObj* bObj, G_Messenger* messenger) {
    // False leaves out only the face-plane measurements and the log line; contacts are found the
    // same way as for the horizontal kind.
    return boxWithRectanglePair(a, aObj, b, bObj, messenger, false, contactSink(report, a, b));
}

bool G_SimpleCollisionManager::detectOBBBoxWithOBBBox(G_ABaseCollisionReport* report,
                                                      G_ABasePhysicsEntity* a, G_OBBboxCObj* aObj,
                                                      G_ABasePhysicsEntity* b, G_OBBboxCObj* bObj,
                                                      G_Messenger*) {
    WorldShape<G_OBBboxCObj> shapeA(a, aObj);
    WorldShape<G_OBBboxCObj> shapeB(b, bObj);
    if (!CollisionPair::spheresOverlap(shapeA->getBoundingSphere(), shapeB->getBoundingSphere())) {
        return false;
    }
    const int idA = a->getEntityId();
    const int idB = b->getEntityId();

    // The edges of `edges` through the faces of `faces`; sign turns the
    // reported normal. inside stays set while every edge lies strictly
    // inside every face plane.
    auto phase = [&](G_OBBboxCObj& edges, G_OBBboxCObj& faces, float sign, bool& inside) {
        bool any = false;
        // Set here on each run, so the value the caller starts with does not matter.
        inside = true;
        for (int e = 0; e < 12; ++e) {
            const LineSegment3f& edge = edges.getLineSegments()[e];
            for (int k = 0; k < 6; ++k) {
                const BoxFace f = boxFace(faces, k);
                const Plane3d facePlane(f[0], f[1], f[2]);
                const float s0 = signedDistance(facePlane, edge.point);
                const float s1 = signedDistance(facePlane, edge.end);
                // This stands before the skip below, so an edge lying in a face's plane also
                // counts as not inside.
                if (!(s0 < 0.0f && s1 < 0.0f)) inside = false;
                // An edge lying in the face's plane does not cross it.
                if (std::fabs(s0) < DISTANCE_TOLERANCE && std::fabs(s1) < DISTANCE_TOLERANCE) {
                    continue;
                }
                Vector3f n;
                if (segmentThroughQuad(edge, f[0], f[1], f[2], f[3], n)) {
                    // With face normals pointing outwards, B's normals already push A away (sign
                    // 1). In the second run the faces are A's own and their normals point towards
                    // B, so sign -1 turns them round.
                    combine(idA, idB, n * sign, report);
                    any = true;
                }
            }
        }
        return any;
    };

    bool insideB = false;
    if (phase(*shapeA, *shapeB, 1.0f, insideB)) return true;
    bool insideA = false;
    // The reverse run catches what the first cannot: a thin B sticking into the middle of a wide
    // face of A, where no edge of A meets B.
    if (phase(*shapeB, *shapeA, -1.0f, insideA)) return true;
    if (insideA || insideB) logPrint("detectOBBBoxWithOBBBox", "penetrate");
    return false;
}

bool G_SimpleCollisionManager::detectOBBBoxWithOBBWall(G_ABaseCollisionReport* report,
                                                       G_ABasePhysicsEntity* a, G_OBBboxCObj* aObj,
                                                       G_ABasePhysicsEntity* b, G_OBBWallCObj* bObj,
                                                       G_Messenger*) {
    WorldShape<G_OBBboxCObj> shapeA(a, aObj);
    WorldShape<G_OBBWallCObj> shapeB(b, bObj);
    if (!CollisionPair::spheresOverlap(shapeA->getBoundingSphere(), shapeB->getBoundingSphere())) {
        return false;
    }
    const int idA = a->getEntityId();
    const int idB = b->getEntityId();
    const Vector3f* c = shapeB->getEightCorners();
    // Per side face: the three corners of its plane, then the two corners
    // of its column on each side (L, R).
    static const int kSides[4][7] = {
        {0, 1, 5, 1, 5, 0, 4},
        {1, 2, 6, 2, 6, 1, 5},
        {2, 3, 7, 3, 7, 2, 6},
        {3, 0, 4, 0, 4, 3, 7},
    };

    bool any = false;
    bool inside = true;
    for (int e = 0; e < 12; ++e) {
        const LineSegment3f& edge = shapeA->getLineSegments()[e];
        for (const int* s : kSides) {
            // Only the four side faces are used, so neither the top nor the bottom of the wall
            // takes part, in the crossings or in the `inside` flag.
            const Plane3d face(c[s[0]], c[s[1]], c[s[2]]);
            const float s0 = signedDistance(face, edge.point);
            const float s1 = signedDistance(face, edge.end);
            if (!(s0 < 0.0f && s1 < 0.0f)) inside = false;
            Vector3f crossing;
            // The plane has no bounds, so a hit here may lie far beside the wall; the two column
            // planes below sort those out.
            if (!IntersectMathUtil::intersect_LineSegmentToPlane(crossing, edge, face)) continue;
            // The edge's end outside the face anchors the two column planes.
            Vector3f outer;
            if (s0 > 0.0f) {
                outer = edge.point;
            } else if (s1 > 0.0f) {
                outer = edge.end;
            } else {
                // Neither end is strictly outside, so the edge only touches the plane from within
                // and makes no contact.
                continue;
            }
            const Plane3d left(outer, c[s[3]], c[s[4]]);
            const Plane3d right(outer, c[s[5]], c[s[6]]);
            // The crossing must lie between the planes running from the outer end through the two
            // columns. With columns at x = 0 and x = 1 on z = 0 and the outer end at (0.5, 0, 1),
            // a crossing at x = 0.5 passes and one at x = 2 fails on the left plane. Each plane
            // holds its column's whole line, so height is not limited.
            if (signedDistance(left, crossing) <= 0.0f && signedDistance(right, crossing) >= 0.0f) {
                combine(idA, idB, face.normal, report);
                any = true;
            }
        }
        // Columns are tried only while nothing has been hit. They catch a wall corner running
        // through the box where no box edge crosses a side face.
        if (any) continue;
        for (int l = 0; l < 4; ++l) {
            const Line3f& column = shapeB->getColumnLines()[l];
            for (int k = 0; k < 6; ++k) {
                if (lineThroughQuad(column, boxFace(*shapeA, k))) {
                    // A column belongs to two side faces, so no single face normal fits;
                    // inverVelocityHero is handed on instead, once for each box face the line goes
                    // through.
                    combine(idA, idB, inverVelocityHero, report);
                    any = true;
                }
            }
        }
    }
    if (!any && inside) logPrint("penetrate", "penetrate");
    return any;
}

}  // namespace Korrin

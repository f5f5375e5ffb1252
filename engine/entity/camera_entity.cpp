/*
 * Makes the scene camera reachable from an entity pointer by registering its class under the
 * camera's type code at library load; the constructors only forward to G_Camera.
 */
#include "engine/entity/camera_entity.h"

namespace Korrin {

namespace {
[[maybe_unused]] const bool kCameraParts = registerEntityClass<G_CameraEntity>(G_Camera::kEntityType);
}  // namespace

G_CameraEntity::G_CameraEntity(int32_t id, int32_t scriptId, int32_t cameraType, const Vector3f& eye,
                               const Vector3f& center, const Vector3f& up)
    : G_Camera(id, scriptId, cameraType, eye, center, up) {}

// The base takes the three speeds after the vectors, so they change places here.
G_CameraEntity::G_CameraEntity(int32_t id, int32_t scriptId, int32_t cameraType, float speedUDPerSec,
                               float speedLRPerSec, float speedRollPerSec, const Vector3f& eye,
                               const Vector3f& center, const Vector3f& up)
    : G_Camera(id, scriptId, cameraType, eye, center, up, speedUDPerSec, speedLRPerSec, speedRollPerSec) {}

G_CameraEntity::~G_CameraEntity() = default;

}  // namespace Korrin

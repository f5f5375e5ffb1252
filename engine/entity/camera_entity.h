// engine/entity/camera_entity.h
// G_CameraEntity (type 65): the scene camera as an entity, so a behaviour
// script can drive it and the frustum and pick-ray managers find it in the
// entity pool by its id. Owned by G_EntityPool; window thread, engine lock.
#pragma once

#include "engine/render/camera.h"

namespace Korrin {

class G_CameraEntity : public G_Camera {
public:
    G_CameraEntity(int32_t id, int32_t scriptId, int32_t cameraType, const Vector3f& eye, const Vector3f& center,
                   const Vector3f& up);
    G_CameraEntity(int32_t id, int32_t scriptId, int32_t cameraType, float speedUDPerSec, float speedLRPerSec,
                   float speedRollPerSec, const Vector3f& eye, const Vector3f& center, const Vector3f& up);
    ~G_CameraEntity() override;

    KORRIN_ENTITY_ACCESSORS
};

}  // namespace Korrin

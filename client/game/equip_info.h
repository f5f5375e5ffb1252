// client/game/equip_info.h
// Korrin::tag_EQUIP_INFO: one placed farm object (fixed ornament, birth site,
// pen) as the equipment file and the server's replies carry it: 36 bytes of
// id, model id, position x, y, z and rotation x, y, z, w.
// Plain data; its owner decides the thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Korrin {

struct tag_EQUIP_INFO {
    int32_t id = 0;
    int32_t modelID = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, z, w
};
static_assert(sizeof(tag_EQUIP_INFO) == 36, "the record is 36 bytes on disk and on the wire");

}  // namespace Korrin

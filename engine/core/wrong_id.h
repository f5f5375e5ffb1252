// engine/core/wrong_id.h
// The one marker for an unset id, entity, login state or result code,
// shared by every part of the system.
#pragma once

constexpr int WRONG_ID = -9000000;

// server/world/world_clock.h
// The world clock's speed and the meal interval that follows from it, shared
// by the development server, which runs the world at a speed, and by the
// demo-data generator, which tells the game the meal interval in whole real
// minutes. Both take them from here, so the game's meals and the world's
// come at the same times. Header only: the generator links no server code.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace DevServer {

// World seconds per real second when the server is not told otherwise.
constexpr double kDefaultSpeed = 10.0;
// The speeds the server runs at. Below the slowest, the meal interval in
// real minutes no longer fits the game's configuration; past the fastest, a
// world second is shorter than the real millisecond the clock counts in.
constexpr double kSlowestSpeed = 0.001;
constexpr double kFastestSpeed = 1000.0;
// The meal interval the world is meant to have, in world seconds.
constexpr uint32_t kWorldMealSeconds = 1800;
// The grass each animal eats at each meal, seeded or bought.
constexpr uint32_t kFoodRation = 1;

// `text` as a speed, or false with `error` saying what is wrong.
inline bool parseSpeed(const std::string& text, double* speed, std::string* error) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value) || value < kSlowestSpeed ||
        value > kFastestSpeed) {
        char range[96];
        std::snprintf(range, sizeof range, "a number of world seconds per real second from %g to %g", kSlowestSpeed,
                      kFastestSpeed);
        *error = "--speed " + text + ": the speed must be " + range;
        return false;
    }
    *speed = value;
    return true;
}

// The game's meal interval at `speed` (a speed parseSpeed accepts): the
// world's meal interval in whole real minutes, the nearest, at least one.
inline int32_t mealMinutesAt(double speed) {
    const long minutes = std::lround(kWorldMealSeconds / (60.0 * speed));
    return minutes < 1 ? 1 : static_cast<int32_t>(minutes);
}

// The world seconds between two meals at `speed`: the game's meal interval
// in world seconds, to the nearest second.
inline uint32_t mealSecondsAt(double speed) {
    const long seconds = std::lround(mealMinutesAt(speed) * 60.0 * speed);
    return seconds < 1 ? 1 : static_cast<uint32_t>(seconds);
}

// The world seconds in a real minute at `speed`, at least one: a hungry
// animal tries to eat again each real minute, as the game looks each minute.
inline uint32_t minuteSecondsAt(double speed) {
    const long seconds = std::lround(60.0 * speed);
    return seconds < 1 ? 1 : static_cast<uint32_t>(seconds);
}

}  // namespace DevServer

/*
 * Turns the text of element attributes into numbers, flags, vectors and poses. Checking and
 * reading are separate: the number readers give 0 for an absent attribute, so a caller that must
 * tell absence from zero asks hasAttributes, isVector or isPose first. The composite readers go
 * through readInt, readFloat and readBool, which hold the rules for bad text. No state is kept
 * between calls.
 */
#include "engine/scene/xml_scene_reading.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Korrin {
namespace XmlScene {

bool hasAttribute(const TiXmlElement* element, const char* name) {
    return element && element->Attribute(name) != nullptr;
}

// Stops at the first name that is absent; an empty list gives true, even for a null element.
bool hasAttributes(const TiXmlElement* element, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (!hasAttribute(element, name)) return false;
    }
    return true;
}

int32_t readInt(const TiXmlElement* element, const char* name, const char* tag) {
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) return 0;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // clamp a good value.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // Only text with no leading number fails here; "12abc" reads as 12 because what follows the
    // digits is not examined.
    if (end == text) {
        logPrint(tag, "attribute %s = \"%.40s\" is not a number, read as 0", name, text);
        return 0;
    }
    // atoi has no defined result here; the nearest value that fits is kept.
    if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN) {
        // The sign survives overflow, since strtoll returns its largest or smallest value then.
        // "3000000000" fits a long long and is caught by the comparison: it becomes 2147483647.
        const int32_t clamped = value > 0 ? INT32_MAX : INT32_MIN;
        logPrint(tag, "attribute %s = \"%.40s\" is out of range, read as %d", name, text, clamped);
        return clamped;
    }
    return static_cast<int32_t>(value);
}

float readFloat(const TiXmlElement* element, const char* name, const char* tag) {
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) return 0.0f;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text) {
        logPrint(tag, "attribute %s = \"%.40s\" is not a number, read as 0", name, text);
        return 0.0f;
    }
    // strtod accepts "inf" and "nan" and returns infinity on overflow. 1e39 is finite as a double
    // but above FLT_MAX, so it must be stopped before the narrowing cast.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
        logPrint(tag, "attribute %s = \"%.40s\" is not a finite float, read as 0", name, text);
        return 0.0f;
    }
    return static_cast<float>(value);
}

bool readBool(const TiXmlElement* element, const char* name) {
    const char* text = element ? element->Attribute(name) : nullptr;
    return text && std::strcmp(text, "true") == 0;
}

bool isVector(const TiXmlElement* element) {
    return hasAttributes(element, {"x", "y", "z"});
}

bool isOrientation(const TiXmlElement* element) {
    return hasAttributes(element, {"x", "y", "z", "w"});
}

Vector3f readVector(const TiXmlElement* element, const char* tag) {
    // Separate statements fix the order of the log lines; the evaluation order of constructor
    // arguments is unspecified.
    const float x = readFloat(element, "x", tag);
    const float y = readFloat(element, "y", tag);
    const float z = readFloat(element, "z", tag);
    return Vector3f(x, y, z);
}

Quaternion readOrientation(const TiXmlElement* element, const char* tag) {
    const float x = readFloat(element, "x", tag);
    const float y = readFloat(element, "y", tag);
    const float z = readFloat(element, "z", tag);
    const float w = readFloat(element, "w", tag);
    // The constructor takes the scalar part first, while the file's attributes are read with w
    // last.
    return Quaternion(w, x, y, z);
}

bool hasPickFlags(const TiXmlElement* constructor) {
    return hasAttributes(constructor, {"pickable", "pickableId", "movable", "frustumId"});
}

PickFlags readPickFlags(const TiXmlElement* constructor, const char* tag) {
    PickFlags flags;
    flags.pickable = readBool(constructor, "pickable");
    flags.pickableId = readInt(constructor, "pickableId", tag);
    flags.movable = readBool(constructor, "movable");
    flags.frustumId = readInt(constructor, "frustumId", tag);
    return flags;
}

bool isPose(const TiXmlElement* position, const TiXmlElement* direction, const TiXmlElement* scale) {
    return isVector(position) && isOrientation(direction) && isVector(scale);
}

Pose readPose(const TiXmlElement* position, const TiXmlElement* direction, const TiXmlElement* scale,
              const char* tag) {
    Pose pose;
    pose.position = readVector(position, tag);
    pose.direction = readOrientation(direction, tag);
    pose.scale = readVector(scale, tag);
    return pose;
}

}  // namespace XmlScene
}  // namespace Korrin

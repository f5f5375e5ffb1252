// engine/scene/xml_scene_reading.h
// How the XML scene decoder reads values out of the elements of a scene file:
// presence of attributes, integers and floats read as the C library's atoi
// and atof read them, booleans that are true only for the text "true",
// vectors (x, y, z) and orientations (x, y, z, w with w the scalar part).
// A number that does not parse, or does not fit, is logged once under the
// caller's tag and read as 0 (an integer out of range is clamped instead),
// so bad data never reaches the engine as undefined values.
// Internal to the engine library (it includes TinyXML); plain functions over
// elements the caller keeps alive; any thread.
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

#include <tinyxml.h>

#include <cstdint>
#include <initializer_list>

namespace Korrin {
namespace XmlScene {

// The element has an attribute of that name (an empty value counts). A null
// element has none.
bool hasAttribute(const TiXmlElement* element, const char* name);
bool hasAttributes(const TiXmlElement* element, std::initializer_list<const char*> names);

// 0 for an absent attribute (not logged: callers check presence first).
int32_t readInt(const TiXmlElement* element, const char* name, const char* tag);
float readFloat(const TiXmlElement* element, const char* name, const char* tag);
// True exactly for the text "true".
bool readBool(const TiXmlElement* element, const char* name);

// An element carrying "x", "y" and "z"; an orientation also carries "w".
bool isVector(const TiXmlElement* element);
bool isOrientation(const TiXmlElement* element);
Vector3f readVector(const TiXmlElement* element, const char* tag);
Quaternion readOrientation(const TiXmlElement* element, const char* tag);

// How an entity takes part in picking, moving and culling: the constructor
// attributes "pickable", "pickableId", "movable" and "frustumId".
struct PickFlags {
    bool pickable = false;
    int32_t pickableId = 0;
    bool movable = false;
    int32_t frustumId = 0;
};
bool hasPickFlags(const TiXmlElement* constructor);
// Read in that order, so their log lines come in that order.
PickFlags readPickFlags(const TiXmlElement* constructor, const char* tag);

// Where an entity stands: its "position", "direction" and "scale" elements.
struct Pose {
    Vector3f position;
    Quaternion direction;
    Vector3f scale;
};
bool isPose(const TiXmlElement* position, const TiXmlElement* direction, const TiXmlElement* scale);
Pose readPose(const TiXmlElement* position, const TiXmlElement* direction, const TiXmlElement* scale,
              const char* tag);

}  // namespace XmlScene
}  // namespace Korrin

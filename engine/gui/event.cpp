// engine/gui/event.cpp
// Out-of-line destructors give the event and listener classes one home for
// their type information in the shared library.
#include "engine/gui/event.h"

namespace Korrin {

G_Event::~G_Event() {}
G_EventListener::~G_EventListener() {}
G_Animation::~G_Animation() {}
G_AnimationListener::~G_AnimationListener() {}

}  // namespace Korrin

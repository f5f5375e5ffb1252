// engine/scene/engine_teardown.h
// The one place that knows in which order the engine's singletons die.
// Window thread, with no frame running, no worker thread left that could
// take the engine lock, and the lock not held by the caller.
#pragma once

namespace Korrin {

// Deletes every engine singleton that exists, in an order in which nothing
// reads what is already gone: the per-frame managers (they hold pointers into
// the messenger, the data ocean and the lock), the GUI managers, the scene
// manager, the messenger, then the data ocean (its pools emptied first,
// plug-ins before entities, then deleted); the GL attribute and colour
// stacks are emptied, and the engine lock goes last. No destructor on the
// way takes the lock. Afterwards each getInstance() builds a fresh object.
void tearDownEngine();

}  // namespace Korrin

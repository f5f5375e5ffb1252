// A behaviour-script plug-in for the pool tests: remembers the entity id of
// its last run, which the test reads back through the library's symbols.
#include <cstdint>

namespace Korrin {
class G_ScriptInterface;
}

extern "C" {

__attribute__((visibility("default"))) int32_t lastScriptEntityId = -1;

__attribute__((visibility("default"))) void scriptRun(int32_t entityId, Korrin::G_ScriptInterface*) {
    lastScriptEntityId = entityId;
}
}

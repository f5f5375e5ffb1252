// A behaviour-script plug-in for tests: notes every call and walks its
// entity along +x at 5 units per second through the script interface.
// The test reads the notes through the three extra entry points.
#include "engine/script/script_interface.h"

#include <cstdint>
#include <vector>

namespace {

std::vector<int32_t> gRuns;

}  // namespace

extern "C" {

void scriptRun(int32_t entityId, Korrin::G_ScriptInterface* scriptInterface) {
    gRuns.push_back(entityId);
    if (scriptInterface)
        scriptInterface->moveEntityTorwardsDirectionWithSpeed(entityId, 5.0f,
                                                              Korrin::Vector3f(1.0f, 0.0f, 0.0f));
}

int testRunCount() { return static_cast<int>(gRuns.size()); }

int testRunAt(int index) {
    return index >= 0 && index < static_cast<int>(gRuns.size()) ? gRuns[index] : -1;
}

void testRunClear() { gRuns.clear(); }
}

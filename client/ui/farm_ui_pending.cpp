// Builders of panels that are not built yet. Each keeps its place in
// createUI's order as an empty member until its panel comes; the panel's
// own file then takes the member over.
#include "client/ui/farm_ui.h"


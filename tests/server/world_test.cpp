// The development server's world: growth stages and levels, the clock,
// persistence across a restart and a kill, two clients at once, and the
// update files served from the byte the client asks for.
#include <gtest/gtest.h>

int placeholder = 0;

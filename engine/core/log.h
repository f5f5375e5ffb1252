// engine/core/log.h
// The engine's diagnostic output is the line writer of the protocol library:
// one form of log line for the client and for the development server, which
// links the protocol library without the engine.
#pragma once

#include "protocol/log.h"

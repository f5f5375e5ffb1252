// server/storage/schema.h
// The world's tables, in one place. The version row says which schema made
// a file; the world brings an older one up to date (World's schema steps)
// and refuses a newer one.
#pragma once

namespace DevServer {

constexpr int kSchemaVersion = 6;

// Every table, created when missing.
extern const char* const kSchemaSql;

}  // namespace DevServer

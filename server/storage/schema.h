// server/storage/schema.h
// The world's tables, in one place. The version row says which schema made
// a file; the world brings an older one up to date (World's schema steps)
// and refuses a newer one.
#pragma once

namespace DevServer {

constexpr int kSchemaVersion = 7;

// Every table, created when missing.
extern const char* const kSchemaSql;
// The lookup tables and their triggers, filled from a world's players and
// animals: the step that brings a world of schema 6 up to date.
extern const char* const kLookupsSql;

}  // namespace DevServer

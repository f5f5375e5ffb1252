// server/storage/schema.h
// The world's tables, in one place. A file made by an older schema is
// started afresh (the world is demo data): the version row says which.
#pragma once

namespace DevServer {

constexpr int kSchemaVersion = 3;

// Every table, created when missing.
extern const char* const kSchemaSql;

}  // namespace DevServer

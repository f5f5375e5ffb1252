// The game-client library's identity, until its subsystems land.
namespace ZorvoClient {
extern const char* const kLibraryName = "ZorvoVidadUvarivEru";
}

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_library(TINYXML_LIBRARY NAMES tinyxml REQUIRED)
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
add_library(korrin_tinyxml INTERFACE)
target_link_libraries(korrin_tinyxml INTERFACE ${TINYXML_LIBRARY})
target_include_directories(korrin_tinyxml SYSTEM INTERFACE ${TINYXML_INCLUDE_DIR})
# Debian's TinyXML is built with STL support; its headers must agree.
target_compile_definitions(korrin_tinyxml INTERFACE TIXML_USE_STL)

# Zip workbooks of the spreadsheet contacts importer (".xls" ones need no library).
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

# The development server: its world file and its HTTP front, an event loop
# made for a network (server/http/front.h).
find_package(SQLite3 REQUIRED)
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)
# The HTTP client of the tests, benchmarks and tools (Debian's compiled
# build; its flags say which features it was built with). Pinned to the
# version the ThreadSanitizer build compiles whole (third_party).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib=0.11.4)
# The world keeps passwords only as Argon2id hashes.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

# The libraries call OpenGL but link no GL provider: the executable chooses one.
# The program links the window-system GL (GLX); the tests link OSMesa, which
# exports the same gl* entry points and draws into memory. Loading both into one
# process would split the entry points between two dispatchers, so each
# executable links exactly one of these.
pkg_check_modules(OSMESA REQUIRED IMPORTED_TARGET osmesa)
add_library(korrin_gl_offscreen INTERFACE)
target_link_libraries(korrin_gl_offscreen INTERFACE PkgConfig::OSMESA)
# The executable's own objects may call no gl* at all (the libraries do):
# a linker that drops unreferenced libraries by default must keep the provider.
target_link_options(korrin_gl_offscreen INTERFACE "LINKER:--no-as-needed")

find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(X11 REQUIRED)
add_library(korrin_gl_window INTERFACE)
target_link_libraries(korrin_gl_window INTERFACE OpenGL::OpenGL OpenGL::GLX X11::X11)
target_link_options(korrin_gl_window INTERFACE "LINKER:--no-as-needed")

add_library(korrin_gl_headers INTERFACE)
target_include_directories(korrin_gl_headers SYSTEM INTERFACE ${OPENGL_INCLUDE_DIR})

# ThreadSanitizer sees into the HTTP library only when the library is
# compiled in the build's own objects: the ThreadSanitizer build takes the
# same version whole (third_party/cpp-httplib) instead of Debian's compiled
# one, with the features and the poll() loop Debian builds it with.
if(KORRIN_SANITIZE_THREAD)
  pkg_check_modules(HTTPLIB_DEPS REQUIRED IMPORTED_TARGET openssl zlib libbrotlidec libbrotlienc)
  set_target_properties(PkgConfig::HTTPLIB PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/third_party/cpp-httplib"
    INTERFACE_LINK_LIBRARIES "PkgConfig::HTTPLIB_DEPS;Threads::Threads"
    INTERFACE_LINK_DIRECTORIES ""
    INTERFACE_LINK_OPTIONS ""
    INTERFACE_COMPILE_OPTIONS ""
    INTERFACE_COMPILE_DEFINITIONS
      "CPPHTTPLIB_OPENSSL_SUPPORT;CPPHTTPLIB_ZLIB_SUPPORT;CPPHTTPLIB_BROTLI_SUPPORT;CPPHTTPLIB_USE_POLL")
endif()

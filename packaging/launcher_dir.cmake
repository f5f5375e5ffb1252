# ZORVO_LAUNCHER_DIR, where under the prefix the launcher goes: games under
# /usr, as a package installs it (where Debian keeps games, on every
# player's PATH), the prefix's bin otherwise. The default follows the prefix
# at every configure, so a build folder configured once for another prefix
# still packages for /usr; a value the builder gave with -D is kept until
# they unset it (-UZORVO_LAUNCHER_DIR).
include_guard(GLOBAL)
include(GNUInstallDirs)

function(zorvo_launcher_dir)
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(derived games)
  else()
    set(derived ${CMAKE_INSTALL_BINDIR})
  endif()
  set(doc "Where under the prefix the launcher zorvo-ranch goes (default: games under /usr, else bin)")
  get_property(type CACHE ZORVO_LAUNCHER_DIR PROPERTY TYPE)
  get_property(help CACHE ZORVO_LAUNCHER_DIR PROPERTY HELPSTRING)
  if(NOT DEFINED CACHE{ZORVO_LAUNCHER_DIR})
    set(follows ON)
  elseif(type STREQUAL "UNINITIALIZED" OR NOT help STREQUAL doc)
    # Given on this configure's command line, or kept by a cache of a
    # build whose default did not follow the prefix yet.
    set(follows OFF)
    if(NOT DEFINED CACHE{ZORVO_LAUNCHER_DIR_DERIVED} AND type STREQUAL "STRING"
       AND help STREQUAL "Where under the prefix the launcher zorvo-ranch goes")
      set(follows ON)
    endif()
  else()
    set(follows OFF)
    if(ZORVO_LAUNCHER_DIR STREQUAL "$CACHE{ZORVO_LAUNCHER_DIR_DERIVED}")
      set(follows ON)
    endif()
  endif()
  if(follows)
    set(ZORVO_LAUNCHER_DIR ${derived} CACHE STRING "${doc}" FORCE)
    set(ZORVO_LAUNCHER_DIR_DERIVED ${derived} CACHE INTERNAL "the launcher's folder as the prefix gave it")
  else()
    set(ZORVO_LAUNCHER_DIR "$CACHE{ZORVO_LAUNCHER_DIR}" CACHE STRING "${doc}" FORCE)
    set(ZORVO_LAUNCHER_DIR_DERIVED "" CACHE INTERNAL "the launcher's folder as the prefix gave it")
  endif()
endfunction()

# WenQuanYi Bitmap Song (Debian "xfonts-wqy"), from which the glyph libraries
# and the update screen's fonts are drawn, lies in the folder
# ZORVO_BITMAP_SONG_DIR names. Configuring checks that the folder has the
# strikes the cells draw from, read through FreeType as the generators read
# them, so that a missing package stops here rather than halfway through the
# build; it then writes the folder into tools/glyph_cells/bitmap_song_dir.h,
# which the targets that link zorvo_bitmap_song (the glyph cells and the
# tests that compare with them) include, and lists the chosen files in
# ZORVO_BITMAP_SONG_FILES for rules that depend on them.
find_package(Freetype REQUIRED)

function(zorvo_check_bitmap_song)
  # The 12-, 13- and 15-pixel cells take their own strikes, the 14- and
  # 16-pixel ones the 13- and 15-pixel strikes.
  set(needed 12 13 15)

  try_run(zorvo_bitmap_song_run zorvo_bitmap_song_built
    ${PROJECT_BINARY_DIR}/bitmap_song_check ${PROJECT_SOURCE_DIR}/cmake/bitmap_song_check.cpp
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}"
    LINK_LIBRARIES Freetype::Freetype
    CXX_STANDARD 17
    COMPILE_OUTPUT_VARIABLE zorvo_bitmap_song_build_output
    RUN_OUTPUT_VARIABLE zorvo_bitmap_song_output
    ARGS "${ZORVO_BITMAP_SONG_DIR}")
  if(NOT zorvo_bitmap_song_built)
    message(FATAL_ERROR "The bitmap font check does not build against FreeType (libfreetype-dev):\n"
      "${zorvo_bitmap_song_build_output}")
  endif()
  if(NOT zorvo_bitmap_song_run EQUAL 0)
    message(FATAL_ERROR "The bitmap font check failed: ${zorvo_bitmap_song_output}")
  endif()

  set(files "")
  set(found "")
  string(REGEX MATCHALL "strike [0-9]+ [^\n]+" strikes "${zorvo_bitmap_song_output}")
  foreach(strike IN LISTS strikes)
    string(REGEX REPLACE "^strike ([0-9]+) (.+)$" "\\1" size "${strike}")
    string(REGEX REPLACE "^strike ([0-9]+) (.+)$" "\\2" file "${strike}")
    list(APPEND found ${size})
    list(APPEND files "${file}")
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "No WenQuanYi Bitmap Song in ${ZORVO_BITMAP_SONG_DIR}: install the xfonts-wqy package "
      "(apt-get install xfonts-wqy), or set ZORVO_BITMAP_SONG_DIR to the folder of its wenquanyi_*.pcf files.")
  endif()
  set(missing "")
  foreach(size IN LISTS needed)
    if(NOT size IN_LIST found)
      list(APPEND missing ${size})
    endif()
  endforeach()
  if(missing)
    string(REPLACE ";" ", " missing "${missing}")
    string(REPLACE ";" ", " found "${found}")
    message(FATAL_ERROR "WenQuanYi Bitmap Song in ${ZORVO_BITMAP_SONG_DIR} lacks the ${missing}-pixel strike "
      "(it has ${found}): the glyph cells need 12, 13 and 15 pixels; install the xfonts-wqy package, or set "
      "ZORVO_BITMAP_SONG_DIR to the folder of its wenquanyi_*.pcf files.")
  endif()
  string(REPLACE ";" ", " found_text "${found}")
  set(ZORVO_BITMAP_SONG_FILES "${files}" PARENT_SCOPE)
  message(STATUS "WenQuanYi Bitmap Song: ${ZORVO_BITMAP_SONG_DIR} (strikes of ${found_text} pixels)")
endfunction()

zorvo_check_bitmap_song()
configure_file(${PROJECT_SOURCE_DIR}/cmake/bitmap_song_dir.h.in
  ${PROJECT_BINARY_DIR}/generated/tools/glyph_cells/bitmap_song_dir.h @ONLY)
add_library(zorvo_bitmap_song INTERFACE)
target_include_directories(zorvo_bitmap_song INTERFACE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(zorvo_bitmap_song INTERFACE Freetype::Freetype)

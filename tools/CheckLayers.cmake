# Fails when an include points up the layer order, naming the file and line.
#   cmake -DROOT=<source tree> -P tools/CheckLayers.cmake
#
# Each folder lists what it may include besides itself. The game sits on the engine interfaces
# and the platform's game-facing layers (win, jpeg, ime); only the platform reaches the libraries
# underneath, and the engine library is reached through engine/ alone. Tests, tools, fuzz targets
# and benchmarks may include anything. The project's own headers are included in quotes, so an
# angle-bracket include of one is refused rather than let past the table. The game's libraries
# (CMakeLists.txt) link in the same order.

cmake_minimum_required(VERSION 3.25)

set(GAME_BASE engine platform/win platform/jpeg platform/ime)
set(ALLOW_engine platform/win)
set(ALLOW_common ${GAME_BASE})
set(ALLOW_ui ${GAME_BASE} common)
# The life bars and the tile marks are interface pictures, from the control library's cache.
set(ALLOW_display ${ALLOW_ui} ui)
set(ALLOW_map ${ALLOW_display} display)
set(ALLOW_world ${ALLOW_map} map)
set(ALLOW_combat ${ALLOW_world} world)
set(ALLOW_scene ${ALLOW_combat} combat)
set(ALLOW_wnd ${ALLOW_scene} scene)
set(ALLOW_app ${ALLOW_wnd} wnd)
set(ALLOW_platform/win platform/ime)
set(ALLOW_platform/ime platform/win)
set(ALLOW_platform/jpeg)
set(ALLOW_platform/kxengine engine platform/win)
# Lower headers a folder may not include although the order lets it: the scene tells the
# windows through its own host, never the world's.
set(DOOR_scene world/WndMsgHost.h)
set(CHECKED engine common display map world combat scene ui wnd app
    platform/win platform/ime platform/jpeg platform/kxengine)

# Library headers that only the platform may include.
set(PLATFORM_ONLY_HEADERS "SDL|ft2build|freetype/|jpeglib|turbojpeg|zip\\.h|zipconf")

# Folders a quoted include may name, longest first so platform/win wins over a bare folder.
set(KNOWN_FOLDERS platform/kxengine platform/win platform/jpeg platform/ime
    engine common display map world combat scene ui wnd app tools tests fuzz bench)
# What an angle-bracket include may not name: those are the project's own headers.
set(OWN_FOLDERS "platform|engine|common|display|map|world|combat|scene|ui|wnd|app|tools|tests|fuzz|bench")

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: pass -DROOT=<source tree>")
endif()

set(faults 0)
foreach(folder ${CHECKED})
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  set(allowed ${folder} ${ALLOW_${folder}})
  string(FIND "${folder}" "platform/" at)
  set(is_platform OFF)
  if(at EQUAL 0)
    set(is_platform ON)
  endif()
  foreach(path ${files})
    file(RELATIVE_PATH rel ${ROOT} ${path})
    file(STRINGS ${path} lines)
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      set(kind ${CMAKE_MATCH_1})
      set(target ${CMAKE_MATCH_2})
      if(kind STREQUAL "<")
        if(target MATCHES "^(${OWN_FOLDERS})/")
          message("${rel}:${n}: <${target}> is the project's own header: include it in quotes")
          math(EXPR faults "${faults} + 1")
        elseif(NOT is_platform AND target MATCHES "^(${PLATFORM_ONLY_HEADERS})")
          message("${rel}:${n}: <${target}> belongs to the platform layer alone")
          math(EXPR faults "${faults} + 1")
        endif()
        continue()
      endif()
      if(target IN_LIST DOOR_${folder})
        message("${rel}:${n}: \"${target}\" is the world's door to the windows; ${folder} has its own host")
        math(EXPR faults "${faults} + 1")
        continue()
      endif()
      set(target_folder "")
      foreach(known ${KNOWN_FOLDERS})
        string(FIND "${target}" "${known}/" at)
        if(at EQUAL 0)
          set(target_folder ${known})
          break()
        endif()
      endforeach()
      # A bare name is a neighbour in the same folder.
      if(target_folder STREQUAL "" OR target_folder IN_LIST allowed)
        continue()
      endif()
      message("${rel}:${n}: \"${target}\" points up the layer order (${folder} may include: ${allowed})")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "CheckLayers: ${faults} include(s) break the layer order")
endif()
message(STATUS "CheckLayers: every include keeps the layer order")

# The layer check must catch what it exists for: a small tree with one upward include, one in
# angle brackets, one library header outside the platform, the world's window host in the scene
# and one legal include, checked in a scratch folder.
#   cmake -DCHECK=<CheckLayers.cmake> -DSCRATCH=<folder> -P tools/CheckLayersSelfTest.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SCRATCH})
file(WRITE ${SCRATCH}/common/Fine.h "#pragma once\n#include \"engine/Log.h\"\n#include \"common/Other.h\"\n")
file(WRITE ${SCRATCH}/map/Planted.cpp "// planted\n#include \"map/MapMgr.h\"\n#include \"scene/SceneMgr.h\"\n")
file(WRITE ${SCRATCH}/ui/Planted.cpp "#include <vector>\n#include <SDL.h>\n")
file(WRITE ${SCRATCH}/world/Planted.cpp "#include <map>\n#include <scene/SceneMgr.h>\n#include <map/MapMgr.h>\n")
file(WRITE ${SCRATCH}/scene/Planted.cpp "#include \"world/WndMsgHost.h\"\n#include \"world/WndId.h\"\n")
file(WRITE ${SCRATCH}/platform/kxengine/Fine.cpp "#include <SDL.h>\n#include \"engine/Log.h\"\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SCRATCH} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")

if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with upward includes:\n${all}")
endif()
foreach(expected "map/Planted.cpp:3: \"scene/SceneMgr.h\" points up" "ui/Planted.cpp:2: <SDL.h> belongs to the platform"
    "world/Planted.cpp:2: <scene/SceneMgr.h> is the project's own header"
    "world/Planted.cpp:3: <map/MapMgr.h> is the project's own header"
    "scene/Planted.cpp:1: \"world/WndMsgHost.h\" is the world's door")
  string(FIND "${all}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the layer check did not report [${expected}]:\n${all}")
  endif()
endforeach()
foreach(unexpected "common/Fine.h" "platform/kxengine/Fine.cpp" "map/Planted.cpp:2" "world/Planted.cpp:1"
    "scene/Planted.cpp:2")
  string(FIND "${all}" "${unexpected}" at)
  if(at GREATER_EQUAL 0)
    message(FATAL_ERROR "the layer check reported a legal include [${unexpected}]:\n${all}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})

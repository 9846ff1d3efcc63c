cmake_minimum_required(VERSION 3.25)
# Runs the layer check on a small tree with one break of each rule and expects each reported,
# and the allowed includes not reported.
execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -DTABLE=${FIXTURE}/layers.txt -P ${CHECK}
    RESULT_VARIABLE status ERROR_VARIABLE output OUTPUT_VARIABLE output_out)
string(APPEND output "${output_out}")
if(status EQUAL 0)
    message(FATAL_ERROR "the layer check passed a tree with broken rules:\n${output}")
endif()
set(expected
    "platform/math/WrongWay.h: platform code includes \"bike/BikeControl.h\""
    "platform/math/WrongWay.h: layer 'math' includes \"platform/render/Mesh.h\" of layer 'render'"
    "bike/BikeControl.h: includes <btBulletDynamicsCommon.h>"
    "bike/BikeControl.h: game code includes \"scenes/UiKit.h\""
    "bike/BikeControl.h: game code registers a scene builder"
    "traffic/Car.h: folder 'traffic' is neither the platform, scenes, app nor a game folder"
    "Layer check: 6 broken include rule")
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the layer check did not report: ${line}\nIt said:\n${output}")
    endif()
endforeach()

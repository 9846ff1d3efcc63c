# The platform's layers, one object library per entry, each naming the layers below it that it
# uses and the third-party libraries it wraps. The table is written next to the build so the
# include check (CheckLayers.cmake) holds the sources to the same rules the targets declare.

add_custom_target(layer_check)
set_property(GLOBAL PROPERTY MB_LAYER_TABLE "")
set_property(GLOBAL PROPERTY MB_PLATFORM_TARGETS "")

# Imported targets behind the short library names of the table.
set(MB_LIB_bullet PkgConfig::BULLET)
set(MB_LIB_sdl SDL2::SDL2)
set(MB_LIB_gl PkgConfig::EPOXY)
set(MB_LIB_openal PkgConfig::OPENAL)
set(MB_LIB_sqlite SQLite::SQLite3)
set(MB_LIB_curl CURL::libcurl)
set(MB_LIB_av PkgConfig::AV)
set(MB_LIB_json nlohmann_json::nlohmann_json)
set(MB_LIB_fmt fmt::fmt)
set(MB_LIB_threads Threads::Threads)

# mb_platform_layer(NAME [FOLDERS folder...] [USES layer...] [LIBS lib...] [PUBLIC_LIBS lib...])
# FOLDERS default to NAME. LIBS stay private to the layer, so code above it cannot even find
# their headers; PUBLIC_LIBS are the ones the layer's own headers expose (json, fmt).
function(mb_platform_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;USES;LIBS;PUBLIC_LIBS")
    if(NOT ARG_FOLDERS)
        set(ARG_FOLDERS ${name})
    endif()
    set(sources "")
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    if(MB_EXCLUDE_REGEX)
        list(FILTER sources EXCLUDE REGEX "${MB_EXCLUDE_REGEX}")
    endif()
    set(target platform_${name})
    add_library(${target} OBJECT ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(used IN LISTS ARG_USES)
        target_link_libraries(${target} PUBLIC platform_${used})
    endforeach()
    foreach(lib IN LISTS ARG_LIBS)
        target_link_libraries(${target} PRIVATE ${MB_LIB_${lib}})
    endforeach()
    foreach(lib IN LISTS ARG_PUBLIC_LIBS)
        target_link_libraries(${target} PUBLIC ${MB_LIB_${lib}})
    endforeach()
    add_dependencies(${target} layer_check)
    mb_precompile(${target})

    string(REPLACE ";" "," folders "${ARG_FOLDERS}")
    string(REPLACE ";" "," uses "${ARG_USES}")
    string(REPLACE ";" "," libs "${ARG_LIBS};${ARG_PUBLIC_LIBS}")
    set_property(GLOBAL APPEND PROPERTY MB_LAYER_TABLE "layer:${name}:${folders}:${uses}:${libs}")
    set_property(GLOBAL APPEND PROPERTY MB_PLATFORM_TARGETS ${target})
endfunction()

# Writes the table (the layers and then the game's folders) and adds the `layer_check` target
# that every layer's build waits for, so a wrong include fails the build before anything compiles.
function(mb_layer_check table_file)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "GAME_FOLDERS")
    get_property(table GLOBAL PROPERTY MB_LAYER_TABLE)
    string(REPLACE ";" "," game_folders "${ARG_GAME_FOLDERS}")
    list(APPEND table "game:${game_folders}")
    string(REPLACE ";" "\n" lines "${table}")
    file(GENERATE OUTPUT ${table_file} CONTENT "${lines}\n")
    file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layer_check.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DTABLE=${table_file}
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${checked} ${table_file} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
        COMMENT "Checking the include rules of the layers"
        VERBATIM)
    add_custom_target(layer_check_run DEPENDS ${stamp})
    add_dependencies(layer_check layer_check_run)
endfunction()

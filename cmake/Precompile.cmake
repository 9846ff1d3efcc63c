# Headers that most files include, parsed once per target instead of once per file (the JSON
# and formatting libraries alone take about two seconds of every file that includes them).
set(MB_PRECOMPILED_HEADERS
    <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <memory> <optional> <string>
    <string_view> <unordered_map> <vector>
    <fmt/format.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
# GCC does not keep `#pragma GCC diagnostic` in a precompiled header, so the three warnings that
# libstdc++'s char_traits.h turns off around its own string copies come back as false positives
# in every file that builds a std::string with +; they are turned off the same way here.
set(MB_PRECOMPILED_GCC_QUIET -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
# The engine core's header is built once and reused by every target above it that adds no
# headers of its own: they all compile with the core's definitions and flags (a target whose
# flags differed would fail on -Winvalid-pch, which is an error here). The math layer sits below
# the core's definitions and the test and benchmark programs add their frameworks, so those
# build their own.
set(MB_PCH_OWNER platform_core)
function(mb_precompile target)
    if(MB_PRECOMPILE)
        get_property(owner_ready GLOBAL PROPERTY MB_PCH_OWNER_READY)
        if(owner_ready AND NOT ARGN)
            target_precompile_headers(${target} REUSE_FROM ${MB_PCH_OWNER})
        else()
            target_precompile_headers(${target} PRIVATE ${MB_PRECOMPILED_HEADERS} ${ARGN})
            if(target STREQUAL MB_PCH_OWNER)
                set_property(GLOBAL PROPERTY MB_PCH_OWNER_READY TRUE)
            endif()
        endif()
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE ${MB_PRECOMPILED_GCC_QUIET})
        endif()
    endif()
endfunction()

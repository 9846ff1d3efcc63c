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
function(mb_precompile target)
    if(MB_PRECOMPILE)
        target_precompile_headers(${target} PRIVATE ${MB_PRECOMPILED_HEADERS} ${ARGN})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE ${MB_PRECOMPILED_GCC_QUIET})
        endif()
    endif()
endfunction()

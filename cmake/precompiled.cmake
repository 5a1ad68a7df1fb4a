# Precompiled headers: the library headers that most files include cost more to parse
# than the files themselves (SDL's alone pulls in the compiler's intrinsics). Only
# system headers go in, so a change to our own headers rebuilds no more than before.
option(TOLVANU_PCH "Precompile the common library headers" ON)

set(TOLVANU_PCH_HEADERS
  <algorithm> <cmath> <cstdint> <cstdio> <cstring> <functional> <map> <memory>
  <optional> <string> <string_view> <unordered_map> <utility> <vector>)

# tolvanu_precompile(target [header...]): the common headers and the given ones,
# C++ files only; SDL's header comes too, as the engine's headers include it anyway.
# Clang stamps each header's time into its precompiled header, which would make every
# build's header new to the compiler cache.
if(TOLVANU_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()

function(tolvanu_precompile target)
  if(NOT TOLVANU_PCH)
    return()
  endif()
  set(headers ${TOLVANU_PCH_HEADERS} <SDL.h> ${ARGN})
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

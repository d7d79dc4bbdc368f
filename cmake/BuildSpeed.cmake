# Precompiled headers: the headers most files of a target include, parsed once per target
# instead of once per file. They cut a cold build (CI's, on two cores) by a good part; ccache
# 4.7 caches no file that uses one unless told to be sloppy about it, so a build through ccache
# goes without (cmake -DSUDSY_PCH=ON/OFF decides either way).
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" OR CMAKE_CXX_COMPILER MATCHES "ccache")
  set(SUDSY_PCH_DEFAULT OFF)
else()
  set(SUDSY_PCH_DEFAULT ON)
endif()
option(SUDSY_PCH "Precompile the most included headers of the game and the tests" ${SUDSY_PCH_DEFAULT})

# sudsy_precompile(<target> <headers>...)   gives <target> a precompiled header of its own.
# sudsy_precompile(<target> FROM <other>)    reuses <other>'s (the flags must be the same).
function(sudsy_precompile target)
  if(NOT SUDSY_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

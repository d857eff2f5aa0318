# Compiler settings shared by every target: warnings, IEEE arithmetic, the
# i686 calling environment, static runtimes on Windows, optional sanitizers.
add_compile_options(-Wall -Wextra)
# The expected numbers depend on IEEE single precision: never fast-math, and no
# contraction of a*b+c into fused operations that round differently.
add_compile_options(-fno-fast-math -ffp-contract=off)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  # SSE2 arithmetic instead of x87, and a realigned stack for hosts that call
  # with only 4-byte alignment.
  add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
endif()

if(WIN32)
  # The DLL must load on a clean Windows: no MinGW runtime DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(NOT QUARN_SANITIZE STREQUAL "")
  string(REPLACE ";" "," _quarn_san "${QUARN_SANITIZE}")
  add_compile_options(-fsanitize=${_quarn_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_quarn_san})
endif()

# The fuzz build: every object carries libFuzzer's coverage counters, the
# fuzz targets link libFuzzer itself (tests/fuzz).
if(QUARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUARN_FUZZ needs clang (the fuzz preset sets it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

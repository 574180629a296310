# Build settings shared by the core, the dev server and respack. These are the
# development defaults; a release build overrides them on the cmake command line
# (-DVELLUM_DIGEST_SUFFIX=...). They reach code only through the generated header
# build_settings.h, which only the units that use them include, and are never logged.
set(VELLUM_SCRIPT_KEY "vR7#kq2Lx9" CACHE STRING "Script key: 10 bytes, deciphers signed scripts")
set(VELLUM_SCRIPT_SIGN "VELLUMSIG!" CACHE STRING "Script signature: 10 bytes that open a signed script")
set(VELLUM_DIGEST_SUFFIX "t3s5elark-V3llum!" CACHE STRING "Digest suffix: 17 bytes appended before signing requests")

foreach(setting KEY:VELLUM_SCRIPT_KEY:10 SIGN:VELLUM_SCRIPT_SIGN:10 SUFFIX:VELLUM_DIGEST_SUFFIX:17)
  string(REPLACE ":" ";" parts "${setting}")
  list(GET parts 1 var)
  list(GET parts 2 len)
  string(LENGTH "${${var}}" actual)
  if(NOT actual EQUAL len)
    message(FATAL_ERROR "${var} must be exactly ${len} bytes (is ${actual})")
  endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)

# Shared target settings: what a deliverable must be, and how tests are registered.

# A deliverable runs inside other people's processes and ships alone: no exceptions, no RTTI, unused
# sections dropped. Its runtime is linked in statically (imports from system DLLs only), as is every
# program that runs under Wine.
set(DELIVERABLE_COMPILE_OPTIONS -Os -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections)
set(STATIC_RUNTIME_LINK_OPTIONS -static -static-libgcc -static-libstdc++)
set(SANITIZER_OPTIONS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# A deliverable, stripped.
function(deliverable_settings target)
  target_compile_options(${target} PRIVATE ${DELIVERABLE_COMPILE_OPTIONS})
  target_link_options(${target} PRIVATE ${STATIC_RUNTIME_LINK_OPTIONS} -s -Wl,--gc-sections)
endfunction()

# A library whose code is linked into a deliverable keeps to the same rules there, and is built under
# the sanitizers where the host and fuzz builds test it.
function(shipped_code_settings target)
  if(WIN32)
    target_compile_options(${target} PRIVATE ${DELIVERABLE_COMPILE_OPTIONS})
  elseif(FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link ${SANITIZER_OPTIONS})
  elseif(SANITIZE)
    target_compile_options(${target} PRIVATE ${SANITIZER_OPTIONS})
  endif()
endfunction()

# A native unit test under the sanitizers, its cases listed one by one in CTest.
function(add_host_test name)
  if(FUZZ)
    return() # the fuzz build runs fuzz targets only
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(SANITIZE)
    target_compile_options(${name} PRIVATE ${SANITIZER_OPTIONS})
    target_link_options(${name} PRIVATE -fsanitize=address,undefined)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()

# A GoogleTest program that runs under Wine in a prefix of its own (a copy of the session's booted
# template), with the session's Xvfb as its display. One CTest entry per program: a program is a group.
# WOW64 runs it in the WoW64 prefix even in the 32-bit build, where a 64-bit program may take part.
function(add_wine_test name)
  cmake_parse_arguments(ARG "WOW64" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} wine_rig gtest gtest_main)
  target_link_options(${name} PRIVATE ${STATIC_RUNTIME_LINK_OPTIONS})
  add_test(NAME ${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/run-wine-test.sh $<TARGET_FILE:${name}>
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  if(ARG_WOW64 OR CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(arch win64)
  else()
    set(arch win32)
  endif()
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine_session
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "WINE_SESSION_DIR=${CMAKE_BINARY_DIR}/wine-session;WINE_PREFIX_ARCH=${arch}")
endfunction()

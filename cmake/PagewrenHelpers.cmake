# Shared build helpers: warnings, sanitizers, the embedded version block and
# the one function that adds a test suite.

# GCC 12's -Wrestrict misfires inside libstdc++'s string concatenation at -O2
# (a known false positive), so it is off for GCC.
set(PAGEWREN_WARNINGS -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# The ./test build (PAGEWREN_WERROR) holds the tree to no warnings at all,
# with two more: a shadowed name and an implicit conversion that may change
# a value are both slips waiting to happen. GCC's C++ -Wconversion leaves
# signedness alone, and the tree needs no casts to keep it quiet.
if(PAGEWREN_WERROR)
  list(APPEND PAGEWREN_WARNINGS -Werror -Wshadow -Wconversion)
endif()
set(PAGEWREN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# Applies our warnings (and, when asked, the sanitizers) to a target of ours.
# The fuzz build always has the sanitizers: its instrumented core needs them.
function(pagewren_target_defaults target)
  target_compile_options(${target} PRIVATE ${PAGEWREN_WARNINGS})
  if(PAGEWREN_SANITIZE OR PAGEWREN_FUZZ)
    target_compile_options(${target} PRIVATE ${PAGEWREN_SANITIZER_FLAGS})
    target_link_options(${target} PRIVATE ${PAGEWREN_SANITIZER_FLAGS})
  endif()
endfunction()

# Adds the version block object to an executable so TExeVersion finds it.
function(pagewren_embed_version target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:pagewren_version_block>)
endfunction()

# pagewren_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [QT] [XVFB]
#                   [LABELS <labels...>] [TIMEOUT <seconds>])
# Adds one GoogleTest (default) or Qt Test (QT) executable and registers it with
# ctest. Suites run in random order. XVFB runs the suite under xvfb-run.
# TIMEOUT (default PAGEWREN_TEST_TIMEOUT) is a few times the suite's time on a
# busy two-core machine, so a hang ends the run in minutes, not ctest's 25.
set(PAGEWREN_TEST_TIMEOUT 60)
function(pagewren_add_test)
  cmake_parse_arguments(T "QT;XVFB" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${PAGEWREN_TEST_TIMEOUT})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  pagewren_target_defaults(${T_NAME})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    PAGEWREN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PAGEWREN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  set(cmd $<TARGET_FILE:${T_NAME}>)
  if(T_QT)
    set(args)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    set(args --gtest_shuffle --gtest_color=no)
  endif()
  if(T_XVFB)
    add_test(NAME ${T_NAME} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${cmd} ${args})
  else()
    add_test(NAME ${T_NAME} COMMAND ${cmd} ${args})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1;QT_QPA_PLATFORM_PLUGIN_PATH=")
endfunction()

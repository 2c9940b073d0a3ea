# tolvex_add_test(<name> [XVFB | LOGIC] SOURCES <files...> [LIBS <libs...>])
# One Qt Test program, run headless by CTest with its own empty data folder. With XVFB it runs
# on a virtual X display of its own instead (skipped when Xvfb is not installed). With LOGIC it
# tests logic alone: it links the logic library with Qt Core, Sql, Xml and Test and nothing of
# Qt Gui or Widgets, so a logic source that reaches widget code fails its link.
function(tolvex_add_test name)
  cmake_parse_arguments(T "XVFB;LOGIC" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_LOGIC)
    target_link_libraries(${name} PRIVATE BrannicLogic Qt5::Test ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    tolvex_check_no_widgets(${name})
  else()
    target_link_libraries(${name} PRIVATE Brannic Qt5::Test tolvex_testsupport ${T_LIBS})
  endif()
  target_compile_definitions(${name} PRIVATE
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" PROJECT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TYPE_FAPIAO_VALUE="${TYPE_FAPIAO}")
  if(T_XVFB)
    add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/run_with_xvfb.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(platform offscreen)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  tolvex_set_test_environment(${name} ${T_TIMEOUT} "QT_QPA_PLATFORM=${platform}")
endfunction()

# tolvex_set_test_environment(<test> <timeout> [<VAR=value>...])
# The environment of a test: its own empty data folder testdata/<test>, the C.UTF-8 locale, the
# given variables and, in the sanitizer build, the sanitizers' options (with a longer timeout).
function(tolvex_set_test_environment test timeout)
  set(appdata ${CMAKE_BINARY_DIR}/testdata/${test})
  set(env ${ARGN} "APPDATA=${appdata}" "LC_ALL=C.UTF-8")
  if(TOLVEX_SANITIZE)
    # Leaks are looked for; what the system's own libraries keep for the process's life is not ours.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
         "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
         "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    math(EXPR timeout "${timeout} * 4")
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${env}")
  file(MAKE_DIRECTORY ${appdata})
endfunction()

# tolvex_add_bench(<name> [ON_SCREEN] SOURCES <files...>)
# ON_SCREEN: the benchmark runs on the xcb platform (on a virtual display when there is none)
# instead of offscreen.
function(tolvex_add_bench name)
  cmake_parse_arguments(B "ON_SCREEN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE Brannic ${B_LIBS})
  target_compile_definitions(${name} PRIVATE PROJECT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(B_ON_SCREEN)
    set_property(GLOBAL APPEND PROPERTY TOLVEX_SCREEN_BENCHES ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY TOLVEX_BENCHES ${name})
  endif()
endfunction()

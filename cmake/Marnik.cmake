# Helpers shared by every component's CMakeLists.txt.

# Warnings are errors in the test build; the optimised fuzz and bench builds only report them
# (their optimisers raise false alarms such as -Wrestrict and -Wstringop-overflow).
if(MARNIK_FUZZ OR MARNIK_BENCH)
  set(MARNIK_WARNINGS -Wall -Wextra)
else()
  set(MARNIK_WARNINGS -Wall -Wextra -Werror)
endif()

# marnik_component(<target> [DEPS <targets>...])
# One library per folder, built from every .cpp in the folder.
function(marnik_component target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_src)
    add_library(${target} STATIC ${_src})
    target_compile_options(${target} PRIVATE ${MARNIK_WARNINGS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# marnik_test(<name> DIR <folder> LIBS <targets>... [LABELS <labels>])
# One test executable per tests/<folder>, from every .cpp in it.
function(marnik_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;LABELS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${_src} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${MARNIK_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MARNIK_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    MARNIK_PROGRAM_DIR="${MARNIK_PROGRAM_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# marnik_wx_target([<components>...]): the imported target wx::wx (wxWidgets 3.2, GTK 3: core and base) with its
# include folders, definitions and flags, for every target that uses wxWidgets; each extra component named
# (e.g. webview) also gets a target wx::<component> with its library, made on the first call that names it.
function(marnik_wx_target)
  if(NOT TARGET wx::wx)
    find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
    add_library(wx::wx INTERFACE IMPORTED GLOBAL)
    target_include_directories(wx::wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(wx::wx INTERFACE ${wxWidgets_DEFINITIONS})
    separate_arguments(_wx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
    target_compile_options(wx::wx INTERFACE ${_wx_flags})
    target_link_libraries(wx::wx INTERFACE ${wxWidgets_LIBRARIES})
  endif()
  foreach(_comp ${ARGN})
    if(TARGET wx::${_comp})
      continue()
    endif()
    unset(wxWidgets_LIBRARIES)
    find_package(wxWidgets 3.2 REQUIRED COMPONENTS ${_comp} core base)
    add_library(wx::${_comp} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(wx::${_comp} INTERFACE ${wxWidgets_LIBRARIES} wx::wx)
  endforeach()
endfunction()

# marnik_gui_test(<name> DIR <folder> LIBS <targets>...)
# One GoogleTest program of window tests per tests/<folder>, run by CTest as one test with the label
# `gui` under its own Xvfb server (xvfb-run -a, 24-bit screen), in the C.UTF-8 locale, with its own
# temporary settings and log folders (see tests/support/test_main.cpp). Screenshots land in
# ${CMAKE_BINARY_DIR}/artifacts (MARNIK_ARTIFACT_DIR). The program links marnik_wx for the app
# fixture, the bounded event pump and the screenshots (platform/wx/GuiTestSupport.h).
# Each program gets its own first display number, so parallel programs rarely race for one.
set_property(GLOBAL PROPERTY MARNIK_GUI_DISPLAY 120)
function(marnik_gui_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  find_program(MARNIK_XVFB_RUN xvfb-run REQUIRED)
  get_property(_display GLOBAL PROPERTY MARNIK_GUI_DISPLAY)
  math(EXPR _next "${_display} + 10")
  set_property(GLOBAL PROPERTY MARNIK_GUI_DISPLAY ${_next})
  add_executable(${name} ${_src} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${MARNIK_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MARNIK_GUI_TEST=1
    MARNIK_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    MARNIK_PROGRAM_DIR="${MARNIK_PROGRAM_DIR}"
    MARNIK_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} marnik_wx GTest::gtest GTest::gmock)
  add_test(NAME ${name}
    COMMAND ${MARNIK_XVFB_RUN} -a -n ${_display} -s "-screen 0 1280x1024x24 -nolisten tcp"
            $<TARGET_FILE:${name}>)
  # GTK and fontconfig keep caches until exit: leak checking is left to the unit tests.
  set_tests_properties(${name} PROPERTIES LABELS gui TIMEOUT 300
    ENVIRONMENT "LC_ALL=C.UTF-8;GDK_BACKEND=x11;NO_AT_BRIDGE=1;GTK_THEME=Adwaita;ASAN_OPTIONS=detect_leaks=0")
endfunction()

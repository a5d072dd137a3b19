# hollis_library(<target> [QT] [DEPS <targets>...] [SOURCES <files>...])
#
# One library a folder: every *.cpp of the folder except *_test.cpp and
# main.cpp is a source (unless SOURCES names them), every *_test.cpp goes
# into one GoogleTest executable <target>_test registered with CTest.
# QT links the Qt Widgets libraries and lets the tests run under a
# QApplication on the offscreen platform.
function(hollis_library target)
  cmake_parse_arguments(ARG "QT" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "(_test|/main)\\.cpp$")
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads)
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::Network)
    hollis_qt_pch(${target})
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    hollis_test(${target}_test SOURCES ${tests} DEPS ${target} ${ARG_DEPS})
    if(ARG_QT)
      hollis_test_qt(${target}_test)
    endif()
  endif()
endfunction()

# Seconds a test may run before CTest stops it: a test that hangs fails
# alone instead of holding up the run. Every test of the tree has it
# (scripts/check_timeouts.py checks).
set(HOLLIS_TEST_TIMEOUT 120)

# hollis_test(<target> SOURCES <files>... DEPS <targets>...)
# A GoogleTest executable whose cases each run as their own CTest test,
# each in a fresh program folder and registry, its time zone pinned (see
# testing/TestMain.cpp). A folder whose tests start the browser engine sets
# HOLLIS_TEST_STARTS_BROWSER first (see cmake/Sanitize.cmake); a folder
# whose tests drive a whole program's frame sets HOLLIS_TEST_LABELS to
# "frame", and ./test.sh runs those a second time on a real X server.
function(hollis_test target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  list(FILTER ARG_DEPS EXCLUDE REGEX "^QT$")
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} hollis_testmain
                        GTest::gtest GTest::gmock)
  # PROPERTIES is one list of names and values: each value must be free of
  # ';', or it splits into more items and pushes the names after it out of
  # place.
  set(browser)
  if(HOLLIS_TEST_STARTS_BROWSER AND HOLLIS_BROWSER_TEST_ENVIRONMENT)
    set(browser ENVIRONMENT_MODIFICATION ${HOLLIS_BROWSER_TEST_ENVIRONMENT})
  endif()
  set(labels)
  if(HOLLIS_TEST_LABELS)
    set(labels LABELS ${HOLLIS_TEST_LABELS})
  endif()
  # The cases are listed when CTest first runs the program, and a loaded
  # machine (or a sanitizer build) can take far longer than the module's
  # 5 s default to start a Qt test program: the listing gets the room a
  # test gets.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${HOLLIS_TEST_TIMEOUT}
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
               TIMEOUT ${HOLLIS_TEST_TIMEOUT} ${browser} ${labels})
endfunction()

# Tests of a Qt target run under a QApplication.
function(hollis_test_qt target)
  target_link_libraries(${target} PRIVATE hollis_testmain_qt)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# A locale whose decimal mark is a comma, and the folder the test
# CommaLocale (scripts/) makes it in: the cases run under it prove that the
# programs read and write figures with a point whatever the desktop's
# locale, also on a machine that has no such locale installed.
set(HOLLIS_COMMA_LOCALE de_DE.UTF-8)
set(HOLLIS_COMMA_LOCALE_DIR ${CMAKE_BINARY_DIR}/locales)

# hollis_test_comma_locale(<target> [FILTER <gtest filter>])
# Registers the cases of a Qt test program (those FILTER names, or all)
# once more, as comma_locale.<suite>.<case>, each run under the comma
# locale after CommaLocale made it. The locale reaches the process through
# its environment, before the application object reads it.
function(hollis_test_comma_locale target)
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  set(filter)
  if(ARG_FILTER)
    set(filter TEST_FILTER ${ARG_FILTER})
  endif()
  # One value each: a ';' would split PROPERTIES (see hollis_test).
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${HOLLIS_TEST_TIMEOUT} TEST_PREFIX comma_locale. ${filter}
    PROPERTIES ENVIRONMENT LC_ALL=${HOLLIS_COMMA_LOCALE}
               ENVIRONMENT_MODIFICATION LOCPATH=set:${HOLLIS_COMMA_LOCALE_DIR}
               FIXTURES_REQUIRED CommaLocale
               TIMEOUT ${HOLLIS_TEST_TIMEOUT})
endfunction()

# Qt's headers are large: every Qt target reuses one precompiled header.
function(hollis_qt_pch target)
  if(NOT TARGET hollis_qt_pch)
    file(WRITE ${CMAKE_BINARY_DIR}/hollis_qt_pch.cpp "")
    add_library(hollis_qt_pch STATIC ${CMAKE_BINARY_DIR}/hollis_qt_pch.cpp)
    target_link_libraries(hollis_qt_pch PUBLIC Qt6::Widgets Qt6::Network)
    target_precompile_headers(hollis_qt_pch PRIVATE
      <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
  endif()
  target_precompile_headers(${target} REUSE_FROM hollis_qt_pch)
endfunction()

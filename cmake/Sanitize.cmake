# HOLLIS_SANITIZE builds the whole tree under sanitizers (in a build folder
# of its own, e.g. build-tsan): one of thread, address, undefined, or
# address and undefined together ("address;undefined" or
# "address,undefined"). Empty (the default) builds without one.
set(HOLLIS_SANITIZE "" CACHE STRING "Sanitizers to build with: thread, address, undefined, address;undefined or empty")
set_property(CACHE HOLLIS_SANITIZE PROPERTY STRINGS "" thread address undefined "address;undefined")

if(HOLLIS_SANITIZE)
  string(REPLACE "," ";" sanitizers "${HOLLIS_SANITIZE}")
  list(REMOVE_DUPLICATES sanitizers)
  foreach(sanitizer IN LISTS sanitizers)
    if(NOT sanitizer MATCHES "^(thread|address|undefined)$")
      message(FATAL_ERROR "HOLLIS_SANITIZE takes thread, address, undefined or address;undefined, not '${HOLLIS_SANITIZE}'")
    endif()
  endforeach()
  if("thread" IN_LIST sanitizers AND "address" IN_LIST sanitizers)
    message(FATAL_ERROR "HOLLIS_SANITIZE: thread and address cannot be combined")
  endif()
  list(JOIN sanitizers "," joined)
  add_compile_options(-fsanitize=${joined} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${joined})
  # Clang links its sanitizer runtime into programs only, which leaves a
  # shared library built with -Wl,--no-undefined without the runtime's
  # symbols: programs and libraries then share the runtime's shared form,
  # as with GCC. (Clang's ThreadSanitizer has no working shared form: build
  # that one with GCC.)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT "thread" IN_LIST sanitizers)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                    OUTPUT_VARIABLE runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-shared-libsan -Wl,-rpath,${runtime_dir})
  endif()
  # The browser engine's own code (inside the Qt WebEngine library, never
  # through ours) deletes some of its objects with the size of a base that
  # is smaller than the object. AddressSanitizer cannot suppress a report
  # by the library it comes from, so the tests that start the engine (their
  # folders set HOLLIS_TEST_STARTS_BROWSER) run without that one check; our
  # own code keeps it, and -Wnon-virtual-dtor guards it when compiling.
  if("address" IN_LIST sanitizers)
    set(HOLLIS_BROWSER_TEST_ENVIRONMENT "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
  endif()
  # ThreadSanitizer runs the code up to forty times slower (a test of 4 s
  # takes three minutes there): each test may run five times as long before
  # CTest stops it.
  if("thread" IN_LIST sanitizers)
    math(EXPR HOLLIS_TEST_TIMEOUT "${HOLLIS_TEST_TIMEOUT} * 5")
  endif()
  # Every report fails the test that caused it.
  if("undefined" IN_LIST sanitizers)
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

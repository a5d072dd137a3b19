# HOLLIS_SANITIZE=thread|address|undefined builds the whole tree with that
# sanitizer (in a build folder of its own, e.g. build-tsan). Empty (the
# default) builds without one.
set(HOLLIS_SANITIZE "" CACHE STRING "Sanitizer to build with: thread, address, undefined or empty")
set_property(CACHE HOLLIS_SANITIZE PROPERTY STRINGS "" thread address undefined)

if(HOLLIS_SANITIZE)
  if(NOT HOLLIS_SANITIZE MATCHES "^(thread|address|undefined)$")
    message(FATAL_ERROR "HOLLIS_SANITIZE must be thread, address, undefined or empty, not '${HOLLIS_SANITIZE}'")
  endif()
  add_compile_options(-fsanitize=${HOLLIS_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${HOLLIS_SANITIZE})
  if(HOLLIS_SANITIZE STREQUAL "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

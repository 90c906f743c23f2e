# Sanitizer configurations: applied to everything the project compiles and links.
if(TOVRIN_SANITIZE STREQUAL "address")
  # clang 14 cannot emit the `function` check's prologue data for coroutines.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=function -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TOVRIN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TOVRIN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TOVRIN_SANITIZE must be empty, 'address' or 'thread'")
endif()

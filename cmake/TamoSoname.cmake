# tamo_soname(<out> <library base name> <fallback> <link libraries...>): the run-time name
# (SONAME) of the library among the link libraries whose file is <base>.so, read from the build
# machine's file, for code that loads the library with dlopen; <fallback> when it can't be read.
include_guard(GLOBAL)

function(tamo_soname out base fallback)
  set(soname "")
  foreach(lib IN LISTS ARGN)
    get_filename_component(name "${lib}" NAME)
    if(name STREQUAL "${base}.so" AND CMAKE_OBJDUMP)
      execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${lib}" OUTPUT_VARIABLE dump
                      RESULT_VARIABLE rc ERROR_QUIET)
      if(rc EQUAL 0 AND dump MATCHES "SONAME[ \t]+([^ \t\r\n]+)")
        set(soname "${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
  if(NOT soname)
    message(WARNING "can't read the SONAME of ${base}.so: using ${fallback}")
    set(soname "${fallback}")
  endif()
  set(${out} "${soname}" PARENT_SCOPE)
endfunction()

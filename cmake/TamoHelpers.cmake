# Shared build helpers: warnings, sanitizers, tests, fuzzers and data staging.

if(CMAKE_BYTE_ORDER STREQUAL "BIG_ENDIAN")
  message(FATAL_ERROR "Tamo reads and writes its records byte for byte: little-endian hosts only")
endif()

set(TAMO_WARNINGS -Wall -Wextra -Wpedantic)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports overlapping or overflowing copies inside libstdc++ itself at -O3
  # (a known false positive of that release); it says nothing about our code.
  list(APPEND TAMO_WARNINGS -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
endif()
if(TAMO_WERROR)
  list(APPEND TAMO_WARNINGS -Werror)
endif()

if(TAMO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TAMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAMO_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Drops listed sources that do not exist yet (with a warning), so that a file named in a
# CMakeLists.txt before it is written does not stop the whole tree from configuring.
function(tamo_existing_sources out)
  set(kept)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs "${src}" ABSOLUTE)
    if(EXISTS "${abs}" OR src MATCHES "^\\$<")
      list(APPEND kept "${src}")
    else()
      message(WARNING "missing source ${abs}: left out of the build")
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# Applies the project's warning set to one target.
function(tamo_warnings target)
  target_compile_options(${target} PRIVATE ${TAMO_WARNINGS})
endfunction()

# Adds every child folder of DIR that has a CMakeLists.txt, in name order.
function(tamo_add_children dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}"
       "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt")
      add_subdirectory("${dir}/${child}")
    endif()
  endforeach()
endfunction()

# tamo_add_gtest(NAME n SOURCES ... LIBS ... [LABELS unit|integration|e2e|ftp] [TIMEOUT s])
# One GoogleTest executable registered with ctest. Label "unit" (the default) marks the tests
# that the test command runs again under the sanitizers.
find_package(GTest)
function(tamo_add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  tamo_existing_sources(T_SOURCES ${T_SOURCES})
  if(NOT T_SOURCES)
    return()
  endif()
  if(NOT GTest_FOUND)
    return()
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  tamo_warnings(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                          Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE
    TAMO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    TAMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TAMO_STAGE_DIR="${TAMO_STAGE_DIR}"
    TAMO_STAGE_BIN="${TAMO_STAGE_BIN}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # fontconfig loses a few bytes while it parses the font configuration (tests/lsan.supp).
  # Builds keep their records in the cache folder: the tests' own, not the user's.
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TAMO_DATA_DIR=${TAMO_STAGE_DIR};XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  if(TARGET tamo_data)
    add_dependencies(${T_NAME} tamo_data)
  endif()
endfunction()

# tamo_add_fuzzer(NAME n SOURCES ... LIBS ... [CORPUS dir] [SECONDS s])
# A libFuzzer target, built only with TAMO_FUZZ; ctest runs it briefly on its corpus.
function(tamo_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT TAMO_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 15)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  tamo_warnings(${F_NAME})
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set(work "${CMAKE_BINARY_DIR}/fuzz/${F_NAME}-corpus")
  # One input may take a few seconds under the sanitizers (an overlay text at its largest font);
  # the time limit is there for hangs, and must hold on a loaded machine too.
  set(args -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -timeout=30 "${work}")
  if(F_CORPUS)
    list(APPEND args "${F_CORPUS}")
  endif()
  add_test(NAME ${F_NAME} COMMAND sh -c "mkdir -p '${work}' && exec \"$0\" \"$@\""
           $<TARGET_FILE:${F_NAME}> ${args})
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 300
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# Installation data: every staging target hangs below tamo_data.
add_custom_target(tamo_data ALL)

# tamo_stage_files(DEST sub/folder FILES a b ...): copies source files into the staged
# installation folder.
function(tamo_stage_files)
  cmake_parse_arguments(S "" "DEST" "FILES" ${ARGN})
  set(outs)
  foreach(f IN LISTS S_FILES)
    get_filename_component(abs "${f}" ABSOLUTE)
    get_filename_component(name "${f}" NAME)
    set(out "${TAMO_STAGE_DIR}/${S_DEST}/${name}")
    add_custom_command(OUTPUT "${out}" COMMAND ${CMAKE_COMMAND} -E copy_if_different "${abs}" "${out}"
                       DEPENDS "${abs}" VERBATIM)
    list(APPEND outs "${out}")
  endforeach()
  string(MAKE_C_IDENTIFIER "stage_${S_DEST}_${CMAKE_CURRENT_SOURCE_DIR}" tgt)
  add_custom_target(${tgt} DEPENDS ${outs})
  add_dependencies(tamo_data ${tgt})
endfunction()

# tamo_add_library(NAME n SOURCES ... [DEPS ...] [PKG ...]): one subsystem library of libtamo.
function(tamo_add_library)
  cmake_parse_arguments(L "" "NAME" "SOURCES;DEPS" ${ARGN})
  tamo_existing_sources(L_SOURCES ${L_SOURCES})
  if(NOT L_SOURCES)
    # A subsystem that has no code yet.
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS} Threads::Threads)
    return()
  endif()
  add_library(${L_NAME} STATIC ${L_SOURCES})
  tamo_warnings(${L_NAME})
  target_include_directories(${L_NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} Threads::Threads)
endfunction()

# tamo_add_areas(umbrella): adds each child folder of the current folder that has a
# CMakeLists.txt; a child named X defines the library <umbrella>_X, which the umbrella
# interface library then links. Areas are built separately so that one area's code can change
# without touching another's.
function(tamo_add_areas umbrella)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
       "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
      if(TARGET ${umbrella}_${child})
        target_link_libraries(${umbrella} INTERFACE ${umbrella}_${child})
      endif()
    endif()
  endforeach()
endfunction()

# Adds every child folder of the current folder that has a CMakeLists.txt.
macro(tamo_add_subfolders)
  tamo_add_children(.)
endmacro()

# tamo_add_qttest(NAME n SOURCES ... LIBS ... [TIMEOUT s])
# A Qt Test executable of the desktop program, run on the offscreen platform twice: at scale 1
# and at device pixel ratio 2 (test name n_x2). Label "gui": the sanitizer run, built without
# Qt, leaves it out. Screenshots go to <build>/screenshots (TAMO_SCREENSHOT_DIR).
function(tamo_add_qttest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT TAMO_GUI)
    return()
  endif()
  tamo_existing_sources(T_SOURCES ${T_SOURCES})
  if(NOT T_SOURCES)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON
                        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  tamo_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Widgets Qt6::Test Threads::Threads)
  set(shots "${CMAKE_BINARY_DIR}/screenshots")
  file(MAKE_DIRECTORY "${shots}")
  target_compile_definitions(${T_NAME} PRIVATE
    TAMO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    TAMO_SCREENSHOT_DIR="${shots}"
    TAMO_STAGE_DIR="${TAMO_STAGE_DIR}")
  # A screen large enough for dialogs at scale 2.
  set(env "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/ui/offscreen.json;TAMO_DATA_DIR=${TAMO_STAGE_DIR};XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS gui TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
  add_test(NAME ${T_NAME}_x2 COMMAND ${T_NAME})
  set_tests_properties(${T_NAME}_x2 PROPERTIES LABELS gui TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "${env};QT_SCALE_FACTOR=2")
  if(TARGET tamo_data)
    add_dependencies(${T_NAME} tamo_data)
  endif()
endfunction()

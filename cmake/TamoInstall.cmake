# What `cmake --install` puts where: the programs in bin/, the installation data in
# share/tamo/ (found by the programs relative to their own folder), the manual pages and the
# shell completions where man and the shells look for them.
include(GNUInstallDirs)

install(TARGETS tamo-cli tamo-cli-upload RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The staged tree is complete once tamo_data is built; the resampling library itself travels
# packed inside bitmaps.dat.
install(DIRECTORY "${TAMO_STAGE_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/tamo"
        USE_SOURCE_PERMISSIONS)

set(TAMO_MAN_PAGES "${PROJECT_SOURCE_DIR}/data/man/tamo-cli.1"
                   "${PROJECT_SOURCE_DIR}/data/man/tamo.1")
foreach(page IN LISTS TAMO_MAN_PAGES)
  if(EXISTS "${page}")
    install(FILES "${page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  endif()
endforeach()

set(completions "${PROJECT_SOURCE_DIR}/data/completions")
if(EXISTS "${completions}/tamo-cli.bash")
  install(FILES "${completions}/tamo-cli.bash" RENAME tamo-cli
          DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
endif()
if(EXISTS "${completions}/_tamo-cli")
  install(FILES "${completions}/_tamo-cli" DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/site-functions")
endif()
if(EXISTS "${completions}/tamo-cli.fish")
  install(FILES "${completions}/tamo-cli.fish"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d")
endif()

# Desktop integration: the MIME type of workspaces and settings files, and the program icon in
# the hicolor theme. The launcher follows with the program (tamo_install_desktop_program).
set(desktop "${PROJECT_SOURCE_DIR}/data/desktop")
install(FILES "${desktop}/tamo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "${desktop}/tamo.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
foreach(size 16 24 32 48 64 128 256)
  install(FILES "${desktop}/icons/tamo-${size}.png" RENAME tamo.png
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# The desktop program and its launcher, once the program is built. "tamo" is also the name of
# libtamo's umbrella library, so the program is the executable target that is named "tamo" or
# has the output name "tamo", wherever it is defined. Called at the end of the top-level
# CMakeLists.txt, after every folder has defined its targets.
function(tamo_find_program_target dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(name ${t} OUTPUT_NAME)
    if(type STREQUAL "EXECUTABLE" AND (t STREQUAL "tamo" OR name STREQUAL "tamo"))
      set(${out} ${t} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    tamo_find_program_target("${child}" found)
    if(found)
      set(${out} ${found} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(tamo_install_desktop_program)
  tamo_find_program_target("${PROJECT_SOURCE_DIR}" program)
  if(program)
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    install(FILES "${PROJECT_SOURCE_DIR}/data/desktop/tamo.desktop"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  endif()
endfunction()

# The install layout: `cmake --install` puts the programs in bin/, the libraries in lib/, the
# packs and devices.ini in the suite's data folder share/kelm, the udev rule in
# lib/udev/rules.d, and the desktop entry, icons, AppStream metainfo and man page where the
# desktop looks for them. The build tree keeps working as it is (build/bin).
include(GNUInstallDirs)

set(KELM_APP_ID io.github.kelm.Kelm)
set(KELM_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kelm)
set(KELM_UDEV_RULES_DIR lib/udev/rules.d)

# The program finds its data folder and the rule relative to its own folder, so an install
# can be moved as a whole.
file(RELATIVE_PATH KELM_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${KELM_DATA_DIR})
file(RELATIVE_PATH KELM_RULE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${KELM_UDEV_RULES_DIR}/70-kelm.rules)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/framework/programfolder.cpp TARGET_DIRECTORY kelm_framework
             APPEND PROPERTY COMPILE_DEFINITIONS KELM_INSTALLED_DATA="${KELM_DATA_FROM_BIN}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/permissionnotice.cpp TARGET_DIRECTORY kelm_app
             APPEND PROPERTY COMPILE_DEFINITIONS KELM_INSTALLED_UDEV_RULE="${KELM_RULE_FROM_BIN}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/commandline.cpp TARGET_DIRECTORY kelm_app
             APPEND PROPERTY COMPILE_DEFINITIONS KELM_VERSION="${PROJECT_VERSION}")

# The rule also lies beside the built program, so the permission notice can name it there.
configure_file(${CMAKE_SOURCE_DIR}/platform/udev/70-kelm.rules ${KELM_BIN_DIR}/70-kelm.rules COPYONLY)

# A library's run path as installed, which it is also built with. A build tree's run path that
# the install rewrites in place ends in an empty entry (CMake always leaves one, and pads a short
# one with more), and the loader reads an empty entry as the current folder. The library's own
# folder is added: in the build tree every library of the suite lies there. The programs keep
# the build tree's absolute run path, since tests start copies of them in other folders.
function(kelm_library_rpath target)
  set(paths ${ARGN})
  if(NOT "$ORIGIN" IN_LIST paths)
    list(APPEND paths "$ORIGIN")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${paths}" BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# Programs and libraries of the suite, as far as they are built. The subsystem libraries the
# programs link go to a folder of the suite's own beside them; the run paths find both.
set(KELM_PUBLIC_LIBRARIES Sonivex PLX7264 korvoQ7 PLK8306FW)
set(KELM_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kelm)
file(RELATIVE_PATH KELM_LIB_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
foreach(program Kelm Hidrex)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES
      INSTALL_RPATH "$ORIGIN/${KELM_LIB_FROM_BIN}/kelm;$ORIGIN/${KELM_LIB_FROM_BIN}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Every target below dir, outside the tests, fuzz programs and benchmarks.
function(kelm_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    if(NOT sub MATCHES "^${CMAKE_SOURCE_DIR}/(tests|fuzz|bench)(/|$)")
      kelm_collect_targets(${sub} sub_found)
      list(APPEND found ${sub_found})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
kelm_collect_targets(${CMAKE_SOURCE_DIR} KELM_TARGETS)

set(KELM_SHARED_LIBRARIES "")
foreach(t IN LISTS KELM_TARGETS)
  get_target_property(type ${t} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    list(APPEND KELM_SHARED_LIBRARIES ${t})
  endif()
endforeach()

foreach(library IN LISTS KELM_SHARED_LIBRARIES)
  if(library IN_LIST KELM_PUBLIC_LIBRARIES)
    kelm_library_rpath(${library} "$ORIGIN/kelm")
    install(TARGETS ${library} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  else()
    kelm_library_rpath(${library} "$ORIGIN" "$ORIGIN/..")
    install(TARGETS ${library} LIBRARY DESTINATION ${KELM_PRIVATE_LIBDIR})
  endif()
endforeach()

# Every pack target outside the tests ("pack_<name>" builds "<name>.qrs").
set(KELM_PACK_FILES "")
foreach(t IN LISTS KELM_TARGETS)
  if(t MATCHES "^pack_(.+)$")
    list(APPEND KELM_PACK_FILES ${KELM_BIN_DIR}/${CMAKE_MATCH_1}.qrs)
  endif()
endforeach()
install(FILES ${KELM_PACK_FILES} ${KELM_BIN_DIR}/devices.ini ${KELM_BIN_DIR}/hints.js ${KELM_HINT_FILES}
        DESTINATION ${KELM_DATA_DIR})

install(FILES ${CMAKE_SOURCE_DIR}/platform/udev/70-kelm.rules DESTINATION ${KELM_UDEV_RULES_DIR})

install(FILES ${CMAKE_SOURCE_DIR}/data/${KELM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/Kelm.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Icons: the tray pictures at their sizes, and the same badge drawn as a scalable picture.
foreach(size 16 24 32 48 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packs/basic/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${KELM_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/data/${KELM_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The AppStream metainfo, with one modalias per vendor/product id of the device table, made
# from the table at build time.
set(KELM_METAINFO ${CMAKE_BINARY_DIR}/data/${KELM_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${KELM_METAINFO}
  COMMAND ${CMAKE_COMMAND} -DTABLE=${CMAKE_SOURCE_DIR}/packs/basic/devices.ini
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/data/${KELM_APP_ID}.metainfo.xml.in
          -DOUTPUT=${KELM_METAINFO} -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_SOURCE_DIR}/cmake/KelmMetainfo.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/packs/basic/devices.ini ${CMAKE_SOURCE_DIR}/data/${KELM_APP_ID}.metainfo.xml.in
          ${CMAKE_SOURCE_DIR}/cmake/KelmMetainfo.cmake
  COMMENT "Making the AppStream metainfo from the device table"
  VERBATIM)
add_custom_target(kelm_metainfo ALL DEPENDS ${KELM_METAINFO})
install(FILES ${KELM_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# cmake -DBUILD=<build> -DSTAGE=<folder> -DPREFIX=<prefix> -DAPP_ID=<id> -P stage.cmake
# Installs the build into STAGE (as DESTDIR) and checks that every part landed.
if(EXISTS ${STAGE})
  # A read-only copy left by an interrupted run must not stop the removal.
  execute_process(COMMAND chmod -R u+w ${STAGE})
  file(REMOVE_RECURSE ${STAGE})
endif()
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(root ${STAGE}${PREFIX})
foreach(f
    bin/Kelm
    share/kelm/devices.ini share/kelm/hints.js share/kelm/basic.qrs share/kelm/index.qrs share/kelm/kelm.qrs
    share/kelm/drask.qrs
    lib/udev/rules.d/70-kelm.rules
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/48x48/apps/${APP_ID}.png
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/man/man1/Kelm.1)
  if(NOT EXISTS ${root}/${f})
    message(FATAL_ERROR "not installed: ${PREFIX}/${f}")
  endif()
endforeach()
# Nothing of the tests or of a run lands in the install.
file(GLOB_RECURSE stray RELATIVE ${root} ${root}/share/kelm/tst_* ${root}/share/kelm/Settings/* ${root}/bin/tst_*)
if(stray)
  message(FATAL_ERROR "installed what is not part of the suite: ${stray}")
endif()

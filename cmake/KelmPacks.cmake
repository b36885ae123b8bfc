# kelm_add_pack(<name> DIR <folder> [PREFIX <prefix>])
# Compiles every file under <folder> into the binary resource pack "<name>.qrs" beside the
# built programs. Files keep their path relative to <folder> below <prefix> (default "/").
function(kelm_add_pack name)
  cmake_parse_arguments(P "" "DIR;PREFIX" "" ${ARGN})
  if(NOT P_PREFIX)
    set(P_PREFIX "/")
  endif()
  get_filename_component(dir "${P_DIR}" ABSOLUTE)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${dir}" "${dir}/*")
  list(SORT files)
  set(qrc "${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc")
  set(body "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"${P_PREFIX}\">\n")
  set(deps "")
  foreach(f IN LISTS files)
    string(APPEND body "  <file alias=\"${f}\">${dir}/${f}</file>\n")
    list(APPEND deps "${dir}/${f}")
  endforeach()
  string(APPEND body "</qresource>\n</RCC>\n")
  file(GENERATE OUTPUT "${qrc}" CONTENT "${body}")
  set(out "${KELM_BIN_DIR}/${name}.qrs")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${KELM_BIN_DIR}"
    # zlib, whose decoder the program has in use already (pictures); zstd's would be read in
    # for the packs alone.
    COMMAND Qt6::rcc -binary --compress-algo zlib "${qrc}" -o "${out}"
    DEPENDS ${deps} "${qrc}"
    COMMENT "Building pack ${name}.qrs"
    VERBATIM)
  add_custom_target(pack_${name} ALL DEPENDS "${out}")
  # The real programs the program tests start find every pack beside them.
  if(TARGET kelm_program_tests)
    add_dependencies(kelm_program_tests pack_${name})
  endif()
endfunction()

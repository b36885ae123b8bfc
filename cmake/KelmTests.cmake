# kelm_add_test(<source> LIBS <targets...>)
# One Qt Test executable per area, named after its source (tst_<area>), registered with CTest
# and run headless, in runtime and temporary folders of its own (tests/kit/testenv.cpp).
function(kelm_add_test src)
  cmake_parse_arguments(T "" "" "LIBS;DEPENDS" ${ARGN})
  get_filename_component(name "${src}" NAME_WE)
  add_executable(${name} "${src}")
  target_link_libraries(${name} PRIVATE kelm_testkit kelm_testenv Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_LOGGING_RULES=qt.qml.connections=false"
    TIMEOUT 300)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
endfunction()

# Every tst_*.cpp of a test folder becomes its own test executable.
function(kelm_add_tests_in_dir)
  cmake_parse_arguments(T "" "" "LIBS;DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(s IN LISTS srcs)
    kelm_add_test("${s}" LIBS ${T_LIBS} DEPENDS ${T_DEPENDS})
  endforeach()
endfunction()

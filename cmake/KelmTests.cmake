# kelm_add_test(<source> LIBS <targets...>)
# One Qt Test executable per area, named after its source (tst_<area>), registered with CTest
# and run headless, in runtime and temporary folders of its own (tests/kit/testenv.cpp).
function(kelm_add_test src)
  cmake_parse_arguments(T "" "" "LIBS;DEPENDS" ${ARGN})
  get_filename_component(name "${src}" NAME_WE)
  add_executable(${name} "${src}")
  _kelm_test_moc(${name} "${src}")
  target_link_libraries(${name} PRIVATE kelm_testkit kelm_testenv Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_LOGGING_RULES=qt.qml.connections=false"
    TIMEOUT 300)
  kelm_test_slots(${name})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
endfunction()

# A test's classes are declared in its source and in rig headers of its folder, which it includes
# as "<source>.moc" and "moc_<header>.cpp". Automoc ran moc with every include path of the
# program, and moc then read all of Qt's headers the source names: about a second per test, where
# moc on the file alone takes a hundredth and writes the same code.
function(_kelm_test_moc name src)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  get_filename_component(src "${src}" ABSOLUTE)
  get_filename_component(dir "${src}" DIRECTORY)
  get_filename_component(base "${src}" NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_moc)
  set(inputs ${src})
  set(outputs ${out}/${base}.moc)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(h IN LISTS headers)
    file(STRINGS ${h} declares REGEX "^[ \t]*Q_OBJECT" LIMIT_COUNT 1)
    if(declares)
      get_filename_component(hbase ${h} NAME_WE)
      list(APPEND inputs ${h})
      list(APPEND outputs ${out}/moc_${hbase}.cpp)
    endif()
  endforeach()
  set(generated "")
  foreach(input output IN ZIP_LISTS inputs outputs)
    # A header's code includes the header by its full path; a source's includes nothing.
    set(include "")
    if(input MATCHES "\\.h$")
      set(include -f${input})
    endif()
    add_custom_command(OUTPUT ${output}
      COMMAND Qt6::moc ${include} -o ${output} ${input}
      DEPENDS ${input} Qt6::moc
      COMMENT "moc ${name}: ${input}" VERBATIM)
    list(APPEND generated ${output})
  endforeach()
  # Included by the source, never compiled on their own.
  set_source_files_properties(${generated} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
  target_sources(${name} PRIVATE ${generated})
  target_include_directories(${name} PRIVATE ${out})
endfunction()

# Every tst_*.cpp of a test folder becomes its own test executable.
function(kelm_add_tests_in_dir)
  cmake_parse_arguments(T "" "" "LIBS;DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(s IN LISTS srcs)
    kelm_add_test("${s}" LIBS ${T_LIBS} DEPENDS ${T_DEPENDS})
  endforeach()
endfunction()

# How CTest shares the cores among tests. Some tests spend most of their time waiting (for the
# program's own timers, for programs they start, for a device reader's read time-outs) and use
# little processor; the rest keep a core busy. A busy test counts KELM_TEST_SLOTS slots and a
# waiting one a single slot, so with `ctest --parallel <cores * KELM_TEST_SLOTS>` (what
# scripts/setup runs) the waiting tests run beside the busy ones instead of holding a core each.
set(KELM_TEST_SLOTS 4 CACHE STRING "CTest slots a test that keeps a core busy counts")
# Measured: processor time under a quarter of the time they run, and at least two seconds.
set(KELM_WAITING_TESTS
  tst_cm108bdriver tst_devicedetection tst_draskcommands tst_draskfirmwareoffer tst_draskroad
  tst_draskstatistics tst_ketrel tst_korvoq7device tst_korvoq7keys tst_korvoq7profile tst_korvorgbroad
  tst_korvorgbui_keys tst_korvorgbui_updates tst_macrosoftplayer tst_permissionnotice
  tst_quarilrgbcommands tst_quarilrgbroad tst_quarilrgbui_firmware tst_quarilrgbui_update
  tst_systemactions tst_tolmcommands tst_tolmroad tst_updates)

# The longest tests, with their seconds on two cores: a first run, which has no timings
# of an earlier one, starts them first so they do not end the run alone.
set(KELM_LONG_TESTS tst_kelmsimulated=100 tst_devicedetection=50 fuzz_updatescripts=30 tst_ketrel=29
  tst_korvoq7keys=21 tst_korvoq7ui=20 tst_settingswindow=17 tst_draskcommands=17 tst_updates=16)

# Gives a test its slots; kelm_add_test does it for its tests, fuzz/CMakeLists.txt for its own.
function(kelm_test_slots name)
  if(name IN_LIST KELM_WAITING_TESTS)
    set_tests_properties(${name} PROPERTIES PROCESSORS 1)
  else()
    set_tests_properties(${name} PROPERTIES PROCESSORS ${KELM_TEST_SLOTS})
  endif()
  foreach(entry IN LISTS KELM_LONG_TESTS)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_1})
      # The sanitizer build on two cores runs them several times slower.
      math(EXPR limit "${CMAKE_MATCH_1} * 5")
      if(limit GREATER 300)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${limit})
      endif()
    endif()
  endforeach()
endfunction()

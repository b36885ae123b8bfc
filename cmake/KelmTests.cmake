# kelm_add_test(<source> [ALONE] LIBS <targets...> [DEPENDS <targets...>])
# One CTest test per source, named after it (tst_<area>), run headless, in runtime and temporary
# folders of its own (tests/kit/testenv.cpp). The tests of a folder share one program,
# tests_<folder>, compiled in unity batches and run as `tests_<folder> tst_<area>`
# (tests/kit/testmain.h): compiling the sources of a folder together takes about half the time
# of compiling them apart, and the folder links once. ALONE gives a test a program of its own,
# named after it: for a test with a main() of its own, one that starts its own program again,
# one given compile definitions or libraries the others must not have.
option(KELM_COMBINE_TESTS "Build the tests of a folder as one program" ON)
# The gcc phase of CI builds only the tests that start the real programs, the ThreadSanitizer
# build only the tests of code that starts threads: given programs of their own, they do not
# bring the rest of their folders' tests with them.
option(KELM_PROGRAM_TESTS_ALONE "Give the tests that start the real programs programs of their own" OFF)

function(kelm_add_test src)
  cmake_parse_arguments(T "ALONE" "" "LIBS;DEPENDS" ${ARGN})
  get_filename_component(name "${src}" NAME_WE)
  if((KELM_PROGRAM_TESTS_ALONE AND name IN_LIST KELM_PROGRAM_TESTS) OR (KELM_TSAN AND name IN_LIST KELM_THREAD_TESTS))
    set(T_ALONE ON)
  endif()
  if(T_ALONE OR NOT KELM_COMBINE_TESTS)
    add_executable(${name} "${src}")
    set(program ${name})
    set(command ${name})
  else()
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" folder "${folder}")
    set(program tests_${folder})
    if(NOT TARGET ${program})
      add_executable(${program})
      set_target_properties(${program} PROPERTIES KELM_TEST_PROGRAM ON)
    endif()
    target_sources(${program} PRIVATE "${src}")
    set(command ${program} ${name})
  endif()
  # A test split in runs (KELM_SPLIT_TESTS) is <name>, <name>_2, ... each with its share of rows.
  set(runs 1)
  foreach(entry IN LISTS KELM_SPLIT_TESTS)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set(runs ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(environment "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_LOGGING_RULES=qt.qml.connections=false")
  set(names "")
  foreach(run RANGE 1 ${runs})
    set(test ${name})
    if(run GREATER 1)
      set(test ${name}_${run})
    endif()
    list(APPEND names ${test})
    add_test(NAME ${test} COMMAND ${command})
    set(shard "")
    if(runs GREATER 1)
      set(shard ";KELM_TEST_SHARD=${run}/${runs}")
    endif()
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}${shard}" TIMEOUT 300)
    kelm_test_slots(${test} ${name})
  endforeach()
  if(runs GREATER 1)
    # What the folder's CMakeLists.txt gives the test after this (labels, a time limit) holds
    # for every run.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _kelm_copy_run_properties ${names})")
  endif()
  _kelm_test_moc(${program} ${name} "${src}")
  if(NOT KELM_PCH)
    # Without the precompiled set, which carries it, every source takes it first.
    target_compile_options(${program} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/kit/testmain.h)
  endif()
  target_link_libraries(${program} PRIVATE kelm_testkit kelm_testenv kelm_testmain Qt6::Test ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${program} ${T_DEPENDS})
  endif()
  if(name IN_LIST KELM_THREAD_TESTS)
    set_property(TEST ${names} APPEND PROPERTY LABELS threads)
    add_dependencies(kelm_thread_tests ${program})
  endif()
  if(name IN_LIST KELM_PROGRAM_TESTS)
    set_property(TEST ${names} APPEND PROPERTY LABELS program)
    add_dependencies(kelm_program_tests ${program})
  endif()
endfunction()

function(_kelm_copy_run_properties first)
  foreach(property LABELS TIMEOUT)
    get_test_property(${first} ${property} value)
    if(value)
      set_tests_properties(${ARGN} PROPERTIES ${property} "${value}")
    endif()
  endforeach()
endfunction()

# A test's classes are declared in its source and in rig headers of its folder, which it includes
# as "<source>.moc" and "moc_<header>.cpp". Automoc ran moc with every include path of the
# program, and moc then read all of Qt's headers the source names: about a second per test, where
# moc on the file alone takes a hundredth and writes the same code. A rig header's code is
# compiled once for the program, however many of its sources include "moc_<header>.cpp" (which
# is left empty).
function(_kelm_test_moc program name src)
  set_target_properties(${program} PROPERTIES AUTOMOC OFF)
  get_filename_component(src "${src}" ABSOLUTE)
  get_filename_component(dir "${src}" DIRECTORY)
  get_filename_component(base "${src}" NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${program}_moc)
  # Ninja makes an output's folder itself; Make does not.
  file(MAKE_DIRECTORY ${out})
  get_target_property(done ${program} KELM_TEST_MOC_HEADERS)
  if(NOT done)
    set_target_properties(${program} PROPERTIES KELM_TEST_MOC_HEADERS ON)
    target_include_directories(${program} PRIVATE ${out})
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    foreach(h IN LISTS headers)
      file(STRINGS ${h} declares REGEX "^[ \t]*Q_OBJECT" LIMIT_COUNT 1)
      if(declares)
        get_filename_component(hbase ${h} NAME_WE)
        set(code ${out}/moc_${hbase}_code.cpp)
        add_custom_command(OUTPUT ${code}
          COMMAND Qt6::moc -f${h} -o ${code} ${h}
          DEPENDS ${h} Qt6::moc
          COMMENT "moc ${program}: ${h}" VERBATIM)
        target_sources(${program} PRIVATE ${code})
        file(CONFIGURE OUTPUT ${out}/moc_${hbase}.cpp CONTENT "// compiled on its own: moc_${hbase}_code.cpp\n")
      endif()
    endforeach()
  endif()
  add_custom_command(OUTPUT ${out}/${base}.moc
    COMMAND Qt6::moc -o ${out}/${base}.moc ${src}
    DEPENDS ${src} Qt6::moc
    COMMENT "moc ${name}" VERBATIM)
  # Included by the source, never compiled on its own.
  set_source_files_properties(${out}/${base}.moc PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
  target_sources(${program} PRIVATE ${out}/${base}.moc)
endfunction()

# Every tst_*.cpp of a test folder becomes a test; ALONE names those with programs of their own.
function(kelm_add_tests_in_dir)
  cmake_parse_arguments(T "" "" "LIBS;DEPENDS;ALONE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(s IN LISTS srcs)
    get_filename_component(name "${s}" NAME_WE)
    set(alone "")
    if(name IN_LIST T_ALONE)
      set(alone ALONE)
    endif()
    kelm_add_test("${s}" ${alone} LIBS ${T_LIBS} DEPENDS ${T_DEPENDS})
  endforeach()
endfunction()

# How CTest shares the cores among tests. Some tests spend most of their time waiting (for the
# program's own timers, for programs they start, for a device reader's read time-outs) and use
# little processor; the rest keep a core busy. A busy test takes one of the "cores" that a
# resource file gives CTest, a waiting one none, so with
#     ctest --parallel <tests at once> --resource-spec-file <file with one slot per core>
# (what scripts/setup runs) the waiting tests run beside as many busy ones as there are cores,
# also while a fuzz target keeps each core busy. Without the file each test counts one job.
# Measured: processor time under a quarter of the time they run, and at least two seconds.
set(KELM_WAITING_TESTS
  tst_cm108bdriver tst_devicedetection tst_draskcommands tst_draskfirmwareoffer tst_draskroad
  tst_draskstatistics tst_ketrel tst_korvoq7device tst_korvoq7keys tst_korvoq7profile tst_korvorgbroad
  tst_korvorgbui_keys tst_korvorgbui_updates tst_macrosoftplayer tst_permissionnotice
  tst_quarilrgbcommands tst_quarilrgbroad tst_quarilrgbui_firmware tst_quarilrgbui_update
  tst_systemactions tst_tolmcommands tst_tolmroad tst_updates
  tst_usersession tst_kelmsimulated tst_hotkeyfield tst_simremembers tst_draskwindow
  tst_korvorgbprofile)
# Tests that wait most of their time only without the sanitizers (about a fifth of it on the
# processor; a third to a half with them): the settings window.
set(KELM_WAITING_TESTS_UNSANITIZED tst_settingswindow)

# Tests split in runs of their own (tst_usersession, tst_usersession_2, ...), each with every
# n-th row (KELM_TEST_SHARD, tests/kit/testmain.h): the user at the desk and the program on
# every model each wait minutes on one desktop, a run of each on its own desktop beside them;
# the longest busy test is split so it does not end the run alone.
set(KELM_SPLIT_TESTS tst_usersession=6 tst_kelmsimulated=3 tst_quariln5firmware=2)

# The longest tests, with their seconds on two cores (a split test's: each run's): a first
# run, which has no timings of an earlier one, starts them first so they do not end the run
# alone.
set(KELM_LONG_TESTS tst_usersession=200 tst_kelmsimulated=70 tst_hotkeyfield=95 tst_quariln5firmware=60
  tst_quarilliteprofilefile=65 tst_devicedetection=50 tst_pagewalk=150 tst_devicewindows=60 fuzz_updatescripts=30
  tst_quarilliteui=30 tst_simremembers=30 tst_ketrel=29 tst_korvoq7keys=21 tst_korvoq7ui=20 tst_settingswindow=17
  tst_draskcommands=17 tst_updates=16 tst_roadmacrofiles=220 tst_roadswitchprofile=130 tst_roadbindmacro=160
  tst_roadresetprofile=100 tst_roadimportprofile=95 tst_roadapplymacro=100 tst_foreignprofiles=110)

# The tests of code that starts threads, which the ThreadSanitizer build runs (label "threads";
# target kelm_thread_tests builds their programs and nothing else): the event readers and the
# simulated bus, the key-state poller, the korvoQ7 library and its device, the sound player,
# the headset reader and Hidrex's watcher of it, the soft player, the input layer, the window-
# message layer and the firmware library's window watcher (these start an X server or a second
# program: cmake/tsanclone.c lets QProcess do that under ThreadSanitizer).
set(KELM_THREAD_TESTS
  tst_hideventreader tst_hidbus tst_kaptel tst_keystatenotifier tst_ketrel tst_korvoq7device tst_korvorgbattach
  tst_sonivexwaveplayer tst_draskreader tst_hidrexbuttons tst_macrosoftplayer tst_input tst_winmsg
  tst_plk8306fw tst_quarilrgbattach tst_tolmattach tst_tolmliteattach tst_quarillitethreads
  tst_quariln5threads tst_draskattach tst_vellinliteattach tst_devicereading)
if(NOT TARGET kelm_thread_tests)
  add_custom_target(kelm_thread_tests)
endif()

# The tests that start the real programs (label "program"; target kelm_program_tests builds
# their programs and what they start): the gcc phase of CI runs them in a plain gcc build.
set(KELM_PROGRAM_TESTS tst_kelmsimulated tst_kelmdesktop tst_commandline tst_startup tst_hidrexprocess tst_usersession)
if(NOT TARGET kelm_program_tests)
  add_custom_target(kelm_program_tests)
endif()

# Gives a test its share of the cores; kelm_add_test does it for its tests, fuzz/CMakeLists.txt
# for its own.
# kelm_test_slots(<test> [<name it is listed under>])
function(kelm_test_slots test)
  set(name ${test})
  if(ARGC GREATER 1)
    set(name ${ARGV1})
  endif()
  if(NOT name IN_LIST KELM_WAITING_TESTS AND (KELM_SANITIZE OR NOT name IN_LIST KELM_WAITING_TESTS_UNSANITIZED))
    set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "cores:1")
  endif()
  foreach(entry IN LISTS KELM_LONG_TESTS)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set_tests_properties(${test} PROPERTIES COST ${CMAKE_MATCH_1})
      # The sanitizer build on two cores runs them several times slower.
      math(EXPR limit "${CMAKE_MATCH_1} * 5")
      if(limit GREATER 300)
        set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
      endif()
    endif()
  endforeach()
endfunction()

# How the libraries and programs are compiled and linked, in one place.
#
# A subsystem folder needs three lines:
#     kelm_add_library(kelm_tolm GLOB PUBLIC kelm_framework Qt6::Widgets)
#     target_link_libraries(kelm_devices INTERFACE kelm_tolm)   # device families only
# and its tests `kelm_add_tests_in_dir(LIBS kelm_tolm kelm_sim)`.
#
# Every target, however it was declared, gets at the end of configuring (kelm_finish_targets):
# - precompiled Qt headers: one set for each combination of Qt modules the libraries compile
#   with, shared by those libraries; every program that links the test kit reuses one more set
#   (each compiled once), and is compiled with little optimisation and no fuzzer coverage
#   (_kelm_test_compile_options);
# - a unity build of each library: its sources compiled KELM_UNITY_BATCH at a time. A file that
#   must stay apart (it includes X11 headers, whose macros break Qt's) is found by its includes
#   and compiled alone; any other file can be set apart with
#   set_source_files_properties(f.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
#   Names local to a file (anonymous namespaces, static functions) must differ across a
#   library's files, and across the test sources of a folder, which are batched the same way.

option(KELM_SHARED "Build the subsystem libraries as shared libraries (in the build tree only)" ON)
option(KELM_UNITY "Compile each library's sources in batches" ON)
option(KELM_PCH "Precompile the Qt headers" ON)
set(KELM_UNITY_BATCH 6 CACHE STRING "Sources per unity batch (smaller: less rebuilt on a change)")

# The libraries are found beside the programs, through the build tree's run path.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# A faster linker where there is one (-DKELM_USE_LLD=OFF: the compiler's own).
option(KELM_USE_LLD "Link with lld when it is installed" ON)
if(KELM_USE_LLD)
  find_program(KELM_LLD NAMES ld.lld)
endif()
if(KELM_USE_LLD AND KELM_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# A shared library links everything it uses: a missing library fails the link here, not a
# program at run time (lld and gcc's ld differ in what they let through otherwise). The
# sanitizers' run-time is linked into the programs only, so their builds keep the default.
if(NOT KELM_SANITIZE AND NOT KELM_TSAN)
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--no-undefined")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,--no-undefined")
endif()

# The test programs share one precompiled set; the folder paths Qt Test defines for
# QFINDTESTDATA (which no test uses) differ in every folder and would make the set unusable.
if(KELM_PCH AND TARGET Qt6::Test)
  set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
endif()

# kelm_add_library(<name> [GLOB] [STATIC] [SOURCES <files...>] [PUBLIC <libs...>] [PRIVATE <libs...>])
# GLOB: every .cpp and .h below the current folder. The top of the source tree is on the
# include path. Shared unless STATIC is given or KELM_SHARED is off.
function(kelm_add_library name)
  cmake_parse_arguments(L "GLOB;STATIC" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(srcs ${L_SOURCES} ${L_UNPARSED_ARGUMENTS})
  if(L_GLOB)
    file(GLOB_RECURSE globbed CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(SORT globbed)
    list(APPEND srcs ${globbed})
  endif()
  if(L_STATIC OR NOT KELM_SHARED)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} SHARED ${srcs})
  endif()
  # No export macro: nothing uses it, and it would differ in every library's compile.
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()

# The Qt headers each module adds to a precompiled set.
set(KELM_PCH_Core
  <QByteArray> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList>
  <QLoggingCategory> <QMap> <QMutex> <QObject> <QPointer> <QSet> <QSettings> <QString>
  <QStringList> <QThread> <QTimer> <QVariant> <QVector>
  <algorithm> <functional> <map> <memory> <vector>)
set(KELM_PCH_Gui <QColor> <QGuiApplication> <QImage> <QKeyEvent> <QPixmap>)
set(KELM_PCH_Widgets <QApplication> <QHBoxLayout> <QLabel> <QMenu> <QMessageBox> <QPushButton>
  <QVBoxLayout> <QWidget>)
set(KELM_PCH_Qml <QJSEngine> <QJSValue> <QQmlContext> <QQmlEngine>)
set(KELM_PCH_Quick <QQuickItem> <QQuickWindow>)
set(KELM_PCH_QuickWidgets <QQuickWidget>)
set(KELM_PCH_Test <QSignalSpy> <QTest>)

# The Qt modules whose macros and headers <target> compiles with: its own links and what
# they pass on (private links of a shared library pass nothing on).
function(_kelm_qt_modules target out)
  set(seen "")
  set(modules "")
  get_target_property(todo ${target} LINK_LIBRARIES)
  if(NOT todo)
    set(todo "")
  endif()
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR t MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      set(t ${aliased})
    endif()
    if(t MATCHES "^Qt6::(.+)$")
      list(APPEND modules ${CMAKE_MATCH_1})
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND todo ${iface})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES modules)
  list(SORT modules)
  set(${out} ${modules} PARENT_SCOPE)
endfunction()

function(_kelm_pch_headers target out)
  _kelm_qt_modules(${target} modules)
  set(headers "")
  foreach(m Core Gui Widgets Qml Quick QuickWidgets Test)
    if(m IN_LIST modules)
      list(APPEND headers ${KELM_PCH_${m}})
    endif()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# All build-system targets of a folder and the folders below it.
function(_kelm_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _kelm_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Files that must not share a unity batch: X11's headers define None, Bool, Status, KeyPress...
function(_kelm_set_apart target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(s IN LISTS srcs)
    if(NOT s MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${s})
      set(s ${dir}/${s})
    endif()
    if(EXISTS ${s})
      file(STRINGS ${s} x11 REGEX "^[ \t]*#[ \t]*include[ \t]*<X11/" LIMIT_COUNT 1)
      if(x11)
        set_property(SOURCE ${s} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# Test programs are compiled in every build and run a few times, and the time a test runs is
# spent in the libraries, which keep the build's level. With clang, -O0 compiles them in half
# the time -O1 takes; with gcc -O0 gains little over -O1, which is a third faster than -O2.
# libFuzzer's coverage is for the fuzz programs, which link no test program's code; without it
# a sanitized test batch compiles in two thirds of the time. The shared precompiled set is made
# with the same options as the programs that load it.
function(_kelm_test_compile_options target)
  if(KELM_SANITIZE OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  endif()
  kelm_without_fuzz_coverage(${target})
endfunction()

# A target the sanitizer tree compiles without libFuzzer's coverage; the coverage options it
# then leaves unused are no news.
function(kelm_without_fuzz_coverage target)
  if(KELM_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link -Wno-unused-command-line-argument)
  endif()
endfunction()

# With unity batches a library compiles in a few units only, fewer than a precompiled set of
# its own pays for; so the libraries that compile with the same Qt modules share one set,
# made once by a target of its own. A library with macros of its own keeps none.
function(_kelm_shared_pch target)
  # A target that takes no precompiled headers would still make its set.
  get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
  if(disabled)
    return()
  endif()
  get_target_property(defines ${target} COMPILE_DEFINITIONS)
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_directory_property(common DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  get_target_property(type ${target} TYPE)
  get_target_property(symbol ${target} DEFINE_SYMBOL)
  if(defines OR NOT "${options}" STREQUAL "${common}"
     OR (type MATCHES "^(SHARED|MODULE)_LIBRARY$" AND NOT symbol STREQUAL ""))
    return()
  endif()
  _kelm_qt_modules(${target} modules)
  if(NOT modules)
    return()
  endif()
  string(REPLACE ";" "_" key "${modules}")
  set(owner kelm_pch_${key})
  if(NOT TARGET ${owner})
    add_library(${owner} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
    foreach(m IN LISTS modules)
      target_link_libraries(${owner} PRIVATE Qt6::${m})
    endforeach()
    _kelm_pch_headers(${target} headers)
    target_precompile_headers(${owner} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Called once at the end of the top CMakeLists.txt.
function(kelm_finish_targets)
  _kelm_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(test_programs "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(combined ${t} KELM_TEST_PROGRAM)
    if(combined AND KELM_UNITY)
      # The tests of a folder (cmake/KelmTests.cmake), in batches as a library's sources.
      _kelm_set_apart(${t})
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KELM_UNITY_BATCH})
    endif()
    get_target_property(intended ${t} KELM_STATIC)
    if(type STREQUAL "STATIC_LIBRARY" AND KELM_SHARED AND NOT intended)
      # A static subsystem library would be copied into every shared library that links it.
      get_target_property(dir ${t} SOURCE_DIR)
      message(WARNING "${t} (${dir}) is a static library: declare it with kelm_add_library")
    endif()
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      get_target_property(srcs ${t} SOURCES)
      list(FILTER srcs INCLUDE REGEX "\\.cpp$")
      list(LENGTH srcs count)
      if(count EQUAL 0)
        continue()
      endif()
      if(KELM_UNITY AND count GREATER 1)
        _kelm_set_apart(${t})
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KELM_UNITY_BATCH})
      endif()
      if(KELM_PCH AND NOT t STREQUAL "kelm_testpch" AND NOT t MATCHES "^kelm_pch_")
        _kelm_shared_pch(${t})
      endif()
    elseif(type STREQUAL "EXECUTABLE" AND KELM_PCH AND TARGET kelm_testpch AND NOT t STREQUAL "kelm_testpch")
      get_target_property(links ${t} LINK_LIBRARIES)
      get_target_property(options ${t} COMPILE_OPTIONS)
      get_target_property(defines ${t} COMPILE_DEFINITIONS)
      # Programs compiled with other options or macros of their own (the libFuzzer ones, the
      # tests given the path of rcc) cannot use the shared set.
      # The benchmarks keep the build's own optimisation.
      get_target_property(dir ${t} SOURCE_DIR)
      if(links AND "kelm_testkit" IN_LIST links AND NOT "-fsanitize=fuzzer" IN_LIST options AND NOT defines
         AND NOT dir MATCHES "/bench$")
        list(APPEND test_programs ${t})
      endif()
    endif()
  endforeach()
  if(TARGET kelm_testpch)
    _kelm_test_compile_options(kelm_testpch)
  endif()
  foreach(t IN LISTS test_programs)
    _kelm_test_compile_options(${t})
    target_precompile_headers(${t} REUSE_FROM kelm_testpch)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      # Its moc output is included by its source; the file automoc adds beside it is empty,
      # and loading the precompiled set for it cost as much as compiling the program.
      get_target_property(bin ${t} BINARY_DIR)
      set_property(SOURCE ${bin}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                   PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

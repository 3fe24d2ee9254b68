# Warnings apply to our own targets only, so that generated and third-party code stays quiet.
function(sowlan_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
endfunction()

# sowlan_library(NAME SOURCES ... DEPS ...): a static library with include root at the repository.
function(sowlan_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  sowlan_warnings(${name})
endfunction()

# sowlan_test(NAME SOURCES ... DEPS ...): one GoogleTest binary registered with CTest; its tests
# carry the binary's name as their label (ctest -L NAME).
function(sowlan_test name)
  if(NOT SOWLAN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # Tests read messages through reflection and the text form (see protos/CMakeLists.txt).
  set_target_properties(${name} PROPERTIES SOWLAN_FULL_PROTOBUF ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_compile_definitions(${name} PRIVATE
    SOWLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SOWLAN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  sowlan_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS ${name})
endfunction()

# sowlan_benchmark(NAME SOURCES ... DEPS ...): built with the tree, run by hand, never by CTest.
function(sowlan_benchmark name)
  if(NOT SOWLAN_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_compile_definitions(${name} PRIVATE
    SOWLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SOWLAN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  sowlan_warnings(${name})
endfunction()

# sowlan_fuzzer(NAME SOURCES ... DEPS ...): a libFuzzer binary, built only with SOWLAN_FUZZ.
function(sowlan_fuzzer name)
  if(NOT SOWLAN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  sowlan_warnings(${name})
endfunction()

# Adds every direct subfolder of the current directory that has a CMakeLists.txt, in name order.
function(sowlan_add_subfolders)
  file(GLOB _dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _dirs)
  foreach(dir IN LISTS _dirs)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# sowlan_lite_runtime_test(TARGET): the product needs libprotobuf-lite and not the full runtime
# (the shared object names it is linked against, from its dynamic section).
function(sowlan_lite_runtime_test target)
  if(NOT SOWLAN_BUILD_TESTS)
    return()
  endif()
  add_test(NAME ProtobufRuntime.${target}_links_only_the_lite_runtime
    COMMAND sh -c "echo \"<$(readelf -d $<TARGET_FILE:${target}> | grep -o 'libprotobuf[^]]*' | tr '\\n' ' ')>\"")
  set_tests_properties(ProtobufRuntime.${target}_links_only_the_lite_runtime PROPERTIES
    PASS_REGULAR_EXPRESSION "<libprotobuf-lite\\.so\\.[0-9]+ >")
endfunction()

# sowlan_key_path_layout(TARGET [SCRIPT...]): a shipped front end links with the functions
# typing runs laid out together (cmake/key_path_order.ld, then each SCRIPT after it), so that
# fewer blocks of its code stay resident; CONTRIBUTING.md gives the figure and how the scripts
# are written. Tests and benchmarks link without it, so a new script relinks only the front ends.
function(sowlan_key_path_layout target)
  if(SOWLAN_FUZZ OR SOWLAN_SANITIZE)
    return()
  endif()
  foreach(script IN ITEMS ${PROJECT_SOURCE_DIR}/cmake/key_path_order.ld ${ARGN})
    target_link_options(${target} PRIVATE LINKER:-T,${script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endforeach()
endfunction()

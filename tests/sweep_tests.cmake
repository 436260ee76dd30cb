# The tests of hybridex-sweep: a program of their own, built only when the
# sweep itself is (it needs CLI11, edlib and zlib).
file(GLOB SWEEP_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sweep_*_test.cpp)
list(REMOVE_ITEM TEST_SOURCES ${SWEEP_TEST_SOURCES})
if(TARGET sweep_core)
  add_executable(sweep_tests ${SWEEP_TEST_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/program_runner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweep_support.cpp)
  target_link_libraries(sweep_tests PRIVATE sweep_core GTest::gtest_main)
  target_compile_definitions(sweep_tests PRIVATE
    HYBRIDEX_AT="$<TARGET_FILE:hybridex_at>"
    SWEEP="$<TARGET_FILE:hybridex-sweep>"
    SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples"
    TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data")
  add_dependencies(sweep_tests hybridex_at hybridex-sweep)
  include(GoogleTest)
  gtest_discover_tests(sweep_tests DISCOVERY_TIMEOUT 60)
else()
  message(STATUS "sweep tests skipped: hybridex-sweep is not built")
endif()

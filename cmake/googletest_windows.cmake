# GoogleTest for the Windows cross build, made from Debian's source package
# (googletest) into this build folder the first time it is configured and
# found from there like an installed one. Nothing is downloaded.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to cross-build for Windows")
set(googletest_build ${CMAKE_BINARY_DIR}/googletest)
set(googletest_prefix ${googletest_build}/install)

if(NOT EXISTS ${googletest_prefix}/lib/cmake/GTest/GTestConfig.cmake)
  if(NOT EXISTS ${GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(STATUS "No GoogleTest sources at ${GOOGLETEST_SOURCE} (Debian package googletest): no unit tests")
    return()
  endif()
  message(STATUS "Cross-building GoogleTest from ${GOOGLETEST_SOURCE}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${GOOGLETEST_SOURCE} -B ${googletest_build}/build
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX=${googletest_prefix} -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
    OUTPUT_QUIET RESULT_VARIABLE configured)
  if(configured EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${googletest_build}/build -j4 --target install
                    OUTPUT_QUIET RESULT_VARIABLE built)
  endif()
  if(NOT configured EQUAL 0 OR NOT built EQUAL 0)
    message(STATUS "GoogleTest did not cross-build: no unit tests")
    return()
  endif()
endif()

# The toolchain finds packages only under its root paths.
list(APPEND CMAKE_FIND_ROOT_PATH ${googletest_prefix})

cmake_minimum_required(VERSION 3.25)
# Installs the build into an empty prefix and compares what landed there with
# the expected list, both ways: nothing missing, nothing extra.
# cmake -DBUILD_DIR=… -DPREFIX=… -DEXPECTED=… -DID=… -DLIBDIR=… -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

file(STRINGS "${EXPECTED}" expected REGEX "^[^#]")
list(TRANSFORM expected REPLACE "<id>" "${ID}")
list(TRANSFORM expected REPLACE "<libdir>" "${LIBDIR}")
list(SORT expected)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT found)

set(missing ${expected})
list(REMOVE_ITEM missing ${found})
set(extra ${found})
list(REMOVE_ITEM extra ${expected})
if(missing OR extra)
    message(FATAL_ERROR "missing: ${missing}\nnot expected: ${extra}")
endif()
execute_process(COMMAND test -x "${PREFIX}/bin/tarvio" RESULT_VARIABLE executable)
if(NOT executable EQUAL 0)
    message(FATAL_ERROR "bin/tarvio is not executable")
endif()

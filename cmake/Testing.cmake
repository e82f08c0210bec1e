# glyphmoor_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest binary; its cases are listed when ctest runs, not at build
# time, so building never waits on running a test.
function(glyphmoor_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_definitions(${name} PRIVATE
        GLYPHMOOR_RESOURCE_DIR="${GLYPHMOOR_RESOURCES}"
        GLYPHMOOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "GLYPHMOOR_RESOURCES=${GLYPHMOOR_RESOURCES}")
endfunction()

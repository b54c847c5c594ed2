# zq_library(NAME SOURCES...): one static, position-independent library per source folder.
# zq libraries never link one another (a library linked whole must not come in twice): the module,
# program or test that uses them lists every one it needs. Outside packages may be linked PUBLIC.
function(zq_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# zq_module(NAME LIBS...): a shared module that exports only its entry points.
# The libraries are linked whole: their static chain registrations must survive.
function(zq_module name)
    add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARGN}>")
    target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/exports.map)
endfunction()

# zq_whole(TARGET LIBS...): link libraries whole into a test or program.
function(zq_whole target)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARGN}>")
endfunction()


# zq_test(NAME SOURCES... WHOLE libs... LIBS libs...): a GoogleTest program registered with ctest.
# WHOLE libraries are linked whole (their static chain registrations must be present).
function(zq_test name)
    cmake_parse_arguments(T "" "" "SOURCES;WHOLE;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    if(T_WHOLE)
        target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${T_WHOLE}>")
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

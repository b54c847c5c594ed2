# zq_library(NAME SOURCES...): one static, position-independent library per source folder, named
# after its folder (engine/file is zq_engine_file). The folder's CMakeLists then declares what the
# library itself uses with target_link_libraries(NAME PUBLIC ...), so that a consumer names only the
# libraries it uses directly.
function(zq_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# zq_module(NAME LIBS...): a shared module that exports only its entry points, with every library
# of its content there whole: their static chain registrations must survive although nothing refers
# to them. The module takes the libraries' objects, and the libraries themselves for what they use
# outside the content; an archive then adds nothing twice, since every symbol of it is defined, even
# where the libraries' dependencies name them again (the unit core and the kinds use each other).
function(zq_module name)
    add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
    foreach(library IN LISTS ARGN)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
    endforeach()
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/exports.map)
endfunction()

# zq_test(NAME SOURCES... WHOLE libs... LIBS libs...): a GoogleTest program registered with ctest.
# LIBS are the libraries the test uses directly, which bring their own dependencies. WHOLE libraries
# must be there entirely (their static chain registrations): the test takes their objects, and the
# library for what it needs; its archive then adds nothing twice, since every symbol of it is defined.
function(zq_test name)
    cmake_parse_arguments(T "" "" "SOURCES;WHOLE;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    foreach(library IN LISTS T_WHOLE)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
    endforeach()
    target_link_libraries(${name} PRIVATE ${T_WHOLE} ${T_LIBS} GTest::gtest GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

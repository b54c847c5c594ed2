# zq_library(NAME SOURCES...): one static, position-independent library per source folder, named
# after its folder (engine/file is zq_engine_file). The folder's CMakeLists then declares what the
# library itself uses with target_link_libraries(NAME PUBLIC ...), so that a consumer names only the
# libraries it uses directly. Every library is listed in the global property ZQ_LIBRARIES.
function(zq_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY ZQ_LIBRARIES ${name})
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

# zq_link_whole(TARGET LIBS...): a program that runs the game module's code without the module: every
# library named is there whole, as zq_module puts it (its static chain registrations must survive).
function(zq_link_whole name)
    foreach(library IN LISTS ARGN)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
    endforeach()
    target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# zq_test_library(NAME LIBS...): with ZQ_TEST_LIBRARY on, one shared library of the objects of every
# library named, which the test programs link instead of copying the libraries into each of them.
# Static chain registrations are all there, as in a module. Libraries left out of it (the draw
# back-end's three builds define the same symbols) are linked statically by the tests that name them.
function(zq_test_library name)
    add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    foreach(library IN LISTS ARGN)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
    endforeach()
    # The archives add nothing twice; they bring, to the library and to the programs that link it, the
    # outside libraries that the objects use (SDL, zlib, ENet, ...). Left undefined: the module log
    # prefix, which each test program defines (zq_tests_module_prefix when it names none); the
    # programs' links still refuse any other undefined symbol.
    target_link_libraries(${name} PUBLIC ${ARGN})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_property(GLOBAL PROPERTY ZQ_TEST_LIBRARY_CONTENT ${ARGN})
endfunction()

# zq_add_gtest(NAME [SHARDS n] [TIMEOUT s] [LABELS ...]): registers the GoogleTest program NAME with
# ctest as SHARDS tests, each running its share of the program's tests in one process (GoogleTest's
# own sharding), named NAME, or NAME.1 .. NAME.n. Failures print in full; passing tests print nothing.
# A program is split by how long its tests take together; the shards of the programs split most start
# first, so that a parallel run does not end waiting for one of them.
function(zq_add_gtest name)
    cmake_parse_arguments(G "" "SHARDS;TIMEOUT" "LABELS" ${ARGN})
    if(NOT G_SHARDS)
        set(G_SHARDS 1)
    endif()
    if(NOT G_TIMEOUT)
        set(G_TIMEOUT 600)
    endif()
    math(EXPR last "${G_SHARDS} - 1")
    foreach(index RANGE ${last})
        if(G_SHARDS EQUAL 1)
            set(test ${name})
        else()
            math(EXPR number "${index} + 1")
            set(test ${name}.${number})
        endif()
        add_test(NAME ${test} COMMAND ${name} --gtest_brief=1)
        set_tests_properties(${test} PROPERTIES
            TIMEOUT ${G_TIMEOUT}
            COST ${G_SHARDS}
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${G_SHARDS};GTEST_SHARD_INDEX=${index}")
        if(G_LABELS)
            set_tests_properties(${test} PROPERTIES LABELS "${G_LABELS}")
        endif()
    endforeach()
endfunction()

# zq_test(NAME SOURCES... [WHOLE libs...] [LIBS libs...] [SHARDS n] [TIMEOUT s] [STATIC] [WHOLE_GAME]):
# a GoogleTest program registered with ctest (see zq_add_gtest). LIBS are the libraries the test uses
# directly, which bring their own dependencies. WHOLE libraries must be there entirely (their static
# chain registrations).
# - Linked statically (ZQ_TEST_LIBRARY off, or STATIC): the test takes the WHOLE libraries' objects,
#   and the libraries for what they need; an archive then adds nothing twice, since every symbol of it
#   is defined.
# - With ZQ_TEST_LIBRARY on, every library that zq_tests (the shared test library) holds comes from
#   it instead. It stands first on the link line, so an archive that a dependency still names adds
#   nothing that the shared library defines. STATIC keeps a test that stands in for parts of a
#   library with its own code on the static link.
# - WHOLE_GAME marks a program that runs whole games (the host with the real game module, battles,
#   screenshots): it is labelled whole-game and built only with ZQ_WHOLE_GAME_TESTS on.
function(zq_test name)
    cmake_parse_arguments(T "STATIC;WHOLE_GAME" "SHARDS;TIMEOUT" "SOURCES;WHOLE;LIBS" ${ARGN})
    if(T_WHOLE_GAME AND NOT ZQ_WHOLE_GAME_TESTS)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    if(ZQ_TEST_LIBRARY AND NOT T_STATIC)
        get_property(content GLOBAL PROPERTY ZQ_TEST_LIBRARY_CONTENT)
        set(libraries zq_tests)
        foreach(library IN LISTS T_WHOLE T_LIBS)
            if(NOT library IN_LIST content)
                list(APPEND libraries ${library})
            endif()
        endforeach()
        target_link_libraries(${name} PRIVATE ${libraries} GTest::gtest GTest::gtest_main zq_tests_module_prefix)
        set_property(GLOBAL APPEND PROPERTY ZQ_SHARED_LINKED_TESTS ${name})
    else()
        foreach(library IN LISTS T_WHOLE)
            target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
        endforeach()
        target_link_libraries(${name} PRIVATE ${T_WHOLE} ${T_LIBS} GTest::gtest GTest::gtest_main)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # The precompiled header was made with SDL's flags (-D_REENTRANT), which most tests get from the
    # libraries they link: the others take them too, or they could not use it.
    target_precompile_headers(${name} REUSE_FROM zq_tests_pch)
    target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:PkgConfig::SDL2,INTERFACE_COMPILE_OPTIONS>)
    set(labels unit)
    if(T_WHOLE_GAME)
        set(labels whole-game)
        add_dependencies(zq_whole_game_tests ${name})
    endif()
    zq_add_gtest(${name} SHARDS ${T_SHARDS} TIMEOUT ${T_TIMEOUT} LABELS ${labels})
endfunction()

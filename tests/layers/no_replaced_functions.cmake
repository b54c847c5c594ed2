# Fails when a test program that links the shared test library exports a function of its own to it:
# the dynamic linker would then bind every call of the library to the program's function. The only
# functions such a program may export are the ones every program has. Run as:
#   cmake -DNM=<nm> "-DPROGRAMS=<program;...>" -P no_replaced_functions.cmake
set(ALLOWED "^(main|_init|_fini)$")
set(offenders "")
foreach(program IN LISTS PROGRAMS)
    execute_process(COMMAND ${NM} -D --defined-only ${program} RESULT_VARIABLE result OUTPUT_VARIABLE symbols
                    ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "nm failed on ${program}: ${errors}")
    endif()
    string(REPLACE "\n" ";" lines "${symbols}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[0-9a-f]+ [Tt] ([^ ]+)$")
            set(symbol "${CMAKE_MATCH_1}")
            if(NOT symbol MATCHES "${ALLOWED}")
                get_filename_component(name ${program} NAME)
                string(APPEND offenders "  ${name}: ${symbol}\n")
            endif()
        endif()
    endforeach()
endforeach()
if(offenders)
    message(FATAL_ERROR "test programs replace functions of the shared test library (make them STATIC):\n${offenders}")
endif()
list(LENGTH PROGRAMS count)
message(STATUS "${count} test programs replace no function of the shared test library")

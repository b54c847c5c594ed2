# Fails when the maths library refers to a function of the platform's mathematics library: the
# game's angles and distances must come out the same on every peer.
execute_process(COMMAND ${NM} -u ${LIBRARY} RESULT_VARIABLE result OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}: ${errors}")
endif()
if(NOT symbols MATCHES "maths\\.cpp\\.o:")
    message(FATAL_ERROR "no maths object in ${LIBRARY}:\n${symbols}")
endif()
set(LIBM "(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|sqrt|cbrt|hypot|pow|exp|exp2|expm1|log|log2|log10|log1p|floor|ceil|trunc|round|lround|llround|rint|lrint|nearbyint|fmod|remainder|modf|frexp|ldexp|fma|sincos)[fl]?")
if(symbols MATCHES "[ \t]U ${LIBM}(@[^\n]*)?\n")
    message(FATAL_ERROR "the maths library calls the mathematics library:\n${symbols}")
endif()
message(STATUS "no mathematics library calls in ${LIBRARY}")

// A shared module is made of whole static libraries; this unit only gives CMake a source.

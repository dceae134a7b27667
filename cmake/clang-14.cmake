# x86-64 with Debian's Clang 14 and GCC's libstdc++ (the standard library the packages are built
# against): the second compiler of scripts/determinism.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)

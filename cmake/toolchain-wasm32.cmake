# The web build: WebAssembly for the browser, compiled by Debian's clang
# against Debian's WASI C library and the LLVM C++ library built for it.
# Only the device-free code and the web entry points are built.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_ASM_COMPILER_TARGET wasm32-wasi)
# No C++ exceptions: nothing in the show throws, and the module stays small.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CATHODE_WEB ON CACHE BOOL "" FORCE)
set(CATHODE_STB_FROM_HEADERS ON CACHE BOOL "" FORCE)

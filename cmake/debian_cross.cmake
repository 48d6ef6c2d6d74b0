# The part every Debian cross build shares; a toolchain file sets
# CATHODE_TRIPLET, CMAKE_SYSTEM_PROCESSOR and the emulator, then includes it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CATHODE_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CATHODE_TRIPLET}-g++)
set(CMAKE_ASM_COMPILER ${CATHODE_TRIPLET}-gcc)
# Target libraries come from the cross toolchain and from Debian's multiarch
# packages (e.g. libstb-dev:armhf).
set(CMAKE_FIND_ROOT_PATH /usr/${CATHODE_TRIPLET} /usr/lib/${CATHODE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${CATHODE_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
# Static executables: qemu-user then needs no target loader or libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

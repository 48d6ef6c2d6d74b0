# Cross build for Debian armel (arm-linux-gnueabi) tuned for the ARM1176JZF-S
# (ARMv6 with VFPv2), run under qemu-user emulating that processor.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_ASM_COMPILER arm-linux-gnueabi-gcc)
# ARM state; the VFP unit is used, but arguments pass in core registers
# (softfp), the calling convention of armel's soft-float libraries.
set(CATHODE_ARM1176_FLAGS "-mcpu=arm1176jzf-s -marm -mfpu=vfp -mfloat-abi=softfp")
set(CMAKE_C_FLAGS_INIT "${CATHODE_ARM1176_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${CATHODE_ARM1176_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${CATHODE_ARM1176_FLAGS}")
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi /usr/lib/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabi/pkgconfig:/usr/share/pkgconfig)
# Static executables: qemu-user then needs no target loader or libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm1176)
# Debian's libstb cannot be installed for armel beside the host's libraries
# (multiarch needs equal libc versions): its parts in use are compiled from headers.
set(CATHODE_STB_FROM_HEADERS ON CACHE BOOL "" FORCE)

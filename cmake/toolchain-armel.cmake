# Cross build for Debian armel (arm-linux-gnueabi) tuned for the ARM1176JZF-S
# (ARMv6 with VFPv2), run under qemu-user emulating that processor.
set(CATHODE_TRIPLET arm-linux-gnueabi)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm1176)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
# ARM state; the VFP unit is used, but arguments pass in core registers
# (softfp), the calling convention of armel's soft-float libraries.
set(CATHODE_ARM1176_FLAGS "-mcpu=arm1176jzf-s -marm -mfpu=vfp -mfloat-abi=softfp")
set(CMAKE_C_FLAGS_INIT "${CATHODE_ARM1176_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${CATHODE_ARM1176_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${CATHODE_ARM1176_FLAGS}")
# Debian's libstb cannot be installed for armel beside the host's libraries
# (multiarch needs equal libc versions): its parts in use are compiled from headers.
set(CATHODE_STB_FROM_HEADERS ON CACHE BOOL "" FORCE)

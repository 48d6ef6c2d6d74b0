/* The parts of Debian's stb library the project uses, compiled from the
   headers of libstb-dev for a target whose prebuilt libstb is missing. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_vorbis.h>

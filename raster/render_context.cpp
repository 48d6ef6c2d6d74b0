// The global render context and its setters.
#include "base/screen_config.h"
#include "raster/raster.h"

// Keeps the single drawing state that outcode() and the triangle entry read. initRenderContext
// sets the sizes and opens the clip rectangle to the whole frame; the setters then change one part
// each, and a value holds until it is overwritten. Frame, ramp and textures are kept as bare
// pointers, so the data behind them must outlive its use. Zero initialisation leaves each material
// at FILL_TEXTURE.
RenderContext renderContext{};

namespace {

// Projection distance of the 3D renderers for each supported raster width.
int32_t focalLengthForWidth(int32_t width) {
    // The listed distances are width * 25 / 32, truncated: 400 gives 312. A width not listed gets
    // 1000, the value this ratio yields for 1280.
    switch (width) {
        case 320: return 250;
        case 400: return 312;
        case 640: return 500;
        case 800: return 625;
        case 1024: return 800;
        default: return 1000;
    }
}

}  // namespace

void initRenderContext(int32_t width, int32_t height) {
    RenderContext& rc = renderContext;
    rc.pixelCount = width * height;
    rc.maxX = width - 1;
    rc.maxY = height - 1;
    rc.stride = width;
    rc.clipXMin = 0;
    rc.clipYMin = 0;
    rc.clipXMax = width - 1;
    rc.clipYMax = height - 1;
    // Both bounds count as inside for outcode(): z = 2000 passes, z = 2001 sets OUT_ZMAX.
    rc.zMin = -20000;
    rc.zMax = 2000;
    screenConfig.rasterWidth = width;
    screenConfig.rasterHeight = height;
    screenConfig.focalLength = focalLengthForWidth(width);
}

void setFrameBuffer(uint16_t* frame) { renderContext.frameBuffer = frame; }
void setFlatColour(uint32_t colour) { renderContext.flatColour = colour; }
void setColourRamp(const uint16_t* ramp) { renderContext.colourRamp = ramp; }
void setEnvMapEnabled(int32_t flag) { renderContext.envMapEnabled = static_cast<uint8_t>(flag); }
void setPrimaryTexture(const Texture256* texture) { renderContext.primaryTexture = texture; }
void setSecondaryTexture(const Texture256* texture) { renderContext.secondaryTexture = texture; }

void setFillMode(int32_t mode, int32_t material) {
    // Material indices outside the table would write past it; they name no
    // material, so they are ignored.
    if (material < 0 || material >= MATERIAL_COUNT) return;
    renderContext.fillModes[material] = mode;
}

// The inclusive bounds are copied during the call and stored as given, with no clamping to the
// frame.
void setClipRect(const int32_t* xmin, const int32_t* ymin, const int32_t* xmax, const int32_t* ymax) {
    renderContext.clipXMin = *xmin;
    renderContext.clipYMin = *ymin;
    renderContext.clipXMax = *xmax;
    renderContext.clipYMax = *ymax;
}

int32_t getClipXMin() { return renderContext.clipXMin; }
int32_t getClipXMax() { return renderContext.clipXMax; }
int32_t getClipYMin() { return renderContext.clipYMin; }
int32_t getClipYMax() { return renderContext.clipYMax; }

void setDepthRange(const int32_t* zmin, const int32_t* zmax) {
    renderContext.zMin = *zmin;
    renderContext.zMax = *zmax;
}

// The fixed GL ES 1.x state and the picture drawn as one textured quad.
#include "display/platform/gl_picture.h"

#include "display/platform/gl_presenter.h"
#include "display/screen_quad.h"

namespace {
// Draws the picture through fixed-function OpenGL ES 1.x and offers that as a GlPresenter table.
// With a context current, setUp fixes the viewport, blending and clear colour, createTexture makes
// the texture, and drawFrame then clears, uploads and draws without swapping buffers. Viewport and
// quad are both derived from the same PresentLayout, so a changed layout needs setUp again to keep
// them in step. The two indexed triangles share the diagonal 0 to 2, which requires the quad's
// corners in order around its edge.
const GLushort QUAD_INDICES[6] = {0, 1, 2, 2, 3, 0};

// Client arrays of the quad: GL reads them during glDrawElements.
struct QuadArrays {
    int16_t vertices[8];
    float texCoords[8];
    float colours[16];
};
QuadArrays quadArrays;

void setFrustum(float left, float right, float bottom, float top, float zNear, float zFar) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // glFrustumf multiplies the current matrix, hence the identity load before it; zNear must be
    // above 0 or GL rejects the call.
    glFrustumf(left, right, bottom, top, zNear, zFar);
}

void setPerspective(float fovy, float aspect, float zNear, float zFar) {
    const FrustumBounds b = perspectiveBounds(fovy, aspect, zNear);
    setFrustum(b.left, b.right, b.bottom, b.top, zNear, zFar);
}

// Orthographic projection of the quad's space (y down) and back.
void begin2D(const ScreenQuad& quad) {
    glMatrixMode(GL_PROJECTION);
    // OpenGL ES 1.x guarantees only two entries on the projection stack, so begin2D must not be
    // nested and each call needs its end2D.
    glPushMatrix();
    glLoadIdentity();
    glOrthof(0.0f, static_cast<float>(quad.orthoWidth), static_cast<float>(quad.orthoHeight),
             0.0f, 0.0f, 0.9f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void end2D() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
}  // namespace

// The viewport is worked out for the upright screen first and then turned within the display's
// size; layoutQuad turns by the same rotation, so the two stay matched.
ViewportRect layoutViewport(const PresentLayout& layout) {
    return turnViewport(screenViewport(layout.screenWidth, layout.screenHeight, layout.areaWidth,
                                       layout.areaHeight, layout.placement),
                        layout.displayWidth, layout.displayHeight, layout.rotation);
}

ScreenQuad layoutQuad(const PresentLayout& layout) {
    return turnQuad(screenQuad(layout.screenWidth, layout.screenHeight, layout.areaWidth,
                               layout.areaHeight, layout.placement),
                    layout.rotation);
}

void setUpGlState(const PresentLayout& layout) {
    const ViewportRect v = layoutViewport(layout);
    glViewport(v.x, v.y, v.width, v.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The casts keep the fraction of the aspect ratio: an area of 400 by 225 gives about 1.78,
    // where integer division would give 1.
    setPerspective(32.0f,
                   static_cast<float>(layout.areaWidth) / static_cast<float>(layout.areaHeight),
                   0.1f, 2000.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);

    // Dark blue around the picture and behind transparent texels.
    glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glFlush();
}

GLuint createScreenTexture(int32_t size, const uint8_t* image) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter needs mipmaps; with only level 0 loaded the texture would be
    // incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
    return texture;
}

void uploadScreenTexture(GLuint texture, int32_t size, const uint8_t* image) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
}

void drawScreenQuad(const PresentLayout& layout, GLuint texture, float alpha) {
    QuadArrays& q = quadArrays;
    const ScreenQuad quad = layoutQuad(layout);
    for (int i = 0; i < 8; ++i) {
        q.vertices[i] = quad.vertices[i];
        q.texCoords[i] = quad.texCoords[i];
    }
    for (int v = 0; v < 4; ++v) {
        q.colours[v * 4 + 0] = 1.0f;
        q.colours[v * 4 + 1] = 1.0f;
        q.colours[v * 4 + 2] = 1.0f;
        // Alpha is the fourth float of each corner, so corner 2 has it at index 11; white leaves
        // the texel's colour as it is.
        q.colours[v * 4 + 3] = alpha;
    }

    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    begin2D(quad);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_SHORT, 0, q.vertices);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, q.colours);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, q.texCoords);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, QUAD_INDICES);
    // The texture coordinate array is left enabled: nothing else draws
    // with client arrays.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    end2D();
}

namespace {
bool setUp(const PresentLayout& layout, std::string&) {
    setUpGlState(layout);
    return true;
}

uint32_t createTexture(int32_t size, const uint8_t* image) { return createScreenTexture(size, image); }

void drawFrame(const PresentLayout& layout, uint32_t texture, int32_t size, const uint8_t* image) {
    // The clear ignores the viewport, so the border around the picture is repainted too.
    glClear(GL_COLOR_BUFFER_BIT);
    uploadScreenTexture(texture, size, image);
    drawScreenQuad(layout, texture, 1.0f);
}

void flush() { glFlush(); }
}  // namespace

// The entries are matched by position and must follow the field order of GlPresenter.
const GlPresenter GLES1_PRESENTER = {setUp, createTexture, drawFrame, flush};

// Per-frame presentation: texture upload, one textured quad, buffer swap.
#include "display/platform/frame_present.h"

#include "display/platform/display_setup.h"
#include "display/screen_quad.h"

namespace {
// Puts one picture on the screen per call of presentFrame: the source words are copied into a
// square texture image, which is uploaded whole, drawn as a quad and shown by the buffer swap. The
// quad's arrays, the texture name and the sizes are shared through displayState, so the display
// set-up has to come first. The draw runs between begin2D and end2D, which save and restore both
// matrices.
const GLushort QUAD_INDICES[6] = {0, 1, 2, 2, 3, 0};
}

void uploadScreenTexture(GLuint texture, int32_t size, const uint8_t* image) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
}

void begin2D() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is areaHeight and top is 0, so y grows downwards; vertices given without z get 0,
    // which lies on the near plane and is still inside the volume.
    glOrthof(0.0f, static_cast<float>(displayState.areaWidth),
             static_cast<float>(displayState.areaHeight), 0.0f, 0.0f, 0.9f);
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

void drawScreenQuad(GLuint texture, float alpha) {
    DisplayState& s = displayState;
    const ScreenQuad quad = screenQuad(s.screenWidth, s.screenHeight, s.areaWidth, s.areaHeight);
    for (int i = 0; i < 8; ++i) {
        // GL keeps only pointers to client arrays, and the texture coordinate array stays enabled
        // after return, so the data must outlive this function's locals.
        s.quadVertices[i] = quad.vertices[i];
        s.quadTexCoords[i] = quad.texCoords[i];
    }
    for (int v = 0; v < 4; ++v) {
        s.quadColours[v * 4 + 0] = 1.0f;
        s.quadColours[v * 4 + 1] = 1.0f;
        s.quadColours[v * 4 + 2] = 1.0f;
        s.quadColours[v * 4 + 3] = alpha;
    }

    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    begin2D();
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_SHORT, 0, s.quadVertices);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, s.quadColours);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, s.quadTexCoords);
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

bool presentFrame(const uint32_t* source) {
    const DisplayState& s = displayState;
    // Columns 400..511 and rows 225..511 keep the opaque black of the set-up.
    copyPictureIntoImage(source, s.renderWidth, s.visibleRows, textureImage);
    glClear(GL_COLOR_BUFFER_BIT);
    uploadScreenTexture(s.texture, SCREEN_TEXTURE_SIZE, textureImage);
    drawScreenQuad(s.texture, 1.0f);
    swapDisplayBuffers();
    return true;
}

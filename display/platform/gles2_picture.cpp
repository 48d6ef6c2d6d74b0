// The picture drawn as one textured quad through OpenGL ES 2.0, for drivers
// that make no 1.x context. The shaders do what the 1.x path's fixed state
// does (vertices times the orthographic projection, the texel modulated by
// the white vertex colour), with the same quad, blending, filtering, viewport
// and clear, so that both paths put the same pixels on the screen.
#include <GLES2/gl2.h>

#include <string>

#include "display/platform/gl_presenter.h"
#include "display/screen_quad.h"

namespace {
const GLushort QUAD_INDICES[6] = {0, 1, 2, 2, 3, 0};

// The position is fed as two components: the missing z and w come in as 0
// and 1, as in the fixed-function pipeline.
const char* const VERTEX_SHADER = R"(
uniform mat4 projection;
attribute vec4 position;
attribute vec2 texCoord;
attribute vec4 colour;
varying highp vec2 fragTexCoord;
varying lowp vec4 fragColour;
void main() {
    gl_Position = projection * position;
    fragTexCoord = texCoord;
    fragColour = colour;
}
)";

// Texture coordinates in high precision where the GPU has it: in half
// floats they miss texels of a 512 texel texture.
const char* const FRAGMENT_SHADER = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
varying vec2 fragTexCoord;
varying lowp vec4 fragColour;
void main() {
    gl_FragColor = texture2D(picture, fragTexCoord) * fragColour;
}
)";

enum Attribute : GLuint { POSITION = 0, TEX_COORD = 1, COLOUR = 2 };

// Client arrays of the quad: GL reads them during glDrawElements.
struct QuadArrays {
    int16_t vertices[8];
    float texCoords[8];
    float colours[16];
};
QuadArrays quadArrays;

struct Program {
    GLuint id = 0;
    GLint projection = -1;
};
Program program;

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The first line of the driver's link log, for the failure reason.
std::string linkLogLine(GLuint id) {
    char log[256] = {};
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    std::string line(log);
    const size_t end = line.find('\n');
    return end == std::string::npos ? line : line.substr(0, end);
}

// A shader that does not compile makes the link fail too.
bool buildProgram(std::string& reason) {
    program.id = glCreateProgram();
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, VERTEX_SHADER);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    glAttachShader(program.id, vertex);
    glAttachShader(program.id, fragment);
    glBindAttribLocation(program.id, POSITION, "position");
    glBindAttribLocation(program.id, TEX_COORD, "texCoord");
    glBindAttribLocation(program.id, COLOUR, "colour");
    glLinkProgram(program.id);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        reason = "the OpenGL ES 2.0 shader program does not link: " + linkLogLine(program.id);
        return false;
    }
    glUseProgram(program.id);
    program.projection = glGetUniformLocation(program.id, "projection");
    glUniform1i(glGetUniformLocation(program.id, "picture"), 0);
    return true;
}

bool setUp(const PresentLayout& layout, std::string& reason) {
    const ViewportRect v = layoutViewport(layout);
    glViewport(v.x, v.y, v.width, v.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // A new layout (the window resized) needs only the new projection.
    if (program.id == 0 && !buildProgram(reason)) return false;
    glUseProgram(program.id);
    // The projection is the quad's: its space is the turned area's.
    const ScreenQuad quad = layoutQuad(layout);
    const QuadProjection p = quadProjection(quad.orthoWidth, quad.orthoHeight);
    glUniformMatrix4fv(program.projection, 1, GL_FALSE, p.m);

    // Dark blue around the picture and behind transparent texels.
    glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glFlush();
    return true;
}

uint32_t createTexture(int32_t size, const uint8_t* image) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
    return texture;
}

void drawFrame(const PresentLayout& layout, uint32_t texture, int32_t size, const uint8_t* image) {
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);

    QuadArrays& q = quadArrays;
    const ScreenQuad quad = layoutQuad(layout);
    for (int i = 0; i < 8; ++i) {
        q.vertices[i] = quad.vertices[i];
        q.texCoords[i] = quad.texCoords[i];
    }
    for (int i = 0; i < 16; ++i) q.colours[i] = 1.0f;  // white, alpha 1

    glUseProgram(program.id);
    glEnableVertexAttribArray(POSITION);
    glVertexAttribPointer(POSITION, 2, GL_SHORT, GL_FALSE, 0, q.vertices);
    glEnableVertexAttribArray(TEX_COORD);
    glVertexAttribPointer(TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, q.texCoords);
    glEnableVertexAttribArray(COLOUR);
    glVertexAttribPointer(COLOUR, 4, GL_FLOAT, GL_FALSE, 0, q.colours);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, QUAD_INDICES);
}

void flush() { glFlush(); }
}  // namespace

const GlPresenter GLES2_PRESENTER = {setUp, createTexture, drawFrame, flush};

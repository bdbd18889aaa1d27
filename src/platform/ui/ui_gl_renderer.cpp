// The widget pass: one program, one vertex array, buffers that only grow, and a scissor box per
// draw command. ES 3.0 has no base-vertex draws, so ImGui keeps every list within 16-bit indices.
#include "platform/ui/ui_gl_renderer.h"

#include <algorithm>
#include <cstddef>

#include <imgui.h>

#include "platform/render/gl.h"
#include "platform/render/gpu_release.h"
#include "platform/render/shaders.h"

namespace kv {
namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// The font atlas is one channel of coverage (a quarter of the memory of white pixels with alpha);
// it reads as white with that alpha, exactly as the four-channel copy did. Sprite textures are RGBA.
const char* kFragment = R"(
uniform sampler2D uTexture;
uniform bool uCoverage;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = vColor * (uCoverage ? vec4(1.0, 1.0, 1.0, t.r) : t);
}
)";

// Grows a buffer bound to `target` to hold `bytes`, doubling so a growing UI settles quickly; otherwise
// orphans it, so the driver need not wait for last frame's draws.
void refill(GLenum target, size_t& capacity, size_t bytes, const void* data) {
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

void* uiFontTextureId() {
    return reinterpret_cast<void*>(~uintptr_t{0});
}

UiGlRenderer::~UiGlRenderer() {
    shutdown();
}

bool UiGlRenderer::init(const ImFontAtlas& fonts, std::string& error) {
    shutdown();
    program_ = gl::linkProgram(std::string(glslPreamble(currentGlApi())), kVertex, kFragment, error);
    if (!program_) error = "widget " + error;
    if (!program_) return false;
    context_ = gpuContextGeneration();
    projection_ = glGetUniformLocation(program_, "uProjection");
    texture_ = glGetUniformLocation(program_, "uTexture");
    coverage_ = glGetUniformLocation(program_, "uCoverage");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    // The atlas was baked once for the process; each context gets its own texture of it.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    const_cast<ImFontAtlas&>(fonts).GetTexDataAsAlpha8(&pixels, &width, &height);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void UiGlRenderer::shutdown() {
    if (!program_) return;
    // Names of a context that is gone died with it; deleting them now would hit another's.
    if (context_ == gpuContextGeneration() && context_ != 0) {
        glDeleteProgram(program_);
        const GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &vao_);
        glDeleteTextures(1, &fontTexture_);
    }
    context_ = 0;
    program_ = vao_ = vertexBuffer_ = indexBuffer_ = fontTexture_ = 0;
    projection_ = texture_ = coverage_ = -1;
    vertexCapacity_ = indexCapacity_ = 0;
}

void UiGlRenderer::render(const ImDrawData& data) {
    if (!program_ || context_ != gpuContextGeneration()) return;
    const float fbWidth = data.DisplaySize.x * data.FramebufferScale.x;
    const float fbHeight = data.DisplaySize.y * data.FramebufferScale.y;
    if (fbWidth <= 0.0f || fbHeight <= 0.0f) return;

    glViewport(0, 0, static_cast<GLsizei>(fbWidth), static_cast<GLsizei>(fbHeight));
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);

    // Pixels of the display rectangle to clip space, y down.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    const float projection[16] = {
        2.0f / (r - l), 0.0f, 0.0f, 0.0f,  0.0f, 2.0f / (t - b),    0.0f,
        0.0f,           0.0f, 0.0f, -1.0f, 0.0f, (r + l) / (l - r), (t + b) / (b - t),
        0.0f,           1.0f};
    glUseProgram(program_);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glUniform1i(texture_, 0);
    glUniform1i(coverage_, 0);
    bool boundCoverage = false;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);

    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        refill(GL_ARRAY_BUFFER, vertexCapacity_,
               static_cast<size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert), list.VtxBuffer.Data);
        refill(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_,
               static_cast<size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx), list.IdxBuffer.Data);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset request needs nothing: the state above is set for every list anyway.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x,
                        y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x,
                        y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            // GL's scissor box starts at the bottom.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(fbHeight - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const void* id = cmd.GetTexID();
            const GLuint texture =
                id == uiFontTextureId() ? fontTexture_ : static_cast<GLuint>(reinterpret_cast<uintptr_t>(id));
            glBindTexture(GL_TEXTURE_2D, texture);
            const bool coverage = texture == fontTexture_;
            if (coverage != boundCoverage) glUniform1i(coverage_, coverage ? 1 : 0), boundCoverage = coverage;
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }
    // What the scene pass expects to find; it sets the rest itself.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace kv

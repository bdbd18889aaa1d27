// Draws Dear ImGui's draw lists with the renderer's own GL (through libepoxy), in the dialect of the
// current context: desktop 3.3 core or ES 3.0, using nothing outside ES 3.0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/gl_api.h"

struct ImDrawData;
struct ImFontAtlas;

namespace kv {

class UiGlRenderer {
  public:
    UiGlRenderer() = default;
    ~UiGlRenderer();
    UiGlRenderer(const UiGlRenderer&) = delete;
    UiGlRenderer& operator=(const UiGlRenderer&) = delete;

    // Builds the program and buffers and uploads the font atlas into the current context; false with
    // the reason when the shaders do not build.
    bool init(const ImFontAtlas& fonts, std::string& error);
    bool ready() const { return program_ != 0; }
    // Draws every list over what is in the framebuffer (blended, scissored, no depth).
    void render(const ImDrawData& data);
    // Frees the GL names while their context is still current; nothing when it is gone.
    void shutdown();

  private:
    uint32_t context_ = 0;  // the context the names belong to (gpu_release.h)
    unsigned program_ = 0;
    int projection_ = -1, texture_ = -1, coverage_ = -1;
    unsigned vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, fontTexture_ = 0;
    size_t vertexCapacity_ = 0, indexCapacity_ = 0;
};

// The texture id the shared font atlas carries in draw commands: not a GL name, so one atlas serves
// every context, each renderer binding its own copy of the fonts for it.
void* uiFontTextureId();

}  // namespace kv

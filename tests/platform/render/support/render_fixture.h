// Fixtures for renderer tests: a headless engine with an empty scene, and a hidden GL window
// (tests that need one skip when there is no display).
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/screen.h"
#include "platform/render/screenshot.h"
#include "platform/window/window.h"

namespace kv::test {

// An engine with one empty scene loaded; the screen is 1280x720.
struct SceneFixture {
    Engine engine;
    explicit SceneFixture(bool headless = true);
    GameObject* object(const std::string& name, const glm::vec3& position = {});
    // A camera at `position` looking along +Z unless told where to look.
    Camera* camera(const glm::vec3& position, const glm::vec3* lookAt = nullptr);
    MeshRenderer* box(const glm::vec3& position, const glm::vec3& size, const MaterialPtr& material);
};

// The hidden window of this test program, opened once; nullptr (and the reason) when there is no
// display, in which case the calling test skips.
Window* testWindow(std::string& why);

#define KV_REQUIRE_WINDOW(window)                                \
    std::string whyNoWindow_;                                    \
    ::kv::Window* window = ::kv::test::testWindow(whyNoWindow_); \
    if (!window) GTEST_SKIP() << "no display: " << whyNoWindow_

}  // namespace kv::test

// Renderer test fixtures.
#include "platform/render/support/render_fixture.h"

namespace kv::test {

// Sets up what the renderer tests share: an engine with a loaded empty scene, objects placed in
// it, and one window for the whole program. The constructor loads the scene before a test can
// create anything, and camera and box both build on object, so each is positioned before its
// component is added.
SceneFixture::SceneFixture(bool headless) : engine(EngineConfig{.headless = headless}) {
    Screen::setSize(1280, 720);
    engine.registerScene("Test", [](Scene&) {});
    engine.loadSceneNow("Test");
}

GameObject* SceneFixture::object(const std::string& name, const glm::vec3& position) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(position);
    return o;
}

Camera* SceneFixture::camera(const glm::vec3& position, const glm::vec3* lookAt) {
    GameObject* o = object("Camera", position);
    if (lookAt) o->transform().lookAt(*lookAt);
    return o->addComponent<Camera>();
}

MeshRenderer* SceneFixture::box(const glm::vec3& position, const glm::vec3& size,
                                const MaterialPtr& material) {
    return object("Box", position)->addComponent<MeshRenderer>(makeMesh(primitives::box(size)), material);
}

Window* testWindow(std::string& why) {
    static std::unique_ptr<Window> window;
    static std::string reason;
    static bool tried = false;
    // A failed attempt counts too: later calls return the same null window and the same reason
    // without trying again.
    if (!tried) {
        tried = true;
        window = Window::open(WindowConfig{.title = "render test",
                                           .width = 1280,
                                           .height = 720,
                                           .resizable = false,
                                           .vsync = false,
                                           .hidden = false},
                              reason);
    }
    why = reason;
    // Repeated on each call, because a SceneFixture built since the last one has put the size back
    // to 1280x720.
    if (window) {
        window->makeCurrent();
        Screen::setSize(window->width(), window->height());
    }
    return window.get();
}

}  // namespace kv::test

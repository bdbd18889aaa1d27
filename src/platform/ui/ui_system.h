// The widget layer's engine system: lays out canvases, answers hit tests, turns touches into clicks
// and, when a GL context exists, draws the widgets and GUI labels through Dear ImGui's draw lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/object.h"
#include "platform/input/ui_hit_tester.h"
#include "platform/ui/gui.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_gl_renderer.h"
#include "platform/ui/ui_types.h"

struct ImDrawList;
struct ImFont;
struct ImDrawData;
struct ImGuiContext;

namespace kv {

class Button;
class Canvas;
class Engine;
class GameObject;
class Graphic;
class InputSystem;
class RectTransform;

struct UiOptions {
    // Regular and bold faces; a missing file is logged and replaced by the built-in font.
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Build the draw lists even with no GL context (tests that inspect the geometry).
    bool buildDrawDataHeadless = false;
};

struct UiStats {
    int canvases = 0;     // canvases laid out in the last layout pass
    int widgets = 0;      // widgets laid out
    int drawn = 0;        // graphics drawn in the last frame (0 when nothing was drawn)
    int labels = 0;       // GUI labels drawn or queued in the last frame
    uint64_t clicks = 0;  // clicks delivered since start
};

// A queued GUI label (see gui::label), readable until the next frame begins.
struct GuiLabel {
    gui::Rect rect;
    std::string_view text;
    gui::Style style;
};

class UiSystem final : public EngineSystem, public UiHitTester {
  public:
    // Registers itself in engine.services() (as UiSystem and UiHitTester) for the canvases and the input
    // layer.
    explicit UiSystem(Engine& engine, UiOptions options = {});
    ~UiSystem() override;

    // Adds a UI system to the engine (as a system and as its services) and returns it.
    static UiSystem& install(Engine& engine, UiOptions options = {});
    // The UI system of the current engine; nullptr when none is installed.
    static UiSystem* current();
    // Starts baking the options' fonts on a thread of its own and returns at once; the first UI
    // system to need them waits only for what is left. Faces are baked once per process either way.
    static void bakeFontsAhead(const UiOptions& options = {});

    void beginFrame(Engine& engine) override;
    void gui(Engine& engine) override;
    void sceneUnloading(Engine& engine) override;
    void shutdown(Engine& engine) override;

    // UiHitTester: screen pixels, origin bottom-left, +Y up (the convention of touches).
    bool isPointerOverUi(glm::vec2 screen) const override;
    void raycast(glm::vec2 screen, std::vector<UiRaycastHit>& hits) const override;
    std::optional<glm::vec2> locateButton(std::string_view objectName) const override;
    // The button that a press at the point would go to, or nullptr (nothing there, the front-most
    // widget is no button, or the button it reaches is not interactable).
    Button* buttonAt(glm::vec2 screen) const;

    // Pointer feed. gui() feeds the input layer's touches through these each frame; tests and the
    // autopilot may call them directly. A press goes to buttonAt(position); a release over the same
    // button clicks it; cancel or release elsewhere just lets go.
    void pointerDown(int pointerId, glm::vec2 screen);
    void pointerUp(int pointerId, glm::vec2 screen);
    void pointerCancel(int pointerId);

    // Recomputes every widget rect from the current hierarchy and screen size (raycasts do this too).
    void layout() const;

    // Canvases register themselves while enabled.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

    // Queues a GUI label (gui::label calls this); false outside the Repaint pass of OnGUI.
    bool addLabel(const gui::Rect& rect, std::string_view text, const gui::Style& style);
    const std::vector<GuiLabel>& labels() const { return labels_; }

    // True once widgets are drawn through GL (not headless and a context was current in gui()).
    bool drawingToGl() const { return glReady_; }
    // Draw data of the last frame that built it; nullptr when nothing was built.
    const ImDrawData* drawData() const;
    const UiStats& stats() const { return stats_; }
    // The font for a style and size (nearest baked size, scaled); never nullptr.
    ImFont* font(FontStyle style, float pixelSize) const;
    // Font loading problems, empty when both faces loaded.
    const std::string& fontError() const { return fontError_; }

  private:
    struct Node {
        RectTransform* rect;
        Graphic* graphic;
        Button* button;
        GameObject* object;
        int parent;  // index in nodes_, -1 for the canvas root
        int canvas;  // index in sorted canvases
        float scale;
    };
    struct Press {
        int pointerId;
        Ref<Button> button;
    };
    struct CanvasEntry {
        Ref<Canvas> canvas;
    };

    void layoutCanvas(Canvas& canvas, int canvasIndex) const;
    void walk(GameObject& object, int parent, int canvasIndex, const glm::mat3& parentToScreen,
              const UiRect& parentRect, float scale) const;
    static void refreshParts(RectTransform& rt);
    int hitNode(glm::vec2 screen) const;  // front-most raycast target, or -1
    Button* buttonForNode(int node) const;
    void connectInput();
    void feedInput();
    void releasePress(size_t index);
    void drawLabel(ImDrawList& list, const GuiLabel& label);
    void buildDrawData(Engine& engine);
    void ensureImGui();
    void ensureGl();

    Engine* engine_;
    InputSystem* input_ = nullptr;
    UiOptions options_;
    std::vector<CanvasEntry> canvases_;
    mutable std::vector<Canvas*> sorted_;
    mutable std::vector<Node> nodes_;
    mutable UiStats stats_;
    std::vector<Press> presses_;
    std::vector<GuiLabel> labels_;
    std::vector<char> labelText_;
    std::vector<TextRun> labelRuns_;
    TextBlock labelBlock_;
    bool labelOverflowLogged_ = false;
    ImGuiContext* imgui_ = nullptr;
    ImFont* fonts_[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};  // [bold][large]
    std::string fontError_;
    UiGlRenderer glRenderer_;
    bool glReady_ = false;
    bool glFailed_ = false;
    bool builtDrawData_ = false;
};

}  // namespace kv

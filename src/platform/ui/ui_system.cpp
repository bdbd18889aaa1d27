/*
 * Flattens the active canvases into one back-to-front list of widget nodes, and uses that list
 * both to find what a pointer touches and to draw. Within a frame, beginFrame empties the label
 * queue, addLabel fills it during the repaint pass, and gui turns touches into clicks, lays out,
 * and builds ImGui draw data for the GL renderer. The pointer queries rebuild the list first, so a
 * node index or pointer holds only until the next layout. Baked fonts are shared across the
 * process, while each system has its own ImGui context, which must be made current before ImGui is
 * called.
 */
#include "platform/ui/ui_system.h"
#include "platform/core/background.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>

#include <SDL.h>
#include <imgui.h>

#include "platform/core/engine.h"
#include "platform/files/bounded_file.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw.h"

namespace kv {

namespace {

// The system constructed last. The destructor clears it only if it still points at the one being
// destroyed, so an older system going away does not unset a newer one.
UiSystem* currentUi = nullptr;

// Labels keep their text here for the frame; the buffer never grows, so views into it stay valid.
constexpr size_t kLabelTextCapacity = 32 * 1024;
constexpr size_t kMaxLabels = 256;
// Faces are baked at two sizes and scaled between them; large text uses the big bake to stay sharp.
constexpr float kSmallBake = 28.0f;
constexpr float kLargeBake = 80.0f;

// Font files run to a few MB; the bound only keeps a wrong file (a device, a huge one) from being read.
constexpr size_t kMaxFontBytes = size_t(64) << 20;

// A file of 12 bytes or fewer counts as unreadable, but its bytes are already in `out` by then, so
// the caller has to clear the buffer on false.
bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    const FileRead read = readBoundedFile(path, kMaxFontBytes);
    if (!read) return false;
    out.assign(read.text.begin(), read.text.end());
    return out.size() > 12;
}

// glm matrices are column-major, so the translation sits in column 2 and moves any point given
// with a third component of 1.
glm::mat3 translate2(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

}  // namespace

UiSystem::UiSystem(Engine& engine, UiOptions options) : engine_(&engine), options_(std::move(options)) {
    currentUi = this;
    engine.services().provideBorrowed<UiSystem>(this);
    engine.services().provideBorrowed<UiHitTester>(this);
    canvases_.reserve(16);
    sorted_.reserve(16);
    nodes_.reserve(512);
    presses_.reserve(16);
    labels_.reserve(kMaxLabels);
    labelText_.reserve(kLabelTextCapacity);
    labelRuns_.reserve(16);
    labelBlock_.reserve(32, 8);
    ensureImGui();
    // Canvases that were enabled before this system existed.
    for (Canvas* canvas : engine.findObjectsOfType<Canvas>())
        if (canvas->isActiveAndEnabled()) addCanvas(*canvas);
    // Tried again in beginFrame and gui, so an input system registered or replaced after this
    // point is still picked up.
    connectInput();
}

// The font atlas was handed to CreateContext from outside, so destroying the context leaves it
// alive for other systems. The service entries are removed only while they still name this object,
// because a later system may have taken them over.
UiSystem::~UiSystem() {
    if (imgui_) {
        ImGui::SetCurrentContext(imgui_);
        glRenderer_.shutdown();
        ImGui::DestroyContext(imgui_);
        imgui_ = nullptr;
    }
    if (engine_->services().get<UiSystem>() == this) engine_->services().remove<UiSystem>();
    if (engine_->services().get<UiHitTester>() == this) engine_->services().remove<UiHitTester>();
    if (currentUi == this) currentUi = nullptr;
}

UiSystem& UiSystem::install(Engine& engine, UiOptions options) {
    return engine.addSystem(std::make_unique<UiSystem>(engine, std::move(options)));
}

UiSystem* UiSystem::current() {
    return currentUi;
}

// ---- fonts and ImGui ---------------------------------------------------------------------

namespace {

// Baking the faces costs tens of milliseconds, and every engine (every scene test) gets a UI
// system, so the baked atlas is kept for the process, one per pair of font files.
struct FontSet {
    std::string paths[2];
    ImFontAtlas atlas;
    std::vector<unsigned char> data[2];  // the atlas reads the files from here when it bakes
    // Indexed by face (0 regular, 1 bold), then by bake (0 small, 1 large); UiSystem::font relies
    // on this order.
    ImFont* fonts[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    std::string error;
};

std::unique_ptr<FontSet> bakeFontSet(const std::string& regular, const std::string& bold) {
    auto set = std::make_unique<FontSet>();
    set->paths[0] = regular;
    set->paths[1] = bold;
    // Latin-1, dashes and quotes, the euro and rupee signs, arrows.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x20AC, 0x20AC,
                                     0x20B9, 0x20B9, 0x2190, 0x2193, 0};
    for (int face = 0; face < 2; ++face) {
        if (!readFile(set->paths[face], set->data[face])) {
            set->error +=
                (set->error.empty() ? "" : "; ") + std::string("cannot read font file ") + set->paths[face];
            // Drops the few bytes a too-short file may have left. The face's two font slots stay
            // null and are filled after the loop.
            set->data[face].clear();
            continue;
        }
        for (int large = 0; large < 2; ++large) {
            ImFontConfig config;
            // The bytes belong to the vector in `set->data`; with the flag left on, the atlas
            // would free memory it did not allocate.
            config.FontDataOwnedByAtlas = false;
            config.OversampleH = 2;
            config.OversampleV = 1;
            set->fonts[face][large] = set->atlas.AddFontFromMemoryTTF(
                set->data[face].data(), static_cast<int>(set->data[face].size()),
                large ? kLargeBake : kSmallBake, &config, ranges);
        }
    }
    // One built-in font, added at the first empty slot, serves all the empty ones. If only the
    // bold file fails, fonts[1][0] and fonts[1][1] both point to it and the regular face keeps its
    // own two bakes.
    if (!set->error.empty()) {
        ImFont* fallback = nullptr;
        for (auto& face : set->fonts)
            for (ImFont*& font : face)
                if (!font) font = fallback ? fallback : (fallback = set->atlas.AddFontDefault());
    }
    // Built here, after the last font is added, so the cost falls on the thread that runs the bake
    // and not on the first frame.
    set->atlas.Build();
    return set;
}

// Every set baked or being baked in this process, by its pair of font files.
struct FontSets {
    std::mutex mutex;
    // Entries are added and not removed. When the vector grows it moves the futures, not the sets
    // they lead to, so references given out by fontSetFor stay valid.
    std::vector<std::pair<std::string, std::shared_future<std::shared_ptr<FontSet>>>> sets;

    static FontSets& get() {
        static FontSets all;
        return all;
    }
    // The set's bake: the one already started, else a new one (on a thread of its own when `ahead`).
    std::shared_future<std::shared_ptr<FontSet>> bake(const std::string& regular, const std::string& bold,
                                                      bool ahead) {
        // The newline keeps different pairs apart: without it, "ab" with "c" and "a" with "bc"
        // would both give "abc".
        const std::string key = regular + '\n' + bold;
        // Held through a bake that is not `ahead`, so a second caller waits and then finds the
        // finished set. An ahead bake is stored as a pending future, and its users wait in get()
        // after the lock is released.
        std::lock_guard lock(mutex);
        for (auto& [name, set] : sets)
            if (name == key) return set;
        // Captures copies of the paths, since an ahead bake may still be running after the
        // caller's strings are gone.
        auto run = [regular, bold] { return std::shared_ptr<FontSet>(bakeFontSet(regular, bold)); };
        auto set = ahead ? runAhead(run).share() : [&] {
            std::promise<std::shared_ptr<FontSet>> done;
            done.set_value(run());
            return done.get_future().share();
        }();
        sets.emplace_back(key, set);
        return set;
    }
};

FontSet& fontSetFor(const std::string& regular, const std::string& bold) {
    return *FontSets::get().bake(regular, bold, false).get();
}

}  // namespace

// Helps only when a system is later created with the same two paths, as they form the key. That
// system then waits for whatever is left of this bake instead of starting its own.
void UiSystem::bakeFontsAhead(const UiOptions& options) {
    FontSets::get().bake(options.regularFont, options.boldFont, true);
}

void UiSystem::ensureImGui() {
    IMGUI_CHECKVERSION();
    FontSet& fonts = fontSetFor(options_.regularFont, options_.boldFont);
    for (int face = 0; face < 2; ++face)
        for (int large = 0; large < 2; ++large) fonts_[face][large] = fonts.fonts[face][large];
    fontError_ = fonts.error;
    if (!fontError_.empty())
        log::errorf("UI fonts: {}; using the built-in font instead (install fonts-dejavu-core)", fontError_);

    // Remembered so that creating a second system does not change which context an existing one
    // has current. When there was none, the new context stays current.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // One atlas for every engine and context: its draw commands name it by a mark, not a GL name.
    fonts.atlas.SetTexID(uiFontTextureId());
    imgui_ = ImGui::CreateContext(&fonts.atlas);
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the binary: ImGui keeps no state for us
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (previous) ImGui::SetCurrentContext(previous);
}

// The switch comes at 28 * 1.25 = 35 pixels: text of 35 is enlarged from the small bake, text of
// 36 is shrunk from the large one.
ImFont* UiSystem::font(FontStyle style, float pixelSize) const {
    const int bold = style == FontStyle::Bold ? 1 : 0;
    return fonts_[bold][pixelSize > kSmallBake * 1.25f ? 1 : 0];
}

// Called from each gui, so it keeps trying until the window has a GL context. A failed build sets
// glFailed_, which stops both the retries and a log line per frame.
void UiSystem::ensureGl() {
    if (glReady_ || glFailed_ || engine_->headless()) return;
    if (!SDL_GL_GetCurrentContext()) return;  // the window has not made its context yet
    ImGui::SetCurrentContext(imgui_);
    std::string error;
    if (!glRenderer_.init(*ImGui::GetIO().Fonts, error)) {
        glFailed_ = true;
        log::errorf("UI: widgets are not drawn: {}", error);
        return;
    }
    glReady_ = true;
}

// Null until the first buildDrawData. The result belongs to ImGui and lasts until its next
// NewFrame; the call also leaves this system's context current.
const ImDrawData* UiSystem::drawData() const {
    if (!builtDrawData_) return nullptr;
    ImGui::SetCurrentContext(imgui_);
    return ImGui::GetDrawData();
}

// ---- engine hooks ------------------------------------------------------------------------

void UiSystem::connectInput() {
    InputSystem* input = engine_->services().get<InputSystem>();
    if (input == input_) return;
    if (input) input->setUiHitTester(this);
    input_ = input;
}

void UiSystem::beginFrame(Engine&) {
    labels_.clear();
    labelText_.clear();
    connectInput();
}

// Labels must be queued before this call to appear in the frame, because the next beginFrame
// clears them. A headless run can still build draw data through the option, without submitting it
// to GL.
void UiSystem::gui(Engine& engine) {
    connectInput();
    feedInput();
    layout();  // after the clicks, so a panel a click opened is drawn in this same frame
    ensureGl();
    stats_.labels = static_cast<int>(labels_.size());
    if (glReady_ || options_.buildDrawDataHeadless)
        buildDrawData(engine);
    else
        stats_.drawn = 0;
}

void UiSystem::sceneUnloading(Engine&) {
    // A finger held through a scene change must not click whatever the next scene puts under it.
    while (!presses_.empty()) releasePress(presses_.size() - 1);
}

void UiSystem::shutdown(Engine&) {
    while (!presses_.empty()) releasePress(presses_.size() - 1);
    // The input system was given a pointer to this object, so it must let go of it here. It is
    // touched only if the services still return the same one, since input_ alone does not show
    // that it is still alive.
    if (input_ && engine_->services().get<InputSystem>() == input_) input_->setUiHitTester(nullptr);
    input_ = nullptr;
    if (imgui_ && glReady_) {
        ImGui::SetCurrentContext(imgui_);
        glRenderer_.shutdown();
        glReady_ = false;
    }
}

// ---- canvases and layout -----------------------------------------------------------------

void UiSystem::addCanvas(Canvas& canvas) {
    // A canvas added twice keeps its first place in the list, and that place decides the order
    // between canvases with equal sortingOrder.
    for (const auto& entry : canvases_)
        if (entry.canvas.get() == &canvas) return;
    canvases_.push_back({Ref<Canvas>(&canvas)});
}

void UiSystem::removeCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const CanvasEntry& e) { return !e.canvas || e.canvas.get() == &canvas; });
}

// Although const, this rewrites the cached node list and the rects and matrices inside the
// RectTransforms. Canvases go in by rising sortingOrder and parents before children, so walking
// forward paints back to front and walking backward meets the topmost widget first.
void UiSystem::layout() const {
    nodes_.clear();
    sorted_.clear();
    for (const auto& entry : canvases_) {
        Canvas* canvas = entry.canvas.get();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        bool nested = false;
        // A canvas below another active canvas is reached by the outer one's walk; listing it here
        // too would lay out its widgets twice. If the outer canvas is disabled, the inner one
        // becomes a root itself.
        for (Transform* t = canvas->transform().parent(); t && !nested; t = t->parent())
            if (Canvas* outer = t->gameObject().getComponent<Canvas>(); outer && outer->isActiveAndEnabled())
                nested = true;
        if (nested) continue;
        // Insertion keeps equal sorting orders in enable order without the buffer a stable sort takes.
        auto at = sorted_.end();
        while (at != sorted_.begin() && (*(at - 1))->sortingOrder > canvas->sortingOrder) --at;
        // With orders 0 and 5 already present, a new canvas of order 0 steps back past the 5 and
        // stops behind the first 0, giving 0, 0, 5.
        sorted_.insert(at, canvas);
    }
    for (size_t i = 0; i < sorted_.size(); ++i) layoutCanvas(*sorted_[i], static_cast<int>(i));
    stats_.canvases = static_cast<int>(sorted_.size());
    stats_.widgets = static_cast<int>(nodes_.size());
}

// Looks the components up again only when the object's component version has moved, which spares
// two searches per widget per layout. It depends on that version changing whenever a component is
// added or removed.
void UiSystem::refreshParts(RectTransform& rt) {
    const GameObject& object = rt.gameObject();
    if (rt.partsVersion_ == object.componentsVersion()) return;
    rt.partsVersion_ = object.componentsVersion();
    rt.graphic_ = object.getComponent<Graphic>();
    rt.button_ = object.getComponent<Button>();
}

void UiSystem::layoutCanvas(Canvas& canvas, int canvasIndex) const {
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const float scale = canvas.scaleFor(screen);
    // The root is measured in canvas units: a screen 1920 pixels wide at scale 2 gives a root 960
    // wide. It replaces whatever rect the canvas's own RectTransform would have computed.
    const UiRect root{0.0f, 0.0f, screen.x / scale, screen.y / scale};
    glm::mat3 toScreen(1.0f);
    toScreen[0][0] = toScreen[1][1] = scale;
    GameObject& object = canvas.gameObject();
    int self = -1;
    if (RectTransform* rt = object.getComponent<RectTransform>()) {
        rt->rect_ = root;
        rt->toScreen_ = toScreen;
        rt->fromScreen_ = glm::inverse(toScreen);
        rt->invertible_ = true;
        self = static_cast<int>(nodes_.size());
        refreshParts(*rt);
        nodes_.push_back({rt, rt->graphic_, rt->button_, &object, -1, canvasIndex, scale});
    }
    walk(object, self, canvasIndex, toScreen, root, scale);
}

void UiSystem::walk(GameObject& object, int parent, int canvasIndex, const glm::mat3& parentToScreen,
                    const UiRect& parentRect, float scale) const {
    for (Transform* childTransform : object.transform().children()) {
        GameObject& child = childTransform->gameObject();
        if (!child.activeInHierarchy() || child.isDestroyPending()) continue;
        RectTransform* rt = child.getComponent<RectTransform>();
        if (!rt) continue;  // not a widget: nothing below it is laid out either
        // Rects share one unrotated canvas space instead of being relative to the parent's corner.
        // Turning and scaling live only in the matrix, so a plain child reuses its parent's matrix
        // unchanged.
        const UiRect rect = rt->computeRect(parentRect);
        const glm::vec2 pivotPoint = rect.min() + rect.size() * rt->pivot;
        const glm::quat& rotation = childTransform->localRotation();
        const glm::vec3& localScale = childTransform->localScale();
        glm::mat3 toScreen = parentToScreen;
        // Most widgets are neither turned nor scaled; they skip the trigonometry.
        if (rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f) || localScale.x != 1.0f || localScale.y != 1.0f) {
            // Only the turn within the screen plane is kept: the rotated x axis is measured by its
            // x and y. A quarter turn about z gives (0, 1), and atan2(1, 0) is 90 degrees.
            const glm::vec3 xAxis = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
            const float angle = std::atan2(xAxis.y, xAxis.x);
            glm::mat3 turn(1.0f);
            turn[0] = glm::vec3(std::cos(angle) * localScale.x, std::sin(angle) * localScale.x, 0.0f);
            turn[1] = glm::vec3(-std::sin(angle) * localScale.y, std::cos(angle) * localScale.y, 0.0f);
            // Applied right to left: the pivot moves to the origin, the widget is scaled and
            // turned, and the pivot moves back. With the pivot at x = 200 and a scale of 2, x =
            // 300 becomes 100, then 200, then 400, while 200 stays put.
            toScreen = parentToScreen * translate2(pivotPoint) * turn * translate2(-pivotPoint);
        }
        rt->rect_ = rect;
        rt->toScreen_ = toScreen;
        // A scale of zero on an axis flattens the widget and leaves no inverse. fromScreen_ then
        // holds the identity merely as a filler, and invertible_ tells the two cases apart.
        const float det = glm::determinant(toScreen);
        rt->invertible_ = std::abs(det) > 1e-12f;
        rt->fromScreen_ = rt->invertible_ ? glm::inverse(toScreen) : glm::mat3(1.0f);
        // Children refer to this node by index, because the push_back calls further down may move
        // the vector's storage.
        const int self = static_cast<int>(nodes_.size());
        refreshParts(*rt);
        nodes_.push_back({rt, rt->graphic_, rt->button_, &child, parent, canvasIndex, scale});
        walk(child, self, canvasIndex, toScreen, rect, scale);
    }
}

// ---- hit tests -------------------------------------------------------------------------

int UiSystem::hitNode(glm::vec2 screen) const {
    // The first match from the end is the topmost one, and it wins even if no button belongs to
    // it, so a plain raycast-target graphic shields the buttons beneath it.
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (n.graphic && n.graphic->raycastTarget && n.graphic->isActiveAndEnabled() &&
            n.rect->containsScreenPoint(screen))
            return i;
    }
    return -1;
}

// Climbs from the hit graphic to its nearest enabled button, so a press on a label inside a button
// reaches that button. If that button is not interactable the answer is null, and a button further
// out is not tried.
Button* UiSystem::buttonForNode(int node) const {
    for (int i = node; i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
        Button* button = nodes_[static_cast<size_t>(i)].button;
        if (button && button->isActiveAndEnabled()) return button->interactable ? button : nullptr;
    }
    return nullptr;
}

bool UiSystem::isPointerOverUi(glm::vec2 screen) const {
    layout();
    return hitNode(screen) >= 0;
}

// Appends to `hits` without clearing it, topmost first. The node index serves as the depth, so a
// larger value was drawn later.
void UiSystem::raycast(glm::vec2 screen, std::vector<UiRaycastHit>& hits) const {
    layout();
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (n.graphic && n.graphic->raycastTarget && n.graphic->isActiveAndEnabled() &&
            n.rect->containsScreenPoint(screen))
            hits.push_back({n.object, i, sorted_[static_cast<size_t>(n.canvas)]->sortingOrder});
    }
}

// If several buttons share the name, the one drawn last is returned. A button that is covered or
// not interactable still counts.
std::optional<glm::vec2> UiSystem::locateButton(std::string_view objectName) const {
    layout();
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (!n.button || !n.button->isActiveAndEnabled() || n.object->name() != objectName) continue;
        return n.rect->screenBounds().center();
    }
    return std::nullopt;
}

Button* UiSystem::buttonAt(glm::vec2 screen) const {
    layout();
    const int node = hitNode(screen);
    return node < 0 ? nullptr : buttonForNode(node);
}

// ---- pointers and clicks ---------------------------------------------------------------

void UiSystem::pointerDown(int pointerId, glm::vec2 screen) {
    pointerCancel(pointerId);  // a press this id still held (a lost release) lets go first
    Button* button = buttonAt(screen);
    if (!button) return;
    // A count and not a flag, because two fingers may hold the same button and lifting one must
    // leave it pressed.
    ++button->pressCount_;
    presses_.push_back({pointerId, Ref<Button>(button)});
}

void UiSystem::releasePress(size_t index) {
    if (Button* button = presses_[index].button.get())
        button->pressCount_ = std::max(0, button->pressCount_ - 1);
    presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(index));
}

void UiSystem::pointerUp(int pointerId, glm::vec2 screen) {
    for (size_t i = 0; i < presses_.size(); ++i) {
        if (presses_[i].pointerId != pointerId) continue;
        Button* pressed = presses_[i].button.get();
        // Released before the click runs, because a handler may change the list of presses and
        // make the index stale. Nothing of the press is used after the handler returns.
        releasePress(i);
        // The click needs the release over the same button, which must still take clicks.
        if (pressed && buttonAt(screen) == pressed) {
            ++stats_.clicks;
            pressed->onClick.invoke();
        }
        return;
    }
}

void UiSystem::pointerCancel(int pointerId) {
    for (size_t i = 0; i < presses_.size(); ++i)
        if (presses_[i].pointerId == pointerId) {
            releasePress(i);
            return;
        }
}

void UiSystem::feedInput() {
    if (!input_) return;
    // Input taken over (a full-screen advert): a press held from before clicks nothing.
    if (input_->grabbed()) {
        while (!presses_.empty()) releasePress(presses_.size() - 1);
        return;
    }
    const int count = input_->touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch& touch = input_->getTouch(i);
        // Swipes made up from arrow keys start at the screen centre; they are gestures, not presses.
        if (touch.fingerId >= InputSystem::kKeySwipeFinger) continue;
        // Movement is ignored, as only the places of press and release matter: a finger that
        // slides off a button and back before lifting still clicks it.
        switch (touch.phase) {
            case TouchPhase::Began:
                pointerDown(touch.fingerId, touch.position);
                break;
            case TouchPhase::Ended:
                pointerUp(touch.fingerId, touch.position);
                break;
            case TouchPhase::Canceled:
                pointerCancel(touch.fingerId);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;
        }
    }
}

// ---- labels and drawing ----------------------------------------------------------------

bool UiSystem::addLabel(const gui::Rect& rect, std::string_view text, const gui::Style& style) {
    // Other passes are refused so that GUI code run once per pass queues its label a single time.
    if (engine_->phase() != FramePhase::Gui || engine_->guiPass() != GuiPass::Repaint) return false;
    if (labels_.size() >= kMaxLabels || labelText_.size() + text.size() > kLabelTextCapacity) {
        if (!labelOverflowLogged_) {
            log::errorf(
                "UI: more GUI labels in one frame than fit ({} labels, {} bytes); the rest are dropped",
                kMaxLabels, kLabelTextCapacity);
            labelOverflowLogged_ = true;
        }
        return false;
    }
    // Taken before the insert, as this is where the new text will start. The capacity check above
    // rules out reallocation, so the views stored for earlier labels stay valid.
    const size_t offset = labelText_.size();
    labelText_.insert(labelText_.end(), text.begin(), text.end());
    labels_.push_back({rect, std::string_view(labelText_.data() + offset, text.size()), style});
    return true;
}

void UiSystem::drawLabel(ImDrawList& list, const GuiLabel& label) {
    const bool bold = label.style.fontStyle == FontStyle::Bold;
    if (label.style.richText) {
        parseRichText(label.text, label.style.fontSize, bold, labelRuns_);
    } else {
        labelRuns_.clear();
        labelRuns_.push_back({0, label.text.size(), label.style.fontSize, bold, false, {1, 1, 1, 1}});
    }
    const TextFaces faces{font(FontStyle::Normal, label.style.fontSize),
                          font(FontStyle::Bold, label.style.fontSize)};
    // A width of 0 stands for no wrapping. The runs and the block are scratch members reused by
    // each label, so their contents last only until the next one.
    layoutText(label.text, labelRuns_, label.style.wordWrap ? label.rect.width : 0.0f, 1.0f,
               label.style.fontSize, faces, labelBlock_);
    const float screenHeight = static_cast<float>(Screen::height());
    // GUI rects run +Y down from the top; widget space runs +Y up from the bottom.
    const UiRect rect{label.rect.x, screenHeight - label.rect.y - label.rect.height, label.rect.width,
                      label.rect.height};
    // On a screen 600 high, a label at y 10 with height 20 gets a bottom edge at 600 - 10 - 20 =
    // 570. The mapping flips that to 600 - 570 = 30, the label's lower edge counted from the top.
    const uidraw::Mapping identity{glm::mat3(1.0f), screenHeight};
    drawTextBlock(list, *this, labelBlock_, label.text, rect, identity, label.style.alignment,
                  label.style.color);
}

void UiSystem::buildDrawData(Engine& engine) {
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    io.DisplaySize = ImVec2(width, height);
    // ImGui insists on a positive time step after its first frame, so a frame with no elapsed time
    // is given a tiny one.
    io.DeltaTime = std::max(engine.time().unscaledDeltaTime(), 1e-4f);
    ImGui::NewFrame();

    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Widgets may hang outside the screen or be rotated; the GPU clips, so cull nothing on the CPU.
    list.PushClipRect(ImVec2(-1e5f, -1e5f), ImVec2(1e5f, 1e5f), false);
    // Tints are set in a pass of their own because a button may tint a graphic that comes earlier
    // in the list than the button itself.
    for (const Node& n : nodes_)
        if (n.button && n.button->isActiveAndEnabled())
            if (Graphic* g = n.button->tintedGraphic()) g->stateTint_ = n.button->currentTint();
    int drawn = 0;
    for (const Node& n : nodes_) {
        if (!n.graphic || !n.graphic->isActiveAndEnabled()) continue;
        const DrawContext context{&list, height, n.scale, n.graphic->stateTint_};
        n.graphic->draw(*n.rect, context);
        ++drawn;
    }
    // Back to white after drawing, so a graphic whose button is later disabled or removed does not
    // keep the old tint.
    for (const Node& n : nodes_)
        if (n.graphic) n.graphic->stateTint_ = glm::vec4(1.0f);
    list.PopClipRect();

    // The foreground list is drawn after the background one, which puts the labels above all the
    // widgets whatever their sorting order.
    ImDrawList& over = *ImGui::GetForegroundDrawList();
    over.PushClipRect(ImVec2(-1e5f, -1e5f), ImVec2(1e5f, 1e5f), false);
    for (const GuiLabel& label : labels_) drawLabel(over, label);
    over.PopClipRect();

    ImGui::Render();
    if (glReady_) glRenderer_.render(*ImGui::GetDrawData());
    builtDrawData_ = true;
    stats_.drawn = drawn;
}

}  // namespace kv

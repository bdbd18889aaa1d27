// CharacterSelection: the 3D carousel of the playable characters — drag (only from the "SwipePanel"
// element), arrows, glide and zoom, locked look, price tag, and buy or select.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "menus/Character.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/ui/sprite.h"
#include "progress/Strings.h"

namespace kv {
class Button;
class Text;
}  // namespace kv
class CSCallback;
class ShopManager;

class CharacterSelection : public kv::Component {
  public:
    Strings prefstring;
    std::vector<Character> characters;
    int32_t startIndex = 0;
    float zAxis = 10.0f;
    float xOffset = 1.0f;
    glm::vec3 startObjectScale{2.0f, 2.0f, 2.0f};
    glm::vec3 zoomObjectScale{3.0f, 3.0f, 3.0f};
    float zoomSpeed = 10.0f;
    // An index into characters (-1: none); the record itself lives there.
    int32_t selectedCharacter = -1;
    // Each character's own materials, one per mesh part, saved before any lock look.
    std::vector<std::vector<kv::MaterialPtr>> materials;
    kv::Ref<kv::GameObject> rootUI;
    kv::Ref<kv::Button> buyUIButton;
    kv::Ref<kv::Text> charNameUIText;
    kv::MaterialPtr closeMaterial;
    kv::Ref<kv::Text> priceText;
    kv::Ref<kv::Text> selectButtonText;
    std::string pricePrefix, pricePostfix = "$", openedText = "Select";
    kv::Ref<kv::GameObject> pricebutton;
    int32_t current = 0;
    glm::vec3 mouseOriginX{0.0f};
    glm::vec3 mouseOffsetX{0.0f};
    kv::Ref<kv::GameObject> root;
    glm::vec3 v{0.0f};
    bool isScaling = false;
    bool isSelectorOn = false;
    int32_t buttonclickindex = 0;
    kv::Sprite selectsprite, selectedsprtie;
    kv::Ref<CSCallback> callback;
    kv::Ref<ShopManager> shopmanager;
    int32_t frontindex = 0;
    kv::Ref<kv::GameObject> leftButton, rightbutton;

    static constexpr float kPointerDepth = 3.0f;
    static constexpr float kZoomRate = 5.0f;
    static constexpr float kModelY = -0.6f;

    void Awake() override { Init(); }
    void Update() override;

    void Init();
    // Button handlers.
    void ShowSelector();
    void CloseSelector();
    void ClickToSelectCharacter();
    void leftclickbutton();
    void Rightclickbutton();

    void GoToCharacter(int index);
    void OpenCharacter(int index);
    void SelectCharacter(int index);
    // The selected record, or nullptr before any.
    Character* GetSelectedCharacter();
    // True when the first interface element under the pointer carries the tag "SwipePanel".
    bool OnSwipePanel();
    void ChangeCurrentIndex(int index, bool force);

    // Bought: the character's bought key, read with its own default, is 1.
    bool isBought(const Character& c) const;
    // The carousel position a drag leads to: start x minus the drag, kept within the list.
    static float dragTarget(float startX, float dragX, float xOffset, int count);
    // The index a carousel position shows: |x / xOffset| rounded, halves to even.
    static int indexAt(float x, float xOffset);

  private:
    bool valid(int index) const { return index >= 0 && index < static_cast<int>(characters.size()); }
    void setLook(int index, bool own);
    void setSelectedFlag(int index, bool on);
    void swipeLoop();
    void setArrows();
    glm::vec3 pointerWorld() const;
};

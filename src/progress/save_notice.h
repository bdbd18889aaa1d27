// SaveNotice: a short line in the window when the store cannot save (a full disk, a file that went
// away), shown once per spell of failures and gone after a few seconds; it takes no touches.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/text.h"

class SaveNotice : public kv::Component {
  public:
    // Seconds of real time the notice stays up (a pause does not hold it).
    float showSeconds = 5.0f;

    void Update() override;

    // How often the notice went up this session, and whether it is up now (tests, headless summary).
    int shownCount() const { return shown_; }
    bool showing() const;
    // The text of the notice last shown ("" before the first).
    const std::string& lastText() const { return text_; }

  private:
    void build();

    kv::GameObject* banner_ = nullptr;
    kv::Text* label_ = nullptr;
    int spellsSeen_ = 0;
    int shown_ = 0;
    float left_ = 0.0f;
    std::string text_;
};

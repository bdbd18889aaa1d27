/*
 * Forwards a label request to the current UiSystem, returning false when there is none.
 */
#include "platform/ui/gui.h"

#include "platform/ui/ui_system.h"

namespace kv::gui {

bool label(const Rect& rect, std::string_view text, const Style& style) {
    UiSystem* ui = UiSystem::current();
    return ui && ui->addLabel(rect, text, style);
}

}  // namespace kv::gui

/*
 * Stores a text control's string and emits a trace event only when the string differs.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace engine {

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Trace::Emit("ui_text", {{"object", gameObject().name}, {"text", text_}});
}

}  // namespace engine

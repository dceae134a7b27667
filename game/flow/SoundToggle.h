#pragma once
// The title screen's sound switch: it mutes or unmutes every sound and remembers the choice in
// the preference store, so the next start sounds (or stays silent) as the player left it.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}  // namespace engine

class SoundToggle : public engine::Component {
public:
    // 1 while the player has turned the sound off; a missing key (a fresh install) reads 0: sound on.
    static inline const std::string k_SoundMuted = "Eggscend_SoundMuted";

    engine::Text* label = nullptr;  // "SOUND ON" or "SOUND OFF"

    // Applies the stored choice and shows it (before the first frame, so no sound escapes).
    void Awake() override;
    // The switch's handler: flips the choice, applies, stores and shows it.
    void Toggle();

    static bool StoredMuted();
    // Shows the current choice on the label.
    void Show();
};

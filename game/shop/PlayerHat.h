#pragma once
// A hat that diamonds buy: the part on the root of each hat template. Its unlocked state lives in
// the saved record; the part holds only the hat's settings.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Pending.h"

namespace engine {
class Template;
}

class PlayerHat : public engine::Component {
public:
    // Scene settings.
    std::string hatId;  // as the saved record lists it
    int price = 0;      // in diamonds
    bool isFree = false;

    // Free, or bought earlier.
    bool IsUnlocked() const;
    // Buys the hat when it is not unlocked yet and the coins suffice (an equal count is enough);
    // true when the hat is unlocked afterwards. A purchase saves the record and is reported
    // (hat_bought, analytics) once that save is on the disk; `purchase`, when given, receives the
    // save, for what the caller shows after it (nothing to wait for when nothing was bought).
    bool Unlock(engine::Pending* purchase = nullptr);

    // The hat part of a hat template, answered by the template's prototype.
    static PlayerHat& Of(const engine::Template& hat);
};

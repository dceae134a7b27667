#pragma once
// A scene part that opens its configured address with the system when a control calls it.
#include <string>

#include "engine/core/Component.h"

namespace DorvPlatform {

class OpenUrl : public engine::Component {
public:
    std::string url;  // scene setting

    void OpenURL();
};

}  // namespace DorvPlatform

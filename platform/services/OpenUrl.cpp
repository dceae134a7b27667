/*
 * Hands the component's configured address to the system on request.
 */
#include "platform/services/OpenUrl.h"

#include "engine/device/Application.h"

namespace DorvPlatform {

void OpenUrl::OpenURL() { engine::Application::OpenURL(url); }

}  // namespace DorvPlatform

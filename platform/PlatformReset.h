#pragma once
// Tests: every service of the platform library back to its state at process start. A new service
// adds its own reset here, so no fixture can forget it.
namespace DorvPlatform {
void ResetForTests();
}

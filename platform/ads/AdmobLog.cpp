/*
 * Turns ad activity into two kinds of output: plain debug text and structured trace lines. The
 * debug text depends on the switch, while the trace functions write whether it is on or off.
 */
#include "platform/ads/AdmobLog.h"

#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "platform/ads/AdsDebug.h"

namespace DorvPlatform {

void AdmobLog::operator()(const std::string& line) const {
    if (!debug) return;
    engine::Debug::Log(line);
    AdsDebug::Log(line);
}

void TraceAdEvent(const char* kind, const char* event, int index, const std::string* message) {
    // "event" names the line itself, so what happened to the ad goes in "type".
    engine::Trace::Fields fields = {{"kind", kind}, {"type", event}};
    // A negative index, meaning no unit, is written as an empty value, so a reader cannot take -1
    // for a real position.
    fields["index"] = index >= 0 ? engine::Trace::Fields(index) : engine::Trace::Fields();
    if (message) fields["message"] = *message;
    engine::Trace::Emit("ad_event", fields);
}

void TraceAdRequest(const char* kind, int index, const std::string& unit, const sdk::ads::AdRequest& request) {
    engine::Trace::Fields extras = engine::Trace::Fields::object();
    for (auto& [key, value] : request.extras()) extras[key] = value;
    engine::Trace::Fields fields = {{"kind", kind}};
    fields["index"] = index >= 0 ? engine::Trace::Fields(index) : engine::Trace::Fields();
    fields["unit"] = unit;
    fields["extras"] = extras;
    // A request that leaves the child-directed setting unset is traced as false, the same as an
    // explicit false.
    fields["childDirected"] = request.childDirected().value_or(false);
    engine::Trace::Emit("ad_request", fields);
}

void TraceAdShow(const char* kind, int index) { engine::Trace::Emit("ad_show", {{"kind", kind}, {"index", index}}); }

}  // namespace DorvPlatform

#pragma once
// A record as compact JSON text and back, with the record's conversion hooks.
//
// T converts with to_json / from_json on nlohmann::ordered_json (so members keep their order).
// Optional hooks: T::OnSerializing() runs just before the record becomes text, and
// T::OnDeserialized() just after a record has been filled from text.
#include <memory>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/JsonDepth.h"

namespace DorvPlatform::Data {

template <typename T>
std::string ToSaveText(T& data) {
    if constexpr (requires { data.OnSerializing(); }) data.OnSerializing();
    nlohmann::ordered_json json = data;
    return json.dump();
}

// A save text nests two deep (the record, its hat list); far deeper is damage, refused before
// parsing, since parsing into member order copies nested values recursively.
inline constexpr int kMaxSaveTextNesting = 8;

// Any text the record's reader accepts, or only the exact text that ToSaveText makes of the record
// read (the same members in the same order, no whitespace, every value in its one written form).
enum class TextForm { Any, Exact };

template <typename T>
std::unique_ptr<T> FromSaveText(std::string_view text, TextForm form = TextForm::Any) {
    if (engine::JsonNestingDepth(text) > kMaxSaveTextNesting) throw std::runtime_error("Save text nests too deeply");
    auto json = nlohmann::ordered_json::parse(text);
    auto data = std::make_unique<T>();
    json.get_to(*data);
    if constexpr (requires { data->OnDeserialized(); }) data->OnDeserialized();
    if (form == TextForm::Exact && ToSaveText(*data) != text) {
        throw std::runtime_error("Save text is not in the form a save writes");
    }
    return data;
}

}  // namespace DorvPlatform::Data

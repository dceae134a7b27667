#pragma once
// How deeply arrays and objects nest in a JSON text, counted without building anything. Texts
// from outside are checked with it before they are parsed: a deeply nested value is copied and
// printed recursively, and a few hundred kilobytes of "[" would overflow the stack.
#include <algorithm>
#include <string_view>

namespace engine {

inline int JsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace engine

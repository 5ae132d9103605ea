#pragma once
// How deep objects and arrays nest in a JSON text (brackets inside strings do not count), so that a
// reader of outside JSON can refuse a text deeper than it will ever need before parsing it: the JSON
// library and the readers recurse once per level, and a few hundred kilobytes of brackets would run
// them out of stack. The text need not be valid JSON; the parser judges that afterwards.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Engine {

inline std::size_t JsonNesting(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Deeper than any profile or event the project writes, far below what would exhaust a stack.
constexpr std::size_t kDeepestJson = 100;

}  // namespace Engine

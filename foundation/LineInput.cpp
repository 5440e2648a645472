#include "foundation/LineInput.h"

namespace tavimo {

namespace {
LineInputHandler& currentHandler() {
    static LineInputHandler handler;
    return handler;
}
} // namespace

std::optional<MString> LineInput(const MString& title, const MString& prompt, const MString& initial,
                                 int maxChars) {
    if (const auto& handler = currentHandler()) return handler(title, prompt, initial, maxChars);
    return std::nullopt;
}

LineInputHandler installLineInputHandler(LineInputHandler handler) {
    LineInputHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

} // namespace tavimo

/*
 * Routes one-line text prompts to a single process-wide handler that the host installs. It also
 * works out the length limit, the note shown beside the field and the cut that enforces the limit.
 */
#include "foundation/LineInput.h"

#include <climits>

namespace tavimo {

namespace {
LineInputHandler& currentHandler() {
    // One handler for the whole process; an empty std::function means every request is cancelled.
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
    // Returns the previous handler, so a caller can put it back.
    LineInputHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

int lineInputUnits(int limit) {
    if (limit == 0) return kLineInputNoteUnits;
    // Negating INT_MIN would overflow, so it maps to INT_MAX instead.
    return limit < 0 ? (limit == INT_MIN ? INT_MAX : -limit) : limit;
}

MString lineInputNote(int limit, std::u16string_view note) {
    if (limit == 0) return MString(note);
    MString text(u";  ");
    if (limit < 0) text += u"英数字";
    // The number shown is the unit count from lineInputUnits, so -25 and 25 both show 25.
    text.append(MString::fromInt(lineInputUnits(limit)));
    text += u"文字以内";
    return text;
}

bool cutToLineInputLimit(MString& text, int limit) {
    const size_t units = size_t(lineInputUnits(limit));
    if (text.length() <= units) return false;
    // Text of 30 units with limit 25 keeps 25, or 24 when unit 25 would split a surrogate pair.
    text = MString(text.view().substr(0, surrogateSafeCut(text.view(), units)));
    return true;
}

} // namespace tavimo

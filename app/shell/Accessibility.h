// What screen readers and keyboard users get from every window of the program, set once for the
// whole application: drop-down lists read by their label with the choice as their value, and
// tables that Tab leaves (the arrows move inside them).
#pragma once

#include <QString>

namespace tavimo {

// Installs the program-wide accessibility rules on the running application. Idempotent.
void installAccessibility();

// What a screen reader says of a row that opens onto its breakdown (the marks "▶" and "▼" are
// for the eye only; the row's name is read without them).
QString rowOpenState(bool open);

} // namespace tavimo

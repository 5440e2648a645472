// What screen readers and keyboard users get from every window of the program, set once for the
// whole application: drop-down lists read by their label with the choice as their value, and
// tables that Tab leaves (the arrows move inside them).
#pragma once

class QObject;

namespace tavimo {

// Installs the program-wide accessibility rules on the running application. Idempotent.
void installAccessibility();

} // namespace tavimo

// Shows the core's messages through QMessageBox, with the beep of the same kind.
#pragma once

namespace tavimo {

void installQtMessageBoxHandler();

} // namespace tavimo

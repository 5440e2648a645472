// Process start of the desktop program: Qt set-up, fonts, message boxes, the main window.
#pragma once

namespace tavimo {

int runApplication(int argc, char** argv);

} // namespace tavimo

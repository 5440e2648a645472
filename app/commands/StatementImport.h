// The statement import command: the import dialog on the open book, one at a time, with the
// file handed over by a second copy, given on the command line or dropped on the window.
#pragma once

#include <QString>

class QWidget;

namespace tavimo {

class BookSession;

// Opens the import dialog (mode: 0 from an institution, 1 a statement file, 2 an e-money
// history) and reads `path` first when one is given (`handedOver`: another copy of the program
// passed it on). True when something was booked.
bool runStatementImport(BookSession& book, const QString& path, int mode, QWidget* parent,
                        bool handedOver = false);

} // namespace tavimo

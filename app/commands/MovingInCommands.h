// Moving in and moving out: another household book's export taken in through its dialog, the
// book written as a double-entry journal or as CSV in the common household service's layout,
// and today's account balances asked on a new book (and from the settings menu).
#pragma once

class QWidget;

namespace tavimo {

class MainWindow;

// Makes the actions (importOtherBookAction, exportJournalAction, exportCommonCsvAction,
// openingBalancesAction) as children of the window, connected to the commands below.
void makeMovingInActions(MainWindow& window);

void importOtherBookCommand(MainWindow& window);
void exportJournalCommand(MainWindow& window);
void exportCommonCsvCommand(MainWindow& window);
// Asks for today's balances; true when an adjustment was booked.
bool openingBalancesCommand(MainWindow& window);
// On a new book: the same question once the window is on the screen.
void offerOpeningBalances(MainWindow& window);

} // namespace tavimo

// The file menu's text import and export: the household data, the private goods, the events
// and the diary as tab-separated text, a new book made from a household data file, and the list
// shown on the summary page as CSV. The file formats are the core's (TextExport, TextImport);
// these commands ask for the files, show the progress and refresh the window.
#pragma once

#include "ledger/TextExport.h"

class QAction;

namespace tavimo {

class MainWindow;

// Makes the actions (exportAction, exportGoodsAction, exportEventAction, exportDiaryAction,
// importAction, importGoodsAction, importEventAction, importDiaryAction, importCreateNewAction,
// exportCsvAction) as children of the window, connected to the commands below.
void makeTextExchangeActions(MainWindow& window);

void exportTextCommand(MainWindow& window, TextFileKind kind);
void importTextCommand(MainWindow& window, TextFileKind kind);
void importCreateNewCommand(MainWindow& window);
// Only while the summary page shows a list by account, search, tag or shop.
void exportSummaryCsvCommand(MainWindow& window);

} // namespace tavimo

// The print commands of the main window: print, print preview, print settings and the output
// of the same pages to a PDF file. They draw the layout of the page on show, which the pages may
// name through the layout chooser.
#pragma once

#include "app/print/PrintLayouts.h"
#include "app/print/PrintSettings.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace tavimo {

class PageHost;

class PrintCommands : public QObject {
    Q_OBJECT
public:
    using LayoutChooser = std::function<std::optional<print::PrintLayout>()>;
    // The actions are made as children of `window`; `shownLayout` says which layout the page on
    // show prints.
    PrintCommands(PageHost& host, QWidget* window, LayoutChooser shownLayout);

    // The commands of a window, or null when it has none.
    static PrintCommands* of(const PageHost& host);

    QAction* printAction = nullptr;
    QAction* printPreviewAction = nullptr;
    QAction* printSettingsAction = nullptr;
    QAction* exportPdfAction = nullptr;

    void fillMenu(QMenu* menu) const;
    // Print, preview and PDF are offered only where the page shown has a layout (and the book
    // may be written).
    void updateEnabling();
    void setLayoutChooser(LayoutChooser chooser) { shownLayout_ = std::move(chooser); }
    print::PrintSettings& settings() { return settings_; }

    void print();
    void preview();
    void editSettings();
    void exportPdf();

private:
    // The layout to print, none when the page has none or there is no book.
    std::optional<print::PrintLayout> layoutToPrint() const;
    // The settings dialog on a copy of `settings`; true when it was confirmed.
    bool runSettingsDialog(print::PrintSettings& settings);

    PageHost& host_;
    QWidget* window_;
    LayoutChooser shownLayout_;
    print::PrintSettings settings_;
};

} // namespace tavimo

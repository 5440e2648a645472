// "印刷イメージ": the first page of the shown page's print layout on a sheet of paper, at the
// whole-page size or doubled, with the way to the print settings and to printing.
#pragma once

#include "app/print/PrintSettings.h"

#include <QDialog>

#include <functional>

class QScrollArea;
class QToolButton;

namespace tavimo {

namespace print {
class PageCanvas;
}

class PreviewPaper;

class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // `draw` draws the layout onto the prepared canvas; `settingsDialog` edits a copy of the
    // record (false when cancelled); `print` runs the print job.
    struct Actions {
        std::function<void(print::PageCanvas&)> draw;
        std::function<bool(print::PrintSettings&)> settingsDialog;
        std::function<void()> print;
    };
    PrintPreviewWindow(print::PrintSettings& settings, Actions actions, QWidget* parent = nullptr);

    int zoom() const { return zoom_; }
    QWidget* paper() const;

    QToolButton* shrinkButton = nullptr;
    QToolButton* enlargeButton = nullptr;
    QToolButton* wholeButton = nullptr;
    QToolButton* pageSetupButton = nullptr;
    QToolButton* printButton = nullptr;
    QToolButton* closeButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setZoom(int zoom);
    void placePaper();

    print::PrintSettings& settings_;
    Actions actions_;
    QScrollArea* scroll_ = nullptr;
    PreviewPaper* paper_ = nullptr;
    int zoom_ = 1;
};

} // namespace tavimo

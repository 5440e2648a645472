/*
 * Shows a print layout on a scaled sheet inside a scroll area, with buttons to change the zoom,
 * open page setup, print and close. PreviewPaper is the scrolled widget: it paints the sheet and
 * hands a PageCanvas, set up from the shared PrintSettings, to the draw action. PrintPreviewWindow
 * owns the buttons and the scroll area. Its placePaper asks previewPageSize for the sheet's pixel
 * size from the viewport and the zoom, and it runs on every zoom change, resize, show and accepted
 * page setup.
 */
#include "app/dialogs/PrintPreviewWindow.h"

#include "app/print/DrawingSurface.h"
#include "app/print/PageCanvas.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavimo {

// The paper: white, with a black shadow, the layout drawn at the paper's size.
class PreviewPaper : public QWidget {
public:
    PreviewPaper(print::PrintSettings& settings, std::function<void(print::PageCanvas&)> draw,
                 QWidget* parent)
        : QWidget(parent), settings_(settings), draw_(std::move(draw)) {
        setObjectName(QStringLiteral("previewPaper"));
        setAccessibleName(QStringLiteral("印刷イメージ"));
    }
    void setPaperSize(QSize size) {
        paperSize_ = size;
        update();
    }
    bool suppressed = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const QRect page(pageOrigin(), paperSize_);
        // The shadow sits 7 pixels right and down. This is why pageOrigin and placePaper reserve 7
        // extra pixels.
        painter.fillRect(page.translated(7, 7), Qt::black);
        painter.fillRect(page, Qt::white);
        // While the print action runs, any repaint shows only a blank sheet. A zero paper height
        // would make the dpi below divide by zero.
        if (suppressed || !draw_ || settings_.paperHeightTenths <= 0) return;
        painter.translate(page.topLeft());
        // The clip keeps the layout inside the sheet, off the shadow and the background.
        painter.setClipRect(QRect(QPoint(0, 0), paperSize_));
        print::DrawingSurface surface(painter);
        print::PageCanvas canvas;
        canvas.attach(&surface);
        const double heightMm = settings_.paperHeightTenths / 10.0;
        // Pixels per inch of paper height. For example, a 566-pixel sheet of 2970 tenths is 297
        // mm, or about 11.69 inches at 25.4 mm per inch, so 566 / 11.69 ≈ 48.4 rounds to 48.
        canvas.setDpi(int(paperSize_.height() / (heightMm / print::kMillimetresPerInch) + 0.5));
        // The window is in whole millimetres: 2100 tenths becomes 210.
        canvas.setWindow(0, 0, settings_.paperWidthTenths / 10, settings_.paperHeightTenths / 10);
        canvas.setDeviceSize(paperSize_.height(), paperSize_.width());
        canvas.setMarginsMm(settings_.left, settings_.right, settings_.top, settings_.bottom);
        draw_(canvas);
    }

private:
    QPoint pageOrigin() const {
        // This centres the sheet and its shadow together, and clamps the offset at 0 when the
        // sheet is larger than the widget.
        return QPoint(std::max(0, (width() - paperSize_.width() - 7) / 2),
                      std::max(0, (height() - paperSize_.height() - 7) / 2));
    }
    print::PrintSettings& settings_;
    std::function<void(print::PageCanvas&)> draw_;
    QSize paperSize_{400, 566};
};

PrintPreviewWindow::PrintPreviewWindow(print::PrintSettings& settings, Actions actions, QWidget* parent)
    : QDialog(parent), settings_(settings), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("PrintPreviewWindow"));
    setWindowTitle(QStringLiteral("印刷イメージ"));
    auto make = [this](QToolButton*& button, const char* name, const QString& caption, const QString& plain) {
        button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setAccessibleName(plain);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::StrongFocus);
    };
    make(shrinkButton, "shrinkButton", QStringLiteral("縮小(&S)"), QStringLiteral("縮小"));
    make(enlargeButton, "enlargeButton", QStringLiteral("拡大(&L)"), QStringLiteral("拡大"));
    make(wholeButton, "wholeButton", QStringLiteral("全表示(&A)"), QStringLiteral("全表示"));
    make(pageSetupButton, "pageSetupButton", QStringLiteral("用紙設定(&U)"), QStringLiteral("用紙設定"));
    make(printButton, "printButton", QStringLiteral("印刷(&P)"), QStringLiteral("印刷"));
    make(closeButton, "closeButton", QStringLiteral("Close(&C)"), QStringLiteral("Close"));

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("previewScroll"));
    scroll_->setAccessibleName(QStringLiteral("印刷イメージ"));
    scroll_->setAlignment(Qt::AlignCenter);
    // The paper receives its own copy of the draw function, because the parameter is taken by
    // value.
    paper_ = new PreviewPaper(settings_, actions_.draw, scroll_);
    scroll_->setWidget(paper_);

    auto* bar = new QHBoxLayout;
    for (QToolButton* b :
         {shrinkButton, enlargeButton, wholeButton, pageSetupButton, printButton, closeButton})
        bar->addWidget(b);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    // Shrink and whole-page both go back to zoom 1, so only two zoom levels are reachable.
    connect(shrinkButton, &QToolButton::clicked, this, [this] { setZoom(1); });
    connect(wholeButton, &QToolButton::clicked, this, [this] { setZoom(1); });
    connect(enlargeButton, &QToolButton::clicked, this, [this] { setZoom(2); });
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
    connect(pageSetupButton, &QToolButton::clicked, this, [this] {
        // The sheet is resized from the settings only when the setup dialog reports true.
        if (actions_.settingsDialog && actions_.settingsDialog(settings_)) placePaper();
    });
    connect(printButton, &QToolButton::clicked, this, [this] {
        if (!actions_.print) return;
        // The flag is cleared and a repaint is queued after the print job returns, so the layout
        // comes back on the sheet.
        paper_->suppressed = true;
        actions_.print();
        paper_->suppressed = false;
        paper_->update();
    });
    // This sets the first button states and the first sheet size.
    setZoom(1);
}

QWidget* PrintPreviewWindow::paper() const {
    return paper_;
}

void PrintPreviewWindow::setZoom(int zoom) {
    zoom_ = zoom;
    // At zoom 1, shrink and whole-page are greyed out; at zoom 2, enlarge is.
    shrinkButton->setEnabled(zoom != 1);
    wholeButton->setEnabled(zoom != 1);
    enlargeButton->setEnabled(zoom != 2);
    placePaper();
}

void PrintPreviewWindow::placePaper() {
    const QSize client = scroll_->viewport()->size();
    const print::PreviewSize size = print::previewPageSize(
        settings_.paperHeightPixels, settings_.paperWidthPixels, client.width(), client.height(), zoom_);
    paper_->setPaperSize(QSize(size.width, size.height));
    // The widget is at least as large as the viewport, so the scroll area centres a small sheet;
    // it grows past the viewport by the shadow when the sheet is larger, which brings in scroll
    // bars.
    paper_->resize(std::max(client.width(), size.width + 7), std::max(client.height(), size.height + 7));
}

void PrintPreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The fitted size depends on the viewport, so every resize recomputes it.
    placePaper();
}

void PrintPreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The viewport has its real size only once the window is shown.
    placePaper();
}

} // namespace tavimo

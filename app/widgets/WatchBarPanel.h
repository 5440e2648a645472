// The two budget watch bars beside the menu: each shows the running month's watched total as a
// share of its target, with the figures in its hint.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QWidget>

#include "ledger/WatchBars.h"

#include <array>

namespace tavimo {

class Ledger;

class WatchBarPanel : public QWidget {
    Q_OBJECT
public:
    explicit WatchBarPanel(QWidget* parent = nullptr);

    // Recomputed from the book as of `today`; without a book, or with the indicators off, the
    // panel hides.
    void refresh(Ledger* book, MDate today);
    const std::array<tavimo::WatchBar, 2>& bars() const { return bars_; }

    QSize sizeHint() const override;

signals:
    // The user double-clicked the bars (their settings are wanted).
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::array<tavimo::WatchBar, 2> bars_{};
};

} // namespace tavimo

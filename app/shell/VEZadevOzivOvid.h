// The main window: owns at most one open book and every command of the program.
#pragma once

#include <QMainWindow>

class QLabel;

namespace tavimo {

class VEZadevOzivOvid : public QMainWindow {
    Q_OBJECT
public:
    explicit VEZadevOzivOvid(QWidget* parent = nullptr);

    // "Tavimo - " and the open book's file name, or the no-file caption.
    void updateTitle();
    QString currentBookPath() const { return bookPath_; }

private:
    QString bookPath_;
    QLabel* todayLabel_ = nullptr;
};

} // namespace tavimo

// "品名変換条件の設定": one goods conversion rule, opened on a rule, on a statement line or empty.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QDialog>

#include "ledger/ConversionRuleOps.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavimo {

class GoodsNode;
class Ledger;
struct BankData;
struct RecordTag;

class ConversionRuleDialog : public QDialog {
    Q_OBJECT
public:
    // With a rule its fields are loaded; with a statement line (no rule) the line's; else empty.
    ConversionRuleDialog(Ledger& book, RecordTag* rule = nullptr, BankData* line = nullptr,
                         QWidget* parent = nullptr);

    // The stored rule, or none (cancelled, or only the line was given its goods).
    static RecordTag* edit(Ledger& book, RecordTag* rule, BankData* line, QWidget* parent = nullptr);

    RecordTag* storedRule() const { return stored_; }
    int32_t goods() const { return goods_; }
    // Sets the goods as "品名の選択" does after its checks; false when refused.
    bool chooseGoods(GoodsNode* goods);

    QCheckBox* registerCheck = nullptr;
    QComboBox* modeBox = nullptr;
    QLabel* matchLabel = nullptr;
    QLineEdit* matchEdit = nullptr;
    QLabel* goodsLabel = nullptr;
    QPushButton* goodsButton = nullptr;
    QRadioButton* outButton = nullptr;
    QRadioButton* inButton = nullptr;
    QRadioButton* bothButton = nullptr;
    QCheckBox* mergeCheck = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void modeChanged();
    void pickGoods();
    void updateEnabled();

private:
    void showGoods();
    int directions() const;
    void setDirections(int directions);

    Ledger& book_;
    RecordTag* rule_ = nullptr;
    BankData* line_ = nullptr;
    RecordTag* stored_ = nullptr;
    int32_t goods_ = 0;
    bool typeGiven_ = false;
    QButtonGroup* typeGroup_ = nullptr;
};

} // namespace tavimo

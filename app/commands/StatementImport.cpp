#include "app/commands/StatementImport.h"

#include "app/dialogs/StatementImportDialog.h"
#include "app/shell/BookSession.h"
#include "foundation/MsgBox.h"

#include <QPointer>

namespace tavimo {

namespace {
QPointer<StatementImportDialog> openDialog;
} // namespace

bool runStatementImport(BookSession& book, const QString& path, int mode, QWidget* parent, bool handedOver) {
    if (openDialog) {
        MsgBox(u"インポート処理中のため、実行できません。");
        return false;
    }
    if (book.isReadOnly()) return false;
    StatementImportDialog form(book.ledger(), StatementImportDialog::Mode(mode), parent);
    openDialog = &form;
    if (!path.isEmpty()) {
        // Shown before its file is read, so that the messages of the read stand over it.
        form.setWindowModality(Qt::ApplicationModal);
        form.show();
        form.openFile(path, handedOver);
    }
    form.exec();
    return form.booked();
}

} // namespace tavimo

/*
 * Forwards the shell's book operations to the one Ledger it owns for its whole life, converting
 * QString paths to and from the ledger's MString. Every password text handed in goes through
 * takeUtf8, which wipes it before the ledger gets its bytes. create and loadLedger start the undo
 * history. close, also run by the destructor, empties the edit buffers and gives back the pending
 * receipt before the ledger closes.
 */
#include "app/shell/BookSession.h"

#include "app/shell/QtText.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsOps.h"
#include "ledger/Ledger.h"

#include <QByteArray>

#include <string>

namespace tavimo {

namespace {
// Copies the password's UTF-8 bytes out of `text` and wipes the text.
std::string takeUtf8(QString& text) {
    QByteArray bytes = text.toUtf8();
    std::string out(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Overwrites the temporary byte copy; only the returned string still holds the password.
    bytes.fill('\0');
    wipeText(text);
    return out;
}
} // namespace

void wipeText(QString& text) {
    // Each character is overwritten before the text is emptied.
    text.fill(QChar(u'\0'));
    text.clear();
}

BookSession::BookSession(Folders folders) : book_(std::make_unique<Ledger>(std::move(folders))) {
    // The views start on today's date.
    book_->setCurrentDate(MDate::today());
}

BookSession::~BookSession() {
    // Closing at destruction makes no dated backup.
    close(false);
}

BookSession::OpenResult BookSession::openFile(const QString& path) {
    return book_->open(toMString(path));
}

bool BookSession::inUseByOther() const {
    return book_->isInUse();
}

bool BookSession::unlock(QString& password) {
    std::string bytes = takeUtf8(password);
    return book_->checkPassword(bytes);
}

bool BookSession::create(const QString& path) {
    if (!book_->newLedger(toMString(path))) return false;
    // The undo history of a new book begins right after it is made.
    book_->startHistory();
    return true;
}

bool BookSession::loadLedger() {
    if (!book_->openLedger(MDate::today())) return false;
    // Every change from the open on can be taken back step by step.
    book_->startHistory();
    return true;
}

bool BookSession::save() {
    return book_->save();
}

bool BookSession::commit() {
    return book_->commit(true);
}

std::vector<RecordTag*>& BookSession::pendingReceipt() {
    return book_->pendingReceipt();
}

void BookSession::discardPendingReceipt() {
    // Nothing to give back when no receipt is pending.
    if (!pendingReceipt().empty()) discardPendingReceiptLines(*book_, pendingReceipt());
}

void BookSession::close(bool backup) {
    // The buffers refer to this book's records, so they are emptied and the pending lines given
    // back while the ledger is still open.
    buffers_.clear();
    discardPendingReceipt();
    book_->closeLedger(backup);
}

bool BookSession::isOpen() const {
    return book_->isOpen();
}
bool BookSession::isReadOnly() const {
    return book_->isReadOnly();
}
QString BookSession::path() const {
    return toQString(book_->path());
}
QString BookSession::fileName() const {
    // File name and folder are both split from the ledger's stored path.
    return toQString(pathFileName(book_->path().view()));
}
QString BookSession::folder() const {
    return toQString(pathFolder(book_->path().view()));
}

// ---- goods-name file ----

bool BookSession::findGoodsFile() {
    // The ledger's nonzero answer means a file was found.
    return book_->findGoodsFile() != 0;
}

bool BookSession::loadGoodsFile(const QString& path) {
    return book_->loadGoodsFile(toMString(path));
}

std::optional<QString> BookSession::storedGoodsFile() const {
    // nullopt when the book names no goods-name file.
    if (auto stored = book_->goodsFilePath()) return toQString(*stored);
    return std::nullopt;
}

bool BookSession::recordGoodsFile(const QString& path) {
    return book_->setGoodsFilePath(toMString(path));
}

QString BookSession::goodsFilePath() const {
    // With no tree loaded the path is empty, and goods() is not asked.
    return book_->goodsLoaded() ? toQString(book_->goods().path()) : QString();
}

GoodsTree& BookSession::goods() {
    return book_->goods();
}

bool BookSession::updateGoodsFile(const QString& programFolder) {
    // A closed or read-only book, or one with no goods tree, gets nothing merged and answers
    // false.
    if (!book_->ledgerOpen() || book_->isReadOnly() || !book_->goodsLoaded()) return false;
    return updateGoodsFromMaster(*book_, toMString(programFolder));
}

// ---- settings block ----

const BookSettingsBlock& BookSession::settings() const {
    return book_->settings();
}
BookSettingsBlock& BookSession::settings() {
    return book_->settings();
}
void BookSession::markSettingsChanged() {
    book_->settings().markChanged();
}

MDate BookSession::currentDate() const {
    return book_->currentDate();
}
void BookSession::setCurrentDate(MDate date) {
    book_->setCurrentDate(date);
}

// ---- password ----

bool BookSession::hasPassword() const {
    return book_->hasPassword();
}

bool BookSession::setPassword(QString& password) {
    std::string bytes = takeUtf8(password);
    return book_->setPassword(bytes);
}

bool BookSession::checkPassword(QString& password) {
    std::string bytes = takeUtf8(password);
    return book_->checkPassword(bytes);
}

bool BookSession::removePassword() {
    return book_->removePassword();
}

} // namespace tavimo

#include "app/shell/BookSession.h"

#include "app/shell/QtText.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsFile.h"
#include "store/CARGO.h"
#include "store/M_TAG.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstring>
#include <string>

namespace tavimo {

namespace {
// The settings block is a named record of kind 30 whose value is 132.
constexpr int32_t kSettingsKind = 30;
constexpr int32_t kSettingsValue = 132;
constexpr size_t kSettingsAt = 4;

constexpr char16_t kBroken[] = u"ファイルが破損しています。\n\nこの家計簿ファイルは使用できません。";
constexpr char16_t kOverwriteBook[] =
    u"作成しようとしている家計簿ファイルは既に存在しています。\n上書きしてよろしいですか？\n\n"
    u"上書きしようとしているファイル名：\n";

// Copies the password's UTF-8 bytes out of `text` and wipes the text.
std::string takeUtf8(QString& text) {
    QByteArray bytes = text.toUtf8();
    std::string out(bytes.constData(), static_cast<size_t>(bytes.size()));
    bytes.fill('\0');
    wipeText(text);
    return out;
}
} // namespace

void wipeText(QString& text) {
    text.fill(QChar(u'\0'));
    text.clear();
}

// ---- BookSettings ----

BookSettings BookSettings::newLedger() {
    BookSettings s;
    s.bytes[10] = 1; // hints
    s.bytes[12] = 4; // accounting year from April
    s.bytes[13] = 1;
    s.bytes[14] = 6; // weeks start on Sunday
    s.bytes[15] = 1;
    s.bytes[16] = 1;
    s.bytes[17] = 1;
    s.bytes[18] = 4;
    s.bytes[19] = 1;
    s.bytes[20] = 1;
    s.bytes[21] = 1;
    s.bytes[22] = 16; // calculator on
    s.bytes[25] = 1;
    s.bytes[26] = 1;
    s.bytes[29] = 5; // the plain colour scheme
    s.bytes[34] = 1; // menu bar at the top
    return s;
}

bool BookSettings::setInt16(size_t at, int value) {
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
    const uint8_t lo = v & 0xFF, hi = v >> 8;
    if (bytes[at] == lo && bytes[at + 1] == hi) return false;
    bytes[at] = lo;
    bytes[at + 1] = hi;
    return true;
}

bool BookSettings::setByte(size_t at, uint8_t value) {
    if (bytes[at] == value) return false;
    bytes[at] = value;
    return true;
}

bool BookSettings::setPlacement(int top, int left, int height, int width, bool isMaximised) {
    bool changed = setInt16(0, top);
    changed = setInt16(2, left) || changed;
    changed = setInt16(4, height) || changed;
    changed = setInt16(6, width) || changed;
    // Any state but maximised reads as normal, so a stored odd value is left alone.
    if (isMaximised != maximised()) changed = setByte(8, isMaximised ? 2 : 0) || changed;
    return changed;
}

bool BookSettings::setMonthSoFar(bool on) {
    return setByte(38, on ? 1 : 0);
}

// ---- BookSession ----

BookSession::BookSession(Folders folders) : folders_(std::move(folders)), book_(std::make_unique<CARGO>()) {
    settings_ = BookSettings::newLedger();
    currentDate_ = MDate::today();
}

BookSession::~BookSession() {
    close(false);
}

BookSession::OpenResult BookSession::openFile(const QString& path) {
    return static_cast<OpenResult>(book_->open(toMString(path)));
}

bool BookSession::inUseByOther() const {
    return book_->isInUse();
}

bool BookSession::unlock(QString& password) {
    std::string bytes = takeUtf8(password);
    return book_->checkPassword(bytes);
}

bool BookSession::create(const QString& path) {
    if (QFileInfo::exists(path)) {
        MString text(kOverwriteBook);
        text.append(toMString(path));
        if (MsgBox(text, MString(), MsgError) != 1) return false;
    }
    // The ledger adds its first records here once it exists; today the book starts empty.
    if (!book_->create(toMString(path), CARGO::kRecordSize)) return false;
    settings_ = BookSettings::newLedger();
    settingsChanged_ = true;
    return true;
}

bool BookSession::loadLedger() {
    if (!book_->loadRecords()) {
        MsgBox(kBroken);
        return false;
    }
    readSettingsBlock();
    currentDate_ = MDate::today();
    return true;
}

bool BookSession::save() {
    writeSettingsBlock();
    return book_->save();
}

bool BookSession::commit() {
    writeSettingsBlock();
    return book_->commit(true);
}

void BookSession::close(bool backup) {
    if (!book_->isOpen()) return;
    writeSettingsBlock();
    book_->close();
    tree_.closeFile();
    if (backup) book_->makeAutomaticBackup();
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
    return toQString(pathFileName(book_->path().view()));
}
QString BookSession::folder() const {
    return toQString(pathFolder(book_->path().view()));
}

// ---- goods-name file ----

bool BookSession::findGoodsFile() {
    const auto stored = book_->goodsFilePath();
    return tavimo::findGoodsFile(tree_, stored ? *stored : MString(), book_->path(), folders_.data,
                                 folders_.sharedDocuments) != 0;
}

bool BookSession::loadGoodsFile(const QString& path) {
    return tree_.load(toMString(path), true);
}

std::optional<QString> BookSession::storedGoodsFile() const {
    if (auto stored = book_->goodsFilePath()) return toQString(*stored);
    return std::nullopt;
}

bool BookSession::recordGoodsFile(const QString& path) {
    return book_->setGoodsFilePath(toMString(path));
}

QString BookSession::goodsFilePath() const {
    return tree_.empty() ? QString() : toQString(tree_.path());
}

bool BookSession::updateGoodsFile(const QString& programFolder) {
    if (!book_->isOpen() || book_->isReadOnly() || tree_.empty()) return false;
    const MergePlan plan = mergeUpdateFile(tree_, toMString(programFolder));
    if (plan.status != MergeStatus::Merged) return false;
    // Moving the bookings of replaced private goods onto the new standard goods is the
    // ledger's; a book without a ledger has no bookings to move.
    tree_.setStandardLevel(plan.standardLevel);
    book_->setGoodsChangeCounter(static_cast<uint32_t>(plan.standardLevel));
    const bool stored = tree_.save();
    return commit() && stored;
}

// ---- settings block ----

void BookSession::readSettingsBlock() {
    settings_ = BookSettings::newLedger();
    settingsChanged_ = false;
    M_TAG* tag = book_->tags().findKindValue(kSettingsKind, kSettingsValue);
    if (!tag) return;
    std::memcpy(settings_.bytes.data(), book_->body(tag) + kSettingsAt, BookSettings::kSize);
}

void BookSession::writeSettingsBlock() {
    if (!settingsChanged_ || !book_->isOpen() || book_->isReadOnly() || !book_->recordsLoaded() ||
        book_->isLocked())
        return;
    M_TAG* tag = book_->tags().findKindValue(kSettingsKind, kSettingsValue);
    // A named record: kind at 0, the 52 bytes where a name would be, the value 132 at 60.
    if (!tag) tag = book_->addNamedRecord(u"-", kSettingsKind, kSettingsValue);
    if (!tag) return;
    std::memcpy(book_->body(tag) + kSettingsAt, settings_.bytes.data(), BookSettings::kSize);
    book_->markChanged(tag);
    settingsChanged_ = false;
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

// Creating a new ledger: the records every book starts with, in this order.
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "ledger/BuiltinCalendar.h"
#include "ledger/GoodsFile.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <array>

namespace tavimo {

namespace {
constexpr char16_t kOverwrite[] =
    u"作成しようとしている家計簿ファイルは既に存在しています。\n上書きしてよろしいですか？\n\n"
    u"上書きしようとしているファイル名：\n";
constexpr char16_t kGoodsFileMissing[] = u"品名ファイルが見つかりません。";

constexpr std::array<std::u16string_view, 2> kMailTitles = {u"★お買い物リストを送ります★",
                                                            u"★帰りに買ってきてください★"};
constexpr std::array<std::u16string_view, 2> kTags = {u"医療費", u"仕事経費"};
constexpr std::array<std::u16string_view, 8> kShopGroups = {
    u"スーパー", u"ドラッグストア", u"コンビニ、100均", u"ホームセンター",
    u"服屋さん", u"電器屋さん",     u"お食事処",        u"病院・調剤薬局"};
} // namespace

bool Ledger::newLedger(const MString& bookPath) {
    if (isOpen()) closeLedger();
    if (tree_.empty() &&
        tavimo::findGoodsFile(tree_, MString(), bookPath, folders_.data, folders_.sharedDocuments) == 0) {
        MsgBox(kGoodsFileMissing);
        return false;
    }
    if (fileExists(bookPath)) {
        MString question(kOverwrite);
        question.append(bookPath);
        if (MsgBox(question, MString(), MsgError) != MsgAnswerYes) return false;
    }
    resetLedger();
    if (!create(bookPath, kRecordSize)) return false;

    eventMarker_ = addEvent(makeEventBody(MDate::make(1, 1, 4), kEventMarkerKind, MDate(), kMarkerTitle));
    for (std::u16string_view title : kMailTitles)
        addNamedRecord(title, kKindMailTitle);
    for (const EventBody& body : builtinCalendarBodies())
        addEvent(body);
    // The settings are those of a new ledger; their record is made when they are first stored.
    settings_ = BookSettingsBlock::newLedger();
    display_ = DisplaySettingsBlock::defaults();

    RecordTag* cash = createAccount(kAccountCash, kKindCash);
    if (cash) cash->flags |= kAccountReserved;
    RecordTag* bank = createAccount(kAccountMainBank, kKindBank);
    if (bank) bank->flags |= kAccountReserved;
    createAccount(kAccountCard, kKindCard, 0, std::nullopt, bank);
    for (std::u16string_view name : kTags)
        newListItem(kKindTag, name);
    for (std::u16string_view name : kShopGroups)
        newListItem(kKindShopGroup, name);
    buildAccountLists();

    // The goods file gets its creation date at its first save; the book keeps the file's words
    // as they are then, so that the next open sees the same file.
    if (tree_.fileOpen()) tree_.save();
    setGoodsCreationDate(tree_.created().word());
    setGoodsBaseDate(tree_.idBaseDate().word());
    setGoodsChangeCounter(static_cast<uint32_t>(tree_.standardLevel()));
    setGoodsIdentifierBase(static_cast<uint32_t>(tree_.idBase()));
    setGoodsNextIdentifier(static_cast<uint32_t>(tree_.nextId()));
    ledgerOpen_ = true;
    return true;
}

} // namespace tavimo

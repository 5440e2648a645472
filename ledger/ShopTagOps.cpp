/*
 * Asks for names through LineInput and checks them against the other records of the same kind.
 * Names and group numbers are written into list-item bodies, and the records are marked changed.
 * Deletion is refused while any entry refers to the item; otherwise the record is freed and the
 * book's list reloaded.
 */
#include "ledger/ShopTagOps.h"

#include "foundation/LineInput.h"
#include "foundation/MsgBox.h"
#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"

namespace tavimo {

namespace {

// Only shop and tag records in use with a readable body pass. Group rows are shop records, so they
// pass too.
bool isListItem(Ledger& book, const RecordTag* item) {
    return item && !item->isFree() && (item->kind == kKindShop || item->kind == kKindTag) &&
           book.record(const_cast<RecordTag*>(item)) != nullptr;
}

// The item itself holding the name is no clash, so renaming to the same name succeeds.
bool nameTakenByOther(Ledger& book, const RecordTag* item, std::u16string_view name) {
    RecordTag* other = book.listItemByName(name, item->kind);
    return other && other != item;
}

} // namespace

RecordTag* newListItemAsked(Ledger& book, int32_t kind, std::optional<std::u16string_view> name) {
    MString text;
    if (name) {
        text = MString(*name);
    } else {
        const char16_t* prompt = kind == kKindShopGroup ? u"グループ名を入力"
                                 : kind == kKindShop    ? u"お店の名前を入力"
                                 : kind == kKindTag     ? u"タグの名称を入力"
                                                        : u"新規作成";
        // Cancelling gives no answer and makes nothing.
        const std::optional<MString> answer =
            LineInput(MString(prompt), MString(u";  20文字以内"), MString(), 0);
        if (!answer) return nullptr;
        text = *answer;
        // Only an answer typed in is cut with the message; a given name goes to newListItem
        // unchanged.
        if (text.length() > kListNameUnits) {
            text = cutUnits(text.view(), kListNameUnits);
            MsgBox(u"文字数を制限内に調整しました。");
        }
    }
    return book.newListItem(kind, text.view());
}

bool renameListItemTo(Ledger& book, RecordTag* item, std::u16string_view name) {
    if (!isListItem(book, item)) return false;
    const MString cut = cutUnits(name, kListNameUnits);
    // A name that is empty after cutting fails without a message.
    if (cut.empty()) return false;
    if (nameTakenByOther(book, item, cut.view())) {
        MsgBox(u"同じ名称のデータがあります");
        return false;
    }
    setListItemName(book.record(item), cut.view());
    book.markChanged(item);
    return true;
}

bool renameListItem(Ledger& book, RecordTag* item) {
    if (!isListItem(book, item)) return false;
    const MString title(item->kind == kKindShop ? u"お店の編集" : u"タグの編集");
    MString current = listItemName(book.record(item));
    // On a clash the cut answer is offered again as the starting text. An empty answer or
    // cancelling ends with false.
    for (;;) {
        const std::optional<MString> answer = LineInput(title, MString(), current, int(kListNameUnits));
        if (!answer || answer->empty()) return false;
        const MString cut = cutUnits(answer->view(), kListNameUnits);
        if (nameTakenByOther(book, item, cut.view())) {
            MsgBox(u"同じ名称のデータがあります");
            current = cut;
            continue;
        }
        return renameListItemTo(book, item, cut.view());
    }
}

bool setShopGroup(Ledger& book, RecordTag* shop, int groupNumber) {
    if (!isListItem(book, shop) || shop->kind != kKindShop) return false;
    uint8_t* b = book.record(shop);
    // An unchanged or negative group number gives false, so true always means the body changed.
    if (listItemIsGroup(b) || listItemGroupNumber(b) == groupNumber || groupNumber < 0) return false;
    setListItemGroupNumber(b, groupNumber);
    book.markChanged(shop);
    return true;
}

bool deleteListItem(Ledger& book, RecordTag* item, bool confirm) {
    if (!isListItem(book, item)) return false;
    // Every entry walked from firstEntry is checked for the shop slot or the tag slot.
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        if ((item->kind == kKindShop && entryShop(b) == item->slot) ||
            (item->kind == kKindTag && entryTag(b) == item->slot)) {
            MsgBox(u"削除できません。\n\n使用している項目です。");
            return false;
        }
    }
    if (confirm && MsgBox(u"削除していいですか？", MString(), MsgQuestion) != MsgAnswerYes) return false;
    const uint8_t* b = book.record(item);
    // The shops of a deleted group are set to group 0 before the group is freed.
    if (item->kind == kKindShop && listItemIsGroup(b)) {
        for (RecordTag* shop : book.shopsOfGroup(listItemGroupNumber(b))) {
            setListItemGroupNumber(book.record(shop), 0);
            book.markChanged(shop);
        }
    }
    const bool tag = item->kind == kKindTag;
    book.tags().free(item);
    if (tag)
        book.loadRecordList();
    else
        book.loadShopList();
    return true;
}

} // namespace tavimo

#include "ledger/ShopTagOps.h"

#include "foundation/LineInput.h"
#include "foundation/MsgBox.h"
#include "ledger/EntryRecord.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"
#include "ledger/tvCARGO.h"

namespace tavimo {

namespace {

bool isListItem(tvCARGO& book, const M_TAG* item) {
    return item && !item->isFree() && (item->kind == kKindShop || item->kind == kKindTag) &&
           book.record(const_cast<M_TAG*>(item)) != nullptr;
}

bool nameTakenByOther(tvCARGO& book, const M_TAG* item, std::u16string_view name) {
    M_TAG* other = book.listItemByName(name, item->kind);
    return other && other != item;
}

} // namespace

M_TAG* newListItemAsked(tvCARGO& book, int32_t kind, std::optional<std::u16string_view> name) {
    MString text;
    if (name) {
        text = MString(*name);
    } else {
        const char16_t* prompt = kind == kKindShopGroup ? u"グループ名を入力"
                                 : kind == kKindShop    ? u"お店の名前を入力"
                                 : kind == kKindTag     ? u"タグの名称を入力"
                                                        : u"新規作成";
        const std::optional<MString> answer =
            LineInput(MString(prompt), MString(u";  20文字以内"), MString(), 0);
        if (!answer) return nullptr;
        text = *answer;
        if (text.length() > kListNameUnits) {
            text = cutUnits(text.view(), kListNameUnits);
            MsgBox(u"文字数を制限内に調整しました。");
        }
    }
    return book.newListItem(kind, text.view());
}

bool renameListItemTo(tvCARGO& book, M_TAG* item, std::u16string_view name) {
    if (!isListItem(book, item)) return false;
    const MString cut = cutUnits(name, kListNameUnits);
    if (cut.empty()) return false;
    if (nameTakenByOther(book, item, cut.view())) {
        MsgBox(u"同じ名称のデータがあります");
        return false;
    }
    setListItemName(book.record(item), cut.view());
    book.markChanged(item);
    return true;
}

bool renameListItem(tvCARGO& book, M_TAG* item) {
    if (!isListItem(book, item)) return false;
    const MString title(item->kind == kKindShop ? u"お店の編集" : u"タグの編集");
    MString current = listItemName(book.record(item));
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

bool deleteListItem(tvCARGO& book, M_TAG* item, bool confirm) {
    if (!isListItem(book, item)) return false;
    for (M_TAG* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        if ((item->kind == kKindShop && entryShop(b) == item->slot) ||
            (item->kind == kKindTag && entryTag(b) == item->slot)) {
            MsgBox(u"削除できません。\n\n使用している項目です。");
            return false;
        }
    }
    if (confirm && MsgBox(u"削除していいですか？", MString(), MsgQuestion) != 1) return false;
    const uint8_t* b = book.record(item);
    if (item->kind == kKindShop && listItemIsGroup(b)) {
        for (M_TAG* shop : book.shopsOfGroup(listItemGroupNumber(b))) {
            setListItemGroupNumber(book.record(shop), 0);
            book.markChanged(shop);
        }
    }
    const bool tag = item->kind == kKindTag;
    book.tags().free(item);
    if (tag)
        book.loadTagList();
    else
        book.loadShopList();
    return true;
}

} // namespace tavimo

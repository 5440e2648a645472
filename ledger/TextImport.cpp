/*
 * Reads the tab-separated text files back into an open book, and can build a new book from a
 * household file. LineReader yields one line's fields at a time. On bad data a reader shows a
 * message, and a Yes answer lets the reading go on; the answer flows back through Tally::refuse as
 * the loop's go-on flag. HouseholdImport holds the state that spans lines: receipt grouping,
 * receipt numbers in use, whether provisional goods were made, and a failure flag that ends the
 * run at once without saving.
 */
#include "ledger/TextImport.h"

#include "foundation/DateFormat.h"
#include "foundation/DateParse.h"
#include "foundation/File.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordReader.h"
#include "ledger/AccountChanges.h"
#include "ledger/AccountRecord.h"
#include "ledger/ConversionRuleRecord.h"
#include "ledger/EntryOps.h"
#include "ledger/EventOps.h"
#include "ledger/EventRecord.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsFile.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace tavimo {

namespace {

using namespace std::string_view_literals;

constexpr std::u16string_view kProvisionalAccount = u"仮登録の口座";
constexpr std::u16string_view kRowText = u"　該当行番号：";
constexpr std::u16string_view kContinue = u"\n\n処理を続行しますか？";
constexpr std::u16string_view kAccountHint =
    u"この口座は、あとで変更することができます。\n\n(参考)"
    u"\n環境設定ページの［口座の管理］で、口座名の編集や口座の"
    u"「付け替え」ができます。\n　※口座名の編集をするには、口座名をダブルクリックしてください。\n"
    u"　※口座の「付け替え」をするには、付け替えたい口座を付け替え先口座にドロップしてください。\n";
constexpr std::u16string_view kProvisionalNotice =
    u"登録されていない品名がありました。\n未登録品名は、支出の部/仮登録品名/"
    u"に仮登録します。[品名の管理]ページで確認"
    u"してください。\n\n(参考)\n[品名の管理]ページで仮登録品名の登録や「付け替え」ができます。\n"
    u"　※仮登録品名を登録するには、既登録品名の該当箇所にドロップしてください。\n"
    u"　※品名の「付け替え」をするには、[Shift]"
    u"キーを押しながら付け替えたい品名にドラッグ＆ドロップしてください。";

// Appends the line number after kRowText, followed by "行目", for messages that point at a line.
MString lineText(int line) {
    MString t(kRowText);
    t.appendInt(line);
    t += u"行目";
    return t;
}

bool askStop(const MString& text) {
    // True unless the user answers Yes, so callers pass its negation as the go-on flag: Yes
    // continues and any other answer ends the reading.
    return MsgBox(text, MString(), MsgError) != MsgAnswerYes;
}

bool dateQuestionStops(int line) {
    MString t(u"日付の書式が正しくありません。このデータは処理できません。\n");
    t += lineText(line);
    t += u"\n\n※日付の書式は、'年/月/日'または "
         u"'月/日/年'でなければなりません。\n　また、日付は全て半角で指定してください。"
         u"年は４桁の西暦でなければなりません。\n\n処理を続行しますか？";
    return askStop(t);
}

// The text files' memos: two backslashes stand for a line break.
MString importedMemo(std::u16string_view text) {
    // This undoes the marker exportedMemo writes for each line break.
    MString m(text);
    m.lineBreaksToMarker(false);
    return m;
}

// Template dates write year 4000 (every year) as 9999.
MDate readDate(std::u16string_view text) {
    // Only the year text is replaced: "9999/毎月/末日" is parsed as "4000/毎月/末日". Any other text goes
    // to parseDate as it is, and the callers test the result for a null date.
    if (text.starts_with(u"9999/")) {
        std::u16string t(text);
        t.replace(0, 4, u"4000");
        return parseDate(t);
    }
    return parseDate(text);
}

// One line of a text file and its fields. The exports never quote, so a line with tabs is split
// at every tab as it stands; a line without one is read as CSV.
class LineReader {
public:
    bool open(const MString& path) {
        // The file is opened for shared reading. A failure shows its own message, so callers
        // return without another.
        if (!file_.open(path, File::ReadShared)) {
            MsgBox(u"ファイルを開くことができませんでした。");
            return false;
        }
        return true;
    }
    // Each call advances one line and increments the counter, so number() is the 1-based line of
    // the current fields. Returns false at the end of the file.
    bool next() {
        const MString* line = words_.nextLine(file_);
        if (!line) return false;
        ++number_;
        fields_.clear();
        std::u16string_view text = line->view();
        // Everything from the first NUL on is dropped.
        text = text.substr(0, text.find(u'\0'));
        // Tab splitting keeps empty fields: "a", tab, tab, "b" gives "a", "", "b", and a trailing
        // tab gives a final empty field. Fields therefore keep their positions even when blank.
        if (text.find(u'\t') != std::u16string_view::npos) {
            size_t start = 0;
            for (;;) {
                const size_t tab = text.find(u'\t', start);
                fields_.emplace_back(
                    text.substr(start, tab == std::u16string_view::npos ? tab : tab - start));
                if (tab == std::u16string_view::npos) break;
                start = tab + 1;
            }
        } else {
            // A line without a tab takes the WordReader's words for that line.
            for (int i = 0, n = words_.wordCount(); i < n; ++i)
                fields_.push_back(words_.word(i));
        }
        return true;
    }
    int number() const { return number_; }
    // A field past the end reads as empty. A short line then acts as if its missing fields were
    // blank, and leadingNumber reads them as 0.
    std::u16string_view field(size_t i) const { return i < fields_.size() ? fields_[i].view() : u""sv; }
    // True for a line with no fields or only empty ones; the household and events readers skip
    // such lines.
    bool blank() const {
        for (const MString& f : fields_)
            if (!f.empty()) return false;
        return true;
    }

private:
    File file_;
    WordReader words_;
    std::vector<MString> fields_;
    int number_ = 0;
};

// Counts the lines a reading took into the book and those it left out.
struct Tally {
    int taken = 0;
    int refused = 0;
    // Always true, so a reader can return take() as its go-on flag.
    bool take() {
        ++taken;
        return true;
    }
    // `goOn` passes through: false when the reading ends after this line.
    bool refuse(bool goOn) {
        ++refused;
        return goOn;
    }
    ImportResult result(ImportOutcome outcome) const { return {outcome, taken, refused}; }
};

void markUsed(GoodsNode* goods, int32_t bits) {
    // Null goods are ignored; otherwise the bits are or-ed into useBits and the tree marks the
    // node in use.
    if (!goods) return;
    goods->useBits |= bits;
    GoodsTree::markInUse(goods);
}

// A private goods made under `parent`, with its record.
GoodsNode* addPrivateGoods(Ledger& book, GoodsNode* parent, std::u16string_view name) {
    // Null when the tree makes no node or cannot attach it under `parent`; only an attached node
    // gets a private record.
    auto made = book.goods().newNode(name);
    GoodsNode* node = made ? book.goods().attachLastChild(parent, std::move(made)) : nullptr;
    if (!node) return nullptr;
    book.addPrivateRecord(makePrivate(book.goods(), node));
    return node;
}

GoodsNode* provisionalGoods(Ledger& book, std::u16string_view name) {
    // Every record the registration returns is added to the book. The returned node is null when
    // none was made.
    ProvisionalGoods p = registerProvisionalGoods(book.goods(), 0, name, false);
    for (const PrivateGoodsRecord& r : p.records)
        book.addPrivateRecord(r);
    return p.node;
}

bool acceptsChildren(const GoodsNode* parent) {
    // Nodes deeper than 3 always take children. Up to depth 3 it depends on the class: spending
    // from depth 2, income from depth 3, savings never, other classes always. An income node at
    // depth 2, for example, is refused.
    if (parent->depth() > 3) return true;
    switch (parent->nodeClass()) {
    case kClassSpending:
        return parent->depth() >= 2;
    case kClassIncome:
        return parent->depth() >= 3;
    case kClassSavings:
        return false;
    default:
        return true;
    }
}

// A "個人品名" line; false when the user ends the reading.
bool importPrivateGoodsLine(Ledger& book, const LineReader& in, Tally& tally) {
    // The name is cut to kListNameUnits before any lookup, so a longer name in the file is matched
    // and made in its cut form.
    const MString name = cutUnits(in.field(1), kListNameUnits);
    const std::u16string_view parentName = in.field(2);
    // The provisional category comes with its first goods.
    if (name == kNameProvisional) return true;
    if (name.empty()) return tally.refuse(true);
    GoodsTree& tree = book.goods();
    // A name already in the tree is never made again. The line counts as refused whatever the
    // answer; the answer only decides whether reading goes on.
    if (GoodsNode* existing = tree.find(name.view())) {
        MString t(u"インポートしようとしている品名は既に登録されています。\n\n品名：");
        t += name;
        t += u"\n\n品名のある場所：";
        t += GoodsTree::pathText(existing, 2, u"/");
        t += u"\n\nインポートを続行しますか？";
        return tally.refuse(MsgBox(t, MString(), MsgQuestion) == MsgAnswerYes);
    }
    if (parentName == kNameProvisional)
        return provisionalGoods(book, name.view()) ? tally.take() : tally.refuse(true);
    // An empty parent field, or one naming no node, gives the missing-parent message. A found
    // parent that acceptsChildren refuses, or a creation that fails, gives the cannot-create
    // message.
    GoodsNode* parent = parentName.empty() ? nullptr : tree.find(parentName);
    if (parent && acceptsChildren(parent) && addPrivateGoods(book, parent, name.view())) return tally.take();
    MString t(u"インポートしようとしている品名は登録できません。\n\n(原因)\n");
    t += parent ? u"指定した親ノード品名には子ノードを作成できません。"
                : u"指定した親ノード品名が存在しません。";
    t += u"\n　親ノード品名：";
    t += parentName;
    t += u"\n　登録する品名：";
    t += name;
    t += u"\n\nインポートを続行しますか？";
    return tally.refuse(MsgBox(t, MString(), MsgQuestion) == MsgAnswerYes);
}

// A "品名変換" line; false when the user ends the reading.
bool importRuleLine(Ledger& book, const LineReader& in, Tally& tally) {
    const std::u16string_view name = in.field(1);
    // findBookable looks up the goods the rule points at. When no goods is found, the rule below
    // is still built but nothing is stored.
    GoodsNode* goods = name.empty() ? nullptr : book.goods().findBookable(name);
    ConversionRule rule;
    // A nonzero field 3 selects matching by amount. The amount from field 2 is clamped to ±2e9
    // before truncation, so the int32 conversion stays in range: "99999999999" becomes 2000000000.
    rule.byAmount = leadingNumber(in.field(3)) != 0;
    if (rule.byAmount)
        rule.amount = int32_t(std::trunc(std::clamp(leadingNumber(in.field(2)), -2e9, 2e9)));
    else
        rule.text = cutUnits(in.field(2), rule::kTextUnits);
    RecordTag* made = nullptr;
    if (goods) {
        rule.goods = goods->id();
        // Savings goods keep the file's directions when field 4 is 1 to 3 (2.7 reads as 2);
        // anything else, blank included, gives 3. Other goods get 2 for income and 1 otherwise,
        // whatever the file says.
        if (goods->nodeClass() == kClassSavings) {
            const double d = leadingNumber(in.field(4));
            rule.directions = d >= 1 && d <= 3 ? int(d) : 3;
        } else {
            rule.directions = goods->nodeClass() == kClassIncome ? 2 : 1;
        }
        // A rule is added only when it has a condition: matching by amount, or a non-empty text.
        if (rule.byAmount || !rule.text.empty()) made = addConversionRule(book, rule);
    }
    if (made) {
        markUsed(goods, 529);
        return tally.take();
    }
    MString t(u"インポートしようとしている品名変換リストは登録できません。\n\n(原因)\n");
    // The message names the goods when none was found. Otherwise it reports a missing condition,
    // which is also what is shown when addConversionRule returns null.
    if (!goods) {
        t += u"変換しようとする品名が存在しません。\n　品名：";
        t += name;
    } else {
        t += u"変換条件が指定されていないか空欄です。";
    }
    t += u"\n\nインポートを続行しますか？";
    return tally.refuse(MsgBox(t, MString(), MsgQuestion) == MsgAnswerYes);
}

// False when nothing was made.
bool importShopLine(Ledger& book, const LineReader& in) {
    const std::u16string_view name = in.field(1), group = in.field(2);
    if (name.empty()) return false;
    // A line whose two names match makes a shop group, the way shopLines writes groups.
    if (name == group) return book.newListItem(kKindShopGroup, name) != nullptr;
    RecordTag* shop = book.newListItem(kKindShop, name);
    uint8_t* b = shop ? book.record(shop) : nullptr;
    if (!b) return false;
    // The item returned is left as it is when it is itself a group or the line names no group.
    if (listItemIsGroup(b) || group.empty()) return true;
    RecordTag* g = book.listItemByName(cutUnits(group, kListNameUnits).view(), kKindShop);
    const uint8_t* gb = g ? book.record(g) : nullptr;
    // An unknown group name, or one that belongs to a plain shop, leaves the shop without a group,
    // and the line still counts as taken.
    if (!gb || !listItemIsGroup(gb)) return true;
    setListItemGroupNumber(b, listItemGroupNumber(gb));
    book.markChanged(shop);
    return true;
}

// The initial balance of an account: an adjustment dated year 44, January 1, before every real
// date, and the value kept in the account record.
void setInitialBalance(Ledger& book, RecordTag* account, int32_t value) {
    uint8_t* ab = book.record(account);
    // Nothing happens when the account has no record or already holds this value.
    if (!ab || accountInitialBalance(ab) == value) return;
    RecordTag* found = nullptr;
    // The scan relies on the tags' order. It stops at the first dated key past year kNoYear, so
    // only the tags at the front are looked at. Among them, the first balance adjustment of this
    // account dated year kNoYear is chosen.
    for (RecordTag* t = book.tags().firstInUse(); t && !found; t = book.tags().next(t)) {
        if (t->key >= kFirstDatedKey && MDate(uint32_t(t->key)).year() > MDate::kNoYear) break;
        if (t->kind != kIdBalanceAdjustment) continue;
        const uint8_t* b = book.record(t);
        if (b && entryAccount(b) == account->slot && entryDate(b).year() == MDate::kNoYear) found = t;
    }
    if (found) {
        setEntryAmount(book.record(found), value);
        found->value = value;
        book.markChanged(found);
    } else if (GoodsNode* goods = ensureBalanceAdjustment(book.goods())) {
        EntryFields f;
        f.date = MDate::make(MDate::kNoYear, 1, 1);
        f.goods = goods->id();
        f.account = account->slot;
        f.amount = value;
        if (RecordTag* t = book.insertEntry(f)) t->flags |= kEntryIncome;
        markUsed(goods, kCodeEntry);
    }
    setAccountInitialBalance(book.record(account), value);
    book.markChanged(account);
}

bool isSavingsCategory(const Ledger& book, std::u16string_view name) {
    const GoodsNode* node = name.empty() ? nullptr : book.goods().find(name);
    // Matches only a savings-class node at depth 3 or deeper.
    return node && node->nodeClass() == kClassSavings && node->depth() >= 3;
}

bool rangeQuestionStops(int line) {
    MString t(u"金額または数量が扱える範囲を超えています。\n金額は±20億、数量は±2億を超える数値は設定"
              u"できません。"
              u"このデータは処理できません。\n\n");
    t += lineText(line);
    t += kContinue;
    return askStop(t);
}

// Payment day, payment month offset, holiday move and closing day of a card line, with the
// largest value each field of the settlement bits holds.
constexpr size_t kFirstCardField = 3;
constexpr double kCardFieldMax[] = {31, 3, 3, 31};

bool cardFieldsFit(const LineReader& in) {
    // Fields 3 to 6 are checked in turn against kCardFieldMax: a closing day of 32 or a negative
    // month offset fails. A blank or non-numeric field reads as 0 and passes.
    for (size_t i = 0; i < std::size(kCardFieldMax); ++i) {
        const double v = leadingNumber(in.field(kFirstCardField + i));
        if (v < 0 || v > kCardFieldMax[i]) return false;
    }
    return true;
}

// False when the user ends the reading.
bool importAccountLine(Ledger& book, const LineReader& in, Tally& tally) {
    const std::u16string_view head = in.field(0);
    MString name = cutUnits(in.field(1), kListNameUnits);
    if (name.empty()) return tally.refuse(true);
    // Any other first field, such as a savings category name that namedLine sends here, gives a
    // savings account.
    int32_t kind = head == u"現金口座"   ? kKindCash
                   : head == u"電子口座" ? kKindElectronicAccount
                   : head == u"預金口座" ? kKindBank
                   : head == u"信販口座" ? kKindCard
                                         : kKindSavingsAccount;
    GoodsNode* goods = book.goods().find(name.view());
    // A name that is also a goods name, unless that goods is a savings node deeper than 2, is not
    // used. The line goes to kProvisionalAccount as a bank account instead.
    if (goods && !(goods->nodeClass() == kClassSavings && goods->depth() > 2)) {
        name = MString(kProvisionalAccount);
        kind = kKindBank;
    }
    RecordTag* account = book.accountByName(name.view());
    // Values a field cannot hold refuse the line before anything is made.
    const bool card = kind == kKindCard && (!account || account->kind == kKindCard);
    if (card && !cardFieldsFit(in)) {
        MString t(u"クレジットカードの締め日・支払日の設定値が扱える範囲を超えています。"
                  u"このデータは処理できません。\n\n");
        t += lineText(in.number());
        t += kContinue;
        return tally.refuse(!askStop(t));
    }
    // Card lines keep their balance in field 8, all others in field 2. More than kAmountLimit in
    // either sign refuses the line, and the answer decides whether reading goes on.
    const double balance = leadingNumber(in.field(card ? 8 : 2));
    if (std::fabs(balance) > kAmountLimit) return tally.refuse(!rangeQuestionStops(in.number()));
    if (!account) {
        // Only a missing account is created. Savings goods deeper than 4 with no account yet get
        // one tied to them. A savings-kind line under a savings category other than kNameSavings
        // gets one under that category, of investment kind when the category's depth-4 ancestor is
        // kIdAccountGroup2. Anything else gets a plain account, and a card names its payer from
        // field 2.
        if (goods && goods->nodeClass() == kClassSavings && goods->depth() > 4 &&
            !book.accountOfGoods(goods->id()))
            account = book.createAccount(name.view(), kind, goods->id());
        else if (kind == kKindSavingsAccount && isSavingsCategory(book, head) && head != kNameSavings) {
            const GoodsNode* category = book.goods().find(head);
            const GoodsNode* group = GoodsTree::ancestorAtDepth(category, 4);
            const int32_t k =
                group && group->id() == kIdAccountGroup2 ? kKindInvestmentAccount : kKindSavingsAccount;
            account = book.createAccount(name.view(), k, 0, head);
        } else {
            RecordTag* payer = nullptr;
            if (kind == kKindCard) payer = book.accountByName(in.field(2));
            account = book.createAccount(name.view(), kind, 0, std::nullopt, payer);
        }
    }
    uint8_t* b = account ? book.record(account) : nullptr;
    // If creation failed or the account has no record, the line is refused and reading goes on.
    if (!b) return tally.refuse(true);
    // The payer is read again so that an existing card gets it too; a payer that is the card
    // itself is stored as 0. A nonzero field 7 sets bit 14, the bit accountLines writes in that
    // field.
    if (card) {
        RecordTag* payer = book.accountByName(in.field(2));
        setAccountGroupOrPayer(b, payer && payer != account ? payer->slot : 0);
        CardSettlement s;
        s.paymentDay = int(leadingNumber(in.field(kFirstCardField)));
        s.monthOffset = int(leadingNumber(in.field(kFirstCardField + 1)));
        s.holidayMove = int(leadingNumber(in.field(kFirstCardField + 2)));
        s.closingDay = int(leadingNumber(in.field(kFirstCardField + 3)));
        uint16_t bits = s.bits();
        if (leadingNumber(in.field(7)) != 0) bits |= uint16_t(1u << 14);
        setAccountSettlementBits(b, bits);
        book.markChanged(account);
    }
    // The balance is truncated toward zero: 1234.9 becomes 1234 and -5.5 becomes -5.
    setInitialBalance(book, account, int32_t(std::trunc(balance)));
    return tally.take();
}

// Holds the state of one household reading; run drives it line by line.
struct HouseholdImport {
    explicit HouseholdImport(Ledger& target) : book(target) {}
    Ledger& book;
    Tally tally;
    // Set when any line needed provisional goods, so run shows kProvisionalNotice once at the end.
    bool provisional = false;
    // Set by fail. run returns Failed right after that line, before the book is saved.
    bool failed = false;
    // lastReceiptField and lastReceiptDate are the previous entry line's receipt number and date
    // from the file; receipt is the book number that line got.
    int32_t lastReceiptField = 0;
    MDate lastReceiptDate;
    int32_t receipt = 0;

    // Receipt numbers the book uses; built on first need.
    std::unordered_set<int32_t> receiptsInUse;
    bool receiptsKnown = false;

    // A receipt number no entry of the book carries: the file's own when it is free, so that a
    // rebuilt book keeps its receipts' numbers, else the next one given out.
    int32_t newReceipt(int32_t fileNumber) {
        // The set is built on the first call from every entry except balance adjustments. Each
        // number handed out is then added to it.
        if (!receiptsKnown) {
            for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
                if (const uint8_t* b = t->kind != kIdBalanceAdjustment ? book.record(t) : nullptr)
                    if (const int32_t r = entryReceipt(b)) receiptsInUse.insert(r);
            receiptsKnown = true;
        }
        // A file number outside 1 to kMaxReceiptNumber, or one already taken, is replaced by
        // nextReceiptNumber until a free one comes. A 0 from there, or more than 1000 retries,
        // gives 0, meaning no receipt. File number 7 in a book that already holds 7 takes the next
        // free number instead.
        int32_t number = fileNumber;
        for (int tries = 0; number <= 0 || number > kMaxReceiptNumber || receiptsInUse.contains(number);
             ++tries) {
            number = book.nextReceiptNumber();
            if (number == 0 || tries > 1000) return 0;
        }
        receiptsInUse.insert(number);
        return number;
    }

    // Shows the line number and sets failed; the callers then return false, so run stops at once.
    void fail(int line) {
        MString t(u"例外が発生しました。インポート処理を中断します。\n\n　例外の発生した行番号：");
        t.appendInt(line);
        MsgBox(t);
        failed = true;
    }

    // The message appears only when the provisional account has to be created; later lines find it
    // by name.
    RecordTag* provisionalAccount() {
        if (RecordTag* a = book.accountByName(kProvisionalAccount)) return a;
        MsgBox(MString(u"口座を特定できないデータがありました。\n口座を特定できないデータは、すべて「仮登録の"
                       u"口座」に格納"
                       u"します。\n")
                   .append(kAccountHint));
        return book.createAccount(kProvisionalAccount, kKindBank);
    }

    // The exact field is tried first, then its cut form. An unknown name, or the name of savings
    // goods deeper than 2, makes a new bank account after a message, tied to those goods when no
    // account holds them yet. An empty field, the name of other goods, or a failed creation falls
    // back to the provisional account.
    RecordTag* accountFor(std::u16string_view field) {
        if (!field.empty())
            if (RecordTag* a = book.accountByName(field)) return a;
        const MString name = cutUnits(field, kListNameUnits);
        if (!name.empty()) {
            GoodsNode* goods = book.goods().find(name.view());
            const bool savings = goods && goods->nodeClass() == kClassSavings && goods->depth() > 2;
            if (!goods || savings) {
                MsgBox(MString(name)
                           .append(u" は、未登録口座です。\nこの名称の口座を新たに作成し、その口座にデータを"
                                   u"格納します。\n")
                           .append(kAccountHint));
                RecordTag* made = nullptr;
                if (savings && !book.accountOfGoods(goods->id()))
                    made = book.createAccount(name.view(), kKindBank, goods->id());
                if (!made) made = book.createAccount(name.view(), kKindBank);
                if (made) return made;
            }
        }
        return provisionalAccount();
    }

    // A data line: an entry, a budget or a fixed charge. False when the reading ends.
    bool dataLine(const LineReader& in, int state) {
        const int line = in.number();
        // Budgets keep only year and month, with day and time fields zeroed. Fixed charges get
        // year kNoYear, and entries drop the time.
        const bool budget = state == kCodeBudget, fixed = state == kCodeFixedTemplate;
        MDate date = readDate(in.field(1));
        if (date.isNull()) return tally.refuse(!dateQuestionStops(line));
        if (budget) date = date.withDayField(0).withTimeField(0);
        if (fixed) date = date.withYear(MDate::kNoYear);
        if (!budget && !fixed) date = date.dateOnly();

        // Amount and quantity are truncated toward zero. An amount over kAmountLimit or a quantity
        // over 200000000, in either sign, asks. A zero amount, which is also what a non-numeric
        // field gives, asks with its own message. A zero quantity becomes 1.
        const double amount = std::trunc(leadingNumber(in.field(3)));
        double quantity = std::trunc(leadingNumber(in.field(4)));
        if (std::fabs(amount) > kAmountLimit || std::fabs(quantity) > 200000000)
            return tally.refuse(!rangeQuestionStops(line));
        if (amount == 0) {
            MString t(u"金額の変換数値が0(ゼロ)"
                      u"です。\n金額に数値変換できない文字が含まれているか、空欄になっています。"
                      u"このデータは処理できません。\n\n");
            t += lineText(line);
            t += kContinue;
            return tally.refuse(!askStop(t));
        }
        if (quantity == 0) quantity = 1;

        const std::u16string_view goodsName = in.field(2);
        // kNameBalanceAdjustment always resolves to the adjustment goods, made when missing. Other
        // names go to findBookable with the budget flag.
        GoodsNode* goods = goodsName == kNameBalanceAdjustment ? ensureBalanceAdjustment(book.goods())
                                                               : book.goods().findBookable(goodsName, budget);
        // A node above the categories is left out silently, whatever its id.
        if (!goods)
            if (const GoodsNode* n = book.goods().find(goodsName); n && n->depth() < kCategoryDepth)
                return tally.refuse(true);
        // A name found nowhere becomes provisional goods under its cut name. If those cannot be
        // made, the reading fails.
        if (!goods) {
            goods = provisionalGoods(book, cutUnits(goodsName, kListNameUnits).view());
            if (!goods) {
                fail(line);
                return false;
            }
            provisional = true;
        }
        const bool adjustment = goods->id() == kIdBalanceAdjustment;
        // Goods above category depth, other than the adjustment, are refused silently whichever
        // lookup returned them.
        if (goods->depth() < kCategoryDepth && !adjustment) return tally.refuse(true);

        EntryFields f;
        f.date = date;
        f.goods = goods->id();
        f.amount = int32_t(amount);
        f.quantity = int32_t(quantity);
        f.kindCode = kCodeEntry;
        MString memo;
        if (!budget) {
            const double field0 = leadingNumber(in.field(0));
            // The adjustment's time field is set to kAdjustmentTime. Its receipt is the file's
            // first field truncated, or 0 beyond kAmountLimit; no receipt number is handed out for
            // it.
            if (adjustment) {
                f.date = date.withTimeField(kAdjustmentTime);
                f.receipt = std::fabs(field0) <= kAmountLimit ? int32_t(std::trunc(field0)) : 0;
            } else if (!fixed && field0 != 0) {
                const int32_t number = std::fabs(field0) <= kMaxReceiptNumber ? int32_t(field0) : -1;
                if (receipt == 0 || number != lastReceiptField || !date.sameDay(lastReceiptDate))
                    receipt = newReceipt(number);
                lastReceiptField = number;
                lastReceiptDate = date;
                f.receipt = receipt;
            }
            const std::u16string_view accountField = in.field(5);
            // A fixed charge written with kUnknownAccount keeps account 0. Every other line
            // resolves its account, and a null result fails the reading.
            RecordTag* account =
                fixed && accountField == kUnknownAccount ? nullptr : accountFor(accountField);
            if (!account && !(fixed && accountField == kUnknownAccount)) {
                fail(line);
                return false;
            }
            f.account = account ? account->slot : 0;
            // A non-empty shop field gets its shop through newListItem; an empty one leaves the
            // shop unset.
            if (RecordTag* shop = in.field(6).empty() ? nullptr : book.newListItem(kKindShop, in.field(6)))
                f.shop = shop->slot;
            std::u16string_view last = in.field(7);
            // A last field "//food//x" gives tag "food" and memo "x". A leading "//" without a
            // closing marker leaves the whole field as the memo.
            if (last.starts_with(u"//")) {
                if (const size_t end = last.find(u"//", 2); end != std::u16string_view::npos) {
                    if (RecordTag* tag = book.newListItem(kKindTag, last.substr(2, end - 2)))
                        f.tag = tag->slot;
                    last = last.substr(end + 2);
                }
            }
            memo = importedMemo(last);
        }
        // Looks for the suffixes entryLines writes after the amount. In "1000[80](12)" the amount
        // reads 1000, the text after '[' gives tax 80, and the text after '(' gives statement
        // number 12, which also makes the entry a statement. A tax beyond kAmountLimit is dropped,
        // and a statement number beyond it becomes 0.
        if (!fixed) {
            const std::u16string_view amountField = in.field(3);
            if (const size_t at = amountField.find(u'['); at != std::u16string_view::npos) {
                const double tax = std::trunc(leadingNumber(amountField.substr(at + 1)));
                if (std::fabs(tax) <= kAmountLimit) f.outsideTax = int32_t(tax);
            }
            if (const size_t at = amountField.find(u'('); at != std::u16string_view::npos) {
                const double number = std::trunc(leadingNumber(amountField.substr(at + 1)));
                f.statementNumber = std::fabs(number) <= kAmountLimit ? int32_t(number) : 0;
                f.kindCode = kCodeStatement;
            }
        }

        // Fixed charges skip insertEntry and are stored as templates.
        if (fixed) {
            storeFixedCharge(in, f, goods);
            return tally.take();
        }
        // The memo, empty for budgets, goes in with the entry. A null tag fails the reading.
        RecordTag* stored = book.insertEntry(f, memo.view());
        if (!stored) {
            fail(line);
            return false;
        }
        // Adjustments add their signed amount to the account, whichever their goods' side.
        if (adjustment) stored->flags |= kEntryIncome;
        // Budgets mark their goods with kCodeBudget, entries with their own kind code, entry or
        // statement.
        markUsed(goods, budget ? kCodeBudget : f.kindCode);
        return tally.take();
    }

    // The template as written, its date with the n-th weekday code kept.
    void storeFixedCharge(const LineReader& in, EntryFields f, GoodsNode* goods) {
        // f is a copy, so these changes stay local; the receipt is forced to 0.
        f.kindCode = kCodeFixedTemplate;
        f.receipt = 0;
        EntryBody b = makeEntryBody(f);
        // Holiday move keeps 1 or 2 and stores 0 for anything else. Applied and auto entry become
        // 1 for any nonzero field. The fixed-amount byte is 1 when the quantity is at least 1.
        const double move = leadingNumber(in.field(8));
        b[fixedcharge::kHolidayMove] = uint8_t(move == 1 || move == 2 ? move : 0);
        b[fixedcharge::kApplied] = leadingNumber(in.field(9)) != 0 ? 1 : 0;
        b[fixedcharge::kAutoEntry] = leadingNumber(in.field(10)) != 0 ? 1 : 0;
        b[fixedcharge::kFixedAmount] = f.quantity >= 1 ? 1 : 0;
        // The tag is filled by hand, with the date word as key, the goods id as value and the
        // quantity as value2, and then inserted.
        RecordTag* tag = book.tags().newTag();
        std::memcpy(tag->body, b.data(), b.size());
        tag->kind = kKindFixedCharge;
        tag->value = f.goods;
        tag->value2 = f.quantity;
        tag->key = int32_t(f.date.word());
        if (goods->isIncome()) tag->flags |= kEntryIncome;
        book.tags().insert(tag);
        markUsed(goods, kCodeFixedTemplate);
    }

    // False when the reading ends.
    bool namedLine(const LineReader& in) {
        // The order of tests matters: a head holding "お店" is a shop line even if it also holds
        // "口座". Any other head holding "口座", or naming a savings category, is an account line.
        const std::u16string_view head = in.field(0);
        if (head == u"個人品名") return importPrivateGoodsLine(book, in, tally);
        if (head == u"品名変換") return importRuleLine(book, in, tally);
        if (head.find(u"お店") != std::u16string_view::npos)
            return importShopLine(book, in) ? tally.take() : tally.refuse(true);
        // Savings accounts are written under the name of their category.
        if (head.find(u"口座") != std::u16string_view::npos || isSavingsCategory(book, head))
            return importAccountLine(book, in, tally);
        if (head.find(u"品名ファイル") != std::u16string_view::npos || in.number() == 1) return true;
        MString t(u"「家計簿データ」のインポート中に区分不明のデータがありました。\n\n不明の区分：");
        t += head;
        t += u"\n\nインポート処理を続行しますか？";
        return tally.refuse(!askStop(t));
    }

    ImportResult run(const MString& path) {
        LineReader in;
        if (!in.open(path)) return tally.result(ImportOutcome::Failed);
        bool stopped = false;
        while (!stopped && in.next()) {
            if (in.blank()) continue;
            const std::u16string_view head = in.field(0);
            bool goOn;
            // Entry lines start with their receipt number, so an empty head, a digit or a minus
            // selects the entry reader. A head holding "予算" or "固定" selects the budget or
            // fixed-charge reader, and everything else goes to namedLine.
            if (head.empty() || (head[0] >= u'0' && head[0] <= u'9') || head[0] == u'-')
                goOn = dataLine(in, kCodeEntry);
            else if (head.find(u"予算") != std::u16string_view::npos)
                goOn = dataLine(in, kCodeBudget);
            else if (head.find(u"固定") != std::u16string_view::npos)
                goOn = dataLine(in, kCodeFixedTemplate);
            else
                goOn = namedLine(in);
            // A failure returns before the save and the list rebuilding below.
            if (failed) return tally.result(ImportOutcome::Failed);
            stopped = !goOn;
        }
        // A reading the user stopped still saves what it took and rebuilds the lists, then reports
        // Stopped instead of Done.
        book.save();
        book.buildAccountLists();
        book.loadShopList();
        book.loadRecordList();
        book.goods().numberNodes();
        if (provisional) MsgBox(MString(kProvisionalNotice));
        return tally.result(stopped ? ImportOutcome::Stopped : ImportOutcome::Done);
    }
};

int weatherCode(std::u16string_view name) {
    // Maps a weather name back to the code weatherName writes; an unknown or empty name gives 0.
    static constexpr std::pair<std::u16string_view, int> table[] = {
        {u"晴れ", 2}, {u"快晴", 1},     {u"曇り", 4},   {u"雨", 10},
        {u"雪", 12},  {u"地ふぶき", 7}, {u"みぞれ", 11}};
    for (const auto& [n, code] : table)
        if (n == name) return code;
    return 0;
}

} // namespace

double leadingNumber(std::u16string_view text) {
    // Skips leading blanks and tabs, then reads an optional sign and digits with at most one
    // point. It stops at the first other character or after 40 characters. " -12.5kg" gives -12.5,
    // "1,000" gives 1, "1.2.3" gives 1.2 and ".5" gives 0.5. A text without a digit, full-width
    // digits included, gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    std::string ascii;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ascii += char(text[i++]);
    bool digits = false, point = false;
    for (; i < text.size() && ascii.size() < 40; ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c);
            digits = true;
        } else if (c == u'.' && !point) {
            ascii += '.';
            point = true;
        } else {
            break;
        }
    }
    return digits ? std::strtod(ascii.c_str(), nullptr) : 0.0;
}

ImportResult importHouseholdData(Ledger& book, const MString& path) {
    // Without an open ledger, nothing is read and a default result is returned.
    if (!book.ledgerOpen()) return {};
    HouseholdImport import(book);
    return import.run(path);
}

ImportResult importPrivateGoods(Ledger& book, const MString& path) {
    if (!book.ledgerOpen()) return {};
    LineReader in;
    if (!in.open(path)) return {};
    Tally tally;
    ImportOutcome outcome = ImportOutcome::Done;
    // Only "個人品名" lines are read and all others are skipped, so a household file works as a source
    // too. The goods are renumbered afterwards, but the book is not saved here.
    while (in.next())
        if (in.field(0) == u"個人品名" && !importPrivateGoodsLine(book, in, tally)) {
            outcome = ImportOutcome::Stopped;
            break;
        }
    book.goods().numberNodes();
    return tally.result(outcome);
}

ImportResult importEvents(Ledger& book, const MString& path) {
    if (!book.ledgerOpen()) return {};
    LineReader in;
    if (!in.open(path)) return {};
    Tally tally;
    ImportOutcome outcome = ImportOutcome::Done;
    while (in.next()) {
        const std::u16string_view label = in.field(0);
        const int32_t kind = label == u"記念"   ? kEventAnniversary
                             : label == u"休日" ? kEventHolidayPlan
                             : label == u"予定" ? kEventPlan
                                                : 0;
        if (kind == 0) {
            if (label == u"予約" || in.number() == 1 || in.blank()) continue;
            MString t(u"「予定・記念日データ」のインポート中に種別不明のデータがありました。\n\n種別不明のデ"
                      u"ータ：");
            t += label;
            t += u"\n\nインポート処理を続行しますか？";
            if (!tally.refuse(!askStop(t))) {
                outcome = ImportOutcome::Stopped;
                break;
            }
            continue;
        }
        MDate start = readDate(in.field(1));
        if (start.isNull()) {
            if (!tally.refuse(!dateQuestionStops(in.number()))) {
                outcome = ImportOutcome::Stopped;
                break;
            }
            continue;
        }
        // parseTime puts the time from field 2 into the start and the time from field 4 into the
        // end.
        parseTime(in.field(2), start);
        MDate end = readDate(in.field(3));
        parseTime(in.field(4), end);
        // The note is cut to 100 units and the title to kEventTitleUnits. An event that cannot be
        // made, or that has no record, is refused and reading goes on.
        const MString note = cutUnits(importedMemo(in.field(6)).view(), 100);
        RecordTag* event =
            createEvent(book, start, cutUnits(in.field(5), kEventTitleUnits).view(), kind, note.view());
        if (uint8_t* b = event ? book.record(event) : nullptr) {
            setEventEndDate(b, end);
            book.markChanged(event);
            tally.take();
        } else {
            tally.refuse(true);
        }
    }
    // The calendar is refreshed and the book saved whether the reading ran to the end or was
    // stopped.
    book.calendarChanged();
    book.save();
    return tally.result(outcome);
}

ImportResult importDiary(Ledger& book, const MString& path) {
    if (!book.ledgerOpen()) return {};
    LineReader in;
    if (!in.open(path)) return {};
    Tally tally;
    ImportOutcome outcome = ImportOutcome::Done;
    while (in.next()) {
        // Only "日記" lines count; the header and other lines are passed over without a count.
        if (in.field(0) != u"日記") continue;
        const MDate date = readDate(in.field(1)).dateOnly();
        if (date.isNull()) {
            if (in.number() == 1) continue;
            if (!tally.refuse(!dateQuestionStops(in.number()))) {
                outcome = ImportOutcome::Stopped;
                break;
            }
            continue;
        }
        RecordTag* existing = nullptr;
        // The first note-kind event on the same day is the one the line would replace. Declining
        // the overwrite refuses the line, but reading goes on.
        for (RecordTag* e : eventRecords(book))
            if (const uint8_t* b = e->kind == kEventNote ? book.record(e) : nullptr;
                b && eventDate(b).sameDay(date)) {
                existing = e;
                break;
            }
        if (existing) {
            MString t(u"インポートしようとしているデータと同じ日の日記があります。\n");
            t += formatDate(date, u"/L");
            t += u"\n\nインポートしようとしているデータで書き換えますか？";
            if (askStop(t)) {
                tally.refuse(true);
                continue;
            }
        }
        // The text is cut to 1024 units, and the title is its first line cut to kEventTitleUnits.
        // An empty title becomes the formatted date followed by "の日記".
        const MString text = cutUnits(importedMemo(in.field(3)).view(), 1024);
        MString title = cutUnits(text.view(), kEventTitleUnits);
        title.cutAt(u"\r\n");
        title.cutAt(u"\n");
        if (title.empty()) title = formatDate(date, u"WL").append(u"の日記");
        // An existing diary gets the new texts; otherwise a note event is created. A failure
        // either way shows a message and stops the reading with this line refused.
        RecordTag* diary = existing ? changeEventTexts(book, existing, title.view(), text.view())
                                    : createEvent(book, date, title.view(), kEventNote, text.view());
        uint8_t* b = diary ? book.record(diary) : nullptr;
        if (!b) {
            MsgBox(u"日記を全てインポートできませんでした。");
            tally.refuse(false);
            outcome = ImportOutcome::Stopped;
            break;
        }
        // The weather code goes into the 32-bit field at byte 8, where diaryText reads it.
        putI32(b + 8, weatherCode(in.field(2)));
        book.markChanged(diary);
        tally.take();
    }
    book.calendarChanged();
    book.save();
    return tally.result(outcome);
}

namespace {

// A new book starts with a cash account, a main bank account and a card. When the file names none
// of them under its own name, the user renamed it: the first account line of its kind whose name
// the book does not know gives it that name back, so that the rebuilt book keeps it (and its
// reserved mark) instead of an unused starting account beside a new one.
void renameStartingAccounts(Ledger& book, const MString& textPath) {
    std::vector<std::pair<int32_t, MString>> named;
    LineReader in;
    if (!in.open(textPath)) return;
    // Collects the kind and cut name of each cash, bank and card account line, stopping at the
    // first shop or data line.
    while (in.next()) {
        const std::u16string_view head = in.field(0);
        // Account lines come before the shops, rules, fixed charges, budgets and entries.
        if (head.find(u"お店") != std::u16string_view::npos || head.empty() || head[0] == u'-' ||
            (head[0] >= u'0' && head[0] <= u'9'))
            break;
        const int32_t kind = head == u"現金口座"   ? kKindCash
                             : head == u"預金口座" ? kKindBank
                             : head == u"信販口座" ? kKindCard
                                                   : 0;
        if (kind != 0 && !in.field(1).empty())
            named.emplace_back(kind, cutUnits(in.field(1), kListNameUnits));
    }
    // Each starting account that exists with its starting name and kind is checked. When no line
    // uses that name, it takes the first collected name of its kind that is neither an account nor
    // a goods name yet. With a cash line "wallet" and no line for kAccountCash, the starting cash
    // account becomes "wallet", and importAccountLine then finds it by name and sets its balance.
    for (const auto& [kind, start] :
         {std::pair{kKindCash, kAccountCash}, std::pair{kKindBank, kAccountMainBank},
          std::pair{kKindCard, kAccountCard}}) {
        RecordTag* account = book.accountByName(start);
        if (!account || account->kind != kind) continue;
        if (std::any_of(named.begin(), named.end(), [&](const auto& n) { return n.second == start; }))
            continue;
        for (const auto& [k, name] : named)
            if (k == kind && !book.accountByName(name.view()) && !book.goods().find(name.view())) {
                renameAccount(book, account, name.view());
                break;
            }
    }
}

} // namespace

// Returns false when the file cannot be opened, the user declines the default goods file, the book
// cannot be made, or the import fails. When `result` is given it gets the import's counts, and
// true is returned even for a reading the user stopped.
bool importIntoNewBook(Ledger& book, const MString& textPath, const MString& newBookPath,
                       ImportResult* result) {
    if (result) *result = ImportResult{};
    MString goodsName;
    {
        LineReader in;
        if (!in.open(textPath)) return false;
        if (in.next() && in.next() && in.field(0).starts_with(u"品名ファイル")) goodsName = in.field(1);
    }
    const Folders& folders = book.folders();
    bool namedFile = false;
    if (!goodsName.empty()) {
        // findGoodsFile returns nonzero when it found the file. A named file that cannot be found
        // asks whether to use the default goods file; any answer but Yes ends before a book is
        // made.
        if (findGoodsFile(book.goods(), goodsName, newBookPath, folders.data, folders.sharedDocuments) != 0) {
            namedFile = true;
        } else if (askStop(u"バックアップファイルに指定されている品名ファイルが見つかりませんでした。\n\nデフ"
                           u"ォルトの品名"
                           u"ファイルを使用しますか？")) {
            return false;
        }
    }
    // Without a named file, the default goods file is looked for only when no goods are loaded
    // yet.
    if (!namedFile && !book.goodsLoaded())
        findGoodsFile(book.goods(), MString(), newBookPath, folders.data, folders.sharedDocuments);
    if (!book.newLedger(newBookPath)) return false;
    // Named in the book unless it is the default file beside it (found there by every tool), so
    // that the book opens without looking in this program's folders.
    const MString& goodsPath = book.goods().path();
    const bool besideTheBook =
        goodsPath == joinPath(pathFolder(newBookPath.view()).view(), kDefaultGoodsFileName);
    if (namedFile || (book.goodsLoaded() && !goodsPath.empty() && !besideTheBook))
        book.setGoodsFilePath(goodsPath);
    // Renaming runs before the import so that the account lines find the starting accounts by
    // their new names.
    renameStartingAccounts(book, textPath);
    const ImportResult read = importHouseholdData(book, textPath);
    if (result) *result = read;
    // A failed import closes the new book with false and shows a message; otherwise the book is
    // closed the normal way.
    if (read.outcome == ImportOutcome::Failed) {
        book.closeLedger(false);
        MsgBox(u"ファイルを開くことができませんでした。");
        return false;
    }
    book.closeLedger();
    return true;
}

} // namespace tavimo

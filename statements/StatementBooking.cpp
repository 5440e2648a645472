/*
 * Opens a statement file by its extension, keeps a copy beside the book, chooses goods for each
 * statement line, and books the lines into an account. prepareStatementLines runs chooseGoods then
 * markAlreadyBooked. Rules, names and section defaults fill line.goods before lines matching
 * imported entries are marked done. bookStatementLines then asks for confirmation and stores ready
 * lines with goods. It turns matching automatic entries into statement entries, updates card
 * repayments for the touched days, and commits once.
 */
#include "statements/StatementBooking.h"

#include "foundation/MsgBox.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordReader.h"
#include "ledger/CardRepayments.h"
#include "ledger/ConversionRuleRecord.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "statements/BankCsvReader.h"
#include "statements/EmoneyReader.h"
#include "statements/OfxReader.h"
#include "statements/StatementFields.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <system_error>
#include <utility>

namespace tavimo {

namespace {

constexpr std::u16string_view kNeedsFileType =
    u"CSVファイルを取り込もうとしていますが、\n金融機関が不明です。\n\nファイル形式を選択してください。";
constexpr std::u16string_view kBooked = u"データを取り込みました。";
constexpr int kCopyTries = 999;

bool isOrdinaryGoods(const GoodsNode* node) {
    return node && node->id() >= kFirstOrdinaryGoodsId;
}

// Goods that entries can be booked under.
GoodsNode* bookableGoods(Ledger& book, int32_t id) {
    // Ids below kFirstGoodsId never name bookable goods, so a zero id gives none.
    GoodsNode* node = id >= kFirstGoodsId ? book.goods().find(id) : nullptr;
    return node && node->id() >= kFirstGoodsId ? node : nullptr;
}

bool spendingSide(const GoodsNode* node) {
    return node->nodeClass() != kClassIncome && node->nodeClass() != kClassSavings;
}

// A goods named like the description, on the side the money went.
GoodsNode* goodsNamed(Ledger& book, const BankData& line) {
    if (line.description.empty()) return nullptr;
    GoodsNode* found = nullptr;
    book.goods().walk(nullptr, [&](GoodsNode* node) {
        // The first ordinary goods whose name equals the description wins. Money out skips income
        // goods and money in skips the spending side; a line of unknown direction takes either.
        if (found || !isOrdinaryGoods(node) || node->name() != line.description) return;
        if (line.direction == DirectionOut && node->isIncome()) return;
        if (line.direction == DirectionIn && spendingSide(node)) return;
        found = node;
    });
    return found;
}

RecordTag* automaticEntryToSettle(Ledger& book, const BankData& line, const RecordTag* account) {
    // Looks only at entries of the line's own day. It wants an automatic entry whose tag kind is
    // the settling goods and that belongs to the account, by slot or by the account's value.
    for (RecordTag* tag : book.entriesBetween(line.date, line.date)) {
        const uint8_t* b = book.record(tag);
        if (!b || tag->kind != line.settleGoods || entryKindCode(b) != kCodeAutomatic) continue;
        if (entryAccount(b) == account->slot || line.settleGoods == account->value) return tag;
    }
    return nullptr;
}

MString memoWithDescription(Ledger& book, const uint8_t* body, const MString& description) {
    MString memo = entryMemo(body) ? book.text(entryMemo(body)) : MString();
    // The two parts are joined by "、" only when both are non-empty.
    if (!memo.empty() && !description.empty()) memo += u"、";
    memo += description;
    return memo;
}

} // namespace

namespace {

// The first bytes of a statement file, as much as a statement is read at most.
std::string statementFileBytes(const MString& path) {
    constexpr std::streamsize kMostRead = 4'000'000;
    std::ifstream in(std::filesystem::path(path.toUtf8()), std::ios::binary);
    std::string bytes(size_t(kMostRead), '\0');
    in.read(bytes.data(), kMostRead);
    // A file that cannot be opened gives no bytes, and a larger one is cut at kMostRead.
    bytes.resize(size_t(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}

} // namespace

int statementTextEncoding(const MString& path, int chosen) {
    return chosen == EncodingUnknown ? guessTextEncoding(statementFileBytes(path)) : chosen;
}

StatementOpen openStatementFile(const MString& path, const StatementSource* definition, int encoding) {
    StatementOpen result;
    const MString extension = pathExtensionUpper(path.view());
    // OFX and TXT files both go to the OFX reader and are not given an encoding here.
    if (extension == u"OFX" || extension == u"TXT") {
        result.read = readOfx(path);
    } else if (extension == u"CSV") {
        const std::string bytes = statementFileBytes(path);
        if (encoding == EncodingUnknown) encoding = guessTextEncoding(bytes);
        result.encoding = encoding;
        // A decoding fault is reported alongside the read, not instead of it.
        result.decodeFault = !bytes.empty() && !decodesCleanly(bytes, encoding);
        // An e-money history is recognised before any bank definition is used. A CSV file that is
        // neither needs a format chosen.
        if (isEmoneyHistory(path, encoding)) {
            result.read = readEmoneyHistory(path, encoding);
        } else if (definition && definition->fileType == kSourceFileCsv) {
            result.read = readBankCsv(path, *definition, encoding);
        } else {
            result.outcome = StatementOpenOutcome::NeedsFileType;
            result.message = MString(kNeedsFileType);
        }
    } else {
        result.outcome = StatementOpenOutcome::UnknownExtension;
        result.message = MString(u"拡張子：");
        result.message += pathExtension(path.view());
        result.message +=
            u"\nファイルを開くことができません。\n\nOFX形式またはCSV形式以外のファイルは開けません。";
    }
    return result;
}

MString keepStatementCopy(const MString& bookPath, const MString& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const MString folder = joinPath(pathFolder(bookPath.view()).view(), kStatementCopyFolder);
    const fs::path from(path.toUtf8());
    const fs::path into(folder.toUtf8());
    const fs::path fromFolder = fs::weakly_canonical(from, error).parent_path();
    // A statement already in the copy folder is not copied again, and its own path is returned.
    if (!error && fromFolder == fs::weakly_canonical(into, error) && !error) return path;
    if (!fs::is_regular_file(from, error)) return MString();
    fs::create_directories(into, error);
    if (!fs::is_directory(into, error)) return MString();

    const MString base = pathBaseName(path.view());
    const MString extension = pathExtensionUpper(path.view());
    // Tries "name.CSV", then "name(1).CSV" up to "name(999).CSV", with the extension upper-cased;
    // names already taken are passed over.
    for (int n = 0; n <= kCopyTries; ++n) {
        MString name = base;
        if (n > 0) {
            name += u"(";
            name.appendInt(n);
            name += u")";
        }
        if (!extension.empty()) {
            name += u".";
            name += extension;
        }
        const MString target = joinPath(folder.view(), name.view());
        const fs::path to(target.toUtf8());
        if (fs::exists(fs::symlink_status(to, error))) continue;
        // Without overwrite: a file that appeared meanwhile makes the copy fail, not replaced.
        if (fs::copy_file(from, to, fs::copy_options::none, error)) return target;
        // A failed copy to a name that still does not exist ends the search with no path. If the
        // name has meanwhile appeared, the next number is tried.
        if (!fs::exists(fs::symlink_status(to, error))) return MString();
    }
    return MString();
}

void chooseGoods(Ledger& book, std::vector<BankData>& lines) {
    std::vector<ConversionRule> rules;
    for (RecordTag* tag : conversionRules(book))
        rules.push_back(readConversionRule(book, tag));
    const GoodsNode* other = book.goods().sections().other;
    const GoodsNode* income = book.goods().sections().income;

    for (BankData& line : lines) {
        // Lines that cannot be booked lose any goods, so they can never be booked later.
        if (line.state == LineNotBookable) {
            line.goods = 0;
            line.settleGoods = 0;
            continue;
        }
        // Goods already set on a line are kept.
        if (line.goods != 0) continue;
        for (const ConversionRule& rule : rules) {
            // directions is used as a bit mask, so a rule for money out only is skipped for
            // money-in lines.
            if ((rule.directions & line.direction) == 0) continue;
            // By amount, a rule needs an exact match, such as 1080 for 1080. By text, its words
            // must appear in the description, and an empty text never matches.
            const bool matches = rule.byAmount
                                     ? rule.amount == line.amount
                                     : !rule.text.empty() && line.description.view().find(rule.text.view()) !=
                                                                 std::u16string_view::npos;
            if (!matches) continue;
            // A rule whose goods went away is passed over rather than ending the walk.
            GoodsNode* goods = bookableGoods(book, rule.goods);
            if (!goods) continue;
            line.goods = goods->id();
            // A settling rule also marks the goods whose automatic entry the line may take over
            // when booked.
            line.settleGoods = rule.settles ? goods->id() : 0;
            break;
        }
        if (line.goods != 0) continue;
        if (GoodsNode* named = goodsNamed(book, line)) {
            line.goods = named->id();
        } else if (line.direction == DirectionIn) {
            line.goods = income ? income->id() : 0;
        } else {
            line.goods = other ? other->id() : 0;
        }
    }
}

int markAlreadyBooked(Ledger& book, std::vector<BankData>& lines, const RecordTag* account) {
    if (!account) return 0;
    // One walk over the entries: the imported ones of this account, by day and number.
    std::set<std::pair<uint32_t, int32_t>> imported;
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        const uint8_t* b = book.record(tag);
        if (!b || entryKindCode(b) != kCodeStatement) continue;
        // An entry belongs to the account by its account slot or by a tag kind equal to the
        // account's value.
        if (entryAccount(b) != account->slot && tag->kind != account->value) continue;
        imported.emplace(entryDate(b).dateKey(), entryStatementNumber(b));
    }
    int marked = 0;
    for (BankData& line : lines) {
        // Only ready lines can be marked, and the match is on day and number alone. The count
        // returned is of newly marked lines.
        if (line.state != LineReady) continue;
        if (imported.count({line.date.dateKey(), line.transactionNumber}) == 0) continue;
        line.state = LineDone;
        ++marked;
    }
    return marked;
}

void prepareStatementLines(Ledger& book, std::vector<BankData>& lines, const RecordTag* account) {
    chooseGoods(book, lines);
    markAlreadyBooked(book, lines, account);
}

MString statementSourceLabel(const StatementSource* definition, StatementFormat format) {
    if (definition) {
        MString label = definition->name;
        label += definition->fileType == kSourceFileOfx ? u"(OFX)" : u"(CSV)";
        return label;
    }
    switch (format) {
    case StatementFormat::Ofx:
        return MString(u"OFX");
    case StatementFormat::BankCsv:
        return MString(u"CSV");
    case StatementFormat::Emoney:
        break;
    }
    return MString(u"電子マネーの履歴");
}

BookingResult bookStatementLines(Ledger& book, std::vector<BankData>& lines, RecordTag* account,
                                 bool newestFirst, const MString* label) {
    BookingResult result;
    const auto& accounts = book.accounts();
    // The account must be a live account of this book; otherwise nothing is booked and the result
    // is refused.
    if (!account || std::find(accounts.begin(), accounts.end(), account) == accounts.end() ||
        !book.record(account)) {
        result.refused = true;
        return result;
    }
    if (label) {
        MString question = *label;
        question += u"形式のデータを\n「";
        question += book.accountNameOf(account->slot);
        question += u"」口座に取り込みます。\nよろしいですか？";
        // Without a label, nothing is asked.
        if (MsgBox(question, MString(), MsgQuestion) != MsgAnswerYes) {
            result.refused = true;
            return result;
        }
    }

    std::vector<std::pair<RecordTag*, MDate>> touched;
    for (size_t k = 0; k < lines.size(); ++k) {
        // newestFirst walks the list from its last line to its first; index keeps each line's
        // place for the result.
        const size_t index = newestFirst ? lines.size() - 1 - k : k;
        BankData& line = lines[index];
        if (line.state != LineReady || line.goods == 0) continue;
        GoodsNode* goods = bookableGoods(book, line.goods);
        // Amounts must be from 1 to kAmountLimit and the date complete; other lines stay ready and
        // are skipped.
        if (!goods || line.amount <= 0 || line.amount > kAmountLimit || !isFullDate(line.date)) continue;
        const MDate date = line.date.dateOnly();

        // The account must move the way the line says: money in under a goods of the spending
        // side (a refund) or money out under an income goods is booked with a negative amount.
        const bool moneyIn = line.direction == DirectionIn;
        int32_t amount = line.amount;
        // Money out of 500 under an income goods becomes -500, and money in of 500 under a
        // spending goods also becomes -500. An unknown direction keeps 500.
        if (line.direction != DirectionUnknown && moneyIn != goods->isIncome()) amount = -amount;

        if (line.settleGoods != 0)
            if (RecordTag* automatic = automaticEntryToSettle(book, line, account)) {
                const uint8_t* b = book.record(automatic);
                EntryFields e = readEntry(b);
                // A negative quantity is turned positive and the entry takes the line's amount, so
                // it always settles. Otherwise the amounts must already be equal.
                if (e.quantity < 0) {
                    e.quantity = -e.quantity;
                    e.amount = amount;
                }
                if (e.amount == amount) {
                    e.kindCode = kCodeStatement;
                    e.statementNumber = line.transactionNumber;
                    const MString memo = memoWithDescription(book, b, line.description);
                    if (RecordTag* stored = storeEntry(book, automatic, e, memo.view())) {
                        line.state = LineDone;
                        result.booked.push_back({index, stored, true, false});
                        // A settled line is done, and its automatic entry is the booked one. A
                        // failure to store falls through to a new entry.
                        continue;
                    }
                }
            }

        EntryFields f;
        f.date = date;
        f.goods = goods->id();
        f.account = account->slot;
        f.amount = amount;
        f.quantity = 1;
        f.kindCode = kCodeStatement;
        f.statementNumber = line.transactionNumber;
        bool transfer = false;
        // Money in under a savings goods owned by another account is a transfer. It is booked on
        // the owner account, under this account's goods, with the unsigned line amount.
        if (moneyIn && GoodsTree::inSubtree(goods, book.goods().sections().savings)) {
            // Money in from another account: it leaves that account and enters this one.
            RecordTag* owner = book.accountOfGoods(goods->id());
            GoodsNode* ownGoods = bookableGoods(book, account->value);
            if (owner && owner != account && ownGoods) {
                f.account = owner->slot;
                f.goods = ownGoods->id();
                f.amount = line.amount;
                goods = ownGoods;
                transfer = true;
            }
        }
        RecordTag* entry = storeEntryUnderGoods(book, goods, f, line.description.view(), true);
        // A line whose entry could not be stored stays ready.
        if (!entry) continue;
        line.state = LineDone;
        result.booked.push_back({index, entry, false, transfer});
        // Records the account the entry was booked on, which for a transfer is the owner account.
        touched.emplace_back(book.accountBySlot(f.account), date);
    }

    // New entries on a card keep its automatic repayments up to date, the earlier days first.
    std::sort(touched.begin(), touched.end(), [](const auto& a, const auto& b) {
        if (a.second.dateKey() != b.second.dateKey()) return a.second.dateKey() < b.second.dateKey();
        return std::less<const RecordTag*>()(a.first, b.first);
    });
    // Sorting by day, then account, brings equal pairs together, so unique keeps one per account
    // and day.
    touched.erase(std::unique(touched.begin(), touched.end(),
                              [](const auto& a, const auto& b) {
                                  return a.first == b.first && a.second.sameDay(b.second);
                              }),
                  touched.end());
    // updateRepayments runs for the earliest days first, once for each account and day.
    for (const auto& [touchedAccount, day] : touched)
        if (touchedAccount) updateRepayments(book, touchedAccount, day);

    // Commits and reports once, and only when at least one line was booked.
    if (!result.booked.empty()) {
        book.commit(false);
        MsgBox(MString(kBooked));
    }
    return result;
}

bool removeStatementSourceAsked(Ledger& book, RecordTag* definition) {
    if (!definition) return false;
    // Removes only after a yes answer; any other answer returns false and changes nothing.
    if (MsgBox(MString(u"削除します。よろしいですか？"), MString(), MsgQuestion) != MsgAnswerYes)
        return false;
    removeStatementSource(book, definition);
    return true;
}

bool recreateStatementSourcesAsked(Ledger& book) {
    // Any answer but yes leaves the definitions untouched.
    if (MsgBox(MString(u"取込設定を再作成します。\nよろしいですか？"), MString(), MsgQuestion) !=
        MsgAnswerYes)
        return false;
    recreateStatementSources(book);
    return true;
}

} // namespace tavimo

/*
 * Builds a benchmark book. generateBook copies the master goods file into a fresh folder, creates
 * a new ledger there and has Generator fill it with years of simulated household entries, then
 * closes it and reports counts, file size and elapsed time. Generator first sets up accounts, the
 * card's settlement, shops, tags and fixed charges, then walks each day from the plan's start,
 * entering budgets and fixed charges on the first of each month and receipts, pay and spending by
 * random choice. Any failed lookup or store clears ok_, which ends the day loop.
 */
#include "bench/BookGenerator.h"

#include "foundation/Folders.h"
#include "foundation/MString.h"
#include "foundation/MsgBox.h"
#include "ledger/AccountRecord.h"
#include "ledger/Balances.h"
#include "ledger/EntryOps.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsFile.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/Prices.h"

#include <chrono>
#include <cmath>
#include <random>
#include <string_view>
#include <vector>

namespace tavimo::bench {

namespace fs = std::filesystem;

namespace {

// Converts a path to the ledger's string type through its UTF-8 bytes.
MString pathText(const fs::path& p) {
    return MString::fromUtf8(p.string());
}

class Generator {
public:
    // The random engine is seeded from the plan, so one seed gives one sequence of choices.
    Generator(Ledger& book, const BookPlan& plan) : book_(book), plan_(plan), rng_(plan.seed) {}

    bool run(BookReport& report);

private:
    struct Goods {
        int32_t id;
        int low, high; // price range in yen
    };

    // A name missing from the goods tree clears ok_ and yields id 0, so setUp can look up many
    // names and check only once.
    int32_t id(std::u16string_view name) {
        const GoodsNode* node = book_.goods().find(name);
        if (!node) ok_ = false;
        return node ? node->id() : 0;
    }
    std::vector<Goods> goodsOf(std::initializer_list<std::u16string_view> names, int low, int high) {
        std::vector<Goods> out;
        for (std::u16string_view name : names)
            out.push_back({id(name), low, high});
        return out;
    }
    // Returns a value from 0 to n - 1; n must be positive.
    int pick(int n) { return int(rng_() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    // Inclusive range: a Goods of 60 to 300 yen yields 60 + pick(241), so from 60 to 300.
    int price(const Goods& g) { return g.low + pick(g.high - g.low + 1); }

    void setUp();
    void day(MDate date);
    void month(MDate first);
    void receipt(MDate date, const std::vector<Goods>& goods, int lines, int taxKind, int32_t shop,
                 RecordTag* account);
    RecordTag* entry(MDate date, int32_t goods, int32_t amount, RecordTag* account, int32_t shop = 0,
                     int32_t receipt = 0, int32_t outsideTax = 0, int32_t quantity = 1);
    int32_t someShop(const std::vector<int32_t>& from) { return from[size_t(pick(int(from.size())))]; }

    Ledger& book_;
    BookPlan plan_;
    std::mt19937 rng_;
    bool ok_ = true;
    size_t entries_ = 0, memos_ = 0, budgets_ = 0;

    RecordTag *cash_ = nullptr, *bank_ = nullptr, *card_ = nullptr;
    RecordTag *savings_ = nullptr, *bank2_ = nullptr, *emoney_ = nullptr;
    std::vector<Goods> groceries_, daily_, eatingOut_, drinks_, alcohol_, transport_, cardGoods_, sundries_;
    int32_t salary_ = 0, bonus_ = 0, interest_ = 0;
    std::vector<int32_t> categories_;
    std::vector<int32_t> supermarkets_, convenience_, restaurants_, stores_, drugstores_;
    std::vector<int32_t> tags_;
    int32_t rent_ = 0, electricity_ = 0, gas_ = 0, water_ = 0, phone_ = 0, internet_ = 0, lifeInsurance_ = 0;
};

void Generator::setUp() {
    cash_ = book_.accountByName(kAccountCash);
    bank_ = book_.accountByName(kAccountMainBank);
    card_ = book_.accountByName(kAccountCard);
    // The three base accounts must already exist in the new book; without them nothing else is set
    // up.
    if (!cash_ || !bank_ || !card_) {
        ok_ = false;
        return;
    }
    bank2_ = book_.createAccount(u"給与振込口座", kKindBank);
    savings_ = book_.createAccount(u"定期預金", kKindSavingsAccount);
    emoney_ = book_.createAccount(u"交通系ICカード", kKindCash);
    if (!bank2_ || !savings_ || !emoney_) ok_ = false;

    // The card closes on the 15th and is paid from the main bank on the 10th of the next month
    // (the next business day when that is a day off).
    CardSettlement settlement;
    settlement.closingDay = 15;
    settlement.monthOffset = 1;
    settlement.paymentDay = 10;
    settlement.holidayMove = 1;
    // The card's record is edited in place: its settlement bits, and the main bank's slot as the
    // account that pays it.
    uint8_t* cardBody = book_.record(card_);
    setAccountSettlementBits(cardBody, settlement.bits());
    setAccountGroupOrPayer(cardBody, bank_->slot);
    book_.markChanged(card_);

    groceries_ = goodsOf({u"キャベツ", u"玉ねぎ", u"にんじん", u"じゃがいも", u"大根", u"トマト", u"きゅうり",
                          u"もやし", u"レタス", u"きのこ", u"長ねぎ", u"ほうれん草"},
                         60, 300);
    for (const Goods& g :
         goodsOf({u"りんご", u"みかん", u"バナナ", u"いちご", u"ぶどう", u"キウイフルーツ"}, 100, 600))
        groceries_.push_back(g);
    for (const Goods& g : goodsOf({u"豚肉", u"牛肉", u"鶏肉", u"ひき肉", u"ハム・ベーコン", u"ソーセージ",
                                   u"鮭", u"まぐろ", u"さば", u"刺身", u"えび"},
                                  250, 1500))
        groceries_.push_back(g);
    for (const Goods& g : goodsOf({u"米",
                                   u"食パン",
                                   u"菓子パン",
                                   u"うどん",
                                   u"パスタ",
                                   u"卵",
                                   u"牛乳",
                                   u"ヨーグルト",
                                   u"チーズ",
                                   u"豆腐",
                                   u"納豆",
                                   u"醤油",
                                   u"味噌",
                                   u"マヨネーズ",
                                   u"冷凍食品",
                                   u"インスタント麺",
                                   u"惣菜",
                                   u"弁当",
                                   u"スナック菓子",
                                   u"チョコレート",
                                   u"アイスクリーム",
                                   u"お茶",
                                   u"コーヒー",
                                   u"ジュース"},
                                  80, 600))
        groceries_.push_back(g);
    daily_ = goodsOf({u"ティッシュペーパー", u"トイレットペーパー", u"洗濯洗剤", u"食器用洗剤", u"シャンプー",
                      u"ボディソープ", u"歯ブラシ", u"ゴミ袋", u"ラップ・アルミホイル", u"マスク"},
                     150, 900);
    eatingOut_ = goodsOf({u"朝食", u"昼食", u"夕食", u"カフェ", u"ファストフード", u"ラーメン", u"回転寿司"},
                         400, 3000);
    drinks_ = goodsOf(
        {u"お茶", u"コーヒー", u"ミネラルウォーター", u"おにぎり", u"サンドイッチ", u"ガム・飴"}, 100, 350);
    alcohol_ =
        goodsOf({u"ビール", u"発泡酒・新ジャンル", u"日本酒", u"ワイン", u"チューハイ・サワー"}, 150, 2500);
    transport_ = goodsOf({u"電車", u"バス", u"タクシー"}, 150, 2500);
    cardGoods_ = goodsOf({u"洋服", u"靴", u"書籍", u"家電", u"ガソリン", u"映画", u"化粧品", u"プレゼント",
                          u"宿泊費", u"ゲーム", u"動画・音楽配信", u"ドラッグストアの雑貨"},
                         500, 15000);
    sundries_ = goodsOf({u"診察代", u"処方薬", u"美容院・理髪", u"郵便・切手", u"宅配便", u"クリーニング",
                         u"雑誌", u"100円ショップ", u"文房具", u"飲み会"},
                        100, 6000);
    salary_ = id(u"基本給");
    bonus_ = id(u"賞与");
    interest_ = id(u"利息");
    rent_ = id(u"家賃");
    electricity_ = id(u"電気代");
    gas_ = id(u"ガス代");
    water_ = id(u"水道代");
    phone_ = id(u"携帯電話");
    internet_ = id(u"インターネット");
    lifeInsurance_ = id(u"生命保険");
    // Any goods name not found stops setup here, before shops, tags and charges are added.
    if (!ok_) return;

    const GoodsNode* spending = book_.goods().sections().spendingSection;
    if (!spending) {
        ok_ = false;
        return;
    }
    // Each direct child of the spending section becomes a category that month() budgets.
    for (const GoodsNode* c = spending->child(); c; c = c->next())
        categories_.push_back(c->id());

    auto shops = [&](std::initializer_list<std::u16string_view> names) {
        std::vector<int32_t> slots;
        for (std::u16string_view name : names)
            if (RecordTag* shop = book_.newListItem(kKindShop, name)) slots.push_back(shop->slot);
        // A group in which no shop could be made clears ok_, since someShop needs at least one
        // slot to pick from.
        if (slots.empty()) ok_ = false;
        return slots;
    };
    supermarkets_ = shops({u"駅前スーパー", u"みどり市場", u"業務用食品館", u"生協", u"夕方の八百屋"});
    convenience_ = shops({u"角のコンビニ", u"駅ナカ売店", u"会社前のコンビニ"});
    restaurants_ = shops({u"定食屋さくら", u"駅前カフェ", u"ラーメン一番", u"回転寿司うず潮", u"ファミレス"});
    stores_ = shops({u"家電量販店", u"駅ビル", u"書店", u"ホームセンター", u"通販"});
    drugstores_ = shops({u"ドラッグストア", u"薬局"});
    for (std::u16string_view name : {u"子ども", u"旅行", u"仕事", u"健康", u"ふるさと納税", u"来客"})
        if (RecordTag* tag = book_.newListItem(kKindTag, name)) tags_.push_back(tag->slot);

    // Monthly fixed charges, entered by the ledger at the start of each month.
    auto fixed = [&](int32_t goods, int day, RecordTag* account, int32_t amount, int move, bool rough) {
        FixedChargeTemplate t;
        t.day = day;
        t.fields.goods = goods;
        t.fields.account = account->slot;
        t.fields.amount = amount;
        // Rough charges are stored with a quantity of -1, exact ones with 1.
        t.fields.quantity = rough ? -1 : 1;
        t.holidayMove = move;
        if (!addFixedChargeTemplate(book_, t)) ok_ = false;
    };
    fixed(rent_, 27, bank_, 85000, 1, false);
    fixed(electricity_, 20, card_, 8500, 0, true);
    fixed(gas_, 18, bank_, 5200, 1, true);
    fixed(water_, 0, bank_, 4800, 2, true);
    fixed(phone_, 26, card_, 6800, 0, false);
    fixed(internet_, 27, card_, 5170, 0, false);
    fixed(lifeInsurance_, 5, bank2_, 12000, 1, false);
}

RecordTag* Generator::entry(MDate date, int32_t goods, int32_t amount, RecordTag* account, int32_t shop,
                            int32_t receipt, int32_t outsideTax, int32_t quantity) {
    EntryFields f;
    f.date = date;
    f.goods = goods;
    f.amount = amount;
    f.account = account->slot;
    f.shop = shop;
    f.receipt = receipt;
    f.outsideTax = outsideTax;
    f.quantity = quantity;
    // A fifth of the entries carry a memo and a tag.
    std::optional<std::u16string_view> memo;
    // About one entry in five gets one of the memos and a random tag.
    if (chance(20)) {
        static constexpr std::u16string_view kMemos[] = {
            u"特売",           u"まとめ買い",       u"ポイント5倍の日", u"週末の作り置き用",
            u"来客用に多めに", u"値上がりしていた", u"見切り品",        u"子どもの弁当用"};
        // pick(8) matches the eight memos of the table.
        memo = kMemos[pick(8)];
        f.tag = tags_[size_t(pick(int(tags_.size())))];
    }
    // The entry is counted only when storeEntry returns a tag; a null result clears ok_ and stops
    // the run.
    RecordTag* tag = storeEntry(book_, nullptr, f, memo);
    if (!tag) {
        ok_ = false;
        return nullptr;
    }
    ++entries_;
    if (memo) ++memos_;
    return tag;
}

void Generator::receipt(MDate date, const std::vector<Goods>& goods, int lines, int taxKind, int32_t shop,
                        RecordTag* account) {
    // Every line of one receipt shares this receipt number, tax rate and shop.
    const int32_t number = book_.nextReceiptNumber();
    const double rate = taxRate(date, taxKind);
    for (int i = 0; i < lines && ok_; ++i) {
        const Goods& g = goods[size_t(pick(int(goods.size())))];
        const int quantity = chance(80) ? 1 : 2 + pick(3);
        const int net = price(g) * quantity;
        // Example: price 198, quantity 2 and a rate of 0.08 give net 396 and tax floor(31.68) =
        // 31, so the entry's amount is 427 with 31 as outside tax.
        const int tax = int(std::floor(net * rate));
        entry(date, g.id, net + tax, account, shop, number, tax, quantity);
    }
}

void Generator::month(MDate first) {
    // Budgets for every spending category, set on the first of the month.
    const MDate budgetMonth = first.withDayField(0);
    for (int32_t category : categories_) {
        EntryFields f;
        f.date = budgetMonth;
        f.goods = category;
        f.account = cash_->slot;
        // Budgets run from 10,000 to 49,000 yen in steps of 1,000.
        f.amount = 10000 + 1000 * pick(40);
        if (!storeEntry(book_, nullptr, f)) ok_ = false;
        ++budgets_;
    }
    // Fixed charges from the templates made in setUp are entered after the month's budgets.
    enterFixedCharges(book_, first);
}

void Generator::day(MDate date) {
    const int weekday = date.weekday();
    // Weekdays below 5 count as workdays; weekday 5 is the day of the week's big shopping.
    const bool workday = weekday < 5;
    // The month's budgets and fixed charges are entered before the first day's own entries.
    if (date.day() == 1) month(date);
    if (!ok_) return;

    // Salary on the 25th into the salary account, bonuses in June and December; most of it
    // moves on to the main bank, some to the fixed deposit.
    if (date.day() == 25) {
        // Example: with pick giving 30, two calendar years after the start year, the pay is 280000
        // + 30000 + 4000 = 314000.
        const int32_t pay = 280000 + 1000 * pick(60) + 2000 * (date.year() - plan_.start.year());
        entry(date, salary_, pay, bank2_);
        // An account's value passed as the goods id moves money between accounts: pay less 40,000
        // to the main bank and 30,000 to the deposit, both from the salary account.
        entry(date, bank_->value, pay - 40000, bank2_);
        entry(date, savings_->value, 30000, bank2_);
        if (date.month() == 6 || date.month() == 12) entry(date, bonus_, 400000 + 5000 * pick(40), bank2_);
    }
    // Months 3 and 9 satisfy month % 6 == 3, so interest of 1 to 300 yen comes twice a year.
    if (date.day() == 1 && date.month() % 6 == 3) entry(date, interest_, 1 + pick(300), savings_);

    // Cash drawn every Monday; the transport card charged when it runs low.
    if (weekday == 0) entry(date, cash_->value, 20000 + 10000 * pick(3), bank_);
    if (weekday == 2 && chance(50)) entry(date, emoney_->value, 3000, cash_);

    // The week's big shopping and smaller stops: receipts with outside tax.
    if (weekday == 5 || chance(85))
        receipt(date, groceries_, weekday == 5 ? 22 + pick(14) : 9 + pick(12), 2, someShop(supermarkets_),
                chance(30) ? card_ : cash_);
    if (chance(60)) receipt(date, groceries_, 3 + pick(6), 2, someShop(supermarkets_), cash_);
    if (chance(35)) receipt(date, daily_, 2 + pick(4), 1, someShop(drugstores_), cash_);
    // Zero to three convenience purchases, half of them paid from the transport card.
    for (int i = pick(4); i > 0 && ok_; --i) {
        const Goods& g = drinks_[size_t(pick(int(drinks_.size())))];
        entry(date, g.id, price(g), chance(50) ? emoney_ : cash_, someShop(convenience_));
    }

    // Eating out: lunch on workdays, more at the weekend.
    for (int i = workday ? 1 : pick(3); i > 0 && ok_; --i) {
        const Goods& g = eatingOut_[size_t(pick(int(eatingOut_.size())))];
        entry(date, g.id, price(g), chance(20) ? card_ : cash_, someShop(restaurants_));
    }
    if (chance(30)) {
        const Goods& g = alcohol_[size_t(pick(int(alcohol_.size())))];
        entry(date, g.id, price(g), cash_, someShop(convenience_));
    }

    // Commuting on workdays, a trip now and then at the weekend.
    if (workday || chance(30))
        for (int i = 0; i < 2 && ok_; ++i) {
            const Goods& g = transport_[size_t(pick(2))];
            entry(date, g.id, 160 + 10 * pick(30), emoney_);
        }

    // Card purchases and sundries.
    if (chance(45)) {
        const Goods& g = cardGoods_[size_t(pick(int(cardGoods_.size())))];
        entry(date, g.id, price(g), card_, someShop(stores_));
    }
    if (chance(40)) {
        const Goods& g = sundries_[size_t(pick(int(sundries_.size())))];
        entry(date, g.id, price(g), cash_);
    }

    // The wallet counted at the end of some months: a balance adjustment.
    if (date.day() == daysInMonth(date.year(), date.month()) && chance(40)) {
        // The cash balance at the adjustment time of that day; the entry then sets it 1 to 800 yen
        // lower, so 12,345 becomes anything from 11,545 to 12,344.
        const double now = accountBalance(book_, cash_->value, date.withTimeField(kAdjustmentTime));
        entry(date, kIdBalanceAdjustment, int32_t(now) - 1 - pick(800), cash_);
    }
}

bool Generator::run(BookReport& report) {
    setUp();
    // The end is exclusive, so a plan of N years covers the days of exactly 12·N months from the
    // start.
    const MDate end = plan_.start.addMonths(12 * plan_.years);
    MDate date = plan_.start;
    for (; ok_ && date.before(end); date = date.nextDay())
        day(date);
    report.entries = entries_;
    report.withMemo = memos_;
    report.budgets = budgets_;
    // The loop steps one day past the last day run, whether it stopped at the end or on a failure,
    // so this is the last day entered.
    report.last = date.previousDay();
    return ok_;
}

} // namespace

bool generateBook(const fs::path& folder, const fs::path& masterGoods, const BookPlan& plan,
                  BookReport* report) {
    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path goodsFile = folder / fs::path(MString(kDefaultGoodsFileName).toUtf8());
    const fs::path bookFile = folder / kBookFileName;
    // Any earlier book file is removed so newLedger starts from nothing; a failure here is only
    // recorded in ec.
    fs::remove(bookFile, ec);
    // The goods file must be copied; if it is not, the run ends before any ledger is made.
    if (!fs::copy_file(masterGoods, goodsFile, fs::copy_options::overwrite_existing, ec)) return false;

    // Questions (fixed charges on open, zero adjustments) are answered no.
    const MsgBoxHandler previous =
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
    BookReport result;
    bool ok = false;
    {
        Folders folders;
        // The program, data and shared-document folders all point at the target folder.
        folders.program = folders.data = folders.sharedDocuments = pathText(folder);
        Ledger book(folders);
        if (book.newLedger(pathText(bookFile))) {
            Generator generator(book, plan);
            ok = generator.run(result);
            // Every record in use is counted, set-up records and entries alike.
            for (RecordTag* t = book.tags().firstInUse(); t; t = book.tags().next(t))
                ++result.records;
            book.closeLedger(false);
        }
    }
    // The previous handler comes back only after the ledger's scope has closed, so questions
    // raised while closing are also answered 0.
    installMsgBoxHandler(previous);
    // file_size clears ec on success, so the final check sees only whether the book file could be
    // measured.
    result.fileSize = int64_t(fs::file_size(bookFile, ec));
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (report) *report = result;
    return ok && !ec;
}

fs::path findMasterGoods(const fs::path& buildFolder) {
    const fs::path name(MString(kMasterGoodsFileName).toUtf8());
    std::error_code ec;
    // On Linux this link names the running executable; its folder is tried first, then the build
    // folder's bin, and an empty path means neither holds the file.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::exists(exe.parent_path() / name)) return exe.parent_path() / name;
    if (!buildFolder.empty() && fs::exists(buildFolder / "bin" / name)) return buildFolder / "bin" / name;
    return {};
}

} // namespace tavimo::bench

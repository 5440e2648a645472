// tavimo-cli account, shop, tag and goods: thin front ends over the account, shop, tag and goods
// operations; their messages and questions go to stderr (answered by --yes/--no).
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/LedgerArguments.h"
#include "foundation/MsgBox.h"
#include "ledger/AccountChanges.h"
#include "ledger/GoodsOps.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ShopTagOps.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace tavimo::cli {

namespace {

// The words and options of account, shop, tag and goods replace: VERB BOOK NAME [NAME].
struct ChangeRequest {
    // The positional words are verb, book, name and an optional second name, in that order. Index
    // 1 is the book handed to withLedger.
    std::vector<std::string> words;
    bool group = false;
    // Both stay empty when the option is absent, and only account add reads them.
    std::optional<std::string> kind, paidFrom;
};

// The common frame: options, the book opened for a change, the action, the book closed. What the
// action has to print is printed once the book was written.
template <class Action>
int change(const char* command, Args& args, size_t minWords, size_t maxWords, const char* usage,
           Action action) {
    // All options are taken out of args before positionals() collects what remains.
    // Answers::FromOptions lets --yes/--no answer the questions asked during the change.
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    ChangeRequest r;
    r.group = args.flag("--group");
    r.kind = args.value("--kind");
    r.paidFrom = args.value("--paid-from");
    std::string error;
    // A parse error from positionals() is shown as it is. Otherwise a count outside
    // minWords..maxWords gives "wrong number of words": for example, "account add BOOK" has two
    // words and fails before the book is opened.
    if (!args.positionals(r.words, error) || r.words.size() < minWords || r.words.size() > maxWords) {
        std::fprintf(stderr, "tavimo-cli %s: %s\nusage: tavimo-cli %s\n", command,
                     error.empty() ? "wrong number of words" : error.c_str(), usage);
        return kExitUsage;
    }
    // The action's bool becomes kExitOk or kExitFailed, and out travels with that code in the
    // Outcome.
    return withLedger(options, r.words[1], LedgerMode::Change, [&](Ledger& book) -> Outcome {
        std::string out;
        const bool done = action(book, r, out);
        return {done ? kExitOk : kExitFailed, out};
    });
}

MString word(const std::string& text) {
    return MString::fromUtf8(text);
}

// Prints the reason on stderr and returns false, so an action can report and fail in a single
// return statement.
bool refused(const char* what) {
    std::fprintf(stderr, "tavimo-cli: %s\n", what);
    return false;
}

// No --kind means bank, and an unknown word gives 0, which account add turns into a refusal. Kinds
// such as investment, which the accounts listing can show, cannot be chosen here.
int32_t accountKind(const std::optional<std::string>& kind) {
    if (!kind || *kind == "bank") return kKindBank;
    if (*kind == "cash") return kKindCash;
    if (*kind == "card") return kKindCard;
    if (*kind == "savings") return kKindSavingsAccount;
    return 0;
}

} // namespace

int commandAccount(Args& args) {
    const char* usage = "account add|rename|delete|merge BOOK NAME [NAME] [--kind cash|bank|card|savings] "
                        "[--paid-from NAME] [--yes|--no]";
    return change("account", args, 3, 4, usage, [](Ledger& book, const ChangeRequest& r, std::string& out) {
        const std::vector<std::string>& w = r.words;
        const std::string& verb = w[0];
        // add is checked before any lookup because its name must not exist yet. With four words,
        // add falls through to the lookup below and ends in the final refusal.
        if (verb == "add" && w.size() == 3) {
            const int32_t k = accountKind(r.kind);
            if (k == 0) return refused("--kind is cash, bank, card or savings");
            const MString name = word(w[2]);
            // A new name is turned down when it matches an account, an existing goods name, or a
            // name the goods list keeps reserved.
            if (book.accountByName(name.view()) || book.goods().find(name.view()) ||
                book.goods().nameReserved(name.view())) {
                MsgBox(u"口座を追加できません。\n\n指定した口座名は既に存在しているか予約されています。");
                return false;
            }
            RecordTag* payer = nullptr;
            // --paid-from must name an existing account, or the command fails with nothing made.
            // Without the option, payer stays null.
            if (r.paidFrom && !(payer = accountNamed(book, *r.paidFrom))) return false;
            RecordTag* made = book.createAccount(name.view(), k, 0, std::nullopt, payer);
            if (!made) return refused("the account was not made");
            // The new slot number is the only standard output, for example "57\n".
            out = std::to_string(made->slot) + "\n";
            return true;
        }
        // Every other verb needs NAME to be an existing account. With an unknown verb, a valid
        // name reaches the refusal at the end, while an unknown name fails here first.
        RecordTag* account = accountNamed(book, w[2]);
        if (!account) return false;
        if (verb == "rename" && w.size() == 4) return renameAccount(book, account, word(w[3]).view());
        if (verb == "delete" && w.size() == 3) return deleteAccount(book, account);
        if (verb == "merge" && w.size() == 4) {
            RecordTag* destination = accountNamed(book, w[3]);
            // In "merge NAME DEST", the second name is the destination. mergeAccounts receives the
            // destination first and the merged account second.
            return destination && mergeAccounts(book, destination, account, true);
        }
        return refused("account add|rename|delete|merge");
    });
}

namespace {

// Shared by shop and tag. Only shops accept --group, which turns add into making a shop group.
int listItemCommand(const char* command, int32_t kind, Args& args) {
    const std::string usage = std::string(command) + " add|rename|delete BOOK NAME [NEW]" +
                              (kind == kKindShop ? " [--group]" : "") + " [--yes|--no]";
    return change(command, args, 3, 4, usage.c_str(),
                  [&](Ledger& book, const ChangeRequest& r, std::string& out) {
                      const std::vector<std::string>& w = r.words;
                      const std::string& verb = w[0];
                      if (verb == "add" && w.size() == 3) {
                          // For example, "shop add BOOK Market --group" makes a kKindShopGroup
                          // item, while --group given to tag has no effect.
                          const int32_t k = kind == kKindShop && r.group ? kKindShopGroup : kind;
                          RecordTag* item = newListItemAsked(book, k, word(w[2]).view());
                          if (!item) return refused("nothing was made");
                          out = std::to_string(item->slot) + "\n";
                          return true;
                      }
                      RecordTag* item = nullptr;
                      // Shops are looked up directly by name with kind kKindShop and get this
                      // file's own message on a miss. Tags go through listItemNamed instead.
                      if (kind == kKindShop)
                          item = book.listItemByName(word(w[2]).view(), kKindShop);
                      else
                          item = listItemNamed(book, w[2], kind);
                      if (!item) return kind == kKindShop ? refused("no such shop or group") : false;
                      if (verb == "rename" && w.size() == 4)
                          return renameListItemTo(book, item, word(w[3]).view());
                      if (verb == "delete" && w.size() == 3) return deleteListItem(book, item, true);
                      return refused("add|rename|delete");
                  });
}

} // namespace

int commandShop(Args& args) {
    return listItemCommand("shop", kKindShop, args);
}

int commandTag(Args& args) {
    return listItemCommand("tag", kKindTag, args);
}

// goods replace needs exactly four words: verb, book, source and destination. replaceGoods
// receives the destination first, and the same goods given twice is refused before anything
// changes.
int commandGoodsChange(Args& args) {
    return change("goods", args, 4, 4, "goods replace BOOK SRC DST [--yes|--no]",
                  [](Ledger& book, const ChangeRequest& r, std::string&) {
                      const std::vector<std::string>& w = r.words;
                      if (w[0] != "replace") return refused("goods replace BOOK SRC DST");
                      GoodsNode* source = goodsByName(book, w[2]);
                      GoodsNode* destination = goodsByName(book, w[3]);
                      if (!source || !destination) return false;
                      if (source == destination) return refused("the two goods are the same");
                      return replaceGoods(book, destination, source, true);
                  });
}

} // namespace tavimo::cli

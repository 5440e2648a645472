// tavimo-cli goods: the goods tree of a book (with its private goods) or of a goods-name file.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "foundation/MsgBox.h"

#include <cstdio>

namespace tavimo::cli {

namespace {

// Marks are joined by commas in a fixed order; a private goods in use gives "private,in use".
std::string marksOf(const GoodsNode* n) {
    std::string marks;
    auto add = [&](bool on, const char* mark) {
        if (!on) return;
        marks += marks.empty() ? "" : ",";
        marks += mark;
    };
    add(n->isReserved(), "reserved");
    add(n->isPrivate(), "private");
    add(n->isAccountGoods(), "account");
    add(n->isProvisional(), "provisional");
    add(n->inUse(), "in use");
    return marks;
}

void printNode(const GoodsNode* n, bool json, bool last) {
    const std::string name = n->name().toUtf8();
    if (json) {
        // One JSON row per node. The caller passes `last` so that only the final row has no
        // trailing comma.
        std::printf(
            "  {\"depth\": %d, \"id\": %d, \"class\": %d, \"flags\": %u, \"display\": %u, \"name\": %s}%s\n",
            n->depth(), n->id(), n->nodeClass(), n->flags, n->display, jsonString(name).c_str(),
            last ? "" : ",");
        return;
    }
    const std::string marks = marksOf(n);
    // Names are indented two spaces per level below the top: depth 1 gets none, depth 3 gets four.
    // The bracketed marks appear only when there are any.
    std::printf("%2d %10d %2d 0x%04X %*s%s%s%s%s\n", n->depth(), n->id(), n->nodeClass(), n->flags,
                2 * (n->depth() - 1), "", name.c_str(), marks.empty() ? "" : "  [", marks.c_str(),
                marks.empty() ? "" : "]");
}

// The whole tree, or the nodes matching `find`.
void printGoods(GoodsTree& tree, const std::optional<std::string>& find, bool json) {
    std::vector<const GoodsNode*> nodes;
    if (find) {
        std::vector<GoodsNode*> marked;
        // The search fills `marked` with non-const nodes. They are copied as const pointers so
        // both branches print from the same list.
        tree.search(MString::fromUtf8(*find).view(), true, &marked);
        nodes.assign(marked.begin(), marked.end());
    } else {
        tree.walk(nullptr, [&](GoodsNode* n) { nodes.push_back(n); });
    }
    if (json) std::printf("[\n");
    for (size_t i = 0; i < nodes.size(); ++i)
        printNode(nodes[i], json, i + 1 == nodes.size());
    if (json) std::printf("]\n");
    // The goods file is closed once the listing is done, for a book's tree and for a goods-name
    // file alike.
    tree.closeFile();
}

} // namespace

int commandGoods(Args& args) {
    const bool json = args.flag("--json");
    const BookOptions options = takeLedgerOptions(args, Answers::Refused);
    const std::optional<std::string> file = args.value("--file");
    const std::optional<std::string> find = args.value("--find");
    std::vector<std::string> rest;
    std::string error;
    // A book needs exactly one positional; --file needs none. With --file any positional gets the
    // "not both" message.
    if (!args.positionals(rest, error) || rest.size() != (file ? 0u : 1u)) {
        std::fprintf(stderr, "tavimo-cli goods: %s\n",
                     !error.empty() ? error.c_str()
                     : file         ? "give a book or --file, not both"
                                    : "give one book");
        return kExitUsage;
    }
    const auto print = [&](Ledger& book) {
        printGoods(book.goods(), find, json);
        return kExitOk;
    };
    if (!file) return withLedger(options, rest[0], LedgerMode::Read, print);
    // A goods-name file alone: loading writes nothing, and the file is closed again when the tree
    // is done with.
    Ledger alone(options.folders);
    // load's second argument is false here; a failed load ends with kExitFailed without a message
    // of its own.
    if (!alone.goods().load(absolutePath(*file), false)) return kExitFailed;
    return print(alone);
}

} // namespace tavimo::cli

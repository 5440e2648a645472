// Build tool: turns the standard goods list (UTF-8 text) into the master goods file, written
// by the same code that saves every goods-name file.
//
//   make_goods_file <standard-goods.txt> <tv品名ファイル.msr>

#include "foundation/FileSystem.h"
#include "foundation/MString.h"
#include "ledger/GoodsIds.h"
#include "ledger/GoodsTree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

using namespace tavimo;

namespace {

// Prints "where: what" on standard error and returns exit status 1, so each check can end main
// with a single return.
int fail(const std::string& where, const std::string& what) {
    std::cerr << where << ": " << what << "\n";
    return 1;
}

bool parseNumber(const std::string& text, long long& value) {
    try {
        size_t used = 0;
        // Base 0 accepts decimal, "0x" hex and leading-zero octal, so "0x10" reads as 16; the used
        // count must cover the whole field, so "12a" fails, and an empty or out-of-range field
        // throws and also gives false.
        value = std::stoll(text, &used, 0);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_goods_file <standard-goods.txt> <output.msr>\n";
        return 2;
    }
    const std::string source = argv[1];
    std::ifstream in(source);
    if (!in) return fail(source, "cannot be read");

    GoodsTree tree;
    // parents[d] is the node last attached at depth d, and a line of depth d hangs under
    // parents[d-1]; slots deeper than the current line may hold stale nodes, but a later line can
    // only read a slot at most one level below the previous line.
    GoodsNode* parents[kMaxDepth + 1] = {};
    int previousDepth = 0;
    int32_t level = 0;
    int categories = 0, goods = 0;
    std::set<int32_t> ids;
    std::set<std::u16string> names;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = source + ":" + std::to_string(number);
        // Drops the carriage return of CRLF lines, so the name and its indentation are measured
        // the same for either line ending.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;

        std::istringstream fields(line);
        std::string depthText, idText, flagsText;
        fields >> depthText >> idText >> flagsText;
        long long depth = 0, id = 0, flags = 0;
        if (!parseNumber(depthText, depth) || !parseNumber(idText, id) || !parseNumber(flagsText, flags))
            return fail(where, "expected: depth id flags name");
        std::string rest;
        std::getline(fields, rest);
        // rest begins right after the flags field, so blanks counts the separating space as well
        // as the indentation; npos means the line ends in blanks only.
        const size_t blanks = rest.find_first_not_of(' ');
        if (blanks == std::string::npos) return fail(where, "the name is missing");
        const std::string name8 = rest.substr(blanks);

        if (depth < 1 || depth > kMaxDepth) return fail(where, "depth out of range");
        // previousDepth starts at 0, so the first node must be at depth 1, and a line may go any
        // number of levels back up but only one level down.
        if (depth > previousDepth + 1) return fail(where, "depth jumps by more than one level");
        // For "1 1 0  name" blanks is 2; depth 2 needs 4 spaces and depth 3 needs 6.
        if (blanks != 2 + 2 * static_cast<size_t>(depth - 1))
            return fail(where, "the indentation of the name does not match its depth");
        if (id <= 0 || id >= kIdLimit) return fail(where, "id out of range");
        // Flags must fit the 16-bit field and may set no bit of kFlagRuntime.
        if (flags < 0 || flags > 0xFFFF || (flags & kFlagRuntime)) return fail(where, "bad flags");
        const MString name = MString::fromUtf8(name8);
        if (name.length() > kMaxNameUnits) return fail(where, "name longer than 127 UTF-16 units");
        if (!ids.insert(static_cast<int32_t>(id)).second) return fail(where, "id used twice");
        // Names are compared as UTF-16 text, so two spellings that convert to the same units count
        // as duplicates.
        if (!names.insert(name.str()).second) return fail(where, "name used twice: " + name8);
        GoodsNode* parent = depth > 1 ? parents[depth - 1] : nullptr;
        // At category depth and below, the class bits of the flags must equal the class of the
        // node the line hangs under.
        if (depth >= kCategoryDepth && (flags & kClassMask) != parent->nodeClass())
            return fail(where, "class differs from the parent's");
        const bool accountGroup = id == kIdAccountGroup1 || id == kIdAccountGroup2;
        if (depth > kCategoryDepth && id < kFirstOrdinaryGoodsId && !accountGroup)
            return fail(where, "goods ids must be above 43999999");

        GoodsNode* node = tree.attachLastChild(parent, tree.newNode(name.view(), static_cast<int32_t>(id)));
        if (!node) return fail(where, "cannot attach the node");
        // attachLastChild may have changed the flags, so they are set again from the list.
        node->flags = static_cast<uint16_t>(flags); // as stored, whatever attaching gave it
        parents[depth] = node;
        previousDepth = static_cast<int>(depth);
        // The highest id seen becomes the standard level stored in the file.
        if (id > level) level = static_cast<int32_t>(id);
        if (depth == kCategoryDepth) ++categories;
        if (depth > kCategoryDepth) ++goods;
    }
    if (tree.empty() || tree.top()->name() != kNameTop)
        return fail(source, "the top node must be 家計簿の分類");
    tree.setStandardLevel(level);

    const std::filesystem::path output = argv[2];
    // The file is written beside the output with ".part" added and renamed only after it loads
    // back, so a failed run leaves the output untouched and the ".part" file behind.
    const std::filesystem::path partial = output.string() + ".part";
    if (!writeWholeFile(MString::fromUtf8(partial.string()), tree.fileImage(true)))
        return fail(partial.string(), "cannot be written");
    // Read it back: what the program loads must be what the list says.
    GoodsTree check;
    // The read-back compares the node count and the standard level, not each node.
    if (!check.load(MString::fromUtf8(partial.string()), false) || check.size() != tree.size() ||
        check.standardLevel() != level)
        return fail(partial.string(), "does not read back as written");
    // The checking tree's file is closed before the file it loaded is renamed.
    check.closeFile();
    std::error_code error;
    std::filesystem::rename(partial, output, error);
    if (error) return fail(output.string(), error.message());
    std::cout << output.filename().string() << ": " << categories << " categories, " << goods
              << " goods, standard level " << level << "\n";
    return 0;
}

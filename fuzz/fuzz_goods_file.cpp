// Goods-name files of arbitrary bytes: no crash, no hang, and what loads is a well-formed tree.
#include "foundation/MsgBox.h"
#include "ledger/GoodsTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavimo;
    static const auto quiet = installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
    (void)quiet;
    GoodsTree tree;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!tree.loadFromBytes(bytes, MString(u"fuzz.tvf"))) return 0;
    size_t count = 0;
    tree.walk(nullptr, [&](GoodsNode* n) {
        if (n->depth() < 1 || n->depth() > kMaxDepth || n->name().length() > kMaxNameUnits) abort();
        if (n->parent() && n->parent()->depth() >= n->depth()) abort();
        if (tree.find(n->id()) == nullptr) abort();
        ++count;
    });
    // Every node takes at least one 16-byte record after the 128-byte header.
    if (size < 128 || count > (size - 128) / 16) abort();
    return 0;
}

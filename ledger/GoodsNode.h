// One node of the goods tree: a category ("費目") or a goods ("品名").
#pragma once

#include "foundation/MString.h"
#include "ledger/GoodsIds.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tavimo {

class GoodsTree;

class GoodsNode {
public:
    static constexpr int kSumCount = 34;
    using Sums = std::array<double, kSumCount>;

    GoodsNode() = default;
    GoodsNode(const GoodsNode&) = delete;
    GoodsNode& operator=(const GoodsNode&) = delete;

    int seq = 0; // position in the last pre-order numbering
    int32_t id() const { return id_; }
    int depth() const { return depth_; }
    int32_t useBits = 0; // why the goods cannot simply be removed (kept in the book)
    const MString& name() const { return name_; }
    // Period totals, made on demand by the totals code and released before the next gathering.
    std::unique_ptr<Sums> sums;
    GoodsNode* link = nullptr; // the node that replaces this one while merging

    GoodsNode* next() const { return next_; }
    GoodsNode* parent() const { return parent_; }
    GoodsNode* child() const { return child_; }
    GoodsNode* lastChild() const;
    bool hasChildren() const { return child_ != nullptr; }

    uint16_t flags = 0;    // node flags: class, reserved, account-made, run-time
    uint16_t display = 0;  // display bits: marks, in use, account, private, provisional, tax class
    bool mark = false;     // transient selection and search mark
    bool expanded = false; // sub-goods shown in the goods columns of the input page

    int nodeClass() const { return flags & kClassMask; }
    bool isIncome() const { return nodeClass() == kClassIncome; }
    bool isSavings() const { return nodeClass() == kClassSavings; }
    bool isReserved() const { return (flags & kFlagReserved) != 0; }
    bool isRuntime() const { return (flags & kFlagRuntime) != 0; }
    bool isPrivate() const { return (display & kDispPrivate) != 0; }
    bool isProvisional() const { return (display & kDispProvisional) != 0; }
    bool isAccountGoods() const { return (display & kDispAccountGoods) != 0; }
    bool inUse() const { return (display & kDispInUse) != 0; }
    bool isHidden() const { return (display & kDispHiddenMask) != 0; }
    int taxClass() const { return (display & kDispTaxMask) >> kTaxShift; }
    void setTaxClass(int taxClass) {
        display = static_cast<uint16_t>((display & ~kDispTaxMask) | ((taxClass & 3) << kTaxShift));
    }

private:
    friend class GoodsTree;
    int32_t id_ = 0;
    int depth_ = 0;
    MString name_;
    GoodsNode* next_ = nullptr;
    GoodsNode* parent_ = nullptr;
    GoodsNode* child_ = nullptr;
};

inline GoodsNode* GoodsNode::lastChild() const {
    GoodsNode* c = child_;
    while (c && c->next_)
        c = c->next_;
    return c;
}

} // namespace tavimo

#include "store/BlockSums.h"

#include <algorithm>
#include <cstring>

namespace tavimo {

uint64_t checksum64(const void* data, size_t length, uint64_t seed) {
    // Four independent multiply-rotate lanes over 32-byte runs: a whole book costs a few
    // milliseconds, and any changed byte changes the result.
    constexpr uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    const auto mix = [](uint64_t h, uint64_t word) {
        h = (h ^ word) * kPrime;
        return h ^ (h >> 29);
    };
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t lane[4] = {seed ^ uint64_t(length), seed + 1, seed + 2, seed + 3};
    size_t i = 0;
    for (; i + 32 <= length; i += 32) {
        uint64_t words[4];
        std::memcpy(words, bytes + i, 32);
        for (int k = 0; k < 4; ++k)
            lane[k] = mix(lane[k], words[k]);
    }
    uint64_t h = mix(mix(mix(lane[0], lane[1]), lane[2]), lane[3]);
    for (; i < length; ++i)
        h = mix(h, bytes[i]);
    return h;
}

namespace {
// A block's sum depends on where it stands, so that two blocks trading places change the total.
uint64_t blockSum(const uint8_t* data, size_t length, size_t index) {
    return checksum64(data, length, uint64_t(index) * 0x100000001B3ull);
}
} // namespace

void BlockSums::append(const uint8_t* data, size_t length) {
    while (length > 0) {
        const size_t inLast = size_t(length_ % kBlockSize);
        if (inLast == 0) {
            // A new block: whole blocks are summed straight from the caller's bytes.
            const size_t take = std::min(length, size_t(kBlockSize));
            sums_.push_back(blockSum(data, take, sums_.size()));
            if (take < size_t(kBlockSize)) partial_.assign(data, data + take);
            length_ += int64_t(take);
            data += take;
            length -= take;
            continue;
        }
        // The last block was short: it grows and is summed again.
        const size_t take = std::min(length, size_t(kBlockSize) - inLast);
        partial_.insert(partial_.end(), data, data + take);
        sums_.back() = blockSum(partial_.data(), partial_.size(), sums_.size() - 1);
        if (partial_.size() == size_t(kBlockSize)) partial_.clear();
        length_ += int64_t(take);
        data += take;
        length -= take;
    }
}

uint64_t BlockSums::total() const {
    return checksum64(sums_.data(), sums_.size() * sizeof(uint64_t), uint64_t(length_));
}

std::vector<BlockSums::Run> BlockSums::touchedRuns(const std::vector<File::Range>& ranges,
                                                   int64_t newLength) const {
    std::vector<int64_t> blocks; // first block of each touched stretch, and its end, in turn
    const auto add = [&](int64_t from, int64_t to) { // bytes [from, to) of the new file
        to = std::min(to, newLength);
        if (from >= to) return;
        const int64_t first = from / kBlockSize;
        const int64_t end = (to + kBlockSize - 1) / kBlockSize;
        if (!blocks.empty() && first <= blocks.back()) {
            blocks.back() = std::max(blocks.back(), end);
        } else {
            blocks.push_back(first);
            blocks.push_back(end);
        }
    };
    std::vector<File::Range> all = ranges;
    // A change of length changes the block where the shorter file ended and everything after it.
    if (newLength != length_) {
        const int64_t from = std::min(newLength, length_) / kBlockSize * kBlockSize;
        all.push_back({from, newLength - from});
    }
    std::sort(all.begin(), all.end(),
              [](const File::Range& a, const File::Range& b) { return a.offset < b.offset; });
    for (const File::Range& r : all)
        add(r.offset, r.offset + r.length);
    std::vector<Run> runs;
    for (size_t i = 0; i + 1 < blocks.size(); i += 2) {
        const int64_t offset = blocks[i] * kBlockSize;
        runs.push_back({offset, std::min(blocks[i + 1] * kBlockSize, newLength) - offset});
    }
    return runs;
}

void BlockSums::resize(int64_t newLength) {
    sums_.resize(size_t((newLength + kBlockSize - 1) / kBlockSize), 0);
    length_ = newLength;
    partial_.clear();
}

void BlockSums::replaceBlocks(int64_t offset, const uint8_t* data, size_t length) {
    for (size_t done = 0; done < length; done += size_t(kBlockSize)) {
        const size_t index = size_t(offset / kBlockSize) + done / size_t(kBlockSize);
        const size_t take = std::min(length - done, size_t(kBlockSize));
        if (index < sums_.size()) sums_[index] = blockSum(data + done, take, index);
    }
}

} // namespace tavimo

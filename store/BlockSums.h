// Checksums of a file in fixed blocks. A file that changed in a few ranges gets its checksum
// again from the blocks those ranges touch, so that keeping the sum of a large book costs what
// changed, not the size of the book.
#pragma once

#include "foundation/File.h"

#include <cstdint>
#include <vector>

namespace tavimo {

// A fast 64-bit checksum of a byte run, continued from `seed`.
uint64_t checksum64(const void* data, size_t length, uint64_t seed = 0);

class BlockSums {
public:
    static constexpr int64_t kBlockSize = 16 * 1024;

    // Bytes of a file from its start, in order, in pieces of any size.
    void append(const uint8_t* data, size_t length);
    // The sum of the whole file: its length and every block's sum.
    uint64_t total() const;
    int64_t length() const { return length_; }

    // The blocks of a file of `newLength` bytes that differ from the file these sums describe when
    // it was changed only in `ranges` (and in its length).
    struct Run {
        int64_t offset;
        int64_t length;
    };
    std::vector<Run> touchedRuns(const std::vector<File::Range>& ranges, int64_t newLength) const;
    // Takes the new content of whole blocks starting at `offset` (a block boundary), after the
    // length was set with resize.
    void resize(int64_t newLength);
    void replaceBlocks(int64_t offset, const uint8_t* data, size_t length);

private:
    std::vector<uint64_t> sums_;
    std::vector<uint8_t> partial_; // the last block while it is short
    int64_t length_ = 0;
};

} // namespace tavimo

// The three record buffers behind undo and copy: the undo buffer, the copy buffer and a second
// copy buffer. Each holds a 64-byte copy of one entry or event, how it got there, the record it
// came from and the text of its memo or note. The owner of the open book keeps one set.
#pragma once

#include "foundation/MString.h"

#include <array>
#include <cstdint>

namespace tavimo {

class Ledger;
struct RecordTag;

class RecordBuffers {
public:
    // Put codes and take codes.
    enum Code : int {
        TakeUndo = 0,
        Paste = 1,
        Copy = 2,
        BeforeChange = 3,
        AfterAddition = 4,
        BeforeDeletion = 5,
        SecondCopy = 6,
    };

    struct Buffer {
        bool full = false;
        std::array<uint8_t, 64> body{};
        int code = 0;
        RecordTag* tag = nullptr;
        int32_t key = 0;
        int32_t kind = 0;
        MString text;
    };

    // Code 2 the copy buffer, 6 the second copy buffer, 3 (before a change), 4 (after an
    // addition) and 5 (before a deletion) the undo buffer. Only events (kinds 1-12) and entries
    // not under provisional goods.
    bool put(Ledger& book, RecordTag* record, int code);
    // Code 0 undoes (and taking again redoes); 1 pastes the copy buffer, 6 the second copy
    // buffer, onto `target` or, without one, as a new record.
    bool take(Ledger& book, RecordTag* target, int code);

    const Buffer& undoBuffer() const { return undo_; }
    const Buffer& copyBuffer() const { return copy_; }
    const Buffer& secondCopyBuffer() const { return second_; }
    // After the book was closed: the buffers refer to records of it.
    void clear();

private:
    bool undo(Ledger& book);
    bool paste(Ledger& book, RecordTag* target, const Buffer& source);

    Buffer undo_, copy_, second_;
};

} // namespace tavimo

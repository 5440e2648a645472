// A new book on the sample goods tree, open, with helpers that store entries through the entry
// operations: the starting point of the entry, totals and account-operation tests.
#pragma once

#include "ledger/AccountRecord.h"
#include "ledger/EntryOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavimo::test::ledgertest {

// Each test gets a new book in its own place, with the three sample accounts looked up by name;
// messages are cleared last so only what a test itself triggers is recorded.
class EntryBook : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.newLedger(place.book()));
        cash = book.accountByName(u"現金支払");
        bank = book.accountByName(u"メインの金融機関");
        card = book.accountByName(u"クレジットカード");
        ASSERT_TRUE(cash && bank && card);
        messages.clear();
    }

    // Stores a new entry from the given fields; a null account becomes slot 0, which the store
    // refuses, so the result is then null.
    RecordTag* add(MDate date, int32_t goods, int32_t amount, RecordTag* account,
                   std::optional<std::u16string_view> memo = std::nullopt, int32_t quantity = 1,
                   int32_t receipt = 0, int32_t shop = 0) {
        EntryFields f;
        f.date = date;
        f.goods = goods;
        f.amount = amount;
        f.account = account ? account->slot : 0;
        f.quantity = quantity;
        f.receipt = receipt;
        f.shop = shop;
        return storeEntry(book, nullptr, f, memo);
    }
    EntryFields fieldsOf(RecordTag* entry) { return readEntry(book.record(entry)); }
    // Memo slot 0 means no memo, read back as an empty text.
    MString memoOf(RecordTag* entry) {
        const int32_t slot = entryMemo(book.record(entry));
        return slot ? book.text(slot) : MString();
    }
    // Writes the card's closing day, month offset, payment day and holiday move as settlement bits
    // on its record, then marks the card changed.
    void setCard(int closingDay, int monthOffset, int paymentDay, int move) {
        CardSettlement s;
        s.closingDay = closingDay;
        s.monthOffset = monthOffset;
        s.paymentDay = paymentDay;
        s.holidayMove = move;
        setAccountSettlementBits(book.record(card), s.bits());
        book.markChanged(card);
    }
    // Walks every entry in book order and keeps those whose kind holds the given goods id; card
    // repayments are found by the card's goods id the same way.
    std::vector<RecordTag*> entriesOf(int32_t goods) {
        std::vector<RecordTag*> found;
        for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
            if (t->kind == goods) found.push_back(t);
        return found;
    }

    // place is declared before book because book is built from place.folders and members are
    // initialised in declaration order.
    LedgerPlace place;
    ScriptedMessages messages;
    Ledger book{place.folders};
    RecordTag* cash = nullptr;
    RecordTag* bank = nullptr;
    RecordTag* card = nullptr;
};

inline MDate day(int y, int m, int d) {
    return MDate::make(y, m, d);
}

} // namespace tavimo::test::ledgertest

// How the columns of another household book's CSV export are read: which heading holds the date,
// the amount (one signed column, or money in and money out apart), the description, the
// categories, the account, the memo, the transfer mark and the "counted" mark. Profiles are
// named and kept in a small text file of the user's; one ships with the program.
#pragma once

#include "foundation/MString.h"

#include <array>
#include <optional>
#include <vector>

namespace tavimo {

enum class ProfileColumn : int {
    Date,
    Amount,    // signed; see `negativeIsSpending`
    AmountIn,  // 入金
    AmountOut, // 出金
    Description,
    Category,
    SubCategory,
    Account,
    Memo,
    Transfer, // nonzero: money moved between two accounts
    Counted,  // 0: the other book left the line out of its sums
    Id,
};
inline constexpr int kProfileColumnCount = 12;

struct ImportProfile {
    MString name;
    // The heading text of each column; empty when the file has no such column.
    std::array<MString, kProfileColumnCount> headings;
    // A positive amount is money in (the usual form); false when the file shows spending as a
    // positive number.
    bool negativeIsSpending = true;

    MString& heading(ProfileColumn c) { return headings[size_t(c)]; }
    const MString& heading(ProfileColumn c) const { return headings[size_t(c)]; }
};

// The layout of the common Japanese household service's export:
// 計算対象,日付,内容,金額（円）,保有金融機関,大項目,中項目,メモ,振替,ID
ImportProfile commonServiceProfile();
// The words of a profile file line and back: the name, then "key=heading" pairs.
MString profileToText(const ImportProfile& profile);
std::optional<ImportProfile> profileFromText(std::u16string_view line);
// The shipped profile and those in `path` (UTF-8, one per line); a saved profile of the same
// name replaces the shipped one.
std::vector<ImportProfile> loadProfiles(const MString& path);
// Adds or replaces `profile` in the file at `path` (through a temporary file and a rename).
bool saveProfile(const MString& path, const ImportProfile& profile);
// The column key used in profile files and on the command line ("date", "amount"...).
std::u16string_view profileColumnKey(ProfileColumn column);
std::optional<ProfileColumn> profileColumnOfKey(std::u16string_view key);

} // namespace tavimo

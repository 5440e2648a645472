/*
 * Turns named CSV column profiles into tab-separated text lines and back, and keeps them in a
 * UTF-8 file with one profile per line. Each column is written under a fixed key taken from kKeys
 * by its ProfileColumn number, so the key table and the enum must stay in the same order.
 * loadProfiles starts from the shipped profile and lets file lines of the same name replace it.
 * saveProfile rewrites the whole file with the given profile's line last.
 */
#include "statements/ImportProfile.h"

#include "foundation/FileSystem.h"

#include <fstream>
#include <iterator>
#include <string>

namespace tavimo {

namespace {

// Indexed by ProfileColumn: entry i is the key of column i, twelve in all.
constexpr std::u16string_view kKeys[kProfileColumnCount] = {
    u"date",        u"amount",  u"in",   u"out",      u"description", u"category",
    u"subcategory", u"account", u"memo", u"transfer", u"counted",     u"id"};

// Splits at every tab and keeps empty pieces. "a<TAB><TAB>b" gives three parts, and an empty line
// gives one empty part, so the result is never empty.
std::vector<std::u16string_view> splitTabs(std::u16string_view line) {
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == u'\t') {
            parts.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

} // namespace

std::u16string_view profileColumnKey(ProfileColumn column) {
    return kKeys[size_t(column)];
}

// Exact, case-sensitive match, so "Date" finds no column.
std::optional<ProfileColumn> profileColumnOfKey(std::u16string_view key) {
    for (int i = 0; i < kProfileColumnCount; ++i)
        if (kKeys[i] == key) return ProfileColumn(i);
    return std::nullopt;
}

ImportProfile commonServiceProfile() {
    ImportProfile p;
    p.name = MString(u"家計簿サービス標準形式");
    p.heading(ProfileColumn::Counted) = MString(u"計算対象");
    p.heading(ProfileColumn::Date) = MString(u"日付");
    p.heading(ProfileColumn::Description) = MString(u"内容");
    p.heading(ProfileColumn::Amount) = MString(u"金額（円）");
    p.heading(ProfileColumn::Account) = MString(u"保有金融機関");
    p.heading(ProfileColumn::Category) = MString(u"大項目");
    p.heading(ProfileColumn::SubCategory) = MString(u"中項目");
    p.heading(ProfileColumn::Memo) = MString(u"メモ");
    p.heading(ProfileColumn::Transfer) = MString(u"振替");
    p.heading(ProfileColumn::Id) = MString(u"ID");
    return p;
}

// "name<TAB>sign=minus<TAB>date=日付<TAB>..." Tabs never occur in a heading the reader kept.
MString profileToText(const ImportProfile& profile) {
    MString text = profile.name;
    text += profile.negativeIsSpending ? u"\tsign=minus" : u"\tsign=plus";
    for (int i = 0; i < kProfileColumnCount; ++i) {
        // Columns without a heading are left out, and profileFromText leaves them empty again.
        if (profile.headings[size_t(i)].empty()) continue;
        text += u"\t";
        text += kKeys[i];
        text += u"=";
        text += profile.headings[size_t(i)];
    }
    return text;
}

std::optional<ImportProfile> profileFromText(std::u16string_view line) {
    const std::vector<std::u16string_view> parts = splitTabs(line);
    // An empty line, or one starting with a tab, has no name and is not a profile.
    if (parts.empty() || parts[0].empty()) return std::nullopt;
    ImportProfile p;
    p.name = MString(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        // Pieces without '=' are skipped. The value is everything after the first '=', so it may
        // itself hold '='. A key repeated later in the line wins.
        const size_t eq = parts[i].find(u'=');
        if (eq == std::u16string_view::npos) continue;
        const std::u16string_view key = parts[i].substr(0, eq), value = parts[i].substr(eq + 1);
        // Any sign value other than "plus" means negative amounts are spending. Unknown keys are
        // ignored.
        if (key == u"sign")
            p.negativeIsSpending = value != u"plus";
        else if (const auto column = profileColumnOfKey(key))
            p.heading(*column) = MString(value);
    }
    return p;
}

std::vector<ImportProfile> loadProfiles(const MString& path) {
    // The shipped profile comes first. A file that cannot be opened leaves just this one.
    std::vector<ImportProfile> profiles{commonServiceProfile()};
    std::ifstream in(path.toUtf8(), std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        // Drops the carriage return of CRLF files so it does not end up in the last heading.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::optional<ImportProfile> p = profileFromText(MString::fromUtf8(line).view());
        if (!p) continue;
        bool replaced = false;
        // Every earlier profile of the same name is overwritten, so with repeated names the last
        // line in the file wins.
        for (ImportProfile& known : profiles)
            if (known.name == p->name) {
                known = *p;
                replaced = true;
            }
        if (!replaced) profiles.push_back(*p);
    }
    return profiles;
}

bool saveProfile(const MString& path, const ImportProfile& profile) {
    std::string bytes;
    {
        std::ifstream in(path.toUtf8(), std::ios::binary);
        std::string line;
        while (in && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::optional<ImportProfile> p = profileFromText(MString::fromUtf8(line).view());
            // Lines that do not read as a profile are dropped, and so is the old line of the same
            // name. The others are kept as their bytes.
            if (!p || p->name == profile.name) continue;
            bytes += line + "\n";
        }
    }
    bytes += profileToText(profile).toUtf8() + "\n";
    // The user's only copy: replaced as a whole, never cut.
    return writeWholeFile(path, bytes);
}

} // namespace tavimo

#include "ledger/ExportTarget.h"

#include "foundation/File.h"
#include "ledger/GoodsFile.h"
#include "ledger/Ledger.h"
#include "store/BookHeader.h"
#include "store/Snapshot.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace tavimo {

namespace {

namespace fs = std::filesystem;

bool sameFile(const MString& a, const MString& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    return fs::equivalent(fs::path(a.toUtf8()), fs::path(b.toUtf8()), ec) && !ec;
}

// Whether the file begins like a book or a goods-name file, whatever its name.
bool holdsBookOrGoods(const MString& path) {
    File file;
    if (!file.open(path, File::ReadShared)) return false;
    char head[bookfile::kMagicAt + sizeof bookfile::kMagic] = {};
    const long got = file.read(head, sizeof head);
    if (got >= long(sizeof head) &&
        std::memcmp(head + bookfile::kMagicAt, bookfile::kMagic, sizeof bookfile::kMagic - 1) == 0)
        return true;
    return got >= long(4 + kGoodsMagicStem.size()) &&
           std::memcmp(head + 4, kGoodsMagicStem.data(), kGoodsMagicStem.size()) == 0;
}

// Whether two paths name one place, also when the file is not there yet.
bool samePlace(const MString& a, const MString& b) {
    std::error_code ec1, ec2;
    const fs::path x = fs::weakly_canonical(fs::path(a.toUtf8()), ec1);
    const fs::path y = fs::weakly_canonical(fs::path(b.toUtf8()), ec2);
    return !ec1 && !ec2 && x == y;
}

} // namespace

bool mayExportTo(const Ledger& book, const MString& path) {
    const MString& bookPath = book.path();
    // The snapshot's name is the book's even while no snapshot lies there (a book opened only
    // for looking): a file written under it would be taken for the trace of an unclean end.
    if (!bookPath.empty() && samePlace(path, snapshotPathFor(bookPath))) return false;
    std::error_code ec;
    if (!fs::exists(fs::path(path.toUtf8()), ec)) return true;
    if (sameFile(path, bookPath) || (!bookPath.empty() && sameFile(path, snapshotPathFor(bookPath))) ||
        sameFile(path, book.goods().path()))
        return false;
    return !holdsBookOrGoods(path);
}

} // namespace tavimo

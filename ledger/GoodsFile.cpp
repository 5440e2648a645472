/*
 * Reads and writes the binary goods-name file and writes a text copy of it, and finds which file a
 * book uses. GoodsTree::parse reads a 128-byte header and then 16-byte records through a
 * GoodsByteSource. MemorySource serves bytes already in memory and FileSource serves an open File
 * through a 64 KiB buffer. Each record's depth decides where its node attaches to the node read
 * before it. load and loadFromBytes parse into a fresh tree and swap it in only on success, so a
 * failed load leaves the current tree as it was. save compares the new image with the last one
 * written and skips writing when nothing changed.
 */
#include "ledger/GoodsFile.h"

#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsTree.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavimo {

// Sequential reading from a file or from memory; a read past the end is short.
class GoodsByteSource {
public:
    // Sources are used only through this interface, so parse works the same on memory and on
    // files.
    virtual ~GoodsByteSource() = default;
    // Bytes actually read.
    virtual size_t read(void* out, size_t count) = 0;
    // False when the source ends before `count` more bytes.
    virtual bool skip(uint64_t count) = 0;
};

namespace {

constexpr std::u16string_view kBadFormat =
    u"異なった形式・バージョンのファイルを開こうとしているか、ファイルが破壊されています。\n"
    u"アプリケーションのバージョンアップを行ってください。処理を中断します。\n\n";
constexpr std::u16string_view kUndefinedVersion =
    u"未定義バージョンのファイルを開こうとしています。\n"
    u"このファイルを使用するためには、アプリケーションのバージョンアップを行ってください。\n\n";
// A file that ends inside a record was cut short (a full disk, a copy broken off): loading the
// records before the cut would quietly drop every goods after it.
constexpr std::u16string_view kCutShort = u"品名ファイルが途中で切れているため、読み込めません。\nファイルが"
                                          u"破壊されています。処理を中断します。\n\n";
constexpr std::u16string_view kBrokenData =
    u"異常データがありました(Tree)\n異常データを切り離し処理を続行します。";

// A broken file could ask for the same message thousands of times; after this many it goes on silently.
constexpr int kMaxBrokenDataMessages = 10;
// Each record takes at least 16 bytes, but a huge foreign file must not exhaust memory.
constexpr size_t kMaxNodes = 1000000;

// Little-endian: bytes 01 02 00 00 give 0x0201 = 513.
int32_t le32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// Overwrites four bytes in place, so `at + 4` must lie within `out`.
void put32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void append16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void append32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

class MemorySource : public GoodsByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    size_t read(void* out, size_t count) override {
        // Once `pos_` is at the end, `n` is 0, which parse reads as a clean end of file.
        const size_t n = pos_ < bytes_.size() ? std::min(count, bytes_.size() - pos_) : 0;
        if (n) std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    bool skip(uint64_t count) override {
        // A skip past the end moves to the end and fails, so the next read gives 0.
        if (count > bytes_.size() - pos_) {
            pos_ = bytes_.size();
            return false;
        }
        pos_ += count;
        return true;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

class FileSource : public GoodsByteSource {
public:
    explicit FileSource(File& file) : file_(file), buffer_(1 << 16) {}
    size_t read(void* out, size_t count) override {
        auto* dst = static_cast<unsigned char*>(out);
        size_t done = 0;
        while (done < count) {
            // A failed refill ends the loop, and the caller sees a short count.
            if (at_ == filled_ && !fill()) break;
            const size_t n = std::min(count - done, filled_ - at_);
            std::memcpy(dst + done, buffer_.data() + at_, n);
            at_ += n;
            done += n;
        }
        return done;
    }
    bool skip(uint64_t count) override {
        // Skipping within the buffered bytes needs no seek.
        const uint64_t inBuffer = filled_ - at_;
        if (count <= inBuffer) {
            at_ += count;
            return true;
        }
        const int64_t size = file_.size();
        const int64_t at = file_.seekRelative(static_cast<int64_t>(count - inBuffer));
        // The buffer is dropped after a seek because its bytes no longer follow the file position.
        at_ = filled_ = 0;
        return at > 0 && at <= size;
    }

private:
    bool fill() {
        const long n = file_.read(buffer_.data(), buffer_.size());
        at_ = 0;
        filled_ = n > 0 ? static_cast<size_t>(n) : 0;
        return filled_ > 0;
    }
    File& file_;
    std::vector<unsigned char> buffer_;
    size_t at_ = 0, filled_ = 0;
};

constexpr size_t kCreatedAt = 36;
constexpr size_t kSavedAt = 40;

bool reportWriteFailure(const MString& path) {
    MsgBox(MString(u"ファイルへの書込に失敗しました。\n\nディスクの空き容量が不足しているか、メディアに書き込"
                   u"めません。\n"
                   u"最後の変更は保存されていません。\n\nfile:")
               .append(path));
    return false;
}

bool showLoadError(std::u16string_view error, const MString& path) {
    MString text(error);
    text += std::u16string_view(u"ファイル名：\n");
    text += path;
    MsgBox(text);
    return false;
}

// Older versions store names in the ANSI code page and the current one stores UTF-16. An odd byte
// count loses its last byte. The name ends at its first NUL and is cut to kMaxNameUnits.
MString decodeName(const unsigned char* bytes, size_t count, bool ansi) {
    MString name = ansi ? MString::fromAnsi(std::string_view(reinterpret_cast<const char*>(bytes), count))
                        : MString::fromRaw(bytes, count & ~size_t(1));
    const size_t nul = name.str().find(u'\0');
    if (nul != std::u16string::npos) name.str().resize(nul);
    if (name.length() > kMaxNameUnits) name.cut(kMaxNameUnits);
    return name;
}

// Nodes a save writes: private goods and run-time nodes stay out, with everything below them
// (a child without its parent in the file would be attached to the wrong node on loading).
template <class F>
void forEachSavedNode(const GoodsTree& tree, F&& f) {
    // Pre-order walk. A skipped subtree resumes at the next sibling of the nearest node, itself or
    // an ancestor, that has one; none left means the walk is done.
    GoodsNode* n = tree.top();
    while (n) {
        if (n->isPrivate() || n->isRuntime()) {
            // Skip the subtree: continue after it.
            const GoodsNode* up = n;
            n = nullptr;
            for (; up; up = up->parent()) {
                if (up->next()) {
                    n = up->next();
                    break;
                }
            }
            continue;
        }
        f(n);
        n = GoodsTree::nextInPreorder(n);
    }
}

} // namespace

// Header layout: version at 0, magic stem at 4, then creation date, save date, identifier-base
// date, standard level, identifier base and next identifier at 36 to 56. A record is id, extra
// byte count, depth, name byte length, flags and a second extra count, followed by the name and
// the extra bytes.
bool GoodsTree::parse(GoodsByteSource& source, const MString& path) {
    unsigned char header[kGoodsHeaderSize] = {};
    if (source.read(header, sizeof header) != sizeof header ||
        std::memcmp(header + 4, kGoodsMagicStem.data(), kGoodsMagicStem.size()) != 0)
        return showLoadError(kBadFormat, path);
    const int32_t version = le32(header);
    if (version > kGoodsFileVersion) return showLoadError(kUndefinedVersion, path);
    // A lower version with the right magic stem is still read, with ANSI names.
    const bool ansiNames = version < kGoodsFileVersion;

    // Reset only after the header checks out; a rejected header leaves this tree as it was.
    reset();
    created_ = MDate(static_cast<uint32_t>(le32(header + 36)));
    saved_ = MDate(static_cast<uint32_t>(le32(header + 40)));
    baseDate_ = MDate(static_cast<uint32_t>(le32(header + 44)));
    level_ = le32(header + 48);
    base_ = le32(header + 52);
    next_ = le32(header + 56);

    GoodsNode* prev = nullptr;
    int brokenMessages = 0;
    size_t count = 0;
    unsigned char record[kGoodsRecordSize];
    unsigned char nameBytes[255];
    for (;;) {
        // Reaching kMaxNodes, or a record whose fields are out of range, ends the read and keeps
        // the nodes read so far.
        if (count >= kMaxNodes) break;
        const size_t got = source.read(record, sizeof record);
        if (got == 0) break;
        // Zero bytes is a clean end, while a partial record means the file was cut short.
        if (got != sizeof record) return showLoadError(kCutShort, path);
        const int32_t id = le32(record);
        const int32_t extra = le32(record + 4);
        const int depth = static_cast<int16_t>(le16(record + 8));
        const size_t nameLength = le16(record + 10);
        const uint16_t flags = le16(record + 12);
        const uint16_t extra2 = le16(record + 14);
        // A negative skip would read the same bytes again and again.
        if (nameLength > sizeof nameBytes || depth <= 0 || depth > kMaxDepth || extra < 0) break;
        if (source.read(nameBytes, nameLength) != nameLength || !source.skip(uint64_t(extra) + extra2))
            return showLoadError(kCutShort, path);

        auto* node = new GoodsNode;
        node->id_ = id;
        node->depth_ = depth;
        node->flags = flags;
        node->name_ = decodeName(nameBytes, nameLength, ansiNames);
        ++count;

        // Attach by depth: climb while deeper; equal depth follows as a sibling, smaller takes
        // the node as its first child; climbing past the top gives a new top-level node.
        if (!prev) {
            first_ = node;
        } else {
            GoodsNode* at = prev;
            GoodsNode* topmost = prev;
            // Example: prev has depth 5 under a depth-3 node, and the new node has depth 4. The
            // climb stops at the depth-3 node, which already has children, so the other branch
            // runs.
            while (at && at->depth_ > depth) {
                topmost = at;
                at = at->parent_;
            }
            if (!at) {
                // No node is shallower, so the new node follows the highest node climbed through
                // and becomes top-level, with no parent.
                topmost->next_ = node;
            } else if (at->depth_ == depth) {
                node->parent_ = at->parent_;
                node->next_ = at->next_;
                at->next_ = node;
            } else {
                // A shallower node with children can only come from skipped depths. Its old
                // children and their subtrees are destroyed so that the new node becomes its only
                // child. The messages stop after kMaxBrokenDataMessages.
                if (at->child_) {
                    if (brokenMessages++ < kMaxBrokenDataMessages) MsgBox(kBrokenData, u"確認");
                    GoodsNode* c = at->child_;
                    while (c) {
                        GoodsNode* next = c->next_;
                        destroy(c);
                        c = next;
                    }
                }
                at->child_ = node;
                node->parent_ = at;
            }
        }
        prev = node;
    }
    // The index is stale after loading, and the nodes are numbered again.
    indexValid_ = false;
    numberNodes();
    return true;
}

bool GoodsTree::loadFromBytes(std::string_view bytes, const MString& path) {
    MemorySource source(bytes);
    GoodsTree fresh;
    if (!fresh.parse(source, path)) return false;
    fresh.path_ = path;
    // The content no longer comes from the open file, so its handle goes.
    closeFile();
    swapContent(fresh);
    return true;
}

bool GoodsTree::load(const MString& path, bool forceExtension) {
    // Opening for read-write while denying others write access keeps other writers out. A file
    // already held elsewhere still opens shared, read-only.
    const MString target = forceExtension ? changeExtension(path.view(), kGoodsFileExtension) : path;
    // Our own handle on the same file would make the new open read-only.
    if (fileOpen() && target == path_) closeFile();
    auto file = std::make_unique<File>();
    if (!file->open(target, File::ReadWriteDenyWrite) && !file->open(target, File::ReadShared)) return false;
    FileSource source(*file);
    GoodsTree fresh;
    // On failure `fresh` is discarded and this tree keeps its content and handle.
    if (!fresh.parse(source, target)) return false;
    fresh.file_ = std::move(file);
    fresh.path_ = target;
    swapContent(fresh);
    return true;
}

void GoodsTree::closeFile() {
    file_.reset();
}

// With `copy` the creation and save dates are zero. Extra counts are always written as 0, so a
// record is 16 bytes plus two bytes per name unit.
std::string GoodsTree::fileImage(bool copy) const {
    std::string out(kGoodsHeaderSize, '\0');
    put32(out, 0, kGoodsFileVersion);
    std::memcpy(out.data() + 4, kGoodsMagic.data(), kGoodsMagic.size()); // the NUL is already there
    put32(out, kCreatedAt, copy ? 0 : created_.word());
    put32(out, kSavedAt, copy ? 0 : saved_.word());
    put32(out, 44, baseDate_.word());
    put32(out, 48, static_cast<uint32_t>(level_));
    put32(out, 52, static_cast<uint32_t>(base_));
    put32(out, 56, static_cast<uint32_t>(next_));
    forEachSavedNode(*this, [&](const GoodsNode* n) {
        const std::u16string& name = n->name().str();
        const size_t units = std::min(name.size(), kMaxNameUnits);
        append32(out, static_cast<uint32_t>(n->id()));
        append32(out, 0);
        append16(out, static_cast<uint16_t>(n->depth()));
        append16(out, static_cast<uint16_t>(units * 2));
        append16(out, n->flags);
        append16(out, 0);
        for (size_t i = 0; i < units; ++i)
            append16(out, name[i]);
    });
    return out;
}

bool GoodsTree::save(const MString& path) {
    if (!path.empty()) {
        const MString target = changeExtension(path.view(), kGoodsFileExtension);
        if (target == path_) return save(); // not a copy: the tree's own file
        // A copy goes to another path and leaves path_ and the held file unchanged.
        return writeWholeFile(target, fileImage(true)) || reportWriteFailure(target);
    }
    if (!fileOpen()) {
        MsgBox(u"新しいツリーファイルを作成します", u"確認");
        // Without a held file the tree's own path_ is used, and nothing can be saved when there is
        // none.
        if (path_.empty()) return false;
    } else if (file_->readOnly()) {
        return false;
    }
    if (created_.isNull()) created_ = MDate::today().withFlag(true);
    const MDate lastSaved = saved_;
    // The image is built with a zero save date so that it can be compared with written_. An
    // unchanged tree is not rewritten and keeps its old save date.
    saved_ = MDate();
    std::string image = fileImage(false);
    if (fileOpen() && image == written_) {
        saved_ = lastSaved;
        return true;
    }
    std::string content = image;
    saved_ = MDate::now();
    // written_ keeps the image without the save date, while the file gets the current one.
    put32(image, kSavedAt, saved_.word());
    if (!writeWholeFile(path_, image)) {
        // A failed write restores the save date, and written_ keeps the last successful image.
        saved_ = lastSaved;
        return reportWriteFailure(path_);
    }
    written_ = std::move(content);
    // Held again against other writers: the file is a new one now.
    auto file = std::make_unique<File>();
    if (file->open(path_, File::ReadWriteDenyWrite) || file->open(path_, File::ReadShared))
        file_ = std::move(file);
    return true;
}

bool GoodsTree::saveAsText(const MString& path) const {
    // UTF-16LE text with a byte-order mark. The first line holds the magic and four header
    // numbers, and each node line holds depth, flags, id and name, separated by tabs.
    std::u16string text(1, u'\xFEFF');
    auto line = [&](std::u16string_view part) { text += part; };
    auto number = [&](long long v) { line(MString::fromInt(static_cast<int>(v)).view()); };
    line(MString::fromUtf8(kGoodsMagic).view());
    line(u"\t");
    number(static_cast<int32_t>(baseDate_.word()));
    line(u"\t");
    number(level_);
    line(u"\t");
    number(base_);
    line(u"\t");
    number(next_);
    line(u"\r\n");
    forEachSavedNode(*this, [&](const GoodsNode* n) {
        number(n->depth());
        line(u"\t");
        number(n->flags);
        line(u"\t");
        number(n->id());
        line(u"\t");
        line(n->name().view());
        line(u"\t\r\n");
    });
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t u : text)
        append16(bytes, u);
    return writeWholeFile(path, bytes);
}

int findGoodsFile(GoodsTree& tree, const MString& storedPath, const MString& bookPath,
                  const MString& dataFolder, const MString& sharedFolder) {
    // An empty stored path means the default name; a bare file name goes to the book's folder, or
    // to the data folder when the book has none.
    MString first = storedPath.empty() ? MString(kDefaultGoodsFileName) : storedPath;
    const MString name = pathFileName(first.view());
    const MString bookFolder = pathFolder(bookPath.view());
    if (pathFolder(first.view()).empty())
        first = joinPath(bookFolder.empty() ? dataFolder.view() : bookFolder.view(), name.view());
    const MString places[4] = {first, joinPath(bookFolder.view(), name.view()),
                               joinPath(dataFolder.view(), name.view()),
                               joinPath(sharedFolder.view(), name.view())};
    std::vector<MString> tried;
    // Each place gets the goods extension, and a path already tried is not loaded twice. The
    // result is the 1-based index of the place that loaded, so 2 means the book's folder.
    for (int i = 0; i < 4; ++i) {
        // A place without a folder would be a path relative to wherever the program runs.
        if (pathFolder(places[i].view()).empty()) continue;
        const MString target = changeExtension(places[i].view(), kGoodsFileExtension);
        if (std::find(tried.begin(), tried.end(), target) != tried.end()) continue;
        tried.push_back(target);
        if (tree.load(target, true)) return i + 1;
    }
    return 0;
}

} // namespace tavimo

// OFX statements in the SGML style: the element tree and the statement lines read from it.
#pragma once

#include "foundation/MString.h"
#include "statements/BankData.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

// Files of this size or more are not read.
inline constexpr size_t kOfxSizeLimit = 4000000;

struct OfxElement {
    std::string name;
    std::string text; // a leaf's text as stored (entities resolved), not yet decoded
    bool leaf = false;
    size_t end = 0; // one past the last element of its subtree
};

// The elements from the first <OFX> start tag on, in document order. A tag followed by text on
// its line is a leaf; a tag without text opens a container that its end tag closes; "<X/>" is
// an empty leaf; comments are skipped wherever they stand. An end tag that closes neither the
// open container nor the leaf just read stops the parse, and so does the end of the bytes inside
// an open container.
class OfxTree {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kNameLimit = 255;

    // False when there is no <OFX> start tag.
    bool parse(std::string_view bytes);
    bool stopped() const { return stopped_; }
    // The element the parse stopped at (an end tag's name, or the container left open).
    const std::string& stoppedAt() const { return stoppedAt_; }

    size_t size() const { return elements_.size(); }
    const OfxElement& at(size_t index) const { return elements_[index]; }
    // The first element called `name` below `within` (the whole tree for npos), in document
    // order; npos when there is none.
    size_t find(std::string_view name, size_t within = npos) const;
    std::vector<size_t> findAll(std::string_view name, size_t within = npos) const;
    // The text of the first leaf called `name` below `within`; none without such an element.
    std::optional<std::string> text(std::string_view name, size_t within = npos) const;

private:
    std::vector<OfxElement> elements_;
    bool stopped_ = false;
    std::string stoppedAt_;
};

// Reads an OFX file: the lines of its first bank or card statement, the institution text, and
// the error code (0, 1 for dates that did not read, 11-16).
StatementRead readOfx(const MString& path);
StatementRead readOfxBytes(std::string_view bytes);

} // namespace tavimo

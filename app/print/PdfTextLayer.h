// The text layer of the PDF files: what a reader gets back when it searches or copies.
#pragma once

#include <QByteArray>

namespace tavimo::print {

// The PDF writer names each glyph in the text maps by the lowest character the font draws with
// it. A Japanese font draws 日 and the Kangxi radical ⽇ with one glyph, so searching the page for
// 日 would find nothing. Returns `pdf` with such radicals in the text maps named by the ideograph
// they stand for; `pdf` itself when nothing needs it or the file is not laid out as expected.
QByteArray mendTextLayer(const QByteArray& pdf);

} // namespace tavimo::print

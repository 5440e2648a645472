// Text helpers shared across the system: search normaliser, CSV quoting, path parts, unique
// file names and amounts read from text.
#pragma once

#include "foundation/MString.h"

#include <string>
#include <string_view>

namespace tavimo {

// Folds a text for matching: A-Z to lower case, U+3000 to a blank, hiragana, katakana and
// half-width katakana to full-size katakana without voicing marks ("ー" to "-"), full-width
// ASCII to ASCII (letters in lower case), the full-width yen sign to a backslash.
MString normalizeForSearch(std::u16string_view text);

// The text itself, or when it holds a double quote or a comma, the text in double quotes with
// every double quote doubled.
MString quoteCsv(std::u16string_view text);

// Parts of a path; "/" separates folders and there is no drive.
// "/a/b/c.txt": folder "/a/b/", name with extension "c.txt", name "c", extension "TXT".
// A dot that starts the name (".profile") does not begin an extension.
MString pathFolder(std::u16string_view path);
MString pathFileName(std::u16string_view path);
MString pathBaseName(std::u16string_view path);
MString pathExtensionUpper(std::u16string_view path);
// The extension as written, without the dot.
MString pathExtension(std::u16string_view path);
// Folder + name + "." + extension (without the dot when `extension` is empty).
MString changeExtension(std::u16string_view path, std::u16string_view extension);
// Folder and name joined with one separator.
MString joinPath(std::u16string_view folder, std::u16string_view name);

// The path itself when no file is there, otherwise the first free of folder + name + "(n)."
// + extension for n = 1 to 1023; empty when all of them are taken.
MString uniqueFileName(const MString& path);

// A typed number with an input method's full-width forms made ASCII: the digits ０-９, the signs
// ＋ － − , the comma ，, the point ． and the ideographic space; everything else stays.
std::u16string asciiNumberText(std::u16string_view text);

// "," "\" and the full-width yen sign are dropped (of the first 40 units) and the rest is read
// as a decimal number: leading blanks, sign, digits, point, exponent; 0 when none.
double amountFromText(std::u16string_view text);
// "," is dropped (of the first 80 units) and the rest read as above; 0 when the magnitude
// exceeds 2,000,000,000, otherwise the value truncated toward zero.
int amountFromTextLimited(std::u16string_view text);

} // namespace tavimo

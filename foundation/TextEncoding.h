// Which encoding a text file is in, as far as its bytes tell, and whether it reads cleanly in
// the one chosen. Files without a byte-order mark come from many programs: a bank's download
// is as likely UTF-8 as the system code page.
#pragma once

#include <string_view>

namespace tavimo {

// The byte-order mark's encoding (TextEncoding of WordReader.h); without a mark UTF-8 when the
// bytes are well-formed UTF-8 holding something beyond ASCII, else the system code page. A
// sequence cut off at the end of `head` does not count against UTF-8.
int guessTextEncoding(std::string_view head);

// Whether `bytes` (from the start of a file, its byte-order mark included) decode without a
// fault in `encoding`; a file marked otherwise is read by its mark.
bool decodesCleanly(std::string_view bytes, int encoding);

} // namespace tavimo

// The word reader on a file of arbitrary bytes, in CSV and token mode and with every choice for
// files without a byte-order mark: no crash, no hang, lines within the line buffer.
#include "foundation/WordReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One in-memory file per process, rewritten for every input.
int memoryFile() {
    static int fd = memfd_create("word-reader-fuzz", 0);
    return fd;
}

void readEverything(tavimo::File& file, bool csvMode, int unmarked, size_t lineUnits) {
    tavimo::WordReader reader(lineUnits);
    reader.setCsvMode(csvMode);
    file.seek(0);
    size_t lines = 0;
    while (const tavimo::MString* line = reader.nextLine(file, unmarked)) {
        if (line->length() > std::max(lineUnits, tavimo::WordReader::kMinimumLineUnits)) abort();
        const int count = reader.wordCount();
        if (count < 0) abort();
        for (int i = -1; i <= count; ++i)
            (void)reader.word(i);
        if (++lines > 1000000) abort(); // more lines than bytes: the reader went round in circles
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memoryFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    tavimo::File file;
    if (!file.open(tavimo::MString::fromUtf8("/proc/self/fd/" + std::to_string(fd)),
                   tavimo::File::ReadShared))
        return 0;
    const size_t lineUnits = size > 0 && (data[size - 1] & 1) ? 1024 : 2048;
    for (int unmarked :
         {int(tavimo::EncodingAnsi), int(tavimo::EncodingUtf8), int(tavimo::EncodingUtf16LE), 7})
        for (bool csvMode : {true, false})
            readEverything(file, csvMode, unmarked, lineUnits);
    // Raw lines hold no line end.
    tavimo::WordReader raw;
    file.seek(0);
    while (auto bytes = raw.rawNextLine(file))
        if (raw.encoding() != tavimo::EncodingUtf16LE && bytes->find('\n') != std::string::npos) abort();
    return 0;
}

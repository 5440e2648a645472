// The statement readers on arbitrary bytes: an OFX file, a bank CSV read through a definition
// taken from the input's last bytes and through a predefined one, and an e-money history. No
// crash, no hang; every line keeps to what the import grid relies on, and every error has its
// message.
#include "foundation/WordReader.h"
#include "statements/BankCsvReader.h"
#include "statements/EmoneyReader.h"
#include "statements/OfxReader.h"
#include "statements/StatementErrors.h"
#include "statements/StatementSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int memoryFile() {
    static int fd = memfd_create("statements-fuzz", 0);
    return fd;
}

void check(const tavimo::StatementRead& read) {
    for (const tavimo::BankData& line : read.lines) {
        if (line.amount < 0) abort();
        if (line.state != tavimo::LineReady && line.state != tavimo::LineNotBookable) abort();
        if (line.state == tavimo::LineReady &&
            (line.amount == 0 || line.date.isNull() || line.direction == tavimo::DirectionUnknown))
            abort();
    }
    if (read.error != tavimo::StatementOk && tavimo::statementErrorMessage(read).empty()) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(tavimo::readOfxBytes(bytes));

    const int fd = memoryFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    const tavimo::MString path = tavimo::MString::fromUtf8("/proc/self/fd/" + std::to_string(fd));
    const int encoding = size > 0 && (data[0] & 1) ? tavimo::EncodingUtf8 : tavimo::EncodingAnsi;

    std::array<uint8_t, 64> body{};
    for (size_t i = 0; i < 6 && i < size; ++i)
        body[46 + i] = data[size - 1 - i];
    check(tavimo::readBankCsv(path, tavimo::StatementSource::fromBody(body.data()), encoding));
    const auto& table = tavimo::predefinedStatementSources();
    check(tavimo::readBankCsv(path, table[size % table.size()], encoding));

    check(tavimo::readEmoneyHistory(path, encoding));
    return 0;
}

// The store with a book of 300,000 slots: open and load, read every body, and the list operations
// that must not walk the whole list (a dated insert near the end, lookup by slot, walk from a tag).
#include "foundation/MsgBox.h"
#include "store/BookFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

using namespace tavimo;

namespace {

constexpr int kEntries = 250000; // every fifth with a one-slot memo: 300,000 slots
constexpr int kDays = 7300;

struct BenchBook {
    std::filesystem::path folder;
    MString path;
    int32_t markerSlot = 0;

    BenchBook() {
        char pattern[] = "/tmp/tavimo-bench-store-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        path = MString::fromUtf8((folder / "bench.tdb").string());
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        BookFile book;
        if (!book.create(path)) std::abort();
        book.addFixedRecord(4);
        markerSlot = book.addNamedRecord(u"ターゲットマーカー", 1022)->slot;
        std::mt19937 rng(42);
        const MDate start = MDate::make(2005, 1, 1);
        for (int i = 0; i < kEntries; ++i) {
            RecordTag* entry = book.tags().makeTag();
            const MDate day = start.addDays(int(int64_t(i) * kDays / kEntries));
            entry->kind = 44000000 + int32_t(rng() % 400);
            entry->value = int32_t(rng() % 20000);
            entry->value2 = 1;
            entry->key = int32_t(day.word());
            uint8_t* body = entry->body;
            for (int b = 0; b < 4; ++b)
                body[b] = uint8_t(day.word() >> (8 * b));
            if (i % 5 == 0) {
                RecordTag* memo = book.addTextChain(u"スーパーで特売", 50);
                body[52] = uint8_t(memo->slot);
                body[53] = uint8_t(memo->slot >> 8);
                body[54] = uint8_t(memo->slot >> 16);
            }
            book.tags().insert(entry);
        }
        book.close();
    }
    ~BenchBook() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

BenchBook& benchBook() {
    static BenchBook book;
    return book;
}

void BM_OpenAndLoad(benchmark::State& state) {
    const MString& path = benchBook().path;
    for (auto _ : state) {
        BookFile book;
        if (book.openForInspection(path) != 1 || !book.loadRecords()) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(book.tags().size());
    }
}
BENCHMARK(BM_OpenAndLoad)->Unit(benchmark::kMillisecond);

void BM_OpenLoadReadEveryBody(benchmark::State& state) {
    const MString& path = benchBook().path;
    for (auto _ : state) {
        BookFile book;
        if (book.openForInspection(path) != 1 || !book.loadRecords()) state.SkipWithError("open failed");
        RecordList& list = book.tags();
        uint32_t sum = 0;
        for (RecordTag* tag = list.first(); tag; tag = list.following(tag))
            sum += book.body(tag)[0];
        benchmark::DoNotOptimize(sum);
        state.counters["slots"] = double(list.size());
    }
}
BENCHMARK(BM_OpenLoadReadEveryBody)->Unit(benchmark::kMillisecond);

// The open of the program: read-write with the recovery snapshot, load, close (which saves the
// directory and deletes the snapshot).
void BM_OpenForWritingLoadClose(benchmark::State& state) {
    const MString& path = benchBook().path;
    for (auto _ : state) {
        BookFile book;
        if (book.open(path) != 1 || !book.loadRecords()) state.SkipWithError("open failed");
        book.close();
    }
}
BENCHMARK(BM_OpenForWritingLoadClose)->Unit(benchmark::kMillisecond);

class LoadedBook : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        book = std::make_unique<BookFile>();
        if (book->openForInspection(benchBook().path) != 1 || !book->loadRecords()) std::abort();
    }
    void TearDown(const benchmark::State&) override { book.reset(); }
    std::unique_ptr<BookFile> book;
};

BENCHMARK_DEFINE_F(LoadedBook, InsertDatedNearTheEnd)(benchmark::State& state) {
    std::mt19937 rng(7);
    const MDate lastMonth = MDate::make(2024, 12, 1);
    for (auto _ : state) {
        RecordTag* entry = book->tags().makeTag();
        entry->kind = 44000001;
        entry->key = int32_t(lastMonth.addDays(int(rng() % 31)).word());
        book->tags().insert(entry);
    }
}
BENCHMARK_REGISTER_F(LoadedBook, InsertDatedNearTheEnd);

BENCHMARK_DEFINE_F(LoadedBook, InsertMemoBetweenTextsAndEntries)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(book->addTextChain(u"メモ"));
}
BENCHMARK_REGISTER_F(LoadedBook, InsertMemoBetweenTextsAndEntries);

BENCHMARK_DEFINE_F(LoadedBook, FindBySlot)(benchmark::State& state) {
    std::mt19937 rng(9);
    const int32_t slots = book->tags().slotCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(book->tags().findSlot(int32_t(rng() % uint32_t(slots))));
}
BENCHMARK_REGISTER_F(LoadedBook, FindBySlot);

// From the entry marker over the first hundred entries, as a walk over one day's records does.
BENCHMARK_DEFINE_F(LoadedBook, WalkHundredFromMarker)(benchmark::State& state) {
    RecordTag* marker = book->tags().findSlot(benchBook().markerSlot);
    for (auto _ : state) {
        RecordTag* tag = marker;
        for (int i = 0; i < 100 && tag; ++i)
            tag = book->tags().next(tag);
        benchmark::DoNotOptimize(tag);
    }
}
BENCHMARK_REGISTER_F(LoadedBook, WalkHundredFromMarker);

} // namespace

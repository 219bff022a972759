// Reading the files a user or a crash can make large: a top-process file with a 20 MB line and a
// megabyte of NUL bytes, and a selection file of 100,000 unsorted names.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/RandomSource.h"
#include "views/ProcessSelection.h"
#include "views/TopListReader.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A folder of its own for one benchmark, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvane-files-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A fresh reader each time, as when the top-process window opens; the last line has no end, so
// it is the part every later refresh reads again.
void TopListWithLongLines(benchmark::State& state) {
    const ScratchFolder folder;
    const fs::path file = folder.Path() / "TopList_20261215.csv";
    {
        std::ofstream out(file, std::ios::binary);
        out << "DATE;PID;NAME;WS;LOAD;PATH;SYSTEM\r\n";
        for (int i = 0; i < 1000; ++i)
            out << "2026.12.15 12:10:34;" << i << ";app;1024;1.00;/usr/bin/app;30\r\n";
        out << "2026.12.15 12:10:35;1;" << std::string(20 << 20, 'n') << ";1;1.00;/p;30\r\n";
        out << std::string(1 << 20, '\0');
    }
    for (auto _ : state) {
        TopListReader reader;
        reader.Load(file);
        benchmark::DoNotOptimize(reader.Rows().data());
        reader.Load(file);  // a refresh with nothing appended
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(TopListWithLongLines)->Unit(benchmark::kMillisecond);

void SelectionOfManyUnsortedNames(benchmark::State& state) {
    const ScratchFolder folder;
    const fs::path file = SelectionFilePath(folder.Path());
    {
        LcgRandom random(7);
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < state.range(0); ++i) out << "proc" << random.Random(1000000000) << ".exe\r\n";
    }
    for (auto _ : state) {
        ProcessSelection selection;
        selection.LoadFrom(file);
        benchmark::DoNotOptimize(selection.Items().data());
    }
}
BENCHMARK(SelectionOfManyUnsortedNames)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane

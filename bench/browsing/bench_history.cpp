// The address history is read into the address box at every start and written at every
// close: 50 entries is what the program keeps (load under 1 ms), 100,000 is a file some
// other program or a damaged disk left, which must still load and save in reasonable time.
#include "browsing/history.h"
#include "common/paths.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Addresses as the box collects them: plain, long with a query, and searches in Chinese.
QStringList entries(int count)
{
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
        case 0:
            list.append(QStringLiteral("http://127.0.0.1/page/%1").arg(i));
            break;
        case 1:
            list.append(QStringLiteral("http://127.0.0.1:8080/search?q=%1&from=box&lang=zh-CN&page=2").arg(i));
            break;
        default:
            list.append(QStringLiteral("中文网址 %1 新闻").arg(i));
            break;
        }
    }
    return list;
}

// A program folder whose lj.txt holds the given number of entries.
class Program {
public:
    explicit Program(int count)
    {
        paths::fix(m_dir.path() + QStringLiteral("/sorvane"));
        QFile file(browsing::history::filePath());
        if (file.open(QIODevice::WriteOnly))
            file.write(browsing::history::serialize(entries(count)));
    }

private:
    QTemporaryDir m_dir;
};

// Reading the file and filling the box the window already has.
void load(benchmark::State& state)
{
    const int count = int(state.range(0));
    Program program(count);
    QComboBox box;
    box.setEditable(true);
    for (auto _ : state) {
        box.insertItems(0, browsing::history::load());
        state.PauseTiming();
        if (box.count() != count)
            state.SkipWithError("not every entry loaded");
        box.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(load)->Arg(50)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Writing includes the sync and the rename of the atomic replacement.
void save(benchmark::State& state)
{
    const int count = int(state.range(0));
    Program program(count);
    const QStringList list = entries(count);
    for (auto _ : state)
        browsing::history::save(list);
    if (QFile(browsing::history::filePath()).size() == 0)
        state.SkipWithError("nothing saved");
}
BENCHMARK(save)->Arg(50)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The pure parts, without the widget and the file.
void parse(benchmark::State& state)
{
    const QByteArray bytes = browsing::history::serialize(entries(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(browsing::history::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(parse)->Arg(50)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

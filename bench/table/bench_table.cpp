// Writing a 1,000 x 100 table and reading it back; each must stay under
// 200 ms.
//
//   build/bench/bench_table
//
// Every cell has contents, one cell in three a quoted colour and one in five
// alignments and a span, so the reader meets attributes as well.
#include "table/TableGenerator.h"
#include "table/TableReadBack.h"

#include <benchmark/benchmark.h>

namespace {

TableModel bigTable(int rows, int cols)
{
    TableModel m(rows, cols);
    m.props.b_borderthickness = QStringLiteral("2");
    m.props.cs_caption = QStringLiteral("A big table");
    m.props.tcs_bgcolour = QStringLiteral("#FFFFFF");
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            TableCell &cell = m.cell(r, c);
            const int k = r * cols + c;
            cell.contents = QStringLiteral("Cell %1/%2").arg(r).arg(c);
            if (k % 3 == 0)
                cell.bgcolour = QStringLiteral("#C0C0C0");
            if (k % 5 == 0) {
                cell.align = QStringLiteral("center");
                cell.valign = QStringLiteral("top");
                cell.colspan = 2;
            }
        }
    return m;
}

void BM_Generate(benchmark::State &state)
{
    const TableModel m = bigTable(int(state.range(0)), int(state.range(1)));
    qsizetype size = 0;
    for (auto _ : state) {
        const QString text = TableGenerator::generate(m);
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["chars"] = double(size);
}
BENCHMARK(BM_Generate)->Args({1000, 100})->Unit(benchmark::kMillisecond);

void BM_ReadBack(benchmark::State &state)
{
    const QString text = TableGenerator::generate(bigTable(int(state.range(0)), int(state.range(1))));
    for (auto _ : state) {
        TableModel m;
        const TableReadBack::Result res = TableReadBack::read(text, m);
        if (m.rowCount() != state.range(0) || m.columnCount() != state.range(1) || res.truncated)
            state.SkipWithError("table not read back whole");
        benchmark::DoNotOptimize(m.cell(1, 1).contents.constData());
    }
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_ReadBack)->Args({1000, 100})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Reads arbitrary bytes back as a selected table, then writes the model and
// reads that again: nothing may crash, hang or read out of bounds, and the
// model keeps its invariants.
//
//   build-fuzz/fuzz/fuzz_table fuzz/table/corpus -max_total_time=600
#include "table/TableGenerator.h"
#include "table/TableReadBack.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TableModel model;
    const TableReadBack::Result res = TableReadBack::read(text, model);
    if (model.rowCount() < 1 || model.columnCount() < 1
        || qint64(model.rowCount()) * model.columnCount() > TableModel::MaxCells)
        std::abort();
    if (res.readCells && res.rowsRead < 0)
        std::abort();
    for (int r = 1; r <= model.rowCount(); ++r)
        for (int c = 1; c <= model.columnCount(); ++c)
            if (model.cell(r, c).rowspan < 0 || model.cell(r, c).colspan < 0)
                std::abort();

    // Writing what was read and reading that again must be as safe.
    const QString again = TableGenerator::generate(model);
    TableModel second;
    TableReadBack::read(again, second);
    return 0;
}

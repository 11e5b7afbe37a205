#pragma once
// The fitting rule for every shop column a merge writes from a staging
// column, read from the merge itself so that no stage keeps a list of them:
// before the merge runs, staged values its shop column cannot take are
// changed in the staging table, each with its line in the error log. NULL
// where the shop column allows none becomes 0 (numbers) or empty text; a
// number beyond the column's range becomes its limit; a text longer than the
// column is cut. Keys and required links are refused when the rows are
// staged (StagingLoad::destinos), so they never reach a merge as NULL.
#include <QString>
#include <vector>

namespace brivon {

class Form;

// "table.column" of the shop written from one staging column.
struct MergeSource {
    QString staging;  // staging table
    QString column;   // staging column
    QString target;   // shop "table.column"; the table may be left out (the merge names one table)
};

// The staging columns a merge copies as they are into shop columns: the
// plain "column" or "table.column" values of an UPDATE ... SET list or of an
// INSERT ... SELECT list reading from a staging table. Expressions are left
// to the merge.
std::vector<MergeSource> fuentesDelMerge(const QString& sql);

// Fits the staged values the merge reads (see above); logs one line per value changed.
void ajustarAntesDelMerge(Form& form, const QString& sql);

} // namespace brivon

#pragma once
// The page "Utilidades": emptying the shop's customers, articles and orders
// before a fresh upload, one group of tables at a time.
#include <QString>
#include <QStringList>
#include <vector>

namespace brivon {

class Form;

struct DeletionStep {
    const char* label; // shown while the table is emptied
    const char* table;
};

struct DeletionGroup {
    const char* title; // shown while the group runs
    const char* word;  // its word in the summary
    std::vector<DeletionStep> steps;
};

// The groups the button empties, in the order they run, each with only the
// tables that the checked modules call for.
std::vector<DeletionGroup> deletionGroups(Form& form, const QString& button);

void btBorrarTodoClick(Form& form, const QString& sender);

void registerStoreDeletion(Form& form);

} // namespace brivon

#pragma once
// The process buttons of the transfer and order pages, their check box twins,
// the dependencies between processes, and the mutually exclusive shop modules.
namespace brivon {

class Form;

// Articles and ranges need families in the same run; prices, stock and
// formats need articles.
void cbFamiliasClick(Form& form);

void registerProcessSelection(Form& form);

} // namespace brivon

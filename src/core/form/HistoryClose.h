#pragma once
// Closing a run's level in Historial.log, as every run does it.
namespace brivon {

class Form;

// The history never costs a run: a line that the file could not take (a full
// disk) is lost, and a warning names the file and the system's reason.
void closeRunInHistory(Form& form);

} // namespace brivon

#pragma once
// The unattended mode's account of its runs: each run's history line (start,
// origin, processes, duration, result, counts and error-log lines) printed as
// it is written, on standard output, or on standard error when the run failed
// or was refused, so that a service's journal shows every run.
namespace brivon {

class Form;

void reportRuns(Form& form);

} // namespace brivon

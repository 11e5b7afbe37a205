#pragma once
// The stop request of every headless mode: SIGTERM, SIGINT and SIGHUP.
//
// The signals are blocked in every thread and taken from the pending set when
// asked, instead of being caught by a handler. A handler is not enough: the
// Firebird client installs its own for SIGINT and SIGTERM when it first
// attaches, and that one shuts every attachment down ("connection shutdown")
// under the run that is using it. A blocked signal reaches no handler at all.
namespace brivon::stopsignals {

// Blocks the three signals in the calling thread and in every thread it
// starts later; call it first thing in main, before any thread exists.
void block();

// True once one of the signals has arrived (it stays true).
bool requested();

} // namespace brivon::stopsignals

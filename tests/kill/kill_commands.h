#pragma once

// The bulk commands the kill harness interrupts: how each one's start
// directory is made, and the child process that runs it through the ledger
// window's core as a user would, with the answers of its dialogs given.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ravelto::killtest {

// close0 close1 close2 (closing under each carry-over method), import, batch,
// recalc, cleanup, restore, postal, repair, settle, posts, issue (the
// statements of a month, each numbered, recorded and archived), snapshot (a
// snapshot of the ledger's tables alone), undo (元に戻す after a cleanup).
const std::vector<std::string>& CommandNames();
bool IsCommand(const std::string& name);
// The command's states include the complete snapshots of CARDATA/SNAPSHOTS
// (what a snapshot alone leaves); every other command's snapshot is no part
// of its states.
bool StateWithSnapshots(const std::string& command);

struct PrepareOptions {
    int records = 20000;
    uint64_t seed = 20021205;
};

// Makes the start directory `start` (with its CARDATA) for `command`, and
// any file the command reads into `inputs`. Throws on failure.
void PrepareCommand(const std::string& command, const std::filesystem::path& start,
                    const std::filesystem::path& inputs, const PrepareOptions& options);

// What the child tells the harness: the command begins (its start-up done),
// a write of it was committed (the hand posts commit one by one), it ended.
struct ChildReport {
    std::function<void()> begin;
    std::function<void()> committed;
    std::function<void()> end;
    // SQLite is about to commit on the program's connection: the harness
    // aims part of its kills at the commit itself.
    std::function<void()> commit_begins;
};

// Runs `command` on `start`. Returns the process exit status.
int RunCommand(const std::string& command, const std::filesystem::path& start,
               const std::filesystem::path& inputs, const ChildReport& report);

// What the program does with the folder when it next runs the command after
// a kill: an issue cut short after its commit gets its file into the
// archive, one cut before it leaves nothing.
void AfterKill(const std::string& command, const std::filesystem::path& start);

}  // namespace ravelto::killtest

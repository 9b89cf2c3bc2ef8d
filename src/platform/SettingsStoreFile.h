#pragma once
// How the settings store reaches its files: SQLite's own file layer (whichever is its default when
// a store opens), except that a commit's log writes go out in one system call.
//
// SQLite appends each page a commit changed to the log with two writes, the page's 24-byte frame
// header and the page itself, so a frame that changes a dozen pages makes two dozen system calls.
// Here the writes of one commit are gathered in memory and written together when the commit's
// last page arrives, before SQLite marks the commit as done for its readers and before Commit()
// returns: a killed process loses no more than before, and another program reading the file never
// sees a commit before its pages are in the file. Any other use of the log (a read, a sync, its
// size, truncation, closing) first writes out what was gathered, and any write that is not the
// next frame of the log goes straight through, so the file always holds what SQLite wrote, in the
// order it wrote it.
namespace eng {

// The name of that file layer for sqlite3_open_v2, over SQLite's current default (registered on
// first use; a test may have put a layer of its own in as the default). nullptr if it could not be
// registered: SQLite's default is then used as it is.
const char* settingsStoreFileSystem();

}  // namespace eng

#pragma once

#include <string>

namespace eng {

// A SQLite file as a reader would see it: the main file with the committed transactions of its
// write-ahead log ("-wal" beside it) laid over it, read into memory. Nothing is written,
// created or locked beside the file, so it serves where SQLite itself could not read (a
// read-only folder with a log and no "-shm", a full disk, a file that must not be changed).
class StoreImage {
  public:
    // False when the file is missing; `error` is set when it is there but cannot be read.
    static bool read(const std::string& path, StoreImage& image);

    // The database as one rollback-journal file: page 1 says "no WAL" and holds the page count.
    std::string bytes;
    // Why the file could not be read; empty when it could.
    std::string error;
    // Committed transactions taken from the log.
    int walCommits = 0;

  private:
    void applyWal(const std::string& wal);
    void markWithoutWal();
};

}  // namespace eng

#pragma once

struct sqlite3_vfs;

namespace eng::prefs_test
{

// Installs itself as SQLite's default file layer for its lifetime, passing everything to the
// real one except that, while the disk is "full", every write fails with SQLITE_FULL as a
// full file system makes it fail.
class FullDiskVfs
{
public:
    FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;
    ~FullDiskVfs();

    void SetFull(bool full);

private:
    sqlite3_vfs* mReal = nullptr;
};

} // namespace eng::prefs_test

#include "FullDiskVfs.h"

#include <atomic>
#include <sqlite3.h>

namespace eng::prefs_test
{

namespace
{
std::atomic<bool> gFull{false};
sqlite3_vfs gShim{};
sqlite3_io_methods gMethods{};

// A shim file is the header SQLite sees, with the real layer's file right behind it.
struct ShimFile
{
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file)->real;
}

sqlite3_vfs* RealVfs()
{
    return static_cast<sqlite3_vfs*>(gShim.pAppData);
}

void FillMethods(int version)
{
    gMethods.iVersion = version;
    gMethods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    gMethods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o)
    { return Real(f)->pMethods->xRead(Real(f), b, n, o); };
    gMethods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
    { return gFull ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o); };
    gMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s)
    { return Real(f)->pMethods->xTruncate(Real(f), s); };
    gMethods.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
    gMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s)
    { return Real(f)->pMethods->xFileSize(Real(f), s); };
    gMethods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    gMethods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    gMethods.xCheckReservedLock = [](sqlite3_file* f, int* r)
    { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
    gMethods.xFileControl = [](sqlite3_file* f, int op, void* a)
    { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
    gMethods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    gMethods.xDeviceCharacteristics = [](sqlite3_file* f)
    { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
    gMethods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out)
    { return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out); };
    gMethods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags)
    { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); };
    gMethods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    gMethods.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
    gMethods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p)
    { return Real(f)->pMethods->xFetch(Real(f), o, n, p); };
    gMethods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p)
    { return Real(f)->pMethods->xUnfetch(Real(f), o, p); };
}

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    ShimFile* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->base.pMethods = nullptr;
    int rc = RealVfs()->xOpen(RealVfs(), name, shim->real, flags, outFlags);
    if (shim->real->pMethods != nullptr)
    {
        FillMethods(shim->real->pMethods->iVersion);
        shim->base.pMethods = &gMethods; // SQLite closes the file through us even when the open failed
    }
    return rc;
}
} // namespace

FullDiskVfs::FullDiskVfs() : mReal(sqlite3_vfs_find(nullptr))
{
    gShim = *mReal;
    gShim.zName = "full-disk-shim";
    gShim.pNext = nullptr;
    gShim.pAppData = mReal;
    gShim.szOsFile = static_cast<int>(sizeof(ShimFile)) + mReal->szOsFile;
    gShim.xOpen = ShimOpen;
    gShim.xDelete = [](sqlite3_vfs*, const char* n, int s) { return RealVfs()->xDelete(RealVfs(), n, s); };
    gShim.xAccess = [](sqlite3_vfs*, const char* n, int f, int* r)
    { return RealVfs()->xAccess(RealVfs(), n, f, r); };
    gShim.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out)
    { return RealVfs()->xFullPathname(RealVfs(), n, size, out); };
    gShim.xRandomness = [](sqlite3_vfs*, int n, char* out)
    { return RealVfs()->xRandomness(RealVfs(), n, out); };
    gShim.xSleep = [](sqlite3_vfs*, int us) { return RealVfs()->xSleep(RealVfs(), us); };
    gShim.xCurrentTime = [](sqlite3_vfs*, double* t) { return RealVfs()->xCurrentTime(RealVfs(), t); };
    gShim.xGetLastError = [](sqlite3_vfs*, int n, char* out)
    { return RealVfs()->xGetLastError(RealVfs(), n, out); };
    gShim.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t)
    { return RealVfs()->xCurrentTimeInt64(RealVfs(), t); };
    gShim.xDlOpen = nullptr;
    gShim.xDlError = nullptr;
    gShim.xDlSym = nullptr;
    gShim.xDlClose = nullptr;
    gShim.xSetSystemCall = nullptr;
    gShim.xGetSystemCall = nullptr;
    gShim.xNextSystemCall = nullptr;
    gShim.iVersion = 2;
    gFull = false;
    sqlite3_vfs_register(&gShim, 1);
}

FullDiskVfs::~FullDiskVfs()
{
    gFull = false;
    sqlite3_vfs_unregister(&gShim);
    sqlite3_vfs_register(mReal, 1);
}

void FullDiskVfs::SetFull(bool full)
{
    gFull = full;
}

} // namespace eng::prefs_test

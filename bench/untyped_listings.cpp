// Loaded before the C library into a process: every folder's listing gives
// no entry's kind, as some volumes' listings do, so that whoever lists has
// to look at each entry itself.
#include <dirent.h>
#include <dlfcn.h>

namespace {

template <typename Entry>
Entry* withoutKind(Entry* entry)
{
    if (entry) entry->d_type = DT_UNKNOWN;
    return entry;
}

} // namespace

extern "C" {

dirent* readdir(DIR* dir)
{
    static auto* next = reinterpret_cast<dirent* (*)(DIR*)>(::dlsym(RTLD_NEXT, "readdir"));
    return withoutKind(next(dir));
}

dirent64* readdir64(DIR* dir)
{
    static auto* next = reinterpret_cast<dirent64* (*)(DIR*)>(::dlsym(RTLD_NEXT, "readdir64"));
    return withoutKind(next(dir));
}

} // extern "C"

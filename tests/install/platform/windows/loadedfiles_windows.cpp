#include "loadedfiles.h"

#include <QDir>

#include <qt_windows.h>
#include <psapi.h>

#include <vector>

namespace TestSupport {

QStringList loadedFiles(const QProcess &process)
{
    const HANDLE handle = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE,
                                      DWORD(process.processId()));
    if (!handle)
        return {};
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    QStringList files;
    // Fails while the new process has not yet set up its list of modules.
    if (EnumProcessModulesEx(handle, modules.data(), DWORD(modules.size() * sizeof(HMODULE)), &needed,
                             LIST_MODULES_ALL)) {
        modules.resize(std::min<size_t>(modules.size(), needed / sizeof(HMODULE)));
        for (const HMODULE module : modules) {
            wchar_t name[32768];
            const DWORD length = GetModuleFileNameExW(handle, module, name, DWORD(std::size(name)));
            if (length > 0)
                files << QDir::fromNativeSeparators(QString::fromWCharArray(name, int(length)));
        }
    }
    CloseHandle(handle);
    return files;
}

// Closing asks a program's windows; offscreen, it has none that Windows knows.
bool requestEnd(QProcess &)
{
    return false;
}

}

#include "processlock.h"

#include "platform/windows/com.h"

#include <qt_windows.h>

// The lock is the file itself, open for writing and shared only for reading: the
// system refuses every other writer while the handle is open and closes it with
// the process. A symbolic link or junction is opened as itself, never followed.

namespace {

const qintptr NoHandle = qintptr(INVALID_HANDLE_VALUE);
constexpr DWORD NoteLimit = 4096;

}

ProcessLock::Found ProcessLock::attempt()
{
    // The user's own folders are closed to other users on Windows: whoever holds
    // the lock is taken to be this user.
    heldByThisUser_ = true;
    const std::wstring name = Platform::wide(path_);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
        case ERROR_SHARING_VIOLATION:
            return Found::Held;
        case ERROR_ACCESS_DENIED:
            // A folder, a read-only file, or a folder that this user may not write to.
            return GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES ? Found::NoPlace : Found::NoLock;
        default:
            return Found::NoPlace;
        }
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A hard link has its note under another name too, which is replaced.
    if (!GetFileInformationByHandle(file, &info) || info.nNumberOfLinks != 1
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        CloseHandle(file);
        return Found::NoLock;
    }
    handle_ = qintptr(file);
    return Found::Taken;
}

bool ProcessLock::removeWhatLiesThere() const
{
    const std::wstring name = Platform::wide(path_);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    // A link to a folder is removed as a folder, and the folder it names stays.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return RemoveDirectoryW(name.c_str());
    SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(name.c_str());
}

ProcessLock::ProcessLock(QString path) : path_(std::move(path)), handle_(NoHandle) {}

ProcessLock::~ProcessLock()
{
    if (!isTaken())
        return;
    CloseHandle(HANDLE(handle_));
    // Fails, harmlessly, when a later start has opened it meanwhile.
    DeleteFileW(Platform::wide(path_).c_str());
}

bool ProcessLock::isTaken() const
{
    return handle_ != NoHandle;
}

bool ProcessLock::setNote(const QByteArray &note)
{
    if (!isTaken())
        return false;
    const HANDLE file = HANDLE(handle_);
    DWORD written = 0;
    return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(file)
        && WriteFile(file, note.constData(), DWORD(note.size()), &written, nullptr)
        && written == DWORD(note.size());
}

QByteArray ProcessLock::readNote() const
{
    const HANDLE file = CreateFileW(Platform::wide(path_).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    QByteArray note(NoteLimit, Qt::Uninitialized);
    DWORD read = 0;
    if (!ReadFile(file, note.data(), NoteLimit, &read, nullptr))
        read = 0;
    CloseHandle(file);
    note.resize(qsizetype(read));
    return note;
}

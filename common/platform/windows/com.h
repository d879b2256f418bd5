#pragma once

#include <QDir>
#include <QString>

#include <objbase.h>

#include <string>

namespace Platform {

// COM on this thread for the time of one call; Qt's windows platform may have
// started it already in another mode, which serves as well.
class ComScope
{
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;

private:
    HRESULT result_;
};

// A path for Windows' own functions, in Windows' separators.
inline std::wstring wide(const QString &text)
{
    return QDir::toNativeSeparators(text).toStdWString();
}

}

#include "platform/programicon.h"

#include <QImage>
#include <QPixmap>

#include <qt_windows.h>

namespace WindowSystem {

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 20, 24, 32}) {
        // The name under which the build puts the icon (cmake/WindowsProduct.cmake)
        // and Qt's window classes take it.
        const auto handle = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        if (!handle)
            continue;
        icon.addPixmap(QPixmap::fromImage(QImage::fromHICON(handle)));
        DestroyIcon(handle);
    }
    return icon;
}

void showProgramIcon() {}

}

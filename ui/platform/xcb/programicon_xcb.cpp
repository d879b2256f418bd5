/*
 * Draws the icon from a built-in resource and makes it the windows' default.
 */
#include "platform/programicon.h"

#include "look.h"

#include <QApplication>

namespace WindowSystem {

QIcon programIcon()
{
    return Look::drawnPicture(QStringLiteral(":/icon"));
}

void showProgramIcon()
{
    QApplication::setWindowIcon(programIcon());
}

}

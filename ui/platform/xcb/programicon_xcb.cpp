#include "platform/programicon.h"

#include "look.h"

#include <QApplication>

namespace WindowSystem {

QIcon programIcon()
{
    return Ui::drawnPicture(QStringLiteral(":/icon"));
}

void showProgramIcon()
{
    QApplication::setWindowIcon(programIcon());
}

}

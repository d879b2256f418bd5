#include "platform/keyboardfocus.h"

namespace WindowSystem {

void giveKeyboardNow(QWidget &)
{
    // The system activates a dialog's owner as the dialog goes.
}

}

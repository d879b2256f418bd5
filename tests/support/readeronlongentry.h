#pragma once

// The reader on a day with an entry too long for its label and three empty ones,
// with folders, settings, clock and boxes of its own: the window that tests of
// what screen readers get look at. Needs lumetra_windows.

#include "Form1.h"
#include "fixedclock.h"
#include "scriptedmessageboxes.h"
#include "settingsstore.h"
#include "testmain.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace TestSupport {

struct ReaderOnLongEntry
{
    QTemporaryDir productFolder;
    QTemporaryDir settingsFolder;
    SettingsStore settings{settingsFolder.path()};
    FixedClock clock{QDate(2000, 5, 7)};
    ScriptedMessageBoxes boxes;
    std::unique_ptr<Lumetra::Form1> window;

    // Writes the data file and loads the window; false when it would not load.
    bool load()
    {
        QByteArray bytes = "\"20000507\",\"" + QByteArray(80, 'x') + "\",\"\",\"\",\"\"\r\n";
        for (int record = 2; record <= 100; ++record)
            bytes += "\"\",\"\",\"\",\"\",\"\"\r\n";
        writeFile(QDir(productFolder.path()).filePath(QStringLiteral("velmo.dat")), bytes);
        window = std::make_unique<Lumetra::Form1>(clock, boxes, settings, productFolder.path());
        return window->load();
    }
};

}

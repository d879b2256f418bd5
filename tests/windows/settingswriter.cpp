// Writes one setting again and again through the settings store, as a second
// program would while the test's own process writes another:
// settingswriter APPLICATION KEY COUNT, the values 1 to COUNT.
#include "platform/settingslocation.h"
#include "settingsstore.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    SettingsStore store(Platform::settingsFolder());
    const SettingKey key = SettingApplication(arguments[1]).section(QStringLiteral("startupset")).key(arguments[2]);
    const int count = arguments[3].toInt();
    for (int i = 1; i <= count; ++i)
        store.WriteSetting(key, QString::number(i));
    return 0;
}

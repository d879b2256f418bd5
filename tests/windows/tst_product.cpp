#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>

#include <qt_windows.h>
#include <shellapi.h>

using namespace Qt::StringLiterals;

// What the programs need beside them in the product folder and find there through
// its qt.conf (the tests' own qt.conf points at the same folder).
class TestProduct : public QObject
{
    Q_OBJECT

private slots:
    // Qt's own texts (a line edit's context menu, the standard dialogs) in Japanese.
    void japaneseTranslationLoads()
    {
        const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
        QVERIFY2(undo != u"&Undo"_s && undo.contains(u"元に戻す"_s), qPrintable(undo));
    }

    // Each program starts without a console window and shows its icon in Explorer
    // and on its shortcuts.
    void programs_data()
    {
        QTest::addColumn<QString>("program");
        for (const char *name : {"Velmo", "Lumetra", "Installer", "klarex"})
            QTest::newRow(name) << QCoreApplication::applicationDirPath() + u"/../bin/"_s + QLatin1String(name) + u".exe"_s;
    }

    void programs()
    {
        QFETCH(QString, program);
        QFile file(program);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray image = file.read(4096);
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(image.constData());
        QVERIFY(image.size() >= qsizetype(sizeof(IMAGE_DOS_HEADER)) && dos->e_magic == IMAGE_DOS_SIGNATURE);
        QVERIFY(dos->e_lfanew + qsizetype(sizeof(IMAGE_NT_HEADERS64)) <= image.size());
        const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS64 *>(image.constData() + dos->e_lfanew);
        QCOMPARE(nt->OptionalHeader.Subsystem, WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));

        const std::wstring path = QDir::toNativeSeparators(program).toStdWString();
        QVERIFY(ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0) >= 1);
    }

    void windowsStyleLoads()
    {
        QVERIFY(QStyleFactory::keys().contains(u"windowsvista"_s, Qt::CaseInsensitive));
        const std::unique_ptr<QStyle> style(QStyleFactory::create(u"windowsvista"_s));
        QVERIFY(style);
    }
};

VELMORA_TEST_MAIN(TestProduct)
#include "tst_product.moc"

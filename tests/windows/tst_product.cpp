#include "testmain.h"

#include <QStyle>
#include <QStyleFactory>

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

    void windowsStyleLoads()
    {
        QVERIFY(QStyleFactory::keys().contains(u"windowsvista"_s, Qt::CaseInsensitive));
        const std::unique_ptr<QStyle> style(QStyleFactory::create(u"windowsvista"_s));
        QVERIFY(style);
    }
};

VELMORA_TEST_MAIN(TestProduct)
#include "tst_product.moc"

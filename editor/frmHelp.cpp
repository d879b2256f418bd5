#include "frmHelp.h"

#include "guide.h"
#include "look.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace Velmo {

namespace {

// The guide's headings carry their anchors whenever the guide is read, also when
// following a link reads it again.
class GuideBrowser : public QTextBrowser
{
public:
    QVariant loadResource(int type, const QUrl &name) override
    {
        const QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::MarkdownResource || loaded.typeId() != QMetaType::QByteArray)
            return loaded;
        return Look::readableGuide(QString::fromUtf8(loaded.toByteArray()));
    }

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override
    {
        QTextBrowser::doSetSource(name, type);
        Look::addHeadingAnchors(*document());
        if (name.hasFragment())
            scrollToAnchor(name.fragment());
    }
};

}

frmHelp *frmHelp::open(QWidget *owner, const QString &guideFile)
{
    const QFileInfo guide(guideFile);
    if (!guide.isFile() || !guide.isReadable())
        return nullptr;
    // One help window at a time: asking again brings it forward. (A closed one is
    // on its way out.)
    frmHelp *window = owner->findChild<frmHelp *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window || !window->isVisible()) {
        window = new frmHelp(owner);
        Look::centreOnScreen(*window);
        window->txtGuide->setSource(QUrl::fromLocalFile(guide.absoluteFilePath()),
                                    QTextDocument::MarkdownResource);
        // The guide's own title, its first line.
        const QString title = window->txtGuide->document()->begin().text();
        window->setWindowTitle(title.isEmpty() ? QStringLiteral("ヘルプ") : title);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

frmHelp::frmHelp(QWidget *owner) : QDialog(owner), txtGuide(new GuideBrowser)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own beside the editor, which may be sized and maximised.
    setWindowFlags(Qt::Window);
    setObjectName(QStringLiteral("frmHelp"));
    txtGuide->setObjectName(QStringLiteral("txtGuide"));
    txtGuide->setAccessibleName(QStringLiteral("利用者ガイド"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtGuide);
    resize(760, 600);
    txtGuide->setFocus();
}

}
